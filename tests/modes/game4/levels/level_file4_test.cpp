// The Game 4 level line: what a line reads as (the grid of cells, walls kept and dropped, a cell
// named twice), every fault it is refused for, the writer's round trip, the strict check the
// shipped levels pass, and LevelMgr4's lines and its random level beyond the file.
#include "game/modes/game4/levels/level_file4.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "build_settings.h"
#include "common/scramble/text_scramble.h"
#include "engine/core/log.h"
#include "game/modes/game4/levels/level_mgr4.h"

namespace {

using Game::LevelDataPtr;
using Game::Point;

// Every line is read as level 3 under the label "level:3", which is why the tests below expect
// that number in the level and that prefix in the errors. Without an error string the reason goes
// into a local one and is lost, so the caller sees a refusal only as null.
LevelDataPtr Parse(const std::string& line, std::string* error = nullptr) {
  std::string own;
  LevelDataPtr level = Game::ParseLevel4Line(3, line, "level:3", error ? error : &own);
  return level;
}

TEST(Level4File, ReadsTheExampleLine) {
  std::string error;
  // Semicolons part the header from the paths, and commas part the header's fields: here size 3:2,
  // wall 1|4 and stone 5. A cell index is row times width plus column, so 4 is (1, 1) and 5 is (2,
  // 1).
  LevelDataPtr level = Parse("1,3:2,1|4,5;0,1,2;3,4", &error);
  ASSERT_NE(level, nullptr) << error;
  // The number is the one the caller passes, not the 1 that opens the line.
  EXPECT_EQ(level->level, 3);
  EXPECT_EQ(level->width, 3);
  EXPECT_EQ(level->height, 2);
  EXPECT_EQ(level->lines, (std::vector<std::vector<int32_t>>{{0, 1, 2}, {3, 4}}));
  EXPECT_EQ(level->stones, std::vector<int32_t>{5});
  const Game::DotData* first = level->Dot(0, 0);
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->isDot);
  EXPECT_EQ(first->lineColor, 0);
  EXPECT_FALSE(level->Dot(1, 0)->isDot);  // the path's inner cell
  EXPECT_TRUE(level->Dot(2, 0)->isDot);
  EXPECT_EQ(level->Dot(0, 1)->lineColor, 1);  // cell 3 is (0, 1): row 0 is the bottom row
  const Game::DotData* stone = level->Dot(2, 1);
  ASSERT_NE(stone, nullptr);
  EXPECT_TRUE(stone->isStone);
  EXPECT_FALSE(stone->isDot);
  // The two paths take colours 0 and 1 in their order, so 2 is the first number that no path uses.
  EXPECT_EQ(stone->lineColor, 2);  // the number of paths
  EXPECT_TRUE(level->HasWallBetween({1, 0}, {1, 1}));
  EXPECT_TRUE(level->HasWallBetween({1, 1}, {1, 0}));
  EXPECT_FALSE(level->HasWallBetween({0, 0}, {1, 0}));
  EXPECT_EQ(level->Dot(1, 1)->wallStrs, std::vector<std::string>{"1_4"});
  EXPECT_EQ(Game::CheckLevel4(*level), "");
}

TEST(Level4File, ReadsSizesWallsAndStonesAsTheHeaderGivesThem) {
  struct Case {
    const char* line;
    int32_t width, height;
    size_t walls, stones;
  };
  // These paths leave most of their cells unclaimed and the lines must still load: full cover is
  // asked for by CheckLevel4, not by the parser.
  const Case cases[] = {
      {"0,5;0,1,2,3,4;5,6", 5, 5, 0, 0},         // a single number is a square board
      {"0,5:7;0,1", 5, 7, 0, 0},                 // width 5, height 7
      {"0,5,,3;0,1", 5, 5, 0, 1},                // an empty wall field still reads the stones
      {"0,5,1|2:7,;0,1", 5, 5, 1, 0},            // a wall piece with one number is skipped
      {"0,5,1|2::6|7,3::4;;0,1;;", 5, 5, 2, 2},  // empty pieces and sections are dropped
  };
  for (const Case& c : cases) {
    std::string error;
    LevelDataPtr level = Parse(c.line, &error);
    ASSERT_NE(level, nullptr) << c.line << ": " << error;
    EXPECT_EQ(level->width, c.width) << c.line;
    EXPECT_EQ(level->height, c.height) << c.line;
    EXPECT_EQ(level->walls.size(), c.walls) << c.line;
    EXPECT_EQ(level->stones.size(), c.stones) << c.line;
  }
}

