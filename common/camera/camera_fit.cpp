/*
 * Pure arithmetic: ScreenCornerSlope supplies the signed `c` that FitOrthographicSize compares
 * against, so both must get the same isY.
 */
#include "common/camera/camera_fit.h"

namespace Common {

float FitOrthographicSize(eng::Vec3 e, float c, float screenW, float screenH, bool isY, bool isIn) {
  if (screenW <= 0 || screenH <= 0 || e.x == 0 || c == 0) return 0;
  float w = e.x;
  if (isY) {
    float ratio = e.y / e.x;
    if ((isIn && ratio > c) || (!isIn && ratio <= c)) w = e.y / c;
  } else {
    // Seen from above, c is negative: the comparison runs on -e.z against it.
    float d = -e.z / e.x - c;
    if ((isIn && d < 0) || (!isIn && d >= 0)) w = -e.z / c;
  }
  // `w` is a half-width until here. Half-extents (10, 10) on 1920 x 1080 (c = 0.5625) give w =
  // 17.8 and size 10 with isIn, w = 10 and size 5.625 without.
  return w / screenW * screenH;
}

float ScreenCornerSlope(float screenW, float screenH, bool isY) {
  if (screenW <= 0) return 0;
  float c = screenH / screenW;
  return isY ? c : -c;
}

float BgCoverScale(eng::Vec2 parent, eng::Vec2 element) {
  if (element.x <= 0 || element.y <= 0 || parent.x <= 0 || parent.y <= 0) return 0;
  float sh = parent.y / element.y;
  float sw = parent.x / element.x;
  return sh > sw ? sh : sw;
}

}  // namespace Common
