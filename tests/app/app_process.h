#pragma once
// Runs the desktop program in a child process and talks to its automation console.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

extern char** environ;

namespace apptest {

inline std::string ProgramPath() { return std::string(PUZZLES_BINARY_DIR) + "/app/puzzles"; }

class AppProcess {
 public:
  /// Starts `puzzles --headless --automation` with `args` added; its standard error goes to
  /// `errorFile` (nowhere when empty).
  explicit AppProcess(std::vector<std::string> args, const std::string& errorFile = "") {
    // A program that crashed must fail the test, not end it with the signal of a write to it.
    signal(SIGPIPE, SIG_IGN);
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, in[0], 0);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    posix_spawn_file_actions_addopen(&fa, 2, errorFile.empty() ? "/dev/null" : errorFile.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addclose(&fa, in[1]);
    posix_spawn_file_actions_addclose(&fa, out[0]);
    std::vector<std::string> all = {ProgramPath(), "--headless", "--automation"};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, argv[0], &fa, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&fa);
    close(in[0]);
    close(out[1]);
    toChild_ = fdopen(in[1], "w");
    fromChild_ = fdopen(out[0], "r");
  }
  ~AppProcess() {
    if (toChild_) fclose(toChild_);
    if (fromChild_) fclose(fromChild_);
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  AppProcess(const AppProcess&) = delete;
  AppProcess& operator=(const AppProcess&) = delete;

  /// Sends one command and returns its raw answer line ("" when the program ended).
  std::string Raw(const std::string& command) {
    if (!toChild_ || !fromChild_) return "";
    std::fwrite(command.data(), 1, command.size(), toChild_);  // NUL bytes included
    std::fputc('\n', toChild_);
    std::fflush(toChild_);
    return Answer();
  }
  /// Sends `bytes` with no line end, then ends the input; returns the answer line ("" if none).
  std::string RawThenEnd(const std::string& bytes) {
    if (!toChild_ || !fromChild_) return "";
    std::fwrite(bytes.data(), 1, bytes.size(), toChild_);
    std::fclose(toChild_);
    toChild_ = nullptr;
    return Answer();
  }
  nlohmann::json Send(const std::string& command) {
    std::string line = Raw(command);
    auto j = nlohmann::json::parse(line, nullptr, false);
    return j.is_discarded() ? nlohmann::json{{"ok", false}, {"error", "not JSON: " + line}} : j;
  }
  /// Kills the program at once (SIGKILL: no shutdown code runs) and reaps it.
  void Kill() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  /// Waits for the program to end and returns its exit code (-1 when killed).
  int Wait() {
    if (toChild_) {
      fclose(toChild_);
      toChild_ = nullptr;
    }
    int status = 0;
    if (pid_ > 0 && waitpid(pid_, &status, 0) == pid_) {
      pid_ = -1;
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return -1;
  }

 private:
  std::string Answer() {
    std::string line;
    int c;
    while ((c = std::fgetc(fromChild_)) != EOF && c != '\n') line += static_cast<char>(c);
    return line;
  }

  pid_t pid_ = -1;
  FILE* toChild_ = nullptr;
  FILE* fromChild_ = nullptr;
};

/// A fresh folder under the system's temporary folder, removed afterwards.
struct TempDir {
  std::filesystem::path path;
  TempDir() {
    char tmpl[] = "/tmp/puzzles-app-XXXXXX";
    path = mkdtemp(tmpl);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

/// True when the object at `path` exists and is active in the hierarchy.
inline bool Shown(AppProcess& app, const std::string& path) {
  nlohmann::json j = app.Send("get " + path);
  return j["ok"] == true && j["activeInHierarchy"] == true;
}

// Runs frames until `done` holds or `seconds` of game time have passed.
template <class F>
inline bool WaitFor(AppProcess& app, double seconds, F done) {
  for (double t = 0; t < seconds; t += 0.25) {
    if (done()) return true;
    app.Send("wait 0.25");
  }
  return done();
}

}  // namespace apptest
