#pragma once
// The exchange lottery table (no screen reads it yet; kept so its asset stays loadable).
#include <cstdint>
#include <string>

#include "common/table/tbl_cfg_mgr.h"

namespace Game {

struct TBL_Exchange_LottetyData : Common::TBL_DataKey {
  int32_t Key = 0;
  int32_t Type = 0;
  int32_t Count = 0;
  std::string FileName;
  int32_t Weight = 0;
  std::string Name;
  std::string Remark;
  int32_t Need = 0;

  std::string Only_Key() const override { return std::to_string(Key); }
  void Read(Common::TBL_Reader& r);
};

/// Rows of the asset "TBL_Exchange_Lottety" by Key.
class TBL_Exchange_Lottety : public Common::TBL_CfgMgr<TBL_Exchange_Lottety, TBL_Exchange_LottetyData> {
 public:
  static constexpr const char* kTableName = "TBL_Exchange_Lottety";
};

}  // namespace Game
