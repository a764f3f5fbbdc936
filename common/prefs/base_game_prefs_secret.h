#pragma once
// The enciphered preference set: every value is turned into text, enciphered (AES-256-CBC,
// Base64) and stored under the MD5 of its name, so entries are neither readable nor guessable on
// the device. Reads go through an in-memory cache that is never cleared: entries changed in the
// store behind the set's back are not seen again in this run.
#include <cstdint>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "common/prefs/prefs_cipher.h"
#include "common/prefs/prefs_instance.h"
#include "engine/store/kv_store.h"

namespace Common {

/// The storage of an enciphered set; BaseGamePrefsSecret<T> adds the per-subclass singleton.
class SecretPrefs {
 public:
  /// Enciphers with the build's secret key and IV. `store` as for PlainPrefs: nullptr means the
  /// running engine's store.
  explicit SecretPrefs(eng::KvStore* store = nullptr);
  /// Enciphers with `keyText` (32 ASCII characters) and `ivBase64` (Base64 of 16 bytes). With a
  /// key or IV of the wrong size (logged) values live in the cache only and nothing is stored.
  SecretPrefs(std::string_view keyText, std::string_view ivBase64, eng::KvStore* store = nullptr);
  virtual ~SecretPrefs() = default;
  SecretPrefs(const SecretPrefs&) = delete;
  SecretPrefs& operator=(const SecretPrefs&) = delete;

  /// Sets the entry-name prefix; called with "" when the singleton is created.
  virtual void Init(std::string_view key) { key_ = key; }
  const std::string& Key() const { return key_; }
  void SetKey(std::string_view key) { key_ = key; }

  eng::KvStore& Store() const;
  void SetStore(eng::KvStore* store) { store_ = store; }

  /// Decimal separator used when writing floats: "" (the default) follows the device's number
  /// format at each write; "," writes 1.5 as "1,5", which still reads back as 1.5.
  void SetDecimalSeparator(std::string_view separator) { decimalSeparator_ = separator; }

  /// Store the value as text: decimal digits, the float in the device's number format, "1"/"0",
  /// the text itself, or the JSON of the object (null stores "").
  void SetInt(std::string_view str, int value);
  void SetLong(std::string_view str, int64_t value);
  void SetFloat(std::string_view str, float value);
  void SetDouble(std::string_view str, double value);
  void SetBool(std::string_view str, bool value);
  void SetString(std::string_view str, std::string_view value);
  void SetObj(std::string_view str, const nlohmann::ordered_json& value);

  /// The stored value or `def`. A text that does not parse as the type is logged
  /// ("int.TryParse:" + str + ":" + text, likewise long/float/double) and gives `def`. Floats
  /// read a decimal comma as a point.
  std::string GetString(std::string_view str, const std::string& def = "");
  int GetInt(std::string_view str, int def = 0);
  int64_t GetLong(std::string_view str, int64_t def = 0);
  float GetFloat(std::string_view str, float def = 0.f);
  double GetDouble(std::string_view str, double def = 0.0);
  /// True exactly when the stored text is "1".
  bool GetBool(std::string_view str, bool def = false);
  /// The stored JSON text, or "" when absent.
  std::string GetObj(std::string_view str);

  /// Caches `value` under `key` (the full name, prefix included) and stores it enciphered under
  /// GetHash(key).
  void SetStringSecret(std::string_view key, std::string_view value);
  /// The cached value of `key`; else the deciphered entry, or `def` when the entry is absent or
  /// damaged (logged). The result is cached either way, so a later read of an absent entry returns
  /// the first read's default whatever default it passes.
  std::string GetStringSecret(std::string_view key, std::string_view def);
  /// True when the store holds an entry named GetHash(key).
  bool HasKey(std::string_view key) const;

  static std::string GetHash(std::string_view key) { return PrefsCipher::GetHash(key); }
  /// See PrefsCipher; nothing when the cipher is not usable.
  std::optional<std::string> Encrypt(std::string_view rawString) const { return cipher_.Encrypt(rawString); }
  std::optional<std::string> Decrypt(std::string_view encString) const { return cipher_.Decrypt(encString); }

 private:
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };

  std::string FullKey(std::string_view str) const;
  std::string FloatText(float value) const;
  std::string DoubleText(double value) const;

  eng::KvStore* store_ = nullptr;
  std::string key_;
  std::string decimalSeparator_;
  PrefsCipher cipher_;
  std::unordered_map<std::string, std::string, Hash, std::equal_to<>> _prefDict;
};

/// An enciphered set with one lazily created instance per subclass T.
template <class T>
class BaseGamePrefsSecret : public SecretPrefs {
 public:
  /// The set, created on first access (which calls Init("")) and kept for the run.
  static T& Instance() { return PrefsInstance<T>(); }

 protected:
  using SecretPrefs::SecretPrefs;
};

}  // namespace Common
