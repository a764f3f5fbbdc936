#pragma once
// The language table: one row of texts per key, one column per language, and the service that
// answers texts in the language in force.
//
//   std::string title = Common::TBL_Language::Instance().GetLanguage("Home_Title");
//   std::string score = Common::TBL_Language::Instance().GetLanguage("Score", {"3", "10"});
//
// The rows are read here like every other table. The service part (choosing the language on the
// first run, lookups, switching) is built in common/language (library common_language), which
// every user of this class links through common_table.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/table/tbl_cfg_mgr.h"

namespace Common {

/// The languages of the table. A member's name is its column's name and the device-language
/// name it is chosen for.
enum class TBL_LangaugeType : int32_t {
  Key = 0,
  English = 1,
  ChineseSimplified = 2,
  Japanese = 3,
  German = 4,
  French = 5,
  Spanish = 6,
  Portuguese = 7,
  Italian = 8,
  Russian = 9,
  Hindi = 10,
  ChineseTraditional = 11,
  Arabic = 12,
  Iran = 13,
  Indonesian = 14,
};

/// First and last member that names a language (Key is not one).
inline constexpr int32_t kFirstLanguage = 1;
inline constexpr int32_t kLastLanguage = 14;

/// The member's name ("English", "Key"); "" for a value that is no member.
const char* TBL_LangaugeTypeName(TBL_LangaugeType type);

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

  /// The row's text in `languageType`: that member's column; `Key` gives the key itself; a value
  /// that is no member gives English. An empty cell is answered as it is (no other column).
  const std::string& GetLanguage(TBL_LangaugeType languageType) const;
};

/// Rows of the asset "TBL_Language" by Key, plus the language in force.
class TBL_Language : public TBL_CfgMgr<TBL_Language, TBL_LanguageData> {
 public:
  static constexpr const char* kTableName = "TBL_Language";

  /// The language in force; English until Init has chosen one.
  TBL_LangaugeType languageKey = TBL_LangaugeType::English;

  /// Loads the rows, then SetInitLanguageType(). Runs once when Instance() is first used.
  void Init() override;

  /// Chooses the language: the stored "LanguageKey" when not 0; otherwise the member named like
  /// the device language (English when none is), which is then stored. Logs
  /// "Language= System:<device name>    Cur:<member name>".
  void SetInitLanguageType();

  /// The text of row `id` in the language in force. A missing row logs the error
  /// "Null Language " + id and answers "Null_" + id.
  std::string GetLanguage(std::string_view id) const;
  /// The text of row `id` in `_type` (missing row as above).
  std::string GetLanguage(std::string_view id, TBL_LangaugeType _type) const;
  /// The text of row `id` in the language in force used as a format: "{0}", "{1}", … become
  /// `strs` in order. A missing row logs as above and answers "Null" + strs[0] + "_" + id.
  std::string GetLanguage(std::string_view id, const std::vector<std::string>& strs) const;

  /// Sets languageKey and stores it; nothing is refreshed.
  void SetLanguageKey(TBL_LangaugeType dataLangaugeType);
  /// Sets and stores the language, then refreshes every LanguageItem (LanguageMgr) and the
  /// screens (the façade's RefreshLanguage).
  void ChangeLanguage(TBL_LangaugeType dataLangaugeType);
  /// Developer aid: switches to the next language in value order, English after Indonesian.
  void ChangeLanguageTest();

  /// The stored "LanguageKey" (0 when never stored) and its write.
  static int32_t DB_LanguageKey();
  static void SetDB_LanguageKey(int32_t value);

 private:
  const TBL_LanguageData* Row(std::string_view id) const;
};

}  // namespace Common
