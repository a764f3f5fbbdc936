/*
 * Tests how the game clock is set from a network answer or the device and then carried forward by
 * real time. A sync goes through TimeWeb, whose promise resolves while the fixture's loop runs;
 * TimeMgr then holds the reading and adds the time that has passed since. The tests move realTime
 * by hand, so elapsed time is exact and nothing has to wait. A failed sync leaves an earlier
 * reading in force, and without one the device's local clock is used. The duration formats need no
 * loop and are tested on their own.
 */
#include "common/web/time_mgr.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "common/utils/time_util.h"
#include "common/web/base_web_control.h"
#include "engine/core/log.h"
#include "tests/common/web/web_loop.h"

namespace {

using Common::DateTime;
using Common::DateTimeKind;
using Common::TimeMgr;

class TimeWeb : public Common::BaseWebControl<TimeWeb> {};

class TimeSyncTest : public webtest::WebLoop {
 protected:
  /// One network attempt against a server answering `answer`; the promise's value.
  std::optional<bool> SyncFrom(const std::string& answer) { return SyncAt(StartServer(answer) + "/time"); }

  // Starts one sync and runs the loop until its promise has a value. An empty result means that it
  // never resolved, which is why callers compare with true or false instead of testing the
  // optional itself.
  std::optional<bool> SyncAt(const std::string& url, bool isLocalTime = false) {
    std::optional<bool> result;
    TimeWeb::Instance().SyncNewTime(url, isLocalTime).Then([&](bool ok) { result = ok; });
    // The promise must not resolve before the loop runs, or callers could not rely on their code
    // after the call going first.
    EXPECT_FALSE(result) << "resolved inside the call";
    RunUntil([&] { return result.has_value(); });
    return result;
  }

  static DateTime Utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
    return DateTime::FromParts(y, mo, d, h, mi, s, ms, DateTimeKind::Utc);
  }
};

TEST_F(TimeSyncTest, AReadingStartsTheClockAndRealTimeMovesIt) {
  TimeMgr& t = TimeMgr::Instance();
  ASSERT_EQ(SyncFrom("0"), true);
  EXPECT_TRUE(t.IsSynced());
  EXPECT_EQ(t.NowTime(), Utc(1970, 1, 1));
  EXPECT_EQ(t.NowTime().kind, DateTimeKind::Utc) << "a network reading is universal time";
  EXPECT_EQ(Common::TimeUtil::Now(), Utc(1970, 1, 1)) << "the shared clock follows";

  realTime += 90.5;
  EXPECT_EQ(t.NowTime(), Utc(1970, 1, 1, 0, 1, 30, 500));
  // 90.5 seconds round up to 91.
  EXPECT_EQ(t.GetTimeStamp(), "91") << "rounded to the nearest second";
  EXPECT_EQ(t.GetUtcNowTime(), 91);

  ASSERT_EQ(SyncFrom("60"), true);
  EXPECT_EQ(t.NowTime(), Utc(1970, 1, 1, 0, 1, 0)) << "a later reading replaces the earlier";
  ASSERT_EQ(SyncFrom("-86401"), true);
  EXPECT_EQ(t.NowTime(), Utc(1969, 12, 30, 23, 59, 59));
  // -86401 / 86400 is just below -1 and truncates to -1; rounding down would give -2.
  EXPECT_EQ(t.GetUtcNowDay(), -1) << "whole days, fraction dropped";
}

TEST_F(TimeSyncTest, AnswersThatAreNotWholeSecondsFailAndKeepTheEarlierReading) {
  ASSERT_EQ(SyncFrom("60"), true);
  realTime += 5;
  // The reading of 60 plus the five seconds that have passed since.
  const DateTime kept = Utc(1970, 1, 1, 0, 1, 5);
  // The whole answer must be a number: blanks, a line end, a plus sign or a fraction spoil it.
  // 2147483648 is one past the 32-bit range.
  for (const char* answer : {" 60", "60 ", "60.0", "abc", "", "+60", "0x10", "2147483648", "60\n"}) {
    SCOPED_TRACE(std::string("answer '") + answer + "'");
    eng::LogCapture log;
    EXPECT_EQ(SyncFrom(answer), false);
    EXPECT_EQ(TimeMgr::Instance().NowTime(), kept);
    EXPECT_TRUE(log.Contains("获取网络时间失败 ")) << log.Text();
  }
  EXPECT_TRUE(TimeMgr::Instance().IsSynced());
}

TEST_F(TimeSyncTest, WithoutAReadingTheClockIsTheDevicesLocalClock) {
  eng::LogCapture log;
  // Nothing listens on this port, so the connection itself fails instead of the answer.
  EXPECT_EQ(SyncAt("http://127.0.0.1:" + std::to_string(ClosedPort()) + "/time"), false);
  EXPECT_TRUE(log.Contains("获取网络时间失败")) << log.Text();
  EXPECT_EQ(SyncAt(""), false) << "the offline table's empty address";

  TimeMgr& t = TimeMgr::Instance();
  EXPECT_FALSE(t.IsSynced());
  // Read before the clock under test, so that reading can only be the same or later.
  const DateTime before = DateTime::Now();
  const DateTime now = t.NowTime();
  EXPECT_EQ(now.kind, DateTimeKind::Local);
  EXPECT_GE(now, before);
  EXPECT_LE(Common::TimeUtil::GetGapSeconds(now, before), 2);
}

