/*
 * Runs the server manager against small local web servers and a table filled by each test. A test
 * writes addresses into rows 1 and 2 of the shared server table, starts a request and turns the
 * loop until the promise answers. Results come back twice, through the promise and through the
 * static time report, and the two may differ. The table, the report and the clock are shared by
 * the process, so they have to be reset between tests.
 */
#include "game/web/server_mgr.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "common/table/tbl_server.h"
#include "common/web/time_mgr.h"
#include "engine/core/log.h"
#include "framework/core/coroutine_mgr.h"
#include "game/prefs/game_prefs.h"
#include "game/web/game_clock.h"
#include "tests/common/web/web_loop.h"

namespace Game {
namespace {

// Cleans up what outlives a test: the table singleton and the static report, whose callbacks hold
// references to the test's local variables.
class ServerMgrTest : public webtest::WebLoop {
 protected:
  ServerMgrTest() { world.BeginScene("Load"); }
  ~ServerMgrTest() override {
    Common::TBL_Server::Instance().RestartLoadData("[]");
    ServerMgr::SetNetTimeReport(nullptr);
  }

  /// Rows 1 and 2 of the server table; an empty text leaves the row out.
  static void SetRows(const std::string& settingsUrl, const std::string& timeUrl) {
    std::string json = "[";
    if (!settingsUrl.empty()) json += R"({"Key": 1, "Url": ")" + settingsUrl + R"(", "r": ""})";
    // The text starts as "[", so a size above 1 means row 1 was written and a comma is needed
    // before row 2.
    if (!timeUrl.empty())
      json += std::string(json.size() > 1 ? "," : "") + R"({"Key": 2, "Url": ")" + timeUrl + R"(", "r": ""})";
    Common::TBL_Server::Instance().RestartLoadData(json + "]");
  }

  // An empty optional means no answer came while the loop ran, so comparing with false also proves
  // that an answer did arrive.
  std::optional<bool> Sync(bool isLocalTime = false) {
    std::optional<bool> result;
    ServerMgr::SyncNewTime(isLocalTime).Then([&](bool ok) { result = ok; });
    RunUntil([&] { return result.has_value(); });
    return result;
  }
};

TEST_F(ServerMgrTest, GetABAsksRowOnesAddressWithTheNameAppended) {
  const std::string base = StartServer(std::nullopt, {{"AB_2", "{\"b\":2}"}});
  SetRows(base + "/ab/", "");
  std::optional<std::pair<bool, std::string>> got;
  ServerMgr::GetAB("AB_2").Then([&](bool ok, const std::string& text) { got.emplace(ok, text); });
  ASSERT_TRUE(RunUntil([&] { return got.has_value(); }));
  EXPECT_EQ(*got, std::make_pair(true, std::string("{\"b\":2}")));

  // The shipped table has no row 1: the name alone is never sent anywhere.
  SetRows("", "");
  got.reset();
  ServerMgr::GetAB("http://127.0.0.1:1/x").Then([&](bool ok, const std::string& text) {
    got.emplace(ok, text);
  });
  // Checked before the loop turns, so a request that was started and finished quickly could not
  // slip by.
  EXPECT_EQ(client.PendingCount(), 0u);
  ASSERT_TRUE(RunUntil([&] { return got.has_value(); }));
  EXPECT_EQ(*got, std::make_pair(false, std::string("Error")));
}

TEST_F(ServerMgrTest, TheTimeReportIsSuccessOrAnEarlierReading) {
  std::vector<bool> reports;
  ServerMgr::SetNetTimeReport([&](bool ok) { reports.push_back(ok); });
  const std::string good = StartServer("60") + "/time";
  const std::string bad = StartServer("sixty") + "/time";

  SetRows("", bad);
  EXPECT_EQ(Sync(), false);
  SetRows("", "");  // offline table
  EXPECT_EQ(Sync(), false);
  SetRows("", good);
  EXPECT_EQ(Sync(), true);
  // The reading of 60 is now ten seconds old. The failed sync must keep it and let it run on to 70
  // seconds, 00:01:10.
  realTime += 10;
  SetRows("", bad);
  EXPECT_EQ(Sync(), false) << "the attempt itself failed";
  EXPECT_EQ(Common::TimeMgr::Instance().NowTime(),
            Common::DateTime::FromParts(1970, 1, 1, 0, 1, 10, 0, Common::DateTimeKind::Utc));
  // The last attempt failed but reports true, because the earlier reading still gives a usable
  // time.
  EXPECT_EQ(reports, (std::vector<bool>{false, false, true, true}));

  // Drops that reading, so the local sync has to succeed by itself.
  Common::TimeMgr::Instance().Reset();
  EXPECT_EQ(Sync(true), true) << "local mode needs no table row";
  EXPECT_EQ(reports.back(), true);
}

TEST_F(ServerMgrTest, WaitSyncNewTimeTriesAgainThirtyRealSecondsLater) {
  SetRows("", StartServer("120") + "/time");
  std::vector<bool> reports;
  ServerMgr::SetNetTimeReport([&](bool ok) { reports.push_back(ok); });
  // With game time frozen, only a wait counted in real seconds can end.
  world.GetTime().timeScale = 0;  // the game may be paused behind the error screen
  ServerMgr::WaitSyncNewTime();
  for (int i = 0; i < 29 * 60; ++i) Frame();
  EXPECT_TRUE(reports.empty());
  EXPECT_EQ(client.PendingCount(), 0u) << "nothing asked before the time is up";
  ASSERT_TRUE(RunUntil([&] { return !reports.empty(); }));
  EXPECT_EQ(reports, std::vector<bool>{true});
  EXPECT_TRUE(Common::TimeMgr::Instance().IsSynced());
}

TEST_F(ServerMgrTest, TheDailyKeysFollowTheNetworkDate) {
  // In POSIX notation "JST-9" is nine hours ahead of UTC, so 23:30 UTC on the 5th is 08:30 on the
  // 6th locally. Expecting 20240305 proves the key uses the UTC date.
  setenv("TZ", "JST-9", 1);  // already the next day when it is 23:30 UTC
  tzset();
  InstallGameClock();
  SetRows("", StartServer(std::to_string(webtest::UtcSeconds(2024, 3, 5, 23, 30))) + "/time");
  ASSERT_EQ(Sync(), true);
  EXPECT_EQ(GamePrefs::Instance().GetTimeDateStr(), "20240305");
  // 23:30 plus 45 minutes is 00:15, which moves the key to the next day without another sync.
  realTime += 45 * 60;
  EXPECT_EQ(GamePrefs::Instance().GetTimeDateStr(), "20240306");
  // The preferences singleton outlives this test, so its clock is taken away before the time zone
  // goes back.
  GamePrefs::Instance().SetNowTime(nullptr);
  unsetenv("TZ");
  tzset();
}

}  // namespace
}  // namespace Game
