// Every shipped Game 1 level, in process: loaded as the game loads it (the built bundle through
// LevelMgr), solved by Game 1's own solver and traced on Game1Board as a finger would, through
// Game1Input frames at the points' world positions along the console player's finger plan
// (tools/autoplay/finger_route.h: a straight drag where it takes only the next point, else the
// finger lifts and presses on it). Then each level again on a fresh board, by its hints to the
// end. A level takes milliseconds; the console player (tests/autoplay) still plays a sample in
// the real program.
//
// HARNESS_LEVEL_STEP > 1 plays every step-th level only (1, 1 + step, ...).
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "game/modes/game1/levels/level_rules.h"
#include "game/modes/game1/rules/game1_board.h"
#include "game/modes/game1/tools/solver/trail_solver.h"
#include "tests/modes/game1/shipped_levels.h"
#include "tools/autoplay/finger_route.h"

#ifndef HARNESS_LEVEL_STEP
#define HARNESS_LEVEL_STEP 1
#endif

namespace {

using Game::Game1Board;
using Game::LevelData1Ptr;

constexpr float kFrame = 1.f / 60.f;

// The view and the game around the board, reduced to what the harness asserts.
class Watcher : public Game::Game1BoardListener, public Game::Game1Session {
 public:
  void OnPointTaken(const Game::Game1Point& point, int /*noteSound*/) override { taken.push_back(point.num); }
  void OnDeadEnd(const Game::Game1Point& point) override { deadEnds.push_back(point.num); }
  void OnWin(int stars) override { winStars = stars; }
  int HintProps() override { return props; }
  void SpendHintProp() override { --props; }
  void StoreStars(int /*level*/, int stars) override { storedStars = stars; }
  void ReportWin(int level) override { reportedWin = level; }

