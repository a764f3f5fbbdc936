// The game's online services against the local server on a loopback port, through the engine's
// real HTTP client: the game clock follows the served time, the served interstitial gap is used
// (and a too small one replaced), and a log entry posted once is never posted again, not even
// after a restart.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "common/table/tbl_server.h"
#include "common/utils/time_util.h"
#include "common/web/time_mgr.h"
#include "engine/core/process_resets.h"
#include "engine/host/scripted_host.h"
#include "engine/runtime/engine.h"
#include "game/appface/app_face_mgr.h"
#include "game/platform/platform_to_game.h"
#include "game/prefs/game_prefs.h"
#include "game/web/server_mgr.h"
#include "platform/ads/ab_interstitial.h"
#include "platform/ads/ad_mgr.h"
#include "platform/bridge/game_to_platform.h"
#include "tests/engine/store/temp_dir.h"
#include "tests/support/scripted_engine.h"
#include "tools/server/server.h"

namespace Game {
namespace {

constexpr int64_t kServedTime = 1000000000;  // 2001-09-09 01:46:40 UTC

class LoopbackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(serverData.Path() / "root");
    StartServer("60");
    StartEngine();
  }
  void TearDown() override {
    if (server) server->Stop();
    eng::ResetProcessState();
    Common::TimeMgr::Instance().Reset();
    Common::TBL_Server::Instance().RestartLoadData("[]");
    engine.reset();
  }

  void StartServer(const std::string& gap) {
    if (server) server->Stop();
    puzzles_server::Options options;
    options.port = 0;
    options.root = (serverData.Path() / "root").string();
    options.data = serverData.Path().string();
    options.gap = gap;
    options.timeText = std::to_string(kServedTime);
    server = std::make_unique<puzzles_server::Server>(options);
    ASSERT_TRUE(server->Start());
    const std::string base = "http://127.0.0.1:" + std::to_string(server->Port());
    Common::TBL_Server::Instance().RestartLoadData(R"([{"Key": 2, "Url": ")" + base + R"(/time"},
        {"Key": 4, "Url": ")" + base + R"(/log"}, {"Key": 15, "Url": ")" +
                                                   base + R"(/gap"}])");
  }

  // A fresh engine over the same data folder: a restart of the game.
  void StartEngine() {
    engine.reset();
    eng::test::ScriptedEngine started = eng::test::StartScriptedEngine(gameData.Path().string());
    ASSERT_TRUE(started.engine);
    engine = std::move(started.engine);
    host = started.host;
    ZarPlatform::GameToPlatform::Instance().Reset();
    AppFaceMgr::Init();
  }

  // Frames until `done` holds; requests complete on the main loop, so they need frames.
  bool RunUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 600 && !done(); i++) {
      engine->Frame();
      if (!done()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
  }

  int LoggedPosts() const {
    std::ifstream in(serverData.Path() / "log_posts.jsonl");
    int lines = 0;
    for (std::string line; std::getline(in, line);) lines += !line.empty();
    return lines;
  }

  eng::test::TempDir serverData;
  eng::test::TempDir gameData;
  std::unique_ptr<puzzles_server::Server> server;
  std::unique_ptr<eng::Engine> engine;
  eng::ScriptedHost* host = nullptr;
};

TEST_F(LoopbackTest, TheGameClockFollowsTheServedTime) {
  double realNow = 100;
  Common::TimeMgr::Instance().SetRealTimeSource([&] { return realNow; });
  bool done = false, synced = false;
  ServerMgr::SyncNewTime(false).Then([&](bool ok) {
    done = true;
    synced = ok;
  });
  ASSERT_TRUE(RunUntil([&] { return done; }));
  EXPECT_TRUE(synced);
  EXPECT_TRUE(Common::TimeMgr::Instance().IsSynced());
  EXPECT_EQ(Common::TimeMgr::Instance().GetTimeStamp(), std::to_string(kServedTime));
  EXPECT_EQ(Common::TimeMgr::Instance().GetDateString(), "20010909");
  // The daily keys of the game's preferences use the same clock.
  EXPECT_EQ(GamePrefs::Instance().GetTimeDateStr(), "20010909");
  realNow += 90;
  EXPECT_EQ(Common::TimeMgr::Instance().GetTimeStamp(), std::to_string(kServedTime + 90));
}

TEST_F(LoopbackTest, AServedGapOfSixtyIsUsedAndFiveGivesTheDefault) {
  double realNow = 0;
  Common::TimeMgr::Instance().SetRealTimeSource([&] { return realNow; });
  Common::TimeMgr::Instance().SyncTime(Common::TimeUtil::ToDateTime_Seconds(kServedTime), false);

  ZarPlatform::AB_Interstitial::Reset();
  ZarPlatform::AB_Interstitial& pacing = ZarPlatform::AB_Interstitial::Instance();
  ASSERT_TRUE(RunUntil([&] { return pacing.gapTime == 60; }));
  // Created 50 s "ago": the 60 s gap has not passed yet, 11 s later it has.
  EXPECT_FALSE(pacing.PD_IsInterstitialAd());
  realNow += 11;
  EXPECT_TRUE(pacing.PD_IsInterstitialAd());

  StartServer("5");
  ZarPlatform::AB_Interstitial::Reset();
  ZarPlatform::AB_Interstitial& again = ZarPlatform::AB_Interstitial::Instance();
  // The answer arrives and is refused: the gap stays at the default.
  bool answered = false;
  ServerMgr::WebGet(Common::TBL_Server::Instance().GetData(15)->Url)
      .Then([&](bool ok, const std::string& text) { answered = ok && text == "5"; });
  ASSERT_TRUE(RunUntil([&] { return answered; }));
  for (int i = 0; i < 10; i++) engine->Frame();
  EXPECT_EQ(again.gapTime, 180);
}

TEST_F(LoopbackTest, ALogEntryPostedOnceIsNeverPostedAgain) {
  GamePrefs::Instance().SetLogSw(true);
  PlatformToGame* receiver = PlatformToGame::Instance();
  ASSERT_NE(receiver, nullptr);
  engine->Messages().Post("Log_Upload", "GAME_UserType_1wz");
  ASSERT_TRUE(RunUntil([&] { return GamePrefs::Instance().LogOnly("GAME_UserType_1wz"); }));
  EXPECT_EQ(LoggedPosts(), 1);

  engine->Messages().Post("Log_Upload", "GAME_UserType_1wz");
  for (int i = 0; i < 30; i++) engine->Frame();
  EXPECT_EQ(LoggedPosts(), 1);

  // A restart over the same data folder remembers the mark.
  PlatformToGame::ResetStatics();
  StartEngine();
  ASSERT_NE(PlatformToGame::Instance(), nullptr);
  engine->Messages().Post("Log_Upload", "GAME_UserType_1wz");
  engine->Messages().Post("Log_Upload", "GAME_UserType_0");
  ASSERT_TRUE(RunUntil([&] { return GamePrefs::Instance().LogOnly("GAME_UserType_0"); }));
  EXPECT_EQ(LoggedPosts(), 2);
}

}  // namespace
}  // namespace Game
