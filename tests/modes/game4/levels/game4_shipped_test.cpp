// The Game 4 levels we ship, as the game loads them from the built "Level3" bundle (fetch,
// unscramble, split, parse), are the committed file content/levels/game4/level line for line;
// every level is sound, has exactly one solution (its stored paths), keeps the design rules and
// the set reads as a designed progression. game4_levels_regen_test.cpp checks that they are what
// the generator makes.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/appface/asset_files.h"
#include "engine/core/log.h"
#include "framework/res/res_mgr.h"
#include "game/modes/game4/levels/level_file4.h"
#include "game/modes/game4/levels/level_mgr4.h"
#include "game/modes/game4/tools/levelgen/plan.h"
#include "game/modes/game4/tools/solver/dot_count.h"
#include "game/modes/game4/tools/solver/dot_rater.h"

#ifndef GAME4_PROOF_STRIDE
#define GAME4_PROOF_STRIDE 1
#endif

namespace {

constexpr int kLevels = levelgen4::kLevels;
constexpr int kPanel = levelgen4::kPanel;

std::string SourceText() {
  std::ifstream in(std::string(PUZZLES_SOURCE_DIR) + "/content/levels/game4/level", std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct Shipped {
  std::vector<std::string> bundleLines;
  std::vector<Game::LevelDataPtr> levels;  // level n at [n - 1]
  std::string log;
};

// Every level through LevelMgr4 over the built bundles, loaded once.
const Shipped& Load() {
  static const Shipped shipped = [] {
    Common::AssetFiles::SetPackagedRoot(std::string(PUZZLES_BINARY_DIR) + "/content/Resources");
    ZarResFrame::ResMgr::Reset();
    ZarResFrame::ResMgr::SetLoadType(ZarResFrame::LoadType::Resources);
    eng::LogCapture log;
    Game::LevelMgr4 mgr;
    Shipped out;
    for (int n = 1; n <= kLevels; ++n) out.levels.push_back(mgr.LoadLevel(n));
    out.bundleLines = mgr.levelStrs;
    out.log = log.Text();
    return out;
  }();
  return shipped;
}

const Game::LevelData& Level(int n) { return *Load().levels[static_cast<size_t>(n - 1)]; }

// The human rater's guesses for every level, worked out once.
const std::vector<int>& Guesses() {
  static const std::vector<int> guesses = [] {
    std::vector<int> out;
    for (int n = 1; n <= kLevels; ++n) out.push_back(Game::RateLevel4(Level(n)).guesses);
    return out;
  }();
  return guesses;
}

// Per panel (the last one may be short), the mean of `value` over its levels.
template <typename F>
std::vector<double> PanelMeans(F value) {
  std::vector<double> means;
  for (int start = 1; start <= kLevels; start += kPanel) {
    const int end = std::min(kLevels, start + kPanel - 1);
    double sum = 0;
    for (int n = start; n <= end; ++n) sum += value(n);
    means.push_back(sum / (end - start + 1));
  }
  return means;
}

TEST(Game4Shipped, TheBundleHoldsTheCommittedFileAndEveryLevelLoads) {
  const Shipped& shipped = Load();
  // Each load writes its size as a note (the loader's diagnostic); nothing worse.
  EXPECT_EQ(shipped.log.find("E:"), std::string::npos) << shipped.log;
  EXPECT_EQ(shipped.log.find("W:"), std::string::npos) << shipped.log;
  const std::vector<std::string> source = Game::SplitLevel4File(SourceText());
  ASSERT_EQ(source.size(), size_t(kLevels));
  // The packer's scrambling and the loader's unscrambling give back the file line for line.
  EXPECT_EQ(shipped.bundleLines, source);
  for (int n = 1; n <= kLevels; ++n) {
    ASSERT_NE(shipped.levels[static_cast<size_t>(n - 1)], nullptr) << "level " << n << " does not load";
    EXPECT_EQ(Game::Level4ToLine(Level(n)), source[static_cast<size_t>(n - 1)]) << "level " << n;
  }
}

TEST(Game4Shipped, EveryLevelIsSoundKeepsTheDesignRulesAndHasOneSolution) {
  for (int n = 1; n <= kLevels; ++n) {
    const Game::LevelData& level = Level(n);
    EXPECT_EQ(Game::CheckLevel4(level), "") << "level " << n;
    EXPECT_EQ(levelgen4::DesignProblem(level, n >= levelgen4::kDotsApartFrom), "") << "level " << n;
    EXPECT_LE(level.width, 9) << "level " << n << " is too wide for a portrait screen";
    if ((n - 1) % GAME4_PROOF_STRIDE != 0) continue;
    const Game::DotCount count = Game::CountLevel4(level);
    EXPECT_EQ(count.count, 1) << "level " << n << " has " << (count.count ? "another" : "no") << " solution";
    EXPECT_EQ(count.paths, level.lines) << "level " << n << ": the stored paths are not the solution";
  }
}

TEST(Game4Shipped, BoardsColoursWallsAndStonesGrowAsAProgression) {
  EXPECT_EQ(Level(1).width * Level(1).height, 25);
  EXPECT_EQ(Level(kLevels).width, 9);
  EXPECT_EQ(Level(kLevels).height, 11);
  int walls = 0, stones = 0;
  for (int n = 1; n <= kLevels; ++n) {
    const Game::LevelData& level = Level(n);
    if (n > 1) {
      EXPECT_GE(level.width * level.height, Level(n - 1).width * Level(n - 1).height) << "level " << n;
    }
    if (n <= levelgen4::kFeaturesAfter) {
      EXPECT_TRUE(level.walls.empty() && level.stones.empty()) << "level " << n << " shows walls or stones";
    }
    walls += !level.walls.empty();
    stones += !level.stones.empty();
  }
  EXPECT_GE(walls * 6, kLevels);
  EXPECT_GE(stones * 6, kLevels);
  const std::vector<double> colours = PanelMeans([](int n) { return double(Level(n).lines.size()); });
  EXPECT_LE(colours.front(), 5.0);
  EXPECT_GE(colours.back(), 9.0);
}

TEST(Game4Shipped, DifficultyNeverFallsFromOnePanelToTheNext) {
  for (int n = 1; n <= kPanel; ++n) EXPECT_EQ(Guesses()[static_cast<size_t>(n - 1)], 0) << "level " << n;
  const std::vector<double> guesses =
      PanelMeans([](int n) { return double(Guesses()[static_cast<size_t>(n - 1)]); });
  for (size_t p = 1; p < guesses.size(); ++p) {
    EXPECT_GE(guesses[p], guesses[p - 1]) << "panel " << p + 1 << " is easier than the one before";
  }
  EXPECT_GE(guesses.back(), 5.0);
}

}  // namespace
