// The home screen through its shipped template and a finger on its controls: the win payout and
// its flying coins, the coin count's animation, the bottom bar's pages, the gift button, and
// modes or screens this build does not have.
#include "common/transition/base_transition.h"
#include "engine/core/log.h"
#include "engine/ui/graphic.h"
#include "engine/ui/label.h"
#include "framework/ui/ui_notice.h"
#include "game/core/game_model.h"
#include "game/prefs/game_prefs.h"
#include "game/scene/transition.h"
#include "game/shell/game_mgr.h"
#include "game/ui/economy/economy_hooks.h"
#include "game/ui/economy/ui_gift.h"
#include "game/ui/fly/ui_fly.h"
#include "game/ui/home/ui_main.h"
#include "game/ui/result/screen_directory.h"
#include "game/ui/side/side_screens.h"
#include "game/ui/views/level_scroll_view.h"
#include "tests/engine/store/unwritable_vfs.h"
#include "tests/game/home/home_fixture.h"

namespace Game::test {
namespace {

// The bottom bar's buttons in page order: dot-line, Game 1, Game 2, conquest.
constexpr const char* kBottomBts[] = {"Root/Bottm/Game3Bt", "Root/Bottm/Game1Bt", "Root/Bottm/Game2Bt",
                                      "Root/Bottm/Game4Bt"};

using ZarResFrame::UIMgr;

class HomeScreenTest : public HomeFixture {
 protected:
  UIMain& Show() {
    UIMain& ui = UIMgr::OpenUI<UIMain>();
    engine->Frame();  // the paged area starts and lays out
    return ui;
  }
  std::string CoinText(UIMain& ui) { return ui.Find<eng::Label>("Root/Top/Coin/Text")->Text(); }
  float BarY(UIMain& ui, int page) {
    return ui.Find<eng::RectTransform>(kBottomBts[page])->AnchoredPosition().y;
  }
  void ExpectRaised(UIMain& ui, int page) {
    for (int i = 0; i < UIMain::kPageCount; i++)
      EXPECT_FLOAT_EQ(BarY(ui, i), i == page ? UIMain::kBtUpY : UIMain::kBtDownY) << "button " << i;
  }
  bool NoticeShows(std::string_view key) {
    auto& n = UIMgr::GetUI<ZarResFrame::UINotice>();
    return n.IsShow() && n.Text() == Common::AppFace::Instance().GetLanguage(std::string(key));
  }
};

TEST_F(HomeScreenTest, WinPayoutIsPaidOnceAndCountedUpWhenTheCoinsLand) {
  GamePrefs& prefs = GamePrefs::Instance();
  prefs.SetCoinCount(200);
  GameMgr::isWin = true;
  GameMgr::winCoinCount = 100;  // the doubled reward
  UIMain& ui = Show();
  EXPECT_EQ(prefs.CoinCount(), 300);
  EXPECT_EQ(GameMgr::winCoinCount, 0);
  EXPECT_EQ(UIMgr::GetUI<UIFly>().FlyingCount(), UIMain::kWinFlyCoins);
  EXPECT_EQ(CoinText(ui), "200") << "the count waits for the coins";
  Run(0.85f);
  EXPECT_TRUE(ui.IsCounting()) << "the coins' arrival starts the count";
  Run(0.5f);
  EXPECT_GT(ui.ShownCoins(), 200);
  EXPECT_LT(ui.ShownCoins(), 300);
  Run(0.7f);
  EXPECT_FALSE(ui.IsCounting());
  EXPECT_EQ(CoinText(ui), "300");
  EXPECT_EQ(UIMgr::GetUI<UIFly>().FlyingCount(), 0);

  // Back on the home screen again: nothing left to pay.
  ui.Close();
  Show();
  EXPECT_EQ(prefs.CoinCount(), 300);
  EXPECT_EQ(UIMgr::GetUI<UIFly>().FlyingCount(), 0);
}

TEST_F(HomeScreenTest, ReturnWithoutAWinPaysNothing) {
  GamePrefs& prefs = GamePrefs::Instance();
  prefs.SetCoinCount(200);
  GameMgr::isWin = false;  // left through the pause screen
  GameMgr::winCoinCount = 100;
  UIMain& ui = Show();
  Run(1.f);
  EXPECT_EQ(prefs.CoinCount(), 200);
  EXPECT_EQ(CoinText(ui), "200");
  EXPECT_EQ(UIMgr::GetUI<UIFly>().FlyingCount(), 0);
}

TEST_F(HomeScreenTest, CoinCountAnimationEndsOnTheStoredValue) {
  GamePrefs& prefs = GamePrefs::Instance();
  prefs.SetCoinCount(7);
  UIMain& ui = Show();
  ASSERT_EQ(CoinText(ui), "7");
  prefs.SetCoinCount(12347);  // an odd distance: rounding the steps must not stop short
  GameModel::Instance().DataUpdate(GameModel::ENotice::RefreshCoins);
  Run(0.5f);
  EXPECT_NE(CoinText(ui), "12347");
  Run(0.6f);
  EXPECT_EQ(CoinText(ui), "12347");
  // A count started while one runs goes on from the step reached.
  prefs.SetCoinCount(0);
  ui.RefreshCoin(true);
  Run(0.3f);
  prefs.SetCoinCount(500);
  ui.RefreshCoin(true);
  Run(1.1f);
  EXPECT_EQ(CoinText(ui), "500");
  ui.RefreshCoin(false);
  EXPECT_EQ(CoinText(ui), "500");
}

TEST_F(HomeScreenTest, BottomButtonsPageAndRaiseTheCurrentOne) {
  UIMain& ui = Show();
  Run(0.3f);
  ASSERT_NE(ui.levelScrollView(), nullptr);
  EXPECT_EQ(ui.levelScrollView()->GetPageNum(), 1) << "Game 1 first";
  ExpectRaised(ui, 1);
  for (int page : {0, 3, 2, 1}) {
    SCOPED_TRACE(page);
    Tap(ui.Find(kBottomBts[page]));
    Run(0.8f);
    EXPECT_EQ(ui.levelScrollView()->GetPageNum(), page);
    EXPECT_NEAR(ui.levelScrollView()->GetScrollRect()->HorizontalNormalizedPosition(), page / 3.f, 1e-3f);
    ExpectRaised(ui, page);
  }
  // A page beyond the last is the last, and the bar follows what the paging reports.
  ui.levelScrollView()->ChangePage(7, true, false);
  Run(0.8f);
  EXPECT_EQ(ui.levelScrollView()->GetPageNum(), 3);
  ExpectRaised(ui, 3);
}

TEST_F(HomeScreenTest, GiftButtonNeedsARewardedNetworkAndAnUntakenGift) {
  struct Case {
    const char* network;
    int taken;
    bool shown;
  };
  for (const Case c : {Case{"1", 0, true}, Case{"1", 1, false}, Case{"0", 0, false}, Case{"0", 1, false}}) {
    SCOPED_TRACE(std::string("network ") + c.network + " taken " + std::to_string(c.taken));
    ZarPlatform::GameToPlatform::Instance().Reset();  // it remembers a network once found
    host->SetAnswer("PD_IsGetAdNetwork", c.network);
    GamePrefs::Instance().SetDB_IsGetGift(c.taken);
    UIMain& ui = Show();
    EXPECT_EQ(ui.Find("Root/L_Layout/Gift")->ActiveSelf(), c.shown);
    ui.Close();
  }
}

// Collecting today's gift hides the home screen's gift button at once, and a gift dialog opened
// again that day plays no advert for a reward it would refuse.
TEST_F(HomeScreenTest, CollectingTheGiftHidesItsButtonAndPlaysNoAdvertForNothing) {
  InstallHomeScreen();
  GamePrefs::Instance().SetDB_IsGetGift(0);
  UIMain& ui = Show();
  Run(0.3f);
  eng::GameObject* button = ui.Find("Root/L_Layout/Gift");
  ASSERT_TRUE(button->ActiveSelf());
  auto& gift = UIMgr::OpenUI<UIGift>();
  Run(0.4f);
  Tap(gift.Find("Root/GetBt"));
  Run(0.4f);
  EXPECT_TRUE(GamePrefs::Instance().DB_IsGetGift());
  EXPECT_FALSE(button->ActiveSelf()) << "the button goes as soon as the gift is taken";

  const size_t adverts = host->CallCount("PlayRewardedAd");
  UIMgr::OpenUI<UIGift>();
  Run(0.4f);
  Tap(gift.Find("Root/AdBt"));
  Run(0.4f);
  EXPECT_EQ(host->CallCount("PlayRewardedAd"), adverts) << "no advert for a gift already taken";
  EXPECT_FALSE(gift.IsShow());
}

TEST_F(HomeScreenTest, MissingModeOrScreenShowsTheNoticeAndStaysHome) {
  UIMain& ui = Show();
  Run(0.3f);
  // (The directory keeps what is added for the run: the dialogs added by other cases stay out.)
  for (const char* path : {"Root/L_Layout/Fruit", "Root/L_Layout/LayeStacking", "Root/L_Layout/Polygon"}) {
    SCOPED_TRACE(path);
    UIMgr::GetUI<ZarResFrame::UINotice>().OpenMsg("-");
    Tap(ui.Find(path));
    EXPECT_TRUE(NoticeShows(UIMain::kComingSoonKey));
    EXPECT_FALSE(Transition::IsRunning());
    EXPECT_TRUE(ui.IsShow());
  }
  // The notice sits over the list, clear of the shortcut buttons, the page headings and the star
  // total: the rows the pages scroll sideways keep one height, so rows are compared.
  Run(0.4f);
  const eng::Rect notice =
      UIMgr::GetUI<ZarResFrame::UINotice>().Find<eng::RectTransform>("Root/BackGround")->ScreenRect();
  for (const char* path : {"Root/L_Layout", "ScrollLR/Layou/Panel1/Head/Title", "ScrollLR/Layou/Panel1/Star",
                           "ScrollLR/Layou/Panel2/Head/Title", "ScrollLR/Layou/Panel3/Head/Title",
                           "ScrollLR/Layou/Panel4/Head/Title"}) {
    const eng::Rect r = ui.Find<eng::RectTransform>(path)->ScreenRect();
    EXPECT_TRUE(r.y + r.h <= notice.y || notice.y + notice.h <= r.y) << path << " lies under the notice";
  }
  // A level of a mode whose scene is missing: the choice is kept, the player stays.
  ui.Click2(12);
  EXPECT_EQ(GamePrefs::Instance().ChooseLevel2(), 12);
  EXPECT_EQ(GameMgr::mainGameType, MainGameType::Game2);
  EXPECT_FALSE(Transition::IsRunning());
  EXPECT_TRUE(ui.IsShow());
}

// The store's file could be read but not written: the home screen shows the progress read from
// it and says, once a session, that what the player does now is not kept.
TEST_F(HomeScreenTest, ProgressThatCannotBeSavedShowsAndIsSaidOnce) {
  GamePrefs::Instance().SetCoinCount(250);
  const std::string path = engine->Store().Path();
  ASSERT_FALSE(path.empty());
  {
    eng::test::UnwritableVfs readOnly(eng::test::Unwritable::ReadOnlyFile);
    EXPECT_FALSE(engine->Store().Open(path)) << "the file is read-only now";
  }
  ASSERT_NE(engine->Store().SaveProblem(), "");
  UIMain& ui = Show();
  EXPECT_EQ(CoinText(ui), "250") << "the progress read from the file";
  EXPECT_TRUE(NoticeShows(UIMain::kCannotSaveKey));
  Run(3.f);
  EXPECT_FALSE(UIMgr::GetUI<ZarResFrame::UINotice>().IsShow());
  ui.Close();
  Run(0.5f);
  Show();
  Run(0.3f);
  EXPECT_FALSE(UIMgr::GetUI<ZarResFrame::UINotice>().IsShow()) << "once a session";
}

TEST_F(HomeScreenTest, AStoreThatSavesRaisesNoNotice) {
  ASSERT_EQ(engine->Store().SaveProblem(), "");
  Show();
  Run(0.3f);
  EXPECT_FALSE(UIMgr::GetUI<ZarResFrame::UINotice>().IsShow());
}

TEST_F(HomeScreenTest, InstalledScreensAndPresentScenesOpen) {
  static int gifts = 0;
  gifts = 0;
  ScreenDirectory::Add("UIGift", [] { gifts++; });
  AddScene("Game5");
  UIMain& ui = Show();
  Run(0.3f);
  Tap(ui.Find("Root/L_Layout/Gift"));
  EXPECT_EQ(gifts, 1);
  Tap(ui.Find("Root/L_Layout/Fruit"));
  EXPECT_TRUE(Transition::IsRunning());
  Run(1.5f);
  EXPECT_EQ(engine->Scenes().Exists("Game5"), true);
  EXPECT_FALSE(ui.IsShow()) << "closed when the scene has loaded";
}

TEST_F(HomeScreenTest, LevelChoiceIsClampedStoredAndLoadsTheModesScene) {
  AddScene("Game1");
  UIMain& ui = Show();
  ui.Click(999);
  EXPECT_EQ(GamePrefs::Instance().ChooseLevel(), GamePrefs::MaxLevel);
  EXPECT_EQ(GameMgr::mainGameType, MainGameType::Game1);
  EXPECT_EQ(Transition::curSceneType, SceneType::Game1);
  Run(1.5f);
  EXPECT_FALSE(ui.IsShow());
  ui.Click(0);
  EXPECT_EQ(GamePrefs::Instance().ChooseLevel(), 1);
}

TEST_F(HomeScreenTest, EarnedPieceFliesHalfASecondAfterTheShowing) {
  GameMgr::puzzleSprite = engine->Sprites().Find("UI/home_polygon");
  ASSERT_TRUE(GameMgr::puzzleSprite);
  Show();
  auto& fly = UIMgr::GetUI<UIFly>();
  Run(0.4f);
  EXPECT_EQ(fly.FlyingCount(), 0);
  Run(0.2f);
  EXPECT_EQ(fly.FlyingCount(), 1);
  EXPECT_EQ(GameMgr::puzzleSprite, nullptr);
  Run(2.5f);
  EXPECT_EQ(fly.FlyingCount(), 0);
}

// The back key closes the dialog in front as its close button does (the settings' is found by
// name, the others name theirs), and with nothing over the home screen it does nothing: it never
// leaves the game.
TEST_F(HomeScreenTest, TheBackKeyClosesTheDialogInFrontAndNeverLeavesHome) {
  RegisterEconomyScreens();
  UIMain& ui = Show();
  for (const char* opener : {"Root/Top/SettingBt", "Root/L_Layout/MoreGame", "Root/L_Layout/Shop"}) {
    SCOPED_TRACE(opener);
    Tap(ui.Find(opener));
    Run(0.25f);
    ZarResFrame::IUI* dialog = UIMgr::BackScreen();
    ASSERT_NE(dialog, &ui);
    PressBack();
    EXPECT_FALSE(dialog->IsShow());
    EXPECT_EQ(UIMgr::BackScreen(), &ui);
    Run(0.2f);
  }
  // The rating's close button reports the close: so does the key.
  UIRateUs::NewOpen();
  Run(0.25f);
  {
    eng::LogCapture log;
    PressBack();
    EXPECT_TRUE(log.Contains("MyLog type:[RateUs] name:[CloseBt] value:[0]")) << log.Text();
  }
  EXPECT_FALSE(UIMgr::GetUI<UIRateUs>().IsShow());
  Run(0.2f);

  PressBack();
  Run(0.1f);
  EXPECT_TRUE(ui.IsShow());
  EXPECT_FALSE(Transition::IsRunning());
  EXPECT_FALSE(engine->QuitRequested());
}

// During a scene fade the screens cannot be touched, nor does the key reach them.
TEST_F(HomeScreenTest, TheBackKeyDoesNothingDuringASceneFade) {
  AddScene("Game5");
  UIMain& ui = Show();
  Tap(ui.Find("Root/L_Layout/Fruit"));
  ASSERT_TRUE(Transition::IsRunning());
  UISetting& setting = UIMgr::OpenUI<UISetting>();
  Run(0.25f);
  PressBack();
  EXPECT_TRUE(setting.IsShow());
}

TEST_F(HomeScreenTest, APressAnywhereStopsTheListsScrollToTheLevel) {
  for (int level = 1; level <= 120; level++) GamePrefs::Instance().LevelStar1(level, true, 3);
  UIMain& ui = Show();
  // The Game 1 list (the template's instance in its page) moves to level 121 on the first showing.
  eng::GameObject* page = ui.Find("ScrollLR/Layou/Panel1");
  eng::RectTransform* content = nullptr;
  for (const eng::ObjectRef& c : page->Children())
    if (eng::GameObject* o = c.get())
      if (eng::GameObject* layout = o->Find("ScrollRect/Layout"))
        content = layout->GetComponent<eng::RectTransform>();
  ASSERT_NE(content, nullptr);
  Run(0.1f);
  const float moving = content->AnchoredPosition().y;
  Run(0.05f);
  ASSERT_GT(content->AnchoredPosition().y, moving) << "the scroll to the player's level runs";
  // A press on the coin counter, far from the list.
  eng::GameObject* coins = ui.Find("Root/Top/Coin");
  const eng::Rect r = coins->GetComponent<eng::RectTransform>()->ScreenRect();
  engine->GetPointer().Inject({eng::PointerEvent::Type::Press, r.x + r.w / 2, r.y + r.h / 2});
  engine->Frame();
  const float stopped = content->AnchoredPosition().y;
  Run(0.5f);
  EXPECT_FLOAT_EQ(content->AnchoredPosition().y, stopped);
}

}  // namespace
}  // namespace Game::test
