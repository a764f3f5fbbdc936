#pragma once
// A software renderer drawing into a surface, for Gfx without a window.
#include <SDL.h>

#include <string>

namespace eng::test {

struct SoftwareCanvas {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
  SoftwareCanvas() = default;
  SoftwareCanvas(const SoftwareCanvas&) = delete;
  SoftwareCanvas& operator=(const SoftwareCanvas&) = delete;
  ~SoftwareCanvas() {
    if (renderer) SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
  }
};

/// An atlas description with one sprite covering `texture`.
inline std::string OneSpriteAtlas(const std::string& texture) {
  return R"({"texture": ")" + texture + R"(", "sprites": {"all": {"rect": [0, 0, 3, 2]}}})";
}

}  // namespace eng::test
