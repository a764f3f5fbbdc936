// The Game 2 level file: what a sound level reads as, every fault it is refused for, the bytes
// the writer gives back, and LevelMgr's cache of the level being played.
#include "game/modes/game2/levels/level_file.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "build_settings.h"
#include "common/scramble/text_scramble.h"
#include "engine/core/log.h"
#include "game/modes/level_mgr.h"

namespace {

using Game::LevelData2Ptr;
using Game::LevelDatas2;

// Five of the six cells are on the path, which runs along y 0, steps to y 1 and stops at x 1,
// leaving (0, 1) out. Member order and the lack of spaces matter, because the writer's output is
// compared with this text.
constexpr const char* kThreeByTwo =
    R"({"w":3,"h":2,"L":[{"x":0,"y":0},{"x":1,"y":0},{"x":2,"y":0},{"x":2,"y":1},{"x":1,"y":1}]})";

TEST(Level2File, ReadsTheGridAndThePathInOrder) {
  std::string error;
  LevelData2Ptr level = Game::ParseLevel2Json(4, kThreeByTwo, "Level_4", &error);
  ASSERT_NE(level, nullptr) << error;
  EXPECT_EQ(level->level, 4);
  EXPECT_EQ(level->w, 3);
  EXPECT_EQ(level->h, 2);
  const std::vector<LevelDatas2> path{{0, 0}, {1, 0}, {2, 0}, {2, 1}, {1, 1}};
  EXPECT_EQ(level->L, path);
  EXPECT_EQ(level->BlockedCount(), 1);
  // The mask goes row by row, index y * w + x, so the cell off the path, (0, 1), is entry 1 * 3 +
  // 0 = 3.
  EXPECT_EQ(level->OpenMask(), (std::vector<bool>{true, true, true, false, true, true}));
}

TEST(Level2File, WritesWhatItReadsByteForByte) {
  LevelData2Ptr level = Game::ParseLevel2Json(1, kThreeByTwo, "Level_1");
  ASSERT_NE(level, nullptr);
  const std::string text = Game::Level2ToJson(*level);
  // The writer ends its text with a newline, which the source text lacks; the second parse shows
  // that the reader accepts it.
  EXPECT_EQ(text, std::string(kThreeByTwo) + "\n");
  LevelData2Ptr again = Game::ParseLevel2Json(1, text, "Level_1");
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->L, level->L);
}

// Both levels are covered: "v" sits beside the grid size and "c" inside a cell.
TEST(Level2File, UnknownMembersAreSkipped) {
  EXPECT_NE(Game::ParseLevel2Json(1, R"({"w":2,"h":1,"v":3,"L":[{"x":0,"y":0,"c":1},{"x":1,"y":0}]})", "L"),
            nullptr);
}

