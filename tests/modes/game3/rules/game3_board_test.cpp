// Game 3's board: selection and moves of the top run, undo, dealing and its pacing, the special
// and default-locked volumes, merging, the level bar and its gift, and restart. Boards are set up
// tile for tile through the record, as a visit restores them.
#include "game/modes/game3/rules/game3_board.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/modes/game3/rules/game3_deal.h"
#include "tests/modes/game3/rules/game3_test_support.h"

namespace {

using Game::Game3Board;
using Game::Game3Interstitial;
using Game::Game3Layout;
using Game::Game3SaveData;
using Game::NumData;
using Game::VolumeSaveData;
using Game::VolumeSetting;
using game3test::NumbersOf;
using game3test::Nums;
using game3test::Ten;

using V = VolumeSetting;

class Game3BoardTest : public ::testing::Test {
 protected:
  /// A board of `layout` restored from `record`; the restore's sounds and events are dropped.
  Game3Board& Make(const Game3Layout& layout, const Game3SaveData& record) {
    session.record = Game::Game3SaveDataToJson(record);
    board = std::make_unique<Game3Board>(layout, &session, &listener);
    board->Start();
    session.sounds.clear();
    session.stored.clear();
    listener.events.clear();
    return *board;
  }
  Game3Board& Make(const Game3Layout& layout, const std::vector<std::vector<NumData>>& tiles) {
    return Make(layout, game3test::OpenRecord(tiles));
  }
  void Taps(std::initializer_list<int> volumes) {
    for (int v : volumes) board->Tap(v);
  }

