#pragma once
// The game clock: the network time once a reading has been taken, the device clock before.
//
// A network reading is universal time taken as it stands (no time-zone change), so once synced
// the clock runs on UTC and NowTime() has kind Utc; before that it is the device's local clock,
// kind Local. Day keys ("yyyyMMdd") follow whichever clock is in use.
//
// Creating the TimeMgr installs NowTime as Common::TimeUtil's clock. Main thread only.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/utils/date_time.h"

namespace Common {

class TimeMgr {
 public:
  /// Made on first use; installs itself with TimeUtil::SetNowSource.
  static TimeMgr& Instance();

  /// The start-up time attempt has ended (set by TimeConfirm).
  bool isTimeConfirm = false;
  /// Callbacks TimeConfirm runs after every attempt (kept, so they run each time).
  std::vector<std::function<void()>> timeConfirm;
  /// Use the reading when there is one. Always true in the game.
  bool isUseNetTime = true;
  /// The last reading, and the real time since start-up (seconds) when it was taken.
  DateTime m_NetTime;
  double m_LastSyncTime = 0;

  /// A reading has been taken in this run.
  bool IsSynced() const { return isSynced; }

  /// The reading plus the real time elapsed since it was taken when synced (and isUseNetTime),
  /// else the device's local clock.
  DateTime NowTime() const;
  /// Takes a reading: logs it, then m_NetTime = dt, m_LastSyncTime = real time now.
  void SyncTime(const DateTime& dt, bool isLocalTime);
  /// Marks the attempt as ended and runs every timeConfirm callback in order.
  void TimeConfirm();

  /// Seconds from 1970-01-01 00:00 to NowTime, rounded to the nearest, in decimal ("1717171717").
  std::string GetTimeStamp() const;
  /// The same as a 32-bit number; past 2038 (out of range) an error and 0.
  int32_t GetUtcNowTime() const;
  /// Whole days from 1970-01-01 to NowTime, fraction dropped.
  int32_t GetUtcNowDay() const;
  /// NowTime as "yyyyMMdd": the key of the daily counters.
  std::string GetDateString() const;

  /// "HH:MM:SS" of whole seconds: 3725 → "01:02:05" (hours keep counting past 99).
  static std::string FormatTime(int totalSeconds);
  /// 3725 → "01h:02m:05s", 90000 → "25h:00m:00s", 125 → "02m:05s", 59 → "59s". Fractions dropped.
  static std::string FormatTime_sym(double timeValue);
  /// As FormatTime_sym, but an hour or more gives "01h:02m".
  static std::string FormatTime_2(double timeValue);
  /// As FormatTime_2, but under a minute gives "00:59s".
  static std::string FormatTime_3(double timeValue);

  /// Real seconds since start-up: the current world's unscaled time unless replaced (tests); an
  /// empty function restores it.
  void SetRealTimeSource(std::function<double()> source);
  double RealTimeSinceStartup() const;

  /// Forgets the reading, the confirm flag and the callbacks, as at the start of a run (tests,
  /// tools). The clock source stays.
  void Reset();

 private:
  TimeMgr();
  bool isSynced = false;
  std::function<double()> realTime_;
};

}  // namespace Common
