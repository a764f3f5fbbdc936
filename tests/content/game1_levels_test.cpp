// The Game 1 level files we ship keep the level rules, read as a designed progression, and are
// exactly what tools/levelgen makes; the rules themselves are shown catching each fault on small
// hand-made levels.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tools/levelgen/generator.h"
#include "tools/levelgen/level_rules.h"

namespace {

using levelgen::Fault;
using levelgen::Level;
using levelgen::Line;

constexpr int kLevels = 324;
constexpr int kPanel = 18;

std::string LevelPath(int n) {
  return std::string(PUZZLES_SOURCE_DIR) + "/content/levels/game1/Level_" + std::to_string(n) + ".json";
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

const std::vector<Level>& Shipped() {
  static const std::vector<Level> levels = [] {
    std::vector<Level> out;
    for (int n = 1; n <= kLevels; ++n) {
      std::string why;
      auto level = levelgen::LevelFromJson(ReadText(LevelPath(n)), &why);
      out.push_back(level.value_or(Level{}));
      if (!level) ADD_FAILURE() << "Level_" << n << ": " << why;
    }
    return out;
  }();
  return levels;
}

int CountIf(const Level& l, bool (Line::*pred)() const) {
  int n = 0;
  for (const Line& line : l) n += (line.*pred)();
  return n;
}

TEST(Game1Levels, EveryShippedLevelKeepsTheRules) {
  for (int n = 1; n <= kLevels; ++n) {
    const Level& level = Shipped()[n - 1];
    ASSERT_FALSE(level.empty()) << "Level_" << n;
    for (const auto& f : levelgen::CheckLevel(level)) {
      ADD_FAILURE() << "Level_" << n << ": " << levelgen::FaultName(f.fault) << ": " << f.detail;
    }
  }
}

TEST(Game1Levels, FiguresAreDistinctEvenMirroredAndMostlySymmetric) {
  std::set<std::string> keys;
  int symmetric = 0;
  for (int n = 1; n <= kLevels; ++n) {
    const Level& level = Shipped()[n - 1];
    EXPECT_TRUE(keys.insert(levelgen::FigureKey(level)).second) << "Level_" << n << " repeats a figure";
    symmetric += levelgen::IsMirrorSymmetric(level);
  }
  EXPECT_GE(symmetric * 3, kLevels * 2);
}

TEST(Game1Levels, ProgressionIntroducesMarksAndGrows) {
  const auto& set = Shipped();
  EXPECT_GE(set[0].size(), 3u);
  EXPECT_LE(set[0].size(), 4u);
  int firstOneWay = 0, firstDouble = 0;
  for (int n = 1; n <= kLevels; ++n) {
    if (!firstOneWay && CountIf(set[n - 1], &Line::IsOneWay)) firstOneWay = n;
    if (!firstDouble && CountIf(set[n - 1], &Line::IsDouble)) firstDouble = n;
  }
  EXPECT_GE(firstOneWay, 15);
  EXPECT_LE(firstOneWay, 25);
  EXPECT_GE(firstDouble, 35);
  EXPECT_LE(firstDouble, 45);

  double lastLines = 0;
  for (int n = kLevels - kPanel + 1; n <= kLevels; ++n) lastLines += set[n - 1].size();
  lastLines /= kPanel;
  EXPECT_GE(lastLines, 30.0);
  EXPECT_LE(lastLines, 40.0);

  // Difficulty: the panels' mean stuck share never falls.
  double previous = -1.0;
  for (int p = 0; p < kLevels / kPanel; ++p) {
    double sum = 0;
    for (int n = p * kPanel + 1; n <= (p + 1) * kPanel; ++n) sum += levelgen::LevelStuckShare(set[n - 1]);
    EXPECT_GE(sum / kPanel, previous) << "panel " << p + 1 << " is easier than the one before";
    previous = sum / kPanel;
  }
}

TEST(Game1Levels, GeneratorRemakesTheShippedFilesByteForByte) {
  std::string why;
  const auto set = levelgen::GenerateLevels(levelgen::GeneratorOptions{}, &why);
  ASSERT_EQ(set.size(), size_t(kLevels)) << why;
  EXPECT_TRUE(why.empty()) << why;
  for (const auto& g : set) {
    EXPECT_EQ(levelgen::LevelToJson(g.level), ReadText(LevelPath(g.number)))
        << "Level_" << g.number << " differs; rerun levelgen";
  }
}

// Records: start, end, solution number, pathTag, direction.
Line L(int a, int b, int pos, int tag = 1, int dir = 1) { return Line{a, b, pos, tag, dir, ""}; }

struct BadLevel {
  const char* name;
  Level level;
  Fault fault;
};

TEST(Game1LevelRules, EachCheckCatchesItsFault) {
  const BadLevel cases[] = {
      {"column 9 is off the board", {L(8, 9, 1)}, Fault::OffGrid},
      {"row 13 is off the board", {L(120, 130, 1)}, Fault::OffGrid},
      {"a line to itself", {L(11, 11, 1)}, Fault::SelfLoop},
      {"the same pair twice", {L(11, 12, 1), L(12, 11, 2)}, Fault::RepeatedPair},
      {"runs over a third point", {L(10, 12, 1), L(12, 22, 2), L(22, 11, 3)}, Fault::ThroughPoint},
      {"shares a stretch",
       {L(10, 12, 1), L(12, 22, 2), L(22, 21, 3), L(21, 11, 4), L(11, 13, 5)},
       Fault::Overlap},
      {"number used twice", {L(10, 11, 1), L(11, 21, 1)}, Fault::Numbering},
      {"gap after a single line", {L(10, 11, 1), L(11, 21, 3)}, Fault::Numbering},
      {"no number 1", {L(10, 11, 2), L(11, 21, 3)}, Fault::Numbering},
      {"steps do not meet", {L(10, 11, 1), L(21, 22, 2)}, Fault::BrokenTrail},
      {"the step after a double line starts where it came back to",
       {L(10, 11, 1, 2), L(11, 21, 3)},
       Fault::BrokenTrail},
      {"a one-way double runs back against its arrow",
       {L(10, 11, 1, 2, 2), L(10, 20, 3)},
       Fault::OneWayBackwards},
      {"a double line run once", {L(10, 11, 1, 2), L(11, 21, 2)}, Fault::Coverage},
      {"a double line run once at the end", {L(10, 11, 1), L(11, 21, 2, 2)}, Fault::Coverage},
  };
  for (const BadLevel& c : cases) {
    bool found = false;
    for (const auto& f : levelgen::CheckLevel(c.level)) found |= f.fault == c.fault;
    EXPECT_TRUE(found) << c.name << ": expected " << levelgen::FaultName(c.fault);
  }
}

TEST(Game1LevelRules, SoundLevelReadsAsItsTrail) {
  // 10 -> 11 one-way, out and back along the double 11-21, then 11 -> 12.
  const Level level = {L(10, 11, 1, 1, 2), L(11, 21, 2, 2), L(11, 12, 4)};
  EXPECT_TRUE(levelgen::CheckLevel(level).empty());
  EXPECT_EQ(levelgen::ReferencePath(level), (std::vector<int>{10, 11, 21, 11, 12}));
  const auto back = levelgen::LevelFromJson(levelgen::LevelToJson(level));
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(levelgen::LevelToJson(*back), levelgen::LevelToJson(level));
}

TEST(Game1LevelRules, BoardRefusesOneWayBackwardsAndSpentLines) {
  levelgen::Board board({L(10, 11, 1, 1, 2), L(11, 21, 2, 2)});
  EXPECT_FALSE(board.Move(11, 10));  // against the arrow
  EXPECT_TRUE(board.Move(10, 11));
  EXPECT_FALSE(board.Move(11, 10));  // spent
  EXPECT_TRUE(board.Move(11, 21));
  EXPECT_TRUE(board.Move(21, 11));  // a double line takes a second pass
  EXPECT_FALSE(board.Move(11, 21));
  EXPECT_EQ(board.PassesLeft(), 0);
}

TEST(Game1LevelRules, StuckShareOfKnownFigures) {
  struct Case {
    const char* name;
    Level level;
    int start;
    double lo, hi;
  };
  const Case cases[] = {
      {"triangle never sticks", {L(10, 12, 1), L(12, 31, 2), L(31, 10, 3)}, 10, 0.0, 0.0},
      {"path from its middle always sticks", {L(10, 11, 1), L(11, 12, 2)}, 11, 1.0, 1.0},
      {"path from an end never sticks", {L(10, 11, 1), L(11, 12, 2)}, 10, 0.0, 0.0},
      // From 11 a triangle with a tail 11-13: going to 13 first sticks, the two ways round do not.
      {"one step in three sticks", {L(10, 11, 1), L(11, 21, 2), L(21, 10, 3), L(11, 13, 4)}, 11, 0.28, 0.39},
  };
  for (const Case& c : cases) {
    const double share = levelgen::StuckShare(c.level, c.start, 3000, 7);
    EXPECT_GE(share, c.lo) << c.name;
    EXPECT_LE(share, c.hi) << c.name;
  }
}

TEST(Game1LevelRules, FigureKeyIgnoresShiftAndMirrorButNotShape) {
  const Level a = {L(10, 12, 1), L(12, 31, 2), L(31, 10, 3)};
  const Level shifted = {L(34, 36, 1), L(36, 55, 2), L(55, 34, 3)};
  const Level mirrored = {L(18, 16, 1), L(16, 37, 2), L(37, 18, 3)};
  const Level other = {L(10, 12, 1), L(12, 32, 2), L(32, 10, 3)};
  EXPECT_EQ(levelgen::FigureKey(a), levelgen::FigureKey(shifted));
  EXPECT_EQ(levelgen::FigureKey(a), levelgen::FigureKey(mirrored));
  EXPECT_NE(levelgen::FigureKey(a), levelgen::FigureKey(other));
  EXPECT_TRUE(levelgen::IsMirrorSymmetric({L(3, 5, 1), L(5, 24, 2), L(24, 3, 3)}));
  EXPECT_FALSE(levelgen::IsMirrorSymmetric(a));
}

}  // namespace
