// The start-up flow in the real "Load" scene: the loading bar's timing and its gates (privacy
// terms, the host's sign-in report), the opening advert's speed-up, the way to the home scene,
// and the one game manager. Headless engine, fixed 1/60 s frames, a scripted host.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/appface/app_face.h"
#include "common/appface/asset_files.h"
#include "common/components/components.h"
#include "common/table/tbl_language.h"
#include "common/web/time_mgr.h"
#include "engine/core/process_resets.h"
#include "engine/core/world.h"
#include "engine/host/scripted_host.h"
#include "engine/ui/graphic.h"
#include "engine/ui/label.h"
#include "engine/ui/selectable.h"
#include "framework/res/path_helper.h"
#include "framework/res/res_mgr.h"
#include "framework/ui/ui_mgr.h"
#include "framework/ui/ui_notice.h"
#include "game/appface/app_face_mgr.h"
#include "game/core/game_model.h"
#include "game/platform/platform_to_game.h"
#include "game/scene/transition.h"
#include "game/shell/game_mgr.h"
#include "game/shell/main_control.h"
#include "game/shell/ui_load.h"
#include "game/ui/side/ui_privatcy.h"
#include "platform/ads/ad_mgr.h"
#include "platform/appface/app_face.h"
#include "platform/bridge/game_to_platform.h"
#include "polygon/appface/app_face.h"
#include "tests/engine/store/temp_dir.h"
#include "tests/support/headless_engine.h"
#include "tests/support/scripted_engine.h"

namespace Game {
namespace {

// Builds the start-up flow around two outside inputs, host messages sent with Post and frames run
// by hand, so timing is exact. The time synchronisation and the opening of the privacy screen are
// replaced by recorders; a test that wants the real privacy screen clears the opener before
// StartLoad.
class StartFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    engine = eng::test::StartHeadless(108, 192, [&](eng::EngineConfig& config) {
      eng::test::UseShippedContent(config, dir.Path().string());
    });
    ASSERT_TRUE(engine);
    host = eng::test::InstallScriptedHost(*engine);

    // Registration comes before StartLoad, because the "Load" scene is built from these
    // components.
    eng::ComponentRegistry& registry = engine->GetWorld().Registry();
    ZarResFrame::RegisterResComponents(registry);
    ZarResFrame::RegisterUIComponents(registry);
    Common::RegisterComponents(registry);
    RegisterPlatformComponents(registry);
    RegisterShellComponents(registry);
    // This clears the privacy opener among other things, so it has to run before the recorders
    // below are installed.
    ResetAll();
    const std::string packed = engine->Config().generatedDir;
    Common::AssetFiles::SetPackagedRoot(packed + "/Resources");
    ZarResFrame::PathHelper::SetDataPath(packed);
    ZarResFrame::PathHelper::SetStreamingAssetsPath(packed + "/StreamingAssets");
    // Records the argument and does no synchronisation of its own. The end of the time attempt has
    // to be signalled by hand, as the Init test does.
    GameMgr::SetTimeSync([this](bool isLocalTime) {
      syncs.push_back(isLocalTime);
      return Common::Promise<bool>();
    });
    UILoad::SetPrivatcyOpener([this] { privacyOpened++; });
  }
  void TearDown() override {
    // The engine goes first, so its objects are gone before the static state they use is reset.
    engine.reset();
    ResetAll();
    Common::AssetFiles::SetPackagedRoot("");
  }
  // Static state outlives a test. The opener captures the fixture and the home hook may capture a
  // test's local variable, so both are cleared before those go away.
  void ResetAll() {
    eng::ResetProcessState();
    UILoad::isAuthentication = false;
    UILoad::SetPrivatcyOpener(nullptr);
    MainControl::SetOpenHome(nullptr);
    eng::ResetProcessState();
  }

