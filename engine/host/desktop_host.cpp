#include "engine/host/desktop_host.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"

extern char** environ;

namespace eng {
namespace {

bool StartsWithNoCase(const std::string& s, const char* prefix) {
  size_t n = std::strlen(prefix);
  if (s.size() < n) return false;
  for (size_t i = 0; i < n; ++i) {
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  }
  return true;
}

// The scheme of a refused address, for the log line; the rest may hold private data.
std::string SchemeOf(const std::string& address) {
  size_t colon = address.find(':');
  if (colon == std::string::npos || colon == 0 || colon > 16) return "(no scheme)";
  for (size_t i = 0; i < colon; ++i) {
    unsigned char c = static_cast<unsigned char>(address[i]);
    if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return "(no scheme)";
  }
  return address.substr(0, colon) + ":";
}

// Deepest bracket nesting of a JSON-looking text, strings skipped. Writing JSON back out recurses
// once per level, so deep nesting is kept as text instead of risking the stack.
int NestingDepth(const std::string& text) {
  int depth = 0, deepest = 0;
  bool inString = false, escaped = false;
  for (char c : text) {
    if (inString) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return deepest;
}

}  // namespace

DesktopHost::DesktopHost(std::filesystem::path dataFolder, HostMessages& messages)
    : dataFolder_(std::move(dataFolder)), messages_(messages) {}

DesktopHost::~DesktopHost() { Reap(); }

std::string DesktopHost::Call(const std::string& method, const std::string& arg) {
  if (method == "OpenUrl") return HostBool(OpenUrl(arg));
  if (method == "LogEvent") {
    LogEvent(method, arg);
    return {};
  }
  // The argument stays out of the log: it may carry player data.
  LogInfo("host: desktop has no \"" + method + "\"; answered nothing");
  return {};
}

void DesktopHost::Update(float /*realDeltaSeconds*/) { Reap(); }

void DesktopHost::Reap() {
  std::erase_if(children_, [](pid_t pid) {
    int status = 0;
    pid_t r = waitpid(pid, &status, WNOHANG);
    return r == pid || r < 0;  // exited, or not ours to wait for any more
  });
}

const char* DesktopHost::RefusalReason(const std::string& address) {
  size_t hostStart = 0;
  if (StartsWithNoCase(address, "https://")) {
    hostStart = 8;
  } else if (StartsWithNoCase(address, "http://")) {
    hostStart = 7;
  } else {
    return "only http and https addresses open";
  }
  if (address.size() > kMaxAddressBytes) return "the address is too long";
  if (hostStart >= address.size() || address[hostStart] == '/') return "the address has no host";
  for (char ch : address) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (c <= 0x20 || c == 0x7f) return "the address holds spaces or control characters";
  }
  return nullptr;
}

bool DesktopHost::IsWebAddress(const std::string& address) { return RefusalReason(address) == nullptr; }

bool DesktopHost::OpenUrl(const std::string& address) {
  if (const char* reason = RefusalReason(address)) {
    LogError("host: OpenUrl refused a " + SchemeOf(address) + " address: " + reason);
    return false;
  }
  if (std::getenv("PUZZLES_NO_BROWSER")) {
    LogInfo("host: PUZZLES_NO_BROWSER is set; not opening the browser");
    return true;
  }
  Reap();
  std::string program = "xdg-open";
  std::string argument = address;
  char* argv[] = {program.data(), argument.data(), nullptr};

  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) {
    LogError("host: cannot prepare the browser launch");
    return false;
  }
  // The browser must not read the game's terminal.
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    LogError(std::string("host: cannot start xdg-open: ") + std::strerror(rc));
    return false;
  }
  children_.push_back(pid);
  return true;
}

bool DesktopHost::LogEvent(const std::string& method, const std::string& arg) {
  if (arg.size() > kMaxEventBytes) {
    LogError("host: " + method + " argument of " + std::to_string(arg.size()) + " bytes refused (limit " +
             std::to_string(kMaxEventBytes) + ")");
    return false;
  }
  std::string line;
  try {
    using Json = nlohmann::ordered_json;
    Json value = NestingDepth(arg) <= kMaxEventDepth ? Json::parse(arg, nullptr, /*allow_exceptions=*/false)
                                                     : Json(Json::value_t::discarded);
    if (value.is_discarded()) value = arg;
    long long ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
    Json entry = {{"t", ms}, {"method", method}, {"arg", std::move(value)}};
    // Replacing bad UTF-8 keeps one broken event from stopping the log.
    line = entry.dump(-1, ' ', false, Json::error_handler_t::replace);
  } catch (const std::exception& e) {
    LogError(std::string("host: cannot encode an analytics event: ") + e.what());
    return false;
  }

  std::error_code ec;
  std::filesystem::create_directories(dataFolder_, ec);
  if (ec) {
    LogError("host: cannot create " + dataFolder_.string() + ": " + ec.message());
    return false;
  }
  std::ofstream out(AnalyticsPath(), std::ios::app | std::ios::binary);
  out << line << '\n';
  out.flush();
  if (!out) {
    LogError("host: cannot append to " + AnalyticsPath().string());
    return false;
  }
  return true;
}

}  // namespace eng
