// Every shipped Game 2 level, in process: loaded as the game loads it (the built bundle through
// LevelMgr), its path found by Game 2's own solver from the open cells and the start alone, and
// dragged on Game2Board as a finger would: GridInput frames pressing on the start and moving in
// small steps from cell centre to cell centre. Then each level again on a fresh board, by its
// hints to the end. A level takes well under a millisecond; the console player (tests/autoplay)
// still plays a sample in the real program.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "game/modes/game2/rules/game2_board.h"
#include "game/modes/game2/tools/solver/path_count.h"
#include "tests/modes/game2/shipped_levels.h"

namespace {

using Game::Game2Board;
using Game::LevelData2Ptr;
using Game::LevelDatas2;

constexpr float kFrame = 1.f / 60.f;
// The finger's steps between two cell centres.
constexpr int kStepsPerCell = 4;

// The view and the game around the board, reduced to what the harness asserts.
class Watcher : public Game::Game2BoardListener, public Game::GridSession {
 public:
  void OnStep(const Game::Game2Cell& /*from*/, const Game::Game2Cell& to, int /*note*/) override {
    taken.push_back({to.x, to.y});
  }
  void OnCellReset(const Game::Game2Cell& /*cell*/) override { ++resets; }
  void OnStarGet(const Game::Game2Cell& /*cell*/) override { ++starGets; }
  void OnWin(int stars) override { winStars = stars; }
  void OnHintLine(const Game::Game2Cell& /*from*/, const Game::Game2Cell& /*to*/) override { ++hintLines; }
  void OnHintDot(const Game::Game2Cell& /*cell*/) override { ++hintDots; }
  int HintProps() override { return props; }
  void SpendHintProp() override { --props; }
  void StoreStars(int /*level*/, int stars) override { storedStars = stars; }
  void StorePassed(int level) override { passed = level; }
  void ReportWin(int level) override { reportedWin = level; }

  std::vector<LevelDatas2> taken;
  int resets = 0, starGets = 0, winStars = 0, storedStars = 0, passed = 0, reportedWin = 0;
  int hintLines = 0, hintDots = 0;
  int props = 9999;
};

const std::vector<LevelData2Ptr>& Levels() {
  static const std::vector<LevelData2Ptr> levels = [] {
    const game2_test::ShippedLevels& shipped = game2_test::LoadShippedLevels();
    EXPECT_EQ(shipped.log, "");
    std::vector<LevelData2Ptr> out;
    for (int n = 1; n <= game2_test::kShippedLevels; ++n) {
      EXPECT_NE(shipped.levels[n - 1], nullptr) << "Level_" << n;
      if (shipped.levels[n - 1]) out.push_back(shipped.levels[n - 1]);
    }
    return out;
  }();
  return levels;
}

void Frame(Game2Board& board, bool began, bool pressed, bool released, eng::Vec2 at) {
  board.Tick({began, pressed, released, false, at, kFrame});
}

// One press on the first cell, a drag through the rest, the release; then the win's second.
void Drag(Game2Board& board, const std::vector<LevelDatas2>& path) {
  eng::Vec2 at = board.GetPos(path.front().x, path.front().y);
  Frame(board, true, true, false, at);
  for (size_t i = 1; i < path.size(); ++i) {
    const eng::Vec2 to = board.GetPos(path[i].x, path[i].y);
    for (int s = 1; s <= kStepsPerCell; ++s) {
      const float t = static_cast<float>(s) / kStepsPerCell;
      Frame(board, false, true, false, {at.x + (to.x - at.x) * t, at.y + (to.y - at.y) * t});
    }
    at = to;
  }
  Frame(board, false, false, true, at);
  for (int frame = 0; frame < 120 && !board.IsWinNextDone(); ++frame) Frame(board, false, false, false, at);
}

// What every won level shows: each cell of the path taken in turn and none given back, the star
// reached once, three stars (the countdown's two, untouched, and the star cell's) stored, the
// level passed and the outcome reported.
void ExpectWon(const Game2Board& board, const Watcher& w, const std::vector<LevelDatas2>& path) {
  EXPECT_EQ(w.taken, std::vector<LevelDatas2>(path.begin() + 1, path.end()));
  EXPECT_EQ(w.resets, 0);
  EXPECT_EQ(w.starGets, 1);
  EXPECT_TRUE(board.IsGameEnd());
  EXPECT_EQ(w.winStars, 3);
  EXPECT_EQ(w.storedStars, 3);
  EXPECT_EQ(w.passed, board.Level());
  EXPECT_TRUE(board.IsWinNextDone());
  EXPECT_EQ(w.reportedWin, board.Level());
}

TEST(Game2Harness, EveryLevelIsWonWithTheSolversPathDraggedAsAFingerWould) {
  eng::LogCapture log;
  ASSERT_EQ(Levels().size(), static_cast<size_t>(game2_test::kShippedLevels));
  for (const LevelData2Ptr& level : Levels()) {
    SCOPED_TRACE("Level_" + std::to_string(level->level));
    const Game::Level2Paths solved = Game::CountLevel2Paths(*level);
    ASSERT_EQ(solved.count, 1);
    Watcher w;
    Game2Board board(&w, &w);
    ASSERT_EQ(board.InitGame(level), Game::Game2InitResult::Ok);
    Drag(board, solved.path);
    ExpectWon(board, w, solved.path);
  }
  EXPECT_EQ(log.Errors(), 0) << log.Text().substr(0, 4000);
}

TEST(Game2Harness, EveryLevelIsWonByFollowingItsHintsToTheEnd) {
  eng::LogCapture log;
  for (const LevelData2Ptr& level : Levels()) {
    SCOPED_TRACE("Level_" + std::to_string(level->level));
    Watcher w;
    Game2Board board(&w, &w);
    ASSERT_EQ(board.InitGame(level), Game::Game2InitResult::Ok);
    // The hint button until it has nothing left: five cells a press, one prop a press.
    const int cells = static_cast<int>(level->L.size());
    int presses = 0;
    while (board.RequestHint() == Game::HintRequestResult::Revealed) ASSERT_LE(++presses, cells);
    EXPECT_EQ(presses, (cells + 4) / 5);
    EXPECT_EQ(9999 - w.props, presses);
    // The walk draws a line out of every revealed cell but the last, which shows the dot.
    for (int frame = 0; frame < cells * 8 && board.HintWalking(); ++frame)
      Frame(board, false, false, false, {});
    EXPECT_FALSE(board.HintWalking());
    EXPECT_EQ(w.hintLines, cells - 1);
    EXPECT_GE(w.hintDots, 1);
    std::vector<LevelDatas2> hinted;
    for (int i : board.hintPoints2()) hinted.push_back({board.Cells()[i].x, board.Cells()[i].y});
    EXPECT_EQ(hinted, level->L) << "the hints reveal the reference path";
    Drag(board, hinted);
    ExpectWon(board, w, hinted);
  }
  EXPECT_EQ(log.Errors(), 0) << log.Text().substr(0, 4000);
}

}  // namespace