  // Starts the "Load" scene; `accepted`: the privacy terms were accepted on an earlier run.
  void StartLoad(bool accepted) {
    // Written before the scene loads, so the loading screen finds the acceptance when it starts.
    if (accepted) engine->Store().SetInt("IsPrivatcy", 1);
    ASSERT_TRUE(engine->Scenes().LoadSceneNow("Load"));
    engine->Frame();
    ui = &ZarResFrame::UIMgr::GetUI<UILoad>();
    ASSERT_TRUE(ui->IsShow());
  }
  // Posting only queues the message; its effect can be seen after the next frame. That is why the
  // tests run a frame before checking.
  void Post(const char* method) { engine->Messages().Post(method, "1"); }
  void Frames(int n) {
    for (int i = 0; i < n; i++) engine->Frame();
  }
  std::string Percent() { return Label("Root/Fill/Text")->Text(); }
  eng::Label* Label(const char* path) { return ui->Find<eng::Label>(path); }
  float Fill() { return ui->Find<eng::Image>("Root/Fill/FillImg")->FillAmount(); }
  bool LoginShown() { return ui->Find("Root/Login")->ActiveSelf(); }
  // Frames until the bar ends (or `limit`).
  int FramesToEnd(int limit = 600) {
    int n = 0;
    for (; n < limit && !ui->isLoadEnd; n++) engine->Frame();
    return n;
  }

  eng::test::TempDir dir;
  std::unique_ptr<eng::Engine> engine;
  eng::ScriptedHost* host = nullptr;
  // Set by StartLoad and owned by the engine's side, not by the fixture; null until then.
  UILoad* ui = nullptr;
  // One entry for each synchronisation, holding its isLocalTime argument, so both the number of
  // calls and their arguments can be checked.
  std::vector<bool> syncs;
  int privacyOpened = 0;
};

TEST_F(StartFlow, BarRunsThreeSecondsAfterSignInThenTheHomeSceneLoads) {
  bool homeOpened = false;
  // Installed before the flow starts; it runs when the home scene's controller comes up, near the
  // end of the test.
  MainControl::SetOpenHome([&] { homeOpened = true; });
  StartLoad(true);
  // The start-up calls, in order, and the one time synchronisation with the controller's argument.
  EXPECT_EQ(host->CallCount("EnterGameView"), 1u);
  EXPECT_EQ(host->CallCount("InitTapSDK"), 1u) << "the stored acceptance starts the host's services";
  EXPECT_EQ(host->CallCount("GameInitEnd"), 1u);
  EXPECT_EQ(syncs, std::vector<bool>{false}) << "the loading scene's controller calls Init first";
  EXPECT_TRUE(UILoad::IsShown());
  EXPECT_EQ(privacyOpened, 0);
  EXPECT_EQ(Label("Root/Text")->Text(), "Puzzles");
  EXPECT_TRUE(ui->Find("Root/age")->ActiveSelf());
  // The acceleration that fills the bar in 3 s from a starting speed of 0.2 per second: 3 * 0.2
  // covers 0.6, and the remaining 0.4 = a * 9 / 2 gives a = 0.0889.
  EXPECT_NEAR(ui->acc1, 2.0f * (1 - 3 * 0.2f) / 9, 1e-6f);

  // No sign-in report yet: nothing moves.
  Frames(60);
  EXPECT_EQ(Percent(), "0%");
  EXPECT_FLOAT_EQ(Fill(), 0);
  EXPECT_FALSE(LoginShown());

  // This frame and the next 107 make 108, or 1.8 s: 0.2 * 1.8 + 0.0889 * 1.8 * 1.8 / 2 = 0.504,
  // hence about half. After 70 more the bar stands near 0.98, still short of the end.
  Post("AuthenticationSuccessful");
  engine->Frame();  // delivered before the screen's update: this frame already counts
  Frames(107);      // 1.8 s
  EXPECT_NEAR(ui->progress, 0.5f, 0.01f);
  EXPECT_EQ(Percent(), std::to_string(static_cast<int>(100 * ui->progress)) + "%");
  EXPECT_FLOAT_EQ(Fill(), ui->progress);
  Frames(70);  // 2.95 s
  EXPECT_FALSE(ui->isLoadEnd);
  Frames(3);  // 3 s and the frame that crosses the end
  EXPECT_TRUE(ui->isLoadEnd);
  EXPECT_EQ(Percent(), "100%");
  EXPECT_EQ(host->CallCount("EnterGame"), 1u);

  // One second, then the fade; the loading screen closes under it.
  int n = 0;
  for (; n < 300 && engine->GetWorld().ActiveSceneName() != "Main"; n++) engine->Frame();
  EXPECT_EQ(engine->GetWorld().ActiveSceneName(), "Main");
  // 60 frames for the second of waiting and 15 for the quarter second in which the panel darkens
  // before the scene can change.
  EXPECT_GE(n, 60 + 15) << "the fade starts a second after the end";
  engine->Frame();  // the new scene's objects start
  EXPECT_FALSE(ui->IsShow());
  EXPECT_FALSE(UILoad::IsShown());
  EXPECT_TRUE(homeOpened);
  ASSERT_NE(MainControl::Instance(), nullptr);
  ASSERT_NE(GameMgr::Instance(), nullptr) << "the game manager survives the scene change";
  EXPECT_EQ(host->CallCount("EnterGame"), 1u);
}

