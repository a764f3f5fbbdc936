/*
 * Maps tween progress to an eased value, either by a named formula or by a custom curve. The free
 * Evaluate picks the formula for an Ease, while EaseName and EaseFromName translate through one
 * name table indexed by the enum. An EaseCurve is built from keyframes or from a function, and its
 * Evaluate uses the function if there is one, then the keyframes, and otherwise returns its input.
 * Bad input is logged while building, so evaluation can stay quiet.
 */
#include "engine/tween/ease.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/core/math.h"

namespace eng {
namespace {

// Overshoot constants of the Back family and periods of the Elastic family, as commonly used.
constexpr float kBack = 1.70158f;
constexpr float kBackInOut = kBack * 1.525f;
// Used as a factor inside sin: with a phase of 10t, one full swing takes 3 / 10 = 0.3 of the
// tween.
constexpr float kElasticPeriod = 2.0f * kPi / 3.0f;
constexpr float kElasticInOutPeriod = 2.0f * kPi / 4.5f;

// Four parabolas that meet at height 1. Since n = d * d, the first reaches 1 at t = 1/d; the
// second starts there with 0.25 + 0.75 = 1 and dips to 0.75 at 1.5/d. Changing one constant alone
// opens a jump between arcs.
float OutBounce(float t) {
  constexpr float n = 7.5625f;
  constexpr float d = 2.75f;
  if (t < 1.0f / d) return n * t * t;
  if (t < 2.0f / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

// InOut form of the power curves: t^n scaled into each half.
float InOutPow(float t, float n) {
  return t < 0.5f ? std::pow(2.0f, n - 1.0f) * std::pow(t, n) : 1.0f - std::pow(-2.0f * t + 2.0f, n) * 0.5f;
}

// Must keep the order of the Ease enumerators, because the enum value is the index in both
// directions.
constexpr std::array<std::string_view, kEaseCount> kNames = {
    "Linear",    "InSine",     "OutSine",    "InOutSine", "InQuad",    "OutQuad",    "InOutQuad",
    "InCubic",   "OutCubic",   "InOutCubic", "InQuart",   "OutQuart",  "InOutQuart", "InQuint",
    "OutQuint",  "InOutQuint", "InExpo",     "OutExpo",   "InOutExpo", "InCirc",     "OutCirc",
    "InOutCirc", "InBack",     "OutBack",    "InOutBack", "InElastic", "OutElastic", "InOutElastic",
    "InBounce",  "OutBounce",  "InOutBounce"};

}  // namespace

// The negated comparison also sends NaN to 0. Between the ends the result may leave 0..1: InBack
// at 0.5 gives about -0.088.
float Evaluate(Ease ease, float t) {
  // The ends are pinned so that a finished tween lands exactly on its end value.
  if (!(t > 0.0f)) return 0.0f;
  // Some formulas miss their ends slightly: OutExpo would give 1 - 2^-10, about 0.999, here.
  if (t >= 1.0f) return 1.0f;
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InSine:
      return 1.0f - std::cos(t * kPi * 0.5f);
    case Ease::OutSine:
      return std::sin(t * kPi * 0.5f);
    case Ease::InOutSine:
      return -(std::cos(kPi * t) - 1.0f) * 0.5f;
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return 1.0f - (1.0f - t) * (1.0f - t);
    case Ease::InOutQuad:
      return InOutPow(t, 2);
    case Ease::InCubic:
      return t * t * t;
    case Ease::OutCubic:
      return 1.0f - std::pow(1.0f - t, 3.0f);
    case Ease::InOutCubic:
      return InOutPow(t, 3);
    case Ease::InQuart:
      return std::pow(t, 4.0f);
    case Ease::OutQuart:
      return 1.0f - std::pow(1.0f - t, 4.0f);
    case Ease::InOutQuart:
      return InOutPow(t, 4);
    case Ease::InQuint:
      return std::pow(t, 5.0f);
    case Ease::OutQuint:
      return 1.0f - std::pow(1.0f - t, 5.0f);
    case Ease::InOutQuint:
      return InOutPow(t, 5);
    case Ease::InExpo:
      return std::pow(2.0f, 10.0f * t - 10.0f);
    case Ease::OutExpo:
      return 1.0f - std::pow(2.0f, -10.0f * t);
    case Ease::InOutExpo:
      return t < 0.5f ? std::pow(2.0f, 20.0f * t - 10.0f) * 0.5f
                      : (2.0f - std::pow(2.0f, -20.0f * t + 10.0f)) * 0.5f;
    case Ease::InCirc:
      return 1.0f - std::sqrt(1.0f - t * t);
    case Ease::OutCirc:
      return std::sqrt(1.0f - (t - 1.0f) * (t - 1.0f));
    case Ease::InOutCirc:
      return t < 0.5f ? (1.0f - std::sqrt(1.0f - 4.0f * t * t)) * 0.5f
                      : (std::sqrt(1.0f - (-2.0f * t + 2.0f) * (-2.0f * t + 2.0f)) + 1.0f) * 0.5f;
    case Ease::InBack:
      return (kBack + 1.0f) * t * t * t - kBack * t * t;
    case Ease::OutBack: {
      float u = t - 1.0f;
      return 1.0f + (kBack + 1.0f) * u * u * u + kBack * u * u;
    }
    case Ease::InOutBack: {
      float u = 2.0f * t;
      if (t < 0.5f) return u * u * ((kBackInOut + 1.0f) * u - kBackInOut) * 0.5f;
      u -= 2.0f;
      return (u * u * ((kBackInOut + 1.0f) * u + kBackInOut) + 2.0f) * 0.5f;
    }
    case Ease::InElastic:
      return -std::pow(2.0f, 10.0f * t - 10.0f) * std::sin((10.0f * t - 10.75f) * kElasticPeriod);
    case Ease::OutElastic:
      return std::pow(2.0f, -10.0f * t) * std::sin((10.0f * t - 0.75f) * kElasticPeriod) + 1.0f;
    case Ease::InOutElastic: {
      float s = std::sin((20.0f * t - 11.125f) * kElasticInOutPeriod);
      return t < 0.5f ? -std::pow(2.0f, 20.0f * t - 10.0f) * s * 0.5f
                      : std::pow(2.0f, -20.0f * t + 10.0f) * s * 0.5f + 1.0f;
    }
    case Ease::InBounce:
      // The Out curve turned by half a turn: run backwards in time and flipped in value.
      return 1.0f - OutBounce(1.0f - t);
    case Ease::OutBounce:
      return OutBounce(t);
    case Ease::InOutBounce:
      return t < 0.5f ? (1.0f - OutBounce(1.0f - 2.0f * t)) * 0.5f
                      : (1.0f + OutBounce(2.0f * t - 1.0f)) * 0.5f;
  }
  return t;  // an out-of-range enum value reads as linear
}

std::string_view EaseName(Ease ease) {
  int i = static_cast<int>(ease);
  return i >= 0 && i < kEaseCount ? kNames[static_cast<size_t>(i)] : std::string_view("Linear");
}

// Exact, case-sensitive match.
std::optional<Ease> EaseFromName(std::string_view name) {
  for (int i = 0; i < kEaseCount; ++i) {
    if (kNames[static_cast<size_t>(i)] == name) return static_cast<Ease>(i);
  }
  return std::nullopt;
}

EaseCurve EaseCurve::FromKeyframes(std::vector<Keyframe> keys) {
  EaseCurve curve;
  size_t before = keys.size();
  // Must precede the sort, as a NaN time would break the ordering its comparison has to provide.
  std::erase_if(keys, [](const Keyframe& k) { return !std::isfinite(k.time) || !std::isfinite(k.value); });
  if (keys.size() != before) {
    LogError("EaseCurve: dropped " + std::to_string(before - keys.size()) +
             " keyframe(s) with a non-finite time or value");
  }
  if (keys.empty()) {
    LogError("EaseCurve: no usable keyframes; the curve stays linear");
    return curve;
  }
  // Stable, so keyframes with equal times keep the caller's order, which decides the value at a
  // jump.
  std::stable_sort(keys.begin(), keys.end(),
                   [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
  curve.keys_ = std::move(keys);
  return curve;
}

EaseCurve EaseCurve::FromFunction(std::function<float(float)> fn) {
  EaseCurve curve;
  // Calling an empty std::function would throw, so it is refused here.
  if (!fn) {
    LogError("EaseCurve: empty function; the curve stays linear");
    return curve;
  }
  curve.fn_ = std::move(fn);
  return curve;
}

float EaseCurve::Evaluate(float t) const {
  t = std::isnan(t) ? 0.0f : Clamp01(t);
  if (fn_) {
    float v = fn_(t);
    return std::isfinite(v) ? v : t;  // a misbehaving function must not poison the tweened value
  }
  if (keys_.empty()) return t;
  // Values are held flat outside the keyframes. Together with the next test this ensures hi is
  // neither the first key nor the end, so hi - 1 is valid.
  if (t <= keys_.front().time) return keys_.front().value;
  if (t >= keys_.back().time) return keys_.back().value;
  // With keys (0, 0), (0.5, 0), (0.5, 1), (1, 1) and t = 0.5, hi is the last key and lo the second
  // one at 0.5, so the curve jumps to 1 exactly there.
  auto hi =
      std::upper_bound(keys_.begin(), keys_.end(), t, [](float v, const Keyframe& k) { return v < k.time; });
  auto lo = hi - 1;
  float span = hi->time - lo->time;
  if (span <= 0.0f) return hi->value;
  return Lerp(lo->value, hi->value, (t - lo->time) / span);
}

}  // namespace eng
