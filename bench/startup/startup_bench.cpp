// Cold start of the desktop program to the loading screen's first shown frame, against a bare SDL
// program that opens the same window and presents one frame. Each run is a fresh process started
// with posix_spawn (no shell) and timed from the spawn to its exit; the game gets a new, empty
// data folder every run, so it starts as on a first launch (the consent screen not yet accepted).
//
// Both programs see the same environment. Without a display (CI) SDL_VIDEODRIVER=offscreen is
// set, and SDL_AUDIODRIVER=dummy, for there is no sound card either.
//
//   build/bench/startup/startup_bench
// BM_GameStartup's counters: game_ms and bare_ms (mean per start, the two programs alternate
// run by run so both see the same machine state) and ratio = game / bare.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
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

/// Runs `args` (args[0] is the program) to its end; its output goes nowhere. Returns the exit
/// code, or -1 when it could not start or did not end normally.
int RunProcess(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  if (spawned != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

std::vector<std::string> BareArgs() { return {BARE_PROGRAM}; }

/// A new empty data folder; the caller removes it.
std::string FreshDataDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "startup_bench_XXXXXX").string();
  if (!mkdtemp(pattern.data())) return {};
  return pattern;
}

std::vector<std::string> GameArgs(const std::string& dataDir) {
  return {GAME_PROGRAM, "--scene",   "Load",   "--exit-after-first-frame", "--data-dir", dataDir,
          "--content",  GAME_CONTENT_DIR, "--generated", GAME_GENERATED_DIR};
}

double Seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

void BM_BareSdlStartup(benchmark::State& state) {
  PrepareEnvironment();
  for (auto _ : state) {
    if (RunProcess(BareArgs()) != 0) {
      state.SkipWithError("bare_sdl_window did not end with 0");
      break;
    }
  }
}
BENCHMARK(BM_BareSdlStartup)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_GameStartup(benchmark::State& state) {
  PrepareEnvironment();
  double game = 0, bare = 0;
  int runs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const std::string dataDir = FreshDataDir();
    if (dataDir.empty()) {
      state.SkipWithError("no temporary data folder");
      break;
    }
    // The bare program runs beside each game start, outside the timed part, for the ratio.
    auto b0 = std::chrono::steady_clock::now();
    const int bareCode = RunProcess(BareArgs());
    auto b1 = std::chrono::steady_clock::now();
    state.ResumeTiming();

    auto g0 = std::chrono::steady_clock::now();
    const int gameCode = RunProcess(GameArgs(dataDir));
    auto g1 = std::chrono::steady_clock::now();

    state.PauseTiming();
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
    state.ResumeTiming();
    if (bareCode != 0 || gameCode != 0) {
      state.SkipWithError("a program did not end with 0");
      break;
    }
    bare += Seconds(b0, b1);
    game += Seconds(g0, g1);
    runs++;
  }
  if (runs > 0 && bare > 0) {
    state.counters["game_ms"] = 1000.0 * game / runs;
    state.counters["bare_ms"] = 1000.0 * bare / runs;
    state.counters["ratio"] = game / bare;
  }
}
BENCHMARK(BM_GameStartup)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
