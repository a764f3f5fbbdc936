// game5_player: plays Game 5 in process to game over with drops at random positions, and
// checks the physics on every tick.
//
//   build/game/modes/game5/tools/player/game5_player --games 200 --seed 1 [--max-seconds 3600]
//
// Prints, over the games: the balls dropped and left in the container, the highest number, the
// fuses and milestones, the game time, and every fault found (a ball outside the container, an
// overlap deeper than a tenth of a radius for more than a second, a value that is not a number),
// with the deepest overlap seen. Exits with 1 when a fault was found.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "game/modes/game5/tools/player/player.h"

namespace {

void Spread(const char* what, std::vector<double> v) {
  if (v.empty()) return;
  std::sort(v.begin(), v.end());
  double sum = 0;
  for (double x : v) sum += x;
  std::printf("%-18s mean %7.1f  median %7.1f  min %7.1f  max %7.1f\n", what,
              sum / static_cast<double>(v.size()), v[v.size() / 2], v.front(), v.back());
}

}  // namespace

int main(int argc, char** argv) {
  game5player::PlayerOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--games" && i + 1 < argc) {
      options.games = std::atoi(argv[++i]);
    } else if (arg == "--seed" && i + 1 < argc) {
      options.seed = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 10));
    } else if (arg == "--max-seconds" && i + 1 < argc) {
      options.maxSeconds = std::atof(argv[++i]);
    } else {
      std::fprintf(stderr, "usage: game5_player [--games N] [--seed S] [--max-seconds T]\n");
      return 2;
    }
  }
  if (options.games < 1 || !(options.maxSeconds > 0)) {
    std::fprintf(stderr, "game5_player: --games must be 1 or more and --max-seconds above 0\n");
    return 2;
  }
  const std::vector<game5player::GameReport> games = game5player::Play(options);
  std::vector<double> drops, left, fuses, seconds, milestones;
  std::map<int, int> highest;
  game5player::Faults faults;
  int ended = 0, longest = 0;
  float deepest = 0;
  for (const auto& g : games) {
    drops.push_back(g.drops);
    left.push_back(g.ballsAtEnd);
    fuses.push_back(g.fuses);
    seconds.push_back(g.seconds);
    milestones.push_back(g.maxCount);
    ++highest[g.highest];
    ended += g.ended ? 1 : 0;
    faults.outside += g.faults.outside;
    faults.overlaps += g.faults.overlaps;
    faults.nan += g.faults.nan;
    deepest = std::max(deepest, g.deepestShare);
    longest = std::max(longest, g.longestDeepTicks);
  }
  std::printf("games %zu  ended by game over %d  seed %u\n", games.size(), ended, options.seed);
  Spread("balls dropped", drops);
  Spread("balls at the end", left);
  Spread("fuses", fuses);
  Spread("milestones", milestones);
  Spread("game seconds", seconds);
  std::printf("highest number:");
  for (const auto& [number, count] : highest) std::printf("  %d x%d", number, count);
  std::printf("\n");
  std::printf("faults %d  (outside %d, overlaps %d, nan %d)\n", faults.Total(), faults.outside,
              faults.overlaps, faults.nan);
  std::printf("deepest overlap %.3f of the smaller radius; longest run deeper than 0.1: %d ticks\n", deepest,
              longest);
  return faults.Total() == 0 ? 0 : 1;
}