TEST_F(StartFlow, OpeningAdvertSpeedsTheBarUp) {
  StartLoad(true);
  Post("AuthenticationSuccessful");
  // Half a second at the plain rate brings the bar to about 0.11 and its speed to about 0.24. With
  // an acceleration of 1 the rest then takes roughly 1.1 s, or 67 frames, which leaves room below
  // the bound of 100.
  Frames(30);
  host->ClearCalls();
  Post("ReadyOpenAd");
  engine->Frame();
  EXPECT_TRUE(ui->isGetOpenAd);
  EXPECT_FLOAT_EQ(ui->acc1, 1);
  const int rest = FramesToEnd();
  EXPECT_TRUE(ui->isLoadEnd);
  // Without the advert the bar would need about 2.5 s more.
  EXPECT_LT(rest, 100);
}

TEST_F(StartFlow, AdvertReadyBeforeSignInOnlyRaisesTheAcceleration) {
  StartLoad(true);
  // The two messages may come in either order. Here the advert changes the acceleration while the
  // sign-in gate still holds the bar at zero, and the 90 frames of waiting must not count as
  // progress.
  Post("ReadyOpenAd");
  Frames(90);
  EXPECT_FLOAT_EQ(ui->acc1, 1);
  EXPECT_FLOAT_EQ(ui->progress, 0) << "still waiting for the sign-in";
  Post("AuthenticationSuccessful");
  const int toEnd = FramesToEnd();
  EXPECT_TRUE(ui->isLoadEnd);
  // From zero, 0.2 * t + t * t / 2 reaches 1 at about 1.23 s, or 74 frames, against 180 for the
  // plain bar.
  EXPECT_LT(toEnd, 150) << "faster than the three seconds of the plain bar";
}

TEST_F(StartFlow, SignInFailureStopsTheBarAndTheLoginButtonResumesIt) {
  StartLoad(true);
  Post("AuthenticationSuccessful");
  Frames(60);
  Post("LoginFail");
  engine->Frame();
  // Read after the frame that delivers the failure, so it is the value the bar must keep through
  // the checks below.
  const float stopped = ui->progress;
  EXPECT_GT(stopped, 0.1f);
  EXPECT_TRUE(LoginShown());
  auto& notice = ZarResFrame::UIMgr::GetUI<ZarResFrame::UINotice>();
  EXPECT_TRUE(notice.IsShow()) << "the failure is named, not only the button shown again";
  // This equality would also hold if the lookup handed back the key itself, so the next check
  // rules that out.
  EXPECT_EQ(notice.Text(), Common::TBL_Language::Instance().GetLanguage(UILoad::kLoginFailedKey));
  EXPECT_NE(notice.Text(), UILoad::kLoginFailedKey) << "the key has a text";
  Frames(120);
  EXPECT_FLOAT_EQ(ui->progress, stopped) << "stopped where it was";
  EXPECT_FALSE(ui->isLoadEnd);

  // Invokes the button's listeners directly, so the host call and the hidden button are visible
  // without a frame. The click asks the host to sign in again; the bar waits for the host's
  // answer.
  ui->Find<eng::Button>("Root/Login")->OnClick().Invoke();
  EXPECT_EQ(host->CallCount("LoginAndAuthentication"), 1u);
  EXPECT_FALSE(LoginShown());
  Frames(30);
  EXPECT_FLOAT_EQ(ui->progress, stopped) << "the button alone does not resume it";

  Post("AuthenticationSuccessful");
  Frames(2);
  EXPECT_GT(ui->progress, stopped);
  EXPECT_FALSE(LoginShown());
  FramesToEnd();
  EXPECT_TRUE(ui->isLoadEnd);
}

