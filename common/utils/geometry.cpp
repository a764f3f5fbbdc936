/*
 * Measures angles between vectors and samples Bézier and Catmull-Rom curves, with no state kept
 * between calls. A Bézier path runs through GetPathPoints, which sizes the job with GetNnumber and
 * asks GetPoint for each sample. A Catmull-Rom path runs through DrawPathHelper, which pads the
 * path with PathControlPointGenerator and evaluates it with Interp. Both routes cap the requested
 * count before reserving memory.
 */
#include "common/utils/geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "engine/core/log.h"

namespace Common::Utils {

namespace {
using eng::Vec3;

float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 Cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
float SqrLength(Vec3 v) { return Dot(v, v); }

// Unit length, or zero for vectors of length at most 1e-5.
Vec3 Normalized(Vec3 v) {
  float l = v.Length();
  return l > 1e-5f ? v / l : Vec3{};
}

constexpr int kMaxSamples = 1 << 20;  // a tiny gap must not ask for billions of points
}  // namespace

float Angle(Vec3 from, Vec3 to) {
  float denominator = std::sqrt(SqrLength(from) * SqrLength(to));
  if (denominator < 1e-15f) return 0;
  // Rounding can push the quotient just past 1 for parallel vectors, and acos would then return
  // NaN.
  float cos = std::clamp(Dot(from, to) / denominator, -1.0f, 1.0f);
  return std::acos(cos) * kRad2Deg;
}

float GetAngle_180(Vec3 from, Vec3 to, Vec3 axis) {
  float a = Angle(from, to);
  // Only the sign of the product is used, so the axis need not have unit length.
  return Dot(axis, Cross(from, to)) < 0 ? -a : a;
}

float GetAngle_360(Vec3 from, Vec3 to, Vec3 axis) {
  Vec3 c = Cross(from, to);
  // For (1,0,0) to (0,-1,0) about z the picked component is -1, so the result is 360 - 90 = 270.
  float pick = axis.x != 0 ? c.x : axis.y != 0 ? c.y : c.z;
  float a = Angle(from, to);
  return pick > 0 ? a : 360 - a;
}

int GetNnumber(const std::vector<Vec3>& points, float gapDis) {
  // The negated test also rejects NaN, which would pass a plain "gapDis <= 0" check.
  if (!(gapDis > 0) || !std::isfinite(gapDis)) {
    eng::LogError("GetNnumber: the gap must be a positive number, not " + std::to_string(gapDis));
    return 0;
  }
  float length = 0;
  // Writing the bound as i + 2 keeps the unsigned size from wrapping on an empty list. Points at x
  // = 0, 3, 10 give length 3; with gap 1, 3 is not above the point count, so n = 3 / 0.5 = 6.
  for (size_t i = 0; i + 2 < points.size(); i++) length += Vec3::Distance(points[i], points[i + 1]);
  double n = length > static_cast<float>(points.size()) ? length / gapDis : length / (gapDis / 2);
  // Catches infinity and NaN too, before the cast to int, which is undefined for values that do
  // not fit.
  if (!(n < kMaxSamples)) {
    eng::LogError("GetNnumber: " + std::to_string(n) + " samples is too many; using " +
                  std::to_string(kMaxSamples));
    return kMaxSamples;
  }
  return static_cast<int>(n);
}

Vec3 GetPoint(const std::vector<Vec3>& points, int pointNumber, int Index) {
  if (points.empty()) {
    eng::LogError("GetPoint: a curve needs at least one control point");
    return {};
  }
  float t =
      Index > 0 ? std::clamp(static_cast<float>(pointNumber) / static_cast<float>(Index), 0.0f, 1.0f) : 0;
  std::vector<Vec3> p = points;
  // Each pass blends neighbours and leaves one point fewer. Overwriting p[i] is fine because p[i +
  // 1] still holds the previous pass's value. At t = 0.5, x values 0, 2, 4 become 1, 3 and then 2.
  for (size_t n = p.size(); n > 1; n--)
    for (size_t i = 0; i + 1 < n; i++) p[i] = p[i] + (p[i + 1] - p[i]) * t;
  return p[0];
}

std::vector<Vec3> GetPathPoints(const std::vector<Vec3>& points, float gapDis) {
  if (points.empty()) {
    eng::LogError("GetPathPoints: a curve needs at least one control point");
    return {};
  }
  int n = GetNnumber(points, gapDis);
  // A rejected gap arrives here as n = 0 and still yields three points: start, middle and end.
  int count = n < 2 ? 2 : 2 * n;
  std::vector<Vec3> out;
  out.reserve(static_cast<size_t>(count) + 1);
  for (int k = 0; k <= count; k++) out.push_back(GetPoint(points, k, count));
  return out;
}

std::vector<Vec3> PathControlPointGenerator(const std::vector<Vec3>& path) {
  const size_t m = path.size();
  if (m < 2) {
    eng::LogError("PathControlPointGenerator: a path needs at least two points, not " + std::to_string(m));
    return {};
  }
  std::vector<Vec3> v(m + 2);
  std::copy(path.begin(), path.end(), v.begin() + 1);
  // Mirrors the neighbour through each end: a path at x = 0, 2 gets the extra points -2 and 4.
  v[0] = v[1] + (v[1] - v[2]);
  v[m + 1] = v[m] + (v[m] - v[m - 1]);
  // Ends within 1e-5 of each other count as equal. For A, B, C, A the point before the start is C
  // and the one after the end is B.
  if (SqrLength(v[1] - v[m]) < 1e-10f) {  // a closed loop: the ends wrap around
    Vec3 first = v[m - 1], last = v[2];
    v[0] = first;
    v[m + 1] = last;
  }
  return v;
}

Vec3 Interp(const std::vector<Vec3>& pts, float t) {
  if (pts.size() < 4) {
    eng::LogError("Interp: a spline needs at least four control points, not " + std::to_string(pts.size()));
    return {};
  }
  const int sections = static_cast<int>(pts.size()) - 3;
  // Clamping keeps t = 1 in the last section with u = 1, instead of reading past the array. With
  // five points (two sections), t = 0.75 gives i = 1 and u = 0.5.
  int i = std::clamp(static_cast<int>(std::floor(t * sections)), 0, sections - 1);
  float u = t * sections - i;
  Vec3 a = pts[i], b = pts[i + 1], c = pts[i + 2], d = pts[i + 3];
  // The cubic equals b at u = 0 and c at u = 1, so neighbouring sections meet at the path points.
  return ((-a + b * 3 - c * 3 + d) * (u * u * u) + (a * 2 - b * 5 + c * 4 - d) * (u * u) + (-a + c) * u +
          b * 2) *
         0.5f;
}

std::vector<Vec3> DrawPathHelper(const std::vector<Vec3>& path, int smoothSens) {
  if (smoothSens <= 0) return {};
  std::vector<Vec3> pts = PathControlPointGenerator(path);
  if (pts.empty()) return {};
  // Multiplied in 64 bits, so that a large request reaches the cap without overflowing int.
  const int64_t wanted = static_cast<int64_t>(smoothSens) * static_cast<int64_t>(path.size());
  const int count = static_cast<int>(std::min<int64_t>(wanted, kMaxSamples));
  if (wanted > kMaxSamples)
    eng::LogError("DrawPathHelper: too many points asked for; using " + std::to_string(count));
  std::vector<Vec3> out;
  out.reserve(static_cast<size_t>(count));
  for (int k = 1; k <= count; k++)
    out.push_back(Interp(pts, static_cast<float>(k) / static_cast<float>(count)));
  return out;
}

Vec3 GetPathZeroPos(Vec3 pos1, Vec3 pos2, Vec3 rotAxis, float width, float percent) {
  Vec3 d = Normalized(pos2 - pos1);
  Vec3 w = pos1 - pos2;
  // -90 degrees about the unit axis u: -(u × w) + u (u · w). A zero axis turns nothing.
  float axisLength = rotAxis.Length();
  if (axisLength > 0) {
    Vec3 u = rotAxis / axisLength;
    w = -Cross(u, w) + u * Dot(u, w);
  }
  w = Normalized(w);
  // From (0,0,0) to (4,0,0) about (0,0,1), with width 1 and percent 0.5, w is (0,1,0) and the
  // result (2,1,0). Percent is not clamped, so values outside 0..1 land beyond the segment.
  // Coinciding positions make d and w zero and return pos1.
  return pos1 + d * (Vec3::Distance(pos1, pos2) * percent) + w * width;
}

}  // namespace Common::Utils