TEST(Level4File, TheFirstPathKeepsACellTwoPathsNameAndWallsNotSideBySideAreDropped) {
  // Cell 1 ends the first path and starts the second. Wall 0|2 names (0, 0) and (2, 0), two
  // columns apart, while 0|1 names neighbours, so only the latter reaches the cells.
  LevelDataPtr level = Parse("0,3,0|2:0|1;0,1;1,2");
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->Dot(1, 0)->lineColor, 0);
  EXPECT_TRUE(level->Dot(1, 0)->isDot);
  EXPECT_TRUE(level->Dot(0, 0)->wallStrs == std::vector<std::string>{"0_1"});  // not "0_2"
  EXPECT_EQ(level->Dot(2, 0)->wallStrs.size(), 0u);
  // Null does not mean off the board here: (0, 1) lies on the 3 x 3 board, so code that walks the
  // cells has to test for it.
  EXPECT_EQ(level->Dot(0, 1), nullptr);  // no path or stone claims it
  EXPECT_NE(Game::CheckLevel4(*level), "");
}

TEST(Level4File, RefusesWhatIsNotALevelWithOneReason) {
  // The reasons are fragments to be found inside the full message. Paths are counted from 1 there,
  // and a single size stands for both sides, so -3 reads as -3 x -3. The last line is four bytes
  // over the limit and has to be refused for its length before its digits are tried as one huge
  // cell index.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", "the line is empty"},
      {"0;0,1", "the header has no size"},
      {"0,,1|2;0,1", "the header has no size"},
      {"0,x;0,1", "the size \"x\" is not a number"},
      {"0,3:y;0,1", "the size \"3:y\" is not a number"},
      {"0,0;0,1", "a 0 x 0 board is not between"},
      {"0,21:3;0,1", "a 21 x 3 board is not between"},
      {"0,-3;0,1", "a -3 x -3 board"},
      {"0,3,1|z;0,1", "the wall's cell \"z\" is not a cell index"},
      {"0,3,1|9;0,1", "the wall's cell 9 is off the 3 x 3 board"},
      {"0,3,,q;0,1", "the stone's cell \"q\" is not a cell index"},
      {"0,3;0,1;2,-1", "path 2: the path's cell -1 is off the 3 x 3 board"},
      {"0,3;0,1;2, 5", "path 2: the path's cell \" 5\" is not a cell index"},
      {"0,3;0,99999999999", "is not a cell index"},
      {"0,3;4", "path 1 has fewer than two cells"},
      {"0,3", "the level has no path"},
      {"0,3;" + std::string(Game::kLevel4MaxLineBytes, '1'), "the line is longer than"},
  };
  for (const auto& [line, why] : cases) {
    std::string error;
    EXPECT_EQ(Parse(line, &error), nullptr) << line;
    EXPECT_NE(error.find(why), std::string::npos) << line.substr(0, 40) << " -> " << error;
    // With a start position of 0, rfind can match only at the very beginning, so this tests a
    // prefix.
    EXPECT_EQ(error.rfind("level:3: ", 0), 0u) << error;
    EXPECT_NE(error.find("the level is not loaded"), std::string::npos) << error;
  }
}

TEST(Level4File, TheCheckNamesWhatMakesALevelUnsound) {
  // All these lines get through the parser; their faults are left for the check to report, and its
  // text is compared whole. Wall 0|4 joins (0, 0) and (1, 1), a diagonal.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"0,2:1;0,1", ""},
      {"0,3:1;0,1", "cell 2_0 is covered by no path or stone"},
      {"0,2:1,,1;0,1", "cell 1_0 is covered more than once"},
      {"0,2:2;0,3;1,2", "path 1 jumps from 0_0 to 1_1"},
      {"0,2:1,0|1;0,1", "path 1 crosses the wall between 0_0 and 1_0"},
      {"0,3:2,0|4;0,1,2;3,4,5", "the wall 0_4 is not between side-by-side cells"},
  };
  for (const auto& [line, why] : cases) {
    LevelDataPtr level = Parse(line);
    ASSERT_NE(level, nullptr) << line;
    EXPECT_EQ(Game::CheckLevel4(*level), why) << line;
  }
  // Path k fills row k of a board 2 wide and 17 high, from cells 0 and 1 up to 32 and 33. Every
  // cell is covered once, which leaves the number of paths as the sole fault.
  std::vector<std::vector<int32_t>> seventeen;
  for (int32_t k = 0; k < 17; ++k) seventeen.push_back({2 * k, 2 * k + 1});
  LevelDataPtr many = Game::MakeLevel4(1, 2, 17, seventeen);
  ASSERT_NE(many, nullptr);
  EXPECT_EQ(Game::CheckLevel4(*many), "17 paths, more than the 16 colours");
}

