// The Game 2 levels we ship, as the game loads them from the built "Level2" bundle (fetch,
// unscramble, parse, check: tests/modes/game2/shipped_levels.h), are the committed sources byte
// for byte, fit the portrait board, have exactly one solution (the reference path), draw distinct
// figures and read as a designed progression. game2_levels_regen_test.cpp checks that they are
// exactly what Game 2's generator makes.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "game/modes/game2/levels/level_file.h"
#include "game/modes/game2/tools/levelgen/generator.h"
#include "game/modes/game2/tools/solver/path_count.h"
#include "game/modes/game2/tools/solver/path_rater.h"
#include "tests/content/level_sources.h"
#include "tests/modes/game2/shipped_levels.h"

namespace {

using Game::LevelData2;

constexpr int kLevels = game2_test::kShippedLevels;
constexpr int kPanel = 22;
constexpr int kBoardCells = Game::kLevel2MaxColumns * Game::kLevel2MaxRows;

std::string LevelPath(int n) { return content_test::LevelSourcePath("game2", n); }

// The loaded levels; an empty level where one did not load (the first test says which).
const std::vector<LevelData2>& Shipped() {
  static const std::vector<LevelData2> levels = [] {
    std::vector<LevelData2> out;
    for (const Game::LevelData2Ptr& level : game2_test::LoadShippedLevels().levels) {
      out.push_back(level ? *level : LevelData2{});
    }
    return out;
  }();
  return levels;
}

// The human rater's guesses for every level, worked out once.
const std::vector<int>& Guesses() {
  static const std::vector<int> guesses = [] {
    std::vector<int> out;
    for (const LevelData2& level : Shipped()) out.push_back(Game::RateLevel2(level).guesses);
    return out;
  }();
  return guesses;
}

// Per panel of 22 levels, the mean of `value` over its levels.
template <typename F>
std::vector<double> PanelMeans(F value) {
  std::vector<double> means;
  for (int p = 0; p < kLevels / kPanel; ++p) {
    double sum = 0;
    for (int n = p * kPanel + 1; n <= (p + 1) * kPanel; ++n) sum += value(n);
    means.push_back(sum / kPanel);
  }
  return means;
}

TEST(Game2Levels, TheBundleHoldsTheCommittedSourcesAndEveryLevelLoads) {
  const game2_test::ShippedLevels& shipped = game2_test::LoadShippedLevels();
  EXPECT_EQ(shipped.log, "") << "loading the shipped levels logged";
  ASSERT_EQ(shipped.levels.size(), size_t(kLevels));
  for (int n = 1; n <= kLevels; ++n) {
    const Game::LevelData2Ptr& level = shipped.levels[n - 1];
    ASSERT_NE(level, nullptr) << "Level_" << n << " does not load";
    EXPECT_EQ(level->level, n);
    // Written back, the loaded level is its source file: nothing was lost, added or misread on
    // the way through the packer, the scrambling and the parser.
    EXPECT_EQ(Game::Level2ToJson(*level), content_test::ReadText(LevelPath(n))) << "Level_" << n;
  }
  // Nothing past the last level.
  eng::LogCapture log;
  EXPECT_EQ(Game::LevelMgr().LoadLevel2(kLevels + 1), nullptr);
}

TEST(Game2Levels, EveryLevelFitsTheBoardAndItsPathIsTheOnlySolution) {
  for (int n = 1; n <= kLevels; ++n) {
    const LevelData2& level = Shipped()[n - 1];
    ASSERT_FALSE(level.L.empty()) << "Level_" << n;
    EXPECT_LE(level.w, Game::kLevel2MaxColumns) << "Level_" << n;
    EXPECT_LE(level.h, Game::kLevel2MaxRows) << "Level_" << n;
    const Game::Level2Paths paths = Game::CountLevel2Paths(level);
    EXPECT_EQ(paths.count, 1) << "Level_" << n << " has " << (paths.count ? "another" : "no") << " solution";
    EXPECT_EQ(paths.path, level.L) << "Level_" << n << ": the file's path is not the solution";
  }
}

TEST(Game2Levels, FiguresAreDistinctEvenTurnedOrMirrored) {
  std::map<std::string, int> first;
  for (int n = 1; n <= kLevels; ++n) {
    const auto [at, added] = first.emplace(levelgen2::FigureKey(Shipped()[n - 1]), n);
    EXPECT_TRUE(added) << "Level_" << n << " draws the figure of Level_" << at->second;
  }
}

TEST(Game2Levels, BoardsGrowFromAFirstLessonToMostOfTheBoard) {
  EXPECT_LE(Shipped()[0].L.size(), 9u);
  const std::vector<double> open = PanelMeans([](int n) { return double(Shipped()[n - 1].L.size()); });
  EXPECT_LE(open.front(), 12.0);
  // The last two panels open three quarters of the 7 x 9 board on average.
  EXPECT_GE((open[open.size() - 1] + open[open.size() - 2]) / 2, 0.75 * kBoardCells);
  // Most levels show blocked shapes.
  int blocked = 0;
  for (const LevelData2& level : Shipped()) blocked += level.BlockedCount() > 0;
  EXPECT_GE(blocked * 10, kLevels * 9);
}

TEST(Game2Levels, DifficultyNeverFallsFromOnePanelToTheNext) {
  for (int n = 1; n <= 50; ++n) EXPECT_EQ(Guesses()[n - 1], 0) << "Level_" << n << " needs a guess";
  const std::vector<double> guesses = PanelMeans([](int n) { return double(Guesses()[n - 1]); });
  for (size_t p = 1; p < guesses.size(); ++p) {
    EXPECT_GE(guesses[p], guesses[p - 1]) << "panel " << p + 1 << " is easier than the one before";
  }
  // The last panels need several guesses.
  EXPECT_GE((guesses[guesses.size() - 1] + guesses[guesses.size() - 2]) / 2, 3.0);
}

}  // namespace
