/*
 * Tests a mixed set of helpers for colours, sorting, number texts, small sums and child lookup.
 * Most of the tests are tables that pair an input with its result. Parsers and lookups do not
 * throw on bad input: they return a fallback and log one error, so an eng::LogCapture around the
 * call is what tells a failure from a genuine zero or white. Sorting is checked for order and for
 * stability.
 */
#include "common/utils/utils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace Common::Utils {
namespace {

TEST(HexToColor, ParsesRgbAndOptionalAlphaWithEitherPrefix) {
  struct Case {
    const char* text;
    eng::Color colour;
  };
  // The two digits 80 are 128 of 255, so a half here is 0.50196, not 0.5.
  const float half = 128 / 255.0f;
  const Case cases[] = {
      {"#FF8000", {1, half, 0, 1}},      {"0xFF8000", {1, half, 0, 1}}, {"ff8000", {1, half, 0, 1}},
      {"#FF800080", {1, half, 0, half}},  // eight digits: alpha from the last two
      {"#FF8000A", {1, half, 0, 1}},      // seven: the seventh is ignored
      {"#FF8000AABB", {1, half, 0, 1}},   // ten: alpha only for exactly eight
      {"0x#00FF0080", {0, 1, 0, half}},   // every prefix goes
      {"#0x0000FF", {0, 0, 1, 1}},
  };
  for (const Case& c : cases) {
    eng::Color got = HexToColor(c.text);
    EXPECT_NEAR(got.r, c.colour.r, 1e-6f) << c.text;
    EXPECT_NEAR(got.g, c.colour.g, 1e-6f) << c.text;
    EXPECT_NEAR(got.b, c.colour.b, 1e-6f) << c.text;
    EXPECT_NEAR(got.a, c.colour.a, 1e-6f) << c.text;
  }
  EXPECT_NEAR(HexToColor("#FF8000").g, 0.50196f, 1e-5f);
}

TEST(HexToColor, RejectsShortOrNonHexTextWithAnErrorAndWhite) {
  // Besides short texts this has a bad digit in the colour, a blank, and bad digits in the alpha
  // pair. "-1-2-3" has the right length, but its pairs would pass a number parser that accepts
  // signs.
  for (const char* bad : {"", "#", "#FFF", "0x12345", "#GG8000", "#FF80 0", "#FF8000ZZ", "-1-2-3"}) {
    eng::LogCapture cap;
    // The fallback is also a valid colour, so only the error count shows that parsing failed.
    EXPECT_EQ(HexToColor(bad), eng::Color{}) << bad;
    EXPECT_EQ(cap.Errors(), 1) << bad;
  }
}

TEST(SetTextHexColor, WrapsTheTextInAColourTag) {
  EXPECT_EQ(SetTextHexColor("+200", "#FFD700"), "<color=#FFD700>+200</color>");
  // The colour is put in as given, without a check, so names work as well as hex codes.
  EXPECT_EQ(SetTextHexColor("", "red"), "<color=red></color>");
}

TEST(Sort, SortDataAscendsByKeyAndKeepsTheOrderOfEqualKeys) {
  std::vector<SortData> list;
  // The names are std::string on purpose: the any_cast below needs exactly the stored type and
  // would throw for a char pointer.
  const std::vector<std::pair<std::string, float>> items{{"a", 3}, {"b", 1}, {"c", 3}, {"d", -2}, {"e", 1}};
  for (const auto& [name, key] : items) list.emplace_back(name, key);
  Sort(list);
  std::string order;
  for (const auto& s : list) order += std::any_cast<std::string>(s.obj);
  // Keys -2, 1, 1, 3, 3: b stays before e and a before c, as they came in.
  EXPECT_EQ(order, "dbeac");

  std::vector<SortData> empty;
  Sort(empty);
  std::vector<SortData> one{{1, 5.0f}};
  Sort(one);
  EXPECT_EQ(std::any_cast<int>(one[0].obj), 1);
}

TEST(Sort, ANanKeyDoesNotBreakTheSort) {
  // NaN breaks the strict weak ordering that std::sort requires of its comparison. Here 2.0 stays
  // alone on the left, and only 1.0 and 0.5 on the right change places.
  std::vector<SortData> list{{0, 2.0f}, {1, std::nanf("")}, {2, 1.0f}, {3, 0.5f}};
  Sort(list);  // a NaN compares false both ways: it stays where it is and walls off its sides
  EXPECT_EQ(std::any_cast<int>(list[1].obj), 1);
  EXPECT_EQ(std::any_cast<int>(list[0].obj), 0);
  EXPECT_EQ(std::any_cast<int>(list[2].obj), 3);
  EXPECT_EQ(std::any_cast<int>(list[3].obj), 2);
}

TEST(Sort, IntegersAscendInArraysAndLists) {
  // The smallest integer is included because comparing by subtraction would overflow on it.
  int32_t array[] = {5, -1, 3, 3, 0, std::numeric_limits<int32_t>::min()};
  Sort(array);
  EXPECT_EQ(std::vector<int32_t>(std::begin(array), std::end(array)),
            (std::vector<int32_t>{std::numeric_limits<int32_t>::min(), -1, 0, 3, 3, 5}));
  std::vector<int32_t> list{2, 1};
  Sort(list);
  EXPECT_EQ(list, (std::vector<int32_t>{1, 2}));
}

TEST(Numbers, ParseWholeTextsAndRejectTheRest) {
  struct IntCase {
    const char* text;
    bool ok;
    int64_t value;
  };
  // Blanks at the ends and one sign are accepted. "2147483648" is one past the 32-bit range, and
  // "+-1" must not become -1 once its plus is skipped.
  const IntCase ints[] = {
      {"42", true, 42},
      {" -7 ", true, -7},
      {"+3", true, 3},
      {"2147483647", true, 2147483647},
      {"-2147483648", true, -2147483648LL},
      {"2147483648", false, 0},
      {"", false, 0},
      {"12a", false, 0},
      {"1.5", false, 0},
      {"+-1", false, 0},
      {"++1", false, 0},
      {"0x10", false, 0},
      {" ", false, 0},
  };
  for (const IntCase& c : ints) {
    eng::LogCapture cap;
    EXPECT_EQ(ToInt(c.text), c.value) << "\"" << c.text << "\"";
    EXPECT_EQ(cap.Errors(), c.ok ? 0 : 1) << "\"" << c.text << "\"";
  }
  // This is 2^53 + 1, which a double cannot hold, so a detour through floating point would show.
  EXPECT_EQ(Tolong("9007199254740993"), 9007199254740993LL);
  EXPECT_EQ(Tolong("-9223372036854775808"), std::numeric_limits<int64_t>::min());
  {
    eng::LogCapture cap;
    EXPECT_EQ(Tolong("9223372036854775808"), 0);
    EXPECT_EQ(cap.Errors(), 1);
  }

  EXPECT_FLOAT_EQ(ToFloat("1.5"), 1.5f);
  EXPECT_FLOAT_EQ(ToFloat(" -0.25 "), -0.25f);
  EXPECT_FLOAT_EQ(ToFloat("+3e2"), 300.0f);
  EXPECT_FLOAT_EQ(ToFloat("7"), 7.0f);
  // A comma is no decimal point, and "nanx" must fail even though it begins with a text that float
  // parsers know.
  for (const char* bad : {"", "1,5", "abc", "1.5x", "--1", "+-1", "nanx"}) {
    eng::LogCapture cap;
    EXPECT_EQ(ToFloat(bad), 0.0f) << bad;
    EXPECT_EQ(cap.Errors(), 1) << bad;
  }
}

TEST(SmallMaths, DistanceAndFillOffset) {
  EXPECT_FLOAT_EQ(GetMathfDis(-1.5f, 2.0f), 3.5f);
  // The offset is (fill - 1) × width: -0.75 × 200 = -150. A fill above 1 counts as 1.
  EXPECT_FLOAT_EQ(GetFillX(200, 0.25f), -150);
  EXPECT_FLOAT_EQ(GetFillX(200, 1), 0);
  EXPECT_FLOAT_EQ(GetFillX(200, 1.5f), 0) << "an over-full bar is not pushed right";
}

// An empty component, there only to be looked up by type.
struct Marker : eng::Component {};

TEST(Find, WalksChildPathsAndReportsWhatIsMissing) {
  eng::World world;
  eng::GameObject* root = world.Create("Root");
  eng::GameObject* bts = world.Create("Bts", root);
  eng::GameObject* ad = world.Create("AdBt", bts);
  ad->AddComponent<Marker>();
  ad->SetActive(false);  // inactive children are found too

  EXPECT_EQ(Find(root, "Bts/AdBt"), ad);
  EXPECT_NE(Find<Marker>(root, "Bts/AdBt"), nullptr);

  eng::LogCapture cap;
  EXPECT_EQ(Find(root, "Bts/Nope"), nullptr);
  EXPECT_EQ(Find<Marker>(root, "Bts"), nullptr);  // the child is there, the component is not
  EXPECT_EQ(Find(nullptr, "Bts"), nullptr);
  EXPECT_EQ(cap.Errors(), 3);
  // The message must name the path, so that a missing child can be traced from the log.
  EXPECT_TRUE(cap.Contains("Bts/Nope"));
}

}  // namespace
}  // namespace Common::Utils
