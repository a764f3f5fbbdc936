// The win, pause and fail screens through their shipped templates and clicks on their buttons:
// the reward each way, the paced interstitial of the plain reward, the stored stars, and where
// each screen leaves for.
#include <string>
#include <vector>

#include "framework/ui/ui_notice.h"
#include "game/modes/mode_table.h"
#include "game/ui/result/ui_fail.h"
#include "game/ui/result/ui_pause.h"
#include "game/ui/result/ui_win.h"
#include "tests/game/result/screens_fixture.h"

namespace Game {
namespace {

using ZarResFrame::UIMgr;

class ResultScreens : public test::ScreensFixture {
 protected:
  // A won Game 1 level: the win sequence's fields, then the screen with its plain button out.
  UIWin& OpenWin() {
    GameMgr::isWin = true;
    GameMgr::mainGameType = MainGameType::Game1;
    UIWin::NewOpen();
    Run(1.2f);
    return UIMgr::GetUI<UIWin>();
  }
};

TEST_F(ResultScreens, EveryFifthPlainRewardAsksForOneInterstitialAndADoubledOneRestartsTheCount) {
  SetAdverts(Adverts::Pay);
  struct Case {
    const char* choices;  // P plain, D doubled by advert, one win each
    std::vector<int> interstitialAt;
  };
  const Case cases[] = {
      {"PPPPP", {4}},
      {"PPPPPPPPPP", {4, 9}},
      {"PPDPPPPP", {7}},
      {"PPPPDPPPP", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.choices);
    UIWin::ResetCounters();
    std::vector<int> asked;
    const std::string choices = c.choices;
    for (int i = 0; i < static_cast<int>(choices.size()); i++) {
      UIWin& win = OpenWin();
      ASSERT_TRUE(win.IsShow());
      PacingOpen();
      const size_t before = HostCalls("PlayInterstitialAd", "WinNo");
      GameMgr::winCoinCount = 0;
      Click(win, choices[i] == 'P' ? "Root/Bts/Bt" : "Root/Bts/AdBt");
      Run(0.3f);
      EXPECT_EQ(GameMgr::winCoinCount, choices[i] == 'P' ? 50 : 100) << "win " << i;
      EXPECT_FALSE(win.IsShow());
      if (HostCalls("PlayInterstitialAd", "WinNo") > before) asked.push_back(i);
      RunTransition();
      EXPECT_EQ(SceneName(), "Main");
    }
    EXPECT_EQ(asked, c.interstitialAt);
  }
  // The doubled rewards are counted too.
  EXPECT_EQ(UIWin::click, 1);
  EXPECT_EQ(UIWin::noClick, 4);
}

TEST_F(ResultScreens, TheDoubledRewardIsPaidOnlyWhenTheAdvertPays) {
  SetAdverts(Adverts::Refuse);
  UIWin& win = OpenWin();
  Click(win, "Root/Bts/AdBt");
  Run(1.0f);
  EXPECT_TRUE(win.IsShow()) << "a refused advert leaves the screen open";
  EXPECT_EQ(GameMgr::winCoinCount, 0);
  EXPECT_FALSE(Transition::IsRunning());
  EXPECT_TRUE(UIMgr::GetUI<ZarResFrame::UINotice>().IsShow()) << "the player hears why";

  // Started but never finished: still nothing, and the plain reward stays there.
  SetAdverts(Adverts::NeverFinish);
  Click(win, "Root/Bts/AdBt");
  Run(1.0f);
  EXPECT_TRUE(win.IsShow());
  EXPECT_EQ(GameMgr::winCoinCount, 0);
  Click(win, "Root/Bts/Bt");
  EXPECT_EQ(GameMgr::winCoinCount, 50);
  RunTransition();

  // The unfinished advert's reward arriving now belongs to a screen that has gone: it pays
  // nothing and starts no second scene change.
  engine->Messages().Post("RewardAdSuccess", "WinCoinDouble");
  Run(0.2f);
  EXPECT_EQ(GameMgr::winCoinCount, 50);
  EXPECT_FALSE(Transition::IsRunning());
  EXPECT_EQ(UIWin::click, 0);
}

TEST_F(ResultScreens, ThePlainRewardAppearsAfterTheAdvertOfferAndFadesIn) {
  GameMgr::mainGameType = MainGameType::Game1;
  UIWin::NewOpen();
  UIWin& win = UIMgr::GetUI<UIWin>();
  ASSERT_NE(win.noBtObject(), nullptr);
  ASSERT_NE(win.noBt(), nullptr);
  EXPECT_TRUE(win.Find("Root/Bts/AdBt/Image")->ActiveSelf()) << "the advert mark";
  Run(0.75f);
  EXPECT_FALSE(win.noBtObject()->ActiveSelf());
  Run(0.15f);
  ASSERT_TRUE(win.noBtObject()->ActiveSelf());
  EXPECT_GT(win.noBt()->Alpha(), 0.0f);
  EXPECT_LT(win.noBt()->Alpha(), 1.0f);
  Run(0.3f);
  EXPECT_FLOAT_EQ(win.noBt()->Alpha(), 1.0f);
  EXPECT_EQ(win.Find<eng::Label>("Root/Coin/CoinText")->Text(), "+50");
  EXPECT_EQ(win.Find<eng::Label>("Root/Bts/AdBt/CountText")->Text(), "+100");

  // Shown again, the button starts hidden again.
  Click(win, "Root/Bts/Bt");
  RunTransition();
  UIWin::NewOpen();
  Run(0.1f);
  EXPECT_FALSE(win.noBtObject()->ActiveSelf());
}

// The back key takes the win screen's plain reward, once it has appeared, and the fail screen's
// way home, each with the interstitial its button asks for.
TEST_F(ResultScreens, TheBackKeyTakesThePlainRewardOrGoesHomeAsTheirButtonsDo) {
  GameMgr::isWin = true;
  GameMgr::mainGameType = MainGameType::Game1;
  UIWin::NewOpen();
  UIWin& win = UIMgr::GetUI<UIWin>();
  Run(0.5f);
  engine->PressBack();
  Run(0.1f);
  EXPECT_TRUE(win.IsShow()) << "the plain reward has not appeared yet";
  Run(0.8f);
  UIWin::noClick = UIWin::kPlainPerInterstitial - 1;  // this plain reward asks for an interstitial
  PacingOpen();
  engine->PressBack();
  Run(0.1f);
  EXPECT_EQ(GameMgr::winCoinCount, 50);
  EXPECT_FALSE(win.IsShow());
  EXPECT_EQ(HostCalls("PlayInterstitialAd", "WinNo"), 1u);
  engine->PressBack();
  Run(0.1f);
  EXPECT_EQ(HostCalls("PlayInterstitialAd", "WinNo"), 1u) << "a closing screen takes no second press";
  RunTransition();
  EXPECT_EQ(SceneName(), "Main");

  GameMgr::mainGameType = MainGameType::Game_Conquest;
  auto& fail = UIMgr::OpenUI<UIFail>();
  Run(0.5f);
  PacingOpen();
  engine->PressBack();
  Run(0.1f);
  EXPECT_EQ(HostCalls("PlayInterstitialAd", "Home"), 1u);
  RunTransition();
  EXPECT_EQ(SceneName(), "Main");
  EXPECT_FALSE(fail.IsShow());
}

TEST_F(ResultScreens, TheStarsShownAreTheStoredOnesOfTheModeJustPlayed) {
  GamePrefs& prefs = GamePrefs::Instance();
  struct Case {
    MainGameType mode;
    int level;
    int stored;
  };
  // Level 5 of Game 1 first won with 2 stars; later with 2 again after an earlier 3, where the
  // stored 3 stays (stars are stored only when better).
  const Case cases[] = {{MainGameType::Game1, 5, 2},  {MainGameType::Game1, 5, 3},
                        {MainGameType::Game1, 6, 0},  {MainGameType::Game2, 40, 1},
                        {MainGameType::Game3, 12, 3}, {MainGameType::Game_Conquest, 9, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(MainGameTypeName(c.mode)) + " level " + std::to_string(c.level));
    // Another level of the same mode holds a different count: only the chosen one counts.
    switch (c.mode) {
      case MainGameType::Game1:
        prefs.SetChooseLevel(c.level);
        prefs.LevelStar1(c.level, true, c.stored);
        prefs.LevelStar1(c.level + 1, true, 1);
        break;
      case MainGameType::Game2:
        prefs.SetChooseLevel2(c.level);
        prefs.LevelStar2(c.level, true, c.stored);
        prefs.LevelStar2(c.level + 1, true, 3);
        break;
      case MainGameType::Game3:
        prefs.SetChooseLevel3(c.level);
        prefs.LevelStar3(c.level, true, c.stored);
        break;
      case MainGameType::Game_Conquest:
        prefs.SetChooseLevel_Conquest(c.level);
        prefs.LevelStar_Conquest(c.level, true, c.stored);
        prefs.LevelStar1(c.level, true, 3);
        break;
    }
    GameMgr::mainGameType = c.mode;
    UIWin::NewOpen();
    UIWin& win = UIMgr::GetUI<UIWin>();
    Run(1.0f);
    EXPECT_EQ(win.ShownStars(), c.stored);
    for (int i = 0; i < 3; i++) EXPECT_EQ(win.StarShown(i), i < c.stored) << "star " << i;
    // The earned stars have popped to full size.
    for (int i = 0; i < c.stored; i++) {
      EXPECT_FLOAT_EQ(win.Find("Root/Stars/Star" + std::to_string(i + 1) + "/Star")->LocalScale().x, 1.0f);
    }
    win.Close();
    Run(0.3f);
  }
}

TEST_F(ResultScreens, PauseHomeClearsAnEarlierWinSoNothingIsPaid) {
  // An earlier win left its reward behind; the home scene pays only when isWin is set.
  GameMgr::isWin = true;
  GameMgr::winCoinCount = 50;
  GamePrefs::Instance().SetChooseLevel(7);
  int left = 0, continued = 0;
  auto& pause = UIMgr::GetUI<UIPause>();
  pause.Open([&] { left++; }, [&] { continued++; });
  Run(0.5f);
  Click(pause, "Root/HomeBt");
  EXPECT_EQ(GameMgr::toLevel, 7);
  EXPECT_TRUE(GameMgr::isWin) << "cleared only once the home scene is loaded";
  RunTransition();
  EXPECT_FALSE(GameMgr::isWin);
  EXPECT_EQ(left, 1);
  EXPECT_EQ(continued, 0);
  EXPECT_FALSE(pause.IsShow());
  EXPECT_EQ(SceneName(), "Main");
}

TEST_F(ResultScreens, PauseContinueClosesAndRunsItsCallbackOnly) {
  int left = 0, continued = 0;
  auto& pause = UIMgr::GetUI<UIPause>();
  pause.Open([&] { left++; }, [&] { continued++; });
  Run(0.5f);
  Click(pause, "Root/ContinueBt");
  Run(0.5f);
  EXPECT_FALSE(pause.IsShow());
  EXPECT_FALSE(Transition::IsRunning());
  EXPECT_EQ(continued, 1);
  EXPECT_EQ(left, 0);
  // Opened with no callbacks (the screen lives on between levels): nothing left over runs.
  pause.Open({}, {});
  Run(0.5f);
  Click(pause, "Root/ContinueBt");
  EXPECT_EQ(continued, 1);
}

TEST_F(ResultScreens, FailButtonsAskForTheirInterstitialAndLoadTheirScene) {
  struct Case {
    const char* button;
    const char* interstitial;
    const char* scene;
  };
  const Case cases[] = {{"Root/RestartBt", "Restart", "Game_Conquest"},
                        {"Root/BackBt", "Home", "Main"},
                        {"Root/RestartBt", "Restart", "Game_Conquest"}};
  // A lost level is a conquest level, started from its list.
  GameMgr::mainGameType = MainGameType::Game_Conquest;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    auto& fail = UIMgr::OpenUI<UIFail>();
    Run(0.5f);
    PacingOpen();
    const size_t before = HostCalls("PlayInterstitialAd", c.interstitial);
    Click(fail, c.button);
    EXPECT_EQ(HostCalls("PlayInterstitialAd", c.interstitial), before + 1);
    RunTransition();
    EXPECT_EQ(SceneName(), c.scene);
    EXPECT_FALSE(fail.IsShow());
  }
}

}  // namespace
}  // namespace Game
