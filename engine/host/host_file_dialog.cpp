/*
 * Asks the player for a picture by running an external dialog program and reading the path it
 * prints. PickPictureWithDialog tries the programs in order and hands each to RunCapturing, which
 * spawns it, drains its output and reaps it. The shared `child` holds the process id while the
 * output is being read. A program that can't start leads to the next one; one that ran settles the
 * answer.
 */
#include "engine/host/host_file_dialog.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/core/log.h"

extern char** environ;

namespace eng {
namespace {

// A chosen path is one line; anything longer than this is not a path we want.
constexpr size_t kMaxAnswerBytes = 64 * 1024;

// spawnError matters only while started is false; exitCode stays -1 unless the program exited by
// itself.
struct Outcome {
  bool started = false;
  int spawnError = 0;
  int exitCode = -1;
  std::string output;
};

// Runs `args` with its standard output read into `Outcome::output`; no shell, no terminal input.
Outcome RunCapturing(std::vector<std::string> args, std::atomic<pid_t>& child) {
  Outcome outcome;
  int fds[2] = {-1, -1};
  // O_CLOEXEC keeps both pipe ends from leaking into spawned programs; the dup2 below gives the
  // child a standard output without that flag.
  if (pipe2(fds, O_CLOEXEC) != 0) {
    outcome.spawnError = errno;
    return outcome;
  }
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  // The argument array must end with a null pointer. The others point into `args`, which outlives
  // the spawn.
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent must drop its write end, or read would never report end of file and the loop below
  // would hang.
  close(fds[1]);
  if (rc != 0) {
    close(fds[0]);
    outcome.spawnError = rc;
    return outcome;
  }
  outcome.started = true;
  child = pid;
  char buffer[4096];
  for (;;) {
    ssize_t n = read(fds[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    // Past the limit the loop still reads but discards, so a talkative program doesn't block on a
    // full pipe and can finish.
    if (outcome.output.size() < kMaxAnswerBytes) outcome.output.append(buffer, static_cast<size_t>(n));
  }
  close(fds[0]);
  // Cleared before reaping: until waitpid the number cannot belong to anyone else, after it may.
  child = 0;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return outcome;
}

}  // namespace

bool FileDialogAvailable(bool allowed) {
  if (!allowed || std::getenv("PUZZLES_NO_BROWSER")) return false;
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  // A display variable that is set but empty counts as no display.
  return (x11 && *x11) || (wayland && *wayland);
}

std::optional<std::string> PickPictureWithDialog(std::atomic<pid_t>& child) {
  const char* home = std::getenv("HOME");
  const std::string start = home && *home ? std::string(home) + "/" : std::string("./");
  const std::vector<std::vector<std::string>> dialogs = {
      {"zenity", "--file-selection", "--title=Choose a picture",
       "--file-filter=Pictures (PNG, JPEG) | *.png *.PNG *.jpg *.JPG *.jpeg *.JPEG"},
      {"kdialog", "--title", "Choose a picture", "--getopenfilename", start,
       "*.png *.PNG *.jpg *.JPG *.jpeg *.JPEG|Pictures (PNG, JPEG)"},
  };
  for (const auto& args : dialogs) {
    Outcome outcome = RunCapturing(args, child);
    if (!outcome.started) {
      if (outcome.spawnError != ENOENT) {
        LogError("host: cannot start " + args[0] + ": " + std::strerror(outcome.spawnError));
      }
      continue;  // not installed: try the next one
    }
    // A non-zero exit, as after a cancel, or an end by signal (-1) stops here; trying the next
    // program would ask the player twice.
    if (outcome.exitCode != 0) {
      LogInfo("host: no picture was chosen");
      return std::nullopt;
    }
    std::string path = outcome.output;
    while (!path.empty() && (path.back() == '\n' || path.back() == '\r')) path.pop_back();
    // A line break left after trimming means more than one line, and a zero byte would cut the
    // path short in C calls, so both are refused.
    if (path.empty() || path.find('\n') != std::string::npos || path.find('\0') != std::string::npos) {
      LogError("host: the file dialog gave no usable path");
      return std::nullopt;
    }
    return path;
  }
  LogError("host: no file dialog program (zenity or kdialog) could start");
  return std::nullopt;
}

}  // namespace eng
