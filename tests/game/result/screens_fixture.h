#pragma once
// A headless engine with the shipped screen templates and tables, a scripted host and the game's
// façades: what the result and economy screen tests click through. The scenes are two markers
// ("Main", "Game_Conquest") so a screen's scene change can be watched to its end.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "common/appface/app_face.h"
#include "common/appface/asset_files.h"
#include "common/components/components.h"
#include "common/table/tbl_language.h"
#include "engine/core/process_resets.h"
#include "engine/host/scripted_host.h"
#include "engine/runtime/engine.h"
#include "engine/ui/event_system.h"
#include "engine/ui/selectable.h"
#include "framework/res/res_mgr.h"
#include "framework/ui/ui_mgr.h"
#include "game/appface/app_face_mgr.h"
#include "game/platform/platform_to_game.h"
#include "game/prefs/game_prefs.h"
#include "game/scene/transition.h"
#include "game/shell/game_mgr.h"
#include "game/ui/economy/economy_hooks.h"
#include "game/ui/result/ui_win.h"
#include "platform/ads/ab_interstitial.h"
#include "platform/ads/ad_mgr.h"
#include "platform/appface/app_face.h"
#include "platform/bridge/game_to_platform.h"
#include "polygon/appface/app_face.h"
#include "tests/engine/store/temp_dir.h"
#include "tests/support/headless_engine.h"
#include "tests/support/scripted_engine.h"

namespace Game::test {

class ScreensFixture : public ::testing::Test {
 protected:
  /// Picture size; the clicks do not depend on it, screenshots do.
  virtual void Configure(eng::EngineConfig& config) {
    config.renderWidth = 270;
    config.renderHeight = 480;
  }

  void SetUp() override {
    engine = eng::test::StartHeadless(270, 480, [&](eng::EngineConfig& config) {
      eng::test::UseShippedContent(config, dir.Path().string());
      Configure(config);
    });
    ASSERT_TRUE(engine);
    host = eng::test::InstallScriptedHost(*engine);
    engine->Scenes().SetSceneDir(std::string(PUZZLES_SOURCE_DIR) + "/tests/game/result/fixtures/scenes");
    ZarResFrame::RegisterUIComponents(engine->GetWorld().Registry());
    Common::RegisterComponents(engine->GetWorld().Registry());
    eng::ResetProcessState();
    Common::AssetFiles::SetPackagedRoot(std::string(PUZZLES_BINARY_DIR) + "/content/Resources");
    AppFaceMgr::Init();
    UIWin::ResetCounters();
    EconomyHooks::Reset();
    SetDay(2024, 3, 9);
    ASSERT_TRUE(engine->Scenes().LoadSceneNow("Main"));
    ASSERT_NE(PlatformToGame::Instance(), nullptr);
    ASSERT_NE(ZarResFrame::UIMgr::EnsureInstance(), nullptr);
    host->SetAnswer("PlayInterstitialAd", "1");
  }

  void TearDown() override {
    EconomyHooks::Reset();
    GamePrefs::Instance().SetNowTime({});
    engine.reset();
    eng::ResetProcessState();
  }

  /// The game clock's day (noon), for the daily entries.
  void SetDay(int y, unsigned m, unsigned d) {
    const auto day =
        std::chrono::local_days(std::chrono::year(y) / std::chrono::month(m) / std::chrono::day(d));
    GamePrefs::Instance().SetNowTime(
        [day] { return std::chrono::local_seconds(day) + std::chrono::hours(12); });
  }

  /// How the host treats rewarded adverts from now on.
  enum class Adverts { Pay, Refuse, NeverFinish };
  void SetAdverts(Adverts how) {
    host->SetAnswer("PlayRewardedAd", how == Adverts::Refuse ? "0" : "1");
    // Once armed, every started advert reports its reward 0.1 s later.
    if (how == Adverts::Pay && !armed_) {
      host->ReplyOnCall("PlayRewardedAd", "RewardAdSuccess", "", 0.1f);
      armed_ = true;
    }
  }

  /// Lets the next interstitial through the pacing at once.
  void PacingOpen() {
    auto& pacing = ZarPlatform::AB_Interstitial::Instance();
    pacing.gapTime = 10;
    pacing.lastPlayTime = 0;
  }

  void Run(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); i++) engine->Frame();
  }
  /// Runs until a running scene change has ended (at most two seconds).
  void RunTransition() {
    for (int i = 0; i < 120 && Transition::IsRunning(); i++) engine->Frame();
    engine->Frame();
  }

  /// A finger's click on the control, through the checks a real one meets (active, interactable).
  void Click(ZarResFrame::UIScreen& ui, const std::string& path) {
    eng::GameObject* o = ui.Find(path);
    ASSERT_NE(o, nullptr) << path;
    ASSERT_TRUE(o->ActiveInHierarchy()) << path << " is hidden";
    auto* b = o->GetComponent<eng::Button>();
    ASSERT_NE(b, nullptr) << path << " is not a button";
    eng::PointerEventData e;
    b->OnPointerClick(e);
  }

  size_t HostCalls(const std::string& method, const std::string& arg) const {
    size_t n = 0;
    for (const eng::HostCall& c : host->Calls()) n += c.method == method && c.arg == arg;
    return n;
  }

  std::string SceneName() { return engine->GetWorld().ActiveSceneName(); }

  eng::test::TempDir dir;
  std::unique_ptr<eng::Engine> engine;
  eng::ScriptedHost* host = nullptr;
  bool armed_ = false;
};

}  // namespace Game::test
