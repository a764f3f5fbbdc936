#pragma once
// Makes the Game 4 level set. Each level comes from its own seed (the set's seed mixed with its
// number), so any one level can be made again alone:
//   1. stones (where the plan asks for them) are dropped on the board, then the rest is tiled by
//      short paths, each trivially the only way to join its dots;
//   2. two paths whose ends lie side by side are merged into one, over and over, a merge kept
//      only when the solver still proves the board has one solution and the design rules hold
//      (no 2 x 2 block of a colour); on a level with walls, a merge that let a second solution
//      in may be saved by a wall across a step of that other solution;
//   3. this stops when the colours fit the plan; then the dots rule is checked and the level is
//      rated by the human rater. Candidates are made until one needs the guesses its place in the
//      set asks for (TargetGuesses), or the nearest of eight is kept;
//   4. the levels of each board size are shared out among its panels so that the panels' mean
//      guesses never fall (BalancePanels).
#include <cstdint>
#include <string>
#include <vector>

#include "game/modes/game4/levels/level_data4.h"
#include "game/modes/game4/tools/levelgen/plan.h"

namespace levelgen4 {

struct GeneratorOptions {
  uint64_t seed = 20250607;  ///< every random choice follows from it
  int levels = kLevels;
  int panel = kPanel;
  /// Candidates made per level at most: the first whose guesses are the level's target is kept,
  /// else the nearest.
  int candidates = 8;
};

struct GeneratedLevel {
  int number = 0;
  Game::LevelData level;   ///< numbered `number`; its paths are the one solution
  int guesses = 0;         ///< the human rater's (dot_rater.h)
  int64_t proofNodes = 0;  ///< the final uniqueness proof's search nodes
  int attempts = 0;        ///< boards started to find it
};

/// The guesses level `n` aims at (the mean over a panel never falls).
double TargetGuesses(int n);

/// The level made for slot `n` of the set (before BalancePanels) with `options.seed`; false with `why` when
/// no attempt succeeded.
bool GenerateLevel(int n, const GeneratorOptions& options, GeneratedLevel& out, std::string* why = nullptr);

/// Orders the levels after the first panel within each run of one board size (whole panels of `panel`
/// levels): the run's levels are dealt, hardest first, to the panel with the fewest guesses so far, so its
/// panels come out nearly even; they are placed easiest first, and within a panel levels go by
/// their guesses. Then the set is numbered again from 1. The order depends only on the levels.
void BalancePanels(std::vector<GeneratedLevel>& set, int panel);

/// The whole set, level 1 first (GenerateLevel for each, then BalancePanels). Empty with `why` when a level
/// cannot be made.
std::vector<GeneratedLevel> GenerateLevels(const GeneratorOptions& options, std::string* why = nullptr);

/// A board of `plan`'s size, colours, walls and stones made the same way, from `seed` (the
/// benchmark's big boards). False when no attempt succeeded.
bool GenerateBoard(const LevelPlan& plan, uint64_t seed, GeneratedLevel& out, int attempts = 40);

/// Board `k` (from 1) of the benchmark's set: 12 x 12 to 14 x 14 with walls, 15 or 16 colours
/// (one for 9 to 13 cells). It starts from dominoes, every cell a dot, and is merged down under
/// the deep proof, whose node budget keeps each board quick to prove. When 12 boards started
/// all stick above 16 colours, it is made a row (or a column) smaller.
bool GenerateBigBoard(int k, uint64_t seed, GeneratedLevel& out);

/// Per panel: board size, mean colours, share of levels with walls and with stones, mean and
/// largest guesses, as a Markdown table.
std::string CurveTable(const std::vector<GeneratedLevel>& set, int panel);

}  // namespace levelgen4
