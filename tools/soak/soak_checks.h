#pragma once
// What the soak run judges, apart from the game: the log lines a player's action explains, the
// resident memory of the process and its curve. Plain code over the engine's log, so the checks
// are tested on their own (tests/tools/soak).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"

namespace soak {

/// An error line that is explained, found by its whole text (`whole`) or by a part of it.
struct ExpectedError {
  std::string_view text;
  bool whole = true;
  std::string_view why;
};

/// The short list of error lines a soak run accepts (docs/soak.md says why each is expected).
const std::vector<ExpectedError>& ExpectedErrors();
/// The entry of ExpectedErrors() that explains `line`; nullptr for an unexplained line.
const ExpectedError* Explain(std::string_view line);

/// Reads the log for its lifetime: every error line, sorted into explained and unexplained,
/// with what the player did last. Warnings are counted. Lines still reach standard error when
/// `echo` is set.
class LogJudge {
 public:
  struct Line {
    double gameSeconds = 0;
    std::string text;
    std::string lastAction;
  };

  explicit LogJudge(bool echo = false);
  ~LogJudge();
  LogJudge(const LogJudge&) = delete;
  LogJudge& operator=(const LogJudge&) = delete;

  /// Where the run is, stamped on the lines that follow.
  void SetContext(double gameSeconds, std::string lastAction);

  const std::vector<Line>& Unexplained() const { return unexplained_; }
  /// Explained error lines by the entry's text, in ExpectedErrors() order, with their counts.
  std::vector<std::pair<std::string_view, int>> ExplainedCounts() const;
  int Errors() const { return errors_; }
  int Warnings() const { return warnings_; }

 private:
  void Take(eng::LogLevel level, std::string_view message);

  eng::LogSink previous_;
  bool echo_ = false;
  double gameSeconds_ = 0;
  std::string lastAction_;
  std::vector<Line> unexplained_;
  std::vector<int> explained_;
  int errors_ = 0;
  int warnings_ = 0;
};

/// The process's resident memory in KiB (/proc/self/status): all of it (VmRSS), and its
/// anonymous part (RssAnon: the heap, the pictures held in memory). The rest is pages of files
/// (the program's code, fonts) that the kernel drops and reads again with the machine's page
/// cache, so it comes and goes with what other programs do. 0 where it cannot be read.
struct Resident {
  int64_t rssKb = 0;
  int64_t anonKb = 0;
};
Resident ResidentNow();
/// Reads those two fields from the text of a /proc/<pid>/status file.
Resident ParseStatus(std::string_view status);

/// The memory curve: samples of resident memory, a warm-up, and the growth after it. It judges
/// the anonymous part, which is what grows when something is kept that should not be (a sample
/// without it is judged by its whole resident size).
class MemoryCurve {
 public:
  struct Sample {
    double realSeconds = 0;
    double gameSeconds = 0;
    int64_t rssKb = 0;
    int64_t anonKb = 0;
    bool warm = false;  ///< taken after the warm-up ended
    int64_t Judged() const { return anonKb > 0 ? anonKb : rssKb; }
  };

  void Add(const Sample& s) { samples_.push_back(s); }
  const std::vector<Sample>& Samples() const { return samples_; }

  /// The warm-up level: the highest sample before the warm-up ended (0 without one).
  int64_t WarmLevel() const;
  /// The highest sample after the warm-up (0 without one).
  int64_t PeakAfterWarmUp() const;
  /// Growth of the peak after the warm-up over the warm-up level, as a fraction (0.1 = 10 %);
  /// 0 when either is missing.
  double Growth() const;
  /// Whether there is something to judge: samples both before and after the warm-up ended.
  bool Judged() const { return WarmLevel() > 0 && PeakAfterWarmUp() > 0; }
  /// Within `limit` (a fraction) of the warm-up level, or not judged.
  bool Within(double limit) const { return !Judged() || Growth() <= limit; }

 private:
  std::vector<Sample> samples_;
};

}  // namespace soak
