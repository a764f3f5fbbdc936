// Game 5's board with a recording session: drops, fusing, milestones, the warning line, the
// gift and the restart, and the fixed step that replays a game exactly.
#include "game/modes/game5/rules/game5_board.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace {

using namespace Game;

struct Session : Game5Session {
  std::vector<int> sounds;
  std::vector<Game5Interstitial> interstitials;
  std::vector<std::function<void()>> pendingRewards;
  int coins = 0, gifts = 0, rewardCount = 0;
  /// Scripted chance (front first); the fixed-seed source once empty.
  std::deque<float> values;

  void PlaySound(int id) override { sounds.push_back(id); }
  void AddCoins(int count) override { coins += count; }
  void PlayInterstitial(Game5Interstitial type) override { interstitials.push_back(type); }
  void PlayRewardedAd(Game5Rewarded, std::function<void()> onReward) override {
    pendingRewards.push_back(std::move(onReward));
  }
  void OpenGift() override { ++gifts; }
  int AddRewardCount() override { return ++rewardCount; }
  float RandomValue() override {
    if (values.empty()) return Game5Session::RandomValue();
    const float v = values.front();
    values.pop_front();
    return v;
  }
  int Count(Game5Interstitial type) const {
    return static_cast<int>(std::count(interstitials.begin(), interstitials.end(), type));
  }
};

struct Listener : Game5Listener {
  std::vector<bool> warnings;
  std::vector<int> gameOvers, milestones;
  int dropped = 0;
  void OnBallDropped(uint32_t) override { ++dropped; }
  void OnWarning(bool shown) override { warnings.push_back(shown); }
  void OnGameOver(int maxCount) override { gameOvers.push_back(maxCount); }
  void OnMilestone(int num, int) override { milestones.push_back(num); }
};

void RunFor(Game5Board& board, float seconds, Game5Pointer p = {}) {
  for (int i = 0; i < static_cast<int>(seconds / kGame5Tick + 0.5f); ++i) board.Tick(p);
}

/// Waits half a second (the gap after a drop or the start) and for the waiting ball, then
/// presses, holds and lets go at x.
void DropAt(Game5Board& board, float x) {
  RunFor(board, 0.5f, {x, false, false, false, false});
  for (int i = 0; i < 600 && !board.CurBall(); ++i) board.Tick({x, false, false, false, false});
  ASSERT_NE(board.CurBall(), nullptr);
  board.Tick({x, true, true, false, false});
  board.Tick({x, false, true, true, false});
}

std::vector<int> Numbers(const Game5Board& board) {
  std::vector<int> nums;
  for (const Game5Ball& b : board.Balls())
    if (b.stage != BallStage::Waiting) nums.push_back(b.num);
  return nums;
}

/// A column one ball wide: whatever drops lands on what is below it.
Game5Settings Column(float halfHeight, float warningLineY, int curMaxNum, float halfWidth = 0.35f) {
  Game5Settings s;
  s.boundsHalfExtents = {halfWidth, halfHeight};
  s.warningLineY = warningLineY;
  s.curMaxNum = curMaxNum;
  return s;
}

TEST(Game5Board, TheWaitingBallFollowsTheFingerOverTheContainerAndDropsOnRelease) {
  Session session;
  Listener listener;
  Game5Board board({}, &session, &listener);
  board.Start(1.0f);
  const Game5Ball* cur = board.CurBall();
  ASSERT_NE(cur, nullptr);
  EXPECT_EQ(cur->num, 1);
  EXPECT_FLOAT_EQ(board.Position(*cur).x, 1.0f);
  EXPECT_FLOAT_EQ(board.Position(*cur).y, board.Settings().warningLineY + 1.0f);
  EXPECT_FLOAT_EQ(board.Scale(*cur), 0.9f);

  // Within the first half second the finger does nothing.
  board.Tick({-1.0f, true, true, false, false});
  EXPECT_FLOAT_EQ(board.Position(*board.CurBall()).x, 1.0f);
  RunFor(board, 0.5f, {-1.0f, false, true, false, false});
  EXPECT_FLOAT_EQ(board.Position(*board.CurBall()).x, -1.0f);
  EXPECT_FLOAT_EQ(board.Scale(*board.CurBall()), 1.0f);
  // Beyond the walls it stops at the wall, so it cannot be let go outside.
  board.Tick({9.0f, false, true, false, false});
  const float edge = 2.7f - BallRadius(1);
  EXPECT_FLOAT_EQ(board.Position(*board.CurBall()).x, edge);
  board.Tick({9.0f, false, true, true, false});
  EXPECT_EQ(listener.dropped, 1);
  EXPECT_EQ(board.CurBall(), nullptr);
  EXPECT_EQ(board.BallsInPlay(), 1);

  // The next ball comes 0.5 s after the drop, at the finger's x.
  RunFor(board, 0.5f - kGame5Tick, {0.5f, false, false, false, false});
  EXPECT_EQ(board.CurBall(), nullptr);
  board.Tick({0.5f, false, false, false, false});
  ASSERT_NE(board.CurBall(), nullptr);
  EXPECT_FLOAT_EQ(board.Position(*board.CurBall()).x, 0.5f);
  RunFor(board, 2.0f);
  const Game5Ball& first = board.Balls().front();
  EXPECT_NEAR(board.Position(first).x, edge, 0.02f);
  EXPECT_NEAR(board.Position(first).y, -5.0f + BallRadius(1), 0.02f);
}

