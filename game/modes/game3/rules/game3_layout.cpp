#include "game/modes/game3/rules/game3_layout.h"

namespace Game {

Game3Layout DefaultGame3Layout() {
  // Four open volumes deal only 1s and 2s, an easy start; each new number from 4 to 8 opens one
  // more volume, and with it one more colour, so the board opens up step by step over the first
  // hour instead of jamming on a gap; two coin-locked and one advert-locked volume are the way out
  // of a full board. Twelve volumes: three rows of four.
  using V = VolumeSetting;
  return {V::Ordinary(),       V::Ordinary(),       V::Ordinary(),       V::Ordinary(),
          V::DefaultLocked(4), V::DefaultLocked(5), V::DefaultLocked(6), V::DefaultLocked(7),
          V::DefaultLocked(8), V::CoinLocked(),     V::CoinLocked(),     V::AdLocked()};
}

Game3Layout DefaultGame3GuideLayout() {
  using V = VolumeSetting;
  return {V::Ordinary(), V::Ordinary(), V::Ordinary(), V::DefaultLocked(5), V::AdLocked()};
}

}  // namespace Game
