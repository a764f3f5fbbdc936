#pragma once
// For the targets that decode pictures: SDL_image is opened at run time, and without it every
// input would only be refused, which fuzzes nothing.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/gfx/image_library.h"

namespace fuzz {

inline void RequireImageLibrary(const char* target) {
  std::string error;
  if (eng::LoadImageLibrary(&error) == nullptr) {
    std::fprintf(stderr, "%s: SDL_image is missing: %s\n", target, error.c_str());
    std::exit(1);
  }
}

}  // namespace fuzz
