// levelgen4: writes the Game 4 level file.
//
//   build/game/modes/game4/tools/levelgen/levelgen4 --out content/levels/game4/level [--report]
//   build/game/modes/game4/tools/levelgen/levelgen4 --big 40 --out bench/game4/big_boards
//
// Makes the 600 levels, one line each (docs/levels.md): boards from 5 x 5 to 9 x 11, colours
// growing with them, walls and stones from level 21, every level proved to have one solution.
// Each level comes from its own seed, so the levels are made on several threads and the same
// seed always gives a byte-identical file. --report prints the per-panel curve and one line per
// level; --levels N makes only the first N. --big N makes the benchmark's N boards of 12 x 12 to
// 14 x 14 with walls instead.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "game/modes/game4/levels/level_file4.h"
#include "game/modes/game4/tools/levelgen/generator.h"
#include "game/modes/grid/tools/levelgen_cli.h"

namespace {

// Runs make(k) for k in [0, n) on the machine's threads.
template <typename F>
void ForEach(int n, F make) {
  std::atomic<int> next{0};
  std::vector<std::thread> threads;
  const unsigned count = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
  for (unsigned t = 0; t < count; ++t) {
    threads.emplace_back([&] {
      for (int k = next++; k < n; k = next++) make(k);
    });
  }
  for (auto& t : threads) t.join();
}

}  // namespace

int main(int argc, char** argv) {
  std::string out;
  bool report = false;
  int big = 0;
  levelgen4::GeneratorOptions options;
  if (!grid_tools::ReadArgs(argc, argv,
                            {{"--out", &out},
                             {"--report", &report},
                             {"--levels", &options.levels},
                             {"--big", &big},
                             {"--seed", &options.seed}},
                            "usage: levelgen4 [--out FILE] [--report] [--seed N] [--levels N | --big N]"))
    return 2;
  const auto started = std::chrono::steady_clock::now();
  const int n = big > 0 ? big : options.levels;
  std::vector<levelgen4::GeneratedLevel> set(static_cast<size_t>(n));
  std::vector<char> made(static_cast<size_t>(n), 0);
  ForEach(n, [&](int k) {
    auto& g = set[static_cast<size_t>(k)];
    if (big > 0) {
      g.number = k + 1;
      made[static_cast<size_t>(k)] = levelgen4::GenerateBigBoard(k + 1, options.seed, g);
    } else {
      made[static_cast<size_t>(k)] = levelgen4::GenerateLevel(k + 1, options, g);
    }
  });
  for (int k = 0; k < n; ++k) {
    if (!made[static_cast<size_t>(k)]) {
      std::fprintf(stderr, "levelgen4: level %d could not be made\n", k + 1);
      return 1;
    }
  }
  if (big == 0) levelgen4::BalancePanels(set, options.panel);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  if (!out.empty()) {
    std::string text;
    for (const auto& g : set) text += Game::Level4ToLine(g.level) + "\n";
    if (!grid_tools::WriteText("levelgen4", out, text)) return 1;
  }
  if (report) {
    std::printf("%s\n", levelgen4::CurveTable(set, options.panel).c_str());
    for (const auto& g : set) {
      std::printf("%3d %dx%d colours %2zu walls %zu stones %zu guesses %2d proof %6lld attempts %d\n",
                  g.number, g.level.width, g.level.height, g.level.lines.size(), g.level.walls.size(),
                  g.level.stones.size(), g.guesses, static_cast<long long>(g.proofNodes), g.attempts);
    }
    std::printf("made in %.1f s\n", seconds);
  }
  return 0;
}
