/*
 * Draws a fading ribbon behind a moving object. LateUpdate drops expired points and records new
 * ones in world space; Render turns the live points into a strip whose width and colour depend on
 * age, then draws its triangles without a texture.
 */
#include "engine/render/trail_renderer.h"

#include <algorithm>

#include "engine/core/desc.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace eng {

Vec3 TrailRenderer::GetPosition(int index) const {
  if (index < 0 || index >= PositionCount()) {
    LogError("trail renderer: GetPosition(" + std::to_string(index) + ") outside 0.." +
             std::to_string(PositionCount() - 1));
    return {};
  }
  return points_[index].pos;
}

void TrailRenderer::LateUpdate() {
  double now = GetWorld().GetTime().time;
  // Points are appended in order of birth, so the expired ones form a prefix. This runs before the
  // emitting_ test, so a trail that stopped emitting still dies out.
  auto alive =
      std::find_if(points_.begin(), points_.end(), [&](const Point& p) { return now - p.born <= time_; });
  points_.erase(points_.begin(), alive);
  if (!emitting_) return;
  Vec3 pos = Owner().Position();
  // Distance is measured in x and y, so movement along z alone adds no point to a trail that has
  // one.
  if (points_.empty() || Vec2::Distance(points_.back().pos.xy(), pos.xy()) >= minVertexDistance_)
    points_.push_back({pos, now});
}

void TrailRenderer::Render(const RenderContext& ctx, const Affine& world) {
  if (time_ <= 0 || points_.empty()) return;
  double now = GetWorld().GetTime().time;
  auto& pts = strip_.Points();
  pts.clear();
  auto add = [&](Vec2 pos, double born) {
    // With time_ 2, an age of 0.5 gives t = 0.25; widths 1 to 0 then give 0.75, a halfWidth of
    // 0.375. Render's check of time_ keeps this division from meeting zero.
    float t = Clamp01(static_cast<float>((now - born) / time_));
    StripPoint sp;
    sp.pos = pos;
    sp.halfWidth = 0.5f * Lerp(startWidth_, endWidth_, t);
    sp.color = eng::Color::Lerp(startColor_, endColor_, t) * tint_;
    pts.push_back(sp);
  };
  for (const Point& p : points_)
    if (now - p.born <= time_) add(p.pos.xy(), p.born);
  // The newest end follows the object between recorded points.
  if (emitting_) add({world.tx, world.ty}, now);
  StripMaterial m;
  m.blend = additive_ ? BlendMode::Additive : BlendMode::Alpha;
  vertices_.clear();
  // The points are already world positions, so the owner's matrix is left out. Fewer than two
  // distinct points yield no vertices.
  strip_.Build(false, m, ctx.worldToPixels, vertices_);
  if (!vertices_.empty())
    ctx.gfx->DrawTriangles(nullptr, vertices_.data(), static_cast<int>(vertices_.size()), m.blend);
}

void TrailRenderer::Load(const DescReader& r) {
  LoadRenderer(r);
  time_ = r.Float("time", 1);
  float width = r.Float("width", 1);
  startWidth_ = r.Float("startWidth", width);
  // "width": 2 alone gives a constant 2, while "startWidth": 3 alone tapers from 3 to 0.
  endWidth_ = r.Float("endWidth", r.Has("width") ? width : 0.0f);
  startColor_ = r.GetColor("startColor", {1, 1, 1, 1});
  endColor_ = r.GetColor("endColor", startColor_.WithAlpha(0));
  minVertexDistance_ = r.Float("minVertexDistance", 0.1f);
  emitting_ = r.Bool("emitting", true);
  additive_ = r.Bool("additive", false);
}

}  // namespace eng
