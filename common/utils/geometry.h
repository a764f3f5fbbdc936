#pragma once
// Angles between vectors and curve sampling (Bézier curves, Catmull-Rom paths). Angles are in
// degrees; vectors are eng::Vec3. Bad input (too few points, a zero gap) is logged and gives an
// empty result.
#include <vector>

#include "engine/core/math.h"

namespace Common::Utils {

/// The radian-to-degree factor the angle routines use.
constexpr float kRad2Deg = 57.29578f;

/// The unsigned angle between `from` and `to`, 0..180; 0 when either is (nearly) zero.
float Angle(eng::Vec3 from, eng::Vec3 to);
/// The signed angle, -180..180: negative when `axis` · (from × to) is negative (zero counts as
/// positive). (1,0,0) to (0,1,0) is 90 about (0,0,1) and -90 about (0,0,-1).
float GetAngle_180(eng::Vec3 from, eng::Vec3 to, eng::Vec3 axis);
/// The angle turning `from` to `to` in 0 < result <= 360: the unsigned angle A when the
/// component of from × to picked by `axis` (x if axis.x != 0, else y if axis.y != 0, else z; the
/// axis's sign is not used) is positive, else 360 - A. The same direction gives 360, the
/// opposite one 180.
float GetAngle_360(eng::Vec3 from, eng::Vec3 to, eng::Vec3 axis);

/// Points on the Bézier curve with control points `points`: with n = GetNnumber(points,
/// gapDis) and N = 2 when n < 2, else 2n, the N + 1 points GetPoint(points, k, N), k = 0..N.
/// Empty for no points.
std::vector<eng::Vec3> GetPathPoints(const std::vector<eng::Vec3>& points, float gapDis);
/// Sample count for a curve: L = the summed distances between consecutive points, leaving out
/// the last segment; L / gapDis when L is more than the number of points, else L / (gapDis / 2),
/// truncated toward zero. 0 (with an error) for a gap that is not positive; at most 2^20.
int GetNnumber(const std::vector<eng::Vec3>& points, float gapDis);
/// The Bézier point for t = clamp(pointNumber / Index, 0, 1) by repeated linear interpolation
/// (one control point is returned as it is). Index <= 0 counts as t = 0. No points: the origin,
/// with an error.
eng::Vec3 GetPoint(const std::vector<eng::Vec3>& points, int pointNumber, int Index);

/// The control points of a Catmull-Rom path through `path` (m >= 2 points): m + 2 points, the
/// path in 1..m, element 0 = p1 + (p1 - p2) and element m + 1 = pm + (pm - pm-1). A closed path
/// (first and last points equal) uses elements m - 1 and 2 for the ends instead. Fewer than two
/// points: empty, with an error.
std::vector<eng::Vec3> PathControlPointGenerator(const std::vector<eng::Vec3>& path);
/// The point at `t` (0..1) of the Catmull-Rom spline through `pts` (at least four control
/// points; fewer give the origin, with an error). t = 1 gives pts[size - 2].
eng::Vec3 Interp(const std::vector<eng::Vec3>& pts, float t);
/// K = smoothSens × (points of `path`) points of the smooth path through `path`, at t = k / K for
/// k = 1..K (the start point is not included). Empty when smoothSens <= 0 or the path is too
/// short.
std::vector<eng::Vec3> DrawPathHelper(const std::vector<eng::Vec3>& path, int smoothSens);

/// A point beside the segment pos1 -> pos2: pos1 + d × (|pos1 - pos2| × percent) + w × width,
/// with d the unit direction pos1 -> pos2 and w the unit vector of pos1 - pos2 turned by -90
/// degrees about `rotAxis` (about (0,0,1), (x,y,z) becomes (y,-x,z)). Vectors of length at most
/// 1e-5 count as zero.
eng::Vec3 GetPathZeroPos(eng::Vec3 pos1, eng::Vec3 pos2, eng::Vec3 rotAxis, float width, float percent);

}  // namespace Common::Utils
