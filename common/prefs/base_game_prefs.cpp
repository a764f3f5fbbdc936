/*
 * Puts typed values into a key-value store as integer, float or text entries and reads them back.
 * Each typed call joins the set's prefix to the entry name and resolves the store afresh, so a
 * changed prefix or store takes effect on the next call. No value is cached here. Booleans travel
 * as integers, while 64-bit integers and JSON travel as text.
 */
#include "common/prefs/base_game_prefs.h"

#include <nlohmann/json.hpp>

#include "common/prefs/pref_text.h"
#include "common/prefs/prefs_store.h"
#include "engine/core/log.h"

namespace Common {

eng::KvStore& PlainPrefs::Store() const { return ResolvePrefsStore(store_); }

// No separator goes between the parts: prefix "A" with name "BC" and prefix "AB" with name "C"
// both give the entry "ABC".
std::string PlainPrefs::FullKey(std::string_view str) const {
  std::string full;
  full.reserve(key_.size() + str.size());
  full += key_;
  full += str;
  return full;
}

void PlainPrefs::SetInt(std::string_view str, int value) { Store().SetInt(FullKey(str), value); }
void PlainPrefs::SetFloat(std::string_view str, float value) { Store().SetFloat(FullKey(str), value); }
void PlainPrefs::SetString(std::string_view str, std::string_view value) {
  Store().SetString(FullKey(str), value);
}
void PlainPrefs::SetBool(std::string_view str, bool value) { Store().SetInt(FullKey(str), value ? 1 : 0); }
void PlainPrefs::SetLong(std::string_view str, int64_t value) {
  Store().SetString(FullKey(str), std::to_string(value));
}
void PlainPrefs::SetObj(std::string_view str, const nlohmann::ordered_json& value) {
  // Invalid UTF-8 in a text is replaced rather than thrown on: a save must never abort.
  Store().SetString(FullKey(str), value.is_null()
                                      ? std::string()
                                      : value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

int PlainPrefs::GetInt(std::string_view str, int def) const { return Store().GetInt(FullKey(str), def); }
float PlainPrefs::GetFloat(std::string_view str, float def) const {
  return Store().GetFloat(FullKey(str), def);
}
std::string PlainPrefs::GetString(std::string_view str, const std::string& def) const {
  return Store().GetString(FullKey(str), def);
}
// The default passes through GetInt as 1 or 0, so an absent entry comes back as exactly `def`.
bool PlainPrefs::GetBool(std::string_view str, bool def) const { return GetInt(str, def ? 1 : 0) == 1; }

int64_t PlainPrefs::GetLong(std::string_view str, int64_t defaultValue) const {
  const std::string full = FullKey(str);
  eng::KvStore& store = Store();
  // The type is checked before the text is read, so an absent entry gives the default silently and
  // only an existing entry of another type is logged.
  if (store.TypeOf(full) != eng::KvStore::Type::String) {
    if (store.HasKey(full)) eng::LogError("long.Parse:" + full + ": not a text entry");
    return defaultValue;
  }
  const std::string text = store.GetString(full);
  if (auto value = PrefText::ParseLong(text)) return *value;
  eng::LogError("long.Parse:" + full + ":" + text);
  return defaultValue;
}

// An absent entry and one saved from a null value both give "", so the caller cannot tell them
// apart.
std::string PlainPrefs::GetObj(std::string_view str) const { return Store().GetString(FullKey(str), ""); }

}  // namespace Common
