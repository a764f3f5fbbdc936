/*
 * Maps between world units and render pixels for an orthographic view and picks a world's main
 * camera. PixelRect places the viewport in the render, PixelsPerUnit derives the zoom from its
 * height, and WorldToPixels joins both with the camera's position and rotation. The screen and
 * world conversions go through that one matrix or its inverse, so they agree with each other.
 */
#include "engine/render/camera.h"

#include <cmath>

#include "engine/core/desc.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/render_system.h"

namespace eng {

// Anything not above 0.01 becomes 0.01, NaN included, which keeps the division in PixelsPerUnit
// away from zero.
void Camera::SetOrthographicSize(float size) { orthographicSize_ = size > 0.01f ? size : 0.01f; }

Rect Camera::PixelRect(Vec2 size) const {
  // Turns the bottom-left origin into a top-left one: {0, 0.5, 1, 0.5} on 800x600 gives y = 0 and
  // h = 300, the upper half.
  return {viewport_.x * size.x, (1 - viewport_.y - viewport_.h) * size.y, viewport_.w * size.x,
          viewport_.h * size.y};
}

float Camera::PixelsPerUnit(Vec2 renderSize) const {
  float h = PixelRect(renderSize).h;
  return h > 0 ? h / (2 * orthographicSize_) : 1;
}

float Camera::Aspect(Vec2 renderSize) const {
  Rect r = PixelRect(renderSize);
  return r.h > 0 ? r.w / r.h : 1;
}

Affine Camera::WorldToPixels(Vec2 renderSize) const {
  Rect vp = PixelRect(renderSize);
  float ppu = PixelsPerUnit(renderSize);
  Affine toPixels;
  toPixels.a = ppu;
  // Negative because world y points up and pixel y down. With size 5 on 800x600 the scale is 60,
  // so a point 1 right of and 2 above an unrotated camera lands on (460, 180).
  toPixels.d = -ppu;
  toPixels.tx = vp.x + vp.w * 0.5f;
  toPixels.ty = vp.y + vp.h * 0.5f;
  // The camera's own scale never zooms: only the orthographic size does.
  Affine view = Affine::TRS(Owner().Position(), Owner().Rotation(), {1, 1, 1}).Inverse();
  return toPixels * view;
}

Vec3 Camera::ScreenToWorld(Vec2 px, Vec2 renderSize, float distance) const {
  Vec3 w = WorldToPixels(renderSize).Inverse().Apply({px.x, px.y, 0});
  return {w.x, w.y, Owner().Position().z + distance};
}

Vec2 Camera::WorldToScreen(Vec3 world, Vec2 renderSize) const {
  return WorldToPixels(renderSize).Apply({world.x, world.y, 0}).xy();
}

Vec2 Camera::CurrentRenderSize() const {
  if (const RenderSystem* rs = GetWorld().Service<RenderSystem>()) return rs->RenderSize();
  LogError("camera '" + Owner().Name() + "': the world has no RenderSystem, so the render size is unknown");
  return {1, 1};
}

Vec3 Camera::ScreenToWorld(Vec2 px, float distance) const {
  return ScreenToWorld(px, CurrentRenderSize(), distance);
}
Vec2 Camera::WorldToScreen(Vec3 world) const { return WorldToScreen(world, CurrentRenderSize()); }

// Walks the tree depth first, parents before children. Roots and children are pushed in reverse so
// that they pop in tree order, and an inactive object hides its whole subtree. An untagged camera
// is only remembered, as a tagged one may still follow.
Camera* Camera::Main(World& world) {
  Camera* first = nullptr;
  std::vector<const GameObject*> stack;
  auto roots = world.AllRoots();
  for (auto it = roots.rbegin(); it != roots.rend(); ++it) stack.push_back(*it);
  while (!stack.empty()) {
    const GameObject* o = stack.back();
    stack.pop_back();
    if (!o->ActiveInHierarchy()) continue;
    for (const auto& c : o->AllComponents()) {
      auto* cam = dynamic_cast<Camera*>(c.get());
      if (!cam || !cam->IsActiveAndEnabled()) continue;
      if (o->Tag() == "MainCamera") return cam;
      if (!first) first = cam;
    }
    const auto& children = o->Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
      if (GameObject* child = world.Get(it->handle)) stack.push_back(child);
  }
  return first;
}

void Camera::Load(const DescReader& r) {
  float size = r.Float("orthographicSize", 5);
  if (!(size > 0)) r.Error("orthographicSize", "expected a size > 0");
  SetOrthographicSize(size);
  background_ = r.GetColor("backgroundColor", background_);
  clear_ = static_cast<CameraClear>(r.Enum("clearFlags", {"solidColor", "depthOnly", "nothing"}, 0));
  depth_ = r.Float("depth", 0);
  // The default -1 converts to all 32 bits set, so every layer is drawn.
  cullingMask_ = static_cast<uint32_t>(r.Int("cullingMask", -1));
  viewport_ = r.GetRect("viewport", {0, 0, 1, 1});
  if (viewport_.w <= 0 || viewport_.h <= 0) {
    r.Error("viewport", "width and height must be > 0");
    viewport_ = {0, 0, 1, 1};
  }
}

}  // namespace eng
