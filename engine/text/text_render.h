#pragma once
// Draws laid-out text into a new SDL surface, ready to become a texture.
//
// Surfaces are SDL_PIXELFORMAT_ARGB8888 with straight (not premultiplied) alpha and blend mode
// BLEND, which is what SDL_CreateTextureFromSurface and SDL_BLENDMODE_BLEND expect. Glyphs are
// rendered white and tinted with their span's colour, so a label in the default white can be
// recoloured later with SDL_SetTextureColorMod without rendering it again.
#include <string_view>

#include "engine/text/font_library.h"
#include "engine/text/text_layout.h"

struct SDL_Surface;

namespace eng {

/// Where the layout's box (ceil(width) × ceil(height), from its top left) lies in a rendered surface.
struct TextBoxOrigin {
  int x = 0, y = 0;
};

/// Renders `layout` (made with `lib`) into a surface of ceil(width) × ceil(height) pixels, ink
/// outside that box cut off; with `origin`, the surface also holds every glyph's ink where it
/// reaches past the box (marks below the descent, say) and `origin` tells where the box starts in
/// it. The caller owns the result (SDL_FreeSurface). nullptr for an empty layout (no error) or when
/// the surface cannot be made (logged). Runs whose font handle is stale are skipped (logged).
SDL_Surface* RenderTextLayout(FontLibrary& lib, const TextLayout& layout, TextBoxOrigin* origin = nullptr);

/// LayoutText followed by RenderTextLayout.
SDL_Surface* RenderTextSurface(FontLibrary& lib, std::string_view utf8, const TextStyle& style,
                               TextBoxOrigin* origin = nullptr);

}  // namespace eng
