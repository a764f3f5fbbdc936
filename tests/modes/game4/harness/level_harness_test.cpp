// Every shipped Game 4 level, in process: loaded as the game loads it (the built "Level3" bundle
// through LevelMgr4), and each stored path dragged on Game4Board as a finger would: GridInput
// frames pressing on its first dot and moving in small steps from cell centre to cell centre.
// Then each level again on a fresh board, by its hints to the end and a drag through the revealed
// cells. A level takes well under a millisecond; the console player (tests/autoplay) still plays
// a sample in the real program.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/appface/asset_files.h"
#include "engine/core/log.h"
#include "framework/res/res_mgr.h"
#include "game/modes/game4/levels/level_file4.h"
#include "game/modes/game4/levels/level_mgr4.h"
#include "game/modes/game4/rules/game4_board.h"

#ifndef HARNESS_LEVEL_STEP
#define HARNESS_LEVEL_STEP 1
#endif

namespace {

using Game::Game4Board;
using Game::LevelDataPtr;
using Game::Point;

constexpr float kFrame = 1.f / 60.f;
// The finger's steps between two cell centres.
constexpr int kStepsPerCell = 4;
constexpr int kShippedLevels = 600;

// The game around the board, reduced to what the harness asserts.
class Watcher : public Game::GridSession {
 public:
  int HintProps() override { return props; }
  void SpendHintProp() override { --props; }
  void StoreStars(int /*level*/, int s) override { stars = s; }
  void StorePassed(int level) override { passed = level; }
  void ReportWin(int level) override { reported = level; }
  int props = 9999, stars = 0, passed = 0, reported = 0;
};

// The levels as LevelMgr4 hands them out from the built bundle.
const std::vector<LevelDataPtr>& Levels() {
  static const std::vector<LevelDataPtr> levels = [] {
    eng::LogCapture log;
    Game::LevelMgr4 mgr;
    const int count = kShippedLevels;
    Common::AssetFiles::SetPackagedRoot(std::string(PUZZLES_BINARY_DIR) + "/content/Resources");
    ZarResFrame::ResMgr::Reset();
    ZarResFrame::ResMgr::SetLoadType(ZarResFrame::LoadType::Resources);
    std::vector<LevelDataPtr> out;
    for (int n = 1; n <= count; ++n) {
      LevelDataPtr level = mgr.LoadLevel(n);
      EXPECT_NE(level, nullptr) << "level " << n;
      if (!level) continue;
      EXPECT_EQ(Game::CheckLevel4(*level), "") << "level " << n;
      out.push_back(level);
    }
    EXPECT_EQ(mgr.maxLevel, count) << "one level a line, no more and no fewer";
    EXPECT_EQ(log.Errors(), 0) << log.Text().substr(0, 4000);
    return out;
  }();
  return levels;
}

void Frame(Game4Board& board, bool began, bool pressed, bool released, eng::Vec2 at) {
  board.Tick({began, pressed, released, false, at, kFrame});
}

// One press on the first cell, a drag through the rest, the release.
void Drag(Game4Board& board, const std::vector<Point>& cells) {
  eng::Vec2 at = board.GetPos(cells.front());
  Frame(board, true, true, false, at);
  for (size_t i = 1; i < cells.size(); ++i) {
    const eng::Vec2 to = board.GetPos(cells[i]);
    for (int s = 1; s <= kStepsPerCell; ++s) {
      const float t = static_cast<float>(s) / kStepsPerCell;
      Frame(board, false, true, false, at + (to - at) * t);
    }
    at = to;
  }
  Frame(board, false, false, true, at);
}

std::vector<Point> Cells(const Game::LevelData& level, const std::vector<int32_t>& line) {
  std::vector<Point> out;
  for (int32_t i : line) out.push_back(level.PointOf(i));
  return out;
}

// The win's wait, then what every won level shows: three stars (the countdown's two, untouched,
// and the one of a solved level), the level passed and the outcome reported.
void ExpectWon(Game4Board& board, const Watcher& w) {
  for (int frame = 0; frame < 60 && !board.IsWinNextDone(); ++frame) Frame(board, false, false, false, {});
  EXPECT_TRUE(board.IsGameEnd());
  EXPECT_TRUE(board.IsWinNextDone());
  EXPECT_EQ(w.stars, 3);
  EXPECT_EQ(w.passed, board.Level());
  EXPECT_EQ(w.reported, board.Level());
}

TEST(Game4Harness, EveryLevelIsWonByDraggingItsPathsAndAgainByItsHints) {
  eng::LogCapture log;
  ASSERT_FALSE(Levels().empty());
  for (size_t k = 0; k < Levels().size(); k += HARNESS_LEVEL_STEP) {
    const Game::LevelData& level = *Levels()[k];
    SCOPED_TRACE("level " + std::to_string(level.level));
    {
      Watcher w;
      Game4Board board(nullptr, &w);
      ASSERT_EQ(board.InitGame(Levels()[k]), Game::Game4InitResult::Ok);
      for (const std::vector<int32_t>& line : level.lines) Drag(board, Cells(level, line));
      // Each dot's path is its stored path but the partner dot, where the stroke ended.
      for (const std::vector<int32_t>& line : level.lines) {
        std::vector<Point> cells = Cells(level, line);
        const Point first = cells.front();
        cells.pop_back();
        EXPECT_EQ(board.dotLineDic().at(first), cells) << "path from " << first.ToString();
      }
      ExpectWon(board, w);
    }
    {
      Watcher w;
      Game4Board board(nullptr, &w);
      ASSERT_EQ(board.InitGame(Levels()[k]), Game::Game4InitResult::Ok);
      int presses = 0;
      while (board.RequestHint() == Game::HintRequestResult::Revealed) ASSERT_LE(++presses, 64);
      EXPECT_EQ(presses, (board.hintMaxCount() + 1) / 2);
      EXPECT_EQ(9999 - w.props, presses);
      for (const std::vector<int32_t>& line : level.lines) {
        // The revealed cells, in the order the hints named them, lead from the dot to its partner.
        std::vector<Point> cells{level.PointOf(line.front())};
        for (const Point& p : board.hintDotItemDic().at(cells.front())) {
          EXPECT_TRUE(board.IsHint(p)) << p.ToString();
          cells.push_back(p);
        }
        cells.push_back(level.PointOf(line.back()));
        Drag(board, cells);
      }
      ExpectWon(board, w);
    }
  }
  EXPECT_EQ(log.Errors(), 0) << log.Text().substr(0, 4000);
}

}  // namespace