TEST_F(TimeSyncTest, LocalModeReadsTheDeviceClockWithoutARequest) {
  const DateTime before = DateTime::Now();
  // The empty address that fails above succeeds here, since local mode does not use it.
  EXPECT_EQ(SyncAt("", true), true);
  EXPECT_EQ(client.PendingCount(), 0u);
  TimeMgr& t = TimeMgr::Instance();
  EXPECT_TRUE(t.IsSynced());
  EXPECT_EQ(t.m_NetTime.kind, DateTimeKind::Local);
  EXPECT_LE(Common::TimeUtil::GetGapSeconds(t.m_NetTime, before), 2);
  realTime += 3600;
  // NowTime adds the elapsed real time to the stored reading, which itself stays unchanged.
  EXPECT_EQ(Common::TimeUtil::GetGapSeconds(t.NowTime(), t.m_NetTime), 3600) << "runs on real time";
}

TEST_F(TimeSyncTest, ConfirmCallbacksRunAfterEveryAttemptAndAfterThePromise) {
  TimeMgr& t = TimeMgr::Instance();
  std::vector<std::string> journal;
  // Registered once and expected to run four times: callbacks stay in the list after a run.
  t.timeConfirm.push_back([&] { journal.push_back("confirm"); });
  EXPECT_FALSE(t.isTimeConfirm);

  const std::string good = StartServer("100") + "/time";
  const std::string bad = StartServer("x") + "/time";
  // A good answer, a bad one, no address, and local mode: success and failure must both confirm.
  const std::vector<std::pair<std::string, bool>> attempts = {
      {good, false}, {bad, false}, {"", false}, {"", true}};
  for (const auto& [url, local] : attempts) {
    std::optional<bool> result;
    // The outcome is ignored; result only records that the promise has resolved.
    TimeWeb::Instance().SyncNewTime(url, local).Then([&](bool) {
      journal.push_back("resolved");
      result = true;
    });
    ASSERT_TRUE(RunUntil([&] { return result.has_value(); }));
    // One more frame lets the confirm callbacks run, as they come after the promise.
    Frame();
  }
  EXPECT_TRUE(t.isTimeConfirm);
  EXPECT_EQ(journal, (std::vector<std::string>{"resolved", "confirm", "resolved", "confirm", "resolved",
                                               "confirm", "resolved", "confirm"}));
}

// 23:30 UTC is already the next day east of Greenwich; the day key must stay the UTC date.
TEST_F(TimeSyncTest, TheDayKeyIsTheNetworkDateWhateverTheLocalZone) {
  const char* oldTz = std::getenv("TZ");
  // Copied before setenv, which may overwrite the text that getenv points to.
  const std::string saved = oldTz ? oldTz : "";
  // Nine hours ahead of UTC, where the reading below is already 08:30 on 6 March.
  setenv("TZ", "JST-9", 1);
  tzset();
  const int64_t at = webtest::UtcSeconds(2024, 3, 5, 23, 30, 0);
  ASSERT_EQ(SyncFrom(std::to_string(at)), true);
  TimeMgr& t = TimeMgr::Instance();
  EXPECT_EQ(t.GetDateString(), "20240305");
  EXPECT_EQ(Common::TimeUtil::ToDay(Common::TimeUtil::Now()), "20240305");
  EXPECT_EQ(t.GetTimeStamp(), std::to_string(at));
  EXPECT_EQ(t.GetUtcNowDay(), at / 86400);
  realTime += 1800;  // midnight UTC: the key turns over with the network clock
  EXPECT_EQ(t.GetDateString(), "20240306");
  if (oldTz)
    setenv("TZ", saved.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
}

TEST(TimeMgrFormatTest, DurationTexts) {
  struct Case {
    double seconds;
    const char* sym;
    const char* two;
    const char* three;
  };
  // 3725 is 1 h, 2 min and 5 s. From an hour up the second and third formats drop the seconds;
  // below a minute only the third keeps a minutes field. 59.9 is cut to 59, not rounded to a
  // minute, and 90000 stays 25 hours because there is no day field.
  const Case cases[] = {
      {3725, "01h:02m:05s", "01h:02m", "01h:02m"},
      {90000, "25h:00m:00s", "25h:00m", "25h:00m"},
      {3600, "01h:00m:00s", "01h:00m", "01h:00m"},
      {125, "02m:05s", "02m:05s", "02m:05s"},
      {60, "01m:00s", "01m:00s", "01m:00s"},
      {59.9, "59s", "59s", "00:59s"},
      {0, "00s", "00s", "00:00s"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds);
    EXPECT_EQ(TimeMgr::FormatTime_sym(c.seconds), c.sym);
    EXPECT_EQ(TimeMgr::FormatTime_2(c.seconds), c.two);
    EXPECT_EQ(TimeMgr::FormatTime_3(c.seconds), c.three);
  }
  EXPECT_EQ(TimeMgr::FormatTime(3725), "01:02:05");
  EXPECT_EQ(TimeMgr::FormatTime(59), "00:00:59");
  // Two digits are a minimum, so a hundred hours widen the field.
  EXPECT_EQ(TimeMgr::FormatTime(360000), "100:00:00");
}

}  // namespace
