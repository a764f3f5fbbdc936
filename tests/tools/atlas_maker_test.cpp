// atlas_maker end to end: packs the fixture folder and checks the JSON, the PNG and the pixels.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "tests/tools/png_read.h"
#include "tests/tools/tool_run.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using tools_test::Image;
using tools_test::LoadPng;
using tools_test::RunTool;
using tools_test::ScratchDir;

const fs::path kFixture = fs::path(PUZZLES_SOURCE_DIR) / "tests/tools/fixtures/atlas";

// A sprite's own pixels within the texture; the extruded edge lies outside it.
struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
};

Rect RectOf(const json& sprite) {
  const json& r = sprite.at("rect");
  return {r[0].get<int>(), r[1].get<int>(), r[2].get<int>(), r[3].get<int>()};
}

// Parses without exceptions: a missing file gives empty text, and that or broken JSON yields a
// discarded value, so callers can check the tool's exit code first and report its output.
json ReadJson(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream ss;
  ss << in.rdbuf();
  return json::parse(ss.str(), nullptr, false);
}

struct Packed {
  tools_test::RunResult run;
  json doc;
  Image png;
};

// Runs the tool on `svgs` with the atlas name Test, `extra` following the three positional
// arguments. The outputs are read whatever the exit code was, so callers must check `run` before
// relying on `doc` or `png`.
Packed Pack(const ScratchDir& dir, const fs::path& svgs, const std::vector<std::string>& extra = {}) {
  std::vector<std::string> args{svgs.string(), (dir.Path() / "out").string(), "Test"};
  args.insert(args.end(), extra.begin(), extra.end());
  Packed p;
  p.run = RunTool(ATLAS_MAKER, args, dir.Path() / "log.txt");
  p.doc = ReadJson(dir.Path() / "out/Test.json");
  p.png = LoadPng(dir.Path() / "out/Test.png");
  return p;
}

// Checks what must hold for any packing: rects of the expected sizes, inside the texture together
// with their extruded edge, and far enough apart that neither padding nor extrusion overlaps.
void ExpectValidLayout(const Packed& p, const std::map<std::string, std::pair<int, int>>& sizes, int padding,
                       int extrude) {
  ASSERT_EQ(p.run.exitCode, 0) << p.run.output;
  ASSERT_FALSE(p.doc.is_discarded());
  EXPECT_EQ(p.doc.at("texture"), "Test.png");
  const json& sprites = p.doc.at("sprites");
  // Equal counts, together with the lookup of each expected name below, rule out unexpected
  // sprites.
  ASSERT_EQ(sprites.size(), sizes.size());
  ASSERT_GT(p.png.w, 0);
  int maxX = 0, maxY = 0;
  std::vector<Rect> rects;
  for (const auto& [name, size] : sizes) {
    ASSERT_TRUE(sprites.contains(name)) << name;
    Rect r = RectOf(sprites[name]);
    EXPECT_EQ(r.w, size.first) << name;
    EXPECT_EQ(r.h, size.second) << name;
    // The repeated edge needs room too: with an extrusion of 1, a sprite in the texture's corner
    // starts at 1,1 and not at 0,0.
    EXPECT_GE(r.x - extrude, 0) << name;
    EXPECT_GE(r.y - extrude, 0) << name;
    EXPECT_LE(r.x + r.w + extrude, p.png.w) << name;
    EXPECT_LE(r.y + r.h + extrude, p.png.h) << name;
    maxX = std::max(maxX, r.x + r.w + extrude);
    maxY = std::max(maxY, r.y + r.h + extrude);
    rects.push_back(r);
  }
  // The texture is as large as the packing needs, no larger.
  EXPECT_EQ(p.png.w, maxX);
  EXPECT_EQ(p.png.h, maxY);
  // Both neighbours bring their own extruded edge, with the padding between them. The defaults
  // give 2 * 1 + 2 = 4, the options test 2 * 2 + 5 = 9.
  const int gap = 2 * extrude + padding;
  for (size_t i = 0; i < rects.size(); i++) {
    for (size_t j = i + 1; j < rects.size(); j++) {
      const Rect& a = rects[i];
      const Rect& b = rects[j];
      // Being clear along one axis is enough. With a gap of 4, a sprite at x 1 and 40 wide ends at
      // 41, so one beside it may start at 45 or later, whatever its y.
      bool apart = a.x + a.w + gap <= b.x || b.x + b.w + gap <= a.x || a.y + a.h + gap <= b.y ||
                   b.y + b.h + gap <= a.y;
      EXPECT_TRUE(apart) << "sprites " << i << " and " << j << " are closer than " << gap << " px";
    }
  }
}

