/*
 * Checks that SDL_image is loaded at run time through a table of function pointers, and that
 * picture bytes are vetted before a decoder sees them. The test pictures are encoded from a small
 * pixel table with the loaded library's own savers, then read back directly, through Gfx and
 * through DecodePicture, so no picture files are needed. Whether the library was mapped is sampled
 * during static initialization, before a test can load it. Once loaded it is shared by the
 * process, so a later test may find it already there; failing loads are therefore tried on a
 * separate table.
 */
#include "engine/gfx/image_library.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/gfx/gfx.h"
#include "tests/engine/gfx/canvas_fixture.h"

namespace eng {
namespace {

// Looked at before any test runs: linking engine_gfx must not map SDL_image.
const bool kImageMappedAtStart = ::dlopen(kImageLibraryFile, RTLD_NOW | RTLD_NOLOAD) != nullptr;

// RTLD_NOLOAD makes dlopen succeed only for a library already in the process, so asking does not
// itself load it.
bool ImageMapped() { return ::dlopen(kImageLibraryFile, RTLD_NOW | RTLD_NOLOAD) != nullptr; }

// 3x2 RGBA pixels, every one different and some translucent, so that a channel swap, a lost
// alpha or a wrong row stride shows.
const uint8_t kPixels[2][3][4] = {{{255, 0, 0, 255}, {0, 255, 0, 128}, {0, 0, 255, 0}},
                                  {{10, 20, 30, 40}, {200, 100, 50, 255}, {1, 2, 3, 4}}};

// The picture above encoded by `img` as PNG (or JPEG); empty when encoding fails.
std::string Encode(const ImageLibrary& img, bool jpeg) {
  // RGBA32 means the bytes R, G, B, A in memory order on either endianness, so the table can be
  // copied in unchanged.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 3, 2, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) return {};
  // Row by row, because the surface's pitch may be larger than the 3 * 4 = 12 bytes of a row.
  for (int y = 0; y < 2; ++y) std::memcpy(static_cast<uint8_t*>(s->pixels) + y * s->pitch, kPixels[y], 12);
  std::vector<char> buffer(64 * 1024);
  SDL_RWops* rw = SDL_RWFromMem(buffer.data(), static_cast<int>(buffer.size()));
  // The 0 tells the saver not to close the stream: its position is still needed below.
  const int rc = jpeg ? img.saveJPG_RW(s, rw, 0, 90) : img.savePNG_RW(s, rw, 0);
  // Writing began at 0, so the position is now the encoded length.
  const Sint64 size = SDL_RWtell(rw);
  SDL_RWclose(rw);
  SDL_FreeSurface(s);
  return rc == 0 && size > 0 ? std::string(buffer.data(), static_cast<size_t>(size)) : std::string();
}

// Decodes `bytes` with `img` and returns its pixels as RGBA rows; empty when it does not decode.
std::vector<uint8_t> DecodeRgba(const ImageLibrary& img, const std::string& bytes, int* w, int* h) {
  // The 1 hands the stream to the loader, which closes it on failure too. The stream only points
  // at `bytes`, which must outlive the call.
  SDL_Surface* s = img.load_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
  if (!s) return {};
  // The decoder chooses its own pixel format; converting gives the byte order of kPixels.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(s);
  if (!rgba) return {};
  *w = rgba->w;
  *h = rgba->h;
  std::vector<uint8_t> out;
  for (int y = 0; y < rgba->h; ++y) {
    // Steps by pitch but copies only width * 4 bytes, so row padding never enters the result: 3x2
    // gives 24 bytes.
    const auto* row = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch;
    out.insert(out.end(), row, row + rgba->w * 4);
  }
  SDL_FreeSurface(rgba);
  return out;
}

std::vector<uint8_t> ExpectedPixels() {
  const auto* p = &kPixels[0][0][0];
  return std::vector<uint8_t>(p, p + sizeof(kPixels));
}

// PNG is lossless, so its pixels are compared byte for byte. JPEG is lossy and has no alpha, so
// only its type and size are checked.
TEST(ImageLibrary, ArrivesOnFirstUseAndRoundTripsPictures) {
  EXPECT_FALSE(kImageMappedAtStart) << "engine_gfx links SDL_image again";
  std::string error;
  const ImageLibrary* img = LoadImageLibrary(&error);
  ASSERT_NE(img, nullptr) << error;
  EXPECT_EQ(error, "");
  EXPECT_TRUE(ImageMapped());

  const std::string png = Encode(*img, false);
  ASSERT_FALSE(png.empty()) << SDL_GetError();
  int w = 0, h = 0;
  EXPECT_EQ(DecodeRgba(*img, png, &w, &h), ExpectedPixels());
  EXPECT_EQ(w, 3);
  EXPECT_EQ(h, 2);

  const std::string jpeg = Encode(*img, true);
  ASSERT_FALSE(jpeg.empty()) << SDL_GetError();
  struct Case {
    const std::string* bytes;
    bool png, jpg;
  };
  // The type checks seek back to where they started, so one stream serves both of them and then
  // the load, which closes it.
  for (const Case& c : {Case{&png, true, false}, Case{&jpeg, false, true}}) {
    SDL_RWops* rw = SDL_RWFromConstMem(c.bytes->data(), static_cast<int>(c.bytes->size()));
    EXPECT_EQ(img->isPNG(rw) != 0, c.png);
    EXPECT_EQ(img->isJPG(rw) != 0, c.jpg);
    SDL_Surface* s = img->loadTyped_RW(rw, 1, c.png ? "PNG" : "JPG");
    ASSERT_NE(s, nullptr) << SDL_GetError();
    EXPECT_EQ(s->w, 3);
    EXPECT_EQ(s->h, 2);
    SDL_FreeSurface(s);
  }
}

TEST(ImageLibrary, GfxDecodesAndSavesThroughIt) {
  const ImageLibrary* img = LoadImageLibrary();
  ASSERT_NE(img, nullptr);
  const std::string png = Encode(*img, false);
  ASSERT_FALSE(png.empty());
  test::SoftwareCanvas canvas;
  ASSERT_NE(canvas.renderer, nullptr) << SDL_GetError();
  Gfx gfx(canvas.renderer);
  LogCapture log;

  TexturePtr direct = gfx.TextureFromBytes(png, "direct.png");
  ASSERT_NE(direct, nullptr);
  EXPECT_NE(direct->Sdl(), nullptr);
  // The atlas's PNG decodes on a worker.
  AtlasPtr atlas = gfx.AtlasFromJson("atlas", test::OneSpriteAtlas("atlas.png"),
                                     [&](const std::string&) { return std::optional<std::string>(png); });
  ASSERT_NE(atlas, nullptr);
  // Asked for straight after the atlas is made, with no frame run in between: the texture must
  // still be the finished one.
  EXPECT_NE(atlas->GetTexture()->Sdl(), nullptr);

  // The process id keeps test runs going on at the same time from sharing a file.
  const std::filesystem::path out =
      std::filesystem::temp_directory_path() / ("image_library_test_" + std::to_string(::getpid()) + ".png");
  gfx.Clear({1, 0, 0, 1});
  ASSERT_TRUE(gfx.SavePng(out.string()));
  std::ifstream in(out, std::ios::binary);
  const std::string saved{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::filesystem::remove(out);
  int w = 0, h = 0;
  const std::vector<uint8_t> pixels = DecodeRgba(*img, saved, &w, &h);
  // The canvas is 8x8 with four bytes a pixel, so 256 bytes. It was cleared to opaque red, hence
  // 255 then 0 in the first pixel.
  ASSERT_EQ(pixels.size(), 8u * 8u * 4u);
  EXPECT_EQ(pixels[0], 255);
  EXPECT_EQ(pixels[1], 0);
  EXPECT_EQ(log.Errors(), 0) << log.Text();
}

// `png` with the size its header declares replaced (its checksum is not fixed: the header alone
// must be enough to refuse it).
std::string DeclaringSize(std::string png, uint32_t w, uint32_t h) {
  // A PNG starts with 8 signature bytes, a 4-byte chunk length and "IHDR", so the width is at 16
  // and the height at 20, both big-endian. 20000 is 0x4E20 and is stored as 00 00 4E 20.
  for (int i = 0; i < 4; ++i) {
    png[16 + i] = static_cast<char>(w >> (24 - 8 * i));
    png[20 + i] = static_cast<char>(h >> (24 - 8 * i));
  }
  return png;
}

// Decoders reserve what a header declares before reading the pixels: only PNG and JPEG within
// the limits reach them, so a few bytes cannot ask for gigabytes.
TEST(ImageLibrary, DecodesOnlyPngAndJpegWithinTheLimits) {
  const ImageLibrary* img = LoadImageLibrary();
  ASSERT_NE(img, nullptr);
  for (bool jpeg : {false, true}) {
    const std::string bytes = Encode(*img, jpeg);
    std::string error;
    SDL_Surface* s = DecodePicture(bytes.data(), bytes.size(), error);
    ASSERT_NE(s, nullptr) << error;
    EXPECT_EQ(s->w, 3);
    EXPECT_EQ(s->h, 2);
    SDL_FreeSurface(s);
  }

  // SDL writes the BMP by itself. SDL_image could decode that format, so a refusal shows that the
  // type check comes first.
  SDL_Surface* small = SDL_CreateRGBSurfaceWithFormat(0, 3, 2, 32, SDL_PIXELFORMAT_RGBA32);
  ASSERT_NE(small, nullptr);
  std::vector<char> buffer(4096);
  SDL_RWops* rw = SDL_RWFromMem(buffer.data(), static_cast<int>(buffer.size()));
  ASSERT_EQ(SDL_SaveBMP_RW(small, rw, 0), 0) << SDL_GetError();
  const std::string bmp(buffer.data(), static_cast<size_t>(SDL_RWtell(rw)));
  SDL_RWclose(rw);
  SDL_FreeSurface(small);

  const std::string png = Encode(*img, false);
  struct Case {
    const char* name;
    std::string bytes;
    const char* error;
  };
  // 9000x9000 is 81,000,000 pixels, refused for its area. The first 20 bytes of a PNG hold the
  // signature and width but not the height, so no size can be read from them.
  const Case refused[] = {
      {"a BMP", bmp, "not a PNG or JPEG"},
      {"a BMP header before a PNG", "BM" + png, "not a PNG or JPEG"},
      {"a PNG wider than a texture", DeclaringSize(png, 20000, 2), "declares 20000x2 pixels"},
      {"a PNG of more than 64 Mpx", DeclaringSize(png, 9000, 9000), "declares 9000x9000 pixels"},
      {"a PNG cut in its header", png.substr(0, 20), "not a PNG or JPEG"},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.name);
    std::string error;
    EXPECT_EQ(DecodePicture(c.bytes.data(), c.bytes.size(), error), nullptr);
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
  // Within the limits the decoder still judges the pixels.
  const std::string large = DeclaringSize(png, 8192, 8192);
  std::string error;
  // 8192x8192 is 67,108,864 pixels, exactly 64 * 1024 * 1024, so the limits let it pass. It must
  // still fail, but with an error that does not blame the declared size.
  EXPECT_EQ(DecodePicture(large.data(), large.size(), error), nullptr);
  EXPECT_EQ(error.find("declares"), std::string::npos) << error;
}

TEST(ImageLibrary, LoadsOnceForEveryThread) {
  // Sized before the threads start: each thread writes only its own elements, so no lock is needed
  // and nothing is reallocated under them.
  std::vector<const ImageLibrary*> seen(8, nullptr);
  std::vector<std::string> errors(seen.size());
  std::vector<std::thread> threads;
  for (size_t i = 0; i < seen.size(); ++i) {
    // `i` is captured by value because the loop goes on changing it while the thread runs.
    threads.emplace_back([&, i] { seen[i] = LoadImageLibrary(&errors[i]); });
  }
  for (std::thread& t : threads) t.join();
  ASSERT_NE(seen[0], nullptr) << errors[0];
  for (size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i], seen[0]) << i;
    EXPECT_EQ(errors[i], "") << i;
  }
  EXPECT_EQ(LoadImageLibrary(), seen[0]);
  EXPECT_NE(seen[0]->isPNG, nullptr);
  // Too late to choose another file once a load has begun.
  EXPECT_FALSE(image_internal::UseImageLibraryFile("libno_such_image.so.0"));
  EXPECT_EQ(LoadImageLibrary(), seen[0]);
}

TEST(ImageLibrary, PreloadLoadsOnAWorker) {
  PreloadImageLibrary();
  // Waits at most 2000 * 5 ms = 10 s, and not at all if an earlier test has already loaded the
  // library.
  for (int i = 0; i < 2000 && !ImageMapped(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_TRUE(ImageMapped());
  EXPECT_NE(LoadImageLibrary(), nullptr);
}

// Binds into a local table, so a failure here leaves the process's shared library alone.
TEST(ImageLibrary, UnusableLibrariesSayWhy) {
  struct Case {
    const char* file;
    const char* mentions;
  };
  // The first file cannot be opened. The second opens, being SDL itself, but lacks SDL_image's
  // functions, so the error must name the missing symbol.
  for (const Case& c : {Case{"libno_such_image.so.0", "cannot load libno_such_image.so.0"},
                        Case{"libSDL2-2.0.so.0", "libSDL2-2.0.so.0: the library has no IMG_Init"}}) {
    SCOPED_TRACE(c.file);
    ImageLibrary table;
    std::string error;
    EXPECT_FALSE(BindImageLibrary(c.file, &table, &error));
    EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace eng
