/*
 * Turns a level number into parsed level data for two modes, by way of the asset name, the
 * unscrambled text and the mode's JSON parser. Both loaders try their one-level cache first and
 * overwrite it only after a successful parse, so a failed load leaves the previous level in place.
 */
#include "game/modes/level_mgr.h"

#include "engine/core/log.h"
#include "game/modes/game1/levels/level_file.h"
#include "game/modes/game2/levels/level_file.h"

namespace Game {

std::string LevelMgr::Level1AssetName(int32_t level) { return "Level_" + std::to_string(level); }

std::optional<std::string> LevelMgr::Text(const char* bundle, int32_t level) {
  const std::string asset = Level1AssetName(level);
  if (level < 1) {
    eng::LogError(asset + ": levels are numbered from 1");
    return std::nullopt;
  }
  std::optional<std::string> text = LoadLevelText(bundle, asset, source_);
  if (!text) eng::LogError(asset + ": no such level in " + bundle);
  return text;
}

LevelData1Ptr LevelMgr::LoadLevel1(int32_t level) {
  if (levelData1 && levelData1->level == level) return levelData1;
  std::optional<std::string> text = Text(kLevel1Bundle, level);
  if (!text) return nullptr;
  LevelData1Ptr loaded = ParseLevel1(level, *text);
  if (loaded) levelData1 = loaded;
  return loaded;
}

LevelData1Ptr LevelMgr::ParseLevel1(int32_t level, std::string_view plainText) {
  return ParseLevel1Json(level, plainText, Level1AssetName(level));
}

LevelData2Ptr LevelMgr::LoadLevel2(int32_t level) {
  if (levelData2 && levelData2->level == level) return levelData2;
  std::optional<std::string> text = Text(kLevel2Bundle, level);
  if (!text) return nullptr;
  // Level1AssetName serves here too: only the bundle separates level 7 of one mode from level 7 of
  // the other.
  LevelData2Ptr loaded = ParseLevel2Json(level, *text, Level1AssetName(level));
  if (loaded) levelData2 = loaded;
  return loaded;
}

}  // namespace Game
