// The localisation service of the language table: choosing, storing and answering the language.
#include "common/table/tbl_language.h"

#include "common/appface/app_face.h"
#include "common/language/device_language.h"
#include "common/language/language_mgr.h"
#include "common/language/language_prefs.h"
#include "engine/core/log.h"

namespace Common {

void TBL_Language::Init() {
  TBL_CfgMgr::Init();
  SetInitLanguageType();
}

// A stored choice wins over the device language. The first run without one stores its result, so
// changing the device language later has no effect while that entry remains.
void TBL_Language::SetInitLanguageType() {
  const std::string device = DeviceLanguageName();
  const int32_t stored = DB_LanguageKey();
  if (stored != 0) {
    // Kept as stored, even a value that names no language: lookups answer English for it.
    languageKey = static_cast<TBL_LangaugeType>(stored);
  } else {
    // English stands when no member name equals the device's: "ko_KR", for instance, gives the
    // device name "".
    languageKey = TBL_LangaugeType::English;
    for (int32_t v = kFirstLanguage; v <= kLastLanguage; v++) {
      if (device == TBL_LangaugeTypeName(static_cast<TBL_LangaugeType>(v))) {
        languageKey = static_cast<TBL_LangaugeType>(v);
        break;
      }
    }
    SetDB_LanguageKey(static_cast<int32_t>(languageKey));
  }
  eng::LogInfo("Language= System:" + device + "    Cur:" + TBL_LangaugeTypeName(languageKey));
}

// Lookups go through here so that a missing id is logged in one place; the callers turn the null
// into a visible marker text.
const TBL_LanguageData* TBL_Language::Row(std::string_view id) const {
  const TBL_LanguageData* row = GetData(id);
  if (row == nullptr) eng::LogError("Null Language " + std::string(id));
  return row;
}

std::string TBL_Language::GetLanguage(std::string_view id) const { return GetLanguage(id, languageKey); }

std::string TBL_Language::GetLanguage(std::string_view id, TBL_LangaugeType _type) const {
  const TBL_LanguageData* row = Row(id);
  // A missing id "Home_Title" shows as "Null_Home_Title".
  return row != nullptr ? row->GetLanguage(_type) : "Null_" + std::string(id);
}

std::string TBL_Language::GetLanguage(std::string_view id, const std::vector<std::string>& strs) const {
  // With the values {"5"} and a missing id "Home", the result is "Null5_Home".
  const TBL_LanguageData* row = Row(id);
  // The key is appended after formatting so that braces in a key are never taken as placeholders.
  if (row == nullptr) return FormatIndexed("Null{0}_", strs) + std::string(id);
  return FormatIndexed(row->GetLanguage(languageKey), strs);
}

// Changes and stores the language but leaves texts already shown as they are; ChangeLanguage also
// refreshes them.
void TBL_Language::SetLanguageKey(TBL_LangaugeType dataLangaugeType) {
  languageKey = dataLangaugeType;
  SetDB_LanguageKey(static_cast<int32_t>(dataLangaugeType));
}

void TBL_Language::ChangeLanguage(TBL_LangaugeType dataLangaugeType) {
  // This must come before the refreshes, which fetch texts again and would otherwise still get the
  // old language.
  SetLanguageKey(dataLangaugeType);
  LanguageMgr::Instance().RefreshLanguage();
  AppFace::Instance().RefreshLanguage();
}

void TBL_Language::ChangeLanguageTest() {
  int32_t next = static_cast<int32_t>(languageKey) + 1;
  // After kLastLanguage the cycle returns to kFirstLanguage. A stored value that names no language
  // can lie outside the range too, and it also restarts there.
  if (next < kFirstLanguage || next > kLastLanguage) next = kFirstLanguage;
  ChangeLanguage(static_cast<TBL_LangaugeType>(next));
}

int32_t TBL_Language::DB_LanguageKey() {
  // The default 0 is what SetInitLanguageType takes to mean that no language has been chosen.
  return LanguagePrefs::Instance().GetInt(LanguagePrefs::kLanguageKey, 0);
}

void TBL_Language::SetDB_LanguageKey(int32_t value) {
  LanguagePrefs::Instance().SetInt(LanguagePrefs::kLanguageKey, value);
}

}  // namespace Common
