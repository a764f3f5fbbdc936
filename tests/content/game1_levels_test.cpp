// The Game 1 levels we ship, as the game loads them from the built "Level1" bundle (fetch,
// unscramble, parse, check: tests/modes/game1/shipped_levels.h), are the committed sources byte
// for byte, keep the level rules (the reference trail played on the game's own board), read as a
// designed progression whose first panels never show one drawing twice. game1_levels_regen_test.cpp checks
// that they are exactly what Game 1's generator makes. tests/modes/game1/levels/level_rules_test.cpp shows
// the rules catching each fault on small hand-made levels.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "game/modes/game1/levels/level_file.h"
#include "game/modes/game1/levels/level_rules.h"
#include "tests/content/level_sources.h"
#include "tests/modes/game1/shipped_levels.h"

namespace {

using Game::LevelData1;
using Game::LevelDatas1;

constexpr int kLevels = game1_test::kShippedLevels;
constexpr int kPanel = 18;
constexpr int kDistinctShapes = 3 * kPanel;  // the first panels never show a drawing twice

std::string LevelPath(int n) { return content_test::LevelSourcePath("game1", n); }

// The loaded levels; an empty level where one did not load (the first test says which).
const std::vector<LevelData1>& Shipped() {
  static const std::vector<LevelData1> levels = [] {
    std::vector<LevelData1> out;
    for (const Game::LevelData1Ptr& level : game1_test::LoadShippedLevels().levels) {
      out.push_back(level ? *level : LevelData1{});
    }
    return out;
  }();
  return levels;
}

int CountIf(const LevelData1& l, bool (LevelDatas1::*pred)() const) {
  int n = 0;
  for (const LevelDatas1& line : l.levelDatas) n += (line.*pred)();
  return n;
}

TEST(Game1Levels, TheBundleHoldsTheCommittedSourcesAndEveryLevelLoads) {
  const game1_test::ShippedLevels& shipped = game1_test::LoadShippedLevels();
  EXPECT_EQ(shipped.log, "") << "loading the shipped levels logged";
  ASSERT_EQ(shipped.levels.size(), size_t(kLevels));
  for (int n = 1; n <= kLevels; ++n) {
    const Game::LevelData1Ptr& level = shipped.levels[n - 1];
    ASSERT_NE(level, nullptr) << "Level_" << n << " does not load";
    EXPECT_EQ(level->level, n);
    // Written back, the loaded level is its source file: nothing was lost, added or misread on
    // the way through the packer, the scrambling and the parser.
    EXPECT_EQ(Game::LevelToJson(*level), content_test::ReadText(LevelPath(n))) << "Level_" << n;
  }
  // Nothing past the last level.
  eng::LogCapture log;
  EXPECT_EQ(Game::LevelMgr().LoadLevel1(kLevels + 1), nullptr);
}

TEST(Game1Levels, EveryShippedLevelKeepsTheRules) {
  for (int n = 1; n <= kLevels; ++n) {
    const LevelData1& level = Shipped()[n - 1];
    ASSERT_FALSE(level.levelDatas.empty()) << "Level_" << n;
    for (const auto& f : Game::CheckLevel(level)) {
      ADD_FAILURE() << "Level_" << n << ": " << Game::LevelFaultName(f.fault) << ": " << f.detail;
    }
  }
}

TEST(Game1Levels, FiguresAreDistinctEvenMirroredAndMostlySymmetric) {
  std::set<std::string> keys;
  int symmetric = 0;
  for (int n = 1; n <= kLevels; ++n) {
    const LevelData1& level = Shipped()[n - 1];
    EXPECT_TRUE(keys.insert(Game::FigureKey(level)).second) << "Level_" << n << " repeats a figure";
    symmetric += Game::IsMirrorSymmetric(level);
  }
  EXPECT_GE(symmetric * 3, kLevels * 2);
}

TEST(Game1Levels, TheFirstPanelsNeverRepeatADrawingEvenScaled) {
  std::map<std::string, int> first;  // shape key -> first level drawing it
  for (int n = 1; n <= kDistinctShapes; ++n) {
    const auto [at, added] = first.emplace(Game::ShapeKey(Shipped()[n - 1]), n);
    EXPECT_TRUE(added) << "Level_" << n << " draws the figure of Level_" << at->second;
  }
}

TEST(Game1Levels, ProgressionIntroducesMarksAndGrows) {
  const auto& set = Shipped();
  EXPECT_GE(set[0].levelDatas.size(), 3u);
  EXPECT_LE(set[0].levelDatas.size(), 4u);
  int firstOneWay = 0, firstDouble = 0;
  for (int n = 1; n <= kLevels; ++n) {
    if (!firstOneWay && CountIf(set[n - 1], &LevelDatas1::IsOneWay)) firstOneWay = n;
    if (!firstDouble && CountIf(set[n - 1], &LevelDatas1::IsDouble)) firstDouble = n;
  }
  EXPECT_GE(firstOneWay, 15);
  EXPECT_LE(firstOneWay, 25);
  EXPECT_GE(firstDouble, 35);
  EXPECT_LE(firstDouble, 45);

  double lastLines = 0;
  for (int n = kLevels - kPanel + 1; n <= kLevels; ++n) lastLines += set[n - 1].levelDatas.size();
  lastLines /= kPanel;
  EXPECT_GE(lastLines, 30.0);
  EXPECT_LE(lastLines, 40.0);

  // Difficulty: the panels' mean stuck share never falls.
  double previous = -1.0;
  for (int p = 0; p < kLevels / kPanel; ++p) {
    double sum = 0;
    for (int n = p * kPanel + 1; n <= (p + 1) * kPanel; ++n) sum += Game::LevelStuckShare(set[n - 1]);
    EXPECT_GE(sum / kPanel, previous) << "panel " << p + 1 << " is easier than the one before";
    previous = sum / kPanel;
  }
}

}  // namespace
