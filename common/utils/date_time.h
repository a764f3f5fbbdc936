#pragma once
// A date and time as a clock reading: the year, month, day, hours, minutes, seconds and
// microseconds a clock shows, with a kind that says whose clock it is. Arithmetic and
// formatting work on the reading as it stands; only ToUniversalTime and ToLocalTime look at
// the time zone (the TZ rules of the C library).
//
// The readings span the years 1 to 9999, like the phone runtime's date type.
#include <cstdint>
#include <string>

namespace Common {

enum class DateTimeKind {
  Unspecified,  ///< a reading of no stated clock (treated as local when converted)
  Utc,          ///< universal time
  Local,        ///< the device's local time
};

struct DateTime {
  /// Microseconds from 0001-01-01 00:00:00 of the same clock to the reading.
  int64_t micros = 0;
  DateTimeKind kind = DateTimeKind::Unspecified;

  static constexpr int64_t kMicrosPerSecond = 1000000;
  /// 1970-01-01 00:00:00 in `micros`.
  static constexpr int64_t kMicros1970 = 62135596800LL * kMicrosPerSecond;
  /// 9999-12-31 23:59:59.999999, the last reading.
  static constexpr int64_t kMaxMicros = 315537897600LL * kMicrosPerSecond - 1;

  /// The reading for a calendar date and time. Fields out of range (month 13, hour 24, day 31 of
  /// a 30-day month, a year outside 1..9999) are an error: 0001-01-01 00:00:00.
  static DateTime FromParts(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                            int millisecond = 0, DateTimeKind kind = DateTimeKind::Unspecified);
  /// The device's clock now, as local time.
  static DateTime Now();
  /// The device's clock now, as universal time.
  static DateTime UtcNow();

  int Year() const;
  int Month() const;  ///< 1..12
  int Day() const;    ///< 1..31
  int Hour() const;
  int Minute() const;
  int Second() const;
  int Millisecond() const;

  /// The reading moved by `seconds` (fractions kept to the microsecond), same kind; clamped to
  /// the years 1..9999.
  DateTime AddSeconds(double seconds) const;
  DateTime AddMilliseconds(double milliseconds) const { return AddSeconds(milliseconds / 1000.0); }

  /// Universal time: a Utc reading as it is; a Local or Unspecified one shifted by the zone's
  /// offset at that moment (daylight saving included).
  DateTime ToUniversalTime() const;
  /// Local time: a Local reading as it is; a Utc or Unspecified one shifted into the zone.
  DateTime ToLocalTime() const;

  /// "yyyy-MM-dd HH:mm:ss.ffffff", for logs and test messages.
  std::string ToString() const;

  /// Readings compare by the clock value alone (the kind is not looked at).
  friend bool operator==(const DateTime& a, const DateTime& b) { return a.micros == b.micros; }
  friend auto operator<=>(const DateTime& a, const DateTime& b) { return a.micros <=> b.micros; }
};

}  // namespace Common
