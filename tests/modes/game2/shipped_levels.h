#pragma once
// The shipped Game 2 levels as the game loads them from the built "Level2" bundle
// (tests/modes/shipped_levels.h). For the content test; a test that includes this depends on the
// content_bundles target.
#include "tests/modes/shipped_levels.h"

namespace game2_test {

inline constexpr int kShippedLevels = 836;

using ShippedLevels = modes_test::ShippedLevels<Game::LevelData2Ptr>;

/// Every level, loaded once per test program.
inline const ShippedLevels& LoadShippedLevels() {
  static const ShippedLevels shipped = modes_test::LoadFromBuiltBundle<Game::LevelData2Ptr>(
      kShippedLevels, [](Game::LevelMgr& mgr, int n) { return mgr.LoadLevel2(n); });
  return shipped;
}

}  // namespace game2_test
