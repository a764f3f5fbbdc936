#pragma once
// The shipped Game 2 levels as the game loads them: from the build's packed "Level2" bundle, found
// where the program finds it (app/game_setup.cpp: the packaged assets under
// ${PROJECT_BINARY_DIR}/content/Resources, read by the Load scene's load type), through
// Game::LevelMgr: fetch, unscramble, parse and check. For the content test; a test that includes
// this depends on the content_bundles target.
#include <string>
#include <vector>

#include "common/appface/asset_files.h"
#include "engine/core/log.h"
#include "framework/res/res_mgr.h"
#include "game/modes/level_mgr.h"

namespace game2_test {

inline constexpr int kShippedLevels = 836;

struct ShippedLevels {
  /// Level n at [n - 1]; nullptr where it did not load.
  std::vector<Game::LevelData2Ptr> levels;
  /// What the loads logged (nothing when every level loaded).
  std::string log;
};

/// Every level, loaded once per test program.
inline const ShippedLevels& LoadShippedLevels() {
  static const ShippedLevels shipped = [] {
    Common::AssetFiles::SetPackagedRoot(std::string(PUZZLES_BINARY_DIR) + "/content/Resources");
    ZarResFrame::ResMgr::Reset();
    ZarResFrame::ResMgr::SetLoadType(ZarResFrame::LoadType::Resources);
    eng::LogCapture log;
    Game::LevelMgr mgr;
    ShippedLevels out;
    for (int n = 1; n <= kShippedLevels; ++n) out.levels.push_back(mgr.LoadLevel2(n));
    out.log = log.Text();
    return out;
  }();
  return shipped;
}

}  // namespace game2_test
