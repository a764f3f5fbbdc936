// The coin offer, the daily gift and the hint pack through their shipped templates and clicks:
// what each way pays, the daily limits and prices, and that the next day of the game clock
// starts them again.
#include <string>

#include "common/core/base_model_event.h"
#include "framework/ui/ui_notice.h"
#include "game/core/game_model.h"
#include "game/platform/user_type_mgr.h"
#include "game/ui/economy/economy_hooks.h"
#include "game/ui/economy/ui_gift.h"
#include "game/ui/economy/ui_goods_ad.h"
#include "game/ui/economy/ui_props_buy.h"
#include "tests/game/result/screens_fixture.h"

namespace Game {
namespace {

using ZarResFrame::UIMgr;

// Opens the three economy dialogs, clicks their buttons by template path and checks what each
// click leaves in the prefs. Side effects are counted beside that: this listener counts coin
// events from GameModel, and the fixture's hooks count coin flights and redraw requests. The
// counters run on through a whole test, so expectations are either running totals or follow an
// explicit reset. A test picks the adverts' behaviour and the day first, then opens a dialog and
// runs frames before it reads the result.
struct CoinEvents : Common::BaseModelEvent {
  int count = 0;
  void UpdateData(int32_t code) override {
    count += code == static_cast<int32_t>(GameModel::ENotice::RefreshCoins);
  }
};

class EconomyScreens : public test::ScreensFixture {
 protected:
  void SetUp() override {
    test::ScreensFixture::SetUp();
    GameModel::Instance().RegisterDataUpdate(&coinEvents);
    // These hooks only record: the flight adds the number of coins sent, the other two add one per
    // call. They capture the fixture, so they are of use only while it lives.
    EconomyHooks::FlyCoinHook() = [this](int n) { flown += n; };
    EconomyHooks::RefreshGiftHook() = [this] { giftRefreshes++; };
    EconomyHooks::RefreshPropsHook() = [this] { propsRefreshes++; };
  }
  void TearDown() override {
    // The model holds a pointer to a member of this fixture, so the listener is removed before the
    // fixture is taken down.
    GameModel::Instance().UnRegisterDataUpdate(&coinEvents);
    test::ScreensFixture::TearDown();
  }
  void SetAdUser(bool advertising) {
    // The type goes into the store first and is then read back the way a stored one would be: 1
    // for an advertising player, 2 for an organic one.
    engine->Store().SetInt(UserTypeMgr::kStoreKey, advertising ? 1 : 2);
    UserTypeMgr::Instance().ReadStored();
  }
  bool NoticeShowing() { return UIMgr::GetUI<ZarResFrame::UINotice>().IsShow(); }

