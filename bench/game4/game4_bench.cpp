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

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/support/level_times.h"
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

void ProveEach(benchmark::State& state, const std::vector<Game::LevelDataPtr>& levels, const char* path) {
  if (levels.empty()) {
    state.SkipWithError((std::string("no Game 4 level in ") + path).c_str());
    return;
  }
  bench_support::TimeEachProof(state, levels, "level ", [](const Game::LevelData& level) {
    return Game::CountLevel4(level).count == 1;
  });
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
