// Game 4's colours and its built atlas: the palette's colours stay apart and read on the board,
// each dot is drawn in its own palette colour, each symbol reads on its dot and differs from the
// others in shape, and the sprites the view tints are white.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "tests/content/art_colour.h"
#include "tests/tools/png_read.h"

namespace {

namespace fs = std::filesystem;
using art_test::Contrast;
using art_test::FromHex;
using art_test::LabDistance;
using art_test::Rgb;
using art_test::Sprite;
using nlohmann::json;

const fs::path kArt = fs::path(PUZZLES_SOURCE_DIR) / "content/art/Game4";
const fs::path kAtlas = fs::path(PUZZLES_BINARY_DIR) / "content/atlases";
constexpr int kColours = 16;
// The board's navy and its tiles, as the game scenes draw them.
const char* const kBoard[] = {"#131F33", "#2A3A59"};

class Game4Art : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::ifstream in(kAtlas / "Game4.json");
    doc = json::parse(in, nullptr, false);
    png = tools_test::LoadPng(kAtlas / "Game4.png");
  }
  static Sprite Get(const std::string& name) { return art_test::GetSprite(doc, png, name); }
  static json doc;
  static tools_test::Image png;
};
json Game4Art::doc;
tools_test::Image Game4Art::png;

TEST(Game4Palette, SixteenColoursApartTheFirstFarthestAndEachReadsOnTheBoard) {
  const std::vector<std::string> pal = art_test::ReadPalette(kArt / "palette.json");
  ASSERT_EQ(pal.size(), static_cast<size_t>(kColours));
  const std::regex hex("#[0-9A-Fa-f]{6}");
  for (const std::string& c : pal) ASSERT_TRUE(std::regex_match(c, hex)) << c;
  for (int i = 0; i < kColours; i++) {
    for (const char* board : kBoard) {
      EXPECT_GE(Contrast(FromHex(pal[i]), FromHex(board)), 3.0) << "colour " << i << " on " << board;
    }
    for (int j = 0; j < i; j++) {
      // The smallest boards use only the first colours: those must never be confused.
      const double need = i < 6 ? 35.0 : 20.0;
      EXPECT_GE(LabDistance(FromHex(pal[i]), FromHex(pal[j])), need) << "colours " << j << " and " << i;
    }
  }
}

TEST_F(Game4Art, EverySpriteTheViewNamesIsInTheAtlas) {
  ASSERT_TRUE(doc.is_object()) << "Game4.json not built";
  std::vector<std::string> names = {"Cell", "DotLight", "LineH",  "LineV", "Hint",
                                    "Wall", "stone1",   "stone2", "stone3"};
  for (int k = 1; k <= kColours; k++) {
    names.push_back("Dot_" + std::to_string(k));
    names.push_back("Mark_" + std::to_string(k));
  }
  for (const std::string& n : names) EXPECT_TRUE(doc["sprites"].contains(n)) << n;
  // The wall between two cells of a row is drawn unturned: it must stand upright.
  const json& wall = doc["sprites"]["Wall"]["rect"];
  EXPECT_GT(wall[3].get<int>(), 3 * wall[2].get<int>());
}

TEST_F(Game4Art, EachDotIsNearestToItsOwnPaletteColour) {
  const std::vector<std::string> pal = art_test::ReadPalette(kArt / "palette.json");
  ASSERT_EQ(pal.size(), static_cast<size_t>(kColours));
  for (int k = 0; k < kColours; k++) {
    const Rgb mean = Get("Dot_" + std::to_string(k + 1)).Mean();
    double best = 0;
    const int nearest = art_test::NearestColour(mean, pal, best);
    EXPECT_EQ(nearest, k) << "Dot_" << k + 1 << " looks like colour " << nearest;
    // Half the closest two palette colours' distance: shading may not walk it towards another.
    EXPECT_LT(best, 14.0) << "Dot_" << k + 1 << " drifts from " << pal[k];
  }
}

TEST_F(Game4Art, EachSymbolReadsOnItsDotAndDiffersFromEveryOther) {
  const std::vector<std::string> pal = art_test::ReadPalette(kArt / "palette.json");
  ASSERT_EQ(pal.size(), static_cast<size_t>(kColours));
  std::vector<Sprite> marks;
  for (int k = 0; k < kColours; k++) {
    marks.push_back(Get("Mark_" + std::to_string(k + 1)));
    EXPECT_GE(Contrast(marks.back().Mean(), FromHex(pal[k])), 3.0) << "Mark_" << k + 1 << " on its dot";
  }
  // Shapes, not hues, tell the colours apart: no symbol may be a copy or a near-copy of another
  // (a disc and a square of the same size already differ in under a fifth of their pixels).
  for (int a = 0; a < kColours; a++) {
    for (int b = 0; b < a; b++) {
      ASSERT_EQ(marks[a].alpha.size(), marks[b].alpha.size());
      int both = 0, either = 0;
      for (size_t i = 0; i < marks[a].alpha.size(); i++) {
        both += marks[a].Ink(i) && marks[b].Ink(i);
        either += marks[a].Ink(i) || marks[b].Ink(i);
      }
      EXPECT_LT(static_cast<double>(both) / either, 0.92) << "Mark_" << b + 1 << " and Mark_" << a + 1;
    }
  }
}

TEST_F(Game4Art, TintedSpritesAreWhite) {
  // The view multiplies these by a path or tile colour; any hue of their own would shift it.
  for (const char* name : {"LineH", "LineV", "Hint", "DotLight", "Cell"}) {
    const Sprite s = Get(name);
    ASSERT_FALSE(s.rgb.empty()) << name;
    for (size_t i = 0; i < s.rgb.size(); i++) {
      if (s.alpha[i] < 0.5) continue;  // edges carry the rounding of premultiplied colour
      const Rgb& c = s.rgb[i];
      ASSERT_LT(std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}), 0.08) << name << " pixel " << i;
      ASSERT_GT(std::min({c.r, c.g, c.b}), 0.85) << name << " pixel " << i;
    }
  }
}

}  // namespace
