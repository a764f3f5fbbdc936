/*
 * Draws a finished layout into one ARGB surface. Each run is rasterised in white as a coverage
 * mask and its position noted; only then is the surface created, because its size may depend on
 * the ink found in the masks. The masks are then tinted with their run's colour, blended in run
 * order and freed. The text version simply lays the string out first.
 */
#include "engine/text/text_render.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/log.h"

namespace eng {
namespace {

// Straight-alpha "over" of a white coverage mask tinted with `tint` onto `dst` at (dx, dy).
void CompositeTinted(SDL_Surface* mask, SDL_Surface* dst, int dx, int dy, Color tint) {
  const int tr = Color::Byte(tint.r), tg = Color::Byte(tint.g), tb = Color::Byte(tint.b);
  const int ta = Color::Byte(tint.a);
  // Clips the mask to the destination, so (x + dx, y + dy) stays inside it: with dx = -3 the loop
  // starts at mask column 3.
  const int x0 = std::max(0, -dx), y0 = std::max(0, -dy);
  const int x1 = std::min(mask->w, dst->w - dx), y1 = std::min(mask->h, dst->h - dy);
  for (int y = y0; y < y1; ++y) {
    const auto* src =
        reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(mask->pixels) + y * mask->pitch);
    auto* out = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(dst->pixels) + (y + dy) * dst->pitch);
    for (int x = x0; x < x1; ++x) {
      const int coverage = static_cast<int>(src[x] >> 24);
      if (coverage == 0) continue;
      const int sa = (coverage * ta + 127) / 255;
      if (sa == 0) continue;
      uint32_t& d = out[x + dx];
      const int da = static_cast<int>(d >> 24);
      // out_a = sa + da (1 - sa); colours are weighted by their share of out_a.
      const int keep = da * (255 - sa);   // destination weight, scaled by 255
      // Never zero here, since `sa` is at least 1, so `mix` can divide by it. White with sa = 128
      // over opaque black gives keep = 32385 and oa255 = 65025, hence colour 128 and alpha 255.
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

// The rows and columns of a mask that hold any coverage, [x0, x1) x [y0, y1).
struct InkBounds {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool Empty() const { return x1 <= x0 || y1 <= y0; }
};

InkBounds MaskInk(SDL_Surface* mask) {
  // Starts inside out, so a mask without coverage keeps x1 = 0 and reports Empty.
  InkBounds b{mask->w, mask->h, 0, 0};
  for (int y = 0; y < mask->h; ++y) {
    const auto* row =
        reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(mask->pixels) + y * mask->pitch);
    for (int x = 0; x < mask->w; ++x) {
      if ((row[x] >> 24) == 0) continue;
      b.x0 = std::min(b.x0, x);
      b.x1 = std::max(b.x1, x + 1);
      b.y0 = std::min(b.y0, y);
      b.y1 = std::max(b.y1, y + 1);
    }
  }
  return b;
}

}  // namespace

SDL_Surface* RenderTextLayout(FontLibrary& lib, const TextLayout& layout, TextBoxOrigin* origin) {
  const int w = static_cast<int>(std::ceil(layout.width));
  const int h = static_cast<int>(std::ceil(layout.height));
  // Reset before the early return, so the caller gets a defined origin even without a surface.
  if (origin) *origin = {};
  if (layout.Empty() || w <= 0 || h <= 0) return nullptr;
  // Every run is rasterised first: with `origin`, the surface grows to the union of the layout's
  // box and the glyphs' ink, which may reach past the fonts' line metrics (Arabic and Devanagari
  // marks, italic overhangs).
  struct Placed {
    SDL_Surface* mask;
    int dx, dy;
    Color color;
  };
  std::vector<Placed> placed;
  // Starts as the layout box, so the bounds can only grow. Without `origin` they stay there, and
  // ink outside the box is clipped when compositing.
  int left = 0, top = 0, right = w, bottom = h;
  bool staleLogged = false;
  const SDL_Color white{255, 255, 255, 255};
  for (const TextLine& line : layout.lines) {
    for (const TextRun& run : line.runs) {
      if (run.text.empty() || run.width <= 0) continue;
      TTF_Font* font = lib.Font(run.font);
      if (!font) {
        if (!staleLogged) LogError("text: layout refers to fonts that were closed; relayout it");
        staleLogged = true;
        // Runs whose font still resolves are drawn all the same.
        continue;
      }
      lib.PrepareShaping(font, run.script, run.rtl);
      SDL_Surface* glyphs = TTF_RenderUTF8_Blended(font, run.text.c_str(), white);
      if (!glyphs) continue;  // only invisible characters: nothing to draw
      SDL_Surface* mask = glyphs;
      // MaskInk and CompositeTinted read pixels as 32-bit words with alpha in the top byte, so
      // other formats are converted first.
      if (glyphs->format->format != SDL_PIXELFORMAT_ARGB8888) {
        mask = SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(glyphs);
        if (!mask) continue;
      }
      const Placed p{mask, static_cast<int>(std::lround(line.x + run.x)),
                     static_cast<int>(std::lround(line.baseline - run.ascent)), run.color};
      placed.push_back(p);
      if (origin) {
        SDL_LockSurface(mask);
        const InkBounds ink = MaskInk(mask);
        SDL_UnlockSurface(mask);
        if (!ink.Empty()) {
          left = std::min(left, p.dx + ink.x0);
          top = std::min(top, p.dy + ink.y0);
          right = std::max(right, p.dx + ink.x1);
          bottom = std::max(bottom, p.dy + ink.y1);
        }
      }
    }
  }
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, right - left, bottom - top, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) {
    LogError("text: cannot create a " + std::to_string(right - left) + "x" + std::to_string(bottom - top) +
             " surface: " + SDL_GetError());
  } else {
    // Ink 3 pixels left of the box makes `left` -3: the box then starts at column 3 and that ink
    // lands in column 0.
    if (origin) *origin = {-left, -top};
    // Compositing reads the destination's alpha, so the surface has to start fully transparent.
    SDL_FillRect(surface, nullptr, 0);
    SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_BLEND);
    SDL_LockSurface(surface);
    for (const Placed& p : placed) {
      SDL_LockSurface(p.mask);
      CompositeTinted(p.mask, surface, p.dx - left, p.dy - top, p.color);
      SDL_UnlockSurface(p.mask);
    }
    SDL_UnlockSurface(surface);
  }
  // Runs after a failed surface creation as well, so the masks are released on both paths. The
  // returned surface belongs to the caller.
  for (const Placed& p : placed) SDL_FreeSurface(p.mask);
  return surface;
}

// Text that lays out to nothing, whether empty or after a layout error, gives a null surface.
SDL_Surface* RenderTextSurface(FontLibrary& lib, std::string_view utf8, const TextStyle& style,
                               TextBoxOrigin* origin) {
  return RenderTextLayout(lib, LayoutText(lib, utf8, style), origin);
}

}  // namespace eng
