/*
 * Keeps preference values as text in a memory cache and, enciphered, in a key-value store. The
 * typed setters format their value and pass it to SetStringSecret, which updates the cache first
 * and the store second. The typed getters turn their default into text, call GetStringSecret and
 * parse the result, so a default takes the same path as a stored value. The cache is keyed by the
 * full plain name, the store by that name's hash.
 */
#include "common/prefs/base_game_prefs_secret.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "build_settings.h"
#include "common/prefs/pref_text.h"
#include "common/prefs/prefs_store.h"
#include "engine/core/log.h"

namespace Common {

SecretPrefs::SecretPrefs(eng::KvStore* store)
    : SecretPrefs(BuildSettings::kSecretKey, BuildSettings::kSecretIv, store) {}

SecretPrefs::SecretPrefs(std::string_view keyText, std::string_view ivBase64, eng::KvStore* store)
    : store_(store), cipher_(keyText, ivBase64) {}

eng::KvStore& SecretPrefs::Store() const { return ResolvePrefsStore(store_); }

std::string SecretPrefs::FullKey(std::string_view str) const {
  std::string full;
  full.reserve(key_.size() + str.size());
  full += key_;
  full += str;
  return full;
}

// The separator is chosen at each call, so a change of the device's number format affects later
// writes but not text already cached or stored.
std::string SecretPrefs::FloatText(float value) const {
  return PrefText::FormatFloat(
      value, decimalSeparator_.empty() ? PrefText::DeviceDecimalSeparator() : decimalSeparator_);
}

std::string SecretPrefs::DoubleText(double value) const {
  return PrefText::FormatDouble(
      value, decimalSeparator_.empty() ? PrefText::DeviceDecimalSeparator() : decimalSeparator_);
}

void SecretPrefs::SetInt(std::string_view str, int value) {
  SetStringSecret(FullKey(str), std::to_string(value));
}
void SecretPrefs::SetLong(std::string_view str, int64_t value) {
  SetStringSecret(FullKey(str), std::to_string(value));
}
void SecretPrefs::SetFloat(std::string_view str, float value) {
  SetStringSecret(FullKey(str), FloatText(value));
}
void SecretPrefs::SetDouble(std::string_view str, double value) {
  SetStringSecret(FullKey(str), DoubleText(value));
}
void SecretPrefs::SetBool(std::string_view str, bool value) {
  SetStringSecret(FullKey(str), value ? "1" : "0");
}
void SecretPrefs::SetString(std::string_view str, std::string_view value) {
  SetStringSecret(FullKey(str), value);
}
void SecretPrefs::SetObj(std::string_view str, const nlohmann::ordered_json& value) {
  // Invalid UTF-8 in a text is replaced, because the strict handler would throw and abort the
  // save.
  SetStringSecret(FullKey(str), value.is_null()
                                    ? std::string()
                                    : value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

std::string SecretPrefs::GetString(std::string_view str, const std::string& def) {
  return GetStringSecret(FullKey(str), def);
}

int SecretPrefs::GetInt(std::string_view str, int def) {
  // The default goes in as text and is cached when the entry is absent: after GetInt("Coins", 5)
  // on an absent entry, GetInt("Coins", 9) parses the cached "5" and returns 5.
  const std::string text = GetStringSecret(FullKey(str), std::to_string(def));
  if (auto value = PrefText::ParseInt(text)) return *value;
  // The unparsable text stays in the cache, so each further read logs again until a new value is
  // set.
  eng::LogError("int.TryParse:" + std::string(str) + ":" + text);
  return def;
}

int64_t SecretPrefs::GetLong(std::string_view str, int64_t def) {
  const std::string text = GetStringSecret(FullKey(str), std::to_string(def));
  if (auto value = PrefText::ParseLong(text)) return *value;
  eng::LogError("long.TryParse:" + std::string(str) + ":" + text);
  return def;
}

float SecretPrefs::GetFloat(std::string_view str, float def) {
  std::string text = GetStringSecret(FullKey(str), FloatText(def));
  // "1,5" becomes "1.5" and parses whatever separator was used to write it. A text with a grouping
  // comma such as "1,234.5" becomes "1.234.5", which does not parse and gives the default.
  std::replace(text.begin(), text.end(), ',', '.');
  if (auto value = PrefText::ParseFloat(text)) return *value;
  eng::LogError("float.TryParse:" + std::string(str) + ":" + text);
  return def;
}

double SecretPrefs::GetDouble(std::string_view str, double def) {
  std::string text = GetStringSecret(FullKey(str), DoubleText(def));
  std::replace(text.begin(), text.end(), ',', '.');
  if (auto value = PrefText::ParseDouble(text)) return *value;
  eng::LogError("double.TryParse:" + std::string(str) + ":" + text);
  return def;
}

bool SecretPrefs::GetBool(std::string_view str, bool def) {
  // A text other than "1" is false without a log, even when `def` is true.
  return GetStringSecret(FullKey(str), def ? "1" : "0") == "1";
}

std::string SecretPrefs::GetObj(std::string_view str) { return GetStringSecret(FullKey(str), ""); }

void SecretPrefs::SetStringSecret(std::string_view key, std::string_view value) {
  // The cache is updated before enciphering, so the new value can be read in this run even when it
  // cannot be stored.
  auto it = _prefDict.find(key);
  if (it == _prefDict.end()) {
    _prefDict.emplace(std::string(key), std::string(value));
  } else {
    it->second = value;
  }
  auto enc = cipher_.Encrypt(value);
  if (!enc) {
    eng::LogError("SecretPrefs: " + GetHash(key) + " not stored: the cipher is not usable");
    // Leaves whatever the store already held under this hash, so a later run may still find the
    // older value.
    return;
  }
  Store().SetString(GetHash(key), *enc);
}

std::string SecretPrefs::GetStringSecret(std::string_view key, std::string_view def) {
  // A cached name never reaches the store, so after SetStore the names already read or written
  // keep their cached values.
  if (auto it = _prefDict.find(key); it != _prefDict.end()) return it->second;
  std::string value(def);
  const std::string hash = GetHash(key);
  eng::KvStore& store = Store();
  if (store.HasKey(hash)) {
    // A damaged entry (not Base64, not whole blocks, not a text) gives the default, never a crash.
    std::optional<std::string> plain;
    // An entry of another type leaves `plain` empty and therefore takes the same default path as a
    // text that fails to decipher.
    if (store.TypeOf(hash) == eng::KvStore::Type::String) {
      plain = cipher_.Decrypt(store.GetString(hash));
    } else {
      eng::LogError("SecretPrefs: entry " + hash + " is not a text entry");
    }
    if (plain) {
      value = std::move(*plain);
    } else {
      eng::LogError("SecretPrefs: entry " + hash + " is unreadable; using the default");
    }
  }
  // The name cannot be in the cache yet, since a hit has already returned. A default taken for a
  // damaged entry is cached too, but the entry itself is not overwritten.
  _prefDict.emplace(std::string(key), value);
  return value;
}

// No prefix is added here, unlike in the typed methods, so the caller passes the full name. The
// cache is not consulted: a default cached by a read does not count as an entry.
bool SecretPrefs::HasKey(std::string_view key) const { return Store().HasKey(GetHash(key)); }

}  // namespace Common
