// Game 3's rules on a nearly full board.
//
// BM_GenerationOnFullBoard: the in-process player plays the default layout (seed 1) for 3000
// generations with the board's own random source; before every generation whose board has at
// most 15 free places (of the ordinary open volumes) it keeps a copy of the board, and records
// the rules calls of that generation: the deal, then the player's taps and merge presses
// (PlayOut). A timed iteration restores one kept copy (untimed) and replays its calls: the deal
// with its record built for the store, every move and every merge with its unlocking and level
// bar. The player's own thinking is not timed. Argument 0 replays every kept generation, 1 the
// tenth with the most calls. The time of an iteration is one generation's (the goal is 50 us).
// Counters: calls (rules calls per generation, on average), boards (kept copies). The benchmark fails
// when a replay does not end on the board the recording did.
//
// BM_SaveRecord: the record of the fullest kept board built and turned into JSON text, as a
// generation's save and the store do.
//
//   build/bench/game3/game3_bench
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/modes/game3/rules/game3_board.h"
#include "game/modes/game3/tools/player/player.h"

namespace {

using Game::Game3Board;
using game3player::PlayerAction;

struct Recorded {
  Game3Board before;
  std::vector<PlayerAction> actions;
  Game::Game3SaveData after;
};

void Replay(Game3Board& board, const std::vector<PlayerAction>& actions) {
  board.GenerateNum();
  for (const PlayerAction& a : actions) {
    if (a.kind == PlayerAction::Kind::Tap) {
      board.Tap(a.volume);
    } else {
      board.Merge();
    }
  }
}

const std::vector<Recorded>& Recordings() {
  static const std::vector<Recorded> recordings = [] {
    std::vector<Recorded> out;
    Game3Board board;
    board.Start();
    for (int generation = 0; generation < 3000; ++generation) {
      game3player::PlayOut(board);
      const bool full = board.FreePlaces() <= 15;
      Game3Board before = board;
      board.GenerateNum();
      std::vector<PlayerAction> actions = game3player::PlayOut(board);
      if (full) out.push_back({before, std::move(actions), board.Record()});
      // A board with no free place and nothing to do starts again.
      if (board.FreePlaces() == 0) board.Restart();
    }
    return out;
  }();
  return recordings;
}

// The tenth of the recordings with the most calls.
std::vector<Recorded> Heaviest(const std::vector<Recorded>& all) {
  std::vector<Recorded> sorted = all;
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const Recorded& a, const Recorded& b) { return a.actions.size() > b.actions.size(); });
  sorted.resize(std::max<size_t>(1, sorted.size() / 10));
  return sorted;
}

void BM_GenerationOnFullBoard(benchmark::State& state) {
  static const std::vector<Recorded> heaviest = Heaviest(Recordings());
  const std::vector<Recorded>& recordings = state.range(0) == 0 ? Recordings() : heaviest;
  if (recordings.empty()) {
    state.SkipWithError("no nearly full board was recorded");
    return;
  }
  for (const Recorded& r : recordings) {
    Game3Board check = r.before;
    Replay(check, r.actions);
    if (!(check.Record() == r.after)) {
      state.SkipWithError("a replay ended on another board");
      return;
    }
  }
  size_t next = 0;
  size_t calls = 0;
  Game3Board board;
  for (auto _ : state) {
    state.PauseTiming();
    const Recorded& r = recordings[next++ % recordings.size()];
    board = r.before;
    calls += 1 + r.actions.size();
    state.ResumeTiming();
    Replay(board, r.actions);
    benchmark::DoNotOptimize(board.Volumes().data());
  }
  state.counters["calls"] = static_cast<double>(calls) / static_cast<double>(state.iterations());
  state.counters["boards"] = static_cast<double>(recordings.size());
}
BENCHMARK(BM_GenerationOnFullBoard)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_SaveRecord(benchmark::State& state) {
  const std::vector<Recorded>& recordings = Recordings();
  if (recordings.empty()) {
    state.SkipWithError("no nearly full board was recorded");
    return;
  }
  const Recorded* fullest = &recordings.front();
  for (const Recorded& r : recordings)
    if (r.before.FreePlaces() < fullest->before.FreePlaces()) fullest = &r;
  for (auto _ : state) {
    std::string text = Game::Game3SaveDataToJson(fullest->before.Record()).dump();
    benchmark::DoNotOptimize(text.data());
  }
}
BENCHMARK(BM_SaveRecord)->Unit(benchmark::kMicrosecond);

}  // namespace
