#include "engine/render/renderer.h"

#include <SDL.h>

#include <cmath>

#include "engine/core/desc.h"

namespace eng {

void Renderer::LoadRenderer(const DescReader& r) { sortingOrder_ = r.Int("sortingOrder", 0); }

namespace {

// A copy turned by less than this is drawn unturned, on whole pixels.
constexpr double kUnturnedDegrees = 0.01;

}  // namespace

void DrawTexturedQuad(const RenderContext& ctx, const TexturePtr& texture, const Vec2 c[4], Rect uv,
                      eng::Color color, BlendMode blend) {
  if (!texture) return;
  if (ctx.copyRects) {
    Vec2 across = c[1] - c[0], down = c[3] - c[0];
    float w = across.Length(), h = down.Length();
    // A rectangle: the edges meet at a right angle (within a hundredth of a pixel per pixel).
    if (w > 0 && h > 0 && std::fabs(Vec2::Dot(across, down)) <= 0.01f * w * h) {
      float tw = static_cast<float>(texture->Width()), th = static_cast<float>(texture->Height());
      SDL_Rect src{static_cast<int>(std::lround(uv.x * tw)), static_cast<int>(std::lround(uv.y * th)),
                   static_cast<int>(std::lround(uv.w * tw)), static_cast<int>(std::lround(uv.h * th))};
      bool mirrored = across.x * down.y - across.y * down.x < 0;  // y grows downwards on screen
      if (src.w > 0 && src.h > 0) {
        Vec2 centre = (c[0] + c[2]) * 0.5f;
        SDL_FRect dst{centre.x - w / 2, centre.y - h / 2, w, h};
        double angle = std::atan2(across.y, across.x) * kRad2Deg;
        if (std::fabs(angle) < kUnturnedDegrees) {
          // The software renderer truncates a rectangle's corner and size on their own, so two
          // pieces that meet (the slices of a sprite drawn at a scale that is not 1) could leave
          // a pixel between them. Whole-pixel edges, rounded alike for both, always meet.
          const float left = std::round(dst.x), top = std::round(dst.y);
          dst = {left, top, std::round(dst.x + dst.w) - left, std::round(dst.y + dst.h) - top};
          angle = 0;
        }
        SDL_Texture* t = texture->Sdl();
        // Keep the order of what Gfx has batched, then draw this one directly.
        ctx.gfx->Flush();
        Uint8 r = Color::Byte(color.r), g = Color::Byte(color.g), b = Color::Byte(color.b),
              a = Color::Byte(color.a);
        const bool tinted = r != 255 || g != 255 || b != 255;
        if (tinted) SDL_SetTextureColorMod(t, r, g, b);
        if (a != 255) SDL_SetTextureAlphaMod(t, a);
        SDL_SetTextureBlendMode(t, blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
        SDL_RenderCopyExF(ctx.gfx->Renderer(), t, &src, &dst, angle, nullptr,
                          mirrored ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE);
        // Gfx tints with vertex colours and expects the texture's own modulation to stay neutral.
        if (tinted) SDL_SetTextureColorMod(t, 255, 255, 255);
        if (a != 255) SDL_SetTextureAlphaMod(t, 255);
        return;
      }
    }
  }
  ctx.gfx->DrawQuad(texture, c, uv, color, blend);
}

}  // namespace eng
