#pragma once
// The ordered listener list behind every model (BaseModel<T>::m_DataUpdateViews).
#include <functional>
#include <string_view>
#include <vector>

#include "common/core/base_model_event.h"

namespace Common {

/// Listeners in order of registration, each at most once.
///
/// The list may change while it is being walked (a listener that closes a screen from inside
/// UpdateData unregisters others): a listener unregistered during a broadcast is not called
/// afterwards in it, and one registered during a broadcast is first called by the next one.
class ModelListeners {
 public:
  ModelListeners() = default;
  ~ModelListeners();
  ModelListeners(const ModelListeners&) = delete;
  ModelListeners& operator=(const ModelListeners&) = delete;

  /// Appends `view` unless it is null or already registered.
  void Add(BaseModelEvent* view);
  /// Removes `view` when present; otherwise nothing.
  void Remove(BaseModelEvent* view);
  bool Contains(const BaseModelEvent* view) const;
  /// Registered listeners (0 for a new model).
  int Count() const;

  /// Calls `call` on every listener, first registered first. An exception raised by one listener
  /// is logged as an error naming `modelName`, and the broadcast goes on with the next.
  void Broadcast(std::string_view modelName, const std::function<void(BaseModelEvent&)>& call);

 private:
  void Compact();

  std::vector<BaseModelEvent*> views_;  // null entries are listeners removed mid-broadcast
  int walking_ = 0;                     // broadcasts in progress (a listener may send again)
  bool holes_ = false;
};

}  // namespace Common
