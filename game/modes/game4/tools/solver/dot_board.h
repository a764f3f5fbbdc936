#pragma once
// The puzzle a Game 4 level poses, without its answer: the board's open cells, the walls between
// them, the stones and the two dots of every colour. The solver and the rater read only this, so
// a level is solved again from what the player sees, never from its stored paths.
//
//   Game::DotBoard board = Game::DotBoardOf(*level);   // dots = the ends of the level's paths
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/modes/game4/levels/level_data4.h"

namespace Game {

/// Cells and colours the search handles: a 20 x 20 board, 128 colours (a 14 x 14 board tiled
/// by dominoes has 98).
inline constexpr int kDotBoardMaxCells = 400;
inline constexpr int kDotBoardMaxColors = 128;

struct DotBoard {
  int width = 0;
  int height = 0;
  /// Per cell (index row * width + column): a stone, which no path enters.
  std::vector<uint8_t> stone;
  /// Per cell, its neighbours left, right, down, up that a path may step to (on the board, no
  /// wall between, not a stone); -1 where there is none.
  std::vector<std::array<int16_t, 4>> next;
  /// The two dots of every colour, colour = index.
  std::vector<std::array<int32_t, 2>> dots;

  int Cells() const { return width * height; }
};

/// The board of a level: its size, walls (between side-by-side cells only), stones, and the two
/// ends of every path as that colour's dots.
DotBoard DotBoardOf(const LevelData& level);

/// A board from its parts; walls are pairs of cell indices (pairs not side by side are ignored).
DotBoard MakeDotBoard(int width, int height, const std::vector<std::array<int32_t, 2>>& dots,
                      const std::vector<std::vector<int32_t>>& walls = {},
                      const std::vector<int32_t>& stones = {});

/// Empty when the search can take the board: sides 1 … 20, 1 … 128 colours, dots on distinct
/// open cells of the board.
std::string DotBoardProblem(const DotBoard& board);

}  // namespace Game
