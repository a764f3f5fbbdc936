// Game 3's colours and its built atlas: the twelve tile colours stay apart (the first ones
// farthest) and read on the board, each tile is drawn in its own colour, each number reads on the
// tile that shows it and fits the band a covered tile leaves visible, the sprites the view tints
// are white, and the lock's plate is where the view puts the opening number.
#include <gtest/gtest.h>

#include <algorithm>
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
using art_test::Luminance;
using art_test::Rgb;
using art_test::Sprite;
using nlohmann::json;

const fs::path kArt = fs::path(PUZZLES_SOURCE_DIR) / "content/art/Game3";
const fs::path kAtlas = fs::path(PUZZLES_BINARY_DIR) / "content/atlases";
constexpr int kColours = 12;
constexpr int kNumbers = 20;
// The board's navy and the volume's well, top and bottom, behind the tiles.
const char* const kBehind[] = {"#131F33", "#1A2842", "#0F1A2C"};
// The volume's geometry: tile height and the step from one tile to the next.
constexpr double kTileHeight = 0.28;
constexpr double kStep = 0.145;
constexpr double kVolumeHeight = 1.6;

class Game3Art : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::ifstream in(kAtlas / "Game3.json");
    doc = json::parse(in, nullptr, false);
    png = tools_test::LoadPng(kAtlas / "Game3.png");
  }
  static double Ppu() { return doc.value("pixelsPerUnit", 100.0); }
  // Size in world units.
  static double WorldW(const std::string& name) { return doc["sprites"][name]["rect"][2].get<int>() / Ppu(); }
  static double WorldH(const std::string& name) { return doc["sprites"][name]["rect"][3].get<int>() / Ppu(); }
  static Sprite Get(const std::string& name) { return art_test::GetSprite(doc, png, name); }
  static json doc;
  static tools_test::Image png;
};
json Game3Art::doc;
tools_test::Image Game3Art::png;

std::string Tile(int number) { return "NumItem" + std::to_string(std::min(number, kColours)); }
std::string Number(int number) { return "Num" + std::to_string(std::min(number, kNumbers)); }

TEST(Game3Palette, TwelveColoursApartTheFirstFarthestAndEachReadsBehindTheTiles) {
  const std::vector<std::string> pal = art_test::ReadPalette(kArt / "palette.json");
  ASSERT_EQ(pal.size(), static_cast<size_t>(kColours));
  const std::regex hex("#[0-9A-Fa-f]{6}");
  for (const std::string& c : pal) ASSERT_TRUE(std::regex_match(c, hex)) << c;
  for (int i = 0; i < kColours; i++) {
    for (const char* behind : kBehind) {
      EXPECT_GE(Contrast(FromHex(pal[i]), FromHex(behind)), 4.0) << "colour " << i << " on " << behind;
    }
    for (int j = 0; j < i; j++) {
      // A young board deals only the first numbers, and for longest: those must never be confused.
      const double need = i < 4 ? 60.0 : i < 6 ? 40.0 : 25.0;
      EXPECT_GE(LabDistance(FromHex(pal[i]), FromHex(pal[j])), need) << "colours " << j << " and " << i;
    }
  }
}

TEST_F(Game3Art, EverySpriteTheViewNamesIsInTheAtlas) {
  ASSERT_TRUE(doc.is_object()) << "Game3.json not built";
  std::vector<std::string> names = {"LevelLock",   "LevelUnlock",  "LevelGift",   "Volume",
                                    "VolumeGlass", "VolumeSelect", "VolumeReady", "RunSelect",
                                    "LockDefault", "LockCoin",     "LockAd",      "MergeFlash",
                                    "IconDeal",    "IconMerge",    "IconUndo",    "Background"};
  for (int k = 1; k <= kColours; k++) names.push_back("NumItem" + std::to_string(k));
  for (int k = 1; k <= kNumbers; k++) names.push_back("Num" + std::to_string(k));
  for (const std::string& n : names) EXPECT_TRUE(doc["sprites"].contains(n)) << n;
  // The run frame is stretched round runs of any length.
  for (int side = 0; side < 4; side++)
    EXPECT_GT(doc["sprites"]["RunSelect"]["border"][side].get<double>(), 0.0);
}

TEST_F(Game3Art, SpritesFitTheVolumesGeometry) {
  ASSERT_TRUE(doc.is_object()) << "Game3.json not built";
  const double volumeW = WorldW("Volume");
  for (int k = 1; k <= kColours; k++) {
    const std::string tile = Tile(k);
    // The tile's picture is its body plus a hair of margin: a wrong raster scale shows here.
    EXPECT_NEAR(WorldH(tile), kTileHeight, 0.03) << tile;
    EXPECT_LT(WorldW(tile), volumeW - 0.1) << tile << " is as wide as its volume";
  }
  EXPECT_GE(WorldH("Volume"), kVolumeHeight);
  // A covered tile shows only its top band: the figures must fit in it.
  for (int k = 1; k <= kNumbers; k++) {
    EXPECT_LE(WorldH(Number(k)), kStep) << Number(k);
    EXPECT_LT(WorldW(Number(k)), WorldW(Tile(k)) / 3) << Number(k);
  }
  // The overlays and the glows cover the whole volume.
  for (const char* over : {"LockDefault", "LockCoin", "LockAd", "VolumeSelect", "VolumeReady"}) {
    EXPECT_GE(WorldW(over), volumeW) << over;
    EXPECT_GE(WorldH(over), WorldH("Volume")) << over;
  }
}

