// The shipped Game 4 level file is what Game 4's generator makes with its default seed. Remaking
// all 600 levels takes minutes of CPU; the first six panels (the 5 x 5 and 5 x 6 boards: the lessons,
// then the first walls and stones, shared out by BalancePanels) are remade and compared line
// for line, which catches any change in the generator's or the solver's choices.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/modes/game4/levels/level_file4.h"
#include "game/modes/game4/tools/levelgen/generator.h"

namespace {

TEST(Game4Levels, GeneratorRemakesTheFirstBoardSizesOfTheShippedFile) {
  std::ifstream in(std::string(PUZZLES_SOURCE_DIR) + "/content/levels/game4/level", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  const std::vector<std::string> lines = Game::SplitLevel4File(text.str());
  ASSERT_EQ(lines.size(), size_t(levelgen4::kLevels));

  levelgen4::GeneratorOptions options;
  options.levels = 6 * levelgen4::kPanel;  // every 5 x 5 and 5 x 6 level
  std::string why;
  const auto set = levelgen4::GenerateLevels(options, &why);
  ASSERT_EQ(set.size(), size_t(options.levels)) << why;
  for (const auto& g : set) {
    EXPECT_EQ(Game::Level4ToLine(g.level), lines[static_cast<size_t>(g.number - 1)])
        << "level " << g.number << " differs; rerun levelgen4";
  }
  // The next level is a bigger board: the runs compared were whole.
  const Game::LevelDataPtr next = Game::ParseLevel4Line(options.levels + 1, lines[set.size()], "next");
  ASSERT_NE(next, nullptr);
  EXPECT_GT(next->width * next->height, 30);
}

}  // namespace
