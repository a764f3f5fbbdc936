#pragma once
// Easing curves: map a normalised time t in [0, 1] to an eased progress. The standard curves are
// the usual closed forms; custom curves come from keyframes or from a function.
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace eng {

/// The standard easing curves. Every one maps 0 to exactly 0 and 1 to exactly 1; Back and
/// Elastic overshoot in between. Tweens and sequences that name no curve use OutQuad.
// clang-format off
enum class Ease {
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InBack, OutBack, InOutBack,
  InElastic, OutElastic, InOutElastic,
  InBounce, OutBounce, InOutBounce,
};
// clang-format on

/// The ease every tween and sequence gets unless told otherwise.
constexpr Ease kDefaultEase = Ease::OutQuad;
/// Number of values in Ease (Linear .. InOutBounce).
constexpr int kEaseCount = static_cast<int>(Ease::InOutBounce) + 1;

/// Eased progress of `ease` at `t`. t is clamped to [0, 1] (NaN reads as 0); the result is exactly
/// 0 at t = 0 and exactly 1 at t = 1.
float Evaluate(Ease ease, float t);

/// The curve's name as written in content files, e.g. "OutQuad".
std::string_view EaseName(Ease ease);
/// The curve called `name` (exact, case-sensitive, as EaseName writes it); empty if unknown.
std::optional<Ease> EaseFromName(std::string_view name);

/// One point of a keyframed curve: at `time` (normally in [0, 1]) the curve reads `value`.
struct Keyframe {
  float time = 0;
  float value = 0;
};

/// A custom easing curve: keyframes joined by straight lines, or any function of t. An empty curve
/// (default-constructed, or built from bad input) is linear.
class EaseCurve {
 public:
  EaseCurve() = default;

  /// Keyframes in any order; they are sorted by time. Keys with a non-finite time or value are
  /// dropped with an error; no usable key leaves the curve linear (and logs an error).
  static EaseCurve FromKeyframes(std::vector<Keyframe> keys);
  /// A function of t in [0, 1]; an empty function leaves the curve linear (and logs an error).
  static EaseCurve FromFunction(std::function<float(float)> fn);

  /// Value at `t`, clamped to [0, 1]. Keyframes hold their first value before the first key and
  /// their last value after the last one.
  float Evaluate(float t) const;
  /// True when the curve is linear because it was given nothing usable.
  bool IsEmpty() const { return keys_.empty() && !fn_; }
  const std::vector<Keyframe>& Keys() const { return keys_; }

 private:
  std::vector<Keyframe> keys_;
  std::function<float(float)> fn_;
};

}  // namespace eng
