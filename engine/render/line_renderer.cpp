/*
 * Turns a list of points into a coloured, optionally textured band and draws it. Load fills the
 * settings, and Awake resolves the texture name once the component has a world. Render brings the
 * points into world space, measures the line, derives width, colour and u at each point from the
 * distance covered, and hands the result to the strip builder for a single draw call.
 */
#include "engine/render/line_renderer.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/desc.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/sprite_library.h"

namespace eng {

// One malformed point discards the whole list, so a caller never gets a partly read line. An
// absent key gives an empty list without an error.
std::vector<Vec3> ReadPoints(const DescReader& r, const std::string& key) {
  std::vector<Vec3> out;
  r.Consume(key);
  if (!r.Has(key)) return out;
  const Json& a = r.json()[key];
  if (!a.is_array()) {
    r.Error(key, "expected an array of [x, y] or [x, y, z]");
    return out;
  }
  for (size_t i = 0; i < a.size(); i++) {
    const Json& p = a[i];
    bool ok = p.is_array() && (p.size() == 2 || p.size() == 3);
    for (size_t k = 0; ok && k < p.size(); k++) ok = p[k].is_number();
    if (!ok) {
      r.Error(key + "/" + std::to_string(i), "expected [x, y] or [x, y, z]");
      return {};
    }
    out.push_back({p[0].get<float>(), p[1].get<float>(), p.size() == 3 ? p[2].get<float>() : 0.0f});
  }
  return out;
}

// Divides the sprite's pixel rect by the texture size: x 64 and width 32 in a 256 wide texture
// give 0.25 and 0.125. Without a usable texture the default material comes back.
StripMaterial MaterialOf(const SpritePtr& sprite) {
  StripMaterial m;
  if (!sprite || !sprite->texture || sprite->texture->Width() <= 0 || sprite->texture->Height() <= 0)
    return m;
  float tw = static_cast<float>(sprite->texture->Width()), th = static_cast<float>(sprite->texture->Height());
  m.texture = sprite->texture;
  m.uv = {sprite->rect.x / tw, sprite->rect.y / th, sprite->rect.w / tw, sprite->rect.h / th};
  return m;
}

void LineRenderer::SetPositionCount(int count) { positions_.resize(count > 0 ? count : 0); }

void LineRenderer::SetPosition(int index, Vec3 p) {
  if (index < 0 || index >= PositionCount()) {
    LogError("line renderer: SetPosition(" + std::to_string(index) + ") outside 0.." +
             std::to_string(PositionCount() - 1));
    return;
  }
  positions_[index] = p;
}

Vec3 LineRenderer::GetPosition(int index) const {
  if (index < 0 || index >= PositionCount()) {
    LogError("line renderer: GetPosition(" + std::to_string(index) + ") outside 0.." +
             std::to_string(PositionCount() - 1));
    return {};
  }
  return positions_[index];
}

void LineRenderer::Awake() {
  if (!textureName_.empty()) texture_ = ResolveSprite(GetWorld(), textureName_);
}

void LineRenderer::Render(const RenderContext& ctx, const Affine& world) {
  if (positions_.size() < 2) return;
  auto& pts = strip_.Points();
  pts.clear();
  // The root of the determinant is the mean scale: 2 by 8 gives 4. Mirroring makes the determinant
  // negative, hence fabs.
  float widthScale = useWorldSpace_ ? 1.0f : std::sqrt(std::fabs(world.a * world.d - world.b * world.c));
  for (const Vec3& p : positions_) {
    StripPoint sp;
    sp.pos = useWorldSpace_ ? p.xy() : world.Apply(p).xy();
    pts.push_back(sp);
  }
  // Repeating the first point lets the closing segment count in the length and the gradient.
  if (loop_ && pts.size() >= 3) pts.push_back(pts.front());
  // Width, colour and u all follow the length along the line.
  float total = 0;
  for (size_t i = 1; i < pts.size(); i++) total += Vec2::Distance(pts[i - 1].pos, pts[i].pos);
  float along = 0;
  for (size_t i = 0; i < pts.size(); i++) {
    if (i > 0) along += Vec2::Distance(pts[i - 1].pos, pts[i].pos);
    // Coinciding points give a total of 0; t then stays 0 instead of dividing by it.
    float t = total > 0 ? along / total : 0;
    // Widths 0.2 and 0.4 give 0.3 halfway, so a half width of 0.15.
    pts[i].halfWidth = 0.5f * widthScale * Lerp(startWidth_, endWidth_, t);
    pts[i].color = eng::Color::Lerp(startColor_, endColor_, t) * tint_;
    pts[i].u = textureMode_ == LineTextureMode::Tile ? along : t;
  }
  StripMaterial m = MaterialOf(texture_);
  m.scale = textureScale_;
  m.offset = textureOffset_;
  m.blend = additive_ ? BlendMode::Additive : BlendMode::Alpha;
  vertices_.clear();
  if (!strip_.Build(loop_, m, ctx.worldToPixels, vertices_)) {
    // The flag stays set, so a component warns once and not every frame.
    if (!warnedTooLong_)
      LogWarning("line renderer on '" + Owner().FullPath() + "': the texture repeats too often to draw");
    warnedTooLong_ = true;
    return;
  }
  if (!vertices_.empty())
    ctx.gfx->DrawTriangles(m.texture, vertices_.data(), static_cast<int>(vertices_.size()), m.blend);
}

void LineRenderer::Load(const DescReader& r) {
  LoadRenderer(r);
  positions_ = ReadPoints(r, "positions");
  useWorldSpace_ = r.Bool("useWorldSpace", true);
  loop_ = r.Bool("loop", false);
  // The shared width is only the default for each end; color below works likewise.
  float width = r.Float("width", 1);
  startWidth_ = r.Float("startWidth", width);
  endWidth_ = r.Float("endWidth", width);
  eng::Color color = r.GetColor("color", eng::Color::White());
  startColor_ = r.GetColor("startColor", color);
  endColor_ = r.GetColor("endColor", color);
  textureName_ = r.String("texture");
  // The index is cast, so the names must keep the enum's order.
  textureMode_ = static_cast<LineTextureMode>(r.Enum("textureMode", {"stretch", "tile"}, 0));
  textureScale_ = r.GetVec2("textureScale", {1, 1});
  textureOffset_ = r.GetVec2("textureOffset", {0, 0});
  additive_ = r.Bool("additive", false);
}

}  // namespace eng
