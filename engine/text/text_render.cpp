/*
 * Turns a finished text layout into pixels. RenderTextSurface lays text out and hands the result
 * to RenderTextLayout, which makes one transparent target surface and walks the lines and their
 * runs. Each run is rendered in white by SDL_ttf, brought to ARGB8888 if needed, and passed to
 * CompositeTinted, which uses only its alpha as coverage and blends the run's colour into the
 * target. Later runs therefore blend over earlier ones where they overlap.
 */
#include "engine/text/text_render.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/log.h"

namespace eng {
namespace {

// Straight-alpha "over" of a white coverage mask tinted with `tint` onto `dst` at (dx, dy).
void CompositeTinted(SDL_Surface* mask, SDL_Surface* dst, int dx, int dy, Color tint) {
  const int tr = Color::Byte(tint.r), tg = Color::Byte(tint.g), tb = Color::Byte(tint.b);
  const int ta = Color::Byte(tint.a);
  // Clips the mask to the target, in mask coordinates. With dx = -3 the loop starts at mask column
  // 3, which lands on target column 0; a mask fully outside gives an empty range.
  const int x0 = std::max(0, -dx), y0 = std::max(0, -dy);
  const int x1 = std::min(mask->w, dst->w - dx), y1 = std::min(mask->h, dst->h - dy);
  for (int y = y0; y < y1; ++y) {
    const auto* src =
        reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(mask->pixels) + y * mask->pitch);
    auto* out = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(dst->pixels) + (y + dy) * dst->pitch);
    for (int x = x0; x < x1; ++x) {
      const int coverage = static_cast<int>(src[x] >> 24);
      if (coverage == 0) continue;
      // Rounded product of two 0..255 values: coverage 255 with tint alpha 128 gives 32767 / 255 =
      // 128.
      const int sa = (coverage * ta + 127) / 255;
      if (sa == 0) continue;
      uint32_t& d = out[x + dx];
      const int da = static_cast<int>(d >> 24);
      // out_a = sa + da (1 - sa); colours are weighted by their share of out_a.
      const int keep = da * (255 - sa);   // destination weight, scaled by 255
      // At least 255 here, because sa is not 0, so the division in mix cannot be by zero.
      const int oa255 = sa * 255 + keep;  // out_a scaled by 255
      auto mix = [&](int s, int dc) { return (s * sa * 255 + dc * keep + oa255 / 2) / oa255; };
      const int r = mix(tr, static_cast<int>((d >> 16) & 0xFF));
      const int g = mix(tg, static_cast<int>((d >> 8) & 0xFF));
      const int b = mix(tb, static_cast<int>(d & 0xFF));
      const int a = (oa255 + 127) / 255;
      d = (static_cast<uint32_t>(a) << 24) | (static_cast<uint32_t>(r) << 16) |
          (static_cast<uint32_t>(g) << 8) | static_cast<uint32_t>(b);
    }
  }
}

}  // namespace

SDL_Surface* RenderTextLayout(FontLibrary& lib, const TextLayout& layout) {
  const int w = static_cast<int>(std::ceil(layout.width));
  const int h = static_cast<int>(std::ceil(layout.height));
  if (layout.Empty() || w <= 0 || h <= 0) return nullptr;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) {
    LogError("text: cannot create a " + std::to_string(w) + "x" + std::to_string(h) +
             " surface: " + SDL_GetError());
    return nullptr;
  }
  // Alpha 0 everywhere makes keep 0 for the first glyph on a pixel, so it takes the pure tint
  // colour.
  SDL_FillRect(surface, nullptr, 0);
  SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_BLEND);
  bool staleLogged = false;
  const SDL_Color white{255, 255, 255, 255};
  SDL_LockSurface(surface);
  for (const TextLine& line : layout.lines) {
    for (const TextRun& run : line.runs) {
      if (run.text.empty() || run.width <= 0) continue;
      TTF_Font* font = lib.Font(run.font);
      if (!font) {
        if (!staleLogged) LogError("text: layout refers to fonts that were closed; relayout it");
        staleLogged = true;
        continue;
      }
      lib.PrepareShaping(font, run.script, run.rtl);
      SDL_Surface* glyphs = TTF_RenderUTF8_Blended(font, run.text.c_str(), white);
      if (!glyphs) continue;  // only invisible characters: nothing to draw
      SDL_Surface* mask = glyphs;
      // CompositeTinted reads the top byte of 32-bit pixels as alpha, so other formats must be
      // converted first.
      if (glyphs->format->format != SDL_PIXELFORMAT_ARGB8888) {
        mask = SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(glyphs);
        if (!mask) continue;
      }
      SDL_LockSurface(mask);
      const int dx = static_cast<int>(std::lround(line.x + run.x));
      // The rendered run has its baseline one ascent below its top edge, so subtracting the ascent
      // gives the top row; a difference of 4.6 lands on row 5.
      const int dy = static_cast<int>(std::lround(line.baseline - run.ascent));
      CompositeTinted(mask, surface, dx, dy, run.color);
      SDL_UnlockSurface(mask);
      SDL_FreeSurface(mask);
    }
  }
  SDL_UnlockSurface(surface);
  return surface;
}

// Both steps need the same lib, since the runs' font handles are looked up in it again while
// drawing.
SDL_Surface* RenderTextSurface(FontLibrary& lib, std::string_view utf8, const TextStyle& style) {
  return RenderTextLayout(lib, LayoutText(lib, utf8, style));
}

}  // namespace eng
