#pragma once
// The audio table: sound ids to clips of the "Audio" bundle, with their volume and looping.
#include <cstdint>
#include <string>

#include "common/table/tbl_cfg_mgr.h"

namespace Common {

struct TBL_AudioData : TBL_DataKey {
  int32_t Key = 0;     ///< the sound id
  std::string name;    ///< the clip's name in the "Audio" bundle
  int32_t type = 0;    ///< carried, never read
  int32_t volume = 0;  ///< percent
  bool loop = false;   ///< loops when played as music
  std::string r;       ///< remark, never read

  std::string Only_Key() const override { return std::to_string(Key); }
  void Read(TBL_Reader& reader);
};

/// Rows of the asset "TBL_Audio" by Key.
class TBL_Audio : public TBL_CfgMgr<TBL_Audio, TBL_AudioData> {
 public:
  static constexpr const char* kTableName = "TBL_Audio";
};

}  // namespace Common
