// The in-process player over one short game in a small container: it reaches game over with
// fuses and no fault (no ball outside, no lasting deep overlap, nothing that is not a number).
#include <gtest/gtest.h>

#include "game/modes/game5/tools/player/player.h"

namespace {

TEST(Game5Player, AShortGameEndsWithoutAFault) {
  Game::Game5Settings settings;
  settings.boundsHalfExtents = {1.6f, 2.5f};
  settings.warningLineY = 0.8f;
  const game5player::GameReport r = game5player::PlayGame(settings, 3, 300.0);
  EXPECT_TRUE(r.ended);
  EXPECT_GT(r.drops, 10);
  EXPECT_GT(r.fuses, 0);
  EXPECT_GE(r.highest, 3);
  EXPECT_EQ(r.faults.outside, 0);
  EXPECT_EQ(r.faults.overlaps, 0);
  EXPECT_EQ(r.faults.nan, 0);
}

}  // namespace
