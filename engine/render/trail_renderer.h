#pragma once
// A strip behind a moving object: its world position is recorded every frame (after LateUpdate
// moves it) once it has moved `minVertexDistance`, and each point lives `time` seconds of game
// time. Width and colour go from start (the newest point, at the object) to end (the oldest).
//
//   { "type": "TrailRenderer", "time": 0.5, "startWidth": 0.3, "endWidth": 0,
//     "startColor": "#FFFFFF", "endColor": "#FFFFFF00", "minVertexDistance": 0.1,
//     "emitting": true, "sortingOrder": 0, "additive": false }
#include <vector>

#include "engine/render/color_target.h"
#include "engine/render/renderer.h"
#include "engine/render/strip.h"

namespace eng {

class TrailRenderer : public Renderer, public IColorTarget {
 public:
  /// Seconds a point lives (default 1; <= 0 draws nothing).
  float Time() const { return time_; }
  void SetTime(float t) { time_ = t; }
  float StartWidth() const { return startWidth_; }
  float EndWidth() const { return endWidth_; }
  void SetStartWidth(float w) { startWidth_ = w; }
  void SetEndWidth(float w) { endWidth_ = w; }
  void SetWidth(float w) { startWidth_ = endWidth_ = w; }
  /// Defaults: white to transparent white.
  eng::Color StartColor() const { return startColor_; }
  eng::Color EndColor() const { return endColor_; }
  void SetStartColor(eng::Color c) { startColor_ = c; }
  void SetEndColor(eng::Color c) { endColor_ = c; }
  /// A tint over the gradient (default white); what animation clips drive.
  eng::Color Color() const override { return tint_; }
  void SetColor(eng::Color c) override { tint_ = c; }
  /// Distance the object must move before a new point is recorded (default 0.1).
  float MinVertexDistance() const { return minVertexDistance_; }
  void SetMinVertexDistance(float d) { minVertexDistance_ = d; }
  /// While false no points are added; the recorded ones still age out.
  bool Emitting() const { return emitting_; }
  void SetEmitting(bool e) { emitting_ = e; }
  bool Additive() const { return additive_; }
  void SetAdditive(bool a) { additive_ = a; }

  /// Forgets every point (e.g. after a teleport). Enabling the component does it too.
  void Clear() { points_.clear(); }
  /// Recorded points that have not expired yet, oldest first.
  int PositionCount() const { return static_cast<int>(points_.size()); }
  Vec3 GetPosition(int index) const;

  void Render(const RenderContext& ctx, const Affine& world) override;
  void Load(const DescReader& r) override;

 protected:
  void OnEnable() override { Clear(); }
  void LateUpdate() override;

 private:
  struct Point {
    Vec3 pos;
    double born = 0;
  };
  float time_ = 1;
  float startWidth_ = 1, endWidth_ = 0;
  eng::Color startColor_{1, 1, 1, 1}, endColor_{1, 1, 1, 0}, tint_;
  float minVertexDistance_ = 0.1f;
  bool emitting_ = true;
  bool additive_ = false;
  std::vector<Point> points_;
  StripBuilder strip_;
  std::vector<Vertex> vertices_;
};

}  // namespace eng
