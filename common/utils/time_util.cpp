/*
 * Converts clock readings to whole counts since 1970 and back, formats them as text and holds the
 * replaceable game clock. Counting is integer arithmetic on micros that ignores the kind, and the
 * conversions back all pass through the range check in ToDateTime. SetNowSource and Now share one
 * stored function without locking.
 */
#include "common/utils/time_util.h"

#include <cstdio>

#include "engine/core/log.h"

namespace Common::TimeUtil {

namespace {
constexpr int64_t kMicrosPerMilli = 1000;

// A static inside the function is built on first use, so the clock also works when called during
// static initialisation.
std::function<DateTime()>& NowSource() {
  static std::function<DateTime()> source;
  return source;
}

int64_t MicrosSince1970(const DateTime& d) { return d.micros - DateTime::kMicros1970; }
}  // namespace

int64_t ToTimeStamp(const DateTime& dateTime) { return ToTimeMillisecond(dateTime); }
// Readings before 1970 are negative and also round toward zero: -1500 microseconds give -1
// millisecond, not -2.
int64_t ToTimeMillisecond(const DateTime& dateTime) { return MicrosSince1970(dateTime) / kMicrosPerMilli; }
int64_t ToTimeSecond(const DateTime& dateTime) {
  return MicrosSince1970(dateTime) / DateTime::kMicrosPerSecond;
}
int64_t ToTimeMinute(const DateTime& dateTime) {
  return MicrosSince1970(dateTime) / (60 * DateTime::kMicrosPerSecond);
}

DateTime ToDateTime(int64_t milliseconds) {
  constexpr int64_t kMin = -DateTime::kMicros1970 / kMicrosPerMilli;
  constexpr int64_t kMax = (DateTime::kMaxMicros - DateTime::kMicros1970) / kMicrosPerMilli;
  // Checked before multiplying by 1000, so the product and the sum below cannot overflow.
  if (milliseconds < kMin || milliseconds > kMax) {
    eng::LogError("ToDateTime: " + std::to_string(milliseconds) +
                  " ms from 1970 is outside the years 1 to 9999");
    // The same reading that 0 milliseconds gives, so a caller cannot tell the error from the
    // result.
    return DateTime{DateTime::kMicros1970, DateTimeKind::Unspecified};
  }
  return DateTime{DateTime::kMicros1970 + milliseconds * kMicrosPerMilli, DateTimeKind::Unspecified};
}

DateTime ToDateTime_Milliseconds(int64_t milliseconds) { return ToDateTime(milliseconds); }

// Widened first, because a present-day count of seconds times 1000 does not fit 32 bits.
DateTime ToDateTime_Seconds(int32_t seconds) { return ToDateTime(static_cast<int64_t>(seconds) * 1000); }

std::string ToDay(const DateTime& dateTime) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d%02d%02d", dateTime.Year(), dateTime.Month(), dateTime.Day());
  return text;
}

std::string ToDateTimeString(const DateTime& d) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", d.Year(), d.Month(), d.Day(), d.Hour(),
                d.Minute(), d.Second());
  return text;
}

// The kind the clock source returns matters here: a Utc reading is printed unchanged, while an
// Unspecified one is shifted as if local.
std::string GetNowDateTimeString() { return ToDateTimeString(Now().ToUniversalTime()); }

int64_t GetGapSeconds(const DateTime& d1, const DateTime& d2) {
  // Kinds are not reconciled, so both readings should come from the same clock. A gap of -1.9
  // seconds gives -1.
  return (d1.micros - d2.micros) / DateTime::kMicrosPerSecond;
}

void SetNowSource(std::function<DateTime()> now) { NowSource() = std::move(now); }

DateTime Now() {
  const auto& source = NowSource();
  // The source is called afresh for each reading; an empty function tests false and selects the
  // device clock.
  return source ? source() : DateTime::Now();
}

}  // namespace Common::TimeUtil
