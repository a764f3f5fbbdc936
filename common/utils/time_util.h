#pragma once
// Counts since 1970 and date texts. The reference, 1970-01-01 00:00:00, is taken as a clock
// reading like the dates it is compared with: no time-zone conversion is applied to either side,
// so a local reading counts local clock time since 1970.
#include <cstdint>
#include <functional>
#include <string>

#include "common/utils/date_time.h"

namespace Common::TimeUtil {

/// Whole milliseconds from 1970-01-01 00:00:00 to `dateTime`, truncated toward zero.
int64_t ToTimeStamp(const DateTime& dateTime);
int64_t ToTimeMillisecond(const DateTime& dateTime);
/// Whole seconds, likewise.
int64_t ToTimeSecond(const DateTime& dateTime);
/// Whole minutes, likewise.
int64_t ToTimeMinute(const DateTime& dateTime);

/// 1970-01-01 00:00:00 plus `milliseconds` (Unspecified kind). Outside the years 1..9999: an
/// error, and 1970-01-01 itself.
DateTime ToDateTime(int64_t milliseconds);
DateTime ToDateTime_Milliseconds(int64_t milliseconds);
/// 1970-01-01 00:00:00 plus `seconds`.
DateTime ToDateTime_Seconds(int32_t seconds);

/// The date as "yyyyMMdd" ("20240305"): the key of the once-a-day counters.
std::string ToDay(const DateTime& dateTime);
/// The game clock now, converted to universal time, as "yyyy-MM-dd HH:mm:ss" (24-hour).
std::string GetNowDateTimeString();
/// "yyyy-MM-dd HH:mm:ss" of `dateTime` as it stands.
std::string ToDateTimeString(const DateTime& dateTime);
/// Whole seconds of d1 - d2, truncated toward zero.
int64_t GetGapSeconds(const DateTime& d1, const DateTime& d2);

/// The game clock GetNowDateTimeString reads: the device's local clock until the network time
/// service installs its own (an empty function restores the device clock).
void SetNowSource(std::function<DateTime()> now);
DateTime Now();

}  // namespace Common::TimeUtil
