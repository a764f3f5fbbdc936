// level_icons end to end: draws the fixture levels, packs them with atlas_maker and reads the atlas
// back to check the sprites and what the thumbnails show.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/tools/png_read.h"
#include "tests/tools/tool_run.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using tools_test::Image;
using tools_test::LoadPng;
using tools_test::RunTool;
using tools_test::ScratchDir;

const fs::path kFixture = fs::path(PUZZLES_SOURCE_DIR) / "tests/tools/fixtures/level_icons";
constexpr int kSize = 180;

int Alpha(uint32_t p) { return static_cast<int>(p >> 24); }
int Red(uint32_t p) { return static_cast<int>((p >> 16) & 0xFF); }
int Green(uint32_t p) { return static_cast<int>((p >> 8) & 0xFF); }
int Blue(uint32_t p) { return static_cast<int>(p & 0xFF); }

// One sprite cut out of the atlas.
struct Sprite {
  int w = 0, h = 0;
  std::vector<uint32_t> px;
  uint32_t At(int x, int y) const { return px[static_cast<size_t>(y) * w + x]; }
  bool Ink(int x, int y) const { return Alpha(At(x, y)) > 128; }
};

struct Built {
  tools_test::RunResult run;
  json doc;
  Image png;
  fs::path out;

  Sprite Get(const std::string& name) const {
    Sprite s;
    const json& r = doc.at("sprites").at(name).at("rect");
    int x0 = r[0], y0 = r[1];
    s.w = r[2];
    s.h = r[3];
    for (int y = 0; y < s.h; y++) {
      for (int x = 0; x < s.w; x++) s.px.push_back(png.At(x0 + x, y0 + y));
    }
    return s;
  }
};

Built Build(const ScratchDir& dir, const fs::path& levels, int index) {
  Built b;
  b.out = dir.Path() / "atlases";
  b.run = RunTool(LEVEL_ICONS,
                  {levels.string(), (dir.Path() / "svg").string(), b.out.string(), std::to_string(index),
                   "--atlas-maker", ATLAS_MAKER},
                  dir.Path() / "log.txt");
  const fs::path json = b.out / ("LevelIcon" + std::to_string(index) + ".json");
  std::ifstream in(json);
  std::stringstream ss;
  ss << in.rdbuf();
  b.doc = json::parse(ss.str(), nullptr, false);
  b.png = LoadPng(b.out / ("LevelIcon" + std::to_string(index) + ".png"));
  return b;
}

// The bounding box of the sprite's opaque pixels.
struct Box {
  int left = 0, top = 0, right = 0, bottom = 0;  // inclusive
};

Box InkBox(const Sprite& s) {
  Box b{s.w, s.h, -1, -1};
  for (int y = 0; y < s.h; y++) {
    for (int x = 0; x < s.w; x++) {
      if (!s.Ink(x, y)) continue;
      b.left = std::min(b.left, x);
      b.right = std::max(b.right, x);
      b.top = std::min(b.top, y);
      b.bottom = std::max(b.bottom, y);
    }
  }
  return b;
}

// How many opaque pixels a column holds between rows y0 and y1.
int ColumnInk(const Sprite& s, int x, int y0, int y1) {
  int n = 0;
  for (int y = y0; y <= y1; y++) n += s.Ink(x, y) ? 1 : 0;
  return n;
}

