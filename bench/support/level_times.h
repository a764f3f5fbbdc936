#pragma once
// What the benchmarks of the grid modes' uniqueness proofs share: each level's proof timed on its
// own, once per iteration, reported as counters over the levels: median_ms, the median over the
// levels of each level's median time; worst_ms with worst_level, the slowest level's; and
// levels, how many there were.
//
//   bench_support::TimeEachProof(state, levels, "Level_", [](const Game::LevelData2& level) {
//     return Game::CountLevel2Paths(level).count == 1;
//   });
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace bench_support {

inline double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

/// Times `unique(*level)` for every level of `levels` (pointers to levels with a `level` number)
/// once per iteration. A level whose proof answers false stops the benchmark with the error
/// "<name><number> is not unique", and nothing is reported.
template <typename LevelPtr, typename Unique>
void TimeEachProof(benchmark::State& state, const std::vector<LevelPtr>& levels, const char* name,
                   Unique unique) {
  std::vector<std::vector<double>> ms(levels.size());
  for (auto _ : state) {
    for (size_t i = 0; i < levels.size(); ++i) {
      const auto start = std::chrono::steady_clock::now();
      const bool proved = unique(*levels[i]);
      ms[i].push_back(
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
      if (!proved) {
        state.SkipWithError((name + std::to_string(levels[i]->level) + " is not unique").c_str());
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

}  // namespace bench_support
