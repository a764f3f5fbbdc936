// levelgen2: writes the Game 2 level files.
//
//   build/game/modes/game2/tools/levelgen/levelgen2 --out content/levels/game2 [--report] [--seed N]
//
// Makes the 836 levels: boards that grow from a first lesson to most of the 7 x 9 board, blocked
// cells laid out from the motif library with a symmetry, and a start from which exactly one path
// covers the open cells; the panels of 22 levels never get easier by the human rater's guesses.
// The same seed always gives byte-identical files. --report prints the per-panel curve and one
// line per level; --levels N makes only the first N levels (for trying out changes).
// docs/levels.md describes the file format.
#include <chrono>
#include <cstdio>
#include <string>

#include "game/modes/game2/levels/level_file.h"
#include "game/modes/game2/tools/levelgen/generator.h"
#include "game/modes/grid/tools/levelgen_cli.h"

int main(int argc, char** argv) {
  std::string out;
  bool report = false;
  levelgen2::GeneratorOptions options;
  if (!grid_tools::ReadArgs(
          argc, argv,
          {{"--out", &out}, {"--report", &report}, {"--levels", &options.levels}, {"--seed", &options.seed}},
          "usage: levelgen2 --out <folder> [--report] [--seed N] [--levels N]"))
    return 2;
  const auto started = std::chrono::steady_clock::now();
  std::string why;
  const auto set = levelgen2::GenerateLevels(options, &why);
  if (set.empty()) {
    std::fprintf(stderr, "levelgen2: %s\n", why.c_str());
    return 1;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  if (!out.empty() && !grid_tools::WriteLevelFolder(
                          "levelgen2", out, set, [](const auto& g) { return Game::Level2ToJson(g.level); }))
    return 1;
  if (report) {
    std::printf("%s\n", levelgen2::CurveTable(set, options.panel).c_str());
    for (const auto& g : set) {
      std::printf("%3d %dx%d open %2d blocked %2d guesses %2d proof %5lld tries %5d  %s: %s\n", g.number,
                  g.level.w, g.level.h, g.open, g.blocked, g.guesses, static_cast<long long>(g.proofNodes),
                  g.layouts, g.symmetry.c_str(), g.motifs.c_str());
    }
    std::printf("made in %.1f s\n", seconds);
  }
  return 0;
}
