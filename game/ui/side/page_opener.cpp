/*
 * Turns a table row into an address that may be opened, then launches it. OpenServerRow passes the
 * row's text to Resolve, which gives an empty string for a refusal, and hands the result to the
 * replaceable Launcher or, when none is set, to DefaultLaunch. DefaultLaunch sends web addresses
 * to the host and starts xdg-open for file pages.
 */
#include "game/ui/side/page_opener.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

#include "common/table/tbl_server.h"
#include "engine/core/log.h"
#include "engine/runtime/engine.h"

extern char** environ;

namespace Game {

namespace {

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// The bytes are read as unsigned, so UTF-8 bytes from 0x80 up do not count as control characters.
bool HasControlOrSpace(std::string_view s) {
  for (unsigned char c : s)
    if (c <= 0x20 || c == 0x7f) return true;
  return false;
}

// Everything but the unreserved characters and '/' is percent-encoded.
std::string FileUrl(const std::string& absolute) {
  static const char* const kHex = "0123456789ABCDEF";
  std::string out = "file://";
  // Unsigned bytes keep c >> 4 within 0..15, a valid index into kHex. A space (0x20) becomes %20
  // and the two bytes of "é" become %C3%A9.
  for (unsigned char c : absolute) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
    if (plain) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

}  // namespace

std::string PageOpener::Resolve(std::string_view address, const std::string& contentDir) {
  namespace fs = std::filesystem;
  if (address.empty()) {
    eng::LogError("page: the address is empty");
    return {};
  }
  if (HasControlOrSpace(address)) {
    eng::LogError("page: refused an address with spaces or control characters");
    return {};
  }
  if (StartsWith(address, "http://") || StartsWith(address, "https://")) return std::string(address);
  if (address.find(':') != std::string_view::npos || address.front() == '/' || address.front() == '\\') {
    eng::LogError("page: only http(s) addresses and pages shipped in the content folder open");
    return {};
  }
  std::error_code ec;
  const fs::path root = fs::weakly_canonical(fs::absolute(contentDir, ec), ec);
  if (ec || contentDir.empty()) {
    eng::LogError("page: no content folder to find the page in");
    return {};
  }
  // Links and ".." are resolved in the part that exists; a missing page is no error yet and is
  // reported further down.
  const fs::path page = fs::weakly_canonical(root / fs::path(std::string(address)), ec);
  // The page must stay inside the content folder, whatever "..", or links, the row holds.
  auto [rootEnd, pageIt] = std::mismatch(root.begin(), root.end(), page.begin(), page.end());
  // The comparison goes by path components, and the page is inside only if all of root was
  // matched. With root /a/content, the page /a/content2/x.html stops at "content2" and is refused,
  // though a plain text prefix would match.
  if (ec || rootEnd != root.end()) {
    eng::LogError("page: refused a page outside the content folder");
    return {};
  }
  // A folder fails this test too, so an address such as "." does not open the content folder
  // itself.
  if (!fs::is_regular_file(page, ec)) {
    eng::LogError("page: the shipped page " + page.string() + " is missing");
    return {};
  }
  return FileUrl(page.string());
}

bool PageOpener::OpenServerRow(int key) {
  const Common::TBL_ServerData* row = Common::TBL_Server::Instance().GetData(key);
  if (!row) {
    eng::LogError("page: TBL_Server has no row " + std::to_string(key));
    return false;
  }
  eng::Engine* engine = eng::Engine::Current();
  // Without an engine the folder is empty: web addresses still resolve, shipped pages are refused.
  const std::string contentDir = engine ? engine->Config().contentDir : std::string();
  const std::string resolved = Resolve(row->Url, contentDir);
  if (resolved.empty()) return false;
  auto& launch = Launcher();
  return launch ? launch(resolved) : DefaultLaunch(resolved);
}

std::function<bool(const std::string&)>& PageOpener::Launcher() {
  static std::function<bool(const std::string&)> launcher;
  return launcher;
}

bool PageOpener::DefaultLaunch(const std::string& resolved) {
  if (!StartsWith(resolved, "file://")) {
    eng::Engine* engine = eng::Engine::Current();
    if (!engine) return false;
    return engine->GetHost().Call("OpenUrl", resolved) == "1";
  }
  // The desktop host opens web addresses only, so the shipped page is handed to the desktop's
  // opener here, the same way: one argument, no shell.
  if (std::getenv("PUZZLES_NO_BROWSER")) {
    eng::LogInfo("page: PUZZLES_NO_BROWSER is set; not opening the browser");
    return true;
  }
  std::string program = "xdg-open";
  std::string argument = resolved;
  // posix_spawnp takes mutable strings, so argv points into the two local strings, which must live
  // until the call returns.
  char* argv[] = {program.data(), argument.data(), nullptr};
  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) {
    eng::LogError("page: cannot prepare the browser launch");
    return false;
  }
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  pid_t pid = 0;
  // The error number is the return value, not errno, hence strerror(rc) below.
  const int rc = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    eng::LogError(std::string("page: cannot start xdg-open: ") + std::strerror(rc));
    return false;
  }
  // xdg-open hands over to the browser and ends; collect it so no zombie is left.
  std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
  // True means that xdg-open was started; its own exit status is not looked at.
  return true;
}

}  // namespace Game
