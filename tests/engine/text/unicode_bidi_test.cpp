/*
 * Tests the text groundwork that needs no fonts: UTF-8 conversion, script lookup and the
 * bidirectional algorithm. The bidi functions form a chain, tested here link by link: the
 * paragraph's direction goes into ResolveBidiLevels, whose levels go into VisualOrder. Levels are
 * even for left-to-right text and odd for right-to-left.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/text/bidi.h"
#include "engine/text/unicode.h"

namespace eng {
namespace {

TEST(Utf8, RoundTripsEveryLength) {
  const std::u32string text = U"A\u00E9\u0628\u0915\u4E2D\U0001F600";
  const std::string utf8 = EncodeUtf8(text);
  EXPECT_EQ(utf8.size(), 1u + 2 + 2 + 3 + 3 + 4);
  // Starts out false so that the check below passes only if the decoder sets it.
  bool valid = false;
  EXPECT_EQ(DecodeUtf8(utf8, &valid), text);
  EXPECT_TRUE(valid);
}

TEST(Utf8, InvalidSequencesBecomeReplacementWithoutEatingNeighbours) {
  struct Case {
    const char* name;
    std::string bytes;
    std::u32string expected;
  };
  // A broken sequence yields one U+FFFD per byte, so the three-byte surrogate gives three.
  // Decoding resumes at the very next byte, which keeps the z after a truncated sequence.
  const Case cases[] = {
      {"overlong", "\xC0\x80x", U"\uFFFD\uFFFDx"},
      {"lone continuation", "a\x80z", U"a\uFFFDz"},
      {"truncated before ascii", "\xE4\xB8z", U"\uFFFD\uFFFDz"},
      {"truncated at end", "ok\xF0\x9F", U"ok\uFFFD\uFFFD"},
      {"surrogate", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},
      {"above U+10FFFF", "\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"invalid lead", "\xFFq", U"\uFFFDq"},
  };
  for (const Case& c : cases) {
    bool valid = true;
    EXPECT_EQ(DecodeUtf8(c.bytes, &valid), c.expected) << c.name;
    EXPECT_FALSE(valid) << c.name;
  }
  // A lone surrogate has no UTF-8 form, so the encoder writes the three bytes of U+FFFD.
  EXPECT_EQ(EncodeUtf8(std::u32string(1, char32_t{0xD800})), "\xEF\xBF\xBD");
}

TEST(Unicode, ScriptsOfTheShippedLanguages) {
  struct Case {
    char32_t c;
    Script script;
  };
  // Digits, spaces and the ideographic full stop are shared by many scripts and count as Common.
  // Combining marks and the zero width joiner are Inherited.
  const Case cases[] = {
      {U'A', Script::Latin},      {0x011F, Script::Latin},     {0x00E7, Script::Latin},
      {0x042F, Script::Cyrillic}, {0x0628, Script::Arabic},    {0x06AF, Script::Arabic},
      {0xFEFB, Script::Arabic},   {0x05D0, Script::Hebrew},    {0x0915, Script::Devanagari},
      {0x4E2D, Script::Han},      {0x3042, Script::Hiragana},  {0x30A2, Script::Katakana},
      {0xD55C, Script::Hangul},   {U'1', Script::Common},      {U' ', Script::Common},
      {0x3002, Script::Common},   {0x0301, Script::Inherited}, {0x200D, Script::Inherited},
      {0x0B95, Script::Other},
  };
  for (const Case& c : cases) EXPECT_EQ(ScriptOf(c.c), c.script) << std::hex << uint32_t(c.c);
}

TEST(Bidi, ParagraphDirectionFromFirstStrongCharacter) {
  EXPECT_FALSE(IsRtlParagraph(U"Hello \u0633\u0644\u0627\u0645"));
  // Digits and spaces are weak or neutral, so the first Arabic letter decides and the later abc
  // has no say.
  EXPECT_TRUE(IsRtlParagraph(U"123 \u0633\u0644\u0627\u0645 abc"));
  // U+200F is the invisible right-to-left mark, which is strong by itself. Without a strong
  // character the answer is left-to-right.
  EXPECT_TRUE(IsRtlParagraph(U"\u200F!"));
  EXPECT_FALSE(IsRtlParagraph(U"123 !?"));
  EXPECT_FALSE(IsRtlParagraph(U""));
}

TEST(Bidi, LevelsOfMixedText) {
  struct Case {
    const char* name;
    std::u32string text;
    bool rtl;
    std::vector<uint8_t> levels;
  };
  // There is one level per code point. In the third row the space between ab and cd gets 2 like
  // its neighbours, while the spaces next to Arabic fall back to the paragraph's 1. Digits after
  // Arabic also rise to 2, because numbers read left to right inside right-to-left text.
  const Case cases[] = {
      {"latin", U"ab c", false, {0, 0, 0, 0}},
      {"arabic in latin", U"a \u0628\u0628 c", false, {0, 0, 1, 1, 0, 0}},
      // The space between two Arabic words stays with them; between Arabic and Latin it takes
      // the paragraph's direction.
      {"latin in arabic", U"\u0628 ab cd \u0628", true, {1, 1, 2, 2, 2, 2, 2, 1, 1}},
      {"digits after arabic", U"\u0628 12", true, {1, 1, 2, 2}},
      {"decimal separator joins digits", U"\u0628 1.5", true, {1, 1, 2, 2, 2}},
      {"percent sticks to digits", U"a 50%", false, {0, 0, 0, 0, 0}},
      {"arabic-indic digits", U"\u0628\u0661\u0662", true, {1, 2, 2}},
      {"trailing punctuation in rtl", U"\u0628!", true, {1, 1}},
      {"mark follows its base", U"\u0628\u064E a", false, {1, 1, 0, 0}},
      {"digits in ltr text stay ltr", U"a 12 b", false, {0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(ResolveBidiLevels(c.text, c.rtl), c.levels) << c.name;
}

TEST(Bidi, VisualOrderReversesOddRunsAndNestsHigherLevels) {
  struct Case {
    std::vector<uint8_t> levels;
    std::vector<int> order;
  };
  // The order lists logical indexes from left to right. For levels 1 2 2 1, reversing the stretch
  // at level 2 gives 0 2 1 3, and reversing everything at level 1 or above gives 3 1 2 0. The
  // inner stretch is turned twice and so reads forwards again.
  const Case cases[] = {
      {{}, {}},
      {{0, 0, 0}, {0, 1, 2}},
      {{0, 1, 1, 0}, {0, 2, 1, 3}},
      {{1, 1, 1}, {2, 1, 0}},
      // Latin (level 2) inside Arabic keeps its order but sits where the Arabic puts it.
      {{1, 2, 2, 1}, {3, 1, 2, 0}},
      {{1, 2, 1, 2, 2}, {3, 4, 2, 1, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(VisualOrder(c.levels), c.order);
}

}  // namespace
}  // namespace eng
