#pragma once
// Model singletons that broadcast integer change codes to their registered listeners.
//
//   class GameModel : public Common::BaseModel<GameModel> { ... };
//   GameModel::Instance().RegisterDataUpdate(this);        // a screen opening
//   GameModel::Instance().DataUpdate(GameModel::ENotice::RefreshCoins);
//
// There is no filtering by code at the model: each listener decides by the code what to do.
// Everything here runs on the main thread.
#include <concepts>
#include <cstdint>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "common/core/base_model_event.h"
#include "common/core/model_listeners.h"

namespace Common {

/// `T` is the model class itself; it needs a default constructor reachable from BaseModel<T>
/// (public, or private with `friend class Common::BaseModel<T>`).
template <class T>
class BaseModel {
 public:
  BaseModel(const BaseModel&) = delete;
  BaseModel& operator=(const BaseModel&) = delete;

  /// The model. Created on first access, which then calls Init(); lives until the process ends
  /// and is never replaced. Init() may itself use Instance(): it gets the same object.
  static T& Instance() {
    if (!instance) {
      instance = new T();  // never deleted: listeners may still leave it during static teardown
      static_cast<BaseModel<T>*>(instance)->Init();
    }
    return *instance;
  }

  /// Appends `view` to the listeners unless it is null or already registered.
  void RegisterDataUpdate(BaseModelEvent* view) { m_DataUpdateViews.Add(view); }
  /// Removes `view` when it is registered; otherwise nothing.
  void UnRegisterDataUpdate(BaseModelEvent* view) { m_DataUpdateViews.Remove(view); }
  /// Number of registered listeners.
  int ListenerCount() const { return m_DataUpdateViews.Count(); }
  bool IsRegistered(const BaseModelEvent* view) const { return m_DataUpdateViews.Contains(view); }

  /// Sends UpdateData(code) to every listener, first registered first. A listener that fails is
  /// logged and the others still get the code; the sender is not told.
  void DataUpdate(int32_t code) {
    m_DataUpdateViews.Broadcast(typeid(T).name(), [code](BaseModelEvent& v) { v.UpdateData(code); });
  }
  /// The same for an enumeration value: its integer value is sent.
  template <class E>
  requires std::is_enum_v<E>
  void DataUpdate(E codeObj) { DataUpdate(static_cast<int32_t>(codeObj)); }
  /// Sends UpdateData(code, value) likewise.
  void DataUpdate(int32_t code, const std::vector<std::string>& value) {
    m_DataUpdateViews.Broadcast(typeid(T).name(),
                                [code, &value](BaseModelEvent& v) { v.UpdateData(code, value); });
  }
  template <class E>
  requires std::is_enum_v<E>
  void DataUpdate(E codeObj, const std::vector<std::string>& value) {
    DataUpdate(static_cast<int32_t>(codeObj), value);
  }

 protected:
  BaseModel() = default;
  virtual ~BaseModel() = default;
  /// Called once, right after construction; empty here.
  virtual void Init() {}

  ModelListeners m_DataUpdateViews;

 private:
  inline static T* instance = nullptr;
};

}  // namespace Common
