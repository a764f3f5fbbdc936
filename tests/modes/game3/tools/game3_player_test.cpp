// The in-process player over a short game: the board keeps its tiles (dealt minus eight per
// merge), no volume holds more than it can, and the record of every generation restores the
// same board.
#include <gtest/gtest.h>

#include "game/modes/game3/tools/player/player.h"

namespace {

TEST(Game3Player, AShortGameKeepsTheBoardSound) {
  game3player::PlayerOptions options;
  options.generations = 300;
  options.seed = 7;
  int checked = 0;
  const auto report = game3player::Play(options, [&](const Game::Game3Board& board, int expectedTiles) {
    int tiles = 0;
    for (const auto& v : board.Volumes()) {
      ASSERT_LE(v.GetCurNumItemCount(), v.totalLength);
      tiles += v.GetCurNumItemCount();
    }
    ASSERT_EQ(tiles, expectedTiles);
    // What the board would store comes back tile for tile on a new visit.
    const auto json = Game::Game3SaveDataToJson(board.Record());
    const auto read = Game::Game3SaveDataFromJson(json, Game::kVolumeCapacity);
    ASSERT_TRUE(read.has_value());
    Game::Game3Board again(options.layout);
    ASSERT_TRUE(again.GenerateNum_SaveData(*read));
    ASSERT_EQ(again.Record(), board.Record());
    ++checked;
  });
  EXPECT_EQ(report.generations, 300);
  EXPECT_EQ(checked, 300);
  EXPECT_GT(report.merges, 0);
  EXPECT_GE(report.highestNumber, 5);
}

TEST(Game3Player, LayoutWords) {
  const auto layout = game3player::ParseLayout("O D5 C A");
  ASSERT_TRUE(layout.has_value());
  ASSERT_EQ(layout->size(), 4u);
  EXPECT_FALSE((*layout)[0].islock);
  EXPECT_EQ((*layout)[1].unlockNum, 5);
  EXPECT_TRUE((*layout)[2].isCoinlock);
  EXPECT_TRUE((*layout)[3].isAdlock);
  for (const char* bad : {"", "O X", "D", "Dx", "D1234567"})
    EXPECT_FALSE(game3player::ParseLayout(bad)) << bad;
}

}  // namespace
