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

#include "tests/tools/png_read.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const fs::path kArt = fs::path(PUZZLES_SOURCE_DIR) / "content/art/Game4";
const fs::path kAtlas = fs::path(PUZZLES_BINARY_DIR) / "content/atlases";
constexpr int kColours = 16;
// The board's navy and its tiles, as the game scenes draw them.
const char* const kBoard[] = {"#131F33", "#2A3A59"};

struct Rgb {
  double r = 0, g = 0, b = 0;  // 0 … 1, sRGB
};

Rgb FromHex(const std::string& hex) {
  auto part = [&](int i) { return std::stoi(hex.substr(1 + 2 * i, 2), nullptr, 16) / 255.0; };
  return {part(0), part(1), part(2)};
}

double Linear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }
double Luminance(const Rgb& c) { return 0.2126 * Linear(c.r) + 0.7152 * Linear(c.g) + 0.0722 * Linear(c.b); }
double Contrast(const Rgb& a, const Rgb& b) {
  double la = Luminance(a), lb = Luminance(b);
  if (la < lb) std::swap(la, lb);
  return (la + 0.05) / (lb + 0.05);
}

// Distance in CIE L*a*b* (D65): about 2 is a just visible step.
double LabDistance(const Rgb& x, const Rgb& y) {
  auto lab = [](const Rgb& c, double out[3]) {
    double r = Linear(c.r), g = Linear(c.g), b = Linear(c.b);
    double v[3] = {(0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047, 0.2126 * r + 0.7152 * g + 0.0722 * b,
                   (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883};
    for (double& t : v) t = t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116.0;
    out[0] = 116 * v[1] - 16;
    out[1] = 500 * (v[0] - v[1]);
    out[2] = 200 * (v[1] - v[2]);
  };
  double a[3], b[3];
  lab(x, a);
  lab(y, b);
  return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
}

std::vector<std::string> Palette() {
  std::ifstream in(kArt / "palette.json");
  json doc = json::parse(in, nullptr, false);
  std::vector<std::string> out;
  if (doc.is_array()) {
    for (const json& e : doc) out.push_back(e.is_string() ? e.get<std::string>() : std::string());
  }
  return out;
}

// One sprite of the built atlas, straight (not premultiplied) colour.
struct Sprite {
  int w = 0, h = 0;
  std::vector<Rgb> rgb;
  std::vector<double> alpha;
  bool Ink(size_t i) const { return alpha[i] > 0.5; }
  // Mean colour of the mostly opaque pixels.
  Rgb Mean() const {
    Rgb m;
    int n = 0;
    for (size_t i = 0; i < rgb.size(); i++) {
      if (!Ink(i)) continue;
      m.r += rgb[i].r, m.g += rgb[i].g, m.b += rgb[i].b;
      n++;
    }
    if (n) m.r /= n, m.g /= n, m.b /= n;
    return m;
  }
};

class Game4Art : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::ifstream in(kAtlas / "Game4.json");
    doc = json::parse(in, nullptr, false);
    png = tools_test::LoadPng(kAtlas / "Game4.png");
  }
  static Sprite Get(const std::string& name) {
    Sprite s;
    if (!doc.is_object() || !doc["sprites"].contains(name)) {
      ADD_FAILURE() << "no sprite " << name;
      return s;
    }
    const json& r = doc["sprites"][name]["rect"];
    const int x0 = r[0], y0 = r[1];
    s.w = r[2];
    s.h = r[3];
    for (int y = 0; y < s.h; y++) {
      for (int x = 0; x < s.w; x++) {
        const uint32_t p = png.At(x0 + x, y0 + y);
        const double a = (p >> 24) / 255.0;
        auto ch = [&](int shift) { return a > 0 ? ((p >> shift) & 0xFF) / 255.0 / a : 0.0; };
        s.rgb.push_back({ch(16), ch(8), ch(0)});
        s.alpha.push_back(a);
      }
    }
    return s;
  }
  static json doc;
  static tools_test::Image png;
};
json Game4Art::doc;
tools_test::Image Game4Art::png;

TEST(Game4Palette, SixteenColoursApartTheFirstFarthestAndEachReadsOnTheBoard) {
  const std::vector<std::string> pal = Palette();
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
  const std::vector<std::string> pal = Palette();
  ASSERT_EQ(pal.size(), static_cast<size_t>(kColours));
  for (int k = 0; k < kColours; k++) {
    const Rgb mean = Get("Dot_" + std::to_string(k + 1)).Mean();
    int nearest = -1;
    double best = 1e9;
    for (int j = 0; j < kColours; j++) {
      const double d = LabDistance(mean, FromHex(pal[j]));
      if (d < best) best = d, nearest = j;
    }
    EXPECT_EQ(nearest, k) << "Dot_" << k + 1 << " looks like colour " << nearest;
    // Half the closest two palette colours' distance: shading may not walk it towards another.
    EXPECT_LT(best, 14.0) << "Dot_" << k + 1 << " drifts from " << pal[k];
  }
}

TEST_F(Game4Art, EachSymbolReadsOnItsDotAndDiffersFromEveryOther) {
  const std::vector<std::string> pal = Palette();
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
