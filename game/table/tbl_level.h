#pragma once
// The level table: which Game 1 levels an advert unlocks.
#include <cstdint>
#include <string>

#include "common/table/tbl_cfg_mgr.h"

namespace Game {

struct TBL_LevelData : Common::TBL_DataKey {
  int32_t Key = 0;  ///< a Game 1 level number
  bool Ad = false;  ///< watching an advert unlocks the level

  std::string Only_Key() const override { return std::to_string(Key); }
  void Read(Common::TBL_Reader& r);
};

/// Rows of the asset "TBL_Level" by Key. A level without a row is not advert-locked.
class TBL_Level : public Common::TBL_CfgMgr<TBL_Level, TBL_LevelData> {
 public:
  static constexpr const char* kTableName = "TBL_Level";
};

}  // namespace Game
