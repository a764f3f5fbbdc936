// levelgen: writes the Game 1 level files.
//
//   build/game/modes/game1/tools/levelgen/levelgen --out content/levels/game1 [--report] [--seed N]
//
// Makes the 324 levels from the hand-drawn figure library (shapes.cpp): every figure is cleaned
// into lines that keep the level rules (game/modes/game1/levels/level_rules.h), given a reference trail,
// one-way lines from level 20 and double lines from level 40, and a difficulty measured as the share of
// random legal tracings from the reference start that get stuck; the panels of 18 levels never get easier.
// The same seed always gives byte-identical files. --report prints the per-panel curve and one line per
// level; --pool prints, per family, how many figures of each line count the library gives.
// docs/levels.md describes the file format.
#include <cstdio>
#include <map>
#include <string>

#include "engine/core/log.h"
#include "game/modes/game1/levels/level_file.h"
#include "game/modes/game1/tools/levelgen/generator.h"
#include "game/modes/grid/tools/levelgen_cli.h"

int main(int argc, char** argv) {
  std::string out;
  bool report = false, pool = false;
  levelgen::GeneratorOptions options;
  if (!grid_tools::ReadArgs(
          argc, argv, {{"--out", &out}, {"--report", &report}, {"--pool", &pool}, {"--seed", &options.seed}},
          "usage: levelgen --out <folder> [--report] [--pool] [--seed N]"))
    return 2;
  if (pool) {
    // Per family: how many figures of each line count the library gives, for drawing new ones.
    std::map<std::string, std::map<int, int>> counts;
    for (const levelgen::PoolFigure& f : levelgen::FigurePool()) ++counts[f.family][f.lines];
    for (const auto& [family, byLines] : counts) {
      std::printf("%-10s", family.c_str());
      for (const auto& [lines, k] : byLines) std::printf(" %d:%d", lines, k);
      std::printf("\n");
    }
    return 0;
  }
  // Every plan is played on the game's board, which logs each win; the tool reports on its own.
  eng::SetLogEnabled(false);
  std::string why;
  const auto set = levelgen::GenerateLevels(options, &why);
  if (set.empty()) {
    std::fprintf(stderr, "levelgen: %s\n", why.c_str());
    return 1;
  }
  if (!why.empty()) {
    std::fprintf(stderr, "levelgen: %s\n", why.c_str());
    out.clear();
  }
  if (!out.empty() && !grid_tools::WriteLevelFolder("levelgen", out, set,
                                                    [](const auto& g) { return Game::LevelToJson(g.level); }))
    return 1;
  if (report) {
    std::printf("%s\n", levelgen::CurveTable(set, options.panel).c_str());
    for (const auto& g : set) {
      std::printf("%3d %-10s %-18s lines %2d one-way %2d double %d stuck %.3f%s\n", g.number,
                  g.family.c_str(), g.variant.c_str(), g.lines, g.oneWay, g.doubles, g.stuck,
                  g.symmetric ? "" : " (faces one way)");
    }
  }
  return why.empty() ? 0 : 1;
}
