/*
 * Runs ParseRichText on tagged strings and compares the spans it returns with hand-written lists.
 * The parameterised test runs once per table row and passes the parser the same base colour and
 * size that Plain and With put into the expected spans. Two tests outside the table reach the
 * optional arguments, base bold and scale. On a mismatch the PrintTo overloads make spans and rows
 * readable.
 */
#include "engine/text/rich_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace eng {

// Readable failure output for span lists.
void PrintTo(const TextSpan& s, std::ostream* os) {
  *os << "{\"" << s.text << "\" rgba(" << int(Color::Byte(s.color.r)) << "," << int(Color::Byte(s.color.g))
      << "," << int(Color::Byte(s.color.b)) << "," << int(Color::Byte(s.color.a)) << ") size " << s.size
      << (s.bold ? " bold" : "") << (s.italic ? " italic" : "") << "}";
}

namespace {

// SameLookMerges depends on these two values: its white and size 10 tags must look the same as the
// base, or its three letters would not merge into one span.
const Color kBase = Color::White();
constexpr float kSize = 10;
const Color kRed = Color::FromBytes(255, 0, 0);
const Color kGreen = Color::FromBytes(0, 255, 0);
const Color kBlue = Color::FromBytes(0, 0, 255);

TextSpan Plain(std::string t) { return {std::move(t), kBase, kSize, false, false}; }
TextSpan With(std::string t, Color c, float size = kSize, bool bold = false, bool italic = false) {
  return {std::move(t), c, size, bold, italic};
}

// One table row. The name becomes the last part of the generated test name, so it must be unique
// in the table and hold no spaces.
struct Case {
  const char* name;
  const char* input;
  std::vector<TextSpan> expected;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class RichTextCases : public ::testing::TestWithParam<Case> {};

TEST_P(RichTextCases, Parses) {
  const Case& c = GetParam();
  EXPECT_EQ(ParseRichText(c.input, kBase, kSize), c.expected) << "input: " << c.input;
}

// Neighbouring spans that look alike are merged: in CaseInsensitive a named blue x and a hex blue
// y come back as one xy. A closer ends the innermost open tag of its own kind, so in
// MisnestedClosersEndTheirOwnKind the b loses red but keeps size 20. A tag that can't be parsed
// stays in the output as typed, brackets included, and so does a closer without an opener.
INSTANTIATE_TEST_SUITE_P(
    Table, RichTextCases,
    ::testing::Values(
        Case{"Plain", "Hello", {Plain("Hello")}}, Case{"Empty", "", {}},
        Case{"OnlyTags", "<b></b><color=red></color>", {}},
        Case{"ColorName", "a<color=red>b</color>c", {Plain("a"), With("b", kRed), Plain("c")}},
        Case{"ColorHex6", "<color=#00FF00>g</color>", {With("g", kGreen)}},
        Case{"ColorHex8", "<color=#11223344>q", {With("q", Color::FromBytes(0x11, 0x22, 0x33, 0x44))}},
        Case{"CaseInsensitive", "<COLOR=Blue>x</Color><color=#0000ff>y", {With("xy", kBlue)}},
        Case{"Nested",
             "<color=#00FF00>x<size=20>y</size>z</color>w",
             {With("x", kGreen), With("y", kGreen, 20), With("z", kGreen), Plain("w")}},
        Case{"NestedSameKind",
             "<color=red>r<color=blue>b</color>r</color>",
             {With("r", kRed), With("b", kBlue), With("r", kRed)}},
        Case{"UnclosedRunsToEnd",
             "<size=12.5>big <color=red>red",
             {With("big ", kBase, 12.5f), With("red", kRed, 12.5f)}},
        Case{"MisnestedClosersEndTheirOwnKind",
             "<color=red><size=20>a</color>b</size>c",
             {With("a", kRed, 20), With("b", kBase, 20), Plain("c")}},
        Case{"BoldItalic",
             "<b>B</b><i>I</i><b><i>X</i></b>",
             {With("B", kBase, kSize, true), With("I", kBase, kSize, false, true),
              With("X", kBase, kSize, true, true)}},
        Case{"NestedBoldStaysBoldUntilOuterCloser",
             "<b><b>x</b>y</b>z",
             {With("xy", kBase, kSize, true), Plain("z")}},
        Case{"SameLookMerges", "a<color=white>b</color><size=10>c</size>", {Plain("abc")}},
        Case{"BadColorValue", "<color=zz>x", {Plain("<color=zz>x")}},
        Case{"ShortHex", "<color=#12345>x", {Plain("<color=#12345>x")}},
        Case{"NonHexDigits", "<color=#GG0000>x", {Plain("<color=#GG0000>x")}},
        Case{"EmptySize", "<size=>x", {Plain("<size=>x")}},
        Case{"ZeroSize", "<size=0>x", {Plain("<size=0>x")}},
        Case{"NegativeSize", "<size=-3>x", {Plain("<size=-3>x")}},
        Case{"HugeSize", "<size=5000>x", {Plain("<size=5000>x")}},
        Case{"SizeWithUnit", "<size=12px>x", {Plain("<size=12px>x")}},
        Case{"EmptyTag", "a<>b", {Plain("a<>b")}},
        Case{"SpaceAfterBracket", "< color=red>x", {Plain("< color=red>x")}},
        Case{"UnknownTag", "<blink>x</blink>", {Plain("<blink>x</blink>")}},
        Case{"LiteralLessThan", "a < b and 1<2", {Plain("a < b and 1<2")}},
        Case{"UnterminatedTag", "x<color=red", {Plain("x<color=red")}},
        Case{"CloserWithoutOpener", "</size>x</color>", {Plain("</size>x</color>")}},
        Case{"ExtraCloserAfterBalanced", "<b>x</b></b>", {With("x", kBase, kSize, true), Plain("</b>")}},
        Case{"StrayBracketBeforeTag", "<<color=red>x", {Plain("<"), With("x", kRed)}},
        Case{"Utf8PassesThrough", "<color=red>سلام</color> 中文", {With("سلام", kRed), Plain(" 中文")}}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// The fourth argument is the bold state outside tags. The colour tag changes colour alone, so the
// b inside it is still bold.
TEST(RichText, BaseBoldAppliesOutsideTags) {
  std::vector<TextSpan> spans = ParseRichText("a<color=red>b", kBase, kSize, true);
  ASSERT_EQ(spans.size(), 2u);
  EXPECT_TRUE(spans[0].bold);
  EXPECT_TRUE(spans[1].bold);
}

// The scale multiplies sizes written in tags and leaves the base alone, since the caller passes
// that already scaled: 52 * 0.5 gives 26, while 25 stays 25 and does not become 12.5.
TEST(RichText, SizeTagsFollowTheLabelsScale) {
  // A label drawn at half size on a small canvas: its 50-unit base is 25 px, a 52-unit tag 26 px.
  std::vector<TextSpan> spans = ParseRichText("a<size=52>b</size>", kBase, 25, false, 0.5f);
  ASSERT_EQ(spans.size(), 2u);
  EXPECT_FLOAT_EQ(spans[0].size, 25);
  EXPECT_FLOAT_EQ(spans[1].size, 26);
}

}  // namespace
}  // namespace eng
