/*
 * Opens one level from a mode's passes list, traces it with the pointer and records the outcome in
 * the caller's report. The steps build on each other: Setup returns the console commands that
 * unlock the level, EnterLevel opens its scene, WaitForBoard holds until the board takes input,
 * Drag traces, and CheckWin fills in the win and the stars.
 */
#include "tools/autoplay/list_session.h"

#include <algorithm>
#include <cmath>

namespace autoplay {

ListSession::ListSession(const ListMode& mode, const PlayerOptions& options, int level, LevelReport& report)
    : ConsoleSession(options.program, options.size, report.frames, report.error),
      mode_(mode),
      opt_(options),
      level_(level),
      report_(report) {
  report_.level = level;
}

std::vector<std::string> ListSession::Setup(std::vector<std::string> more) const {
  // Level 7 stores 6 as passed, level 1 stores 0.
  std::vector<std::string> out = {"prefs set IsPrivatcy int 1", "prefs set " + std::string(mode_.passKey) +
                                                                    " int " + std::to_string(level_ - 1)};
  out.insert(out.end(), more.begin(), more.end());
  return out;
}

bool ListSession::EnterLevel() {
  return EnterFromPassesList(mode_.tab, mode_.list, mode_.scene, level_, mode_.name);
}

bool ListSession::WaitForBoard(const std::string& firstCell, const std::string& missing) {
  if (!StepUntil(5, [&] { return Active(firstCell); })) return Fail(missing);
  Send("wait 1");  // the fade-in ends; the board takes no input under the fade
  if (Send("get GameTop/LevelText").value("text", "") != "Lv " + std::to_string(level_))
    return Fail("the in-game screen does not name level " + std::to_string(level_));
  return true;
}

bool ListSession::Drag(const std::vector<World>& points, const std::vector<int>* ids) {
  // Needs at least one point and, when ids are given, an id for each point.
  World at = points.front();
  if (!Finger("press", at.x, at.y)) return false;
  if (ids) report_.trail.push_back(ids->front());
  // The count depends on the spacing alone: 0.3 gives ceil(3.33) = 4 moves per leg, however long
  // the leg is.
  const int steps = std::max(1, static_cast<int>(std::ceil(1.0 / opt_.spacing)));
  for (size_t i = 1; i < points.size(); ++i) {
    const World to = points[i];
    for (int s = 1; s <= steps; ++s) {
      const double t = static_cast<double>(s) / steps;
      if (!Finger("move", at.x + (to.x - at.x) * t, at.y + (to.y - at.y) * t)) return false;
    }
    // Added after the leg's last move, so a failed drag leaves the trail at the last point
    // reached.
    if (ids) report_.trail.push_back((*ids)[i]);
    at = to;
  }
  ++report_.presses;
  return Finger("release", at.x, at.y);
}

bool ListSession::CheckWin() {
  report_.won = WaitForWin(mode_.starKey + std::to_string(level_), report_.stars);
  return report_.won;
}

}  // namespace autoplay
