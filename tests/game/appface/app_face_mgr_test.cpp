// The game's façade implementation: what it forwards where, and the decisions it makes itself
// (the user-type report window, the network error screen, the picture callback, the host's log
// address).
#include "game/appface/app_face_mgr.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/appface/app_face.h"
#include "common/table/tbl_server.h"
#include "common/web/time_mgr.h"
#include "engine/host/scripted_host.h"
#include "engine/runtime/engine.h"
#include "game/core/game_model.h"
#include "game/platform/user_type_mgr.h"
#include "game/prefs/game_prefs.h"
#include "platform/ads/ab_interstitial.h"
#include "platform/ads/ad_mgr.h"
#include "platform/appface/app_face.h"
#include "platform/bridge/game_to_platform.h"
#include "polygon/appface/app_face.h"
#include "tests/engine/store/temp_dir.h"
#include "tests/support/scripted_engine.h"

namespace Game {
namespace {

// Drives the game's façade object against a real engine whose host is scripted, so a test can set
// the host's answers and read back what was sent to it. Calls enter through one of three façade
// interfaces or straight through AppFaceMgr, and the interfaces lead to the manager only once Init
// has run. The manager, the advert and bridge objects, the user type and the server table are
// process-wide, so the fixture resets them before and after each test. The engine goes last, after
// the pointer to its store has been withdrawn.
class CoinListener : public Common::BaseModelEvent {
 public:
  void UpdateData(int32_t code) override { codes.push_back(code); }
  std::vector<int32_t> codes;
};

class AppFaceMgrTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::test::ScriptedEngine started = eng::test::StartScriptedEngine(dir.Path().string());
    ASSERT_TRUE(started.engine);
    engine = std::move(started.engine);
    host = started.host;
    ZarPlatform::GameToPlatform::Instance().Reset();
    ZarPlatform::AdMgr::Instance().Reset();
    AppFaceMgr::Instance().Reset();
    UserTypeMgr::Instance().SetStore(&engine->Store());
    // Must follow SetStore: it takes the user type from this test's own store, so nothing remains
    // of the type an earlier test left in the singleton.
    UserTypeMgr::Instance().ReadStored();
    // Row 5 is where the host's log address comes from; the "log" test expects exactly this
    // address back.
    Common::TBL_Server::Instance().RestartLoadData(R"([{"Key": 5, "Url": "http://127.0.0.1:9/log"}])");
  }
  void TearDown() override {
    // Takes the manager out of the three façades again. The reward test counts on this, since its
    // first request has to meet the façade as it is before Init.
    Common::AppFace::AssembleAppFace(nullptr);
    ZarPlatform::AppFace::AssembleAppFace(nullptr);
    PuzzleModule::AppFace::AssembleAppFace(nullptr);
    AppFaceMgr::Instance().Reset();
    // Done while the engine still exists, since the store belongs to it and goes with
    // engine.reset() below.
    UserTypeMgr::Instance().SetStore(nullptr);
    ZarPlatform::GameToPlatform::Instance().Reset();
    ZarPlatform::AdMgr::Instance().Reset();
    Common::TBL_Server::Instance().RestartLoadData("[]");
    engine.reset();
  }

