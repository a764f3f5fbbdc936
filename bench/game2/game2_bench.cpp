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

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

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

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

void BM_ProveShippedLevels(benchmark::State& state) {
  const auto& levels = ShippedLevels();
  if (levels.empty()) {
    state.SkipWithError("no Game 2 level in content/levels/game2");
    return;
  }
  std::vector<std::vector<double>> ms(levels.size());
  for (auto _ : state) {
    for (size_t i = 0; i < levels.size(); ++i) {
      const auto start = std::chrono::steady_clock::now();
      const Game::Level2Paths paths = Game::CountLevel2Paths(*levels[i]);
      ms[i].push_back(
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
      if (paths.count != 1) {
        state.SkipWithError(("Level_" + std::to_string(levels[i]->level) + " is not unique").c_str());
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
BENCHMARK(BM_ProveShippedLevels)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace
