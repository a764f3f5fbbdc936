#pragma once
// Configuration tables: one scrambled JSON array of records per table in the "Table" bundle,
// loaded on first use and looked up by each record's Only_Key.
//
// A table class T derives from TBL_CfgMgr<T, K> with its record class K and names its asset:
//
//   struct TBL_ColorData : Common::TBL_DataKey { int32_t Key = 0; ... void Read(TBL_Reader&); };
//   class TBL_Color : public Common::TBL_CfgMgr<TBL_Color, TBL_ColorData> {
//    public:
//     static constexpr const char* kTableName = "TBL_Color";
//   };
//   const TBL_ColorData* row = TBL_Color::Instance().GetData(3);
//
// Main thread only. Records are never copied out: GetData answers a pointer into the table,
// valid until RestartLoadData replaces the records (tables otherwise live for the run).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "common/table/tbl_data_key.h"
#include "common/table/tbl_reader.h"
#include "engine/core/log.h"

namespace Common {

/// Records by key, kept in file order.
template <class K>
class TBL_Dic {
 public:
  /// Adds `record` under `key`; false (nothing added) when the key is already present.
  bool Add(std::string key, K record) {
    if (index_.find(key) != index_.end()) return false;
    index_.emplace(std::move(key), records_.size());
    records_.push_back(std::move(record));
    return true;
  }
  /// The record of `key`, or nullptr.
  const K* Find(std::string_view key) const {
    auto it = index_.find(std::string(key));
    return it == index_.end() ? nullptr : &records_[it->second];
  }
  bool Contains(std::string_view key) const { return Find(key) != nullptr; }
  size_t Count() const { return records_.size(); }
  bool Empty() const { return records_.empty(); }
  /// Every record in file order.
  const std::vector<K>& Values() const { return records_; }
  auto begin() const { return records_.begin(); }
  auto end() const { return records_.end(); }

 private:
  std::vector<K> records_;
  std::unordered_map<std::string, size_t> index_;
};

/// Where table texts come from: the plain (unscrambled) JSON of the table named `tableName`, or
/// nullopt when there is none (the source logs why).
using TBL_TextSource = std::function<std::optional<std::string>(const std::string& tableName)>;

/// Replaces the process-wide table source and returns the previous one. An empty function
/// restores the default: the asset named after the table in the "Table" bundle, through the
/// common façade's LoadAb, unscrambled with the build's data key.
TBL_TextSource SetTableTextSource(TBL_TextSource source);
/// The plain JSON text of a table through the installed source; nullopt (logged) when missing.
std::optional<std::string> TBL_LoadTableText(const std::string& tableName);

/// Walks a table text: calls `onRecord(object, index)` for each element of the top-level array
/// in order, each element checked to be an object. `onRecord` answers an empty text to go on, or
/// the fault that stops the load. The first fault of any kind (not JSON, not an array, an element
/// that is not an object, a truncated text, a fault of onRecord) is logged as one error naming
/// `tableName`; what was handed over before it stays with the caller. False after a fault.
bool TBL_ForEachRecord(
    const std::string& tableName, const std::string& text,
    const std::function<std::string(const nlohmann::ordered_json& object, size_t index)>& onRecord);

template <class T, class K>
class TBL_CfgMgr {
 public:
  using Record = K;

  virtual ~TBL_CfgMgr() = default;

  /// The table, created and loaded (Init) on first access; lives for the run.
  static T& Instance() {
    static T& table = Create();
    return table;
  }

  /// Loads the records. Tables that do more after the load override it and call this first.
  virtual void Init() { dDataObj = LoadData(); }

  /// A new map filled from the table's asset. A missing asset leaves it empty; a fault keeps the
  /// records before it. Logs the JSON text (at the debug level: it is bulk data) and any fault
  /// (one error).
  virtual TBL_Dic<K> LoadData() {
    TBL_Dic<K> dic;
    std::optional<std::string> text = GetTableData();
    if (!text) {
      eng::LogError(std::string(T::kTableName) + ": table could not be loaded; it stays empty");
      return dic;
    }
    eng::LogDebug(std::string(T::kTableName) + " json:" + *text);
    Fill(dic, *text);
    return dic;
  }

  /// Replaces every record by those of `json` (tables delivered at run time), filled as LoadData
  /// fills them. Pointers from earlier GetData calls die here.
  virtual void RestartLoadData(const std::string& json) {
    eng::LogDebug("RestartLoadData json:" + json);
    TBL_Dic<K> dic;
    Fill(dic, json);
    dDataObj = std::move(dic);
  }

  /// The table's plain JSON text from the installed source (nullopt when missing).
  std::optional<std::string> GetTableData() const { return TBL_LoadTableText(T::kTableName); }

  /// The record of `key`, or nullptr when absent. Integer keys are their decimal text: "7", not "07".
  const K* GetData(std::string_view key) const { return dDataObj.Find(key); }
  const K* GetData(int32_t key) const { return dDataObj.Find(std::to_string(key)); }
  /// Every record in file order.
  const std::vector<K>& GetAllData() const { return dDataObj.Values(); }
  const TBL_Dic<K>& GetDic() const { return dDataObj; }

  /// Adds the records of `text` to `dic` in file order, up to the first fault (logged once).
  /// False after a fault. Below LoadData, so a table can be checked on plain text.
  static bool Fill(TBL_Dic<K>& dic, const std::string& text) {
    return TBL_ForEachRecord(T::kTableName, text, [&dic](const nlohmann::ordered_json& object, size_t index) {
      K record{};
      TBL_Reader reader(object);
      record.Read(reader);
      if (!reader.Ok()) return "record " + std::to_string(index + 1) + ": " + reader.Error();
      std::string key = record.Only_Key();
      if (!dic.Add(key, std::move(record))) {
        return "record " + std::to_string(index + 1) + ": duplicate key \"" + key + "\"";
      }
      return std::string();
    });
  }

 protected:
  TBL_Dic<K> dDataObj;

 private:
  static T& Create() {
    static T table;
    table.Init();
    return table;
  }
};

}  // namespace Common