  eng::test::TempDir dir;
  std::unique_ptr<eng::Engine> engine;
  // Not owned here: it is handed over together with the engine and used only while that runs.
  eng::ScriptedHost* host = nullptr;
};

TEST_F(AppFaceMgrTest, InitInstallsOneObjectIntoTheThreeFacades) {
  AppFaceMgr::Init();
  AppFaceMgr::Init();
  AppFaceMgr* mgr = &AppFaceMgr::Instance();
  // Each façade returns a different base of the manager, so the references are cast down to
  // AppFaceMgr before the addresses are compared. Equal results mean one object serves all three,
  // also after a second Init.
  EXPECT_EQ(dynamic_cast<AppFaceMgr*>(&Common::AppFace::Instance()), mgr);
  EXPECT_EQ(dynamic_cast<AppFaceMgr*>(&ZarPlatform::AppFace::Instance()), mgr);
  EXPECT_EQ(dynamic_cast<AppFaceMgr*>(&PuzzleModule::AppFace::Instance()), mgr);
}

TEST_F(AppFaceMgrTest, RewardPaysAtOnceBeforeInitAndOnlyOnTheHostsReportAfter) {
  int paid = 0;
  // Without the manager the callback runs inside the call with true, which takes paid from 0 to 1.
  Common::AppFace::Instance().PlayRewardedAd(3, [&](bool ok) { paid += ok; });
  EXPECT_EQ(paid, 1);

  AppFaceMgr::Init();
  // With the host answering "1" the request is accepted, but acceptance alone pays nothing: paid
  // stays at 1 until the success report.
  host->SetAnswer("PlayRewardedAd", "1");
  EXPECT_TRUE(Common::AppFace::Instance().PlayRewardedAd(3, [&](bool ok) { paid += ok; }));
  EXPECT_EQ(host->LastArg("PlayRewardedAd"), "WinCoinDouble");
  EXPECT_EQ(paid, 1);
  // The first report uses up the waiting callback and takes paid from 1 to 2; the second finds
  // nothing to pay.
  ZarPlatform::AdMgr::Instance().RewardAdSuccess();
  ZarPlatform::AdMgr::Instance().RewardAdSuccess();
  EXPECT_EQ(paid, 2);
}

TEST_F(AppFaceMgrTest, HostLogAddressGoesOnlyForLog) {
  AppFaceMgr::Init();
  // The name has to match exactly: a different case, a longer word or an empty string sends
  // nothing to the host.
  for (const char* value : {"", "Log", "logs", "other"}) AppFaceMgr::Instance().SetPlatformUrl(value);
  EXPECT_EQ(host->CallCount("SetPlatformUrl"), 0u);
  AppFaceMgr::Instance().SetPlatformUrl("log");
  EXPECT_EQ(host->CallCount("SetPlatformUrl"), 1u);
  // Name and address travel as one JSON array of two strings.
  EXPECT_EQ(host->LastArg("SetPlatformUrl"), R"(["log","http://127.0.0.1:9/log"])");

  // The shipped offline table: row 5 without an address sends nothing.
  Common::TBL_Server::Instance().RestartLoadData(R"([{"Key": 5, "Url": ""}])");
  AppFaceMgr::Instance().SetPlatformUrl("log");
  // Still the one call from before, so the empty address was stopped ahead of the host.
  EXPECT_EQ(host->CallCount("SetPlatformUrl"), 1u);
}

TEST_F(AppFaceMgrTest, UserTypeCountsOnlyDuringStartUp) {
  AppFaceMgr::Init();
  // Another scene, no loading screen: the report comes too late and changes nothing.
  AppFaceMgr::Instance().UserType(true);
  EXPECT_FALSE(UserTypeMgr::Instance().bSwitch());
  EXPECT_EQ(engine->Store().GetInt("AdUserSwitch", 0), 0);

  bool loading = true;
  // The manager asks this function whether the loading screen is up; a report that arrives while
  // it is up counts, as the same call now shows.
  AppFaceMgr::SetLoadingShown([&] { return loading; });
  AppFaceMgr::Instance().UserType(true);
  EXPECT_TRUE(UserTypeMgr::Instance().bSwitch());
  // 1 is the stored form of an advertising player. The 0 read earlier was the default passed to
  // GetInt, so the late report had written nothing.
  EXPECT_EQ(engine->Store().GetInt("AdUserSwitch", 0), 1);
  EXPECT_EQ(host->LastArg("LogOnly_Upload"), "UserTypeMgr_1");
}

TEST_F(AppFaceMgrTest, NetworkErrorScreenOnlyForAdvertisingPlayersAndAtMostTwice) {
  AppFaceMgr::Init();
  int opened = 0;
  bool showing = false;
  AppFaceMgr::SetNetErrorScreen([&] { return showing; }, [&] { opened++; });
  // "0" means the advert network cannot be reached, one of the conditions for opening the error
  // screen.
  host->SetAnswer("PD_IsGetAdNetwork", "0");

  // Organic player: never.
  for (int i = 0; i < 3; i++) AppFaceMgr::Instance().NetTime(false);
  EXPECT_EQ(opened, 0);

  // The user type is accepted only while loading is shown, so this has to precede the UserType
  // call that makes the player an advertising one.
  AppFaceMgr::SetLoadingShown([] { return true; });
  AppFaceMgr::Instance().UserType(true);
  AppFaceMgr::Instance().NetTime(true);
  EXPECT_EQ(opened, 0);
  showing = true;
  AppFaceMgr::Instance().NetTime(false);
  EXPECT_EQ(opened, 0);
  // The opener only counts and never sets showing, so the stop after two comes from the manager's
  // own limit: four failed reports give 1, 2, 2, 2. The attempt made while the screen was showing
  // used up neither of the two openings.
  showing = false;
  for (int i = 0; i < 4; i++) AppFaceMgr::Instance().NetTime(false);
  EXPECT_EQ(opened, 2);
  EXPECT_EQ(AppFaceMgr::Instance().NetErrorShowCount(), 2);
}

TEST_F(AppFaceMgrTest, AReachableAdvertNetworkKeepsTheErrorScreenShut) {
  AppFaceMgr::Init();
  int opened = 0;
  AppFaceMgr::SetNetErrorScreen([] { return false; }, [&] { opened++; });
  AppFaceMgr::SetLoadingShown([] { return true; });
  AppFaceMgr::Instance().UserType(true);
  // Every other condition for opening is met here: advertising player, no screen showing, network
  // reported down. Only the host's answer differs from the test above.
  host->SetAnswer("PD_IsGetAdNetwork", "1");
  AppFaceMgr::Instance().NetTime(false);
  EXPECT_EQ(opened, 0);
  // Shows that the host really was asked, so its answer is what kept the screen shut.
  EXPECT_EQ(host->LastArg("PD_IsGetAdNetwork"), "100");
}

TEST_F(AppFaceMgrTest, ALaterPictureRequestReplacesTheWaitingCallback) {
  AppFaceMgr::Init();
  std::vector<int> got;
  PuzzleModule::AppFace::Instance().GetCameraImage(64, 32,
                                                   [&](std::shared_ptr<eng::Texture>) { got.push_back(1); });
  PuzzleModule::AppFace::Instance().GetPhotoImage(128, 128,
                                                  [&](std::shared_ptr<eng::Texture>) { got.push_back(2); });
  // Width and height go to the host as one string joined by a comma.
  EXPECT_EQ(host->LastArg("GetCameraImage"), "64,32");
  EXPECT_EQ(host->LastArg("GetPhotoImage"), "128,128");
  // Camera and photo requests share one waiting callback, so the picture goes to the later request
  // whichever kind it was. A null texture is still delivered.
  ZarPlatform::AppFace::Instance().SetPhotoImageTex(nullptr);
  EXPECT_EQ(got, std::vector<int>{2});
}

TEST_F(AppFaceMgrTest, CoinsWrittenByTheModuleAreStoredAndAnnounced) {
  AppFaceMgr::Init();
  CoinListener listener;
  GameModel::Instance().RegisterDataUpdate(&listener);
  // Coins are whole numbers in the prefs, so the fraction is cut off, not rounded: 345.9 is stored
  // as 345 and reads back as 345.0.
  PuzzleModule::AppFace::Instance().SetGoodsValue1(345.9f);
  // The listener is a local object, so it has to leave the model's list before it goes out of
  // scope.
  GameModel::Instance().UnRegisterDataUpdate(&listener);
  EXPECT_EQ(GamePrefs::Instance().CoinCount(), 345);
  EXPECT_EQ(PuzzleModule::AppFace::Instance().GoodsValue1(), 345.0f);
  EXPECT_EQ(listener.codes, std::vector<int32_t>{0});
  EXPECT_EQ(PuzzleModule::AppFace::Instance().GoodsValue2(), 0.0f);
  // The second currency is not in use: its value reads 0 and trying to switch it on has no effect.
  PuzzleModule::AppFace::Instance().SetIsUseGoods2(true);
  EXPECT_FALSE(PuzzleModule::AppFace::Instance().IsUseGoods2());
}

TEST_F(AppFaceMgrTest, AnalyticsJoinKeyAndValue) {
  AppFaceMgr::Init();
  AppFaceMgr::Instance().AF_Log("inter_show", "Restart");
  // Key and value reach the host as a single string with an underscore between them.
  EXPECT_EQ(host->LastArg("AFLog"), "inter_show_Restart");
  Common::AppFace::Instance().Log_Upload("GAME", "x");
  EXPECT_EQ(host->LastArg("Log_Upload"), "GAME_x");
  // The form with one argument passes its text on unchanged.
  AppFaceMgr::Instance().LogOnly_Upload("UINetError_Show1");
  EXPECT_EQ(host->LastArg("LogOnly_Upload"), "UINetError_Show1");
}

}  // namespace
}  // namespace Game
