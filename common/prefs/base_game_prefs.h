#pragma once
// The plain preference set: typed values stored unchanged in the device's key-value store under
// the set's key prefix followed by the entry name.
//
//   class MyPrefs : public Common::BaseGamePrefs<MyPrefs> { ... };
//   MyPrefs::Instance().SetInt("Coins", 5);
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

#include "common/prefs/prefs_instance.h"
#include "engine/store/kv_store.h"

namespace Common {

/// The storage of a plain set; BaseGamePrefs<T> adds the per-subclass singleton.
class PlainPrefs {
 public:
  /// `store`: where the entries live; nullptr (the usual value) means the running engine's store,
  /// looked up on every access. Tests pass their own store.
  explicit PlainPrefs(eng::KvStore* store = nullptr) : store_(store) {}
  virtual ~PlainPrefs() = default;
  PlainPrefs(const PlainPrefs&) = delete;
  PlainPrefs& operator=(const PlainPrefs&) = delete;

  /// Sets the key prefix; called with "" when the singleton is created. Subclasses may override.
  virtual void Init(std::string_view key) { key_ = key; }
  /// Prefix put before every entry name ("" usually).
  const std::string& Key() const { return key_; }
  void SetKey(std::string_view key) { key_ = key; }

  /// The store in use (see the constructor).
  eng::KvStore& Store() const;
  /// Replaces the store; nullptr returns to the engine's store.
  void SetStore(eng::KvStore* store) { store_ = store; }

  /// Integer, float and text entries, stored as they are.
  void SetInt(std::string_view str, int value);
  void SetFloat(std::string_view str, float value);
  void SetString(std::string_view str, std::string_view value);
  /// Integer entry: 1 for true, 0 for false.
  void SetBool(std::string_view str, bool value);
  /// Text entry holding the decimal digits ("-5").
  void SetLong(std::string_view str, int64_t value);
  /// Text entry holding the JSON of `value`; a null value stores "".
  void SetObj(std::string_view str, const nlohmann::ordered_json& value);

  /// The stored value, or `def` when the entry is absent (or holds another type).
  int GetInt(std::string_view str, int def = 0) const;
  float GetFloat(std::string_view str, float def = 0.f) const;
  std::string GetString(std::string_view str, const std::string& def = "") const;
  /// True exactly when the stored integer (or `def` as 1/0 when absent) is 1; a stored 2 is false.
  bool GetBool(std::string_view str, bool def = false) const;
  /// The stored decimal text as a 64-bit integer, or `defaultValue` when absent. A text that is
  /// not a number is logged and gives `defaultValue`.
  int64_t GetLong(std::string_view str, int64_t defaultValue = 0) const;
  /// The stored JSON text, or "" when absent; the caller parses it.
  std::string GetObj(std::string_view str) const;

 protected:
  std::string FullKey(std::string_view str) const;

 private:
  eng::KvStore* store_ = nullptr;
  std::string key_;
};

/// A plain set with one lazily created instance per subclass T (T must be default-constructible).
template <class T>
class BaseGamePrefs : public PlainPrefs {
 public:
  /// The set, created on first access (which calls Init("")) and kept for the run.
  static T& Instance() { return PrefsInstance<T>(); }

 protected:
  using PlainPrefs::PlainPrefs;
};

}  // namespace Common
