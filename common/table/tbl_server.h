#pragma once
// The server table: endpoint addresses by row (1 settings texts, 2 network time, 4 log post,
// 5 host log address, 12 and 16 privacy policy, 15 interstitial gap). It lives with the common
// library because the web services and the advert pacing below the game read it too.
//
// The shipped game is offline: every row but the privacy pages has an empty Url, and a request
// to an empty address must fail at once. The privacy rows name a page shipped with the game by a
// path relative to the content folder (no scheme), which the opener resolves locally.
#include <cstdint>
#include <string>

#include "common/table/tbl_cfg_mgr.h"

namespace Common {

struct TBL_ServerData : TBL_DataKey {
  int32_t Key = 0;
  std::string Url;  ///< the endpoint; empty when the feature runs offline
  std::string r;    ///< remark, never read

  std::string Only_Key() const override { return std::to_string(Key); }
  void Read(TBL_Reader& reader);
};

/// Rows of the asset "TBL_Server" by Key.
class TBL_Server : public TBL_CfgMgr<TBL_Server, TBL_ServerData> {
 public:
  static constexpr const char* kTableName = "TBL_Server";
};

}  // namespace Common