TEST(LevelIcons, EachAtlasHoldsItsRangeOfLevelsAsEqualSquares) {
  struct Case {
    int index;
    std::set<std::string> sprites;
  };
  const Case cases[] = {{0, {"1", "7", "8", "9", "99"}}, {1, {"100"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    ScratchDir dir;
    Built b = Build(dir, kFixture, c.index);
    ASSERT_EQ(b.run.exitCode, 0) << b.run.output;
    ASSERT_FALSE(b.doc.is_discarded());
    EXPECT_EQ(b.doc.at("texture"), "LevelIcon" + std::to_string(c.index) + ".png");
    std::set<std::string> names;
    for (const auto& [name, sprite] : b.doc.at("sprites").items()) {
      names.insert(name);
      EXPECT_EQ(sprite.at("rect")[2], kSize) << name;
      EXPECT_EQ(sprite.at("rect")[3], kSize) << name;
    }
    EXPECT_EQ(names, c.sprites);
    // Only this range's pictures were drawn, so none of another range lingers in the folder.
    std::set<std::string> svgs;
    for (const auto& e : fs::directory_iterator(dir.Path() / "svg")) svgs.insert(e.path().stem().string());
    EXPECT_EQ(svgs, c.sprites);
  }
}

TEST(LevelIcons, FigureIsFittedCentredAndOnATransparentSquare) {
  ScratchDir dir;
  Built b = Build(dir, kFixture, 0);
  ASSERT_EQ(b.run.exitCode, 0) << b.run.output;
  // A square, a tall rectangle filling the whole grid and a lone horizontal line.
  struct Case {
    const char* name;
    int tall;  // +1 taller than wide (8 columns by 12 rows), -1 wider (one row), 0 square
  };
  for (auto [name, tall] : {Case{"1", 0}, Case{"99", 1}, Case{"9", -1}}) {
    SCOPED_TRACE(name);
    Sprite s = b.Get(name);
    for (auto [x, y] : {std::pair{0, 0}, {s.w - 1, 0}, {0, s.h - 1}, {s.w - 1, s.h - 1}}) {
      EXPECT_EQ(Alpha(s.At(x, y)), 0) << x << "," << y;
    }
    Box ink = InkBox(s);
    ASSERT_GE(ink.right, 0) << "nothing drawn";
    const int width = ink.right - ink.left, height = ink.bottom - ink.top;
    const int largest = std::max(width, height) + 1;
    EXPECT_GT(largest, s.w * 3 / 4);
    EXPECT_LT(largest, s.w);  // a margin is kept
    if (tall > 0) {
      EXPECT_GT(height, width * 5 / 4);
    } else if (tall < 0) {
      EXPECT_GT(width, height * 4);
    } else {
      EXPECT_NEAR(width, height, 4);
    }
    // Centred; the square's thicker double top edge makes its ink a little lopsided.
    const int slack = tall == 0 ? 3 : 1;
    EXPECT_NEAR(ink.left, s.w - 1 - ink.right, slack);
    EXPECT_NEAR(ink.top, s.h - 1 - ink.bottom, slack);
  }

  // The square's outline: light lines where its edges are, empty inside, teal dots at corners.
  Sprite sq = b.Get("1");
  Box ink = InkBox(sq);
  EXPECT_EQ(Alpha(sq.At(sq.w / 2, sq.h / 2)), 0);
  // The left and bottom (single) edges, found from the middle outwards.
  int leftEdge = 0;
  while (!sq.Ink(leftEdge, sq.h / 2)) leftEdge++;
  int leftEdgeEnd = leftEdge;
  while (sq.Ink(leftEdgeEnd, sq.h / 2)) leftEdgeEnd++;
  int bottomEdge = sq.h - 1;
  while (!sq.Ink(sq.w / 2, bottomEdge)) bottomEdge--;
  int bottomEdgeEnd = bottomEdge;
  while (sq.Ink(sq.w / 2, bottomEdgeEnd)) bottomEdgeEnd--;
  const int leftX = (leftEdge + leftEdgeEnd) / 2, bottomY = (bottomEdge + bottomEdgeEnd) / 2;
  EXPECT_LE(leftEdge - ink.left, 6) << "the edge lies at the figure's side";
  EXPECT_LE(ink.bottom - bottomEdge, 6);
  for (auto [x, y] : {std::pair{sq.w / 2, bottomY}, {leftX, sq.h / 2}}) {
    uint32_t p = sq.At(x, y);
    EXPECT_EQ(Alpha(p), 255) << x << "," << y;
    EXPECT_GT(Red(p), 150);
    EXPECT_GT(Green(p), 150);
    EXPECT_GT(Blue(p), Red(p));  // periwinkle leans blue
  }
  // The bottom-left corner point, where the two edges' centre lines meet, is a teal dot.
  uint32_t dot = sq.At(leftX, bottomY);
  EXPECT_EQ(Alpha(dot), 255);
  EXPECT_GT(Green(dot), Red(dot) + 60);
  EXPECT_GT(Blue(dot), Red(dot) + 60);
}

TEST(LevelIcons, DoubleLineIsThickerWithALightCentre) {
  ScratchDir dir;
  Built b = Build(dir, kFixture, 0);
  ASSERT_EQ(b.run.exitCode, 0) << b.run.output;
  Sprite sq = b.Get("1");  // its top edge is traced twice, the bottom edge once
  const int x = sq.w / 2;
  int top = ColumnInk(sq, x, 0, sq.h / 2);
  int bottom = ColumnInk(sq, x, sq.h / 2, sq.h - 1);
  EXPECT_GT(top, bottom * 3 / 2) << top << " vs " << bottom;
  int y = 0;
  while (!sq.Ink(x, y)) y++;
  uint32_t edge = sq.At(x, y + 1), core = sq.At(x, y + top / 2);
  EXPECT_EQ(Alpha(core), 255);
  EXPECT_GT(Red(core), Red(edge) + 20);  // whiter in the middle than at the rim
}

TEST(LevelIcons, OneWayLineHasAHeadAtItsMiddlePointingFromStartToEnd) {
  ScratchDir dir;
  Built b = Build(dir, kFixture, 0);
  ASSERT_EQ(b.run.exitCode, 0) << b.run.output;
  // The same horizontal line: one-way rightwards (7), one-way leftwards (8), two-way (9). Across
  // the line, count the figure's height a little left and right of the middle, and a quarter in.
  struct Case {
    const char* name;
    int direction;  // +1 points right, -1 left, 0 no head
  };
  for (const Case& c : {Case{"7", 1}, Case{"8", -1}, Case{"9", 0}}) {
    SCOPED_TRACE(c.name);
    Sprite s = b.Get(c.name);
    const int mid = s.w / 2;
    int left = ColumnInk(s, mid - 3, 0, s.h - 1);
    int right = ColumnInk(s, mid + 3, 0, s.h - 1);
    int bare = ColumnInk(s, s.w / 4 + 4, 0, s.h - 1);
    ASSERT_GT(bare, 0);
    if (c.direction == 0) {
      EXPECT_EQ(left, bare);
      EXPECT_EQ(right, bare);
      continue;
    }
    // A head's back is its wide end: wider at the back than at the tip, both wider than the line.
    int back = c.direction > 0 ? left : right;
    int tip = c.direction > 0 ? right : left;
    EXPECT_GT(back, tip);
    EXPECT_GT(tip, bare);
    // On the line itself the head shows whiter than the periwinkle line.
    const int row = s.h / 2;
    ASSERT_TRUE(s.Ink(s.w / 4 + 4, row));
    EXPECT_GT(Red(s.At(mid, row)), Red(s.At(s.w / 4 + 4, row)) + 30);
  }
}

TEST(LevelIcons, BadLevelFilesStopTheBuildNamingTheFile) {
  const std::string good =
      R"([{"startingGridPosition": 12, "endGridPositon": 34, "pathTag": 1, "direction": 1}])";
  auto line = [](const std::string& a, const std::string& b) {
    return "{\"startingGridPosition\": " + a + ", \"endGridPositon\": " + b + "}";
  };
  struct Case {
    const char* what;
    const char* file;
    std::string text;
    const char* message;
  };
  const Case cases[] = {
      {"not json", "Level_5.json", "[{\"startingGridPosition\": 1,", "the text is not JSON"},
      {"an object", "Level_5.json", "{\"startingGridPosition\": 1}", "array"},
      {"numbers", "Level_5.json", "[1, 2]", "not a JSON object"},
      {"no lines", "Level_5.json", "[]", "no lines"},
      {"both ends missing", "Level_5.json", "[{\"pathTag\": 1}]", "joins a point to itself"},
      {"grid as text", "Level_5.json", "[" + line("\"12\"", "34") + "]", "startingGridPosition"},
      {"grid as fraction", "Level_5.json", "[" + line("12", "3.5") + "]", "endGridPositon"},
      {"pathTag as text", "Level_5.json",
       R"([{"startingGridPosition": 1, "endGridPositon": 2, "pathTag": "2"}])", "pathTag"},
      {"grid above the last row", "Level_5.json", "[" + line("12", "129") + "]", "129"},
      {"negative grid", "Level_5.json", "[" + line("-1", "12") + "]", "-1"},
      {"column nine", "Level_5.json", "[" + line("12", "19") + "]", "19"},
      {"line to itself", "Level_5.json", "[" + line("12", "12") + "]", "joins a point to itself"},
      {"same line twice", "Level_5.json", "[" + line("12", "34") + "," + line("34", "12") + "]", "12_34"},
      {"leading zero", "Level_05.json", good, "leading zeros"},
      {"level zero", "Level_0.json", good, "leading zeros"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    // A good level beside the bad one: one bad file must still stop its whole atlas.
    dir.Write("levels/Level_4.json", good);
    dir.Write(std::string("levels/") + c.file, c.text);
    Built b = Build(dir, dir.Path() / "levels", 0);
    EXPECT_EQ(b.run.exitCode, 1);
    EXPECT_NE(b.run.output.find(c.file), std::string::npos) << b.run.output;
    EXPECT_NE(b.run.output.find(c.message), std::string::npos) << b.run.output;
    EXPECT_FALSE(fs::exists(b.out / "LevelIcon0.json"));
    EXPECT_FALSE(fs::exists(b.out / "LevelIcon0.png"));
  }
}

TEST(LevelIcons, AFileTheGameLoadsIsDrawnAsTheGameReadsIt) {
  // The game's parser reads a missing member as 0: this level is the line from 1 to 0.
  ScratchDir dir;
  dir.Write("levels/Level_4.json", R"([{"startingGridPosition": 1}])");
  Built b = Build(dir, dir.Path() / "levels", 0);
  ASSERT_EQ(b.run.exitCode, 0) << b.run.output;
  Sprite s = b.Get("4");
  Box ink = InkBox(s);
  EXPECT_GT(ink.right - ink.left, (ink.bottom - ink.top) * 4) << "one horizontal line";
}

TEST(LevelIcons, NoLevelFilesMakeNoAtlasAndNoError) {
  struct Case {
    const char* what;
    std::vector<std::string> files;  // relative to the levels folder; none: the folder is missing
  };
  const Case cases[] = {
      {"missing folder", {}},
      {"empty folder", {".keep"}},
      {"only other files and other ranges", {"notes.txt", "Level_.json", "Level_x.json", "Level_150.json"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    for (const std::string& f : c.files) {
      dir.Write("levels/" + f, R"([{"startingGridPosition": 12, "endGridPositon": 34}])");
    }
    Built b = Build(dir, dir.Path() / "levels", 0);
    EXPECT_EQ(b.run.exitCode, 0) << b.run.output;
    EXPECT_FALSE(fs::exists(b.out / "LevelIcon0.png"));
    EXPECT_FALSE(fs::exists(b.out / "LevelIcon0.json"));
  }
}

TEST(LevelIcons, BadArgumentsFail) {
  ScratchDir dir;
  const std::string levels = kFixture.string(), svg = (dir.Path() / "svg").string(),
                    out = (dir.Path() / "out").string();
  const std::vector<std::vector<std::string>> cases{
      {levels, svg, out, "0"},                                // no atlas_maker
      {levels, svg, out, "4", "--atlas-maker", ATLAS_MAKER},  // no such atlas
      {levels, svg, out, "x", "--atlas-maker", ATLAS_MAKER},
      {levels, svg, "0", "--atlas-maker", ATLAS_MAKER},  // a folder missing
      {levels, svg, out, "0", "--atlas-maker", ATLAS_MAKER, "--size", "10"},
      {levels, svg, out, "0", "--atlas-maker", ATLAS_MAKER, "--bogus"},
      {levels, svg, out, "0", "--atlas-maker", (dir.Path() / "no_such_tool").string()},
  };
  for (const auto& args : cases) {
    auto r = RunTool(LEVEL_ICONS, args, dir.Path() / "log.txt");
    EXPECT_NE(r.exitCode, 0) << args.back();
    EXPECT_FALSE(r.output.empty()) << args.back();
  }
  EXPECT_FALSE(fs::exists(dir.Path() / "out/LevelIcon0.png"));
}

}  // namespace
