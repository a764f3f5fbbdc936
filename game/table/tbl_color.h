#pragma once
// The colour table: themes of line colours for the Game 1 board, one row per theme.
#include <cstdint>
#include <string>
#include <vector>

#include "common/table/tbl_cfg_mgr.h"

namespace Game {

struct TBL_ColorData : Common::TBL_DataKey {
  int32_t Key = 0;
  /// Colours as six or eight hex digits ("RRGGBB" / "RRGGBBAA"), with or without "#" or "0x".
  std::vector<std::string> otherHex;

  std::string Only_Key() const override { return std::to_string(Key); }
  void Read(Common::TBL_Reader& r);
};

/// Rows of the asset "TBL_Color" by Key (rows 1 to 13 ship).
class TBL_Color : public Common::TBL_CfgMgr<TBL_Color, TBL_ColorData> {
 public:
  static constexpr const char* kTableName = "TBL_Color";
};

}  // namespace Game
