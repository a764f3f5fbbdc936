/*
 * Checks what LayoutText makes of a string: shaped widths, the visual order of runs, line breaks,
 * placement of lines and rich text, and what happens on bad input. The tests read back lines and
 * runs, or sizes from MeasureText, and mostly compare them with one another instead of with fixed
 * pixel counts, so they depend little on the exact metrics of the fonts. They share one font
 * library, and a test may switch its shaping off because the fixture restores it. The AlignInBox
 * test is plain arithmetic and needs no font.
 */
#include "engine/text/text_layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/text/unicode.h"
#include "tests/engine/text/text_fixture.h"

namespace eng::test {
namespace {

class TextLayoutTest : public TextTest {
 protected:
  // Style leaves maxWidth at 0, which sets no limit, so this is the width of the text without
  // wrapping.
  float Width(const std::string& text, float size = 32) { return MeasureText(Lib(), text, Style(size)).x; }

  // Sum of every character measured on its own (each then takes its isolated form).
  float SumOfCharacters(const std::string& text, float size = 32) {
    float sum = 0;
    // Splitting goes by code point, because single bytes of a multi-byte letter would be invalid
    // UTF-8.
    for (char32_t c : DecodeUtf8(text)) sum += Width(EncodeUtf8(std::u32string(1, c)), size);
    return sum;
  }
};

// --- Shaping -------------------------------------------------------------------------------

TEST_F(TextLayoutTest, ArabicLettersJoin) {
  const std::string salam = "سلام";
  const float shaped = Width(salam);
  const float isolated = SumOfCharacters(salam);
  EXPECT_GT(shaped, 0);
  // Asks for more than a tenth less, so a small rounding difference is not enough: with 60 for the
  // isolated letters, the word must stay below 54.
  EXPECT_LT(shaped, isolated * 0.9f) << "joined forms are narrower than isolated ones";

  Lib().SetShapingEnabled(false);
  // One pixel of tolerance leaves room for rounding, as the letters were measured one by one.
  EXPECT_NEAR(Width(salam), isolated, 1.0f) << "unshaped text is the isolated letters side by side";
}

TEST_F(TextLayoutTest, PersianKeepsZeroWidthNonJoinerInItsRun) {
  // "می‌خواهم": the ZWNJ stops the joining but must not split the word into another font.
  TextLayout layout = LayoutText(Lib(), "می\u200Cخواهم", Style());
  ASSERT_EQ(layout.lines.size(), 1u);
  // A single run shows that the ZWNJ took the font and direction of the letters around it.
  EXPECT_EQ(layout.lines[0].runs.size(), 1u);
  EXPECT_TRUE(layout.lines[0].runs[0].rtl);
}

TEST_F(TextLayoutTest, DevanagariConjunctIsNarrowerThanItsParts) {
  // The string is three code points, ka, virama and ssa, which shaping joins into one conjunct.
  // Measured apart they cannot combine; if the parts add up to 50, the conjunct must be below 40.
  const float conjunct = Width("क्ष");
  const float parts = Width("क") + Width("्") + Width("ष");
  EXPECT_GT(conjunct, 0);
  EXPECT_LT(conjunct, parts * 0.8f);
}

// --- Direction -----------------------------------------------------------------------------

TEST_F(TextLayoutTest, RunsOfAnRtlParagraphArePlacedRightToLeft) {
  struct Case {
    const char* text;
    bool rtl;
    std::vector<std::string> visual;  // run texts, left to right
  };
  // The first strong letter sets the direction of the line, so "Level 3:" keeps its line left to
  // right although Arabic follows. In a right-to-left line the first run in reading order comes
  // last in the list. The final "!" has no direction of its own and follows the line, which puts
  // it at the far left, while "abc def" keeps its inner order.
  const Case cases[] = {
      {"abc مرحبا", false, {"abc ", "مرحبا"}},
      {"مرحبا abc", true, {"abc", "مرحبا "}},
      {"سلام 123", true, {"123", "سلام "}},
      {"مرحبا abc def!", true, {"!", "abc def", "مرحبا "}},
      {"Level 3: أحسنت", false, {"Level 3: ", "أحسنت"}},
  };
  for (const Case& c : cases) {
    TextLayout layout = LayoutText(Lib(), c.text, Style());
    ASSERT_EQ(layout.lines.size(), 1u) << c.text;
    const TextLine& line = layout.lines[0];
    EXPECT_EQ(line.rtl, c.rtl) << c.text;
    std::vector<std::string> visual;
    for (const TextRun& r : line.runs) visual.push_back(r.text);
    EXPECT_EQ(visual, c.visual) << c.text;
    // Runs must touch: each starts where the widths before it end, and the total is the width of
    // the line.
    float x = 0;
    for (const TextRun& r : line.runs) {
      EXPECT_FLOAT_EQ(r.x, x) << c.text << " run " << r.text;
      x += r.width;
      // The first character decides which direction to expect; runs such as "123" or "!" are
      // neither Arabic nor Latin and are not checked.
      const Script s = ScriptOf(DecodeUtf8(r.text)[0]);
      if (s == Script::Arabic) {
        EXPECT_TRUE(r.rtl) << c.text << " run " << r.text;
      } else if (s == Script::Latin) {
        EXPECT_FALSE(r.rtl) << c.text << " run " << r.text;
      }
    }
    EXPECT_FLOAT_EQ(line.width, x);
  }
}

TEST_F(TextLayoutTest, UnshapedRtlRunsAreReversedIntoVisualOrder) {
  // Without shaping the layout itself has to put the letters in visual order. The four code points
  // form three clusters, and reversing code point by code point would put the mark before the
  // letter it belongs to.
  Lib().SetShapingEnabled(false);
  TextLayout layout = LayoutText(Lib(), "اب\u064Eت", Style());
  ASSERT_EQ(layout.lines.size(), 1u);
  ASSERT_EQ(layout.lines[0].runs.size(), 1u);
  // Clusters reversed, the mark still after its base.
  EXPECT_EQ(layout.lines[0].runs[0].text, "تب\u064Eا");
}

// --- Wrapping ------------------------------------------------------------------------------

TEST_F(TextLayoutTest, EnglishWrapsAtSpacesWithinMaxWidth) {
  const std::string sentence =
      "The quick brown fox jumps over the lazy dog while the puzzle keeps counting every single move";
  const float maxWidth = 260;
  TextLayout layout = LayoutText(Lib(), sentence, Style(24, maxWidth));
  ASSERT_GT(layout.lines.size(), 2u);
  std::string joined;
  for (size_t i = 0; i < layout.lines.size(); ++i) {
    const TextLine& line = layout.lines[i];
    EXPECT_LE(line.width, maxWidth) << "line " << i << ": " << LineText(line);
    std::string text = LineText(line);
    // The space at a break belongs to neither line, so no line may start or end with one.
    EXPECT_NE(text.front(), ' ');
    EXPECT_NE(text.back(), ' ');
    // Greedy: the next line's first word would not have fitted here.
    if (i + 1 < layout.lines.size()) {
      std::string next = LineText(layout.lines[i + 1]);
      // When the next line is a single word, find gives npos and substr takes the whole line.
      std::string candidate = text + " " + next.substr(0, next.find(' '));
      EXPECT_GT(MeasureText(Lib(), candidate, Style(24)).x, maxWidth) << "line " << i << " could hold more";
    }
    // Puts back the one space dropped at each break, so the result equals the sentence only if no
    // word was lost, repeated or moved.
    joined += (i ? " " : "") + text;
  }
  EXPECT_EQ(joined, sentence);
  EXPECT_LE(layout.width, maxWidth);
}

// Where greedy filling would leave the last word alone on its line, the lines are narrowed as far
// as their count allows: the last line gets company, the count and the width limit hold.
TEST_F(TextLayoutTest, NoWordIsLeftAloneOnTheLastLine) {
  for (std::string sentence :
       {"मैंने गोपनीयता नीति पढ़ ली है और मैं सहमत हूँ", "Watch an ad to get a bigger gift today"}) {
    SCOPED_TRACE(sentence);
    // Just wide enough for all but the last word: greedy filling leaves it alone below.
    const std::string allButLast = sentence.substr(0, sentence.rfind(' '));
    const float maxWidth = MeasureText(Lib(), allButLast, Style(30)).x + 2;
    TextLayout layout = LayoutText(Lib(), sentence, Style(30, maxWidth));
    // Greedy filling needs two lines as well, so company for the last word must not cost an extra
    // line.
    ASSERT_EQ(layout.lines.size(), 2u);
    const std::string last = LineText(layout.lines.back());
    EXPECT_NE(last.find(' '), std::string::npos) << "alone: " << last;
    for (const TextLine& line : layout.lines) EXPECT_LE(line.width, maxWidth) << LineText(line);
    EXPECT_EQ(LineText(layout.lines[0]) + " " + last, sentence);
  }
}

TEST_F(TextLayoutTest, WordLongerThanMaxWidthStaysWholeOnItsOwnLine) {
  TextLayout layout = LayoutText(Lib(), "a Donaudampfschifffahrtsgesellschaft b", Style(24, 80));
  // The long word exceeds 80 by itself, so neither "a" nor "b" can share its line and it takes the
  // middle one of three.
  ASSERT_EQ(layout.lines.size(), 3u);
  EXPECT_EQ(LineText(layout.lines[1]), "Donaudampfschifffahrtsgesellschaft");
  // The width limit gives way here, so code that uses a layout cannot count on every line being
  // within maxWidth.
  EXPECT_GT(layout.lines[1].width, 80);
}

TEST_F(TextLayoutTest, CjkBreaksBetweenIdeographsButNotBeforeClosingPunctuation) {
  const std::string text = "这是一个很长的中文句子，用于测试换行。";
  const float one = Width("中", 24);
  // Room for five ideographs but not for six; the half keeps rounding from tipping the count.
  const float maxWidth = one * 5.5f;
  TextLayout layout = LayoutText(Lib(), text, Style(24, maxWidth));
  ASSERT_GE(layout.lines.size(), 3u);
  std::string joined;
  for (const TextLine& line : layout.lines) {
    std::string t = LineText(line);
    EXPECT_LE(line.width, maxWidth) << t;
    std::u32string cps = DecodeUtf8(t);
    EXPECT_LE(cps.size(), 5u) << t;
    EXPECT_FALSE(IsNoBreakBefore(cps.front())) << "line starts with closing punctuation: " << t;
    joined += t;
  }
  // Joined without spaces, unlike the English test: a break between ideographs drops nothing.
  EXPECT_EQ(joined, text);
}

TEST_F(TextLayoutTest, ExplicitNewlinesMakeLines) {
  const float lineHeight = MeasureText(Lib(), "A", Style()).y;
  struct Case {
    const char* text;
    std::vector<std::string> lines;
  };
  // A newline at the very end opens an empty last line, and "\r\n" counts as one break. Spaces
  // before a newline are dropped, while those that start a line are kept as indentation.
  const Case cases[] = {
      {"one\ntwo", {"one", "two"}},
      {"one\n\nthree", {"one", "", "three"}},
      {"end\n", {"end", ""}},
      {"crlf\r\nnext", {"crlf", "next"}},
      {"trailing   \n  indented", {"trailing", "  indented"}},
  };
  for (const Case& c : cases) {
    TextLayout layout = LayoutText(Lib(), c.text, Style());
    ASSERT_EQ(layout.lines.size(), c.lines.size()) << c.text;
    for (size_t i = 0; i < c.lines.size(); ++i) {
      EXPECT_EQ(LineText(layout.lines[i]), c.lines[i]) << c.text;
      // Holds for empty lines too; otherwise the blank line in "one\n\nthree" would collapse and
      // "three" would move up.
      EXPECT_FLOAT_EQ(layout.lines[i].height, lineHeight) << c.text << " line " << i;
      EXPECT_FLOAT_EQ(layout.lines[i].y, lineHeight * i);
    }
    EXPECT_FLOAT_EQ(layout.height, lineHeight * c.lines.size());
  }
  // Newlines and wrapping together: each paragraph wraps on its own.
  TextLayout wrapped = LayoutText(Lib(), "aaa bbb\nccc", Style(32, Width("aaa bbb") - 1));
  // One pixel less than "aaa bbb" needs forces a break inside the first paragraph. The lines are
  // "aaa", "bbb" and "ccc", and "ccc" must not move up beside "bbb".
  ASSERT_EQ(wrapped.lines.size(), 3u);
  EXPECT_EQ(LineText(wrapped.lines[2]), "ccc");
}

// --- Metrics, alignment, styles ------------------------------------------------------------

TEST_F(TextLayoutTest, AlignmentPlacesLinesInsideTheWidestLine) {
  const std::string text = "short\nmuch longer line";
  const int aligns[] = {kTextAlignLeft, kTextAlignCenter, kTextAlignRight};
  for (int align : aligns) {
    TextStyle style = Style();
    style.align = align | kTextAlignBottom;  // vertical part does not move lines
    TextLayout layout = LayoutText(Lib(), text, style);
    ASSERT_EQ(layout.lines.size(), 2u);
    const TextLine& s = layout.lines[0];
    const TextLine& l = layout.lines[1];
    EXPECT_FLOAT_EQ(l.x, 0);
    EXPECT_FLOAT_EQ(layout.width, l.width);
    // With no maxWidth the widest line is the box. For widths of 100 and 40, the short line starts
    // at 0, 30 or 60.
    const float expected = align == kTextAlignLeft     ? 0
                           : align == kTextAlignCenter ? (l.width - s.width) / 2
                                                       : l.width - s.width;
    EXPECT_FLOAT_EQ(s.x, expected) << "align " << align;
    EXPECT_FLOAT_EQ(s.y, 0);
  }
}

TEST_F(TextLayoutTest, LineHeightFollowsLargestSpanAndLineSpacing) {
  const float small = MeasureText(Lib(), "a", Style(20)).y;
  const float large = MeasureText(Lib(), "a", Style(40)).y;
  TextLayout mixed = LayoutText(Lib(), "a<size=40>B</size>c", Style(20));
  ASSERT_EQ(mixed.lines.size(), 1u);
  // The size 40 span alone decides the height, although most of the line is set at 20.
  EXPECT_FLOAT_EQ(mixed.height, large);
  ASSERT_EQ(mixed.lines[0].runs.size(), 3u);
  // All runs share one baseline: the smaller ones sit lower by the difference in ascent.
  const TextRun& a = mixed.lines[0].runs[0];
  const TextRun& b = mixed.lines[0].runs[1];
  EXPECT_GT(b.ascent, a.ascent);
  // The largest ascent becomes the baseline of the line, so the tall letter is not cut off at the
  // top.
  EXPECT_FLOAT_EQ(mixed.lines[0].baseline, b.ascent);

  TextStyle spaced = Style(20);
  spaced.lineSpacing = 1.5f;
  TextLayout two = LayoutText(Lib(), "a\nb", spaced);
  // The factor applies to each line, the first included: with a normal height of 24, the second
  // line starts at 36 and the total is 72.
  EXPECT_FLOAT_EQ(two.height, 2 * small * 1.5f);
  EXPECT_FLOAT_EQ(two.lines[1].y, small * 1.5f);
  // The run a was laid out at the same size 20 with normal spacing, so its ascent is the baseline
  // to expect without extra leading.
  EXPECT_GT(two.lines[0].baseline, a.ascent) << "extra leading is shared above the text";
}

TEST_F(TextLayoutTest, RichTextColoursAndPlainMode) {
  TextLayout rich = LayoutText(Lib(), "a<color=red>b</color>", Style());
  // The tags give no run of their own, but the change of colour splits the text even though the
  // font stays the same.
  ASSERT_EQ(rich.lines[0].runs.size(), 2u);
  EXPECT_EQ(rich.lines[0].runs[1].color, Color::FromBytes(255, 0, 0));
  EXPECT_EQ(rich.lines[0].runs[0].color, Color::White());

  TextStyle plain = Style();
  plain.richText = false;
  // With rich text off the tag is ordinary text, so it is kept in the line and needs no closing
  // tag.
  TextLayout literal = LayoutText(Lib(), "a<color=red>b", plain);
  EXPECT_EQ(LineText(literal.lines[0]), "a<color=red>b");

  TextStyle bold = Style();
  bold.bold = true;
  EXPECT_GT(MeasureText(Lib(), "Bold text", bold).x, Width("Bold text"));
}

TEST_F(TextLayoutTest, BadInputIsReportedAndSafe) {
  {
    LogCapture log;
    EXPECT_TRUE(LayoutText(Lib(), "x", Style(0)).Empty());
    // NaN needs its own case: comparisons such as size <= 0 are false for it, so a plain range
    // check could let it through.
    EXPECT_TRUE(LayoutText(Lib(), "x", Style(NAN)).Empty());
    EXPECT_EQ(log.Errors(), 2);
  }
  {
    LogCapture log;
    TextLayout layout = LayoutText(Lib(), "ok\xFF\xFEok", Style());
    ASSERT_EQ(layout.lines.size(), 1u);
    // 0xFF and 0xFE never occur in UTF-8. Each bad byte gives one U+FFFD, and the letters on both
    // sides survive.
    EXPECT_EQ(LineText(layout.lines[0]), "ok\uFFFD\uFFFDok");
    EXPECT_TRUE(log.Contains("invalid UTF-8"));
    EXPECT_EQ(log.Errors(), 0);
  }
  {
    LogCapture log;
    TextStyle style = Style();
    style.lineSpacing = -1;
    // A negative spacing is ignored in favour of the default one, and only the bad style logs an
    // error.
    EXPECT_FLOAT_EQ(MeasureText(Lib(), "a", style).y, MeasureText(Lib(), "a", Style()).y);
    EXPECT_EQ(log.Errors(), 1);
  }
  {
    LogCapture log;
    // Having nothing to draw is valid input, so it gives a zero size or an empty layout without
    // logging an error.
    EXPECT_EQ(MeasureText(Lib(), "", Style()), Vec2(0, 0));
    EXPECT_TRUE(LayoutText(Lib(), "<b></b>", Style()).Empty());
    TextLayout controls = LayoutText(Lib(), "a\tb\x01", Style());
    // The tab turns into a space, and the control character 0x01 is dropped.
    EXPECT_EQ(LineText(controls.lines[0]), "a b");
    EXPECT_EQ(log.Errors(), 0);
  }
}

TEST_F(TextLayoutTest, MeasureMatchesLayoutAndFirstBaseline) {
  TextLayout layout = LayoutText(Lib(), "Hello\nworld", Style(28));
  // Compared exactly, since room reserved from the measured size has to fit the layout made later.
  EXPECT_EQ(MeasureText(Lib(), "Hello\nworld", Style(28)), layout.Size());
  EXPECT_FLOAT_EQ(layout.ascent, layout.lines[0].baseline);
  EXPECT_GT(layout.ascent, 0);
  EXPECT_LT(layout.ascent, layout.lines[0].height);
}

TEST(AlignInBox, PlacesTextByBothParts) {
  struct Case {
    int align;
    Vec2 expected;
  };
  // The free space is 60 by 40. Centre and middle take half of it, giving 30 and 20, while right
  // and bottom take all of it.
  const Vec2 box{100, 50}, text{40, 10};
  const Case cases[] = {
      {kTextAlignLeft | kTextAlignTop, {0, 0}},
      {kTextAlignCenter | kTextAlignMiddle, {30, 20}},
      {kTextAlignRight | kTextAlignBottom, {60, 40}},
      {kTextAlignCenter | kTextAlignBottom, {30, 40}},
  };
  for (const Case& c : cases) EXPECT_EQ(AlignInBox(c.align, box, text), c.expected) << c.align;
  // Text larger than the box makes the free space negative and is not clamped: (10 - 30) / 2 = -10
  // and (10 - 20) / 2 = -5, so it sticks out equally on both sides.
  EXPECT_EQ(AlignInBox(kTextAlignCenter | kTextAlignMiddle, {10, 10}, {30, 20}), Vec2(-10, -5));
}

}  // namespace
}  // namespace eng::test
