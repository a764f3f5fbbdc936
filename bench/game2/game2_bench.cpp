// Game 2's uniqueness proof over the shipped levels.
//
// BM_ProveShippedLevels: every level in content/levels/game2 (read with ReadLevel2File, as the
// tools read them; Level_1 … until a number has no file), each proved by the exhaustive count
// (CountLevel2Paths) once per iteration, every proof timed on its own. Counters: median_ms, the
// median over the levels of each level's median proof time, and worst_ms with worst_level, the
// slowest level's; the goals are 5 ms and 100 ms. The benchmark fails when a level is not unique.
//
//   build/bench/game2/game2_bench
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/support/level_times.h"
#include "game/modes/game2/levels/level_file.h"
#include "game/modes/game2/tools/solver/path_count.h"

namespace {

const std::vector<Game::LevelData2Ptr>& ShippedLevels() {
  static const std::vector<Game::LevelData2Ptr> levels = [] {
    std::vector<Game::LevelData2Ptr> out;
    std::string error;
    for (int n = 1;; ++n) {
      Game::LevelData2Ptr level = Game::ReadLevel2File(
          n, std::string(GAME2_LEVEL_DIR) + "/Level_" + std::to_string(n) + ".json", &error);
      if (!level) break;
      out.push_back(std::move(level));
    }
    return out;
  }();
  return levels;
}

void BM_ProveShippedLevels(benchmark::State& state) {
  const auto& levels = ShippedLevels();
  if (levels.empty()) {
    state.SkipWithError("no Game 2 level in content/levels/game2");
    return;
  }
  bench_support::TimeEachProof(state, levels, "Level_", [](const Game::LevelData2& level) {
    return Game::CountLevel2Paths(level).count == 1;
  });
}
BENCHMARK(BM_ProveShippedLevels)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace
