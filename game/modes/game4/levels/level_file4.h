#pragma once
// The Game 4 level file: one level per line, the lines of one text (docs/levels.md). Every reader
// goes through here: the game's loader (after the bundle text is unscrambled), the level tools and
// the tests. Plain code: no window, no bundle, no store.
//
//   std::vector<std::string> lines = Game::SplitLevel4File(text);
//   Game::LevelDataPtr level = Game::ParseLevel4Line(7, lines[6], "level:7");
//   if (!level) { ... }  // one error naming "level:7" was logged
//
// A line is sections split at ";": the header "<not read>,<size>[,<walls>[,<stones>]]" and one
// path per colour, cell indices joined by ",". The size is "W:H" or "N" (N x N); walls are
// "a|b" pieces joined by ":", stones indices joined by ":". Example, a 3 x 2 board with a wall
// between cells 1 and 4, a stone in cell 5 and two paths:
//   1,3:2,1|4,5;0,1,2;3,4
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/modes/game4/levels/level_data4.h"

namespace Game {

/// The largest board a line may describe: 20 x 20 (the shipped boards are at most 9 x 11; the
/// tools go to 14 x 14).
inline constexpr int32_t kLevel4MaxSide = 20;
/// The longest line read; a 20 x 20 board with every wall is far below it.
inline constexpr size_t kLevel4MaxLineBytes = 64 * 1024;
/// There are 16 dot sprites; the shipped levels use at most this many colours.
inline constexpr int32_t kLevel4MaxColors = 16;

/// The file's levels: the text split at "\n" (a "\r" before it is dropped), empty lines dropped.
/// Line n (from 1) is level n.
std::vector<std::string> SplitLevel4File(std::string_view text);

/// Level `level` from one line, with its grid of DotData built as the game reads it: a cell
/// named by two paths belongs to the first; a stone goes only to a cell no path claims (colour =
/// the number of paths); a wall is kept on both cells' wallStrs only when both have data and are
/// side by side; a wall piece with fewer than two numbers is skipped; empty pieces are dropped.
///
/// nullptr and the error "<name>: <why>; the level is not loaded" (put in `error` when given,
/// else logged) for: a line longer than kLevel4MaxLineBytes; no header or no size; a number that
/// is not a decimal 32-bit integer; a side below 1 or above kLevel4MaxSide; a cell index off the
/// board; no path, or a path of fewer than two cells.
LevelDataPtr ParseLevel4Line(int32_t level, std::string_view line, std::string_view name,
                             std::string* error = nullptr);

/// What makes a shipped level sound, beyond what the parser accepts; empty when `level` is:
/// the paths and stones cover every cell exactly once, each path steps between side-by-side
/// cells and never across a wall, every wall lies between side-by-side cells, and there are at
/// most kLevel4MaxColors paths.
std::string CheckLevel4(const LevelData& level);

/// The line of a level (without "\n"): "<level>,<size>[,<walls>[,<stones>]];<path>;...", the
/// size "N" for a square board, else "W:H"; walls and stones as read. ParseLevel4Line reads it
/// back to the same level.
std::string Level4ToLine(const LevelData& level);

/// A level from its parts, its grid built as ParseLevel4Line builds it (for tools and tests).
LevelDataPtr MakeLevel4(int32_t level, int32_t width, int32_t height, std::vector<std::vector<int32_t>> lines,
                        std::vector<std::vector<int32_t>> walls = {}, std::vector<int32_t> stones = {});

}  // namespace Game
