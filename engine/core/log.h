#pragma once
// The engine's log: one line per message, with a level. The game switches output off after
// start-up; tests install a sink to read what was said. Bulk data (whole tables, whole answers)
// goes to the debug level, which says nothing unless it is switched on (SetLogDebug, or the
// environment variable PUZZLES_LOG_DEBUG=1 when the program starts).
#include <functional>
#include <string>
#include <string_view>

namespace eng {

enum class LogLevel { Debug = -1, Info = 0, Warning = 1, Error = 2 };

using LogSink = std::function<void(LogLevel, std::string_view)>;

/// Writes one line at `level` (to stderr by default, to the installed sink otherwise).
void Log(LogLevel level, std::string_view message);
inline void LogDebug(std::string_view m) { Log(LogLevel::Debug, m); }
inline void LogInfo(std::string_view m) { Log(LogLevel::Info, m); }
inline void LogWarning(std::string_view m) { Log(LogLevel::Warning, m); }
inline void LogError(std::string_view m) { Log(LogLevel::Error, m); }

/// Replaces the sink; an empty sink restores stderr. Returns the previous sink.
LogSink SetLogSink(LogSink sink);
/// Debug lines on or off: off by default, on when PUZZLES_LOG_DEBUG is set to anything but "0"
/// or "". Off, they reach neither the output nor a sink.
void SetLogDebug(bool enabled);
bool LogDebugEnabled();
/// Output on or off (on by default). Errors are still counted when off.
void SetLogEnabled(bool enabled);
bool LogEnabled();
/// Number of error lines since start (or since ResetLogErrorCount).
int LogErrorCount();
void ResetLogErrorCount();

/// Collects log lines for the lifetime of the object (tests use it to check error texts).
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  /// Every captured line, "E: ...", "W: ...", "I: ..." or "D: ...", joined by newlines.
  std::string Text() const;
  int Errors() const { return errors_; }
  bool Contains(std::string_view s) const { return Text().find(s) != std::string::npos; }

 private:
  LogSink previous_;
  std::string text_;
  int errors_ = 0;
};

}  // namespace eng
