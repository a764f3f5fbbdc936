#pragma once
// The host of the desktop build. It does the few things a desktop can do for the game (open a
// link, keep analytics in a local file) and quietly answers "" to the rest, so the game runs the
// same code on the desktop as on the phone.
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/host/host.h"
#include "engine/host/host_messages.h"

namespace eng {

class DesktopHost : public Host {
 public:
  /// `dataFolder` is the game's writable folder (created when first written); `messages` is
  /// where this host's messages to the game go, and must outlive the host.
  DesktopHost(std::filesystem::path dataFolder, HostMessages& messages);
  /// Collects browser launchers that have exited; never waits for one.
  ~DesktopHost() override;
  DesktopHost(const DesktopHost&) = delete;
  DesktopHost& operator=(const DesktopHost&) = delete;

  /// Handled methods:
  ///  - "OpenUrl" (arg: an http or https address): answers "1" when the browser was started, or
  ///    when PUZZLES_NO_BROWSER is set and the address was acceptable; "0" when refused or the
  ///    launch failed.
  ///  - "LogEvent" (arg: JSON text or plain text): appends one line to AnalyticsPath(); answers "".
  /// Anything else is logged at info level and answered "".
  std::string Call(const std::string& method, const std::string& arg) override;

  /// Collects browser launchers that have exited.
  void Update(float realDeltaSeconds) override;

  /// Opens `address` in the system browser with `xdg-open`, the address passed as a single
  /// argument and no shell involved. Only http and https addresses, without spaces or control
  /// characters, are accepted; nothing starts while PUZZLES_NO_BROWSER is set (tests, CI).
  bool OpenUrl(const std::string& address);

  /// Appends {"t": <unix ms>, "method": method, "arg": arg} as one line of AnalyticsPath(). An
  /// `arg` that parses as JSON is stored as that value, anything else as a string (invalid UTF-8
  /// replaced; JSON nested deeper than kMaxEventDepth is kept as text too). Arguments over
  /// kMaxEventBytes are refused. Returns false on failure (logged).
  bool LogEvent(const std::string& method, const std::string& arg);

  /// True for "http://host..." and "https://host..." (scheme in any case) with no whitespace or
  /// control characters, at most kMaxAddressBytes long.
  static bool IsWebAddress(const std::string& address);
  /// Why `address` is refused ("the address has no host"), or null when IsWebAddress holds.
  static const char* RefusalReason(const std::string& address);

  static constexpr size_t kMaxAddressBytes = 8192;

  static constexpr size_t kMaxEventBytes = 16 * 1024;
  static constexpr int kMaxEventDepth = 64;

  const std::filesystem::path& DataFolder() const { return dataFolder_; }
  /// `<data>/analytics.jsonl`.
  std::filesystem::path AnalyticsPath() const { return dataFolder_ / "analytics.jsonl"; }
  HostMessages& Messages() { return messages_; }

 private:
  void Reap();

  std::filesystem::path dataFolder_;
  HostMessages& messages_;
  std::vector<pid_t> children_;
};

}  // namespace eng
