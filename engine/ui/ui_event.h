#pragma once
// A list of listeners for one kind of screen-control event (a button's click, a toggle's change).
#include <functional>
#include <vector>

namespace eng {

template <class... Args>
class UiEvent {
 public:
  using Listener = std::function<void(Args...)>;

  /// Adds a listener; listeners run in the order they were added. An empty function is ignored.
  void AddListener(Listener listener) {
    if (listener) listeners_.push_back(std::move(listener));
  }
  void RemoveAllListeners() { listeners_.clear(); }
  int ListenerCount() const { return static_cast<int>(listeners_.size()); }

  /// Calls every listener. Listeners may add or remove listeners while it runs: the ones present
  /// when Invoke began are the ones called.
  void Invoke(Args... args) const {
    if (listeners_.empty()) return;
    if (listeners_.size() == 1) {
      Listener only = listeners_.front();  // a copy: the listener may clear the list
      only(args...);
      return;
    }
    std::vector<Listener> copy = listeners_;
    for (const Listener& l : copy) l(args...);
  }

 private:
  std::vector<Listener> listeners_;
};

}  // namespace eng
