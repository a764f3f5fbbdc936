/*
 * Converts between calendar parts and a single count of microseconds in which kMicros1970 marks
 * the start of 1970. Split takes a count apart and FromParts builds one; both go through whole
 * days since 1970, for which the chrono calendar supplies the dates. Changes between local and
 * universal time go through the C library's zone rules, which work in whole seconds, so the
 * fraction is set aside and added back. The kind tag decides whether a conversion is needed at
 * all.
 */
#include "common/utils/date_time.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "engine/core/log.h"

namespace Common {

namespace {
using namespace std::chrono;

// The LL keeps the product in 64 bits: a day is 86,400,000,000 microseconds, too many for 32.
constexpr int64_t kMicrosPerDay = 86400LL * DateTime::kMicrosPerSecond;

struct Parts {
  int year = 1, month = 1, day = 1, hour = 0, minute = 0, second = 0, micro = 0;
};

// Whole days and the microseconds into the day (floor division: readings before 1970 too).
int64_t DaysSince1970(int64_t micros1970, int64_t& microOfDay) {
  int64_t days = micros1970 / kMicrosPerDay;
  microOfDay = micros1970 % kMicrosPerDay;
  // C++ division rounds toward zero, so one microsecond before 1970 gives day 0 and rest -1. The
  // correction makes that day -1 and rest 86,399,999,999, the last microsecond of 1969.
  if (microOfDay < 0) {
    microOfDay += kMicrosPerDay;
    days--;
  }
  return days;
}

// The time of day comes from whole seconds: 3725 gives hour 1, minute 62 % 60 = 2 and second 5.
// `micro` keeps the full fraction, 0 to 999999.
Parts Split(int64_t micros) {
  int64_t microOfDay = 0;
  int64_t days = DaysSince1970(micros - DateTime::kMicros1970, microOfDay);
  year_month_day ymd{sys_days{std::chrono::days{days}}};
  Parts p;
  p.year = static_cast<int>(ymd.year());
  p.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
  p.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
  int64_t secondOfDay = microOfDay / DateTime::kMicrosPerSecond;
  p.hour = static_cast<int>(secondOfDay / 3600);
  p.minute = static_cast<int>(secondOfDay / 60 % 60);
  p.second = static_cast<int>(secondOfDay % 60);
  p.micro = static_cast<int>(microOfDay % DateTime::kMicrosPerSecond);
  return p;
}

// Holds results of arithmetic and zone shifts within 0 to kMaxMicros, so they stop at the ends of
// the range.
int64_t Clamp(int64_t micros) {
  return micros < 0 ? 0 : micros > DateTime::kMaxMicros ? DateTime::kMaxMicros : micros;
}

// Seconds since 1970 of a universal reading -> that moment on the local clock, as a reading.
int64_t LocalMicrosOf(int64_t utcMicros) {
  int64_t micro1970 = utcMicros - DateTime::kMicros1970;
  int64_t rest = 0;
  int64_t days = DaysSince1970(micro1970, rest);
  // Because `rest` is never negative, the seconds are rounded down before 1970 too, and the
  // fraction added back below is always a forward step.
  std::time_t t = static_cast<std::time_t>(days * 86400 + rest / DateTime::kMicrosPerSecond);
  std::tm tm{};
  // When the C library cannot express the moment, the universal reading is answered unshifted.
  if (!localtime_r(&t, &tm)) return utcMicros;
  DateTime local =
      DateTime::FromParts(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
  return local.micros + rest % DateTime::kMicrosPerSecond;
}
}  // namespace

// Impossible input is logged and answered as reading 0 with the requested kind, so callers always
// get a value. ymd.ok() catches dates that pass the simple ranges, such as 29 February 2023. The
// plain int tests are still needed, since chrono's month and day hold small numbers and need not
// preserve a value like 257.
DateTime DateTime::FromParts(int year, int month, int day, int hour, int minute, int second, int millisecond,
                             DateTimeKind kind) {
  year_month_day ymd{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                     std::chrono::day{static_cast<unsigned>(day)}};
  bool ok = year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && ymd.ok() && hour >= 0 &&
            hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60 && millisecond >= 0 &&
            millisecond < 1000;
  if (!ok) {
    char text[96];
    std::snprintf(text, sizeof text, "DateTime: %d-%d-%d %d:%d:%d.%d is not a date and time", year, month,
                  day, hour, minute, second, millisecond);
    eng::LogError(text);
    return DateTime{0, kind};
  }
  int64_t days = sys_days{ymd}.time_since_epoch().count();
  // Everything is summed in 64 bits, going through milliseconds: 01:00:00.250 is 3,600,250 ms,
  // hence 3,600,250,000 microseconds into the day.
  int64_t micros = kMicros1970 + days * kMicrosPerDay +
                   ((hour * 3600LL + minute * 60LL + second) * 1000LL + millisecond) * 1000LL;
  return DateTime{micros, kind};
}

DateTime DateTime::UtcNow() {
  int64_t since = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
  return DateTime{Clamp(kMicros1970 + since), DateTimeKind::Utc};
}

DateTime DateTime::Now() { return DateTime{LocalMicrosOf(UtcNow().micros), DateTimeKind::Local}; }

// Each of these splits the reading again. To get parts that belong together, take them from one
// DateTime; separate calls to Now() could fall on either side of midnight.
int DateTime::Year() const { return Split(micros).year; }
int DateTime::Month() const { return Split(micros).month; }
int DateTime::Day() const { return Split(micros).day; }
int DateTime::Hour() const { return Split(micros).hour; }
int DateTime::Minute() const { return Split(micros).minute; }
int DateTime::Second() const { return Split(micros).second; }
// Cuts off rather than rounds: 999,999 microseconds give 999, never 1000.
int DateTime::Millisecond() const { return Split(micros).micro / 1000; }

DateTime DateTime::AddSeconds(double seconds) const {
  // The move in whole microseconds, added in integers: a double cannot hold today's readings
  // to the microsecond.
  double delta = std::round(seconds * kMicrosPerSecond);
  // NaN must be caught first: it fails both comparisons below, and converting it to an integer is
  // undefined.
  if (std::isnan(delta)) return *this;
  // Huge and infinite moves are settled while still doubles, because casting them to int64_t would
  // be undefined. What remains is smaller than kMaxMicros, and Clamp handles a sum that leaves the
  // range.
  if (delta >= static_cast<double>(kMaxMicros)) return DateTime{kMaxMicros, kind};
  if (delta <= -static_cast<double>(kMaxMicros)) return DateTime{0, kind};
  return DateTime{Clamp(micros + static_cast<int64_t>(delta)), kind};
}

// Any kind other than Utc is read as local time. Only whole seconds pass through mktime.
DateTime DateTime::ToUniversalTime() const {
  if (kind == DateTimeKind::Utc) return *this;
  Parts p = Split(micros);
  std::tm tm{};
  // std::tm counts years from 1900 and months from 0, so March 2024 becomes 124 and 2.
  tm.tm_year = p.year - 1900;
  tm.tm_mon = p.month - 1;
  tm.tm_mday = p.day;
  tm.tm_hour = p.hour;
  tm.tm_min = p.minute;
  tm.tm_sec = p.second;
  tm.tm_isdst = -1;  // let the zone's rules decide whether daylight saving applies
  tm.tm_wday = -1;   // mktime fills it in on success; -1 is also a valid result, so not that
  std::time_t t = std::mktime(&tm);
  // On failure the count is kept but tagged Utc, so a further call returns it unchanged.
  if (tm.tm_wday < 0) {
    eng::LogError("DateTime: " + ToString() + " has no universal time; kept as it is");
    return DateTime{micros, DateTimeKind::Utc};
  }
  // time_t carries no fraction, so the microseconds set aside in `p` are added back here.
  return DateTime{Clamp(kMicros1970 + static_cast<int64_t>(t) * kMicrosPerSecond + p.micro),
                  DateTimeKind::Utc};
}

// The mirror case: any kind other than Local is taken as universal, and a Local reading is
// returned as it is, so repeating the call does not shift it twice.
DateTime DateTime::ToLocalTime() const {
  if (kind == DateTimeKind::Local) return *this;
  return DateTime{Clamp(LocalMicrosOf(micros)), DateTimeKind::Local};
}

// Fixed-width, zero-padded parts make the texts sort in time order. The kind is not written, so a
// local and a universal reading with the same count look alike.
std::string DateTime::ToString() const {
  Parts p = Split(micros);
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%06d", p.year, p.month, p.day, p.hour,
                p.minute, p.second, p.micro);
  return text;
}

}  // namespace Common
