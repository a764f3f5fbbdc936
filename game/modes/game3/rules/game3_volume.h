#pragma once
// One volume of a Game 3 board: its tiles (first placed first, the last is the top) and its lock
// state. The view's VolumeObject draws one of these; the board changes it.
#include <cstdint>
#include <vector>

#include "game/modes/game3/rules/game3_types.h"

namespace Game {

struct Game3Volume {
  bool islock = false;        ///< closed: takes no dealt tiles, cannot be selected
  bool isCoinlock = false;    ///< special: opens for coins
  bool isAdlock = false;      ///< special: opens for a rewarded advert
  bool isCanUnlock = false;   ///< default-locked and its threshold reached: a tap opens it
  int32_t unlockNum = 0;      ///< default-locked: the number that lets it open
  int32_t adUnlockRound = 0;  ///< opened special: generations it stays fresh
  bool isAnim = false;        ///< a merge animation runs (the view says so): taps are ignored
  bool hint = false;          ///< ready-to-merge hint shown
  bool flying = false;        ///< tiles are flying in (the view says so): the hint waits
  int totalLength = kVolumeCapacity;
  std::vector<NumData> numItems;

  static Game3Volume FromSetting(const VolumeSetting& s);

  /// Special: coin- or advert-locked, open or not.
  bool IsAdlock() const { return isAdlock || isCoinlock; }
  /// Closed and not special: a default-locked volume waiting for its number.
  bool IsDefaultClosed() const { return islock && !IsAdlock(); }
  int GetCurNumItemCount() const { return static_cast<int>(numItems.size()); }
  /// Free places: 0 while closed.
  int GetNoneNumCount() const { return islock ? 0 : totalLength - GetCurNumItemCount(); }
  bool PD_IsNoFill() const { return GetCurNumItemCount() < totalLength; }
  /// Colour of the top tile; -1 when empty.
  int32_t GetUpColor() const { return numItems.empty() ? -1 : numItems.back().color; }
  /// Length of the top run of equal tiles (0 when empty).
  int GetUpRunLength() const;
  /// Full of one colour: ready to merge once the hint shows.
  bool IsFullOfOne() const;
  bool PD_IsMerge() const { return hint && GetCurNumItemCount() >= totalLength; }

  /// Removes the top tile up to `count` times (fewer when it runs empty); returns them in
  /// removal order.
  std::vector<NumData> SwapOut(int count);
  /// Appends the tiles in list order (no capacity check: callers move only into free places).
  void SwapIn(const std::vector<NumData>& tiles);
  /// Appends tiles while there is room; the rest are dropped. Returns how many landed.
  int FlyIn(const std::vector<NumData>& tiles);
  /// The hint follows the tiles: shown exactly when full of one colour. True when it changed.
  bool RefreshHint();
};

}  // namespace Game
