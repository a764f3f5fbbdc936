#pragma once
// An orthographic 2D camera. The view is `orthographicSize` world units from its centre to the top
// edge; the width follows the aspect of its viewport in render pixels.
//
//   { "type": "Camera", "orthographicSize": 9.6, "backgroundColor": "#203040",
//     "clearFlags": "solidColor" | "depthOnly" | "nothing", "depth": 0,
//     "cullingMask": -1, "viewport": [0, 0, 1, 1] }
#include "engine/core/object.h"

namespace eng {

class DescReader;
class World;

enum class CameraClear { SolidColor, DepthOnly, Nothing };

class Camera : public Component {
 public:
  /// Half the view height in world units (default 5); values <= 0 are replaced by 0.01.
  float OrthographicSize() const { return orthographicSize_; }
  void SetOrthographicSize(float size);
  eng::Color BackgroundColor() const { return background_; }
  void SetBackgroundColor(eng::Color c) { background_ = c; }
  /// SolidColor (default) fills the viewport first; DepthOnly and Nothing draw over what is there
  /// (2D has no depth buffer, so both mean "keep the picture").
  CameraClear ClearFlags() const { return clear_; }
  void SetClearFlags(CameraClear c) { clear_ = c; }
  /// Cameras draw in ascending depth (default 0); equal depths keep tree order.
  float Depth() const { return depth_; }
  void SetDepth(float d) { depth_ = d; }
  /// Layer bits drawn by this camera (bit n = layer n; default all).
  uint32_t CullingMask() const { return cullingMask_; }
  void SetCullingMask(uint32_t mask) { cullingMask_ = mask; }
  bool SeesLayer(int layer) const { return layer >= 0 && layer < 32 && (cullingMask_ >> layer) & 1u; }
  /// Normalised viewport, origin bottom left (default {0, 0, 1, 1}).
  Rect Viewport() const { return viewport_; }
  void SetViewport(Rect r) { viewport_ = r; }

  /// The viewport in render pixels (origin top left) for a render of `renderSize`.
  Rect PixelRect(Vec2 renderSize) const;
  /// Render pixels per world unit for a render of `renderSize`.
  float PixelsPerUnit(Vec2 renderSize) const;
  /// Width / height of the viewport in pixels.
  float Aspect(Vec2 renderSize) const;
  /// World units to render pixels.
  Affine WorldToPixels(Vec2 renderSize) const;

  /// Render pixel to world point; z = camera z + `distance`.
  Vec3 ScreenToWorld(Vec2 renderPixels, Vec2 renderSize, float distance = 0) const;
  /// World point to render pixel (z is ignored).
  Vec2 WorldToScreen(Vec3 world, Vec2 renderSize) const;
  /// As above for the render size of the world's RenderSystem (Gfx::Size() of the last drawn
  /// frame unless a size was set); logs an error and uses 1x1 without a RenderSystem.
  Vec3 ScreenToWorld(Vec2 renderPixels, float distance = 0) const;
  Vec2 WorldToScreen(Vec3 world) const;

  /// The first active camera tagged "MainCamera" in tree order, else the first active camera,
  /// else nullptr.
  static Camera* Main(World& world);

  void Load(const DescReader& r) override;

 private:
  Vec2 CurrentRenderSize() const;
  float orthographicSize_ = 5;
  eng::Color background_{0.19f, 0.30f, 0.47f, 1};
  CameraClear clear_ = CameraClear::SolidColor;
  float depth_ = 0;
  uint32_t cullingMask_ = 0xffffffffu;
  Rect viewport_{0, 0, 1, 1};
};

}  // namespace eng
