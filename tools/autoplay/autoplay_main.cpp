// autoplay: plays levels in the real program and prints one line per level and a summary
// (docs/autoplay.md). Game 1 levels are played once with its own trail and once following the
// hints; Game 2 levels with the path of Game 2's solver; Game 4 levels with their stored paths.
//
//   autoplay --program build/app/puzzles --levels content/levels/game1 [--from 1] [--to 324]
//            [--every 1] [--mode both|solve|hints] [--jobs 4]
//   autoplay --game 2 --program build/app/puzzles --levels content/levels/game2 [--to 836] …
//   autoplay --game 4 --program build/app/puzzles --levels content/levels/game4 [--every 27] …
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tools/autoplay/game2_player.h"
#include "tools/autoplay/game4_player.h"
#include "tools/autoplay/game_player.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: autoplay [--game 1|2|4] --program PUZZLES --levels LEVEL_DIR [--from N] [--to N]\n"
               "                [--every K] [--mode both|solve|hints] [--jobs J]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  autoplay::PlayerOptions opt;
  int game = 1, from = 1, to = 0, every = 1, jobs = 4;
  std::string mode = "both";
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    const char* v = nullptr;
    if (a == "--game" && (v = next()))
      game = std::atoi(v);
    else if (a == "--program" && (v = next()))
      opt.program = v;
    else if (a == "--levels" && (v = next()))
      opt.levelDir = v;
    else if (a == "--from" && (v = next()))
      from = std::atoi(v);
    else if (a == "--to" && (v = next()))
      to = std::atoi(v);
    else if (a == "--every" && (v = next()))
      every = std::atoi(v);
    else if (a == "--jobs" && (v = next()))
      jobs = std::atoi(v);
    else if (a == "--mode" && (v = next()))
      mode = v;
    else
      return Usage();
  }
  if (to == 0) to = game == 2 ? 836 : game == 4 ? 600 : 324;
  // Game 2's hints draw the reference path itself, Game 4's the stored paths: there is nothing to
  // follow but the solution.
  if (game == 2 || game == 4) mode = "solve";
  if (opt.program.empty() || opt.levelDir.empty() || every < 1 || jobs < 1 || from < 1 || to < from ||
      (game != 1 && game != 2 && game != 4) || (mode != "both" && mode != "solve" && mode != "hints"))
    return Usage();

  struct Job {
    int level;
    autoplay::PlayMode mode;
  };
  std::vector<Job> work;
  for (int n = from; n <= to; n += every) {
    if (mode != "hints") work.push_back({n, autoplay::PlayMode::Solve});
    if (mode != "solve") work.push_back({n, autoplay::PlayMode::Hints});
  }
  std::vector<autoplay::LevelReport> reports(work.size());
  std::atomic<size_t> nextJob{0};
  std::mutex printing;
  const auto t0 = std::chrono::steady_clock::now();
  std::vector<std::thread> pool;
  for (int j = 0; j < jobs; ++j)
    pool.emplace_back([&] {
      for (size_t k; (k = nextJob++) < work.size();) {
        reports[k] = game == 2   ? autoplay::PlayLevel2(opt, work[k].level)
                     : game == 4 ? autoplay::PlayLevel4(opt, work[k].level)
                                 : autoplay::PlayLevel(opt, work[k].level, work[k].mode);
        const autoplay::LevelReport& r = reports[k];
        std::lock_guard<std::mutex> lock(printing);
        std::printf("level %3d %-5s %s stars %d points %zu presses %d frames %d%s%s\n", r.level,
                    r.mode == autoplay::PlayMode::Solve ? "solve" : "hints", r.won ? "won " : "FAIL", r.stars,
                    r.trail.size(), r.presses, r.frames, r.error.empty() ? "" : "  ", r.error.c_str());
        std::fflush(stdout);
      }
    });
  for (auto& t : pool) t.join();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();

  int solveRuns = 0, solved = 0, hintRuns = 0, hintsComplete = 0, hintWins = 0;
  for (const auto& r : reports) {
    if (r.mode == autoplay::PlayMode::Solve) {
      ++solveRuns;
      solved += r.won;
    } else {
      ++hintRuns;
      hintsComplete += r.hintsComplete;
      hintWins += r.won;
    }
  }
  if (game == 2 || game == 4)
    std::printf("solved %d/%d; %.1f s with %d jobs\n", solved, solveRuns, seconds, jobs);
  else
    std::printf("solved %d/%d; hints complete %d/%d, won by hints %d/%d; %.1f s with %d jobs\n", solved,
                solveRuns, hintsComplete, hintRuns, hintWins, hintRuns, seconds, jobs);
  return solved == solveRuns && hintWins == hintRuns && hintsComplete == hintRuns ? 0 : 1;
}