  // Bound when the fixture is constructed, before SetUp runs, so the whole test works on the same
  // prefs object.
  GamePrefs& prefs = GamePrefs::Instance();
  CoinEvents coinEvents;
  int flown = 0, giftRefreshes = 0, propsRefreshes = 0;
};

TEST_F(EconomyScreens, CoinAdvertsPayUpToTheDailyLimitAndComeBackTheNextDay) {
  SetAdverts(Adverts::Pay);
  prefs.SetCoinCount(200);
  auto& ui = UIMgr::GetUI<UIGoodsAd>();
  // Goes through the full daily allowance of ten. Each advert adds 2000 coins, one coin event and
  // a flight of 15, so the coins go 200, 2200 and so on up to 20200.
  for (int i = 0; i < 10; i++) {
    SCOPED_TRACE(i);
    ui.Open(GoodsType::Coin);
    Run(0.4f);
    ASSERT_TRUE(ui.AdShown());
    EXPECT_EQ(ui.contentText2()->Text(), "Ads watched today: " + std::to_string(i) + "/10");
    Click(ui, "Root/Bg/AdBt");
    Run(0.4f);
    EXPECT_FALSE(ui.IsShow());
    EXPECT_EQ(prefs.AdCoinCount(), i + 1);
    EXPECT_EQ(prefs.CoinCount(), 200 + 2000 * (i + 1));
    EXPECT_EQ(coinEvents.count, i + 1);
    EXPECT_EQ(flown, 15 * (i + 1));
  }
  ui.Open(GoodsType::Coin);
  Run(0.4f);
  EXPECT_FALSE(ui.AdShown()) << "no adverts left today: only closing remains";
  EXPECT_EQ(ui.titleText()->Text(), "Free Coins");
  EXPECT_EQ(ui.contentText1()->Text(), "Watch an ad to get 2000 coins");
  EXPECT_EQ(ui.contentText2()->Text(), "Ads watched today: 10/10");
  // Calls the handler directly because the advert button is no longer shown; the limit must hold
  // in the handler as well as on the screen.
  ui.AdClick();
  Run(0.4f);
  EXPECT_EQ(prefs.CoinCount(), 200 + 20000) << "a click that gets through anyway pays nothing";
  Click(ui, "Root/Bg/CloseBt");
  Run(0.4f);
  EXPECT_FALSE(ui.IsShow());

  // Only the day changes here. The count then reads 0/10 and the advert is offered again, with no
  // other reset.
  SetDay(2024, 3, 10);
  ui.Open(GoodsType::Coin);
  Run(0.4f);
  EXPECT_TRUE(ui.AdShown());
  EXPECT_EQ(ui.contentText2()->Text(), "Ads watched today: 0/10");
}

TEST_F(EconomyScreens, AnAdvertThatDoesNotPayChangesNothing) {
  struct Case {
    const char* name;
    Adverts how;
  };
  const Case cases[] = {{"refused", Adverts::Refuse}, {"never finished", Adverts::NeverFinish}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetAdverts(c.how);
    prefs.SetCoinCount(100);
    auto& goods = UIMgr::GetUI<UIGoodsAd>();
    goods.Open(GoodsType::Coin);
    Run(0.4f);
    Click(goods, "Root/Bg/AdBt");
    auto& gift = UIMgr::OpenUI<UIGift>();
    Run(0.4f);
    Click(gift, "Root/AdBt");
    auto& props = UIMgr::OpenUI<UIPropsBuy>();
    Run(0.4f);
    Click(props, "Root/AdBt");
    // Gives a late payment a further second to turn up before the checks.
    Run(1.0f);
    EXPECT_TRUE(goods.IsShow());
    EXPECT_TRUE(gift.IsShow());
    EXPECT_TRUE(props.IsShow());
    EXPECT_EQ(prefs.CoinCount(), 100);
    EXPECT_EQ(prefs.AdCoinCount(), 0);
    EXPECT_FALSE(prefs.DB_IsGetGift());
    // Three hints is the number a player starts with, so nothing was added.
    EXPECT_EQ(prefs.Props(PropsType::Hint), 3);
    // Checked as one sum: a coin event, flight or redraw from any of the three dialogs would make
    // it differ from 0.
    EXPECT_EQ(coinEvents.count + flown + giftRefreshes + propsRefreshes, 0);
    goods.Close();
    gift.Close();
    props.Close();
    Run(0.4f);
  }
}

TEST_F(EconomyScreens, TheDailyGiftPaysOnceADayEitherWay) {
  struct Case {
    const char* button;
    bool adUser;
    int coins;
    bool freeGiftInterstitial;
  };
  // The free button pays 200 and the advert button 5000. Only the free claim of an advertising
  // player also brings up an interstitial; the advert claim adds none.
  const Case cases[] = {
      {"Root/GetBt", false, 200, false}, {"Root/GetBt", true, 200, true}, {"Root/AdBt", true, 5000, false}};
  SetAdverts(Adverts::Pay);
  int day = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.button) + (c.adUser ? " advertising player" : " organic player"));
    // Each case needs a day of its own, since the gift claimed in the case before would still
    // block this one.
    SetDay(2024, 3, day++);
    SetAdUser(c.adUser);
    PacingOpen();
    prefs.SetCoinCount(1000);
    coinEvents.count = flown = giftRefreshes = 0;
    // The host's call record runs on across the cases, so the number before the click is kept and
    // only the difference is compared.
    const size_t interstitials = HostCalls("PlayInterstitialAd", "FreeGift");
    auto& gift = UIMgr::OpenUI<UIGift>();
    Run(0.4f);
    ASSERT_FALSE(prefs.DB_IsGetGift()) << "a new day brings the gift back";
    Click(gift, c.button);
    Run(0.4f);
    EXPECT_FALSE(gift.IsShow());
    EXPECT_TRUE(prefs.DB_IsGetGift());
    EXPECT_EQ(prefs.CoinCount(), 1000 + c.coins);
    EXPECT_EQ(giftRefreshes, 1);
    EXPECT_EQ(coinEvents.count, 1);
    EXPECT_EQ(flown, 15);
    EXPECT_EQ(HostCalls("PlayInterstitialAd", "FreeGift") - interstitials, c.freeGiftInterstitial ? 1u : 0u);

