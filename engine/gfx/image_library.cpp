#include "engine/gfx/image_library.h"

#include <atomic>
#include <limits>
#include <optional>
#include <string_view>

#include "engine/core/background.h"
#include "engine/core/log.h"
#include "engine/core/shared_library.h"
#include "engine/gfx/picture_header.h"

namespace eng {
namespace {

struct LoadResult {
  ImageLibrary table;
  bool ok = false;
  std::string error;
};

std::atomic<const char*> g_file{kImageLibraryFile};
std::atomic<bool> g_loadBegun{false};
// Set once the load has ended, so that QuitImageLibrary can tell without loading.
std::atomic<const LoadResult*> g_loaded{nullptr};

const LoadResult& Loaded() {
  // A function-local static: the first caller loads, concurrent ones wait, later ones read.
  static const LoadResult loaded = [] {
    g_loadBegun.store(true);
    LoadResult r;
    const char* file = g_file.load();
    r.ok = BindImageLibrary(file, &r.table, &r.error);
    if (r.ok) {
      // PNG and JPEG are what the engine reads; starting them now keeps the cost off the first
      // decode. A format missing here still fails that decode with SDL_image's own reason.
      const int wanted = IMG_INIT_PNG | IMG_INIT_JPG;
      if ((r.table.init(wanted) & wanted) != wanted)
        LogWarning(std::string("pictures: SDL_image does not start every format: ") + SDL_GetError());
    } else {
      r.error = "SDL_image is unavailable (" + r.error + ")";
      LogError("pictures: " + r.error);
    }
    return r;
  }();
  g_loaded.store(&loaded, std::memory_order_release);
  return loaded;
}

}  // namespace

bool BindImageLibrary(const char* file, ImageLibrary* table, std::string* error) {
  ImageLibrary& t = *table;
  SharedLibraryBinder lib(file);
  lib.Bind(t.init, "IMG_Init")
      .Bind(t.quit, "IMG_Quit")
      .Bind(t.load_RW, "IMG_Load_RW")
      .Bind(t.loadTyped_RW, "IMG_LoadTyped_RW")
      .Bind(t.savePNG, "IMG_SavePNG")
      .Bind(t.savePNG_RW, "IMG_SavePNG_RW")
      .Bind(t.saveJPG_RW, "IMG_SaveJPG_RW")
      .Bind(t.isJPG, "IMG_isJPG")
      .Bind(t.isPNG, "IMG_isPNG");
  if (!lib.Ok() && error) *error = lib.Error();
  return lib.Ok();
}

const ImageLibrary* LoadImageLibrary(std::string* error) {
  const LoadResult& loaded = Loaded();
  if (!loaded.ok && error) *error = loaded.error;
  return loaded.ok ? &loaded.table : nullptr;
}

SDL_Surface* DecodePicture(const void* data, size_t size, std::string& error, bool* unavailable) {
  const ImageLibrary* img = LoadImageLibrary(&error);
  if (unavailable) *unavailable = img == nullptr;
  if (!img) return nullptr;
  // Decoders reserve the pixels a header declares before reading any: a few bytes may ask for
  // gigabytes. So only PNG and JPEG are decoded (SDL_image would also try BMP, GIF, TGA...),
  // and only within the limits, read from the header first.
  const std::string_view head(static_cast<const char*>(data), size);
  const std::optional<PictureSize> declared = PeekPictureSize(head);
  if (!declared) {
    error = "not a PNG or JPEG picture (or its header is broken)";
    return nullptr;
  }
  if (declared->width > kMaxDecodedSide || declared->height > kMaxDecodedSide ||
      int64_t{declared->width} * declared->height > kMaxDecodedPixels) {
    error = "the picture declares " + std::to_string(declared->width) + "x" +
            std::to_string(declared->height) + " pixels, more than can be decoded (" +
            std::to_string(kMaxDecodedSide) + " a side, " + std::to_string(kMaxDecodedPixels >> 20) + " Mpx)";
    return nullptr;
  }
  if (size > static_cast<size_t>(std::numeric_limits<int>::max())) {
    error = "the picture is larger than 2 GB";
    return nullptr;
  }
  SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
  SDL_Surface* s = rw ? img->loadTyped_RW(rw, 1, IsPngHeader(head) ? "PNG" : "JPG") : nullptr;
  if (!s) error = SDL_GetError();  // SDL's error text is per thread
  return s;
}

void PreloadImageLibrary() {
  PostBackgroundTask([] { LoadImageLibrary(); });
}

void QuitImageLibrary() {
  const LoadResult* loaded = g_loaded.load(std::memory_order_acquire);
  if (loaded && loaded->ok) loaded->table.quit();
}

namespace image_internal {
bool UseImageLibraryFile(const char* file) {
  if (g_loadBegun.load()) return false;
  g_file.store(file);
  return true;
}
}  // namespace image_internal

}  // namespace eng
