/*
 * Tests calendar readings, their counts since 1970, their texts and their conversion between local
 * and universal time. A DateTime carries a microsecond count and a kind; the counts ignore the
 * kind, whereas ToUniversalTime and the now text depend on it. Two pieces of process-wide state
 * are involved: the TZ variable, which Zone sets and puts back, and the now source, which has to
 * be reset after use. Invalid dates and counts out of range give a fixed fallback and one logged
 * error.
 */
#include "common/utils/time_util.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "engine/core/log.h"

namespace Common {
namespace {

// Fixes the time zone for one test and restores the caller's afterwards.
class Zone {
 public:
  explicit Zone(const char* tz) {
    // The value is copied, because the pointer from getenv may not survive the setenv below.
    if (const char* old = std::getenv("TZ")) saved_ = old, had_ = true;
    setenv("TZ", tz, 1);
    // Makes the C library read TZ again; without it the old zone could stay in force.
    tzset();
  }
  ~Zone() {
    if (had_)
      setenv("TZ", saved_.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

 private:
  std::string saved_;
  // Tells an unset TZ from an empty one, since the two must be restored differently.
  bool had_ = false;
};

using TimeUtil::ToDateTime;

TEST(DateTime, BuildsAndSplitsCalendarReadings) {
  DateTime d = DateTime::FromParts(2024, 2, 29, 23, 59, 58, 250);
  EXPECT_EQ(d.Year(), 2024);
  EXPECT_EQ(d.Month(), 2);
  EXPECT_EQ(d.Day(), 29);
  EXPECT_EQ(d.Hour(), 23);
  EXPECT_EQ(d.Minute(), 59);
  EXPECT_EQ(d.Second(), 58);
  EXPECT_EQ(d.Millisecond(), 250);
  // Two seconds carry through minute, hour and leap day into 1 March, and the fraction stays.
  EXPECT_EQ(d.AddSeconds(2).ToString(), "2024-03-01 00:00:00.250000");
  EXPECT_EQ(d.AddSeconds(1e-6).micros - d.micros, 1) << "today's readings keep every microsecond";
  // The count starts at the first day of year 1, so zero is itself a valid date.
  EXPECT_EQ(DateTime::FromParts(1, 1, 1).micros, 0);
  EXPECT_EQ(DateTime::FromParts(9999, 12, 31, 23, 59, 59, 999).AddMilliseconds(1).micros,
            DateTime::kMaxMicros);

  // Each row breaks one field: 29 February in a common year, month 13, 31 April, hour 24, and
  // years just outside 1 to 9999. The fallback 0 is also a real date, so the logged error is what
  // marks the failure.
  for (auto [y, m, day, h] : {std::tuple{2023, 2, 29, 0},
                              {2024, 13, 1, 0},
                              {2024, 4, 31, 0},
                              {2024, 1, 1, 24},
                              {0, 1, 1, 0},
                              {10000, 1, 1, 0}}) {
    eng::LogCapture cap;
    EXPECT_EQ(DateTime::FromParts(y, m, day, h).micros, 0) << y << "-" << m << "-" << day << " " << h;
    EXPECT_EQ(cap.Errors(), 1);
  }
}

TEST(TimeUtil, CountsFrom1970AsAClockReadingTruncatingTowardZero) {
  struct Case {
    DateTime at;
    int64_t ms, s, min;
  };
  // The second row has 119999 ms: 119 whole seconds and 1 whole minute. The last has -90000 ms,
  // and -1.5 minutes becomes -1.
  const Case cases[] = {
      {DateTime::FromParts(1970, 1, 1), 0, 0, 0},
      {DateTime::FromParts(1970, 1, 1, 0, 1, 59, 999), 119999, 119, 1},
      {DateTime::FromParts(2024, 3, 5, 12, 0, 0, 0, DateTimeKind::Local), 1709640000000, 1709640000,
       28494000},
      {DateTime::FromParts(1969, 12, 31, 23, 59, 59, 500), -500, 0, 0},  // toward zero, not down
      {DateTime::FromParts(1969, 12, 31, 23, 58, 30), -90000, -90, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TimeUtil::ToTimeMillisecond(c.at), c.ms) << c.at.ToString();
    EXPECT_EQ(TimeUtil::ToTimeStamp(c.at), c.ms) << c.at.ToString();
    EXPECT_EQ(TimeUtil::ToTimeSecond(c.at), c.s) << c.at.ToString();
    EXPECT_EQ(TimeUtil::ToTimeMinute(c.at), c.min) << c.at.ToString();
  }
  {
    Zone zone("CST-8");  // the kind of reading does not change the count
    // Were the zone applied, these two would lie eight hours apart.
    DateTime local = DateTime::FromParts(2024, 3, 5, 8, 0, 0, 0, DateTimeKind::Local);
    DateTime utc = DateTime::FromParts(2024, 3, 5, 8, 0, 0, 0, DateTimeKind::Utc);
    EXPECT_EQ(TimeUtil::ToTimeSecond(local), TimeUtil::ToTimeSecond(utc));
  }
}

TEST(TimeUtil, ReadingsFromCountsSince1970) {
  EXPECT_EQ(ToDateTime(0), DateTime::FromParts(1970, 1, 1));
  EXPECT_EQ(TimeUtil::ToDateTime_Milliseconds(1709640000123).ToString(), "2024-03-05 12:00:00.123000");
  EXPECT_EQ(TimeUtil::ToDateTime_Seconds(-1).ToString(), "1969-12-31 23:59:59.000000");
  EXPECT_EQ(TimeUtil::ToDateTime_Seconds(2147483647).ToString(), "2038-01-19 03:14:07.000000");
  EXPECT_EQ(ToDateTime(5).kind, DateTimeKind::Unspecified);
  eng::LogCapture cap;
  // Counts that no date can hold fall back to 1970, not to the zero date.
  EXPECT_EQ(ToDateTime(INT64_MAX), DateTime::FromParts(1970, 1, 1)) << "beyond year 9999";
  EXPECT_EQ(ToDateTime(INT64_MIN), DateTime::FromParts(1970, 1, 1)) << "before year 1";
  EXPECT_EQ(cap.Errors(), 2);
}

TEST(TimeUtil, DayKeysAndGaps) {
  EXPECT_EQ(TimeUtil::ToDay(DateTime::FromParts(2024, 3, 5, 23, 59, 59)), "20240305");
  // The year is filled up to four digits, which keeps the key eight characters long.
  EXPECT_EQ(TimeUtil::ToDay(DateTime::FromParts(987, 12, 1)), "09871201");
  EXPECT_EQ(TimeUtil::ToDay(DateTime::FromParts(2025, 1, 1)), "20250101");
  DateTime a = DateTime::FromParts(2024, 3, 5, 12, 0, 0);
  // The gap is the first reading minus the second, with the fraction dropped: 90.9 gives 90 and
  // -90.9 gives -90.
  EXPECT_EQ(TimeUtil::GetGapSeconds(a, a.AddSeconds(-90.9)), 90);
  EXPECT_EQ(TimeUtil::GetGapSeconds(a, a.AddSeconds(90.9)), -90);
  EXPECT_EQ(TimeUtil::GetGapSeconds(a.AddSeconds(86400 * 400), a), 86400 * 400);
}

TEST(TimeUtil, TheNowTextIsTheGameClockInUniversalTime) {
  Zone zone("CST-8");  // UTC+8, no daylight saving (POSIX rules: no zone files needed)
  // Replaces the clock for the whole process, so the test must end by resetting it.
  TimeUtil::SetNowSource([] { return DateTime::FromParts(2024, 3, 5, 7, 8, 9, 0, DateTimeKind::Local); });
  // 07:08:09 less eight hours falls on the evening before.
  EXPECT_EQ(TimeUtil::GetNowDateTimeString(), "2024-03-04 23:08:09");
  TimeUtil::SetNowSource([] { return DateTime::FromParts(2024, 3, 5, 7, 8, 9, 0, DateTimeKind::Utc); });
  EXPECT_EQ(TimeUtil::GetNowDateTimeString(), "2024-03-05 07:08:09") << "universal readings stay as they are";
  TimeUtil::SetNowSource([] { return DateTime::FromParts(2024, 3, 5, 7, 8, 9); });
  EXPECT_EQ(TimeUtil::GetNowDateTimeString(), "2024-03-04 23:08:09") << "unstated readings count as local";
  // Null puts the device's clock back, which reads in local time.
  TimeUtil::SetNowSource(nullptr);
  EXPECT_EQ(TimeUtil::Now().kind, DateTimeKind::Local);
}

TEST(DateTime, LocalAndUniversalFollowTheZoneRulesIncludingDaylightSaving) {
  // POSIX offsets have the opposite sign, so CET-1 is one hour ahead of UTC. Summer time runs from
  // the last Sunday in March to the last in October.
  Zone zone("CET-1CEST,M3.5.0,M10.5.0/3");  // Central Europe
  struct Case {
    DateTime local;
    const char* utc;
  };
  const Case cases[] = {
      {DateTime::FromParts(2024, 1, 15, 12, 0, 0, 0, DateTimeKind::Local),
       "2024-01-15 11:00:00"},  // winter, +1
      {DateTime::FromParts(2024, 7, 15, 12, 0, 0, 0, DateTimeKind::Local),
       "2024-07-15 10:00:00"},  // summer, +2
      {DateTime::FromParts(2024, 1, 1, 0, 30, 0, 0, DateTimeKind::Local),
       "2023-12-31 23:30:00"},  // across years
  };
  for (const Case& c : cases) {
    DateTime utc = c.local.ToUniversalTime();
    EXPECT_EQ(utc.kind, DateTimeKind::Utc);
    EXPECT_EQ(TimeUtil::ToDateTimeString(utc), c.utc);
    EXPECT_EQ(utc.ToLocalTime(), c.local) << "and back";
  }
  DateTime withFraction = DateTime::FromParts(2024, 7, 15, 12, 0, 0, 250, DateTimeKind::Local);
  EXPECT_EQ(withFraction.ToUniversalTime().Millisecond(), 250);

  DateTime now = DateTime::Now(), utcNow = DateTime::UtcNow();
  int64_t offset = TimeUtil::GetGapSeconds(now, utcNow);
  // The clocks are read one after the other, so the gap is slightly under a full hour and may
  // truncate to 3599. The limits leave room for that.
  EXPECT_TRUE(offset > 3500 && offset < 7300) << "Berlin is one or two hours ahead, not " << offset;
}

}  // namespace
}  // namespace Common
