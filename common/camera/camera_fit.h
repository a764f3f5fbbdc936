#pragma once
// The arithmetic of fitting a camera to a play area and a background to its parent, kept apart
// from the components so it can be checked without an engine.
#include "engine/core/math.h"

namespace Common {

/// An axis-aligned box: a centre and half-extents (the size is twice the extents).
struct CamBounds {
  eng::Vec3 center{0, 0, 0};
  eng::Vec3 extents{10, 10, 5};  ///< default size 20 x 20 x 10
  eng::Vec3 Size() const { return extents * 2.0f; }
  void SetSize(eng::Vec3 size) { extents = size * 0.5f; }
};

/// Orthographic size (half the visible height in world units) that fits half-extents `e` on a
/// screen of `screenW` x `screenH` pixels.
///
/// `c` is the slope of the screen's corner seen from the camera's centre: H / W for an area in
/// the x–y plane (`isY`), and -H / W for an area in the x–z plane seen from above (the lower
/// right corner lies at negative z), where -e.z takes the place of e.y.
/// With `isIn` the whole area is visible (letter-box): max(e.x H / W, e.y) for the x–y plane;
/// without it the area covers the screen (crop): the smaller of the two.
/// Degenerate input (a screen or an area with no width, c = 0) gives 0.
float FitOrthographicSize(eng::Vec3 e, float c, float screenW, float screenH, bool isY, bool isIn);

/// The corner slope `c` above for a screen of `screenW` x `screenH`: H / W (x–y plane) or
/// -H / W (x–z plane); 0 for a screen without width.
float ScreenCornerSlope(float screenW, float screenH, bool isY);

/// Scale that makes an element of `w` x `h` cover a parent of `wp` x `hp` keeping its aspect:
/// the larger of hp / h and wp / w. 0 when either size has no area (nothing to fit yet).
float BgCoverScale(eng::Vec2 parent, eng::Vec2 element);

}  // namespace Common