TEST(Game5Board, APressOnAScreenControlNeitherMovesNorDropsTheBall) {
  Game5Board board;
  board.Start(0.0f);
  RunFor(board, 0.6f);
  board.Tick({1.0f, true, true, false, true});
  board.Tick({1.0f, false, true, true, false});
  ASSERT_NE(board.CurBall(), nullptr);
  EXPECT_FLOAT_EQ(board.Position(*board.CurBall()).x, 0.0f);
  EXPECT_EQ(board.BallsInPlay(), 0);
  // The next press elsewhere plays again.
  board.Tick({1.0f, true, true, false, false});
  board.Tick({1.0f, false, true, true, false});
  EXPECT_EQ(board.BallsInPlay(), 1);
}

TEST(Game5Board, AFreshGameDropsOnlyOnesUntilFusingPassesThree) {
  Game5Board board;
  board.Start(0.0f);
  for (int i = 0; i < 8; ++i) {
    DropAt(board, -2.0f + 0.6f * static_cast<float>(i));
    RunFor(board, 0.5f);
    ASSERT_LE(board.CurMaxNum(), 3);
    ASSERT_NE(board.CurBall(), nullptr);
    EXPECT_EQ(board.CurBall()->num, 1);
  }
  EXPECT_EQ(board.LastColorIndex() == -1 || board.LastColorIndex() == 0, true);
}

TEST(Game5Board, TwoTensMakeAnElevenWhichOpensTheGiftAndNeverFusesAgain) {
  Session session;
  Listener listener;
  // curMaxNum 12: the numbers 1 ... 10 drop; r = 1 draws the last, r = 0 the first.
  Game5Board board(Column(5.0f, 3.0f, 12, 1.0f), &session, &listener);
  session.values = {1.0f, 1.0f, 0.0f, 0.0f};
  board.Start(0.0f);
  DropAt(board, 0.0f);
  DropAt(board, 0.0f);
  RunFor(board, 1.5f);
  EXPECT_EQ(Numbers(board), std::vector<int>{11});
  EXPECT_EQ(board.Fuses(), 1);
  EXPECT_EQ(board.MaxCount(), 1);
  EXPECT_EQ(board.CurMaxNum(), 12);
  EXPECT_EQ(session.gifts, 1);
  EXPECT_EQ(session.rewardCount, 1);
  EXPECT_EQ(listener.milestones, std::vector<int>{11});
  EXPECT_NE(std::find(session.sounds.begin(), session.sounds.end(), kMilestoneSound), session.sounds.end());
  EXPECT_NE(std::find(session.sounds.begin(), session.sounds.end(), 4), session.sounds.end());
  // The first 10 asked for the interstitial, the second did not.
  EXPECT_EQ(session.Count(Game5Interstitial::Game5_Num10), 1);

  // curMaxNum 13: 11s drop; two of them resting on each other stay two.
  Session more;
  Game5Board elevens(Column(5.0f, 3.0f, 13, 1.0f), &more);
  more.values = {1.0f, 1.0f, 0.0f};
  elevens.Start(0.0f);
  DropAt(elevens, 0.0f);
  DropAt(elevens, 0.0f);
  RunFor(elevens, 2.0f);
  EXPECT_EQ(Numbers(elevens), (std::vector<int>{11, 11}));
  EXPECT_EQ(elevens.Fuses(), 0);
  EXPECT_EQ(elevens.MaxCount(), 2);
  EXPECT_EQ(more.gifts, 2);
}

TEST(Game5Board, TheTensAskForAnInterstitialOnTheFirstThirdAndFifth) {
  Session session;
  Game5Board board(Game5Settings{.curMaxNum = 12}, &session);
  session.values = std::deque<float>(5, 1.0f);
  board.Start(-2.0f);
  for (float x : {-2.0f, 2.0f, -2.0f, 2.0f}) DropAt(board, x);
  RunFor(board, 0.6f);
  EXPECT_EQ(board.Num10Ad(), 5);
  EXPECT_EQ(session.Count(Game5Interstitial::Game5_Num10), 3);
}

