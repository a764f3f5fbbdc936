#pragma once
// The language table: one row of texts per key, one column per language.
//
// Only the rows are kept here; choosing the language in force and answering texts in it belong
// to the localisation service, which builds on this table.
#include <string>

#include "common/table/tbl_cfg_mgr.h"

namespace Common {

struct TBL_LanguageData : TBL_DataKey {
  std::string Key;
  std::string English;
  std::string ChineseSimplified;
  std::string Japanese;
  std::string German;
  std::string French;
  std::string Spanish;
  std::string Portuguese;
  std::string Italian;
  std::string Russian;
  std::string Hindi;
  std::string ChineseTraditional;
  std::string Arabic;
  std::string Iran;
  std::string Indonesian;
  std::string Module;  ///< carried, never read

  std::string Only_Key() const override { return Key; }
  void Read(TBL_Reader& r);
};

/// Rows of the asset "TBL_Language" by Key.
class TBL_Language : public TBL_CfgMgr<TBL_Language, TBL_LanguageData> {
 public:
  static constexpr const char* kTableName = "TBL_Language";
};

}  // namespace Common
