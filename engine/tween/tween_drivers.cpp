// The typed side of tweens: reading and writing floats, vectors and colours, and shakes.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/tween/tween_manager.h"
#include "engine/tween/tween_node.h"

namespace eng {
namespace {

// Arithmetic the tweened types share (Color has no operators of its own).
float Add(float a, float b) { return a + b; }
Vec2 Add(Vec2 a, Vec2 b) { return a + b; }
Vec3 Add(Vec3 a, Vec3 b) { return a + b; }
Color Add(Color a, Color b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }
float Sub(float a, float b) { return a - b; }
Vec2 Sub(Vec2 a, Vec2 b) { return a - b; }
Vec3 Sub(Vec3 a, Vec3 b) { return a - b; }
Color Sub(Color a, Color b) { return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a}; }
float Mul(float a, float s) { return a * s; }
Vec2 Mul(Vec2 a, float s) { return a * s; }
Vec3 Mul(Vec3 a, float s) { return a * s; }
Color Mul(Color a, float s) { return {a.r * s, a.g * s, a.b * s, a.a * s}; }

// Exact at both ends, so that a finished tween sits precisely on its end value.
template <typename T>
T LerpExact(T a, T b, float t) {
  // The formula below can miss b through rounding: from 1e8 to 1 the float difference rounds to
  // -1e8, so t = 1 would give 0 instead of 1.
  if (t == 0.0f) return a;
  if (t == 1.0f) return b;
  return Add(a, Mul(Sub(b, a), t));
}

// Drives one value through a getter and a setter. start and end are fixed once, by Capture or by
// MakeFrom, and Apply computes from them alone, so anything else that writes the value meanwhile
// is overwritten at the next Apply.
template <TweenValue T>
struct PropertyDriver final : TweenDriver {
  std::function<T()> get;
  std::function<void(T)> set;
  T given{};  // the value passed at creation
  T start{};
  T end{};

  void Capture(bool relative) override {
    start = get();
    // With 2 read as start and given 3, a relative tween ends at 5 and an absolute one at 3.
    end = relative ? Add(start, given) : given;
  }
  // Swaps the roles: the current value becomes the end. With 10 read and given -4, start is 6 when
  // relative and -4 otherwise. Returning true lets SetFrom mark the tween captured, so that
  // Capture does not run later and overwrite both ends.
  bool MakeFrom(bool relative) override {
    end = get();
    start = relative ? Add(end, given) : given;
    set(start);
    return true;
  }
  void Apply(float eased, int64_t increments) override {
    T v = LerpExact(start, end, eased);
    // Shifts the result by one whole start-to-end distance per finished cycle. From 2 to 5, in
    // cycle 2 at eased 0.5: 3.5 + 2 * 3 = 9.5.
    if (increments != 0) v = Add(v, Mul(Sub(end, start), static_cast<float>(increments)));
    set(v);
  }
};

// ShakePoints works on Vec3 alone, so narrower types are padded with zeros. It treats a zero
// strength as an axis that does not shake, which keeps a float or Vec2 shake within its own
// dimensions.
Vec3 ToVec3(float v) { return {v, 0, 0}; }
Vec3 ToVec3(Vec2 v) { return {v.x, v.y, 0}; }
Vec3 ToVec3(Vec3 v) { return v; }
template <typename T>
T FromVec3(Vec3 v);
template <>
float FromVec3<float>(Vec3 v) {
  return v.x;
}
template <>
Vec2 FromVec3<Vec2>(Vec3 v) {
  return v.xy();
}
template <>
Vec3 FromVec3<Vec3>(Vec3 v) {
  return v;
}

// Plays a list of offsets around the start value. The points are drawn once, at creation, so loops
// and restarts repeat the same path.
template <ShakeValue T>
struct ShakeDriver final : TweenDriver {
  std::function<T()> get;
  std::function<void(T)> set;
  std::vector<Vec3> points;  // offsets visited in turn; the last one is zero
  T start{};

