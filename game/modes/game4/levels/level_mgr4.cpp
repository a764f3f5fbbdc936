/*
 * Hands out parsed levels by number: the text is split into lines once, levelStrs being non-empty
 * marks that as done, and each later request parses one line anew.
 */
#include "game/modes/game4/levels/level_mgr4.h"

#include "common/utils/random.h"
#include "engine/core/log.h"
#include "game/modes/game4/levels/level_file4.h"

namespace Game {

void LevelMgr4::SetTextSource(LevelTextSource source) {
  source_ = std::move(source);
  levelStrs.clear();
  maxLevel = 0;
}

bool LevelMgr4::ReadFile() {
  if (!levelStrs.empty()) return true;
  std::optional<std::string> text = LoadLevelText(kBundle, kAsset, source_);
  if (!text) {
    eng::LogError(std::string(kBundle) + "/" + kAsset + ": the Game 4 level file is missing");
    return false;
  }
  levelStrs = SplitLevel4File(*text);
  maxLevel = static_cast<int32_t>(levelStrs.size());
  if (levelStrs.empty()) {
    eng::LogError(std::string(kBundle) + "/" + kAsset + ": the Game 4 level file holds no level");
    return false;
  }
  return true;
}

LevelDataPtr LevelMgr4::LoadLevel(int32_t level) {
  if (!ReadFile()) return nullptr;
  int32_t line = level - 1;
  if (line < 0 || line >= maxLevel) {
    line = random_ ? random_(maxLevel) : Common::Utils::RandomRange(0, maxLevel);
    if (line < 0 || line >= maxLevel) line = 0;
  }
  // The level keeps the number asked for, while the label names the line used: level 60 of a
  // 50-line file, drawn as index 12, is labelled "level:13".
  LevelDataPtr data = ParseLevel4Line(level, levelStrs[static_cast<size_t>(line)],
                                      std::string(kAsset) + ":" + std::to_string(line + 1));
  if (data) eng::LogInfo(std::to_string(data->width) + "_" + std::to_string(data->height));
  return data;
}

}  // namespace Game
