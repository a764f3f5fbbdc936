/*
 * Checks the arithmetic that fits an orthographic camera to an area and scales a background over
 * its parent, using plain numbers and no scene. Extents are half sizes, and the camera size is
 * half the visible height. The corner slope is computed first and handed to FitOrthographicSize
 * with the same screen and axis flag.
 */
#include "common/camera/camera_fit.h"

#include <gtest/gtest.h>

namespace Common {
namespace {

TEST(FitOrthographicSize, ShowsOrCoversTheAreaOnEveryScreenShape) {
  struct Case {
    const char* what;
    eng::Vec3 extents;
    float w, h;
    bool isY, isIn;
    float size;
  };
  const Case cases[] = {
      {"portrait, whole area", {10, 10, 5}, 1080, 1920, true, true, 10.0f * 1920 / 1080},
      {"landscape, whole area", {10, 10, 5}, 1920, 1080, true, true, 10},
      {"portrait, area covers", {10, 10, 5}, 1080, 1920, true, false, 10},
      {"landscape, area covers", {10, 10, 5}, 1920, 1080, true, false, 5.625f},
      {"tall area on portrait", {10, 30, 5}, 1080, 1920, true, true, 30},
      {"tall area covering portrait", {10, 30, 5}, 1080, 1920, true, false, 10.0f * 1920 / 1080},
      // Seen from above the depth extent decides and the height extent is ignored.
      {"x-z portrait, whole area", {10, 99, 10}, 1080, 1920, false, true, 10.0f * 1920 / 1080},
      {"x-z landscape, whole area", {10, 99, 10}, 1920, 1080, false, true, 10},
      {"x-z landscape, area covers", {10, 99, 10}, 1920, 1080, false, false, 5.625f},
      {"x-z shallow area, landscape", {10, 99, 5}, 1920, 1080, false, true, 5.625f},
      {"x-z deep area, portrait", {10, 0, 30}, 1080, 1920, false, true, 30},
  };
  // Each case compares two half heights. For extents of 10 by 10 on 1920x1080 the height needs 10
  // and the width needs 10 * 1080 / 1920 = 5.625. Showing the whole area takes the larger,
  // covering the screen takes the smaller.
  for (const Case& c : cases) {
    float slope = ScreenCornerSlope(c.w, c.h, c.isY);
    EXPECT_NEAR(FitOrthographicSize(c.extents, slope, c.w, c.h, c.isY, c.isIn), c.size, 1e-3f) << c.what;
  }
}

// A zero screen width, extent or slope gives 0, which stands for no size.
TEST(FitOrthographicSize, DegenerateInputGivesNoSize) {
  EXPECT_EQ(FitOrthographicSize({10, 10, 5}, 1, 0, 1920, true, true), 0);
  EXPECT_EQ(FitOrthographicSize({0, 10, 5}, 1.7f, 1080, 1920, true, true), 0);
  EXPECT_EQ(FitOrthographicSize({10, 10, 5}, ScreenCornerSlope(0, 1920, true), 1080, 1920, true, true), 0);
}

// For the first case the ratios are 1.08 across and 3.84 down, so 3.84 wins. The second case is
// that element after scaling, 3840 by 1920, and it gives 1, so repeating the fit does not make it
// grow.
TEST(BgCoverScale, TakesTheLargerRatioAndIsStableOnceCovered) {
  EXPECT_FLOAT_EQ(BgCoverScale({1080, 1920}, {1000, 500}), 3.84f);
  EXPECT_FLOAT_EQ(BgCoverScale({1080, 1920}, {3840, 1920}), 1);
  EXPECT_FLOAT_EQ(BgCoverScale({1080, 1920}, {540, 540}), 1920.0f / 540);
  EXPECT_FLOAT_EQ(BgCoverScale({2000, 100}, {1000, 500}), 2);
  EXPECT_EQ(BgCoverScale({1080, 1920}, {0, 500}), 0) << "an element without area has nothing to fit";
  EXPECT_EQ(BgCoverScale({0, 0}, {1000, 500}), 0) << "a parent not laid out yet";
}

}  // namespace
}  // namespace Common
