// Every shipped level: the solver finds its own trail from the level's source file, and the trail
// traces the whole level.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "game/modes/game1/levels/level_file.h"
#include "game/modes/game1/tools/solver/trail_solver.h"

namespace {

TEST(TrailSolver, SolvesEveryShippedLevel) {
  const std::filesystem::path dir = std::filesystem::path(PUZZLES_SOURCE_DIR) / "content/levels/game1";
  int levels = 0;
  for (int n = 1; std::filesystem::exists(dir / ("Level_" + std::to_string(n) + ".json")); ++n) {
    SCOPED_TRACE("level " + std::to_string(n));
    std::string error;
    const Game::LevelData1Ptr level =
        Game::ReadLevel1File(n, (dir / ("Level_" + std::to_string(n) + ".json")).string(), &error);
    ASSERT_NE(level, nullptr) << error;
    const Game::Game1Trail r = Game::SolveGame1Trail(*level);
    ASSERT_TRUE(r.found);
    EXPECT_TRUE(Game::CheckGame1Trail(*level, r.points, &error)) << error;
    ++levels;
  }
  EXPECT_EQ(levels, 324);
}

}  // namespace
