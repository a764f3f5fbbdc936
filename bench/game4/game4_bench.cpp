// Game 4's uniqueness proof over the shipped levels and over the big boards.
//
// BM_ProveShippedLevels: every line of content/levels/game4/level; BM_ProveBigBoards: the 40
// boards of bench/game4/big_boards (12 x 12 to 14 x 14, 15 or 16 colours, walls; made by
// `levelgen4 --big 40`). Each level is solved again from its dots, walls and stones and proved
// unique (CountLevel4, stopping at 2) once per iteration, every proof timed on its own.
// Counters: median_ms, the median over the levels of each level's median proof time, and
// worst_ms with worst_level, the slowest level's; the goals are 20 ms and 250 ms on both sets.
// A benchmark fails when a level is not unique.
//
//   build/bench/game4/game4_bench
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/modes/game4/levels/level_file4.h"
#include "game/modes/game4/tools/solver/dot_count.h"

namespace {

std::vector<Game::LevelDataPtr> LoadLevels(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  std::vector<Game::LevelDataPtr> out;
  const std::vector<std::string> lines = Game::SplitLevel4File(text.str());
  for (size_t k = 0; k < lines.size(); ++k) {
    std::string error;
    Game::LevelDataPtr level = Game::ParseLevel4Line(static_cast<int32_t>(k) + 1, lines[k], "bench", &error);
    if (level) out.push_back(std::move(level));
  }
  return out;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

void ProveEach(benchmark::State& state, const std::vector<Game::LevelDataPtr>& levels, const char* path) {
  if (levels.empty()) {
    state.SkipWithError((std::string("no Game 4 level in ") + path).c_str());
    return;
  }
  std::vector<std::vector<double>> ms(levels.size());
  for (auto _ : state) {
    for (size_t i = 0; i < levels.size(); ++i) {
      const auto start = std::chrono::steady_clock::now();
      const Game::DotCount count = Game::CountLevel4(*levels[i]);
      ms[i].push_back(
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
      if (count.count != 1) {
        state.SkipWithError(("level " + std::to_string(levels[i]->level) + " is not unique").c_str());
        return;
      }
    }
  }
  std::vector<double> perLevel;
  for (const auto& samples : ms) perLevel.push_back(Median(samples));
  const auto worst = std::max_element(perLevel.begin(), perLevel.end());
  state.counters["median_ms"] = Median(perLevel);
  state.counters["worst_ms"] = *worst;
  state.counters["worst_level"] =
      static_cast<double>(levels[static_cast<size_t>(worst - perLevel.begin())]->level);
  state.counters["levels"] = static_cast<double>(levels.size());
}

void BM_ProveShippedLevels(benchmark::State& state) {
  static const std::vector<Game::LevelDataPtr> levels = LoadLevels(GAME4_LEVEL_FILE);
  ProveEach(state, levels, GAME4_LEVEL_FILE);
}
BENCHMARK(BM_ProveShippedLevels)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_ProveBigBoards(benchmark::State& state) {
  static const std::vector<Game::LevelDataPtr> levels = LoadLevels(GAME4_BIG_BOARDS);
  ProveEach(state, levels, GAME4_BIG_BOARDS);
}
BENCHMARK(BM_ProveBigBoards)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace
