/*
 * Draws text placed in the world and reads the pixels back, to check where the ink lands, how it
 * is tinted and how often the text cache has to render. The cache reaches the text as a world
 * service, so one test registers it and the other leaves it out to see a single error and an empty
 * picture.
 */
#include "engine/render/text_mesh.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/text/font_library.h"
#include "engine/text/text_cache.h"
#include "render_fixture.h"

namespace eng::test {
namespace {

using WorldText = RenderTest;

// Bounds of the ink found so far. The minimums start far outside the picture and the maximums at
// -1, so the first pixel sets all four and an untouched box reports Any() as false.
struct Box {
  int minX = 1 << 20, minY = 1 << 20, maxX = -1, maxY = -1, brightest = 0;
  bool Any() const { return maxX >= 0; }
};

TEST_F(WorldText, DrawsInkWhereTheAnchorPutsItAndRendersOncePerLook) {
  FontLibrary fonts;
  ASSERT_TRUE(fonts.Ok());
  TextCache cache(fonts);
  world_.SetService(&cache);
  MakeCamera();
  auto* text = world_.Create("Label")->AddComponent<TextMesh>();
  text->SetText("Hi<b>!</b>");
  text->SetFontSize(40);
  text->SetCharacterSize(0.25f);  // an em of 40 * 0.25 / 10 = 1 unit = 30 px
  text->SetColor({1, 0, 0});
  text->SetAnchor(TextAnchor::MiddleCenter);

  auto inkBox = [&] {
    Box b;
    for (int y = 0; y < kH; y++)
      for (int x = 0; x < kW; x++) {
        Rgba c = At(x, y);
        // Skips the background and the faintest edge pixels, yet still keeps the half-transparent
        // text below, whose red peaks near 128.
        if (c.r < 60) continue;
        EXPECT_LT(c.g + c.b, 40) << "red text at " << x << "," << y;
        b.minX = std::min(b.minX, x), b.maxX = std::max(b.maxX, x);
        b.minY = std::min(b.minY, y), b.maxY = std::max(b.maxY, y);
        b.brightest = std::max(b.brightest, c.r);
      }
    return b;
  };

  Draw();
  Box mid = inkBox();
  ASSERT_TRUE(mid.Any()) << "no ink at all";
  // The camera shows 10 units over 300 rows, hence 30 pixels per unit. Glyphs need not fill the
  // layout box, so the ink is only required to lie inside it, give or take a pixel.
  Vec2 size = text->DrawnSize() * 30;  // in pixels
  EXPECT_GT(size.y, 25);
  EXPECT_LT(size.y, 60);
  EXPECT_NEAR((mid.minX + mid.maxX) / 2.0, 100, 4) << "centred across";
  EXPECT_GE(mid.minX, 100 - size.x / 2 - 1);
  EXPECT_LE(mid.maxX, 100 + size.x / 2 + 1);
  EXPECT_GE(mid.minY, 150 - size.y / 2 - 1);
  EXPECT_LE(mid.maxY, 150 + size.y / 2 + 1);
  EXPECT_GT(mid.brightest, 240);
  size_t renders = cache.RenderCount();

  text->SetAnchor(TextAnchor::UpperLeft);
  text->SetColor({1, 0, 0, 0.5f});             // alpha only tints: no new texture
  text->Owner().SetLocalPosition({-1, 1, 0});  // pixel (70, 120)
  Draw();
  Draw();
  Box corner = inkBox();
  ASSERT_TRUE(corner.Any());
  EXPECT_GE(corner.minX, 70);
  EXPECT_LE(corner.minX, 76);
  EXPECT_GE(corner.minY, 120);
  EXPECT_NEAR(corner.brightest, 128, 12);
  EXPECT_EQ(cache.RenderCount(), renders);

  text->SetText("Bye");
  Draw();
  EXPECT_EQ(cache.RenderCount(), renders + 1);
  // The cache and fonts are locals that die when this test returns, while the world lives on into
  // TearDown, so the service pointer must be cleared first.
  world_.SetService<TextCache>(nullptr);
}

TEST_F(WorldText, WithoutATextCacheItReportsOnceAndDrawsNothing) {
  MakeCamera();
  auto* text = world_.Create("Label")->AddComponent<TextMesh>();
  text->SetText("Hello");
  LogCapture log;
  Draw();
  Draw();
  EXPECT_EQ(log.Errors(), 1) << log.Text();
  EXPECT_TRUE(log.Contains("TextCache"));
  EXPECT_EQ(Ink(), 0);
}

}  // namespace
}  // namespace eng::test