TEST(Level4File, TheWriterGivesBackTheLineItReads) {
  for (const std::string line :
       {"1,3:2,1|4,5;0,1,2;3,4", "7,5;0,1,2,3,4;5,6", "9,2:1,,1;0", "4,4,0|1:5|6;0,1"}) {
    LevelDataPtr level = Parse(line);
    if (!level) continue;  // "9,2:1,,1;0" is refused (one-cell path): nothing to write
    // The writer puts the level's own number first, so only the text from the first comma on must
    // match: "7,5;..." comes back as "3,5;...".
    EXPECT_EQ(Game::Level4ToLine(*level), std::string("3") + line.substr(line.find(','))) << line;
  }
  // Without walls the wall field is still written, empty, so that the stone stays in the field
  // after it.
  LevelDataPtr stonesOnly = Game::MakeLevel4(5, 3, 1, {{0, 1}}, {}, {2});
  ASSERT_NE(stonesOnly, nullptr);
  EXPECT_EQ(Game::Level4ToLine(*stonesOnly), "5,3:1,,2;0,1");
}

TEST(Level4File, TheFileSplitsIntoItsNonEmptyLines) {
  // A line holding just a carriage return counts as empty too. Dropped lines take no place in the
  // result, and a level is found by its place.
  EXPECT_EQ(Game::SplitLevel4File("a\r\n\nb\n\r\nc"), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_TRUE(Game::SplitLevel4File("").empty());
}

TEST(LevelMgr4, ReadsTheFileOnceAndGivesARandomLineBeyondIt) {
  int reads = 0;
  Game::LevelMgr4 mgr;
  const std::string plain = "1,2:1;0,1\n2,3:1;0,1,2\n";
  mgr.SetTextSource([&](const std::string& bundle, const std::string& asset) -> std::optional<std::string> {
    ++reads;
    EXPECT_EQ(bundle, "Level3");
    EXPECT_EQ(asset, "level");
    // The text is scrambled with the same key the manager reads with, then passed on as UTF-8.
    return Common::Utils::Utf16ToUtf8(Common::Utils::TextEncrypt(plain, BuildSettings::kDataKey));
  });
  // Fixes the random choice: for two lines it gives 1, the index of the last, whose board is 3
  // wide.
  mgr.SetRandomSource([](int32_t n) { return n - 1; });
  LevelDataPtr first = mgr.LoadLevel(1);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->width, 2);
  EXPECT_EQ(mgr.maxLevel, 2);
  LevelDataPtr beyond = mgr.LoadLevel(600);
  ASSERT_NE(beyond, nullptr);
  EXPECT_EQ(beyond->level, 600);  // the number asked for, the last line's board
  EXPECT_EQ(beyond->width, 3);
  EXPECT_NE(mgr.LoadLevel(1), first);  // a new object every call
  // Level 0 lies outside the file as well and takes the same random way as 600.
  EXPECT_EQ(mgr.LoadLevel(0)->width, 3);
  EXPECT_EQ(reads, 1);
}

TEST(LevelMgr4, AMissingFileOrADamagedLineGivesNoLevelAndOneError) {
  eng::LogCapture log;
  Game::LevelMgr4 mgr;
  mgr.SetTextSource([](const std::string&, const std::string&) { return std::nullopt; });
  EXPECT_EQ(mgr.LoadLevel(1), nullptr);
  // The same manager gets a working source after the failed read and must load from it.
  mgr.SetTextSource([](const std::string&, const std::string&) -> std::optional<std::string> {
    return Common::Utils::Utf16ToUtf8(
        Common::Utils::TextEncrypt("1,2:1;0,1\n1,x;0\n", BuildSettings::kDataKey));
  });
  EXPECT_EQ(mgr.LoadLevel(2), nullptr);
  // The damaged second line does not keep the first from loading.
  EXPECT_NE(mgr.LoadLevel(1), nullptr);
  // One error is for the missing file and one for the damaged line; the good load adds none.
  EXPECT_EQ(log.Errors(), 2) << log.Text();
}

}  // namespace
