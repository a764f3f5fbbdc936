/*
 * Turns a sprite into one textured quad, or up to nine when it is sliced and has borders. Render
 * lays out the edges in local units around the pivot, and Quad mirrors them, maps them to pixels
 * and passes them to DrawTexturedQuad. A sprite given by name is looked up through the world,
 * which waits until Awake; until then only the name is held.
 */
#include "engine/render/sprite_renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/desc.h"
#include "engine/core/world.h"
#include "engine/render/sprite_library.h"

namespace eng {

void SpriteRenderer::SetSprite(SpritePtr sprite) {
  sprite_ = std::move(sprite);
  // Without this, SpriteName would go on reporting the old reference, and Awake would look it up
  // again after a SetSprite(nullptr).
  spriteName_.clear();
}

void SpriteRenderer::SetSpriteName(const std::string& ref) {
  spriteName_ = ref;
  // Before waking, this also drops any earlier sprite, since Awake resolves the name only while
  // the sprite is null.
  sprite_ = awake_ ? ResolveSprite(GetWorld(), ref) : nullptr;
}

std::string SpriteRenderer::SpriteName() const {
  if (!spriteName_.empty()) return spriteName_;
  return sprite_ ? sprite_->name : std::string();
}

void SpriteRenderer::Awake() {
  awake_ = true;
  if (!spriteName_.empty() && !sprite_) sprite_ = ResolveSprite(GetWorld(), spriteName_);
}

Vec2 SpriteRenderer::DrawnSize() const {
  if (!sprite_) return {0, 0};
  return drawMode_ == SpriteDrawMode::Sliced ? size_ : sprite_->WorldSize();
}

void SpriteRenderer::Quad(const RenderContext& ctx, const Affine& toPixels, float x0, float y0, float x1,
                          float y1, Rect uv, bool wholePixels) {
  // A border of zero gives slices without area, which are skipped here.
  if (x1 == x0 || y1 == y0) return;
  // The pivot is the local origin, so negating a coordinate mirrors about it: with x from -1 to 3,
  // a flip gives 1 to -3.
  float fx = flipX_ ? -1.0f : 1.0f, fy = flipY_ ? -1.0f : 1.0f;
  auto px = [&](float x, float y) { return toPixels.Apply({x * fx, y * fy, 0}).xy(); };
  Vec2 corners[4] = {px(x0, y1), px(x1, y1), px(x1, y0), px(x0, y0)};
  // The slices of an unturned sprite stand on whole pixels, so two that meet share one pixel
  // edge and the software rasteriser leaves no hairline between them.
  const bool unturned =
      std::fabs(corners[0].y - corners[1].y) < 1e-3f && std::fabs(corners[0].x - corners[3].x) < 1e-3f;
  if (wholePixels && unturned)
    for (Vec2& c : corners) c = {std::round(c.x), std::round(c.y)};
  DrawTexturedQuad(ctx, sprite_->texture, corners, uv, color_);
}

void SpriteRenderer::Render(const RenderContext& ctx, const Affine& world) {
  if (!sprite_ || !sprite_->texture || color_.a <= 0) return;
  const eng::Sprite& s = *sprite_;
  float tw = static_cast<float>(s.texture->Width()), th = static_cast<float>(s.texture->Height());
  // These three values are divisors below.
  if (tw <= 0 || th <= 0 || s.pixelsPerUnit <= 0) return;
  const Affine toPixels = ctx.worldToPixels * world;
  Vec2 size = DrawnSize();
  float x0 = -s.pivot.x * size.x, y0 = -s.pivot.y * size.y;
  // A sliced sprite without borders is still stretched to its set size, as a single quad.
  if (drawMode_ == SpriteDrawMode::Simple || !s.HasBorder()) {
    Quad(ctx, toPixels, x0, y0, x0 + size.x, y0 + size.y,
         {s.rect.x / tw, s.rect.y / th, s.rect.w / tw, s.rect.h / th});
    return;
  }
  // 9-slice: corners keep their size, edges stretch one way, the centre both. Borders that do
  // not fit are scaled down together so the sprite never turns inside out.
  float l = s.border.x / s.pixelsPerUnit, b = s.border.y / s.pixelsPerUnit;
  // The border is a Rect used as four widths in texture pixels: x left, y bottom, w right, h top.
  float r = s.border.w / s.pixelsPerUnit, t = s.border.h / s.pixelsPerUnit;
  float w = std::fabs(size.x), h = std::fabs(size.y);
  if (l + r > w && l + r > 0) {
    // Borders of 1 and 3 units in a width of 2 give k = 0.5, so they become 0.5 and 1.5 and the
    // middle column vanishes.
    float k = w / (l + r);
    l *= k;
    r *= k;
  }
  if (b + t > h && b + t > 0) {
    float k = h / (b + t);
    b *= k;
    t *= k;
  }
  float xs[4] = {x0, x0 + l, x0 + size.x - r, x0 + size.x};
  float ys[4] = {y0, y0 + b, y0 + size.y - t, y0 + size.y};
  // Texture rows run top-down, world rows bottom-up.
  float us[4] = {s.rect.x, s.rect.x + s.border.x, s.rect.xMax() - s.border.w, s.rect.xMax()};
  // For a rect with y 0 and height 32, a bottom border of 4 and a top border of 8, this gives 32,
  // 28, 8, 0. The bottom row (j = 0) therefore samples from 28 with height 4.
  float vs[4] = {s.rect.yMax(), s.rect.yMax() - s.border.y, s.rect.y + s.border.h, s.rect.y};
  for (int j = 0; j < 3; j++)
    for (int i = 0; i < 3; i++) {
      Rect uv{us[i] / tw, vs[j + 1] / th, (us[i + 1] - us[i]) / tw, (vs[j] - vs[j + 1]) / th};
      Quad(ctx, toPixels, xs[i], ys[j], xs[i + 1], ys[j + 1], uv, /*wholePixels=*/true);
    }
}

void SpriteRenderer::Load(const DescReader& r) {
  LoadRenderer(r);
  spriteName_ = r.String("sprite");
  color_ = r.GetColor("color", eng::Color::White());
  flipX_ = r.Bool("flipX", false);
  flipY_ = r.Bool("flipY", false);
  // The index is cast straight to the enum, so the names must stay in the order of SpriteDrawMode.
  drawMode_ = static_cast<SpriteDrawMode>(r.Enum("drawMode", {"simple", "sliced"}, 0));
  size_ = r.GetVec2("size", {1, 1});
}

}  // namespace eng
