#pragma once
// The soak run: the game started in this process the way the desktop program starts it
// (headless, the start-up scene, the privacy consent, the home screen), then random but valid
// player input for a given time: presses on the screen controls a finger can reach, drags on
// lists and boards, the back key, and trips from the home screen into every mode of the mode
// table whose scene is built, and home again. It samples resident memory as it goes, reads the
// log, and judges the run (docs/soak.md).
//
//   soak::Options o;
//   o.minutes = 30;
//   soak::Report r = soak::Run(o, std::cout);   // the CSV memory curve as it is sampled
//   soak::PrintSummary(r, std::cout);
//   return r.Passed() ? 0 : 1;
#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "tools/soak/soak_checks.h"

namespace soak {

struct Options {
  /// Real time to run for, in minutes.
  double minutes = 1;
  /// Stops after this many player actions as well (0: no such limit): short runs that end on
  /// the same action whatever the machine's speed.
  long maxActions = 0;
  uint64_t seed = 1;
  /// The game's picture in pixels; a small one keeps every frame's drawing cheap.
  int width = 270, height = 480;
  /// The warm-up: at least this much real time and one visit of every built mode.
  double warmUpMinutes = 2;
  /// Real seconds between memory samples.
  double sampleSeconds = 5;
  /// The largest accepted growth of resident memory over the warm-up level (0.1 = 10 %).
  double growthLimit = 0.10;
  /// Game seconds the screens may refuse every touch (a fade) before the run counts a hang.
  double blockedLimitSeconds = 30;
  /// The content and what the build made of it; the data folder (empty: a fresh temporary one,
  /// removed at the end).
  std::string contentDir, generatedDir, dataDir;
  /// Echo the game's log to standard error; print every action there.
  bool echoLog = false;
  bool traceActions = false;
};

struct Report {
  std::map<std::string, long> actions;  ///< player actions by kind
  long totalActions = 0;
  std::map<std::string, int> sceneEntries;  ///< scene name -> times it became the active scene
  std::vector<std::string> builtModes;      ///< mode ids whose scene is built
  std::map<std::string, int> modeVisits;    ///< mode id -> trips into its scene
  long frames = 0;
  double gameSeconds = 0, realSeconds = 0;
  int homeByLoad = 0;               ///< trips home that the player's presses did not manage
  std::vector<std::string> faults;  ///< crashes, hangs, a quit no action asked for, a start that failed
  std::vector<LogJudge::Line> unexplained;
  std::vector<std::pair<std::string_view, int>> explained;
  int errorLines = 0, warningLines = 0;
  MemoryCurve curve;
  double growthLimit = 0.10;
  bool warmUpEnded = false;

  bool MemoryOk() const { return curve.Within(growthLimit); }
  bool Passed() const { return faults.empty() && unexplained.empty() && MemoryOk(); }
};

/// Runs the soak; writes the memory curve to `csv` as it is sampled (a header line, then one
/// line a sample: real seconds, game seconds, frames, resident and anonymous resident MiB,
/// scene, actions, whether
/// the warm-up had ended, live scene objects).
Report Run(const Options& options, std::ostream& csv);
/// The summary: actions by kind, scenes and modes visited, errors, memory, the verdict.
void PrintSummary(const Report& report, std::ostream& out);

}  // namespace soak
