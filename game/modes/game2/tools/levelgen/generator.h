#pragma once
// Makes the Game 2 level set: for each level a board of the size its place in the set asks for,
// blocked cells laid out from the motif library (motifs.h) with a symmetry, and a start from
// which exactly one path covers the open cells (proved by the solver's exhaustive count), rated
// by the human rater's guesses so that no panel is easier than the one before it.
#include <cstdint>
#include <string>
#include <vector>

#include "game/modes/game2/levels/level_data2.h"

namespace levelgen2 {

struct GeneratorOptions {
  uint64_t seed = 20250214;  ///< every random choice follows from it
  int levels = 836;
  int panel = 22;       ///< levels per panel of the level list
  int firstGuess = 51;  ///< the levels before it need no guess
};

struct GeneratedLevel {
  int number = 0;
  Game::LevelData2 level;  ///< numbered `number`; L is the one solution
  int open = 0, blocked = 0;
  int guesses = 0;         ///< the human rater's guesses (path_rater.h)
  int64_t proofNodes = 0;  ///< the uniqueness proof's search nodes
  int layouts = 0;         ///< layouts tried to find it
  std::string symmetry, motifs;
};

/// The whole set, level 1 first. Empty with `why` when a level cannot be made.
std::vector<GeneratedLevel> GenerateLevels(const GeneratorOptions& options, std::string* why = nullptr);

/// Per panel: mean open cells, mean blocked cells, mean and largest guesses, as a Markdown table.
std::string CurveTable(const std::vector<GeneratedLevel>& set, int panel);

/// The level's figure: its open cells, moved to the corner and taken in whichever of the square's
/// eight turns and mirror images reads smallest. Two levels with the same key draw the same
/// figure, however turned.
std::string FigureKey(const Game::LevelData2& level);

}  // namespace levelgen2
