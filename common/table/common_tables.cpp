// Field lists of the common library's tables: JSON member names are the field names.
#include "common/table/tbl_audio.h"
#include "common/table/tbl_language.h"
#include "common/table/tbl_server.h"

namespace Common {

// Errors stay in the reader, which TBL_CfgMgr::Fill asks once a record's Read has returned, so
// nothing is checked here. A new language column needs a line here, a name in the list below and a
// case in GetLanguage.
void TBL_LanguageData::Read(TBL_Reader& r) {
  r.Field("Key", Key);
  r.Field("English", English);
  r.Field("ChineseSimplified", ChineseSimplified);
  r.Field("Japanese", Japanese);
  r.Field("German", German);
  r.Field("French", French);
  r.Field("Spanish", Spanish);
  r.Field("Portuguese", Portuguese);
  r.Field("Italian", Italian);
  r.Field("Russian", Russian);
  r.Field("Hindi", Hindi);
  r.Field("ChineseTraditional", ChineseTraditional);
  r.Field("Arabic", Arabic);
  r.Field("Iran", Iran);
  r.Field("Indonesian", Indonesian);
  r.Field("Module", Module);
}

const char* TBL_LangaugeTypeName(TBL_LangaugeType type) {
  // Indexed by the enumerator's value, so the order must follow the enum.
  static constexpr const char* kNames[] = {
      "Key",     "English",    "ChineseSimplified", "Japanese", "German", "French",
      "Spanish", "Portuguese", "Italian",           "Russian",  "Hindi",  "ChineseTraditional",
      "Arabic",  "Iran",       "Indonesian"};
  const auto index = static_cast<int32_t>(type);
  // Both bounds are tested because a cast integer can hold any value. Out of range gives "" here,
  // whereas GetLanguage falls back to English.
  return index >= 0 && index <= kLastLanguage ? kNames[index] : "";
}

// Answers a reference to this record's own field, valid as long as the record is. An empty
// translation comes back empty; the English fallback serves only values outside the enum.
const std::string& TBL_LanguageData::GetLanguage(TBL_LangaugeType languageType) const {
  switch (languageType) {
    case TBL_LangaugeType::Key:
      return Key;
    case TBL_LangaugeType::English:
      return English;
    case TBL_LangaugeType::ChineseSimplified:
      return ChineseSimplified;
    case TBL_LangaugeType::Japanese:
      return Japanese;
    case TBL_LangaugeType::German:
      return German;
    case TBL_LangaugeType::French:
      return French;
    case TBL_LangaugeType::Spanish:
      return Spanish;
    case TBL_LangaugeType::Portuguese:
      return Portuguese;
    case TBL_LangaugeType::Italian:
      return Italian;
    case TBL_LangaugeType::Russian:
      return Russian;
    case TBL_LangaugeType::Hindi:
      return Hindi;
    case TBL_LangaugeType::ChineseTraditional:
      return ChineseTraditional;
    case TBL_LangaugeType::Arabic:
      return Arabic;
    case TBL_LangaugeType::Iran:
      return Iran;
    case TBL_LangaugeType::Indonesian:
      return Indonesian;
  }
  return English;  // a stored or passed value that names no language
}

// Fill calls Only_Key after this, so Key must be filled by then: 7 is looked up as "7".
void TBL_AudioData::Read(TBL_Reader& reader) {
  reader.Field("Key", Key);
  reader.Field("name", name);
  reader.Field("type", type);
  reader.Field("volume", volume);
  reader.Field("loop", loop);
  reader.Field("r", r);
}

// A parameter named r would hide the member r, hence the longer name.
void TBL_ServerData::Read(TBL_Reader& reader) {
  reader.Field("Key", Key);
  reader.Field("Url", Url);
  reader.Field("r", r);
}

}  // namespace Common