TEST_F(Game3Art, EachTileIsNearestToItsOwnPaletteColour) {
  const std::vector<std::string> pal = art_test::ReadPalette(kArt / "palette.json");
  ASSERT_EQ(pal.size(), static_cast<size_t>(kColours));
  for (int k = 0; k < kColours; k++) {
    const Rgb mean = Get("NumItem" + std::to_string(k + 1)).Mean();
    double best = 0;
    const int nearest = art_test::NearestColour(mean, pal, best);
    EXPECT_EQ(nearest, k) << "NumItem" << k + 1 << " looks like colour " << nearest;
    // Half the closest two colours' distance: the shading may not walk a tile towards another.
    EXPECT_LT(best, 14.0) << "NumItem" << k + 1 << " drifts from " << pal[k];
  }
}

TEST_F(Game3Art, EachNumberReadsOnTheTileThatShowsItAndDiffersFromTheOthers) {
  std::vector<Sprite> nums;
  for (int k = 1; k <= kNumbers; k++) {
    nums.push_back(Get(Number(k)));
    const Sprite& n = nums.back();
    ASSERT_FALSE(n.alpha.empty()) << Number(k);
    // Every number from 12 up stands on the twelfth tile.
    EXPECT_GE(Contrast(n.Mean(), Get(Tile(k)).Mean()), 4.5) << Number(k) << " on " << Tile(k);
    int ink = 0;
    for (size_t i = 0; i < n.alpha.size(); i++) ink += n.Ink(i);
    EXPECT_GT(ink, static_cast<int>(n.alpha.size()) / 5) << Number(k) << " is too thin to read";
  }
  // No number may be a copy of another. Two numbers of one width that share a figure (16, 18)
  // overlap in most of their ink, so only a near-copy passes 0.95; different widths differ anyway.
  for (int a = 0; a < kNumbers; a++) {
    for (int b = 0; b < a; b++) {
      if (nums[a].w != nums[b].w || nums[a].h != nums[b].h) continue;
      int both = 0, either = 0;
      for (size_t i = 0; i < nums[a].alpha.size(); i++) {
        both += nums[a].Ink(i) && nums[b].Ink(i);
        either += nums[a].Ink(i) || nums[b].Ink(i);
      }
      EXPECT_LT(static_cast<double>(both) / either, 0.95) << "Num" << b + 1 << " and Num" << a + 1;
    }
  }
}

TEST_F(Game3Art, TheDefaultLockHasALightPlateWhereTheOpeningNumberGoes) {
  // The view puts Num{unlockNum} at 1.5 times its size 0.32 below the overlay's centre: the whole
  // of the largest such number must land on opaque light plate, so its dark ink reads.
  const Sprite lock = Get("LockDefault");
  ASSERT_FALSE(lock.alpha.empty());
  const double ppu = Ppu();
  const int cx = lock.w / 2, cy = lock.h / 2 + static_cast<int>(std::lround(0.32 * ppu));
  const int halfW = static_cast<int>(1.5 * WorldW("Num20") * ppu / 2),
            halfH = static_cast<int>(1.5 * 0.116 * ppu / 2);
  for (int dy : {-halfH, 0, halfH}) {
    for (int dx : {-halfW, 0, halfW}) {
      const size_t i = static_cast<size_t>(cy + dy) * lock.w + cx + dx;
      EXPECT_GT(lock.alpha[i], 0.95) << "at " << dx << ", " << dy;
      EXPECT_GT(Luminance(lock.rgb[i]), 0.8) << "at " << dx << ", " << dy;
    }
  }
}

TEST_F(Game3Art, TintedSpritesAreWhite) {
  // The view multiplies these by a selection, button or tile colour; a hue of their own would
  // shift it.
  for (const char* name : {"VolumeSelect", "RunSelect", "MergeFlash", "IconDeal", "IconMerge", "IconUndo"}) {
    const Sprite s = Get(name);
    ASSERT_FALSE(s.rgb.empty()) << name;
    for (size_t i = 0; i < s.rgb.size(); i++) {
      // Edges carry the rounding of premultiplied colour; inner shading may darken to 60 %.
      if (s.alpha[i] < 0.5) continue;
      const Rgb& c = s.rgb[i];
      ASSERT_LT(std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}), 0.08) << name << " pixel " << i;
      ASSERT_GT(std::min({c.r, c.g, c.b}), 0.6) << name << " pixel " << i;
    }
  }
}

}  // namespace
