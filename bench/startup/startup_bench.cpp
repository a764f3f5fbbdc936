// Cold start of the desktop program to the loading screen's first shown frame, against a bare SDL
// program that opens the same window and presents one frame. Each run is a fresh process started
// with posix_spawn (no shell) and timed from the spawn to the moment it reports its first frame
// presented (one byte on the pipe named by PUZZLES_FIRST_FRAME_FD); the time to its exit is kept
// as a second figure. The game gets a new, empty data folder every run, so it starts as on a
// first launch (the consent screen not yet accepted).
//
// Both programs see the same environment. Without a display (CI) SDL_VIDEODRIVER=offscreen is
// set, and SDL_AUDIODRIVER=dummy, for there is no sound card either.
//
//   build/bench/startup/startup_bench
// BM_GameStartup's counters: game_ms and bare_ms (median spawn to first frame; the two programs
// alternate run by run so both see the same machine state), ratio = game / bare, and
// game_exit_ms / bare_exit_ms (median spawn to exit, shutdown included).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace {

void PrepareEnvironment() {
  static bool done = false;
  if (done) return;
  done = true;
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if ((!x11 || !*x11) && (!wayland || !*wayland)) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
  }
}

/// When one run of a program reached its first frame and its end, in seconds from the spawn;
/// negative when it never reported the frame.
struct RunTimes {
  double firstFrame = -1;
  double exit = -1;
  int code = -1;  ///< exit code, -1 when it could not start or did not end normally
};

constexpr const char* kFirstFrameFdVar = "PUZZLES_FIRST_FRAME_FD";

/// Runs `args` (args[0] is the program) to its end; its output goes nowhere. The program gets the
/// write end of a pipe in PUZZLES_FIRST_FRAME_FD and writes one byte there once its first frame
/// has been presented; the moment that byte arrives is the start-up time.
RunTimes RunProcess(std::vector<std::string> args) {
  RunTimes out;
  int fds[2] = {-1, -1};
  if (pipe2(fds, O_CLOEXEC) != 0) return out;
  // Only the write end goes to the child: a copy without close-on-exec at a fixed-up number.
  const int childFd = fcntl(fds[1], F_DUPFD, 3);
  close(fds[1]);
  if (childFd < 0) {
    close(fds[0]);
    return out;
  }
  std::vector<std::string> env;
  for (char** e = environ; *e; e++) {
    if (std::string_view(*e).starts_with(std::string(kFirstFrameFdVar) + "=")) continue;
    env.emplace_back(*e);
  }
  env.push_back(std::string(kFirstFrameFdVar) + "=" + std::to_string(childFd));
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const auto t0 = std::chrono::steady_clock::now();
  const int spawned = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&fa);
  close(childFd);  // the child's copy is the only writer left: a read of 0 means it ended
  if (spawned != 0) {
    close(fds[0]);
    return out;
  }
  char byte = 0;
  ssize_t got = -1;
  do {
    got = read(fds[0], &byte, 1);
  } while (got < 0 && errno == EINTR);
  if (got == 1) out.firstFrame = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  close(fds[0]);
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return out;
  out.exit = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  out.code = WEXITSTATUS(status);
  return out;
}

std::vector<std::string> BareArgs() { return {BARE_PROGRAM}; }

/// A new empty data folder; the caller removes it.
std::string FreshDataDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "startup_bench_XXXXXX").string();
  if (!mkdtemp(pattern.data())) return {};
  return pattern;
}

std::vector<std::string> GameArgs(const std::string& dataDir) {
  return {GAME_PROGRAM, "--scene",        "Load",        "--exit-after-first-frame", "--data-dir", dataDir,
          "--content",  GAME_CONTENT_DIR, "--generated", GAME_GENERATED_DIR};
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n == 0 ? 0 : (n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2);
}

void BM_BareSdlStartup(benchmark::State& state) {
  PrepareEnvironment();
  for (auto _ : state) {
    const RunTimes bare = RunProcess(BareArgs());
    if (bare.code != 0 || bare.firstFrame < 0) {
      state.SkipWithError("bare_sdl_window did not show its frame and end with 0");
      break;
    }
  }
}
BENCHMARK(BM_BareSdlStartup)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_GameStartup(benchmark::State& state) {
  PrepareEnvironment();
  std::vector<double> game, bare, gameExit, bareExit;
  for (auto _ : state) {
    state.PauseTiming();
    const std::string dataDir = FreshDataDir();
    if (dataDir.empty()) {
      state.SkipWithError("no temporary data folder");
      break;
    }
    // The bare program runs beside each game start, outside the timed part, for the ratio.
    const RunTimes b = RunProcess(BareArgs());
    state.ResumeTiming();

    const RunTimes g = RunProcess(GameArgs(dataDir));

    state.PauseTiming();
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
    state.ResumeTiming();
    if (b.code != 0 || g.code != 0 || b.firstFrame < 0 || g.firstFrame < 0) {
      state.SkipWithError("a program did not show its first frame and end with 0");
      break;
    }
    bare.push_back(b.firstFrame);
    game.push_back(g.firstFrame);
    bareExit.push_back(b.exit);
    gameExit.push_back(g.exit);
  }
  if (!game.empty()) {
    // Medians: one run slowed by the machine's other work should not move the figure.
    const double gm = Median(game), bm = Median(bare);
    state.counters["game_ms"] = 1000.0 * gm;
    state.counters["bare_ms"] = 1000.0 * bm;
    state.counters["ratio"] = bm > 0 ? gm / bm : 0;
    state.counters["game_exit_ms"] = 1000.0 * Median(gameExit);
    state.counters["bare_exit_ms"] = 1000.0 * Median(bareExit);
  }
}
BENCHMARK(BM_GameStartup)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
