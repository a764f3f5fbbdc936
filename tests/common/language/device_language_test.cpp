// The device language from the desktop's locale.
#include "common/language/device_language.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// An empty name means that the language has no table member. Letter case, the separator and
// anything after a dot or @ make no difference. For Chinese a script outranks the region, so
// zh-Hans-HK is simplified although zh_HK is traditional, and zh alone is simplified. The language
// part has to match whole: "english" is not taken for "en".
TEST(DeviceLanguage, LocaleNamesTheTableMember) {
  struct Case {
    const char* locale;
    const char* name;
  };
  const Case cases[] = {
      {"en_US.UTF-8", "English"},
      {"en", "English"},
      {"ja_JP.UTF-8", "Japanese"},
      {"de_DE@euro", "German"},
      {"fr_CA", "French"},
      {"es-MX", "Spanish"},
      {"pt_BR.UTF-8", "Portuguese"},
      {"it_IT", "Italian"},
      {"ru_RU.KOI8-R", "Russian"},
      {"hi_IN", "Hindi"},
      {"ar_EG", "Arabic"},
      {"fa_IR.UTF-8", "Iran"},
      {"id_ID", "Indonesian"},
      {"in_ID", "Indonesian"},
      {"zh_CN.UTF-8", "ChineseSimplified"},
      {"zh_SG", "ChineseSimplified"},
      {"zh-Hans", "ChineseSimplified"},
      {"zh", "ChineseSimplified"},
      {"zh_TW.Big5", "ChineseTraditional"},
      {"zh_HK", "ChineseTraditional"},
      {"zh_MO", "ChineseTraditional"},
      {"zh-Hant", "ChineseTraditional"},
      {"zh_Hant_TW", "ChineseTraditional"},
      {"zh-Hans-HK", "ChineseSimplified"},
      {"JA_jp", "Japanese"},
      {"ko_KR.UTF-8", ""},
      {"C", ""},
      {"POSIX", ""},
      {"C.UTF-8", ""},
      {"", ""},
      {"english", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Common::LanguageNameOfLocale(c.locale), c.name) << c.locale;
}

// Sets an environment variable for one test and puts the old value back.
class EnvScope {
 public:
  EnvScope(const char* name, const char* value) : name_(name) {
    // Copied into a string before the variable changes, because the pointer from getenv may not
    // survive setenv or unsetenv.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~EnvScope() {
    // An unset variable and an empty one are different states, so a variable that did not exist is
    // removed again instead of being set to empty.
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  // Only the pointer is kept, so the name must outlive the scope; string literals do.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(DeviceLanguage, ComesFromTheLocaleUnlessSet) {
  // These variables can take precedence over LANG, so they are cleared to keep the machine's own
  // settings out of the result.
  EnvScope language("LANGUAGE", nullptr);
  EnvScope all("LC_ALL", nullptr);
  EnvScope messages("LC_MESSAGES", nullptr);
  EnvScope lang("LANG", "zh_TW.UTF-8");
  EXPECT_EQ(Common::DeviceLanguageName(), "ChineseTraditional") << Common::DesktopLocale();

  Common::SetDeviceLanguage("Hindi");
  EXPECT_EQ(Common::DeviceLanguageName(), "Hindi");
  // Taking the override away brings the locale back into use, which the check below depends on.
  Common::SetDeviceLanguage(std::nullopt);

  // Nested over the earlier LANG scope. Scopes end in reverse order, so this one restores
  // zh_TW.UTF-8 first and the outer one then restores the original value.
  EnvScope korean("LANG", "ko_KR.UTF-8");
  EXPECT_EQ(Common::DeviceLanguageName(), "");
}

}  // namespace
