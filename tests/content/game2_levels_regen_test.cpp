// The shipped Game 2 level files are exactly what Game 2's generator makes with its default seed.
#include <gtest/gtest.h>

#include <string>

#include "game/modes/game2/levels/level_file.h"
#include "game/modes/game2/tools/levelgen/generator.h"
#include "tests/content/level_sources.h"

namespace {

constexpr int kLevels = 836;

std::string LevelPath(int n) { return content_test::LevelSourcePath("game2", n); }

TEST(Game2Levels, GeneratorRemakesTheShippedFilesByteForByte) {
  std::string why;
  const auto set = levelgen2::GenerateLevels(levelgen2::GeneratorOptions{}, &why);
  ASSERT_EQ(set.size(), size_t(kLevels)) << why;
  for (const auto& g : set) {
    EXPECT_EQ(Game::Level2ToJson(g.level), content_test::ReadText(LevelPath(g.number)))
        << "Level_" << g.number << " differs; rerun levelgen2";
  }
  // Nothing beyond the set.
  EXPECT_EQ(content_test::ReadText(LevelPath(kLevels + 1)), "");
}

}  // namespace
