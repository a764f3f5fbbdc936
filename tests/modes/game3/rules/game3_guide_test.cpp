// The tutorial's rules: its script (deal, move, merge, done), what each step refuses, and the
// layouts it accepts.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "game/modes/game3/rules/game3_guide_board.h"
#include "game/modes/game3/rules/game3_layout.h"
#include "tests/modes/game3/rules/game3_test_support.h"

namespace {

using Game::Game3GuideBoard;
using Game::VolumeSetting;
using V = VolumeSetting;

int Tiles(const Game3GuideBoard& board) {
  int tiles = 0;
  for (const auto& v : board.Volumes()) tiles += v.GetCurNumItemCount();
  return tiles;
}

// Moves every tile onto the fullest open volume, as a player following the tutorial would.
void Gather(Game3GuideBoard& board) {
  int target = 0;
  for (int v = 0; v < board.VolumeCount(); ++v)
    if (!board.Volume(v).islock &&
        board.Volume(v).GetCurNumItemCount() > board.Volume(target).GetCurNumItemCount())
      target = v;
  for (int v = 0; v < board.VolumeCount(); ++v) {
    if (v == target || board.Volume(v).islock || board.Volume(v).numItems.empty()) continue;
    board.Tap(v);
    board.Tap(target);
  }
}

TEST(Game3Guide, DealMoveMergeAndDoneOnEverySeed) {
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    game3test::Session session;
    session.SeedRandom(seed);
    game3test::Listener listener;
    Game3GuideBoard board({}, &session, &listener);
    board.Start();
    EXPECT_EQ(listener.events, (std::vector<std::string>{"step 1"}));
    board.TapMerge();  // nothing to merge, and not yet the step for it
    board.TapGenerate();
    ASSERT_EQ(board.GuideStep(), 2);
    // Ten tiles, every one a 1, only in the open volumes.
    for (const auto& v : board.Volumes()) {
      if (v.islock) {
        EXPECT_TRUE(v.numItems.empty());
      }
      for (const auto& t : v.numItems) EXPECT_EQ(t.color, 0);
    }
    EXPECT_EQ(Tiles(board), 10);
    board.TapGenerate();  // a second deal does nothing
    EXPECT_EQ(Tiles(board), 10);
    // The move: a full volume from the first batch moves whole onto an empty one.
    Gather(board);
    if (board.GuideStep() == 2) {
      int full = 0;
      while (board.Volume(full).GetCurNumItemCount() < 10) ++full;
      board.Tap(full);
      board.Tap(full == 0 ? 1 : 0);
    }
    ASSERT_EQ(board.GuideStep(), 3) << "seed " << seed;
    board.TapMerge();
    EXPECT_EQ(board.GuideStep(), 4) << "seed " << seed;
    EXPECT_EQ(session.guideFinished, 1);
    EXPECT_EQ(session.sounds, (std::vector<int>{3}));
    EXPECT_EQ(listener.events.back(), "step 4");
    int twos = 0;
    for (const auto& v : board.Volumes())
      for (const auto& t : v.numItems) twos += t.color == 1;
    EXPECT_EQ(twos, 2);
  }
}

TEST(Game3Guide, AMoveOntoAClosedVolumeMovesNothingButAdvances) {
  game3test::Session session;
  Game3GuideBoard board({V::Ordinary(), V::DefaultLocked(5)}, &session);
  board.Start();
  board.TapGenerate();
  ASSERT_EQ(board.GuideStep(), 2);
  board.Tap(0);
  board.Tap(1);
  EXPECT_EQ(board.GuideStep(), 3);
  EXPECT_EQ(board.Volume(0).GetCurNumItemCount(), 10);
  EXPECT_TRUE(board.Volume(1).numItems.empty());
  // One volume of ten 1s: the merge finishes the tutorial.
  board.TapMerge();
  EXPECT_EQ(board.GuideStep(), 4);
}

TEST(Game3Guide, MergeAtStepThreeWithNothingReadyWaits) {
  game3test::Session session;
  session.ranges = {0, 1, 2, 0, 1, 2, 0, 1, 2, 0};  // spread the ten tiles over three volumes
  Game3GuideBoard board({}, &session);
  board.Start();
  board.TapGenerate();
  board.Tap(0);
  board.Tap(1);
  ASSERT_EQ(board.GuideStep(), 3);
  board.TapMerge();
  EXPECT_EQ(board.GuideStep(), 3);
  EXPECT_EQ(session.guideFinished, 0);
  Gather(board);
  board.TapMerge();
  EXPECT_EQ(board.GuideStep(), 4);
}

TEST(Game3Guide, ALayoutThatCouldDealTwoNumbersIsRefused) {
  EXPECT_EQ(Game3GuideBoard::CheckLayout(Game::DefaultGame3GuideLayout()), "");
  EXPECT_EQ(Game3GuideBoard::CheckLayout(
                {V::Ordinary(), V::Ordinary(), V::Ordinary(), V::AdLocked(), V::DefaultLocked(3)}),
            "");
  const Game::Game3Layout four(4, V::Ordinary());
  EXPECT_NE(Game3GuideBoard::CheckLayout(four), "");
  EXPECT_NE(Game3GuideBoard::CheckLayout({V::DefaultLocked(3)}), "");
  eng::LogCapture log;
  Game3GuideBoard board(four);
  EXPECT_EQ(log.Errors(), 1);
  EXPECT_EQ(board.VolumeCount(), static_cast<int>(Game::DefaultGame3GuideLayout().size()));
}

}  // namespace