// Both gates must open, in whichever order. The recorder stands in for the privacy screen, so the
// player's answer is given by calling Privatcy directly.
TEST_F(StartFlow, BarWaitsForThePrivacyTermsToBeAccepted) {
  StartLoad(false);
  EXPECT_EQ(privacyOpened, 1) << "not accepted before: the privacy screen opens";
  EXPECT_EQ(host->CallCount("InitTapSDK"), 0u);

  // A sign-in report alone does not start the bar and asks for the terms again.
  Post("AuthenticationSuccessful");
  Frames(60);
  EXPECT_FLOAT_EQ(ui->progress, 0);
  // One more than before after 60 frames: the terms are asked for once per sign-in report, not
  // once per frame.
  EXPECT_EQ(privacyOpened, 2);

  ui->Privatcy(false);
  Frames(30);
  EXPECT_FLOAT_EQ(ui->progress, 0);
  EXPECT_EQ(host->CallCount("InitTapSDK"), 0u) << "declining starts nothing";

  // The earlier sign-in report is remembered, so acceptance alone starts the bar. The repeated
  // call must not start the host's services a second time.
  ui->Privatcy(true);
  ui->Privatcy(true);
  EXPECT_EQ(host->CallCount("InitTapSDK"), 1u);
  Frames(2);
  EXPECT_GT(ui->progress, 0);
}

TEST_F(StartFlow, ThePrivacyScreenOpensAndItsAcceptanceStartsTheBar) {
  // Without an opener the loading screen opens the real privacy screen. It does so while starting,
  // so this has to precede StartLoad.
  UILoad::SetPrivatcyOpener(nullptr);
  StartLoad(false);
  auto& privacy = ZarResFrame::UIMgr::GetUI<UIPrivatcy>();
  ASSERT_TRUE(privacy.IsShow());
  Post("AuthenticationSuccessful");
  Frames(10);
  privacy.OkClick();  // not ticked: stays, nothing accepted
  Frames(10);
  EXPECT_FLOAT_EQ(ui->progress, 0);
  auto& notice = ZarResFrame::UIMgr::GetUI<ZarResFrame::UINotice>();
  EXPECT_TRUE(notice.IsShow()) << "the reminder to tick the box";
  ASSERT_NE(privacy.toggle(), nullptr);
  privacy.toggle()->SetIsOn(true);
  privacy.OkClick();
  // A quarter of a second, enough for the privacy screen and the reminder to close.
  Frames(15);
  EXPECT_FALSE(notice.IsShow()) << "the reminder goes with the accepted terms, not over the loading screen";
  EXPECT_TRUE(ui->isPrivatcy);
  EXPECT_EQ(host->CallCount("InitTapSDK"), 1u);
  // The same stored value that StartLoad(true) writes, so the next run finds the terms accepted.
  EXPECT_EQ(engine->Store().GetInt("IsPrivatcy", 0), 1);
  Frames(2);
  EXPECT_GT(ui->progress, 0);
}

