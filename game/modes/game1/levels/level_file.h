#pragma once
// The Game 1 level file: plain JSON text to a checked level, and a level back to the file's bytes.
// Every reader of a level file goes through here: the game's loader (after the bundle text is
// unscrambled), the level tools and the tests. Plain code: no window, no bundle, no store.
//
//   Game::LevelData1Ptr level = Game::ParseLevel1Json(7, text, "Level_7");
//   if (!level) { ... }  // one error naming "Level_7" was logged
//
// The text is a JSON array with one object per line (docs/levels.md):
//   {"startingGridPosition":54,"endGridPositon":76,"solutionPosition":1,"pathTag":1,"direction":1,"solutions":"54-76"}
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "game/modes/game1/levels/level_data1.h"

namespace Game {

/// The board's size: grid numbers are 10 x row + column, columns 0-8 and rows 0-12.
inline constexpr int32_t kLevel1Columns = 9;
inline constexpr int32_t kLevel1Rows = 13;

/// Limits far above any real level (the shipped ones reach 37 lines and 4.4 KB, the board's
/// longest snake is 116 lines): the board checks every line each frame, and a figure of all
/// 6,786 lines the board can hold would freeze it.
inline constexpr size_t kLevel1MaxLines = 128;
inline constexpr size_t kLevel1MaxBytes = 64 * 1024;

/// True for a grid number on the 9 x 13 board.
bool OnLevel1Board(int32_t grid);

/// Level `level` from its plain JSON text. nullptr and the error "<name>: <why>; the level is not
/// loaded" (put in `error` when given, else logged) for: a text over kLevel1MaxBytes, nested
/// deeper than eng::kMaxJsonDepth or holding more than kLevel1MaxLines lines; text that is not
/// JSON or not an array, a
/// line that is not an object or has a member of the wrong kind (the five numbers are 32-bit
/// integers, `solutions` a text or null), a point off the 9 x 13 board, a line from a point to
/// itself, two lines between the same two points, or no line at all. Missing members are 0 (an
/// empty text); unknown ones are skipped. `name` says where the text came from: the asset
/// ("Level_7") or a file's path.
LevelData1Ptr ParseLevel1Json(int32_t level, std::string_view plainText, std::string_view name,
                              std::string* error = nullptr);

/// ParseLevel1Json of a level source file (content/levels/game1/Level_<n>.json), the path named
/// in the error; nullptr and "<path>: cannot read the file" when it cannot be read.
LevelData1Ptr ReadLevel1File(int32_t level, const std::string& path, std::string* error = nullptr);

/// The file text of a level: "[\n", one line per record with the fields in the file's order,
/// "]\n". What levelgen writes and the shipped files hold, byte for byte.
std::string LevelToJson(const LevelData1& level);

}  // namespace Game
