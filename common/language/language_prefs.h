#pragma once
// Where the chosen language is kept: the plain preference store, entry "LanguageKey".
#include "common/prefs/base_game_prefs.h"

namespace Common {

/// The plain preference set of the localisation service (no key prefix).
class LanguagePrefs : public BaseGamePrefs<LanguagePrefs> {
 public:
  /// 32-bit integer; 0 (the default) until a language has been chosen, else a TBL_LangaugeType.
  static constexpr const char* kLanguageKey = "LanguageKey";
};

}  // namespace Common