TEST(AtlasMaker, PacksFixtureWithBordersPivotsAndExtrudedEdges) {
  ScratchDir dir;
  Packed p = Pack(dir, kFixture);
  ExpectValidLayout(p, {{"block", {40, 20}}, {"frame", {32, 32}}, {"marker", {24, 30}}}, 2, 1);
  // A failed ASSERT in the helper only leaves the helper, so the test has to stop itself before
  // using a document that may be unreadable.
  if (HasFatalFailure()) return;
  const json& s = p.doc["sprites"];
  EXPECT_EQ(p.doc["pixelsPerUnit"], 100);
  // frame.svg is drawn at twice its viewBox, so its borders (in user units) double; the value in
  // the XML comment before the root element is ignored.
  EXPECT_EQ(s["frame"]["border"], json({8, 4, 6, 2}));
  EXPECT_EQ(s["block"]["border"], json({0, 0, 0, 0}));
  EXPECT_EQ(s["block"]["pivot"], json({0.5, 0.5}));
  EXPECT_EQ(s["marker"]["pivot"], json({0.25, 0.75}));

  // Each picture's pixels land in its rect, and its edge is repeated one pixel outwards.
  const std::map<std::string, uint32_t> colour{
      {"block", 0xFFFF0000u}, {"frame", 0xFF00FF00u}, {"marker", 0xFF0000FFu}};
  for (const auto& [name, argb] : colour) {
    Rect r = RectOf(s[name]);
    // Three points inside the rect (first pixel, centre, last pixel), then three just outside:
    // diagonally off the top-left corner, right of the middle and below the middle. The diagonal
    // one shows that corners are extruded as well.
    for (auto [x, y] : {std::pair{r.x, r.y},
                        {r.x + r.w / 2, r.y + r.h / 2},
                        {r.x + r.w - 1, r.y + r.h - 1},
                        {r.x - 1, r.y - 1},
                        {r.x + r.w, r.y + r.h / 2},
                        {r.x + r.w / 2, r.y + r.h}}) {
      EXPECT_EQ(p.png.At(x, y), argb) << name << " at " << x << "," << y;
    }
    // Beyond the extruded edge there is only the transparent gap.
    if (r.x >= 2) {
      // With an extrusion of 1, x - 1 is the repeated edge and x - 2 the first padding pixel. A
      // sprite at the texture's left side has x = 1, where x - 2 would fall outside the image,
      // hence the condition.
      EXPECT_EQ(p.png.At(r.x - 2, r.y) >> 24, 0u) << name;
    }
  }
}

TEST(AtlasMaker, ScalePaddingAndPixelsPerUnitOptions) {
  ScratchDir dir;
  Packed p = Pack(dir, kFixture, {"--scale", "1.5", "--padding", "5", "--ppu", "64", "--extrude", "2"});
  ExpectValidLayout(p, {{"block", {60, 30}}, {"frame", {48, 48}}, {"marker", {36, 45}}}, 5, 2);
  if (HasFatalFailure()) return;
  EXPECT_EQ(p.doc["pixelsPerUnit"], 64);
  // Borders scale with the picture: 8, 4, 6, 2 at the default scale, times 1.5. The sizes above
  // follow the same factor, such as 40 x 20 becoming 60 x 30.
  EXPECT_EQ(p.doc["sprites"]["frame"]["border"], json({12, 6, 9, 3}));
}

