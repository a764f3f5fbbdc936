#pragma once
// SDL_image is opened while the program runs rather than linked: it brings in TIFF, WebP, JPEG,
// JBIG, LERC, deflate ... which the dynamic loader would map and relocate before the first frame,
// while the first picture is decoded only later, on a worker. Every SDL_image call of the engine
// goes through this table. <SDL_image.h> is still included for its types; IMG_GetError is
// SDL_GetError, which the program links anyway.
#include <SDL_image.h>

#include <cstdint>
#include <string>

namespace eng {

/// The SDL_image functions the engine calls, one pointer each, named after the function without
/// its "IMG_" prefix.
struct ImageLibrary {
  decltype(&::IMG_Init) init = nullptr;
  decltype(&::IMG_Quit) quit = nullptr;
  decltype(&::IMG_Load_RW) load_RW = nullptr;
  decltype(&::IMG_LoadTyped_RW) loadTyped_RW = nullptr;
  decltype(&::IMG_SavePNG) savePNG = nullptr;
  decltype(&::IMG_SavePNG_RW) savePNG_RW = nullptr;
  decltype(&::IMG_SaveJPG_RW) saveJPG_RW = nullptr;
  decltype(&::IMG_isJPG) isJPG = nullptr;
  decltype(&::IMG_isPNG) isPNG = nullptr;
};

/// The shared library LoadImageLibrary opens.
inline constexpr const char kImageLibraryFile[] = "libSDL2_image-2.0.so.0";

/// The process's SDL_image: the first call opens kImageLibraryFile, binds the table and runs
/// IMG_Init(PNG | JPG), all on the calling thread (a few milliseconds: PreloadImageLibrary moves
/// them to a worker); every later call returns that same result at once. Any thread may call it:
/// callers that arrive during the load wait for it. Null, with the reason in `error` (the same
/// text, naming the library, on every call), when the library or one of its functions is
/// missing; the first such failure is also logged.
const ImageLibrary* LoadImageLibrary(std::string* error = nullptr);

/// The largest picture DecodePicture decodes: 16384 pixels a side (as textures), 64 Mi pixels in
/// all (256 MB of RGBA, an 8192 x 8192 photo).
inline constexpr int kMaxDecodedSide = 16384;
inline constexpr int64_t kMaxDecodedPixels = int64_t{8192} * 8192;

/// PNG or JPEG bytes decoded through the process's SDL_image (any thread); null with the reason
/// in `error` when they do not decode, are of another format, declare more than the limits above
/// in their header, or SDL_image is unavailable (then `unavailable` is set, when given). The
/// caller frees the surface.
SDL_Surface* DecodePicture(const void* data, size_t size, std::string& error, bool* unavailable = nullptr);

/// Starts LoadImageLibrary on a background worker and returns at once, so that the first picture
/// decoded or saved does not wait for the loader. Nothing to keep or wait for: the load happens
/// once whoever asks first, and a caller that asks while it runs waits for it.
void PreloadImageLibrary();

/// IMG_Quit when the library has been loaded, nothing otherwise (shutting down must not load it).
/// A later decode initialises SDL_image's formats again by itself.
void QuitImageLibrary();

/// Binds `table` to the library `file`, opening it for good (no caching and no IMG_Init:
/// LoadImageLibrary is the program's way in). False, with the reason in `error`, when the library
/// does not load or lacks one of the functions; `table` then holds what could be bound.
bool BindImageLibrary(const char* file, ImageLibrary* table, std::string* error);

namespace image_internal {
/// Makes the process's load open `file` instead of kImageLibraryFile (`file` must outlive the
/// process's use of it), for tests of a program without SDL_image. Only before the first
/// LoadImageLibrary: false, and no change, once a load has begun.
bool UseImageLibraryFile(const char* file);
}  // namespace image_internal

}  // namespace eng
