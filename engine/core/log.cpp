/*
 * Passes every message through Log, which drops unwanted debug lines, counts errors and then,
 * under one mutex, hands the line to the installed sink or prints it to stderr. LogCapture
 * installs its own sink and puts the previous one back when destroyed, so nested captures must end
 * in reverse order.
 */
#include "engine/core/log.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace eng {
namespace {
std::mutex g_mutex;
LogSink g_sink;
std::atomic<bool> g_enabled{true};
std::atomic<int> g_errors{0};
// The environment is read once, on the first call; a later SetLogDebug overrides it.
std::atomic<bool>& DebugOn() {
  static std::atomic<bool> on{[] {
    const char* v = std::getenv("PUZZLES_LOG_DEBUG");
    return v && *v && std::strcmp(v, "0") != 0;
  }()};
  return on;
}
const char* Prefix(LogLevel l) {
  return l == LogLevel::Error ? "E" : l == LogLevel::Warning ? "W" : l == LogLevel::Info ? "I" : "D";
}
}  // namespace

void Log(LogLevel level, std::string_view message) {
  if (level == LogLevel::Debug && !DebugOn()) return;
  if (level == LogLevel::Error) g_errors++;
  std::lock_guard<std::mutex> lock(g_mutex);
  // The sink runs with g_mutex held, which is not recursive, so a sink must not log or replace the
  // sink itself.
  if (g_sink) {
    g_sink(level, message);
    return;
  }
  if (!g_enabled) return;
  std::fprintf(stderr, "[%s] %.*s\n", Prefix(level), static_cast<int>(message.size()), message.data());
}

LogSink SetLogSink(LogSink sink) {
  std::lock_guard<std::mutex> lock(g_mutex);
  LogSink old = std::move(g_sink);
  g_sink = std::move(sink);
  return old;
}

void SetLogDebug(bool enabled) { DebugOn() = enabled; }
bool LogDebugEnabled() { return DebugOn(); }
void SetLogEnabled(bool enabled) { g_enabled = enabled; }
bool LogEnabled() { return g_enabled; }
int LogErrorCount() { return g_errors; }
void ResetLogErrorCount() { g_errors = 0; }

LogCapture::LogCapture() {
  previous_ = SetLogSink([this](LogLevel l, std::string_view m) {
    if (l == LogLevel::Error) errors_++;
    text_ += Prefix(l);
    text_ += ": ";
    text_.append(m);
    text_ += '\n';
  });
}
LogCapture::~LogCapture() { SetLogSink(std::move(previous_)); }
std::string LogCapture::Text() const { return text_; }

}  // namespace eng
