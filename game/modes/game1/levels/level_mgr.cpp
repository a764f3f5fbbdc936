#include "game/modes/game1/levels/level_mgr.h"

#include <nlohmann/json.hpp>
#include <unordered_set>

#include "build_settings.h"
#include "common/scramble/text_scramble.h"
#include "common/table/tbl_reader.h"
#include "engine/core/log.h"
#include "framework/res/res_mgr.h"

namespace Game {

namespace {

using Json = nlohmann::ordered_json;

// The board is 9 columns by 13 rows; a grid number is 10 x row + column.
constexpr int32_t kColumns = 9;
constexpr int32_t kRows = 13;

bool OnBoard(int32_t grid) { return grid >= 0 && grid / 10 < kRows && grid % 10 < kColumns; }

}  // namespace

std::string LevelMgr::Level1AssetName(int32_t level) { return "Level_" + std::to_string(level); }

std::optional<std::string> LevelMgr::FetchText(const std::string& asset) const {
  if (source_) return source_(kLevel1Bundle, asset);
  Common::AssetPtr<Common::TextAsset> text =
      ZarResFrame::ResMgr::LoadAb<Common::TextAsset>(kLevel1Bundle, asset);
  if (!text) return std::nullopt;
  return std::move(text->text);
}

LevelData1Ptr LevelMgr::LoadLevel1(int32_t level) {
  if (levelData1 && levelData1->level == level) return levelData1;
  const std::string asset = Level1AssetName(level);
  if (level < 1) {
    eng::LogError(asset + ": levels are numbered from 1");
    return nullptr;
  }
  std::optional<std::string> stored = FetchText(asset);
  if (!stored) {
    eng::LogError(asset + ": no such level in " + kLevel1Bundle);
    return nullptr;
  }
  LevelData1Ptr loaded = ParseLevel1(level, Common::Utils::TextDecrypt_str(*stored, BuildSettings::kDataKey));
  if (loaded) levelData1 = loaded;
  return loaded;
}

LevelData1Ptr LevelMgr::ParseLevel1(int32_t level, std::string_view plainText) {
  const std::string asset = Level1AssetName(level);
  auto fail = [&asset](const std::string& why) -> LevelData1Ptr {
    eng::LogError(asset + ": " + why + "; the level is not loaded");
    return nullptr;
  };
  Json root = Json::parse(plainText, nullptr, /*allow_exceptions=*/false);
  if (root.is_discarded()) return fail("the text is not JSON");
  if (!root.is_array()) return fail("the text is not a JSON array of lines");
  if (root.empty()) return fail("the level has no lines");

  auto data = std::make_shared<LevelData1>();
  data->level = level;
  data->levelDatas.reserve(root.size());
  std::unordered_set<std::string> keys;
  for (size_t i = 0; i < root.size(); ++i) {
    const std::string where = "line " + std::to_string(i + 1);
    if (!root[i].is_object()) return fail(where + " is not a JSON object");
    LevelDatas1 line;
    Common::TBL_Reader r(root[i]);
    r.Field("startingGridPosition", line.startingGridPosition);
    r.Field("endGridPositon", line.endGridPositon);
    r.Field("solutionPosition", line.solutionPosition);
    r.Field("pathTag", line.pathTag);
    r.Field("direction", line.direction);
    r.Field("solutions", line.solutions);
    if (!r.Ok()) return fail(where + ": " + r.Error());
    // The board makes a point per grid number and registers each line once by its key, so
    // points off the board, lines of no length and repeated lines cannot be played.
    for (int32_t grid : {line.startingGridPosition, line.endGridPositon}) {
      if (!OnBoard(grid)) return fail(where + ": point " + std::to_string(grid) + " is off the 9 x 13 board");
    }
    if (line.startingGridPosition == line.endGridPositon) return fail(where + " joins a point to itself");
    if (!keys.insert(line.LineKey()).second) return fail(where + " repeats the line " + line.LineKey());
    data->levelDatas.push_back(std::move(line));
  }
  return data;
}

}  // namespace Game
