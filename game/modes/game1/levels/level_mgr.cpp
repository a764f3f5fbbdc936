/*
 * Fetches one level's text from the bundle, has it parsed and checked, and keeps the last good
 * level, so asking again for that number returns the shared copy without another read.
 */
#include "game/modes/game1/levels/level_mgr.h"

#include "engine/core/log.h"
#include "game/modes/game1/levels/level_file.h"

namespace Game {

std::string LevelMgr::Level1AssetName(int32_t level) { return "Level_" + std::to_string(level); }

LevelData1Ptr LevelMgr::LoadLevel1(int32_t level) {
  if (levelData1 && levelData1->level == level) return levelData1;
  const std::string asset = Level1AssetName(level);
  if (level < 1) {
    eng::LogError(asset + ": levels are numbered from 1");
    return nullptr;
  }
  std::optional<std::string> text = LoadLevelText(kLevel1Bundle, asset, source_);
  if (!text) {
    eng::LogError(asset + ": no such level in " + kLevel1Bundle);
    return nullptr;
  }
  LevelData1Ptr loaded = ParseLevel1(level, *text);
  // A failed parse leaves the earlier level cached, while the caller still gets null.
  if (loaded) levelData1 = loaded;
  return loaded;
}

LevelData1Ptr LevelMgr::ParseLevel1(int32_t level, std::string_view plainText) {
  return ParseLevel1Json(level, plainText, Level1AssetName(level));
}

}  // namespace Game
