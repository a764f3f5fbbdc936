// The shipped Game 1 level files are exactly what Game 1's generator makes with its default seed,
// and the figure families (known only to the generator) are spread out over the set.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/core/log.h"
#include "game/modes/game1/levels/level_file.h"
#include "game/modes/game1/tools/levelgen/generator.h"
#include "tests/content/level_sources.h"

namespace {

constexpr int kLevels = 324;

std::string LevelPath(int n) { return content_test::LevelSourcePath("game1", n); }

TEST(Game1Levels, GeneratorRemakesTheShippedFilesByteForByte) {
  std::string why;
  eng::LogCapture log;  // every plan's trail is played on the game's board, which logs each win
  const auto set = levelgen::GenerateLevels(levelgen::GeneratorOptions{}, &why);
  EXPECT_EQ(log.Errors(), 0) << log.Text().substr(0, 2000);
  ASSERT_EQ(set.size(), size_t(kLevels)) << why;
  EXPECT_TRUE(why.empty()) << why;
  for (const auto& g : set) {
    EXPECT_EQ(Game::LevelToJson(g.level), content_test::ReadText(LevelPath(g.number)))
        << "Level_" << g.number << " differs; rerun levelgen";
  }
  // Any 12 levels in a row draw from 12 different families.
  std::map<std::string, int> last;
  for (const auto& g : set) {
    auto it = last.find(g.family);
    if (it != last.end()) {
      EXPECT_GE(g.number - it->second, 12)
          << g.family << " at Level_" << it->second << " and Level_" << g.number;
    }
    last[g.family] = g.number;
  }
}

}  // namespace