TEST(Game5Board, AFusedBallThatLandsOnItsNumberFusesAgain) {
  // In a column: a 2, then two 1s. The 1s make a 2 that sits on (or falls onto) the first 2, and
  // the two make a 3.
  Session session;
  Game5Board board(Column(5.0f, 3.0f, 4), &session);
  session.values = {1.0f, 0.0f, 0.0f, 0.0f};
  board.Start(0.0f);
  for (int i = 0; i < 3; ++i) DropAt(board, 0.0f);
  RunFor(board, 2.0f);
  EXPECT_EQ(Numbers(board), std::vector<int>{3});
  EXPECT_EQ(board.Fuses(), 2);
  EXPECT_EQ(board.ConnectPoint(), 2);
}

TEST(Game5Board, APlacedBallIsInPlayAtOnceHeldInsideAndFusesWithItsNumber) {
  // A pile set up by a tool: a 3 placed past the wall comes inside, counts for the line at once
  // (an 11 placed is a milestone like any new ball), and two 2s placed touching fuse.
  Listener view;
  Game5Board board({}, nullptr, &view);
  board.Start(0.0f);
  const uint32_t three = board.Place(3, {9.0f, -4.0f});
  const Game5Ball* b = board.Find(three);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->stage, BallStage::Dropped);
  EXPECT_TRUE(b->isPlatform);
  EXPECT_FLOAT_EQ(board.Position(*b).x, 2.7f - BallRadius(3));
  board.Place(11, {0.0f, 4.0f});
  EXPECT_EQ(view.milestones, std::vector<int>{11});
  EXPECT_EQ(board.CurMaxNum(), 11);
  board.Place(2, {-2.0f, -4.6f});
  board.Place(2, {-1.45f, -4.6f});
  RunFor(board, 1.0f);
  std::vector<int> nums = Numbers(board);
  std::sort(nums.begin(), nums.end());
  EXPECT_EQ(nums, (std::vector<int>{3, 3, 11})) << "the two 2s made a 3";
}

TEST(Game5Board, ABallFallingFromFarAboveNeverPassesThroughTheBallBelow) {
  // A 1 falls about 75 units onto a 2: at impact it moves further in a tick than the two radii.
  Session session;
  Game5Board board(Column(40.0f, 37.0f, 4), &session);
  session.values = {1.0f, 0.0f, 0.0f};
  board.Start(0.0f);
  DropAt(board, 0.0f);
  RunFor(board, 3.0f);
  DropAt(board, 0.0f);
  float fastest = 0.0f;
  for (int i = 0; i < 300; ++i) {
    board.Tick({});
    for (const Game5Ball& b : board.Balls())
      if (b.stage == BallStage::Dropped)
        fastest = std::max(fastest, board.Physics().Velocity(b.body).Length() * kGame5Tick);
  }
  EXPECT_GT(fastest, BallRadius(1) + BallRadius(2));
  ASSERT_EQ(Numbers(board), (std::vector<int>{2, 1}));
  const eng::Vec2 two = board.Position(board.Balls()[0]);
  const eng::Vec2 one = board.Position(board.Balls()[1]);
  EXPECT_GT(one.y, two.y);
  EXPECT_GT(eng::Vec2::Distance(one, two), 0.9f * (BallRadius(1) + BallRadius(2)));
}

TEST(Game5Board, TheWarningShowsFromTheSecondSecondAboveTheLineAndTheFifthEndsTheGame) {
  // A column with the line low: a 2 with a 1 on it reaches above it; a second 1 makes a 2 on the
  // first 2, and the two a 3, whose top is below it.
  const Game5Settings settings = Column(2.5f, -1.6f, 4);
  const auto pile = [&](Session& session, Listener& listener) {
    auto board = std::make_unique<Game5Board>(settings, &session, &listener);
    session.values = {1.0f, 0.0f, 0.0f, 0.0f};
    board->Start(0.0f);
    DropAt(*board, 0.0f);
    DropAt(*board, 0.0f);
    return board;
  };
  // A freshly dropped ball does not count at once.
  {
    Session session;
    Listener listener;
    auto board = pile(session, listener);
    board->Tick({});
    EXPECT_FALSE(board->PD_IsInDetectionPlatform());
    RunFor(*board, 0.8f);
    EXPECT_TRUE(board->PD_IsInDetectionPlatform());
  }
  // Left alone: warning at the 2nd check in a row above the line, game over at the 5th.
  {
    Session session;
    Listener listener;
    auto board = pile(session, listener);
    int shownAt = -1, endedAt = -1;
    for (int i = 0; i < 12 * 60 && endedAt < 0; ++i) {
      board->Tick({});
      if (board->Warning() && shownAt < 0) shownAt = static_cast<int>(board->Ticks());
      if (board->IsEnd()) endedAt = static_cast<int>(board->Ticks());
    }
    ASSERT_GT(shownAt, 0);
    EXPECT_EQ(shownAt % kWarningCheckTicks, 0);
    EXPECT_EQ(endedAt - shownAt, 3 * kWarningCheckTicks);
    EXPECT_EQ(listener.warnings, std::vector<bool>{true});
    EXPECT_EQ(listener.gameOvers, std::vector<int>{0});
    // Over: the finger does nothing more.
    const int dropped = listener.dropped;
    RunFor(*board, 1.0f, {0.0f, true, true, true, false});
    EXPECT_EQ(listener.dropped, dropped);
  }
  // The pile sinks below the line while the warning shows: it hides and the count starts again.
  {
    Session session;
    Listener listener;
    auto board = pile(session, listener);
    while (!board->Warning()) board->Tick({});
    DropAt(*board, 0.0f);
    RunFor(*board, 8.0f);
    EXPECT_EQ(Numbers(*board), std::vector<int>{3});
    EXPECT_FALSE(board->IsEnd());
    EXPECT_EQ(listener.warnings, (std::vector<bool>{true, false}));
  }
}

