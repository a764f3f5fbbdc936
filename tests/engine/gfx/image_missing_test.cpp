// A program whose SDL_image cannot be loaded: every decode and save fails through its normal error
// path, naming the library, and nothing crashes or leaks.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/log.h"
#include "engine/gfx/gfx.h"
#include "engine/gfx/image_library.h"
#include "engine/host/host_picture.h"
#include "tests/engine/gfx/canvas_fixture.h"

namespace eng {
namespace {

constexpr const char kMissing[] = "libno_such_image.so.0";
// Before any test runs, hence before any load.
const bool kUsesMissing = image_internal::UseImageLibraryFile(kMissing);

// A PNG's signature and IHDR chunk (3x2): enough for the checks that read only the header, so the
// decode itself is reached.
std::string PngHeader() {
  std::string h("\x89PNG\r\n\x1a\n", 8);
  h += std::string("\0\0\0\x0d", 4) + "IHDR" + std::string("\0\0\0\x03\0\0\0\x02\x08\x06\0\0\0", 13);
  h += std::string("\0\0\0\0", 4);  // the chunk's CRC, which nothing before the decoder checks
  return h;
}

TEST(MissingImageLibrary, EveryDecodeAndSaveFailsNamingIt) {
  ASSERT_TRUE(kUsesMissing);
  LogCapture log;
  std::string error;
  EXPECT_EQ(LoadImageLibrary(&error), nullptr);
  const std::string reason = std::string("SDL_image is unavailable (cannot load ") + kMissing;
  EXPECT_NE(error.find(reason), std::string::npos) << error;

  test::SoftwareCanvas canvas;
  ASSERT_NE(canvas.renderer, nullptr) << SDL_GetError();
  Gfx gfx(canvas.renderer);
  EXPECT_EQ(gfx.TextureFromBytes(PngHeader(), "direct.png"), nullptr);
  EXPECT_TRUE(log.Contains("'direct.png' is not a picture: " + reason)) << log.Text();

  // The atlas is made at once; its picture, decoded on a worker, fails when first drawn.
  AtlasPtr atlas = gfx.AtlasFromJson("atlas", test::OneSpriteAtlas("atlas.png"), [](const std::string&) {
    return std::optional<std::string>(PngHeader());
  });
  ASSERT_NE(atlas, nullptr);
  ASSERT_NE(atlas->Get("all"), nullptr);
  EXPECT_EQ(atlas->GetTexture()->Sdl(), nullptr);
  EXPECT_TRUE(log.Contains("'atlas' is not a picture: " + reason)) << log.Text();

  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("image_missing_test_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  EXPECT_FALSE(gfx.SavePng((dir / "shot.png").string()));
  EXPECT_TRUE(log.Contains("cannot write '" + (dir / "shot.png").string() + "': " + reason)) << log.Text();

  const std::string picked = PngHeader();
  std::ofstream((dir / "picked.png"), std::ios::binary)
      .write(picked.data(), static_cast<std::streamsize>(picked.size()));
  std::string hostError;
  EXPECT_FALSE(MakeScaledPicture(dir / "picked.png", {2, 2}, dir / "scaled.png", hostError));
  EXPECT_NE(hostError.find("cannot decode it: " + reason), std::string::npos) << hostError;

  EXPECT_FALSE(fs::exists(dir / "shot.png"));
  EXPECT_FALSE(fs::exists(dir / "scaled.png"));
  fs::remove_all(dir);
  // The load failed once and said so once, however many callers met it.
  const std::string text = log.Text();
  const size_t first = text.find("pictures: " + reason);
  EXPECT_NE(first, std::string::npos) << text;
  EXPECT_EQ(text.find("pictures: ", first + 1), std::string::npos) << text;
}

}  // namespace
}  // namespace eng
