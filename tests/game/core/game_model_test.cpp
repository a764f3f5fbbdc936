/*
 * Sends notices through the shared game model to a listener that records them, and checks that
 * each arrives as its enum's number, 0 and 102, until the listener unregisters.
 */
#include "game/core/game_model.h"

#include <gtest/gtest.h>

#include <vector>

namespace Game {
namespace {

struct CoinLabel : Common::BaseModelEvent {
  std::vector<int32_t> codes;
  void UpdateData(int32_t code) override { codes.push_back(code); }
};

TEST(GameModel, CarriesTheAdvertCoinConstantsAndSendsItsNoticesAsTheirValues) {
  GameModel& m = GameModel::Instance();
  EXPECT_EQ(m.EveryDayAdGoodsMax, 10);
  EXPECT_EQ(m.EveryAdCoinReward, 2000);

  CoinLabel label;
  m.RegisterDataUpdate(&label);
  m.DataUpdate(GameModel::ENotice::RefreshCoins);
  m.DataUpdate(GameModel::ENotice::Ready_OpenAd);
  // The model outlives label, so label must be unregistered before it goes.
  m.UnRegisterDataUpdate(&label);
  m.DataUpdate(GameModel::ENotice::RefreshCoins);  // closed screens hear nothing
  EXPECT_EQ(label.codes, (std::vector<int32_t>{0, 102}));
}

}  // namespace
}  // namespace Game
