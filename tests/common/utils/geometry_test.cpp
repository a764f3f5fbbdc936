/*
 * Checks the geometry helpers against values worked out by hand: angles about an axis, Bezier
 * sampling, Catmull-Rom paths and a point set off to the side of a segment. The curve helpers
 * build on one another, with a sample count feeding the path points and generated control points
 * feeding the interpolation, so the tests check the parts as well as the results. Bad input is
 * expected to give an empty or neutral result, and where a log is captured the number of errors is
 * checked too.
 */
#include "common/utils/geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/log.h"

namespace Common::Utils {
namespace {

using eng::Vec3;

void ExpectNear(Vec3 got, Vec3 want, const char* what, float eps = 1e-4f) {
  EXPECT_NEAR(got.x, want.x, eps) << what;
  EXPECT_NEAR(got.y, want.y, eps) << what;
  EXPECT_NEAR(got.z, want.z, eps) << what;
}

TEST(Angles, SignedAndFullTurnAnglesFollowTheAxis) {
  struct Case {
    Vec3 from, to, axis;
    float a180, a360;
  };
  const Vec3 z{0, 0, 1}, minusZ{0, 0, -1};
  const Case cases[] = {
      {{1, 0, 0}, {0, 1, 0}, z, 90, 90},
      {{1, 0, 0}, {0, 1, 0}, minusZ, -90, 90},  // the full-turn form ignores the axis's sign
      {{1, 0, 0}, {0, -1, 0}, z, -90, 270},
      {{1, 0, 0}, {3, 0, 0}, z, 0, 360},     // the same way: 360, not 0
      {{1, 0, 0}, {-2, 0, 0}, z, 180, 180},  // opposite
      {{1, 0, 0}, {-1, -1, 0}, z, -135, 225},
      {{0, 0, 0}, {1, 0, 0}, z, 0, 360},          // a zero vector has no angle
      {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}, 90, 90},  // x picks the x component of the cross product
      {{0, 0, 1}, {1, 0, 0}, {0, 2, 0}, 90, 90},  // y picks y
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(GetAngle_180(c.from, c.to, c.axis), c.a180, 1e-3f);
    EXPECT_NEAR(GetAngle_360(c.from, c.to, c.axis), c.a360, 1e-3f);
  }
  // The tiny y is lost beside 1 in float arithmetic, so the angle must come out as 0; a NaN from
  // the arc cosine would fail here.
  EXPECT_NEAR(Angle({1, 1e-9f, 0}, {1, 0, 0}), 0, 1e-3f);
}

TEST(Bezier, TwoControlPointsSampleTheSegmentEvenlyEndsIncluded) {
  std::vector<Vec3> line{{0, 0, 0}, {4, 0, 0}};
  // With two points no segment is counted (the last one never is): n = 0, so N = 2.
  EXPECT_EQ(GetNnumber(line, 1), 0);
  std::vector<Vec3> pts = GetPathPoints(line, 1);
  ASSERT_EQ(pts.size(), 3u);
  ExpectNear(pts[0], {0, 0, 0}, "start");
  ExpectNear(pts[1], {2, 0, 0}, "middle");
  ExpectNear(pts[2], {4, 0, 0}, "end");
}

TEST(Bezier, SampleCountFollowsTheLengthAndTheGap) {
  // Only the first segment is counted, so L is 10 although the control polygon is 20 long.
  std::vector<Vec3> curve{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}};
  EXPECT_EQ(GetNnumber(curve, 2), 5);  // L = 10 > 3 points: 10 / 2
  std::vector<Vec3> shortCurve{{0, 0, 0}, {2, 0, 0}, {2, 2, 0}};
  EXPECT_EQ(GetNnumber(shortCurve, 1), 4);  // L = 2, not above 3: 2 / 0.5
  std::vector<Vec3> pts = GetPathPoints(curve, 2);
  // A count of 5 leads to 10 steps and so 11 points. Index 5 is therefore t = 0.5, where the
  // weights 1/4, 1/2, 1/4 give x = 5 + 2.5 and y = 2.5.
  ASSERT_EQ(pts.size(), 11u);
  ExpectNear(pts.front(), {0, 0, 0}, "start");
  ExpectNear(pts.back(), {10, 10, 0}, "end");
  ExpectNear(pts[5], {7.5f, 2.5f, 0}, "quadratic midpoint");

  eng::LogCapture cap;
  EXPECT_EQ(GetNnumber(curve, 0), 0);
  EXPECT_EQ(GetNnumber(curve, -1), 0);
  EXPECT_EQ(GetNnumber(curve, 1e-12f), 1 << 20) << "a tiny gap is capped";
  EXPECT_TRUE(GetPathPoints({}, 1).empty());
  // Four faulty calls, four errors: the tiny gap is reported even though it still returns the
  // capped count.
  EXPECT_EQ(cap.Errors(), 4);
}