TEST(Level2File, RefusesEveryFaultWithOneMessageNamingTheLevel) {
  // Several texts hold more than one fault, so the expected message also fixes the order of
  // checks: a 0 x 2 grid with an empty path is reported for its size, not its path. Cells are
  // counted from 1 in messages while coordinates start at 0. 4294967296 is 2^32, which would
  // become 0 if it were cut to 32 bits.
  const std::map<std::string, std::string> faults{
      {"{", "the text is not JSON"},
      {"[1,2]", "the text is not a JSON object"},
      {R"({"h":2,"L":[]})", "\"w\" is missing"},
      {R"({"w":"3","h":2,"L":[]})", "\"w\" is not a 32-bit integer"},
      {R"({"w":3,"h":4294967296,"L":[]})", "\"h\" is not a 32-bit integer"},
      {R"({"w":0,"h":2,"L":[]})", "a grid of 0 x 2 does not fit the 7 x 9 board"},
      {R"({"w":8,"h":2,"L":[]})", "a grid of 8 x 2 does not fit the 7 x 9 board"},
      {R"({"w":7,"h":10,"L":[]})", "a grid of 7 x 10 does not fit the 7 x 9 board"},
      {R"({"w":2,"h":2})", "\"L\" is missing"},
      {R"({"w":2,"h":2,"L":{}})", "\"L\" is not an array of cells"},
      {R"({"w":2,"h":2,"L":[{"x":0,"y":0}]})", "the path has fewer than two cells"},
      {R"({"w":2,"h":2,"L":[{"x":0,"y":0},7]})", "cell 2 is not a JSON object"},
      {R"({"w":2,"h":2,"L":[{"x":0,"y":0},{"x":1}]})", "cell 2: \"y\" is missing"},
      {R"({"w":2,"h":2,"L":[{"x":0,"y":0},{"x":1.5,"y":0}]})", "cell 2: \"x\" is not a 32-bit integer"},
      {R"({"w":2,"h":2,"L":[{"x":0,"y":0},{"x":2,"y":0}]})", "cell 2 (2, 0) is off the grid"},
      {R"({"w":2,"h":2,"L":[{"x":0,"y":-1},{"x":0,"y":0}]})", "cell 1 (0, -1) is off the grid"},
      {R"({"w":2,"h":2,"L":[{"x":0,"y":0},{"x":1,"y":0},{"x":0,"y":0}]})",
       "cell 3 (0, 0) is already on the path"},
      {R"({"w":2,"h":2,"L":[{"x":0,"y":0},{"x":1,"y":1}]})", "cell 2 (1, 1) is not side by side with (0, 0)"},
  };
  for (const auto& [text, why] : faults) {
    std::string error;
    EXPECT_EQ(Game::ParseLevel2Json(9, text, "Level_9", &error), nullptr) << text;
    EXPECT_EQ(error, "Level_9: " + why + "; the level is not loaded") << text;
  }
  // With no error string passed, the message must go to the log instead.
  eng::LogCapture log;
  EXPECT_EQ(Game::ParseLevel2Json(9, "{", "Level_9"), nullptr);
  EXPECT_NE(log.Text().find("Level_9: the text is not JSON"), std::string::npos) << log.Text();
}

TEST(Level2File, AMissingFileIsNamed) {
  std::string error;
  EXPECT_EQ(Game::ReadLevel2File(1, "/nonexistent/Level_1.json", &error), nullptr);
  // A read failure is named by its path and lacks the "the level is not loaded" ending of the
  // parse faults.
  EXPECT_EQ(error, "/nonexistent/Level_1.json: cannot read the file");
}

// Puts plain JSON into the scrambled UTF-8 form that LoadLevel2 takes from its text source.
std::string Scramble(const std::string& plain) {
  return Common::Utils::Utf16ToUtf8(Common::Utils::TextEncrypt(plain, BuildSettings::kDataKey));
}

TEST(Level2Load, ReadsLevel2AndKeepsOneLevelApartFromGame1) {
  Game::LevelMgr mgr;
  std::vector<std::string> reads;
  // Every request is recorded, so the length of reads tells a cache hit from a second load.
  mgr.SetTextSource([&](const std::string& bundle, const std::string& asset) -> std::optional<std::string> {
    reads.push_back(bundle + "/" + asset);
    // This text unscrambles and is valid JSON, but has no "h", so the load fails in the level
    // parser.
    if (asset == "Level_666") return Scramble("{\"w\":2}");
    return Scramble(kThreeByTwo);
  });
  LevelData2Ptr first = mgr.LoadLevel2(3);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->level, 3);
  EXPECT_EQ(mgr.LoadLevel2(3), first);
  // Two loads of level 3 made one read; the second returned the cached pointer.
  EXPECT_EQ(reads, std::vector<std::string>{"Level2/Level_3"});
  EXPECT_EQ(mgr.levelData1, nullptr);

  // The source serves the same text for levels 3 and 4, so a new object here comes from the level
  // number, not from different content.
  LevelData2Ptr second = mgr.LoadLevel2(4);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);

  eng::LogCapture log;
  EXPECT_EQ(mgr.LoadLevel2(666), nullptr);
  EXPECT_NE(log.Text().find("Level_666: \"h\" is missing; the level is not loaded"), std::string::npos)
      << log.Text();
  EXPECT_EQ(mgr.levelData2, second) << "a damaged level leaves the cache as it was";
  // The source would answer for Level_0 with a sound level, so the null result comes from the
  // number itself.
  EXPECT_EQ(mgr.LoadLevel2(0), nullptr);
}

}  // namespace
