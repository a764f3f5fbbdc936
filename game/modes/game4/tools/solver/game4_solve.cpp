// game4_solve: solves every level of a Game 4 level file again from its dots, walls and stones
// alone (the stored paths give only the dots) and prints one line per level:
//
//   build/game/modes/game4/tools/solver/game4_solve content/levels/game4/level
//   1 5x5 colours 4 solutions 1 nodes 1 ms 0.004
//   ...
//
// "solutions" counts up to 2 (2 means two or more). A line that does not parse prints its error
// in place of the count. The last line sums up: levels, how many are unique, median and worst
// time. Exit code 0 when every level has exactly one solution, 1 otherwise, 2 on a usage or
// file error.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/modes/game4/levels/level_file4.h"
#include "game/modes/game4/tools/solver/dot_count.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: game4_solve FILE   (one Game 4 level per line)\n");
    return 2;
  }
  std::ifstream file(argv[1], std::ios::binary);
  if (!file) {
    std::fprintf(stderr, "game4_solve: cannot read %s\n", argv[1]);
    return 2;
  }
  std::stringstream text;
  text << file.rdbuf();
  const std::vector<std::string> lines = Game::SplitLevel4File(text.str());
  std::vector<double> times;
  int unique = 0;
  for (size_t k = 0; k < lines.size(); ++k) {
    const int n = static_cast<int>(k) + 1;
    std::string error;
    const Game::LevelDataPtr level = Game::ParseLevel4Line(n, lines[k], "line " + std::to_string(n), &error);
    if (!level) {
      std::printf("%d error %s\n", n, error.c_str());
      continue;
    }
    const auto start = std::chrono::steady_clock::now();
    const Game::DotCount count = Game::CountLevel4(*level);
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    times.push_back(ms);
    if (!count.error.empty()) {
      std::printf("%d error %s\n", n, count.error.c_str());
      continue;
    }
    unique += count.count == 1;
    std::printf("%d %dx%d colours %zu solutions %d nodes %lld ms %.3f\n", n, level->width, level->height,
                level->lines.size(), count.count, static_cast<long long>(count.nodes), ms);
  }
  std::sort(times.begin(), times.end());
  std::printf("levels %zu unique %d median_ms %.3f worst_ms %.3f\n", lines.size(), unique,
              times.empty() ? 0.0 : times[times.size() / 2], times.empty() ? 0.0 : times.back());
  return unique == static_cast<int>(lines.size()) && !lines.empty() ? 0 : 1;
}