TEST(Bezier, GetPointClampsTAndKeepsASinglePoint) {
  std::vector<Vec3> line{{0, 0, 0}, {10, 0, 0}};
  // The arguments are a step and a step count: 5 of 2 would be t = 2.5, which is held at 1.
  ExpectNear(GetPoint(line, 5, 2), {10, 0, 0}, "beyond the end");
  ExpectNear(GetPoint(line, -1, 2), {0, 0, 0}, "before the start");
  ExpectNear(GetPoint(line, 1, 0), {0, 0, 0}, "no steps");
  ExpectNear(GetPoint({{3, 4, 5}}, 1, 2), {3, 4, 5}, "one control point");
}

TEST(CatmullRom, ControlPointsExtendTheEndsOrWrapAClosedLoop) {
  std::vector<Vec3> open{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
  std::vector<Vec3> v = PathControlPointGenerator(open);
  ASSERT_EQ(v.size(), 5u);
  // The end neighbours are mirrored outwards: (0,0,0) - (1,0,0) gives -1 in x, and at the far end
  // (1,1,0) + (0,1,0) gives (1,2,0).
  ExpectNear(v[0], {-1, 0, 0}, "before the start");
  ExpectNear(v[4], {1, 2, 0}, "after the end");

  // Equal first and last points are what marks the path as a closed loop.
  std::vector<Vec3> loop{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}};
  v = PathControlPointGenerator(loop);
  ASSERT_EQ(v.size(), 6u);
  ExpectNear(v[0], {1, 1, 0}, "wraps to the point before the end");
  ExpectNear(v[5], {1, 0, 0}, "wraps to the second point");

  eng::LogCapture cap;
  EXPECT_TRUE(PathControlPointGenerator({{1, 1, 1}}).empty());
  EXPECT_TRUE(DrawPathHelper({}, 4).empty());
  EXPECT_EQ(cap.Errors(), 2);
}

TEST(CatmullRom, InterpPassesThroughThePathAndEndsOnTheLastPoint) {
  // Five points make two sections, since the outer two only shape the curve. So t = 0.5 falls
  // exactly where the second section starts, at pts[2].
  std::vector<Vec3> pts{{-1, 0, 0}, {0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 3, 0}};
  ExpectNear(Interp(pts, 0), pts[1], "t = 0");
  ExpectNear(Interp(pts, 0.5f), pts[2], "a section boundary");
  ExpectNear(Interp(pts, 1), pts[3], "t = 1 is pts[size - 2]");
  eng::LogCapture cap;
  ExpectNear(Interp({{1, 1, 1}, {2, 2, 2}}, 0.5f), {}, "too few points");
  EXPECT_EQ(cap.Errors(), 1);
}

TEST(CatmullRom, DrawPathHelperLeavesOutTheStartAndEndsOnTheLastPoint) {
  std::vector<Vec3> path{{0, 0, 0}, {2, 0, 0}, {2, 2, 0}};
  std::vector<Vec3> pts = DrawPathHelper(path, 3);
  ASSERT_EQ(pts.size(), 9u);
  ExpectNear(pts.back(), path.back(), "last");
  // Three points times 3 make K = 9 samples at t = k / 9. As k = 0 is left out, index 4 holds k =
  // 5.
  ExpectNear(pts[4], Interp(PathControlPointGenerator(path), 5.0f / 9.0f), "k / K");
  EXPECT_TRUE(DrawPathHelper(path, 0).empty());
}

TEST(PathZeroPos, StepsAlongTheSegmentAndOutToItsSide) {
  // About +z the side vector of (pos1 - pos2) = (-4, 0, 0) is (0, 4, 0), made unit length.
  ExpectNear(GetPathZeroPos({0, 0, 0}, {4, 0, 0}, {0, 0, 1}, 0.5f, 0.25f), {1, 0.5f, 0}, "beside a segment");
  // The axis's sign picks the side, while its length of 3 has no effect on the distance of 0.5.
  ExpectNear(GetPathZeroPos({0, 0, 0}, {4, 0, 0}, {0, 0, -3}, 0.5f, 0.25f), {1, -0.5f, 0}, "the other side");
  ExpectNear(GetPathZeroPos({1, 1, 0}, {1, 1, 0}, {0, 0, 1}, 2, 0.5f), {1, 1, 0}, "a point has no direction");
  // With no turn, the offset runs along pos1 - pos2: the full step reaches (0,2,0), and one unit
  // back gives (0,1,0).
  ExpectNear(GetPathZeroPos({0, 0, 0}, {0, 2, 0}, {0, 0, 0}, 1, 1), {0, 1, 0}, "no axis: no turn");
}

}  // namespace
}  // namespace Common::Utils
