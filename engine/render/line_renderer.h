#pragma once
// A polyline drawn as a strip of triangles.
//
//   { "type": "LineRenderer", "positions": [[0, 0], [1, 2, 0]], "useWorldSpace": true,
//     "startWidth": 0.1, "endWidth": 0.1 (or "width": 0.1), "startColor": "#FFFFFF",
//     "endColor": "#FFFFFF", "loop": false, "sortingOrder": 0, "texture": "Atlas/dash",
//     "textureMode": "stretch" | "tile", "textureScale": [1, 1], "textureOffset": [0, 0],
//     "additive": false }
//
// Width and colour go linearly from the first point to the last (by length along the line).
// Texture u runs 0..1 over the whole line ("stretch") or one unit per world unit ("tile"), then
// u * scale.x + offset.x; v runs 0..1 across, then v * scale.y + offset.y. Values beyond 0..1
// repeat the texture. Joins are mitred, bevelled at sharp turns.
#include <string>
#include <vector>

#include "engine/render/color_target.h"
#include "engine/render/renderer.h"
#include "engine/render/strip.h"

namespace eng {

enum class LineTextureMode { Stretch, Tile };

class LineRenderer : public Renderer, public IColorTarget {
 public:
  int PositionCount() const { return static_cast<int>(positions_.size()); }
  /// Grows with points at the origin or drops points from the end (negative counts as 0).
  void SetPositionCount(int count);
  /// Out-of-range indices log an error and change nothing.
  void SetPosition(int index, Vec3 p);
  /// The point at `index`; out of range: logged, the origin.
  Vec3 GetPosition(int index) const;
  const std::vector<Vec3>& Positions() const { return positions_; }
  void SetPositions(std::vector<Vec3> positions) { positions_ = std::move(positions); }
  /// World space (default) or the owner's local space (then the owner's scale scales the width too).
  bool UseWorldSpace() const { return useWorldSpace_; }
  void SetUseWorldSpace(bool w) { useWorldSpace_ = w; }
  bool Loop() const { return loop_; }
  void SetLoop(bool loop) { loop_ = loop; }

  /// Widths in world units (default 1).
  float StartWidth() const { return startWidth_; }
  float EndWidth() const { return endWidth_; }
  void SetStartWidth(float w) { startWidth_ = w; }
  void SetEndWidth(float w) { endWidth_ = w; }
  void SetWidth(float w) { startWidth_ = endWidth_ = w; }
  eng::Color StartColor() const { return startColor_; }
  eng::Color EndColor() const { return endColor_; }
  void SetStartColor(eng::Color c) { startColor_ = c; }
  void SetEndColor(eng::Color c) { endColor_ = c; }
  /// A tint over the gradient (default white); what animation clips drive.
  eng::Color Color() const override { return tint_; }
  void SetColor(eng::Color c) override { tint_ = c; }

  /// The texture (a sprite of an atlas or a loose one); nullptr: plain colour.
  const SpritePtr& MaterialTexture() const { return texture_; }
  void SetMaterialTexture(SpritePtr sprite) { texture_ = std::move(sprite); }
  /// The authored reference, resolved through the SpriteLibrary when the component wakes.
  const std::string& MaterialTextureName() const { return textureName_; }
  LineTextureMode TextureMode() const { return textureMode_; }
  void SetTextureMode(LineTextureMode m) { textureMode_ = m; }
  Vec2 MaterialTextureScale() const { return textureScale_; }
  void SetMaterialTextureScale(Vec2 s) { textureScale_ = s; }
  Vec2 MaterialTextureOffset() const { return textureOffset_; }
  void SetMaterialTextureOffset(Vec2 o) { textureOffset_ = o; }
  bool Additive() const { return additive_; }
  void SetAdditive(bool a) { additive_ = a; }

  void Render(const RenderContext& ctx, const Affine& world) override;
  void Load(const DescReader& r) override;

 protected:
  void Awake() override;

 private:
  std::vector<Vec3> positions_;
  bool useWorldSpace_ = true;
  bool loop_ = false;
  float startWidth_ = 1, endWidth_ = 1;
  eng::Color startColor_, endColor_, tint_;
  SpritePtr texture_;
  std::string textureName_;
  LineTextureMode textureMode_ = LineTextureMode::Stretch;
  Vec2 textureScale_{1, 1}, textureOffset_{0, 0};
  bool additive_ = false;
  bool warnedTooLong_ = false;
  StripBuilder strip_;
  std::vector<Vertex> vertices_;
};

/// Reads [[x, y(, z)], …] under `key` (faults reported through `r`).
std::vector<Vec3> ReadPoints(const DescReader& r, const std::string& key);
/// The material texture of a sprite: its texture and its region as 0..1 coordinates.
StripMaterial MaterialOf(const SpritePtr& sprite);

}  // namespace eng
