#pragma once
// Pictures with pixel access (SDL surfaces, RGBA 8 bits a channel), their PNG/JPEG Base64 text
// (how custom puzzle pictures are kept in the store and sent to the host), and sprites made
// from them.
#include <SDL.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/gfx/gfx.h"

namespace Common::Utils {

/// A picture in memory. Freed with the last reference.
using Texture2D = std::shared_ptr<SDL_Surface>;
/// Takes ownership of `surface` (null stays null).
Texture2D AdoptSurface(SDL_Surface* surface);

/// Standard Base64 of `bytes`, with "=" padding and no line breaks.
std::string Base64Encode(std::string_view bytes);
/// The bytes of Base64 text (blanks and line breaks anywhere are ignored). Text that is not
/// Base64 is an error: nullopt.
std::optional<std::string> Base64Decode(std::string_view text);

/// Base64 text of the picture encoded as PNG; "" (with an error) for no picture.
std::string Texture2DToBase64(const SDL_Surface* t2d);
/// Base64 text of the picture encoded as JPEG at quality 75 (the usual encoders' default).
std::string Texture2DToBase64_JPG(const SDL_Surface* t2d);
/// The PNG or JPEG picture in Base64 text, as an RGBA picture of its own size. Text that is not
/// Base64 or not such a picture is an error: null.
Texture2D Base64ToTexture2D(std::string_view Base64STR);

/// A sprite of the whole picture, pivot at its centre, 100 pixels per world unit, its texture
/// made through `gfx` (the running engine's when null). Null, with an error, for no picture or
/// no renderer.
eng::SpritePtr Texture2DToSprite(const SDL_Surface* tex, eng::Gfx* gfx = nullptr);

}  // namespace Common::Utils
