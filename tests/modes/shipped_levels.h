#pragma once
// The shipped levels of a level-based mode as the game loads them: from the build's packed level
// bundle, found where the program finds it (app/game_setup.cpp: the packaged assets under
// ${PROJECT_BINARY_DIR}/content/Resources, read by the Load scene's load type), through
// Game::LevelMgr: fetch, unscramble, parse and check. Each mode's header names its count and its
// LevelMgr call (tests/modes/game1/shipped_levels.h, tests/modes/game2/shipped_levels.h); a test
// that includes one depends on the content_bundles target.
#include <string>
#include <vector>

#include "common/appface/asset_files.h"
#include "engine/core/log.h"
#include "framework/res/res_mgr.h"
#include "game/modes/level_mgr.h"

namespace modes_test {

template <typename LevelPtr>
struct ShippedLevels {
  /// Level n at [n - 1]; nullptr where it did not load.
  std::vector<LevelPtr> levels;
  /// What the loads logged (nothing when every level loaded).
  std::string log;
};

/// Levels 1 … count, each by `load(mgr, n)` on one LevelMgr over the built bundles.
template <typename LevelPtr, typename Load>
ShippedLevels<LevelPtr> LoadFromBuiltBundle(int count, Load load) {
  Common::AssetFiles::SetPackagedRoot(std::string(PUZZLES_BINARY_DIR) + "/content/Resources");
  ZarResFrame::ResMgr::Reset();
  ZarResFrame::ResMgr::SetLoadType(ZarResFrame::LoadType::Resources);
  eng::LogCapture log;
  Game::LevelMgr mgr;
  ShippedLevels<LevelPtr> out;
  for (int n = 1; n <= count; ++n) out.levels.push_back(load(mgr, n));
  out.log = log.Text();
  return out;
}

}  // namespace modes_test
