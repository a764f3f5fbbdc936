// Picture decoding: the engine's decode of PNG or JPEG bytes from memory gives a surface or a
// reason, never a fault.
#include <SDL.h>

#include <string>

#include "fuzz/fuzz_image.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  fuzz::RequireImageLibrary("fuzz_picture");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  bool unavailable = false;
  SDL_Surface* surface = eng::DecodePicture(data, size, error, &unavailable);
  if (unavailable) fuzz::Broken("SDL_image went away");
  if (surface == nullptr) {
    if (error.empty()) fuzz::Broken("a refused picture has no reason");
    return 0;
  }
  if (surface->w <= 0 || surface->h <= 0 || surface->pixels == nullptr) fuzz::Broken("an empty surface");
  // Touch the first and last rows, so a surface shorter than it says is caught.
  const auto* pixels = static_cast<const volatile uint8_t*>(surface->pixels);
  (void)pixels[0];
  (void)pixels[static_cast<size_t>(surface->pitch) * static_cast<size_t>(surface->h - 1)];
  SDL_FreeSurface(surface);
  return 0;
}