    // The same day again pays nothing, whichever button.
    UIMgr::OpenUI<UIGift>();
    Run(0.4f);
    // The free button is tried even in the case that was paid through the advert, so a claim by
    // either way uses up the day. The click still closes the dialog.
    Click(gift, "Root/GetBt");
    Run(0.4f);
    EXPECT_EQ(prefs.CoinCount(), 1000 + c.coins);
    EXPECT_FALSE(gift.IsShow());
  }
}

TEST_F(EconomyScreens, HintPacksCostMoreWithEachBuyOfTheDayAndTheAdvertKeepsThePrice) {
  prefs.SetCoinCount(2000);
  auto& ui = UIMgr::GetUI<UIPropsBuy>();
  // The price starts at 500 and rises by 100 with each buy of the day, so 2000 coins go to 1500,
  // 900 and 200.
  const int prices[] = {500, 600, 700};
  int coins = 2000;
  for (int i = 0; i < 3; i++) {
    SCOPED_TRACE(i);
    UIMgr::OpenUI<UIPropsBuy>();
    Run(0.4f);
    EXPECT_EQ(ui.needCount, prices[i]);
    EXPECT_EQ(ui.needCoinText()->Text(), std::to_string(prices[i]));
    EXPECT_EQ(ui.coinText()->Text(), std::to_string(coins));
    Click(ui, "Root/CoinBt");
    Run(0.4f);
    coins -= prices[i];
    EXPECT_FALSE(ui.IsShow());
    EXPECT_EQ(prefs.CoinCount(), coins);
    // A pack holds three hints: from the starting 3 to 6, 9 and 12.
    EXPECT_EQ(prefs.Props(PropsType::Hint), 3 + 3 * (i + 1));
    EXPECT_EQ(propsRefreshes, i + 1);
  }
  EXPECT_EQ(coinEvents.count, 0) << "buying hints sends no coin event";

  // An advert pays three hints and leaves the price where it was.
  SetAdverts(Adverts::Pay);
  UIMgr::OpenUI<UIPropsBuy>();
  Run(0.4f);
  Click(ui, "Root/AdBt");
  Run(0.4f);
  EXPECT_FALSE(ui.IsShow());
  // 12 hints from the start and the three packs, plus 3 from the advert.
  EXPECT_EQ(prefs.Props(PropsType::Hint), 15);
  EXPECT_EQ(prefs.CoinCount(), coins);
  // Three buys with coins make 500 + 3 * 100; had the advert counted as a buy, this would be 900.
  EXPECT_EQ(UIPropsBuy::TodayPrice(), 800);

  SetDay(2024, 3, 10);
  UIMgr::OpenUI<UIPropsBuy>();
  Run(0.4f);
  EXPECT_EQ(ui.needCount, 500) << "a new day starts the price again";
}

TEST_F(EconomyScreens, TooFewCoinsForAHintPackShowsTheNoticeAndKeepsTheDialog) {
  // One coin short of the day's first price of 500, which tests the exact boundary.
  prefs.SetCoinCount(499);
  auto& ui = UIMgr::OpenUI<UIPropsBuy>();
  Run(0.4f);
  Click(ui, "Root/CoinBt");
  Run(0.2f);
  EXPECT_TRUE(ui.IsShow());
  EXPECT_TRUE(NoticeShowing());
  EXPECT_EQ(prefs.CoinCount(), 499);
  EXPECT_EQ(prefs.Props(PropsType::Hint), 3);
  // A refused buy is not counted, so it does not raise the next price.
  EXPECT_EQ(prefs.PropsBuyCount_Hint(), 0);
  EXPECT_EQ(propsRefreshes, 0);
}

TEST_F(EconomyScreens, WithoutTheHomeScreenTheCoinFlightRedrawsTheCoins) {
  // Removes the counting hooks set by the fixture, so the calls below meet no hook at all.
  EconomyHooks::Reset();
  EconomyHooks::FlyCoin(15);
  EconomyHooks::RefreshGift();
  EconomyHooks::RefreshProps();
  // The single event comes from FlyCoin, which without a hook announces the coins itself. The two
  // refresh calls send no coin event.
  EXPECT_EQ(coinEvents.count, 1);
}

}  // namespace
}  // namespace Game
