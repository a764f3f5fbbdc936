/*
 * Flattens the active part of the object tree into lists, then either steps the animations or
 * draws the renderers once for each camera that sees them. Both passes start with Collect, which
 * empties and refills the shared member lists, so their raw pointers count only for the pass that
 * gathered them. Draw settles the render size first, because viewports and camera matrices derive
 * from it.
 */
#include "engine/render/render_system.h"

#include <SDL.h>

#include <algorithm>

#include "engine/core/world.h"
#include "engine/render/animation.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"

namespace eng {

void RenderSystem::Collect(World& world, bool forDraw) {
  items_.clear();
  cameras_.clear();
  animations_.clear();
  stack_.clear();
  // Depth first in tree order, carrying each object's world matrix down instead of walking up
  // the parents for every renderer.
  auto roots = world.AllRoots();
  // The stack pops its last entry first, so roots, like the children below, are pushed in reverse
  // to be visited in tree order.
  for (auto it = roots.rbegin(); it != roots.rend(); ++it) stack_.push_back({*it, (*it)->LocalMatrix()});
  int index = 0;
  while (!stack_.empty()) {
    Frame f = stack_.back();
    stack_.pop_back();
    const GameObject* o = f.object;
    // The children are not pushed either, so an inactive object drops its whole subtree.
    if (!o->ActiveInHierarchy()) continue;
    for (const auto& c : o->AllComponents()) {
      Component* comp = c.get();
      if (!comp->IsActiveAndEnabled()) continue;
      if (!forDraw) {
        if (auto* anim = dynamic_cast<AnimationBase*>(comp)) animations_.push_back(anim);
      } else if (auto* r = dynamic_cast<Renderer*>(comp)) {
        items_.push_back({r, f.world, r->SortingOrder(), f.world.tz, o->Layer(), index++});
      } else if (auto* cam = dynamic_cast<Camera*>(comp)) {
        cameras_.push_back(cam);
      }
    }
    const auto& children = o->Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
      if (GameObject* child = world.Get(it->handle))
        stack_.push_back({child, f.world * child->LocalMatrix()});
  }
}

void RenderSystem::Animate(World& world) {
  Collect(world, false);
  for (AnimationBase* a : animations_) {
    // An earlier clip may have switched this one's object off (or destroyed it).
    if (!a->IsActiveAndEnabled()) continue;
    a->Step();
  }
  animations_.clear();
}

void RenderSystem::Draw(World& world, Gfx& gfx) {
  lastSize_ = gfx.Size();
  const Vec2 size = RenderSize();
  drawn_ = 0;
  // Looked up again only when the SDL renderer changes. A failed query counts as not software, so
  // Auto then uses triangles.
  if (probed_ != gfx.Renderer()) {
    SDL_RendererInfo info{};
    software_ = SDL_GetRendererInfo(gfx.Renderer(), &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    probed_ = gfx.Renderer();
  }
  const bool copyRects = rectCopy_ == RectCopy::Always || (rectCopy_ == RectCopy::Auto && software_);
  Collect(world, true);
  std::stable_sort(cameras_.begin(), cameras_.end(),
                   [](const Camera* a, const Camera* b) { return a->Depth() < b->Depth(); });
  // Each item has its own tree index, so no two compare equal and an unstable sort still gives a
  // repeatable order. Cameras carry no such tie-breaker and need the stable sort above.
  std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
    if (a.order != b.order) return a.order < b.order;
    if (a.z != b.z) return a.z > b.z;  // farther first
    return a.treeIndex < b.treeIndex;
  });
  for (Camera* cam : cameras_) {
    Rect vp = cam->PixelRect(size);
    if (vp.w <= 0 || vp.h <= 0) continue;
    // At 800 by 600, a viewport spanning x 0 to 400 is partial, so only that half is painted.
    bool full = vp.x <= 0 && vp.y <= 0 && vp.xMax() >= size.x && vp.yMax() >= size.y;
    gfx.PushClip(vp);
    if (cam->ClearFlags() == CameraClear::SolidColor) {
      if (full)
        gfx.Clear(cam->BackgroundColor());
      else
        gfx.DrawRect(vp,
                     cam->BackgroundColor().WithAlpha(1));  // a partial viewport paints over what is below
    }
    RenderContext ctx;
    ctx.gfx = &gfx;
    ctx.camera = cam;
    ctx.worldToPixels = cam->WorldToPixels(size);
    ctx.pixelsPerUnit = cam->PixelsPerUnit(size);
    ctx.copyRects = copyRects;
    for (const Item& item : items_) {
      if (!cam->SeesLayer(item.layer)) continue;
      item.renderer->Render(ctx, item.world);
      // Counts calls, so a renderer that returns early, such as a fully transparent sprite, is
      // included.
      drawn_++;
    }
    gfx.PopClip();
  }
  gfx.Flush();
}

}  // namespace eng
