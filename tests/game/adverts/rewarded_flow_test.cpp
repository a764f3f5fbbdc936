// A rewarded advert from the button's call to the payment, through every real piece: the app
// façade, the advert manager, the host bridge, the desktop host's advert card, the host message
// and the receiver. Watched to the end it pays once; closed early it pays nothing; a second
// report pays nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "common/appface/app_face.h"
#include "engine/core/process_resets.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/host_card.h"
#include "engine/ui/rect_transform.h"
#include "game/appface/app_face_mgr.h"
#include "game/platform/platform_to_game.h"
#include "platform/ads/ad_mgr.h"
#include "platform/ads/ad_types.h"
#include "platform/bridge/game_to_platform.h"
#include "tests/engine/store/temp_dir.h"

namespace Game {
namespace {

class RewardedFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("PUZZLES_NO_BROWSER", "1", 1);
    eng::EngineConfig config;
    config.headless = true;
    config.renderWidth = 270;  // the card lays out the same on a small picture, and draws faster
    config.renderHeight = 480;
    config.contentDir = std::string(PUZZLES_SOURCE_DIR) + "/content";
    config.generatedDir = std::string(PUZZLES_BINARY_DIR) + "/content";
    config.dataDir = dir.Path().string();
    engine = std::make_unique<eng::Engine>(config);
    ASSERT_TRUE(engine->Init());
    ASSERT_TRUE(eng::InstallHostCards(*engine));
    eng::ResetProcessState();
    AppFaceMgr::Init();
    ASSERT_NE(PlatformToGame::Instance(), nullptr);
  }
  void TearDown() override {
    eng::ResetProcessState();
    engine.reset();
    unsetenv("PUZZLES_NO_BROWSER");
  }

  void Frames(double seconds) {
    const int n = static_cast<int>(seconds * 60.0 + 0.5);
    for (int i = 0; i < n; ++i) engine->Frame();
  }

  void TapCloseButton() {
    eng::GameObject* close = engine->GetWorld().FindByPath("HostCard/Root/CloseBt");
    ASSERT_NE(close, nullptr);
    const eng::Vec2 at = close->GetComponent<eng::RectTransform>()->ScreenRect().center();
    engine->GetPointer().Inject({eng::PointerEvent::Type::Press, at.x, at.y});
    engine->Frame();
    engine->GetPointer().Inject({eng::PointerEvent::Type::Release, at.x, at.y});
    engine->Frame();
  }

  // What a screen's advert button does.
  bool Request(int& paid) {
    return Common::AppFace::Instance().PlayRewardedAd(
        static_cast<int>(ZarPlatform::AdRewardedType::Goods_Coin),
        [&paid](bool ok) { paid += ok ? 1 : 1000; });
  }

  eng::test::TempDir dir;
  std::unique_ptr<eng::Engine> engine;
};

TEST_F(RewardedFlow, WatchedToTheEndPaysOnceAndASecondReportPaysNothing) {
  int paid = 0;
  ASSERT_TRUE(Request(paid));
  Frames(4.5);
  EXPECT_EQ(paid, 0) << "nothing before the countdown ends";
  Frames(1.0);
  EXPECT_EQ(paid, 1);
  // A second report of the same reward, as a confused host might send.
  engine->Messages().Post("RewardAdSuccess", "Goods_Coin");
  Frames(3.0);
  EXPECT_EQ(paid, 1);
  EXPECT_EQ(engine->GetWorld().FindByPath("HostCard"), nullptr) << "the card has gone by itself";
}

TEST_F(RewardedFlow, ClosedEarlyPaysNothingAndTheNextOnePays) {
  int early = 0;
  ASSERT_TRUE(Request(early));
  Frames(2.0);
  TapCloseButton();
  Frames(6.0);
  EXPECT_EQ(early, 0);

  int later = 0;
  ASSERT_TRUE(Request(later));
  Frames(5.5);
  EXPECT_EQ(later, 1);
  EXPECT_EQ(early, 0);
}

TEST_F(RewardedFlow, ASecondRequestWhileTheCardIsUpIsRefused) {
  int first = 0, second = 0;
  ASSERT_TRUE(Request(first));
  engine->Frame();
  EXPECT_FALSE(Request(second));
  Frames(5.5);
  // The refused request registered its callback under the same placement, replacing the first:
  // the one reward goes to the latest request of that placement, and nothing pays twice.
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
}

}  // namespace
}  // namespace Game
