// The session the running game gives Game 2's board (the grid shell session over Game 2's
// record): Game 2's stored keys, the passed level that only rises, the jigsaw progress of a new
// best path, and the outcome for the home screen, first on their own and then through a board
// played to the win.
#include <gtest/gtest.h>

#include <memory>

#include "engine/store/kv_store.h"
#include "game/modes/game2/levels/level_file.h"
#include "game/modes/game2/rules/game2_board.h"
#include "game/modes/grid/view/grid_shell_session.h"
#include "game/modes/mode_table.h"
#include "game/prefs/game_prefs.h"
#include "game/shell/game_mgr.h"
#include "tests/engine/store/temp_dir.h"

namespace Game {
namespace {

class Game2ShellSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(store_.Open(dir_.File("prefs.db")));
    prefs_ = std::make_unique<GamePrefs>(&store_);
    GameMgr::ResetStatics();
  }
  void TearDown() override { GameMgr::ResetStatics(); }

  eng::test::TempDir dir_;
  eng::KvStore store_;
  std::unique_ptr<GamePrefs> prefs_;
};

TEST_F(Game2ShellSessionTest, ProgressIsStoredUnderGame2Keys) {
  GridShellSession session(Modes::Game2(), prefs_.get());
  session.StoreStars(7, 2);
  EXPECT_EQ(store_.GetInt("LevelStar2_7", 0), 2);
  EXPECT_EQ(session.LevelStars(7), 2);
  prefs_->SetPuzzleFillValue(10);
  session.StoreBestStepCount(7, 4);
  EXPECT_EQ(store_.GetInt("PuzzleStepCount2_7", 0), 4);
  EXPECT_EQ(session.BestStepCount(7), 4);
  EXPECT_EQ(prefs_->PuzzleFillValue(), 15);

  session.StorePassed(7);
  EXPECT_EQ(store_.GetInt("PassLevel2", 0), 7);
  session.StorePassed(3);
  EXPECT_EQ(prefs_->PassLevel2(), 7) << "replaying an earlier level keeps the furthest one passed";

  GridShellSession game1(Modes::Game1(), prefs_.get());
  game1.StorePassed(9);
  EXPECT_EQ(prefs_->PassLevel2(), 7) << "Game 1 keeps no passed level";
}

TEST_F(Game2ShellSessionTest, ABoardPlayedToTheWinStoresItAndHandsItToTheHomeScreen) {
  GridShellSession session(Modes::Game2(), prefs_.get());
  Game2Board board(nullptr, &session);
  ASSERT_EQ(board.InitGame(ParseLevel2Json(
                12, R"({"w":3,"h":1,"L":[{"x":0,"y":0},{"x":1,"y":0},{"x":2,"y":0}]})", "test")),
            Game2InitResult::Ok);
  board.Tick({true, true, false, false, board.GetPos(0, 0), 0});
  board.Tick({false, true, false, false, board.GetPos(2, 0), 0});
  ASSERT_TRUE(board.IsGameEnd());
  EXPECT_EQ(prefs_->LevelStar2(12), 3);
  EXPECT_EQ(prefs_->PassLevel2(), 12);
  EXPECT_EQ(prefs_->PuzzleStepCount2(12), 2);
  EXPECT_FALSE(GameMgr::isWin);
  board.Tick({false, false, true, false, {}, 1.f});
  EXPECT_EQ(GameMgr::toLevel, 12);
  EXPECT_TRUE(GameMgr::isWin);
  EXPECT_EQ(GameMgr::mainGameType, MainGameType::Game2);
}

}  // namespace
}  // namespace Game
