#pragma once
// The base of every world renderer and what a renderer gets to draw with.
#include "engine/core/object.h"
#include "engine/gfx/gfx.h"

namespace eng {

class Camera;
class DescReader;

/// What one camera pass hands to each renderer.
struct RenderContext {
  Gfx* gfx = nullptr;
  const Camera* camera = nullptr;
  /// World units to render pixels (y flipped, camera position and rotation applied).
  Affine worldToPixels;
  /// Render pixels per world unit for this camera.
  float pixelsPerUnit = 1;
  /// Draw unskewed textured rectangles with SDL_RenderCopyExF instead of triangles (see
  /// RenderSystem::SetRectCopy).
  bool copyRects = false;
};

/// Draws a textured quad (corners top-left, top-right, bottom-right, bottom-left in render
/// pixels; `uv` the texture region, 0..1). With ctx.copyRects, a quad that is a rectangle (turned
/// and mirrored as it likes, but not skewed) is copied with SDL_RenderCopyExF; anything else
/// goes to Gfx::DrawQuad.
void DrawTexturedQuad(const RenderContext& ctx, const TexturePtr& texture, const Vec2 corners[4], Rect uv,
                      eng::Color color, BlendMode blend = BlendMode::Alpha);

/// A component that draws in world space. The RenderSystem sorts renderers by sorting order
/// (lower first), then by world z (larger z is farther, so drawn first), then by tree order.
class Renderer : public Component {
 public:
  int SortingOrder() const { return sortingOrder_; }
  void SetSortingOrder(int order) { sortingOrder_ = order; }

  /// Draws with `world` = the owner's world matrix (computed once per frame by the caller).
  virtual void Render(const RenderContext& ctx, const Affine& world) = 0;

 protected:
  /// Reads the settings every renderer shares ("sortingOrder", default 0).
  void LoadRenderer(const DescReader& r);

 private:
  int sortingOrder_ = 0;
};

}  // namespace eng
