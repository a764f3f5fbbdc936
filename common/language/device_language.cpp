/*
 * Turns a locale text into the member name of a language. DeviceLanguageName returns an injected
 * name when one is set; otherwise it passes the desktop's locale text through a lower-casing
 * splitter, and the first part is looked up in a fixed list. Chinese is settled before that
 * lookup, because its script depends on the parts after the language.
 */
#include "common/language/device_language.h"

#include <SDL_locale.h>
#include <SDL_stdinc.h>

#include <cctype>
#include <cstdlib>
#include <vector>

namespace Common {
namespace {

std::optional<std::string>& InjectedName() {
  static std::optional<std::string> name;
  return name;
}

std::string Lower(std::string_view text) {
  std::string out(text);
  // std::tolower is undefined for negative values other than EOF, so a char with its high bit set
  // has to pass through unsigned char.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// "zh_Hant_TW.UTF-8@latin" -> {"zh", "hant", "tw"}: codeset and modifier dropped.
std::vector<std::string> Parts(std::string_view locale) {
  const size_t end = locale.find_first_of(".@");
  // When neither mark occurs, `end` is npos and substr keeps the whole text.
  const std::string text = Lower(locale.substr(0, end));
  std::vector<std::string> parts;
  std::string part;
  for (char c : text) {
    if (c == '_' || c == '-') {
      parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  // The last part has no separator after it, so it is added here. This also gives "" one empty
  // part, which LanguageNameOfLocale needs for its call to front().
  parts.push_back(part);
  return parts;
}

bool IsTraditionalChinese(const std::vector<std::string>& parts) {
  // Index 0 is the language itself. The first part that decides wins: "zh_Hans_HK" is simplified,
  // because "hans" is met before "hk".
  for (size_t i = 1; i < parts.size(); i++) {
    const std::string& p = parts[i];
    if (p == "hant" || p == "tw" || p == "hk" || p == "mo") return true;
    if (p == "hans" || p == "cn" || p == "sg") return false;
  }
  return false;  // plain "zh": the simplified script is the common default
}

}  // namespace

std::string LanguageNameOfLocale(std::string_view locale) {
  const std::vector<std::string> parts = Parts(locale);
  const std::string& lang = parts.front();
  if (lang == "zh") return IsTraditionalChinese(parts) ? "ChineseTraditional" : "ChineseSimplified";
  struct Entry {
    const char* code;
    const char* name;
  };
  static constexpr Entry kNames[] =
      {
          {"en", "English"},    {"ja", "Japanese"},   {"de", "German"},  {"fr", "French"},
          {"es", "Spanish"},    {"pt", "Portuguese"}, {"it", "Italian"}, {"ru", "Russian"},
          {"hi", "Hindi"},      {"ar", "Arabic"},     {"fa", "Iran"},    {"id", "Indonesian"},
          {"in", "Indonesian"},  // the old code Java still reports for Indonesian
      };
  for (const Entry& e : kNames)
    if (lang == e.code) return e.name;
  return "";
}

std::string DesktopLocale() {
  if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
    std::string first;
    if (locales[0].language != nullptr) {
      first = locales[0].language;
      if (locales[0].country != nullptr) first += std::string("_") + locales[0].country;
    }
    // `first` holds its own copy by now, so the list can be freed.
    SDL_free(locales);
    if (!first.empty()) return first;
  }
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && value[0] != '\0') return value;
  }
  return "";
}

std::string DeviceLanguageName() {
  // An injected "" counts as set and is returned as it is; only nullopt leads on to the desktop
  // locale.
  if (InjectedName()) return *InjectedName();
  return LanguageNameOfLocale(DesktopLocale());
}

void SetDeviceLanguage(std::optional<std::string> name) { InjectedName() = std::move(name); }

}  // namespace Common