  void Capture(bool) override { start = get(); }
  // A shake has no end value to swap or offset, so SetFrom and SetRelative both refuse it with a
  // warning.
  bool MakeFrom(bool) override { return false; }
  bool SupportsRelative() const override { return false; }
  void Apply(float eased, int64_t) override {
    // Curves that overshoot, such as Back and Elastic, also come here while they are outside 0 to
    // 1; the value then rests at start.
    if (eased <= 0.0f || eased >= 1.0f || points.empty()) {
      set(start);  // the ends are the untouched start value
      return;
    }
    // With 5 points and eased 0.5, s is 2.5: i is 2 and the offset lies halfway between points[1]
    // and points[2]. The first stretch leads from no offset to points[0].
    float s = eased * static_cast<float>(points.size());
    size_t i = std::min(static_cast<size_t>(s), points.size() - 1);
    Vec3 from = i == 0 ? Vec3{} : points[i - 1];
    Vec3 offset = Vec3::Lerp(from, points[i], s - static_cast<float>(i));
    set(Add(start, FromVec3<T>(offset)));
  }
};

constexpr int kMaxShakePoints = 4096;  // bounds memory whatever vibrato and duration say

}  // namespace

// type_identity_t keeps the two functions out of template deduction, so lambdas convert to
// std::function and T comes from endValue or from an explicit argument.
template <TweenValue T>
Tween TweenManager::To(std::type_identity_t<std::function<T()>> getter,
                       std::type_identity_t<std::function<void(T)>> setter, T endValue, float duration) {
  if (!getter || !setter) {
    LogError("TweenManager::To: a getter and a setter are required");
    return Tween();
  }
  auto driver = std::make_unique<PropertyDriver<T>>();
  driver->get = std::move(getter);
  driver->set = std::move(setter);
  driver->given = endValue;
  return AddTween(std::move(driver), duration);
}

template <TweenValue T>
Tween TweenManager::Value(T from, T to, float duration,
                          std::type_identity_t<std::function<void(T)>> onValue) {
  if (!onValue) {
    LogError("TweenManager::Value: a function to receive the value is required");
    return Tween();
  }
  // The getter returns the fixed `from`, so SetRelative on this tween makes `to` an offset: from 2
  // with to 5 ends at 7.
  return To<T>([from] { return from; }, std::move(onValue), to, duration);
}

template <ShakeValue T>
Tween TweenManager::Shake(std::type_identity_t<std::function<T()>> getter,
                          std::type_identity_t<std::function<void(T)>> setter, float duration, T strength,
                          int vibrato, float randomness, bool fadeOut) {
  if (!getter || !setter) {
    LogError("TweenManager::Shake: a getter and a setter are required");
    return Tween();
  }
  auto driver = std::make_unique<ShakeDriver<T>>();
  driver->get = std::move(getter);
  driver->set = std::move(setter);
  // Only the point count needs a cleaned duration here; AddTween receives the original so that it
  // can warn about a bad one.
  float safeDuration = std::isfinite(duration) && duration > 0 ? duration : 0.0f;
  driver->points = ShakePoints(safeDuration, ToVec3(strength), vibrato, randomness, fadeOut);
  return AddTween(std::move(driver), duration);
}