  std::vector<int32_t> taken;
  std::vector<int32_t> deadEnds;
  int winStars = 0;
  int storedStars = 0;
  int reportedWin = 0;
  int props = 9999;
};

// The levels this build plays, loaded (a level that does not load fails the test).
std::vector<LevelData1Ptr> Levels() {
  const game1_test::ShippedLevels& shipped = game1_test::LoadShippedLevels();
  EXPECT_EQ(shipped.log, "");
  std::vector<LevelData1Ptr> out;
  for (int n = 1; n <= game1_test::kShippedLevels; n += HARNESS_LEVEL_STEP) {
    EXPECT_NE(shipped.levels[n - 1], nullptr) << "Level_" << n;
    if (shipped.levels[n - 1]) out.push_back(shipped.levels[n - 1]);
  }
  return out;
}

// Sends the finger plan for `trail` to the board as frames, then lets the win's second pass.
// Whatever goes wrong is a test failure naming the level.
void Trace(Game1Board& board, const Game::LevelData1& level, const std::vector<int32_t>& trail) {
  const autoplay::RoutePlan plan = autoplay::PlanRoute(level, trail);
  ASSERT_TRUE(plan.ok) << plan.error;
  for (const autoplay::FingerAction& a : plan.actions) {
    Game::Game1Input in;
    in.pressBegan = a.kind == autoplay::FingerAction::Kind::Press;
    in.pressed = a.kind != autoplay::FingerAction::Kind::Release;
    in.released = a.kind == autoplay::FingerAction::Kind::Release;
    in.worldPos = {static_cast<float>(a.world.x), static_cast<float>(a.world.y)};
    in.dt = kFrame;
    board.Tick(in);
  }
  Game::Game1Input idle;
  idle.dt = kFrame;
  for (int frame = 0; frame < 120 && !board.IsWinNextDone(); ++frame) board.Tick(idle);
}

// What every won level shows: the trail taken point by point, no dead end, three stars (the
// countdown's two, untouched, and the solved level's one) stored, the outcome reported.
void ExpectWon(const Game1Board& board, const Watcher& w, const std::vector<int32_t>& trail) {
  EXPECT_EQ(w.taken, trail);
  EXPECT_TRUE(w.deadEnds.empty()) << "dead end at " << w.deadEnds.front();
  EXPECT_TRUE(board.IsGameEnd());
  EXPECT_TRUE(board.pp_LineDic().empty());
  EXPECT_EQ(board.timeStarCount, 2);
  EXPECT_EQ(w.winStars, 3);
  EXPECT_EQ(w.storedStars, 3);
  EXPECT_TRUE(board.IsWinNextDone());
  EXPECT_EQ(w.reportedWin, board.Level());
}

TEST(Game1Harness, EveryLevelIsWonWithTheSolversTrailTracedAsAFingerWould) {
  eng::LogCapture log;
  for (const LevelData1Ptr& level : Levels()) {
    SCOPED_TRACE("Level_" + std::to_string(level->level));
    const Game::Game1Trail t = Game::SolveGame1Trail(*level);
    ASSERT_TRUE(t.found) << (t.gaveUp ? "the solver gave up" : "no trail");
    std::string why;
    EXPECT_TRUE(Game::CheckGame1Trail(*level, t.points, &why)) << why;
    Watcher w;
    Game1Board board(&w, &w);
    ASSERT_EQ(board.InitGame(level), Game::Game1InitResult::Ok);
    Trace(board, *level, t.points);
    ExpectWon(board, w, t.points);
  }
  EXPECT_EQ(log.Errors(), 0) << log.Text().substr(0, 4000);
}

TEST(Game1Harness, EveryLevelIsWonByFollowingItsHintsToTheEnd) {
  eng::LogCapture log;
  for (const LevelData1Ptr& level : Levels()) {
    SCOPED_TRACE("Level_" + std::to_string(level->level));
    Watcher w;
    Game1Board board(&w, &w);
    ASSERT_EQ(board.InitGame(level), Game::Game1InitResult::Ok);
    // The hint button until it has nothing left: the first press shows the start and the first
    // step, each later one the next point, one prop a point.
    int presses = 0;
    while (board.RequestHint() == Game::HintRequestResult::Revealed) {
      ASSERT_LT(++presses, 200) << "the hint never stops";
      EXPECT_EQ(board.hint_Points().size(), static_cast<size_t>(presses + 1));
    }
    std::vector<int32_t> hinted;
    for (int i = 0; const Game::Game1Point* p = board.GetNextPoint(i); ++i) hinted.push_back(p->num);
    EXPECT_EQ(9999 - w.props, static_cast<int>(hinted.size()));
    std::string why;
    ASSERT_TRUE(Game::CheckGame1Trail(*level, hinted, &why)) << "the hints do not trace the level: " << why;
    EXPECT_EQ(hinted, Game::ReferencePath(*level)) << "the hints follow the reference solution";
    Trace(board, *level, hinted);
    ExpectWon(board, w, hinted);
  }
  EXPECT_EQ(log.Errors(), 0) << log.Text().substr(0, 4000);
}

// StuckShare traces each level thousands of times on a lean copy of the board's rules. Here the
// same random tracings (legal steps in record order, the same draws) run on Game1Board, which
// must take every step and end each tracing the way the copy does: won, or at a dead end it
// reports itself.
TEST(Game1Harness, TheStuckShareTracingsEndAsOnTheGamesBoard) {
  constexpr int kSamples = 8;
  eng::LogCapture log;  // every dead end is logged
  for (const LevelData1Ptr& level : Levels()) {
    SCOPED_TRACE("Level_" + std::to_string(level->level));
    const int32_t start = Game::ReferencePath(*level).value().front();
    std::mt19937 rng(Game::kStuckSeed);
    int stuck = 0;
    for (int s = 0; s < kSamples; ++s) {
      Watcher w;
      Game1Board board(&w, &w);
      ASSERT_EQ(board.InitGame(level), Game::Game1InitResult::Ok);
      ASSERT_TRUE(board.ChooseNearPoint(board.GetGridDicPos(start)));
      for (;;) {
        const int32_t at = board.curPointItem()->num;
        std::vector<int32_t> moves;
        for (const Game::LevelDatas1& r : level->levelDatas) {
          const int32_t to = r.startingGridPosition == at ? r.endGridPositon
                             : r.endGridPositon == at     ? r.startingGridPosition
                                                          : -1;
          if (to < 0 || !board.pp_LineDic().count(r.LineKey())) continue;
          if (!board.GetPointItem(to)->HasDirPoint(at)) moves.push_back(to);
        }
        if (moves.empty()) break;
        ASSERT_TRUE(w.deadEnds.empty()) << "a dead end reported with steps left";
        const int32_t to = moves[rng() % moves.size()];
        ASSERT_TRUE(board.ChooseNearPoint(board.GetGridDicPos(to))) << at << " -> " << to;
        ASSERT_EQ(board.curPointItem()->num, to);
      }
      if (board.IsGameEnd()) continue;
      ++stuck;
      EXPECT_EQ(w.deadEnds, std::vector<int32_t>{board.curPointItem()->num});
    }
    EXPECT_EQ(Game::StuckShare(*level, start, kSamples, Game::kStuckSeed),
              static_cast<double>(stuck) / kSamples);
  }
}

}  // namespace
