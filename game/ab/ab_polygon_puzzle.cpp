/*
 * Fills the experiment's records from the text "AB_2" and hands out two numbers of record 1.
 * InitDefAB runs from the base class's OnInit; Load there parses the text and calls Read for each
 * record.
 */
#include "game/ab/ab_polygon_puzzle.h"

#include <optional>
#include <string>

#include "common/table/tbl_cfg_mgr.h"
#include "engine/core/log.h"

namespace Game {

void AB_PolygonPuzzleData::Read(Common::TBL_Reader& r) {
  r.Field("Key", Key);
  r.Field("ClipAddValue", ClipAddValue);
  r.Field("ClipAdAddValue", ClipAdAddValue);
}

void AB_PolygonPuzzle::InitDefAB() {
  const std::string name = "AB_" + std::to_string(ID());
  std::optional<std::string> json = Common::TBL_LoadTableText(name);
  if (!json) {
    eng::LogError("AB_PolygonPuzzle: no default settings " + name + "; the experiment stays empty");
    dDataObj = Common::TBL_Dic<AB_PolygonPuzzleData>();
    return;
  }
  eng::LogInfo("默认 AB_json AB_PolygonPuzzle ID:" + name + " AB:" + *json);
  Load(*json);
}

std::optional<AB_PolygonPuzzle::ClipValueSet> AB_PolygonPuzzle::ClipValues() const {
  const AB_PolygonPuzzleData* row = GetData(kRewardKey);
  // Nullopt lets the caller tell missing settings from a reward of 0.
  if (!row) return std::nullopt;
  return ClipValueSet{row->ClipAddValue, row->ClipAdAddValue};
}

}  // namespace Game
