// The shipped Game 2 level files are exactly what Game 2's generator makes with its default seed.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "game/modes/game2/levels/level_file.h"
#include "game/modes/game2/tools/levelgen/generator.h"

namespace {

constexpr int kLevels = 836;

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string LevelPath(int n) {
  return std::string(PUZZLES_SOURCE_DIR) + "/content/levels/game2/Level_" + std::to_string(n) + ".json";
}

TEST(Game2Levels, GeneratorRemakesTheShippedFilesByteForByte) {
  std::string why;
  const auto set = levelgen2::GenerateLevels(levelgen2::GeneratorOptions{}, &why);
  ASSERT_EQ(set.size(), size_t(kLevels)) << why;
  for (const auto& g : set) {
    EXPECT_EQ(Game::Level2ToJson(g.level), ReadText(LevelPath(g.number)))
        << "Level_" << g.number << " differs; rerun levelgen2";
  }
  // Nothing beyond the set.
  EXPECT_FALSE(std::ifstream(LevelPath(kLevels + 1)).good());
}

}  // namespace
