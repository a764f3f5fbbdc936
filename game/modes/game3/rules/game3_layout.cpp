#include "game/modes/game3/rules/game3_layout.h"

namespace Game {

Game3Layout DefaultGame3Layout() {
  using V = VolumeSetting;
  return {V::Ordinary(),       V::Ordinary(),       V::Ordinary(),       V::Ordinary(),
          V::Ordinary(),       V::DefaultLocked(5), V::DefaultLocked(6), V::DefaultLocked(7),
          V::DefaultLocked(8), V::CoinLocked(),     V::CoinLocked(),     V::AdLocked()};
}

Game3Layout DefaultGame3GuideLayout() {
  using V = VolumeSetting;
  return {V::Ordinary(), V::Ordinary(), V::Ordinary(), V::DefaultLocked(5), V::AdLocked()};
}

}  // namespace Game
