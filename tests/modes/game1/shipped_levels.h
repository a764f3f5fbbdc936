#pragma once
// The shipped Game 1 levels as the game loads them from the built "Level1" bundle
// (tests/modes/shipped_levels.h). For the content test and the level harness; a test that
// includes this depends on the content_bundles target.
#include "tests/modes/shipped_levels.h"

namespace game1_test {

inline constexpr int kShippedLevels = 324;

using ShippedLevels = modes_test::ShippedLevels<Game::LevelData1Ptr>;

/// Every level, loaded once per test program.
inline const ShippedLevels& LoadShippedLevels() {
  static const ShippedLevels shipped = modes_test::LoadFromBuiltBundle<Game::LevelData1Ptr>(
      kShippedLevels, [](Game::LevelMgr& mgr, int n) { return mgr.LoadLevel1(n); });
  return shipped;
}

}  // namespace game1_test