TEST(Game5Board, TheGiftPaysFiveHundredOrTheAdvertsThousandOnlyWhileTheBoardLives) {
  Session session;
  {
    Game5Board board({}, &session);
    board.GetGift();
    EXPECT_EQ(session.coins, kGame5GiftCoins);
    EXPECT_EQ(session.Count(Game5Interstitial::UIGift5), 1);
    board.GetGiftByAdvert();
    EXPECT_EQ(session.coins, kGame5GiftCoins);
    ASSERT_EQ(session.pendingRewards.size(), 1u);
    session.pendingRewards[0]();
    EXPECT_EQ(session.coins, 3 * kGame5GiftCoins);
    board.GetGiftByAdvert();
  }
  session.pendingRewards[1]();
  EXPECT_EQ(session.coins, 3 * kGame5GiftCoins);
}

TEST(Game5Board, ARestartIsAFreshGame) {
  Session session;
  Game5Board board({}, &session);
  board.Start(0.0f);
  for (float x : {-1.0f, 0.0f, 1.0f}) DropAt(board, x);
  RunFor(board, 1.0f);
  board.PauseRestart(0.5f);
  EXPECT_EQ(session.Count(Game5Interstitial::Restart), 1);
  EXPECT_EQ(board.BallsInPlay(), 0);
  EXPECT_EQ(board.Physics().World().BodyCount(), 1);  // the walls
  Game5Board fresh;
  fresh.Start(0.5f);
  EXPECT_EQ(board.StateHash(), fresh.StateHash());
}

/// Drops at the given places, each as soon as the board takes it (a press 0.6 s after the start
/// or the last drop, the release on the next tick), on a board ticked directly or through frames.
uint64_t Replay(const std::vector<float>& xs, float frameDt, int* drops = nullptr) {
  Listener listener;
  Game5Board board({}, nullptr, &listener);
  board.Start(0.0f);
  const float step = frameDt == 0.0f ? kGame5Tick : frameDt;
  size_t next = 0;
  float idle = 0.0f;
  bool pressed = false;
  for (float t = 0.0f; t < 12.0f; t += step) {
    Game5Pointer p;
    p.x = next < xs.size() ? xs[next] : 0.0f;
    idle += step;
    if (pressed) {
      p.held = p.released = true;
      pressed = false;
      idle = 0.0f;
      ++next;
    } else if (next < xs.size() && idle >= 0.6f) {
      p.pressed = p.held = pressed = true;
    }
    if (frameDt == 0.0f) {
      board.Tick(p);
    } else {
      board.Update(frameDt, p);
    }
  }
  if (drops) *drops = listener.dropped;
  return board.StateHash();
}

TEST(Game5Board, TheSameDropsGiveTheSameGame) {
  const std::vector<float> xs{-2.0f, 1.5f, 0.2f, -0.4f, 2.3f, 0.0f, -1.1f, 1.0f, 0.6f, -2.5f, 2.0f, 0.1f};
  int drops = 0;
  const uint64_t ticked = Replay(xs, 0.0f, &drops);
  EXPECT_EQ(drops, 12);
  EXPECT_EQ(Replay(xs, 0.0f), ticked);
  // Frames of one tick are the same game as ticks.
  EXPECT_EQ(Replay(xs, kGame5Tick), ticked);
  // Frames of half a tick keep a press and a release that fell between ticks.
  int halfDrops = 0;
  const uint64_t half = Replay(xs, kGame5Tick / 2.0f, &halfDrops);
  EXPECT_EQ(halfDrops, 12);
  EXPECT_EQ(Replay(xs, kGame5Tick / 2.0f), half);
  std::vector<float> moved = xs;
  moved.back() += 0.01f;
  EXPECT_NE(Replay(moved, 0.0f), ticked);
}

}  // namespace