  game3test::Session session;
  game3test::Listener listener;
  std::unique_ptr<Game3Board> board;
};

VolumeSaveData Closed(std::vector<NumData> tiles = {}) { return {std::move(tiles), true, false, 0}; }
VolumeSaveData OpenFor(int rounds, std::vector<NumData> tiles = {}) {
  return {std::move(tiles), false, false, rounds};
}

TEST_F(Game3BoardTest, MovesOnlyAsManyTilesAsTheTargetHasRoomForAndUndoTakesExactlyThoseBack) {
  auto& b = Make(game3test::Ordinary(3), {Nums({1, 2, 4, 4, 4}), Nums({1, 1, 1, 1, 1, 1, 1, 4}), {}});
  Taps({0, 1});
  EXPECT_EQ(NumbersOf(b.Volume(0)), (std::vector<int>{1, 2, 4}));
  EXPECT_EQ(b.Volume(1).GetCurNumItemCount(), 10);
  EXPECT_TRUE(listener.Has("swap 0>1 x2"));
  ASSERT_TRUE(b.PD_IsWithdraw());

  b.Withdraw();
  EXPECT_EQ(NumbersOf(b.Volume(0)), (std::vector<int>{1, 2, 4, 4, 4}));
  EXPECT_EQ(NumbersOf(b.Volume(1)), (std::vector<int>{1, 1, 1, 1, 1, 1, 1, 4}));
  // Only once, and every second undo of the visit asks for an interstitial.
  EXPECT_FALSE(b.PD_IsWithdraw());
  b.Withdraw();
  EXPECT_EQ(b.Volume(0).GetCurNumItemCount(), 5);
  EXPECT_EQ(session.Count(Game3Interstitial::Game3Withdraw), 0);
  Taps({0, 2});
  b.Withdraw();
  EXPECT_EQ(session.Count(Game3Interstitial::Game3Withdraw), 1);
  EXPECT_EQ(NumbersOf(b.Volume(0)), (std::vector<int>{1, 2, 4, 4, 4}));
  // Dealing clears what could be undone.
  Taps({0, 2});
  b.GenerateNum();
  EXPECT_FALSE(b.PD_IsWithdraw());
}

TEST_F(Game3BoardTest, SelectionRules) {
  // 0: 1 1   1: 2   2: empty   3: full, top 1   (volume 2 animates in the last case)
  const std::vector<std::vector<NumData>> tiles{
      Nums({1, 1}), Nums({2}), {}, Nums({2, 2, 2, 2, 2, 2, 2, 2, 2, 1})};
  const struct {
    const char* what;
    std::vector<int> taps;
    bool animate2;
    std::vector<std::string> events;
    int selected;
  } cases[] = {
      {"second tap deselects", {0, 0}, false, {"select 0", "cancel 0"}, -1},
      {"empty volume, nothing selected", {2}, false, {}, -1},
      {"other number on top: shake", {0, 1}, false, {"select 0", "shake 0"}, -1},
      {"same top but full: shake", {0, 3}, false, {"select 0", "shake 0"}, -1},
      {"a tap on nothing keeps the selection", {0, -1}, false, {"select 0", "select 0"}, 0},
      {"onto an empty volume", {0, 2}, false, {"select 0", "swap 0>2 x2", "cancel 0"}, -1},
      {"a merging volume ignores the tap", {0, 2}, true, {"select 0", "select 0"}, 0},
  };
  for (const auto& c : cases) {
    auto& b = Make(game3test::Ordinary(4), tiles);
    b.SetAnimating(2, c.animate2);
    for (int v : c.taps) b.Tap(v);
    EXPECT_EQ(listener.events, c.events) << c.what;
    EXPECT_EQ(b.CurVolume(), c.selected) << c.what;
  }
}

TEST_F(Game3BoardTest, DealsOnlyIntoOpenOrdinaryVolumesAndAgesOpenSpecialOnes) {
  // 0, 1 ordinary; 2 default-locked (closed); 3 coin-locked open for 3; 4 advert-locked open for 1.
  const Game3Layout layout{V::Ordinary(), V::Ordinary(), V::DefaultLocked(5), V::CoinLocked(), V::AdLocked()};
  Game3SaveData record;
  record.volumeSaveDatas = {OpenFor(0), OpenFor(0), Closed(), OpenFor(3), OpenFor(1)};
  auto& b = Make(layout, record);
  b.GenerateNum();
  EXPECT_EQ(b.Volume(0).GetCurNumItemCount() + b.Volume(1).GetCurNumItemCount(), Game::BatchSize(20));
  for (int v : {2, 3, 4}) EXPECT_EQ(b.Volume(v).GetCurNumItemCount(), 0) << v;
  EXPECT_EQ(b.Volume(3).adUnlockRound, 2);
  EXPECT_EQ(b.Volume(4).adUnlockRound, 0);
  // Every generation saves, also one that finds no free place; rounds stop at 0.
  for (int i = 0; i < 12; ++i) b.GenerateNum();
  EXPECT_EQ(b.FreePlaces(), 0);
  EXPECT_EQ(session.stored.size(), 13u);
  EXPECT_EQ(session.stored.back(), Game::Game3SaveDataToJson(b.Record()));
  EXPECT_EQ(b.Volume(3).adUnlockRound, 0);
  EXPECT_EQ(b.Volume(4).adUnlockRound, 0);
  for (int v : {2, 3, 4}) EXPECT_EQ(b.Volume(v).GetCurNumItemCount(), 0) << v;
}

TEST_F(Game3BoardTest, EverySeventhGenerationThatDealsAsksForAnInterstitial) {
  // Six empty volumes fill in eight dealing generations (24, 14, 9, 6, 3, 2, 1, 1 tiles); the
  // scene's first batch counts.
  session.record.reset();
  board = std::make_unique<Game3Board>(game3test::Ordinary(6), &session, &listener);
  board->Start();
  for (int i = 0; i < 5; ++i) board->GenerateNum();
  EXPECT_EQ(session.Count(Game3Interstitial::Game3Generate), 0);
  board->GenerateNum();
  EXPECT_EQ(session.Count(Game3Interstitial::Game3Generate), 1);
  EXPECT_EQ(board->AdGenerateCount(), 7);
  for (int i = 0; i < 10; ++i) board->GenerateNum();
  EXPECT_EQ(board->FreePlaces(), 0);
  EXPECT_EQ(board->AdGenerateCount(), 8);
  EXPECT_EQ(session.Count(Game3Interstitial::Game3Generate), 1);
}

TEST_F(Game3BoardTest, ColoursDealtFollowTheOpenOrdinaryVolumes) {
  // A draw of 1 takes the last colour of the weights: the highest colour dealt shows K − 1.
  const struct {
    const char* what;
    Game3Layout layout;
    Game3SaveData record;
    int32_t highest;
  } cases[] = {
      {"4 open: numbers 1 and 2", game3test::Ordinary(4), game3test::OpenRecord({}), 1},
      {"7 open: numbers 1 to 5", game3test::Ordinary(7), game3test::OpenRecord({}), 4},
      {"full volumes count", game3test::Ordinary(4),
       game3test::OpenRecord({Nums({1, 2, 1, 2, 1, 2, 1, 2, 1, 2}), Nums({1, 2, 1, 2, 1, 2, 1, 2, 1, 2})}),
       1},
      {"open specials and closed volumes do not",
       {V::Ordinary(), V::Ordinary(), V::Ordinary(), V::Ordinary(), V::CoinLocked(), V::AdLocked(),
        V::DefaultLocked(5)},
       {false, {OpenFor(0), OpenFor(0), OpenFor(0), OpenFor(0), OpenFor(3), OpenFor(3), Closed()}},
       1},
      {"an opened default-locked volume does",
       {V::Ordinary(), V::Ordinary(), V::Ordinary(), V::Ordinary(), V::DefaultLocked(5)},
       game3test::OpenRecord({{}, {}, {}, {}, {}}),
       2},
  };
  for (const auto& c : cases) {
    auto& b = Make(c.layout, c.record);
    session.values = std::deque<float>(100, 1.f);
    b.GenerateNum();
    session.values.clear();
    EXPECT_EQ(b.MaxNumIndex(), c.highest) << c.what;
  }
}

TEST_F(Game3BoardTest, CoinLockedVolumeOpensForTwoHundredCoinsAndStaysFreshThreeGenerations) {
  auto& b = Make({V::Ordinary(), V::Ordinary(), V::CoinLocked()},
                 Game3SaveData{false, {OpenFor(0, Nums({5, 1})), OpenFor(0), Closed()}});
  session.coins = 199;
  Taps({0, 2});
  EXPECT_TRUE(b.Volume(2).islock);
  EXPECT_TRUE(session.sounds.empty());
  EXPECT_EQ(session.coins, 199);
  // The tap on the closed volume left the selection alone (no new Select).
  EXPECT_EQ(listener.events, (std::vector<std::string>{"select 0"}));
  EXPECT_EQ(b.CurVolume(), 0);

  session.coins = 200;
  b.Tap(2);
  EXPECT_FALSE(b.Volume(2).islock);
  EXPECT_EQ(b.Volume(2).adUnlockRound, 3);
  EXPECT_EQ(session.coins, 0);
  EXPECT_EQ(session.sounds, (std::vector<int>{3}));
  EXPECT_TRUE(listener.Has("unlock 2") && listener.Has("coins"));
  for (int expected : {2, 1, 0, 0}) {
    b.GenerateNum();
    EXPECT_EQ(b.Volume(2).adUnlockRound, expected);
  }
  // Spent, it stays open and still takes moved tiles (only 1s are dealt here: volume 0 keeps its 5).
  const int top = b.Volume(0).GetUpColor();
  Taps({0, 2});
  EXPECT_FALSE(b.Volume(2).islock);
  EXPECT_EQ(b.Volume(2).GetUpColor(), top);
}

// Whatever changes the board is stored as it happens, so a visit that ends at any moment (the
// app killed, the pause screen's home) comes back to it: 200 coins spent on a volume are never
// lost with the volume closed again.
TEST_F(Game3BoardTest, EveryChangeToTheBoardIsStoredAsItHappens) {
  const Game3Layout layout{V::Ordinary(), V::Ordinary(), V::CoinLocked(), V::AdLocked(), V::DefaultLocked(3)};
  auto& b = Make(
      layout,
      Game3SaveData{false, {OpenFor(0, Ten(2)), OpenFor(0, Nums({1, 1})), Closed(), Closed(), Closed()}});
  session.coins = 200;
  session.grantAdverts = true;
  const std::vector<std::pair<const char*, std::function<void()>>> actions = {
      {"a move", [&] { Taps({1, 0}); }},  // no room on volume 0: refused, nothing to store
      {"a move with room", [&] { Taps({1, 2}); }}, {"the coin opening", [&] { b.Tap(2); }},
      {"a move onto it", [&] { Taps({1, 2}); }},   {"the undo", [&] { b.Withdraw(); }},
      {"the advert opening", [&] { b.Tap(3); }},   {"the merge", [&] { b.Merge(); }},
      {"the default opening", [&] { b.Tap(4); }},
  };
  for (const auto& [what, act] : actions) {
    const std::string before = Game::Game3SaveDataToJson(b.Record()).dump();
    session.stored.clear();
    act();
    const std::string after = Game::Game3SaveDataToJson(b.Record()).dump();
    if (after == before) {
      EXPECT_TRUE(session.stored.empty()) << what << " changed nothing, yet stored";
      continue;
    }
    ASSERT_FALSE(session.stored.empty()) << what << " changed the board and stored nothing";
    EXPECT_EQ(session.stored.back().dump(), after) << what;
    // The next visit, from what was stored, is this board.
    game3test::Session next;
    next.record = session.stored.back();
    Game3Board visit(layout, &next);
    visit.Start();
    EXPECT_EQ(Game::Game3SaveDataToJson(visit.Record()).dump(), after) << what;
  }
  EXPECT_FALSE(b.Volume(2).islock);
  EXPECT_FALSE(b.Volume(3).islock);
  EXPECT_FALSE(b.Volume(4).islock);
  EXPECT_EQ(session.coins, 0);
}

TEST_F(Game3BoardTest, AdvertLockedVolumeOpensOnlyWhenTheRewardIsGranted) {
  const Game3Layout layout{V::Ordinary(), V::AdLocked()};
  const Game3SaveData record{false, {OpenFor(0), Closed()}};
  auto& b = Make(layout, record);
  b.Tap(1);
  ASSERT_EQ(session.pendingRewards.size(), 1u);
  EXPECT_TRUE(b.Volume(1).islock);
  session.pendingRewards[0]();
  EXPECT_FALSE(b.Volume(1).islock);
  EXPECT_EQ(b.Volume(1).adUnlockRound, 3);

  // A reward that comes after a fresh deal, or after the board has gone, opens nothing.
  Make(layout, record).Tap(1);
  board->Restart();
  session.pendingRewards.back()();
  EXPECT_TRUE(board->Volume(1).islock);
  board->Tap(1);
  board.reset();
  session.pendingRewards.back()();
}

TEST_F(Game3BoardTest, SpentSpecialVolumeClosesWhenTilesLeaveIt) {
  // 0 ordinary empty; 1 coin-locked, open and spent, holding 3 3 2 2; 2 open and fresh (2 left).
  const Game3Layout layout{V::Ordinary(), V::CoinLocked(), V::AdLocked(), V::Ordinary()};
  auto& b = Make(layout, Game3SaveData{false,
                                       {OpenFor(0), OpenFor(0, Nums({3, 3, 2, 2})), OpenFor(2, Nums({2})),
                                        OpenFor(0, Nums({1}))}});
  Taps({1, 0});
  EXPECT_EQ(NumbersOf(b.Volume(0)), (std::vector<int>{2, 2}));
  EXPECT_TRUE(b.Volume(1).islock);
  EXPECT_EQ(NumbersOf(b.Volume(1)), (std::vector<int>{3, 3}));
  EXPECT_FALSE(b.PD_IsWithdraw());
  // A fresh one stays open, and its move can be undone.
  Taps({2, 0});
  EXPECT_EQ(NumbersOf(b.Volume(0)), (std::vector<int>{2, 2, 2}));
  EXPECT_FALSE(b.Volume(2).islock);
  ASSERT_TRUE(b.PD_IsWithdraw());
  b.Withdraw();
  EXPECT_EQ(NumbersOf(b.Volume(2)), (std::vector<int>{2}));
}

TEST_F(Game3BoardTest, EmptiedOrdinaryVolumeTakesInTheFirstSpentSpecialVolume) {
  const Game3Layout layout{V::Ordinary(), V::Ordinary(), V::AdLocked(), V::CoinLocked(), V::CoinLocked()};
  // 2 fresh (skipped), 3 spent holding 1 2 3, 4 spent too (only the first is poured).
  auto& b =
      Make(layout, Game3SaveData{false,
                                 {OpenFor(0, Nums({5, 5})), OpenFor(0, Nums({5})), OpenFor(1, Nums({6})),
                                  OpenFor(0, Nums({1, 2, 3})), OpenFor(0, Nums({7}))}});
  Taps({0, 1});
  EXPECT_EQ(NumbersOf(b.Volume(1)), (std::vector<int>{5, 5, 5}));
  EXPECT_EQ(NumbersOf(b.Volume(0)), (std::vector<int>{3, 2, 1}));
  EXPECT_TRUE(b.Volume(3).islock);
  EXPECT_EQ(b.Volume(3).GetCurNumItemCount(), 0);
  EXPECT_FALSE(b.Volume(2).islock);
  EXPECT_FALSE(b.Volume(4).islock);
  EXPECT_FALSE(b.PD_IsWithdraw());
  EXPECT_TRUE(listener.Has("swap 3>0 x3") && listener.Has("lock 3"));

  // With only fresh special volumes there is nothing to pour, and the move can be undone.
  auto& c = Make(layout, Game3SaveData{false, {OpenFor(0, Nums({5})), OpenFor(0), OpenFor(1, Nums({6}))}});
  Taps({0, 1});
  EXPECT_EQ(c.Volume(0).GetCurNumItemCount(), 0);
  EXPECT_TRUE(c.PD_IsWithdraw());
}

TEST_F(Game3BoardTest, DefaultLockedVolumeOpensByTapOnceAMergeReachesItsNumber) {
  const Game3Layout layout{V::Ordinary(), V::Ordinary(), V::DefaultLocked(3), V::DefaultLocked(4)};
  auto& b = Make(layout, Game3SaveData{false, {OpenFor(0, Ten(2)), OpenFor(0), Closed(), Closed()}});
  b.Tap(2);
  EXPECT_TRUE(b.Volume(2).islock);
  b.Merge();
  EXPECT_EQ(NumbersOf(b.Volume(0)), (std::vector<int>{3, 3}));
  EXPECT_EQ(b.MaxNumIndex(), 2);
  EXPECT_TRUE(b.Volume(2).isCanUnlock);
  EXPECT_FALSE(b.Volume(3).isCanUnlock);
  b.Tap(3);
  EXPECT_TRUE(b.Volume(3).islock);
  session.sounds.clear();
  b.Tap(2);
  EXPECT_FALSE(b.Volume(2).islock);
  EXPECT_EQ(session.sounds, (std::vector<int>{3}));
  // Open for good: it takes dealt tiles.
  for (int i = 0; i < 4; ++i) b.GenerateNum();
  EXPECT_GT(b.Volume(2).GetCurNumItemCount(), 0);

  // A number that was dealt before it was merged: the merge to it is not new, nothing opens.
  const Game3Layout wide{V::Ordinary(), V::Ordinary(), V::Ordinary(), V::Ordinary(),
                         V::Ordinary(), V::Ordinary(), V::Ordinary(), V::DefaultLocked(5)};
  auto& c = Make(wide, Game3SaveData{false, {OpenFor(0, Ten(4))}});
  EXPECT_FALSE(c.Volume(7).isCanUnlock);
  session.values = std::deque<float>(100, 1.f);  // the last colour: a 5 with seven open volumes
  c.GenerateNum();
  session.values.clear();
  ASSERT_EQ(c.MaxNumIndex(), 4);
  c.Merge();
  EXPECT_EQ(NumbersOf(c.Volume(0)), (std::vector<int>{5, 5}));
  EXPECT_FALSE(c.Volume(7).isCanUnlock);
}

TEST_F(Game3BoardTest, AVolumeEarnedBeforeTheLastVisitCanStillBeOpened) {
  // The 6 was made and the visit ended before the tap: the next visit may open it at once.
  const Game3Layout layout{V::Ordinary(), V::Ordinary(), V::DefaultLocked(6), V::DefaultLocked(7)};
  auto& b = Make(layout, Game3SaveData{false, {OpenFor(0, Nums({1, 6})), OpenFor(0), Closed(), Closed()}});
  EXPECT_TRUE(b.Volume(2).isCanUnlock);
  EXPECT_FALSE(b.Volume(3).isCanUnlock);
  b.Tap(2);
  EXPECT_FALSE(b.Volume(2).islock);
  b.Tap(3);
  EXPECT_TRUE(b.Volume(3).islock);
}

TEST_F(Game3BoardTest, MergeTurnsEveryFullSingleNumberVolumeIntoTwoOfTheNext) {
  auto& b =
      Make(game3test::Ordinary(5), {Ten(1), Nums({1, 1, 1, 1, 1, 1, 1, 1, 1, 2}), Ten(4), Nums({1, 2}), {}});
  Taps({3, 4});
  ASSERT_TRUE(b.PD_IsWithdraw());
  b.Tap(3);  // selected: the merge clears it without animation
  session.sounds.clear();
  listener.events.clear();
  b.Merge();
  EXPECT_EQ(NumbersOf(b.Volume(0)), (std::vector<int>{2, 2}));
  EXPECT_EQ(NumbersOf(b.Volume(2)), (std::vector<int>{5, 5}));
  EXPECT_EQ(b.Volume(1).GetCurNumItemCount(), 10);
  EXPECT_EQ(listener.events.front(), "clear 3");
  EXPECT_TRUE(listener.Has("merge 0 x10 c0") && listener.Has("merge 2 x10 c3"));
  EXPECT_FALSE(b.PD_IsWithdraw());
  EXPECT_EQ(b.CurVolume(), -1);
  EXPECT_EQ(b.MaxNumIndex(), 4);
  // One sound for the press (and one for the new point 5 of the bar).
  EXPECT_EQ(session.sounds, (std::vector<int>{3, 3}));
  EXPECT_EQ(b.AdMergeCount(), 1);

  // Nothing ready: nothing happens and the press does not count.
  session.sounds.clear();
  b.Merge();
  EXPECT_TRUE(session.sounds.empty());
  EXPECT_EQ(b.AdMergeCount(), 1);
}

TEST_F(Game3BoardTest, EverySeventhMergingPressAsksForAnInterstitial) {
  std::vector<std::vector<NumData>> tiles(7, Nums({1, 1, 1, 1, 1, 1, 1, 1, 1}));
  tiles.push_back(Nums({1, 1, 1, 1, 1, 1, 1}));
  auto& b = Make(game3test::Ordinary(8), tiles);
  for (int v = 0; v < 7; ++v) {
    EXPECT_EQ(session.Count(Game3Interstitial::Game3Merge), 0) << v;
    Taps({7, v});
    b.Merge();
    b.Merge();  // nothing left to merge: not counted
    ASSERT_EQ(b.AdMergeCount(), v + 1);
  }
  EXPECT_EQ(session.Count(Game3Interstitial::Game3Merge), 1);
}

TEST_F(Game3BoardTest, WhenTheViewAnimatesTheHintAndTheMergeWaitForTheTilesToLand) {
  auto& b = Make(game3test::Ordinary(2), {Nums({1, 1, 1, 1, 1, 1, 1, 1, 1}), Nums({1})});
  b.SetHintWaitsForFly(true);
  Taps({1, 0});
  EXPECT_FALSE(b.Volume(0).hint);
  b.Merge();
  EXPECT_EQ(b.Volume(0).GetCurNumItemCount(), 10);
  b.FlyEnded(0);
  EXPECT_TRUE(b.Volume(0).hint);
  b.Merge();
  EXPECT_EQ(NumbersOf(b.Volume(0)), (std::vector<int>{2, 2}));
}

TEST(Game3LevelBar, LightsTheLargestUnlitPointReached) {
  // Each list is one visit's new highest numbers, in the order reached.
  const struct {
    std::vector<int> reached;
    std::vector<int> lit;
  } cases[] = {
      {{5, 6, 7, 8}, {0, 1, 2, -1}},  // 8 with 7 lit: nothing
      {{8}, {2}},                     // a new visit: 8 lights 7
      {{7, 8, 9}, {2, 1, 3}},         // 5 and 6 wait for later numbers
      {{4, 10, 11}, {-1, 4, 3}},      // 10 lights the last point
      {{12, 13, 14, 15, 16, 17}, {4, 3, 2, 1, 0, -1}},
  };
  for (const auto& c : cases) {
    Game::Game3LevelBar bar(Game::DefaultLevelUnlockNums());
    std::vector<int> lit;
    for (int num : c.reached) lit.push_back(bar.Reach(num));
    EXPECT_EQ(lit, c.lit) << ::testing::PrintToString(c.reached);
  }
  // Equal thresholds: the first in bar order.
  Game::Game3LevelBar twins({3, 3});
  EXPECT_EQ(twins.Reach(3), 0);
  EXPECT_EQ(twins.Reach(4), 1);
}

TEST_F(Game3BoardTest, ReachingTenLightsTheLastPointAndOpensTheGiftOncePerBoard) {
  for (bool giftTaken : {false, true}) {
    Game3SaveData record = game3test::OpenRecord({Ten(9), {}}, giftTaken);
    auto& b = Make(game3test::Ordinary(2), record);
    session.gifts = 0;
    b.Merge();
    EXPECT_TRUE(listener.Has("point 4"));
    EXPECT_TRUE(b.IsGetGift());
    // A sound for the press and one for the point.
    EXPECT_EQ(session.sounds.size(), 2u);
    EXPECT_EQ(session.gifts, giftTaken ? 0 : 1);
    // The gift is saved at once, flag and all, before the merge's own save.
    EXPECT_EQ(session.stored.size(), giftTaken ? 1u : 2u);
    EXPECT_TRUE(session.stored.front()["isGetGift"].get<bool>());
  }
  // A merge to 11 on a later visit of the same board: point 10 lights, no second gift.
  auto& c = Make(game3test::Ordinary(1), game3test::OpenRecord({Ten(10)}, true));
  session.gifts = 0;
  c.Merge();
  EXPECT_TRUE(listener.Has("point 4"));
  EXPECT_EQ(session.gifts, 0);
}

TEST_F(Game3BoardTest, GiftPaysFiveThousandOrTenThousandWithTheAdvert) {
  auto& b = Make(game3test::Ordinary(2), {Ten(9)});
  b.Merge();
  ASSERT_EQ(session.gifts, 1);
  listener.events.clear();
  b.GetGift();
  EXPECT_EQ(session.coins, 5000);
  EXPECT_EQ(session.Count(Game3Interstitial::UIGift3), 1);
  EXPECT_EQ(listener.events, (std::vector<std::string>{"coins"}));
  b.GetGiftByAdvert();
  EXPECT_EQ(session.coins, 5000);  // not granted yet
  session.pendingRewards.back()();
  EXPECT_EQ(session.coins, 15000);
  EXPECT_EQ(listener.events.back(), "coins");
}

TEST_F(Game3BoardTest, RestartClearsTheRecordAndTheNextBoardCanEarnTheGiftAgain) {
  auto& b = Make(game3test::Ordinary(3), {Ten(9)});
  b.Merge();
  ASSERT_TRUE(b.IsGetGift());
  session.stored.clear();
  b.Restart();
  EXPECT_EQ(session.Count(Game3Interstitial::Restart), 1);
  ASSERT_EQ(session.stored.size(), 2u);
  EXPECT_TRUE(session.stored[0].is_null());
  // The fresh board: its first batch, saved without the gift.
  EXPECT_FALSE(b.IsGetGift());
  EXPECT_FALSE(session.stored[1]["isGetGift"].get<bool>());
  EXPECT_EQ(
      b.Volume(0).GetCurNumItemCount() + b.Volume(1).GetCurNumItemCount() + b.Volume(2).GetCurNumItemCount(),
      Game::BatchSize(30));
  for (const auto& p : b.LevelPoints()) EXPECT_FALSE(p.isUnlock);

  auto& c = Make(game3test::Ordinary(3), {Ten(9)});
  c.Merge();
  EXPECT_EQ(session.gifts, 2);
}

}  // namespace
