/*
 * Checks Base64 text and the picture conversions built on it by feeding known bytes and a small
 * generated picture through both directions. MakePicture builds the input, the conversions turn it
 * into text and back, and MaxDifference measures how far the result strayed. Failures are judged
 * twice, by the empty result and by the number of errors an eng::LogCapture has counted. The
 * sprite test is the only one that needs an engine, and it first checks the call without one.
 */
#include "common/utils/image.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/core/log.h"
#include "engine/runtime/engine.h"

namespace Common::Utils {
namespace {

TEST(Base64, EncodesAndDecodesTheStandardVectors) {
  // The sizes run through each remainder of three, so two, one and no padding signs all occur. The
  // last row has a zero byte and bytes 00 FF 10, which split into the six-bit values 0, 15, 60 and
  // 16: "AP8Q".
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {std::string("\0\xff\x10", 3), "AP8Q"},
  };
  for (const auto& [bytes, text] : cases) {
    EXPECT_EQ(Base64Encode(bytes), text);
    std::optional<std::string> back = Base64Decode(text);
    ASSERT_TRUE(back.has_value()) << text;
    EXPECT_EQ(*back, bytes) << "padding is not counted as data: " << text;
  }
  EXPECT_EQ(Base64Decode("Zm9v\r\nYmFy \n"), "foobar") << "line breaks and blanks are ignored";
}

TEST(Base64, RejectsTextThatIsNotBase64) {
  // In turn: three characters, a foreign sign, data after padding, too much padding twice, and a
  // blank whose removal leaves only three characters.
  for (const char* bad : {"Zm9", "Zm9v!A==", "Zg==Zg==", "Z===", "====", "Zm 9"}) {
    eng::LogCapture cap;
    EXPECT_FALSE(Base64Decode(bad).has_value()) << bad;
    EXPECT_EQ(cap.Errors(), 1) << bad;
  }
}

// A 4 x 3 picture with a different colour and alpha in every pixel.
Texture2D MakePicture() {
  Texture2D p = AdoptSurface(SDL_CreateRGBSurfaceWithFormat(0, 4, 3, 32, SDL_PIXELFORMAT_RGBA32));
  for (int y = 0; y < p->h; y++)
    for (int x = 0; x < p->w; x++) {
      // Rows are stepped by pitch, in bytes, because SDL may pad a row beyond w * 4.
      auto* px = static_cast<uint8_t*>(p->pixels) + y * p->pitch + x * 4;
      px[0] = static_cast<uint8_t>(x * 60);
      px[1] = static_cast<uint8_t>(y * 100);
      px[2] = 200;
      px[3] = static_cast<uint8_t>(255 - x * 20 - y * 5);
    }
  return p;
}

// Returns the largest gap in a single channel. Both surfaces must have four bytes a pixel in the
// same channel order, and b must be at least as large as a.
int MaxDifference(const SDL_Surface* a, const SDL_Surface* b, bool withAlpha) {
  int worst = 0;
  for (int y = 0; y < a->h; y++)
    for (int x = 0; x < a->w; x++)
      for (int c = 0; c < (withAlpha ? 4 : 3); c++) {
        int va = static_cast<const uint8_t*>(a->pixels)[y * a->pitch + x * 4 + c];
        int vb = static_cast<const uint8_t*>(b->pixels)[y * b->pitch + x * 4 + c];
        worst = std::max(worst, std::abs(va - vb));
      }
  return worst;
}

TEST(PictureText, PngKeepsEveryPixelAndJpegComesCloseWithoutAlpha) {
  Texture2D picture = MakePicture();
  std::string png = Texture2DToBase64(picture.get());
  ASSERT_FALSE(png.empty());
  EXPECT_EQ(png.rfind("iVBORw0KGgo", 0), 0u) << "PNG signature";
  Texture2D back = Base64ToTexture2D(png);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->w, 4);
  EXPECT_EQ(back->h, 3);
  EXPECT_EQ(back->format->format, SDL_PIXELFORMAT_RGBA32);
  EXPECT_EQ(MaxDifference(picture.get(), back.get(), true), 0);

  std::string jpg = Texture2DToBase64_JPG(picture.get());
  ASSERT_FALSE(jpg.empty());
  EXPECT_EQ(jpg.rfind("/9j/", 0), 0u) << "JPEG signature";
  Texture2D fromJpg = Base64ToTexture2D(jpg);
  ASSERT_NE(fromJpg, nullptr);
  EXPECT_EQ(fromJpg->w, 4);
  EXPECT_LT(MaxDifference(picture.get(), fromJpg.get(), false), 60) << "lossy, but the same picture";
}

TEST(PictureText, BadInputGivesAnErrorAndNoPicture) {
  eng::LogCapture cap;
  EXPECT_EQ(Texture2DToBase64(nullptr), "");
  EXPECT_EQ(Texture2DToBase64_JPG(nullptr), "");
  EXPECT_EQ(Base64ToTexture2D("not base64!"), nullptr);
  EXPECT_EQ(Base64ToTexture2D(""), nullptr);
  EXPECT_EQ(Base64ToTexture2D(Base64Encode("plain words, not a picture")), nullptr);
  std::string png = Texture2DToBase64(MakePicture().get());
  // Dividing and multiplying by four keeps the cut text valid Base64, so the failure has to come
  // from the picture decoder.
  EXPECT_EQ(Base64ToTexture2D(png.substr(0, png.size() / 2 / 4 * 4)), nullptr) << "a cut-off picture";
  EXPECT_EQ(cap.Errors(), 6);
}

TEST(PictureText, ASpriteCoversThePictureAtAHundredPixelsAUnit) {
  eng::LogCapture cap;
  EXPECT_EQ(Texture2DToSprite(MakePicture().get()), nullptr) << "no engine, no renderer";
  EXPECT_EQ(cap.Errors(), 1);

  eng::EngineConfig config;
  config.headless = true;
  config.renderWidth = 64;
  config.renderHeight = 64;
  // Declared before the picture and the sprite, so it is destroyed after them.
  eng::Engine engine(config);
  ASSERT_TRUE(engine.Init());
  Texture2D picture = MakePicture();
  eng::SpritePtr sprite = Texture2DToSprite(picture.get());
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->rect, (eng::Rect{0, 0, 4, 3}));
  EXPECT_EQ(sprite->pivot, (eng::Vec2{0.5f, 0.5f}));
  EXPECT_FLOAT_EQ(sprite->pixelsPerUnit, 100);
  EXPECT_EQ(sprite->texture->Width(), 4);
  EXPECT_EQ(Texture2DToSprite(nullptr), nullptr);
}

}  // namespace
}  // namespace Common::Utils
