#pragma once
// Keyframed clips that drive transforms, colours and activity of an object and its descendants,
// and the player that advances and applies one clip at a time.
//
//   { "name": "Pulse", "length": 1, "wrap": "once" | "loop" | "pingpong" | "clampForever",
//     "curves": [ { "path": "" | "Child/Sub", "property": "scale", "interpolation": "linear",
//                   "keys": [[0, 1], [0.5, 1.2], [1, 1]] } ] }
//
// Properties: position.x|y|z (local), scale (x and y together), scale.x|y|z, rotation (local
// degrees), alpha, color.r|g|b|a (the target's IColorTarget: SpriteRenderer, TextMesh,
// LineRenderer, screen images …) and active (on above 0.5; true/false keys allowed; always
// stepped). Interpolation between keys: linear (default), constant (stepped) or smooth (eased
// in and out). Before the first key a curve holds its first value, after the last its last.
// "length" defaults to the time of the last key.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"

namespace eng {

class DescReader;

enum class WrapMode { Once, Loop, PingPong, ClampForever };
enum class AnimProperty {
  PositionX,
  PositionY,
  PositionZ,
  Scale,
  ScaleX,
  ScaleY,
  ScaleZ,
  Rotation,
  Alpha,
  ColorR,
  ColorG,
  ColorB,
  ColorA,
  Active,
};
enum class CurveInterpolation { Linear, Constant, Smooth };

struct AnimationKey {
  float time = 0;
  float value = 0;
};

struct AnimationCurve {
  std::string path;  ///< target below the animated object ("" = the object itself)
  AnimProperty property = AnimProperty::PositionX;
  CurveInterpolation interpolation = CurveInterpolation::Linear;
  std::vector<AnimationKey> keys;  ///< ascending times
  /// Value at clip time `t`; 0 without keys.
  float Evaluate(float t) const;
};

struct AnimationClip {
  std::string name;
  float length = 0;  ///< seconds, >= 0
  WrapMode wrap = WrapMode::Once;
  std::vector<AnimationCurve> curves;
  std::string next;  ///< Animator only: the state that follows when a once clip ends ("" = none)

  /// Clip time after a state has played `t` seconds. `ended` (optional) is set when a Once clip
  /// has run to its end; ClampForever holds the last frame and never ends.
  float WrapTime(float t, bool* ended = nullptr) const;
};
using ClipPtr = std::shared_ptr<const AnimationClip>;

/// Reads one clip. Faults are reported through `r` (with their JSON path); returns false then.
bool LoadClip(const DescReader& r, AnimationClip& out);
/// Reads an array of clips under `key`; names must be unique and non-empty.
std::vector<ClipPtr> LoadClips(const DescReader& r, const std::string& key);

/// Plays one clip at a time on an object tree: keeps the state time and the resolved targets.
class ClipPlayer {
 public:
  void AddClip(ClipPtr clip);
  const std::vector<ClipPtr>& Clips() const { return clips_; }
  ClipPtr Find(const std::string& name) const;

  /// Starts `name` from its beginning; false (logged) for an unknown clip.
  bool Play(const std::string& name);
  void Stop() { playing_ = false; }
  bool IsPlaying() const { return playing_; }
  bool IsPlaying(const std::string& name) const { return playing_ && current_ && current_->name == name; }
  /// The clip played last (also after it stopped), or nullptr.
  const AnimationClip* Current() const { return current_.get(); }
  /// Seconds the current state has played.
  float Time() const { return time_; }
  void SetTime(float t) { time_ = t < 0 ? 0 : t; }

  /// Advances a playing state by `dt`. Returns true when a Once clip ended in this step (it is
  /// then stopped, and Sample shows its last frame).
  bool Advance(float dt);
  /// Applies the current clip at the current time to `root` and the objects below it.
  void Sample(GameObject& root);

 private:
  GameObject* Target(GameObject& root, size_t curve);
  std::vector<ClipPtr> clips_;
  ClipPtr current_;
  float time_ = 0;
  bool playing_ = false;
  std::vector<ObjectRef> targets_;   // per curve of the current clip, resolved on first use
  std::vector<bool> missingLogged_;  // per curve: a missing target was reported
};

}  // namespace eng
