#pragma once
// A sample table using every kind of field a table may hold (the pattern new tables copy).
#include <cstdint>
#include <string>
#include <vector>

#include "common/table/tbl_cfg_mgr.h"

namespace Game {

/// Written in JSON as its number.
enum class enType : int32_t { en_0 = 0, en_1 = 1, en_2 = 2, en_3 = 3, en_4 = 4 };
inline constexpr int32_t kEnTypeCount = 5;

struct DataGameType : Common::TBL_DataKey {
  int32_t id = 0;
  std::string str;
  double dou = 0;
  bool bo = false;
  enType en = enType::en_0;
  std::vector<int32_t> li_i;
  std::vector<double> li_d;
  std::vector<bool> li_b;
  std::vector<enType> li_e;
  std::vector<std::string> li_s;

  std::string Only_Key() const override { return std::to_string(id); }
  void Read(Common::TBL_Reader& r);
};

/// Rows of the asset "DataGameCfg" by id.
class DataGameCfg : public Common::TBL_CfgMgr<DataGameCfg, DataGameType> {
 public:
  static constexpr const char* kTableName = "DataGameCfg";
};

}  // namespace Game
