#pragma once
// A snapshot of the main progress, read out of a preference store and written back into one
// (GamePrefs::GetGameSaveData / SetGameSaveData): the means to move progress between stores.
#include <cstdint>
#include <vector>

namespace Game {

struct GameSaveData {
  /// Game 1 stars of levels 1, 2, ... in order ("LevelStar1" + n).
  std::vector<int32_t> game1star;
  /// Highest Game 2 level passed ("PassLevel2").
  int32_t game2passlevel = 0;
  /// Highest Game 4 level passed ("PassLevel3").
  int32_t game3passlevel = 0;
  /// Hint props owned ("Props0").
  int32_t props = 0;
  /// Coins owned ("CoinCount").
  int32_t coinCount = 0;

  bool operator==(const GameSaveData&) const = default;
};

}  // namespace Game
