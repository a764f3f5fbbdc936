// The session the running game gives Game 1's board: Game 1's stored keys, the jigsaw progress of
// a new best, coins paid for a hint telling the coin displays, and the outcome for the home screen.
#include "game/modes/game1/view/game1_shell_session.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "common/core/base_model_event.h"
#include "engine/store/kv_store.h"
#include "game/core/game_model.h"
#include "game/modes/game1/rules/game1_board.h"
#include "game/modes/level_mgr.h"
#include "game/prefs/game_prefs.h"
#include "game/shell/game_mgr.h"
#include "tests/engine/store/temp_dir.h"

namespace Game {
namespace {

class Game1ShellSessionTest : public ::testing::Test {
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

TEST_F(Game1ShellSessionTest, ProgressIsStoredUnderGame1Keys) {
  Game1ShellSession session(prefs_.get());
  session.StoreStars(7, 2);
  EXPECT_EQ(store_.GetInt("LevelStar17", 0), 2);
  EXPECT_EQ(session.LevelStars(7), 2);
  EXPECT_EQ(prefs_->allStarCount(), 2);

  // A new best line count adds 5 to the jigsaw progress, which stops at 100.
  prefs_->SetPuzzleFillValue(93);
  session.StoreBestStepCount(7, 2);
  EXPECT_EQ(store_.GetInt("PuzzleStepCount1_7", 0), 2);
  EXPECT_EQ(session.BestStepCount(7), 2);
  EXPECT_EQ(prefs_->PuzzleFillValue(), 98);
  session.StoreBestStepCount(7, 3);
  EXPECT_EQ(prefs_->PuzzleFillValue(), 100);
}

TEST_F(Game1ShellSessionTest, HintPaidInCoinsTellsTheCoinListeners) {
  struct CoinListener : Common::BaseModelEvent {
    void UpdateData(int32_t code) override { codes.push_back(code); }
    std::vector<int32_t> codes;
  } listener;
  GameModel::Instance().RegisterDataUpdate(&listener);
  Game1ShellSession session(prefs_.get());
  Game1Board board(nullptr, &session);
  ASSERT_EQ(board.InitGame(LevelMgr::ParseLevel1(
                7, R"([{"startingGridPosition":64,"endGridPositon":65,"solutionPosition":1}])")),
            Game1InitResult::Ok);
  prefs_->Props(PropsType::Hint, true, 0);
  prefs_->SetCoinCount(100);
  EXPECT_EQ(board.RequestHint(), HintRequestResult::Revealed);
  GameModel::Instance().UnRegisterDataUpdate(&listener);
  EXPECT_EQ(listener.codes, std::vector<int32_t>{static_cast<int32_t>(GameModel::ENotice::RefreshCoins)});
  EXPECT_EQ(prefs_->CoinCount(), 0);

  // With a prop the prop goes first, and never below 0.
  prefs_->Props(PropsType::Hint, true, 1);
  session.SpendHintProp();
  session.SpendHintProp();
  EXPECT_EQ(session.HintProps(), 0);
}

TEST_F(Game1ShellSessionTest, AWinIsHandedToTheHomeScreenAsGame1) {
  GameMgr::mainGameType = MainGameType::Game2;
  Game1ShellSession session(prefs_.get());
  session.ReportWin(12);
  EXPECT_EQ(GameMgr::toLevel, 12);
  EXPECT_TRUE(GameMgr::isWin);
  EXPECT_EQ(GameMgr::mainGameType, MainGameType::Game1);
}

}  // namespace
}  // namespace Game
