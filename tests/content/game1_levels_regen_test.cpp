// The shipped Game 1 level files are exactly what Game 1's generator makes with its default seed.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/log.h"
#include "game/modes/game1/levels/level_file.h"
#include "game/modes/game1/tools/levelgen/generator.h"

namespace {

constexpr int kLevels = 324;

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string LevelPath(int n) {
  return std::string(PUZZLES_SOURCE_DIR) + "/content/levels/game1/Level_" + std::to_string(n) + ".json";
}

TEST(Game1Levels, GeneratorRemakesTheShippedFilesByteForByte) {
  std::string why;
  eng::LogCapture log;  // every plan's trail is played on the game's board, which logs each win
  const auto set = levelgen::GenerateLevels(levelgen::GeneratorOptions{}, &why);
  EXPECT_EQ(log.Errors(), 0) << log.Text().substr(0, 2000);
  ASSERT_EQ(set.size(), size_t(kLevels)) << why;
  EXPECT_TRUE(why.empty()) << why;
  for (const auto& g : set) {
    EXPECT_EQ(Game::LevelToJson(g.level), ReadText(LevelPath(g.number)))
        << "Level_" << g.number << " differs; rerun levelgen";
  }
}

}  // namespace