// The shared layout check is left out here because it demands a texture that fits the packing
// exactly, while rounding up to a power of two may leave spare room.
TEST(AtlasMaker, PowerOfTwoTexture) {
  ScratchDir dir;
  Packed p = Pack(dir, kFixture, {"--pot"});
  ASSERT_EQ(p.run.exitCode, 0) << p.run.output;
  // v & (v - 1) clears the lowest set bit, so only a power of two leaves nothing: 64 & 63 is 0,
  // but 96 & 95 is 64. Zero would pass that test, hence v > 0.
  auto pow2 = [](int v) { return v > 0 && (v & (v - 1)) == 0; };
  EXPECT_TRUE(pow2(p.png.w)) << p.png.w;
  EXPECT_TRUE(pow2(p.png.h)) << p.png.h;
}

TEST(AtlasMaker, BadInputFailsNamingTheProblemAndWritesNothing) {
  struct Case {
    const char* what;
    const char* file;  // nullptr: the folder stays empty
    const char* svg;
    // A fragment the tool's output must contain: the file's name, the attribute at fault or a word
    // of the complaint. For the wide border, the two sixes add up to 12 on a picture of 10.
    const char* message;
  };
  const Case cases[] = {
      {"not xml", "broken.svg", "<svg width='10' height='10'><rect", "broken.svg"},
      {"not an svg at all", "text.svg", "hello", "text.svg"},
      {"no size", "nosize.svg", "<svg xmlns='http://www.w3.org/2000/svg'><rect width='5' height='5'/></svg>",
       "nosize.svg"},
      {"border with three numbers", "b3.svg",
       "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10' data-border='1 2 3'/>", "data-border"},
      {"border wider than the picture", "wide.svg",
       "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10' data-border='6 0 6 0'/>", "larger"},
      {"pivot not a number", "pv.svg",
       "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10' data-pivot='x 1'/>", "data-pivot"},
      {"empty folder", nullptr, nullptr, "nothing to pack"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new folder for each case, so neither pictures nor output from an earlier case can affect
    // this one.
    ScratchDir dir;
    fs::create_directories(dir.Path() / "svg");
    // A good picture next to the bad one: one bad file must still stop the whole atlas.
    if (c.file) {
      dir.Write("svg/good.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='8' height='8'/>");
      dir.Write(std::string("svg/") + c.file, c.svg);
    }
    Packed p = Pack(dir, dir.Path() / "svg");
    EXPECT_NE(p.run.exitCode, 0);
    EXPECT_NE(p.run.output.find(c.message), std::string::npos) << p.run.output;
    EXPECT_FALSE(fs::exists(dir.Path() / "out/Test.json"));
  }
}

// Covers a missing atlas name, a missing input folder, a name that climbs out of the output
// folder, a zero scale, a number with trailing text, an option without its value and an unknown
// option.
TEST(AtlasMaker, BadArgumentsFail) {
  ScratchDir dir;
  const std::vector<std::vector<std::string>> cases{
      {kFixture.string(), (dir.Path() / "out").string()},
      {(dir.Path() / "missing").string(), (dir.Path() / "out").string(), "Test"},
      {kFixture.string(), (dir.Path() / "out").string(), "../Escape"},
      {kFixture.string(), (dir.Path() / "out").string(), "Test", "--scale", "0"},
      {kFixture.string(), (dir.Path() / "out").string(), "Test", "--scale", "2x"},
      {kFixture.string(), (dir.Path() / "out").string(), "Test", "--padding"},
      {kFixture.string(), (dir.Path() / "out").string(), "Test", "--bogus"},
  };
  for (const auto& args : cases) {
    // Calls the tool directly because Pack would always supply the three positional arguments.
    auto r = RunTool(ATLAS_MAKER, args, dir.Path() / "log.txt");
    EXPECT_NE(r.exitCode, 0) << args.back();
    EXPECT_FALSE(r.output.empty()) << args.back();
  }
  // The cases share one output folder, so a single check at the end shows that no run created it.
  EXPECT_FALSE(fs::exists(dir.Path() / "out"));
}

}  // namespace