// Builds offsets that swing from side to side: each direction is the last one reversed, then
// turned by at most `randomness` degrees. Draws come from the manager's generator, so the same
// seed and the same order of calls give the same shake.
std::vector<Vec3> TweenManager::ShakePoints(float duration, Vec3 strength, int vibrato, float randomness,
                                            bool fadeOut) {
  if (vibrato < 1) {
    LogWarning("TweenManager::Shake: vibrato " + std::to_string(vibrato) + " is below 1; using 1");
    vibrato = 1;
  }
  if (!std::isfinite(randomness)) randomness = 0;
  randomness = std::clamp(randomness, 0.0f, 180.0f) * kDeg2Rad;
  if (!std::isfinite(strength.x) || !std::isfinite(strength.y) || !std::isfinite(strength.z)) {
    LogError("TweenManager::Shake: strength is not finite; shaking by nothing");
    strength = {};
  }
  // vibrato is points per second: 10 over 0.5 s gives 5 points. The minimum of 2 leaves one real
  // offset before the closing zero and keeps the division by count - 1 below valid.
  const int count =
      std::clamp(static_cast<int>(std::lround(static_cast<double>(vibrato) * duration)), 2, kMaxShakePoints);
  // Directions live in the space of the axes that shake, so a flat shake stays as strong as its
  // strength says whatever axes it uses.
  int axes[3] = {0, 0, 0};
  int dims = 0;
  for (int a = 0; a < 3; ++a) {
    float s = a == 0 ? strength.x : a == 1 ? strength.y : strength.z;
    // Strength (1, 0, 2) gives axes {0, 2} and dims 2, so dir[0] later lands on x and dir[1] on z.
    if (s != 0.0f) axes[dims++] = a;
  }
  auto uniform = [this](float lo, float hi) { return lo + (hi - lo) * RandomFloat01(); };
  std::vector<Vec3> points(static_cast<size_t>(count));
  float dir[3] = {1, 0, 0};
  float angle = uniform(0, 2 * kPi);
  for (int i = 0; i + 1 < count; ++i) {
    if (dims == 1) {
      // On a single axis the only choice is the first sign; after that the direction flips at
      // every point and randomness has no effect.
      dir[0] = i == 0 ? (uniform(0, 1) < 0.5f ? -1.0f : 1.0f) : -dir[0];
    } else if (dims == 2) {
      // Randomness 0 swings along one fixed line; 90 turns by 90 to 270 degrees from the last
      // direction.
      if (i > 0) angle += kPi + uniform(-randomness, randomness);
      dir[0] = std::cos(angle);
      dir[1] = std::sin(angle);
    } else if (dims == 3) {
      // A random unit vector: first anywhere, then the opposite of the last turned by up to
      // `randomness` towards a random perpendicular.
      float rx = uniform(-1, 1), ry = uniform(-1, 1), rz = uniform(-1, 1);
      if (i == 0) {
        Vec3 v = Vec3(rx, ry, rz);
        float len = v.Length();
        v = len > 1e-4f ? v / len : Vec3(1, 0, 0);
        dir[0] = v.x, dir[1] = v.y, dir[2] = v.z;
      } else {
        Vec3 back(-dir[0], -dir[1], -dir[2]);
        Vec3 r(rx, ry, rz);
        // Removing the part of r that lies along back leaves a vector at right angles to it: back
        // (1, 0, 0) and r (0.5, 0.6, 0.8) give (0, 0.6, 0.8).
        Vec3 perp = r - back * (r.x * back.x + r.y * back.y + r.z * back.z);
        float len = perp.Length();
        perp = len > 1e-4f ? perp / len : Vec3(back.y, back.z, back.x);
        float turn = uniform(-randomness, randomness);
        Vec3 v = back * std::cos(turn) + perp * std::sin(turn);
        dir[0] = v.x, dir[1] = v.y, dir[2] = v.z;
      }
    }
    // With 5 points the four offsets are scaled by 1, 0.75, 0.5 and 0.25, and the closing zero
    // continues that line.
    float decay = fadeOut ? 1.0f - static_cast<float>(i) / static_cast<float>(count - 1) : 1.0f;
    float comp[3] = {0, 0, 0};
    for (int d = 0; d < dims; ++d) comp[axes[d]] = dir[d];
    points[static_cast<size_t>(i)] = Vec3::Scale(Vec3(comp[0], comp[1], comp[2]), strength) * decay;
  }
  // The shake has to glide back to the start value; otherwise it would jump when Apply switches to
  // start at eased 1.
  points.back() = Vec3{};
  return points;
}

// The template bodies live in this .cpp, so callers elsewhere can link only to the types listed
// here. A new value type needs its concept extended and a line for each template; Shake has no
// Color line because ShakeValue excludes it.
template Tween TweenManager::To<float>(std::function<float()>, std::function<void(float)>, float, float);
template Tween TweenManager::To<Vec2>(std::function<Vec2()>, std::function<void(Vec2)>, Vec2, float);
template Tween TweenManager::To<Vec3>(std::function<Vec3()>, std::function<void(Vec3)>, Vec3, float);
template Tween TweenManager::To<Color>(std::function<Color()>, std::function<void(Color)>, Color, float);
template Tween TweenManager::Value<float>(float, float, float, std::function<void(float)>);
template Tween TweenManager::Value<Vec2>(Vec2, Vec2, float, std::function<void(Vec2)>);
template Tween TweenManager::Value<Vec3>(Vec3, Vec3, float, std::function<void(Vec3)>);
template Tween TweenManager::Value<Color>(Color, Color, float, std::function<void(Color)>);
template Tween TweenManager::Shake<float>(std::function<float()>, std::function<void(float)>, float, float,
                                          int, float, bool);
template Tween TweenManager::Shake<Vec2>(std::function<Vec2()>, std::function<void(Vec2)>, float, Vec2, int,
                                         float, bool);
template Tween TweenManager::Shake<Vec3>(std::function<Vec3()>, std::function<void(Vec3)>, float, Vec3, int,
                                         float, bool);

}  // namespace eng
