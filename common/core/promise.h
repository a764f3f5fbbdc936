#pragma once
// Callback lists through which asynchronous services (web requests, network time) hand back
// one, two or three values:
//
//   Common::Promise<bool, std::string> p = ServerMgr::WebGet(url);
//   p.Then([](bool ok, const std::string& text) { ... });
//
// A promise keeps no record of having been resolved and no value: a callback added after a
// Resolve runs only on a later Resolve, and resolving again runs every callback again. Copies
// share one callback list, so the copy a service keeps reaches the callbacks its caller adds.
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"

namespace Common {

template <class... Ts>
requires(sizeof...(Ts) >= 1 && sizeof...(Ts) <= 3) class Promise {
 public:
  using Callback = std::function<void(Ts...)>;

  /// Appends `onResolved` (the same callback added twice runs twice). An empty function is kept
  /// in its place and skipped.
  void Then(Callback onResolved) { resolveCallbacks->push_back(std::move(onResolved)); }

  /// Calls every callback in order with the values. A callback added by another callback during
  /// this pass runs in it too. A callback that throws is logged and the rest still run. Nothing
  /// happens when no callback was ever added.
  void Resolve(const Ts&... values) {
    // Held here so a callback that drops the promise does not pull the list from under the loop.
    std::shared_ptr<std::vector<Callback>> list = resolveCallbacks;
    for (size_t i = 0; i < list->size(); i++) {
      Callback cb = (*list)[i];  // a copy: Then() inside the call may move the list's storage
      if (!cb) continue;
      try {
        cb(values...);
      } catch (const std::exception& e) {
        eng::LogError(std::string("a promise callback failed: ") + e.what());
      } catch (...) {
        eng::LogError("a promise callback failed");
      }
    }
  }

  /// Callbacks added so far (0 before the first Then).
  int CallbackCount() const { return static_cast<int>(resolveCallbacks->size()); }

 private:
  // Made with the promise (not at the first Then): a copy taken before any Then must share it.
  std::shared_ptr<std::vector<Callback>> resolveCallbacks = std::make_shared<std::vector<Callback>>();
};

}  // namespace Common