// The terms must be answered and the loading screen has no way out: the back key neither accepts
// nor declines (declining quits), and it never stops the bar.
TEST_F(StartFlow, TheBackKeyLeavesTheTermsAndTheLoadingScreenAsTheyAre) {
  UILoad::SetPrivatcyOpener(nullptr);
  StartLoad(false);
  auto& privacy = ZarResFrame::UIMgr::GetUI<UIPrivatcy>();
  Post("AuthenticationSuccessful");
  Frames(20);
  // The privacy screen is the one that receives the back key, so the press below really tests its
  // handling and not the loading screen's.
  ASSERT_EQ(ZarResFrame::UIMgr::BackScreen(), &privacy);
  engine->PressBack();
  Frames(20);
  EXPECT_TRUE(privacy.IsShow());
  EXPECT_FALSE(engine->QuitRequested());
  EXPECT_FLOAT_EQ(ui->progress, 0);
  EXPECT_EQ(engine->Store().GetInt("IsPrivatcy", 0), 0);

  privacy.toggle()->SetIsOn(true);
  privacy.OkClick();
  Frames(15);
  // The bar has already been moving during these frames, so the check after the key press compares
  // with this value rather than with zero.
  const float progress = ui->progress;
  engine->PressBack();
  Frames(2);
  EXPECT_TRUE(ui->IsShow());
  EXPECT_GT(ui->progress, progress);
  EXPECT_FALSE(engine->QuitRequested());
}

// Privatcy is not called here: the loading screen notices the stored value by itself while it
// runs, and then starts the host's services as it would after a direct answer.
TEST_F(StartFlow, AcceptanceStoredByThePrivacyScreenOpensTheGate) {
  StartLoad(false);
  Post("AuthenticationSuccessful");
  Frames(30);
  EXPECT_FLOAT_EQ(ui->progress, 0);
  engine->Store().SetInt("IsPrivatcy", 2);  // only 1 means accepted
  Frames(30);
  EXPECT_FLOAT_EQ(ui->progress, 0);
  engine->Store().SetInt("IsPrivatcy", 1);
  Frames(3);
  EXPECT_GT(ui->progress, 0);
  EXPECT_EQ(host->CallCount("InitTapSDK"), 1u);
}

// The percentage is cut, not rounded, so 0.999 still reads 99% and 100% appears only at the end.
// Values outside the range are clamped: -0.2 gives 0% and 1.04 gives 100%.
TEST(UILoadText, PercentIsTheWholePercentageWithinRange) {
  struct Case {
    float progress;
    const char* text;
  };
  const Case cases[] = {{-0.2f, "0%"}, {0, "0%"},       {0.005f, "0%"}, {0.499f, "49%"},
                        {0.5f, "50%"}, {0.999f, "99%"}, {1, "100%"},    {1.04f, "100%"}};
  for (const Case& c : cases) EXPECT_EQ(UILoad::PercentText(c.progress), c.text) << c.progress;
}

// No scene is loaded, so these are the only calls to Init. The first one fixes the argument, and
// the later false leaves no second entry in `syncs`.
TEST_F(StartFlow, InitRunsOnceWithTheFirstArgument) {
  GameMgr::Init(true);
  GameMgr::Init(false);
  GameMgr::Init(true);
  EXPECT_EQ(syncs, std::vector<bool>{true});
  EXPECT_TRUE(GameMgr::isInit);

  // The time attempt's end reaches the manager, which now paces interstitials.
  EXPECT_FALSE(GameMgr::timeConfirm);
  Common::TimeMgr::Instance().TimeConfirm();
  EXPECT_TRUE(GameMgr::timeConfirm);
}

TEST_F(StartFlow, ASecondGameManagerDestroysItself) {
  StartLoad(true);
  GameMgr* first = GameMgr::Instance();
  ASSERT_NE(first, nullptr);
  // The first manager survives scene changes, so loading "Load" again brings a second one into the
  // world beside it. The two frames give the duplicate time to go.
  ASSERT_TRUE(engine->Scenes().LoadSceneNow("Load"));
  Frames(2);
  EXPECT_EQ(GameMgr::Instance(), first);
  // Counted over the whole world, because Instance() would still return the first manager if a
  // duplicate had stayed.
  int managers = 0;
  engine->GetWorld().ForEach([&](eng::GameObject& o) { managers += o.GetComponent<GameMgr>() != nullptr; });
  EXPECT_EQ(managers, 1);
  EXPECT_EQ(host->CallCount("GameInitEnd"), 1u) << "the duplicate never starts";
  EXPECT_EQ(syncs.size(), 1u);
}

}  // namespace
}  // namespace Game
