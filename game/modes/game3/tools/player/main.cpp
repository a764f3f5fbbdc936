// game3_player: plays Game 3 in process with a plain strategy and reports how far it gets.
//
//   build/game/modes/game3/tools/player/game3_player --generations 10000 --seed 1 [--no-adverts] [--coins N]
//       [--layout "O O O O O D5 D6 D7 D8 C C A"]
//
// Prints the generations, moves and merges made, the highest number a merge reached, how often
// the full board jammed (no move, no merge, no free place) or was stuck (only moves that do not
// sort), how it was rescued (special volumes for coins or adverts, restarts), on the first board
// the generation at which each number was first made, and how long the boards that ended lasted. It measures;
// it changes no rule.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "game/modes/game3/tools/player/player.h"

int main(int argc, char** argv) {
  game3player::PlayerOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--generations" && i + 1 < argc) {
      options.generations = std::atoi(argv[++i]);
    } else if (arg == "--seed" && i + 1 < argc) {
      options.seed = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 10));
    } else if (arg == "--coins" && i + 1 < argc) {
      options.startCoins = std::atoi(argv[++i]);
    } else if (arg == "--layout" && i + 1 < argc) {
      const auto layout = game3player::ParseLayout(argv[++i]);
      if (!layout) {
        std::fprintf(stderr,
                     "game3_player: a layout is words O, D<n>, C, A (\"O O O O O D5 D6 D7 D8 C C A\")\n");
        return 2;
      }
      options.layout = *layout;
    } else if (arg == "--no-adverts") {
      options.watchAdverts = false;
    } else {
      std::fprintf(
          stderr,
          "usage: game3_player [--generations N] [--seed S] [--coins N] [--layout WORDS] [--no-adverts]\n");
      return 2;
    }
  }
  if (options.generations < 1) {
    std::fprintf(stderr, "game3_player: --generations must be 1 or more\n");
    return 2;
  }
  const game3player::PlayerReport r = game3player::Play(options);
  std::printf("generations %d  moves %d  merges %d  boards %d\n", r.generations, r.moves, r.merges, r.boards);
  std::printf("highest number %d\n", r.highestNumber);
  std::printf("jammed %d  stuck %d  (per 1000 generations: %.2f, %.2f)\n", r.jams, r.stuck,
              1000.0 * r.jams / r.generations, 1000.0 * r.stuck / r.generations);
  std::printf("opened: default-locked %d  for coins %d  by advert %d  gifts %d\n", r.defaultOpens,
              r.coinOpens, r.advertOpens, r.gifts);
  std::printf("first board, generation of each number's first merge:");
  for (size_t n = 2; n < r.firstBoardGenerationOf.size(); ++n)
    if (r.firstBoardGenerationOf[n] > 0) std::printf("  %zu@%d", n, r.firstBoardGenerationOf[n]);
  std::printf("\n");
  if (!r.boardGenerations.empty()) {
    std::vector<int> lengths = r.boardGenerations;
    std::sort(lengths.begin(), lengths.end());
    std::printf("boards that ended: %zu, median %d generations (shortest %d, longest %d)\n", lengths.size(),
                lengths[lengths.size() / 2], lengths.front(), lengths.back());
    std::map<int, int> highest;
    for (int h : r.boardHighest) ++highest[h];
    std::printf("their highest numbers:");
    for (const auto& [number, boards] : highest) std::printf("  %d x%d", number, boards);
    std::printf("\n");
  }
  return 0;
}
