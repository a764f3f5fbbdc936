/*
 * Draws a string as one textured quad whose texture comes from the world's TextCache. Load reads
 * the settings, and each Render call builds a style from them, fetches the label, places it by the
 * anchor and submits it straight to SDL.
 */
#include "engine/render/text_mesh.h"

#include <SDL.h>

#include "engine/core/desc.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/text/text_cache.h"

namespace eng {

void TextMesh::Render(const RenderContext& ctx, const Affine& world) {
  // Reset first so that every early return leaves a size of zero. With several cameras, the last
  // Render call decides the value.
  drawnSize_ = {0, 0};
  if (text_.empty() || fontSize_ <= 0 || characterSize_ == 0 || color_.a <= 0) return;
  TextCache* cache = GetWorld().Service<TextCache>();
  if (!cache) {
    // Render runs for each camera in each frame, so the flag limits this to one message per
    // component.
    if (!reportedNoCache_) LogError("text mesh on '" + Owner().FullPath() + "': the world has no TextCache");
    reportedNoCache_ = true;
    return;
  }
  TextStyle style;
  style.size = fontSize_;
  // The colour is baked in without its alpha, so fades reuse the same texture.
  style.color = color_.WithAlpha(1);
  // Vertical placement is left to the anchor, which moves the whole box, so the layout itself is
  // always top aligned.
  style.align = static_cast<int>(alignment_) | kTextAlignTop;
  style.lineSpacing = lineSpacing_;
  style.richText = richText_;
  style.bold = bold_;
  CachedText label = cache->Get(ctx.gfx->Renderer(), text_, style);
  if (!label.texture || label.w <= 0 || label.h <= 0) return;

  // At a character size of 1, ten layout pixels make one world unit.
  const float unitsPerPixel = characterSize_ / 10;
  // The anchor places the layout's box; the texture around it also holds ink reaching past it.
  const float boxW = label.boxW * unitsPerPixel, boxH = label.boxH * unitsPerPixel;
  const float w = label.w * unitsPerPixel, h = label.h * unitsPerPixel;
  int a = static_cast<int>(anchor_);
  // The anchor counts row by row in threes: the remainder is the column, the integer quotient the
  // row. For lowerCenter (7), a box of 4 by 2 units with no ink offset gets x0 = -2 and top = 2,
  // so its bottom centre sits on the origin.
  const float x0 = -(a % 3) * 0.5f * boxW - label.boxX * unitsPerPixel;
  // The sign differs from x0 because local y points up while boxY counts down from the texture's
  // top.
  const float top = (a / 3) * 0.5f * boxH + label.boxY * unitsPerPixel;
  drawnSize_ = {boxW, boxH};
  const Affine m = ctx.worldToPixels * world;
  Vec2 corners[4] = {m.Apply({x0, top, 0}).xy(), m.Apply({x0 + w, top, 0}).xy(),
                     m.Apply({x0 + w, top - h, 0}).xy(), m.Apply({x0, top - h, 0}).xy()};
  const Vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  const int order[6] = {0, 1, 2, 0, 2, 3};
  // Only the alpha varies here; the white leaves the baked-in colour unchanged.
  SDL_Color tint{255, 255, 255, eng::Color::Byte(color_.a)};
  SDL_Vertex v[6];
  for (int i = 0; i < 6; i++) {
    v[i].position = {corners[order[i]].x, corners[order[i]].y};
    v[i].color = tint;
    v[i].tex_coord = {uv[order[i]].x, uv[order[i]].y};
  }
  // The cache owns a bare SDL texture, which Gfx's batches cannot hold: draw it on its own,
  // after what is batched so far.
  ctx.gfx->Flush();
  SDL_SetTextureBlendMode(label.texture, SDL_BLENDMODE_BLEND);
  SDL_RenderGeometry(ctx.gfx->Renderer(), label.texture, v, 6, nullptr, 0);
}

void TextMesh::Load(const DescReader& r) {
  LoadRenderer(r);
  text_ = r.String("text");
  characterSize_ = r.Float("characterSize", 1);
  fontSize_ = r.Float("fontSize", 13);
  // The value is kept after the error, and Render then draws nothing for it.
  if (fontSize_ <= 0) r.Error("fontSize", "expected a size > 0");
  // Render does arithmetic on this index, so the names must keep the enum's order, three to a row
  // from the top.
  anchor_ =
      static_cast<TextAnchor>(r.Enum("anchor",
                                     {"upperLeft", "upperCenter", "upperRight", "middleLeft", "middleCenter",
                                      "middleRight", "lowerLeft", "lowerCenter", "lowerRight"},
                                     0));
  alignment_ = static_cast<TextAlignment>(r.Enum("alignment", {"left", "center", "right"}, 0));
  color_ = r.GetColor("color", eng::Color::White());
  lineSpacing_ = r.Float("lineSpacing", 1);
  bold_ = r.Enum("fontStyle", {"normal", "bold"}, 0) == 1;
  richText_ = r.Bool("richText", true);
}

}  // namespace eng
