#pragma once
// The device's system language, named like the language table's members ("Japanese",
// "ChineseTraditional"). On the desktop it comes from the user's locale.
#include <optional>
#include <string>
#include <string_view>

namespace Common {

/// The member name a locale means: "ja_JP.UTF-8" -> "Japanese", "zh_TW" / "zh-Hant" ->
/// "ChineseTraditional", "zh_CN" / "zh" -> "ChineseSimplified", "fa_IR" -> "Iran", "in_ID" ->
/// "Indonesian". "" for a locale with no member ("ko_KR", "C", "POSIX", "").
std::string LanguageNameOfLocale(std::string_view locale);

/// The desktop's locale text: the first of SDL_GetPreferredLocales() as "lang_REGION", else the
/// first non-empty of LC_ALL, LC_MESSAGES, LANG; "" when none says anything.
std::string DesktopLocale();

/// The device language's member name: the one set with SetDeviceLanguage, else the desktop
/// locale's ("" when it names no member).
std::string DeviceLanguageName();

/// Fixes the device language name (tests, tools); nullopt goes back to the desktop locale.
void SetDeviceLanguage(std::optional<std::string> name);

}  // namespace Common
