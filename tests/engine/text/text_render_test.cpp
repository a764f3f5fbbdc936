/*
 * Renders text into SDL surfaces and reads the pixels back to check size, colour, alpha, placement
 * and behaviour on unusual input. Some tests go straight from text and style to a surface through
 * RenderTextSurface. Others call LayoutText first and pass the result to RenderTextLayout, so that
 * positions in the layout can be compared with where the ink landed. A layout depends on the
 * library's cache, so it has to be drawn before that cache is cleared.
 */
#include "engine/text/text_render.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/core/log.h"
#include "tests/engine/text/text_fixture.h"

namespace eng::test {
namespace {

// SDL surfaces must be released with SDL_FreeSurface, not delete. unique_ptr skips its deleter for
// null, so a render that yields nothing can be held in a SurfacePtr too.
struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

class TextRenderTest : public TextTest {
 protected:
  // Takes ownership of the raw surface at once, so a failing ASSERT that leaves the test early
  // still frees it. Null passes through as an empty pointer, which callers must check before
  // reading pixels.
  SurfacePtr Render(const std::string& text, const TextStyle& style) {
    return SurfacePtr(RenderTextSurface(Lib(), text, style));
  }
};

TEST_F(TextRenderTest, SurfaceHasTheMeasuredSizeAndInk) {
  const char* texts[] = {"Hello",
                         "Two\nlines",
                         "مرحبا بالعالم",
                         "中文 テスト 한국어",
                         "हिन्दी",
                         "a<size=50>B</size>c",
                         "Score: <color=gold><b>120</b></color>"};
  for (const char* text : texts) {
    TextStyle style = Style(24);
    SurfacePtr s = Render(text, style);
    ASSERT_NE(s, nullptr) << text;
    // Measured sizes can be fractional and the surface rounds them up: a width of 57.2 needs 58
    // columns.
    Vec2 size = MeasureText(Lib(), text, style);
    EXPECT_EQ(s->w, static_cast<int>(std::ceil(size.x))) << text;
    EXPECT_EQ(s->h, static_cast<int>(std::ceil(size.y))) << text;
    EXPECT_EQ(s->format->format, SDL_PIXELFORMAT_ARGB8888);
    EXPECT_TRUE(InkColumns(s.get(), 0, s->h).Any()) << text;
  }
}

TEST_F(TextRenderTest, GlyphsTakeTheirSpanColourWithStraightAlpha) {
  const std::string text = "<color=red>HHH</color><color=#0000FF>HHH</color>";
  TextStyle style = Style(40);
  TextLayout layout = LayoutText(Lib(), text, style);
  ASSERT_EQ(layout.lines[0].runs.size(), 2u);
  // The second run begins where the blue span does, so its x, rounded to a whole column, parts the
  // red pixels from the blue.
  const int split = static_cast<int>(std::lround(layout.lines[0].runs[1].x));
  SurfacePtr s = Render(text, style);
  ASSERT_NE(s, nullptr);
  int red = 0, blue = 0, partial = 0;
  for (int y = 0; y < s->h; ++y) {
    for (int x = 0; x < s->w; ++x) {
      uint32_t p = PixelAt(s.get(), x, y);
      int a = AlphaOf(p);
      if (a == 0) continue;
      // Straight alpha: even the anti-aliased edge pixels carry the full colour.
      uint32_t rgb = p & 0xFFFFFF;
      if (x < split) {
        EXPECT_EQ(rgb, 0xFF0000u) << x << "," << y;
        ++red;
      } else {
        EXPECT_EQ(rgb, 0x0000FFu) << x << "," << y;
        ++blue;
      }
      if (a < 255) ++partial;
    }
  }
  EXPECT_GT(red, 50);
  EXPECT_GT(blue, 50);
  EXPECT_GT(partial, 0) << "glyph edges are anti-aliased";
}

TEST_F(TextRenderTest, SpanAlphaScalesCoverage) {
  SurfacePtr s = Render("<color=#FF000080>H</color>", Style(40));
  ASSERT_NE(s, nullptr);
  int maxAlpha = 0;
  for (int y = 0; y < s->h; ++y)
    for (int x = 0; x < s->w; ++x) maxAlpha = std::max(maxAlpha, AlphaOf(PixelAt(s.get(), x, y)));
  // Alpha 0x80 is 128, and a fully covered pixel scales to 255 * 128 / 255 = 128. The maximum is
  // used because edge pixels have less coverage and end up lower.
  EXPECT_NEAR(maxAlpha, 128, 1);
}

// Marks below the line (Arabic tails, Devanagari vowel signs) can reach past the fonts' descent:
// asked for its origin, the surface grows to hold them and the layout's box sits inside it.
TEST_F(TextRenderTest, InkPastTheLineBoxIsKeptWhenTheOriginIsAsked) {
  // Total alpha over a surface: two renders of one layout differ in it when one holds ink that the
  // other lost.
  auto coverage = [](SDL_Surface* s) {
    long sum = 0;
    for (int y = 0; y < s->h; ++y)
      for (int x = 0; x < s->w; ++x) sum += AlphaOf(PixelAt(s, x, y));
    return sum;
  };
  for (const char* text : {"شاهد إعلاناً لتحصل على هدية أكبر!", "कुछ रूप", "Hello"}) {
    SCOPED_TRACE(text);
    TextLayout layout = LayoutText(Lib(), text, Style(38));
    SurfacePtr cut(RenderTextLayout(Lib(), layout));
    TextBoxOrigin origin;
    // With an origin passed in, the surface may exceed the layout's box, and origin tells where
    // the box's top-left corner lies inside it.
    SurfacePtr whole(RenderTextLayout(Lib(), layout, &origin));
    ASSERT_NE(cut, nullptr);
    ASSERT_NE(whole, nullptr);
    EXPECT_GE(origin.x, 0);
    EXPECT_GE(origin.y, 0);
    EXPECT_GE(whole->w, origin.x + cut->w);
    EXPECT_GE(whole->h, origin.y + cut->h);
    // Nothing of the box moves: each of its pixels is where the cut surface has it.
    for (int y = 0; y < cut->h; y += 3) {
      for (int x = 0; x < cut->w; x += 3) {
        ASSERT_EQ(PixelAt(cut.get(), x, y), PixelAt(whole.get(), x + origin.x, y + origin.y))
            << x << "," << y;
      }
    }
    // The ink outside the box is there, and only ink made the surface grow.
    const bool grew = whole->w > cut->w || whole->h > cut->h;
    // Compared both ways: growth without extra ink fails, and so does extra ink without growth.
    EXPECT_EQ(grew, coverage(whole.get()) > coverage(cut.get()));
    if (std::string(text).starts_with("شاهد")) {
      EXPECT_TRUE(grew) << "this text's ink reaches past its line";
    }
  }
}

TEST_F(TextRenderTest, FirstLogicalArabicLetterIsAtTheRight) {
  // Alef is tall and the behs are low, so the top rows only have the alef's ink.
  for (bool shaped : {true, false}) {
    Lib().SetShapingEnabled(shaped);
    TextStyle style = Style(32);
    TextLayout layout = LayoutText(Lib(), "ابببب", style);
    SurfacePtr s(RenderTextLayout(Lib(), layout));
    ASSERT_NE(s, nullptr);
    // Scans only the rows down to half the ascent, above the low letters.
    InkSpan top = InkColumns(s.get(), 0, static_cast<int>(layout.ascent * 0.5f));
    ASSERT_TRUE(top.Any()) << "shaped " << shaped;
    EXPECT_GT(top.minX, s->w * 0.7f) << "shaped " << shaped;
  }
}

TEST_F(TextRenderTest, CenteredShortLineInkSitsInTheMiddle) {
  TextStyle style = Style(24);
  style.align = kTextAlignCenter;
  TextLayout layout = LayoutText(Lib(), "I\nwide wide wide", style);
  SurfacePtr s(RenderTextLayout(Lib(), layout));
  ASSERT_NE(s, nullptr);
  // Stopping at the first line's height keeps the wide second line out of the span.
  InkSpan first = InkColumns(s.get(), 0, static_cast<int>(layout.lines[0].height));
  ASSERT_TRUE(first.Any());
  EXPECT_NEAR((first.minX + first.maxX) / 2.0f, s->w / 2.0f, 3.0f);
}

TEST_F(TextRenderTest, EmptyAndStaleInputsAreSafe) {
  {
    LogCapture log;
    EXPECT_EQ(RenderTextSurface(Lib(), "", Style()), nullptr);
    EXPECT_EQ(RenderTextSurface(Lib(), "   ", Style()), nullptr) << "only trailing spaces: nothing to draw";
    EXPECT_EQ(RenderTextSurface(Lib(), "x", Style(-1)), nullptr);
    // The count spans all three calls, so two of them must return null without logging an error.
    EXPECT_EQ(log.Errors(), 1) << log.Text();
  }
  TextLayout layout = LayoutText(Lib(), "stale", Style());
  // The layout was made before the cache was emptied. Drawing it still returns a surface, but a
  // blank one, with a message in the log.
  Lib().ClearCache();
  LogCapture log;
  SurfacePtr s(RenderTextLayout(Lib(), layout));
  ASSERT_NE(s, nullptr);
  EXPECT_FALSE(InkColumns(s.get(), 0, s->h, 0).Any());
  EXPECT_TRUE(log.Contains("relayout"));
}

}  // namespace
}  // namespace eng::test
