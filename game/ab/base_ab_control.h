#pragma once
// One remote experiment: a small settings table, keyed by each record's Only_Key, that a feature
// reads. T is the experiment class, D its record type (Only_Key() and Read(Common::TBL_Reader&),
// the contract of the table records). The settings ship as a scrambled JSON text "AB_<ID>"; an
// experiment may also fetch newer ones (InitNetAB) and hand them to Load.
//
//   class AB_PolygonPuzzle : public Game::BaseABControl<AB_PolygonPuzzle, AB_PolygonPuzzleData> { ... };
//   const AB_PolygonPuzzleData* row = AB_PolygonPuzzle::Instance().GetData(1);
//
// A lazily created controller singleton (ZarResFrame::BaseControl), so it shares the routine
// helpers (WaitForFrame, WaitForSeconds) of the other controllers. Main thread only.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "common/table/tbl_cfg_mgr.h"
#include "common/table/tbl_reader.h"
#include "engine/core/json_depth.h"
#include "engine/core/log.h"
#include "framework/core/base_control.h"

namespace Game {

template <class T, class D>
class BaseABControl : public ZarResFrame::BaseControl<T> {
 public:
  using Record = D;

  /// The experiment number; its shipped settings are the text "AB_" + ID.
  virtual int ID() const = 0;

  /// Runs the initialisation (OnInit) unless it has run; creating the singleton already runs it.
  void Init() override {
    if (isInit) return;
    isInit = true;
    OnInit();
  }

  /// Replaces the records by those of `json`, an array of objects in record order. A text that
  /// does not parse, or a record that cannot be added (a bad field, a key already present), stops
  /// the load with the error line "ab JsonMapper.ToObject 失败 AB_<ID> <why>"; the records before
  /// it stay. An empty array is an empty map, no error. False after an error.
  virtual bool Load(const std::string& json) {
    dDataObj = Common::TBL_Dic<D>();
    std::string fault;
    std::string why;
    nlohmann::ordered_json doc = eng::ParseJsonWithin<nlohmann::ordered_json>(json, &why);
    if (doc.is_discarded()) {
      fault = why == "not valid JSON" ? "not JSON" : why;
    } else if (!doc.is_array()) {
      fault = "not an array of records";
    } else {
      for (size_t i = 0; i < doc.size() && fault.empty(); i++) {
        const auto& object = doc[i];
        if (!object.is_object()) {
          fault = "record " + std::to_string(i + 1) + ": not an object";
          break;
        }
        D record{};
        Common::TBL_Reader reader(object);
        record.Read(reader);
        if (!reader.Ok()) {
          fault = "record " + std::to_string(i + 1) + ": " + reader.Error();
        } else {
          std::string key = record.Only_Key();
          if (!dDataObj.Add(key, std::move(record)))
            fault = "record " + std::to_string(i + 1) + ": duplicate key \"" + key + "\"";
        }
      }
    }
    if (fault.empty()) return true;
    eng::LogError("ab JsonMapper.ToObject 失败 AB_" + std::to_string(ID()) + " " + fault);
    return false;
  }

  /// The record of `key`, or nullptr. An integer key is its decimal text: GetData(1) == GetData("1").
  const D* GetData(std::string_view key) const { return dDataObj.Find(key); }
  const D* GetData(int32_t key) const { return dDataObj.Find(std::to_string(key)); }
  /// Every record in settings order.
  const std::vector<D>& GetAllData() const { return dDataObj.Values(); }
  const Common::TBL_Dic<D>& GetDic() const { return dDataObj; }
  bool IsInit() const { return isInit; }

 protected:
  /// The shipped defaults first, then the network's.
  virtual void OnInit() {
    InitDefAB();
    InitNetAB();
  }
  virtual void InitDefAB() {}
  virtual void InitNetAB() {}

  bool isInit = false;
  Common::TBL_Dic<D> dDataObj;
};

}  // namespace Game
