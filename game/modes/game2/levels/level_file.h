#pragma once
// The Game 2 level file: plain JSON text to a checked level, and a level back to the file's bytes.
// Every reader of a level file goes through here: the game's loader (after the bundle text is
// unscrambled), the level tools and the tests. Plain code: no window, no bundle, no store.
//
//   Game::LevelData2Ptr level = Game::ParseLevel2Json(7, text, "Level_7");
//   if (!level) { ... }  // one error naming "Level_7" was logged
//
// The text is one JSON object (docs/levels.md):
//   {"w":3,"h":2,"L":[{"x":0,"y":0},{"x":1,"y":0},{"x":2,"y":0},{"x":2,"y":1},{"x":1,"y":1}]}
#include <cstdint>
#include <string>
#include <string_view>

#include "game/modes/game2/levels/level_data2.h"

namespace Game {

/// The portrait board: at most 7 columns and 9 rows.
inline constexpr int32_t kLevel2MaxColumns = 7;
inline constexpr int32_t kLevel2MaxRows = 9;

/// Level `level` from its plain JSON text. nullptr and the error "<name>: <why>; the level is not
/// loaded" (put in `error` when given, else logged) for: text that is not JSON or not an object;
/// `w`, `h` or `L` missing or of the wrong kind (`w`, `h`, `x`, `y` are 32-bit integers, `L` an
/// array of objects); a grid of no cells or larger than 7 x 9; a path of fewer than two cells; a
/// cell off the grid or named twice; a step between cells that are not side by side. Unknown
/// members are skipped. `name` says where the text came from: the asset ("Level_7") or a path.
LevelData2Ptr ParseLevel2Json(int32_t level, std::string_view plainText, std::string_view name,
                              std::string* error = nullptr);

/// ParseLevel2Json of a level source file (content/levels/game2/Level_<n>.json), the path named
/// in the error; nullptr and "<path>: cannot read the file" when it cannot be read.
LevelData2Ptr ReadLevel2File(int32_t level, const std::string& path, std::string* error = nullptr);

/// The file text of a level: the object on one line, members in the order w, h, L, then "\n".
/// What the generator writes and the shipped files hold, byte for byte.
std::string Level2ToJson(const LevelData2& level);

}  // namespace Game
