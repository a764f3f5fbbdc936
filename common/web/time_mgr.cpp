#include "common/web/time_mgr.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "common/utils/time_util.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace Common {

namespace {

double WorldRealTime() {
  eng::World* world = eng::World::Current();
  return world ? world->GetTime().unscaledTime : 0.0;
}

// "{0:D2}": at least two digits, a minus sign in front of them.
std::string D2(int64_t value) {
  char text[32];
  if (value < 0)
    std::snprintf(text, sizeof text, "-%02lld", static_cast<long long>(-value));
  else
    std::snprintf(text, sizeof text, "%02lld", static_cast<long long>(value));
  return text;
}

// The parts of a duration, each with the sign of the whole (as a time span splits them).
struct Span {
  int64_t totalHours = 0;
  int64_t minutes = 0;
  int64_t seconds = 0;
};

Span Split(double timeValue) {
  double whole = std::trunc(timeValue);
  // Far beyond any duration the game shows; clamped so the integer parts stay defined.
  constexpr double kLimit = 1e15;
  if (!(whole > -kLimit)) whole = -kLimit;  // also catches NaN
  if (whole > kLimit) whole = kLimit;
  const auto total = static_cast<int64_t>(whole);
  return Span{total / 3600, total % 3600 / 60, total % 60};
}

// The shared shape of the three duration texts; only the hour and the seconds-only cases differ.
std::string FormatSpan(double timeValue, bool hoursWithSeconds, bool secondsWithZeroMinutes) {
  const Span s = Split(timeValue);
  if (s.totalHours != 0) {
    std::string text = D2(s.totalHours) + "h:" + D2(s.minutes) + "m";
    return hoursWithSeconds ? text + ":" + D2(s.seconds) + "s" : text;
  }
  if (s.minutes != 0) return D2(s.minutes) + "m:" + D2(s.seconds) + "s";
  return (secondsWithZeroMinutes ? "00:" : "") + D2(s.seconds) + "s";
}

}  // namespace

TimeMgr& TimeMgr::Instance() {
  static TimeMgr* instance = [] {
    auto* made = new TimeMgr();  // never deleted: TimeUtil's clock refers to it to the end
    TimeUtil::SetNowSource([made] { return made->NowTime(); });
    return made;
  }();
  return *instance;
}

TimeMgr::TimeMgr() : m_NetTime(DateTime::FromParts(1970, 1, 1, 0, 0, 0, 0, DateTimeKind::Utc)) {}

void TimeMgr::SetRealTimeSource(std::function<double()> source) { realTime_ = std::move(source); }

double TimeMgr::RealTimeSinceStartup() const { return realTime_ ? realTime_() : WorldRealTime(); }

DateTime TimeMgr::NowTime() const {
  if (isUseNetTime && isSynced) return m_NetTime.AddSeconds(RealTimeSinceStartup() - m_LastSyncTime);
  return DateTime::Now();
}

void TimeMgr::SyncTime(const DateTime& dt, bool isLocalTime) {
  eng::LogInfo("同步网络时间: " + dt.ToString() + "    isLocalTime:" + (isLocalTime ? "True" : "False"));
  isSynced = true;
  m_NetTime = dt;
  m_LastSyncTime = RealTimeSinceStartup();
}

void TimeMgr::TimeConfirm() {
  isTimeConfirm = true;
  // By index: a callback may subscribe another one, which then runs in this pass too.
  for (size_t i = 0; i < timeConfirm.size(); ++i) {
    std::function<void()> cb = timeConfirm[i];
    if (cb) cb();
  }
}

std::string TimeMgr::GetTimeStamp() const {
  const DateTime now = NowTime();
  const int64_t micros = now.micros - DateTime::kMicros1970;
  // Nearest whole second, halves away from zero.
  const int64_t half = DateTime::kMicrosPerSecond / 2;
  const int64_t seconds = micros >= 0 ? (micros + half) / DateTime::kMicrosPerSecond
                                      : -((-micros + half) / DateTime::kMicrosPerSecond);
  return std::to_string(seconds);
}

int32_t TimeMgr::GetUtcNowTime() const {
  const long long seconds = std::stoll(GetTimeStamp());
  if (seconds < std::numeric_limits<int32_t>::min() || seconds > std::numeric_limits<int32_t>::max()) {
    eng::LogError("GetUtcNowTime: " + std::to_string(seconds) + " does not fit 32 bits");
    return 0;
  }
  return static_cast<int32_t>(seconds);
}

int32_t TimeMgr::GetUtcNowDay() const {
  constexpr int64_t kMicrosPerDay = int64_t{86400} * DateTime::kMicrosPerSecond;
  return static_cast<int32_t>((NowTime().micros - DateTime::kMicros1970) / kMicrosPerDay);
}

std::string TimeMgr::GetDateString() const { return TimeUtil::ToDay(NowTime()); }

std::string TimeMgr::FormatTime(int totalSeconds) {
  const int hours = totalSeconds / 3600;
  const int rest = totalSeconds % 3600;
  return D2(hours) + ":" + D2(rest / 60) + ":" + D2(rest % 60);
}

std::string TimeMgr::FormatTime_sym(double timeValue) { return FormatSpan(timeValue, true, false); }
std::string TimeMgr::FormatTime_2(double timeValue) { return FormatSpan(timeValue, false, false); }
std::string TimeMgr::FormatTime_3(double timeValue) { return FormatSpan(timeValue, false, true); }

void TimeMgr::Reset() {
  isTimeConfirm = false;
  timeConfirm.clear();
  isUseNetTime = true;
  isSynced = false;
  m_NetTime = DateTime::FromParts(1970, 1, 1, 0, 0, 0, 0, DateTimeKind::Utc);
  m_LastSyncTime = 0;
}

}  // namespace Common
