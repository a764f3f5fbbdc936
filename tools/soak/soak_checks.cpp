#include "tools/soak/soak_checks.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace soak {

const std::vector<ExpectedError>& ExpectedErrors() {
  // Each entry is a line that a player's action on this machine explains; anything else fails
  // the run. Keep the list short and say why: an entry hides every line that contains it.
  static const std::vector<ExpectedError> list = {
      // The shipped server table is offline (common/table/tbl_server.h): its network-time row
      // has no address, so the request fails at once, with no request made...
      {"Web失败  empty address", true,
       "a request to an empty address: the shipped server table has no addresses (offline build)"},
      // ...and the time service says so; the game then runs on the device clock.
      {"获取网络时间失败", true, "the network time cannot be had from the offline server table"},
      // An undo, a restart or a retry asks for an interstitial; within the gap since the last
      // one the pacing refuses, and says so at error level (platform/ads/ab_interstitial.cpp).
      {"InterAd leftTime:", false,
       "an interstitial refused by the pacing gap after a player's undo or restart"},
      // A Game 1 path traced into a corner that no line leaves: the rules say so at error level
      // as they show the "no way on" notice (game/modes/game1/rules/game1_board.cpp).
      {"没有点可以连了", true, "a Game 1 path traced to a point with no line left to take"},
  };
  return list;
}

const ExpectedError* Explain(std::string_view line) {
  for (const ExpectedError& e : ExpectedErrors())
    if (e.whole ? line == e.text : line.find(e.text) != std::string_view::npos) return &e;
  return nullptr;
}

LogJudge::LogJudge(bool echo) : echo_(echo), explained_(ExpectedErrors().size(), 0) {
  previous_ = eng::SetLogSink([this](eng::LogLevel level, std::string_view m) { Take(level, m); });
}

LogJudge::~LogJudge() { eng::SetLogSink(std::move(previous_)); }

void LogJudge::SetContext(double gameSeconds, std::string lastAction) {
  gameSeconds_ = gameSeconds;
  lastAction_ = std::move(lastAction);
}

void LogJudge::Take(eng::LogLevel level, std::string_view message) {
  if (echo_) {
    const char* prefix = level == eng::LogLevel::Error     ? "E"
                         : level == eng::LogLevel::Warning ? "W"
                         : level == eng::LogLevel::Info    ? "I"
                                                           : "D";
    std::fprintf(stderr, "[%s] %.*s\n", prefix, static_cast<int>(message.size()), message.data());
  }
  if (level == eng::LogLevel::Warning) warnings_++;
  if (level != eng::LogLevel::Error) return;
  errors_++;
  if (const ExpectedError* e = Explain(message)) {
    explained_[static_cast<size_t>(e - ExpectedErrors().data())]++;
    return;
  }
  unexplained_.push_back({gameSeconds_, std::string(message), lastAction_});
}

std::vector<std::pair<std::string_view, int>> LogJudge::ExplainedCounts() const {
  std::vector<std::pair<std::string_view, int>> out;
  for (size_t i = 0; i < explained_.size(); i++)
    if (explained_[i] > 0) out.emplace_back(ExpectedErrors()[i].text, explained_[i]);
  return out;
}

Resident ParseStatus(std::string_view status) {
  Resident r;
  auto field = [&](std::string_view name) -> int64_t {
    const size_t at = status.find(name);
    if (at == std::string_view::npos) return 0;
    return std::strtoll(std::string(status.substr(at + name.size(), 32)).c_str(), nullptr, 10);
  };
  r.rssKb = field("\nVmRSS:");
  r.anonKb = field("\nRssAnon:");
  return r;
}

Resident ResidentNow() {
  std::ifstream in("/proc/self/status");
  std::stringstream text;
  text << '\n' << in.rdbuf();
  return ParseStatus(text.str());
}

int64_t MemoryCurve::WarmLevel() const {
  int64_t level = 0;
  for (const Sample& s : samples_)
    if (!s.warm) level = std::max(level, s.Judged());
  return level;
}

int64_t MemoryCurve::PeakAfterWarmUp() const {
  int64_t peak = 0;
  for (const Sample& s : samples_)
    if (s.warm) peak = std::max(peak, s.Judged());
  return peak;
}

double MemoryCurve::Growth() const {
  if (!Judged()) return 0;
  return static_cast<double>(PeakAfterWarmUp() - WarmLevel()) / static_cast<double>(WarmLevel());
}

}  // namespace soak
