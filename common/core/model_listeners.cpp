/*
 * Keeps the link between models and listeners on both sides: the list holds the listener, and the
 * listener remembers the list. Add and Remove update both, so whichever is destroyed first can
 * detach itself from the other. Broadcast tolerates listeners that join, leave or are destroyed
 * while it runs.
 */
#include "common/core/model_listeners.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/core/log.h"

namespace Common {

namespace {
void Forget(std::vector<ModelListeners*>& lists, const ModelListeners* list) {
  lists.erase(std::remove(lists.begin(), lists.end(), list), lists.end());
}
}  // namespace

BaseModelEvent::~BaseModelEvent() {
  // Remove() edits registeredIn_, so walk a copy.
  std::vector<ModelListeners*> lists = registeredIn_;
  for (ModelListeners* list : lists) list->Remove(this);
}

ModelListeners::~ModelListeners() {
  // Entries can be null where a listener left during a broadcast.
  for (BaseModelEvent* v : views_)
    if (v) Forget(v->registeredIn_, this);
}

void ModelListeners::Add(BaseModelEvent* view) {
  if (!view || Contains(view)) return;
  views_.push_back(view);
  view->registeredIn_.push_back(this);
}

void ModelListeners::Remove(BaseModelEvent* view) {
  if (!view) return;
  auto it = std::find(views_.begin(), views_.end(), view);
  if (it == views_.end()) return;
  Forget(view->registeredIn_, this);
  // A listener that leaves and rejoins mid-broadcast is appended at the end, since its old slot is
  // now null and Contains no longer finds it.
  if (walking_ > 0) {
    // Indices must stay put while a broadcast walks the list; the hole goes afterwards.
    *it = nullptr;
    holes_ = true;
  } else {
    views_.erase(it);
  }
}

bool ModelListeners::Contains(const BaseModelEvent* view) const {
  return view && std::find(views_.begin(), views_.end(), view) != views_.end();
}

int ModelListeners::Count() const {
  return static_cast<int>(std::count_if(views_.begin(), views_.end(), [](auto* v) { return v != nullptr; }));
}

void ModelListeners::Broadcast(std::string_view modelName, const std::function<void(BaseModelEvent&)>& call) {
  // A counter rather than a flag, because a listener may start another broadcast on the same list;
  // the inner one must not compact it under the outer one.
  walking_++;
  // Listeners added during this broadcast sit past `count` and wait for the next one.
  const size_t count = views_.size();
  for (size_t i = 0; i < count; i++) {
    // Indexed afresh on each pass: Add may reallocate the vector during a call, which would
    // invalidate iterators.
    BaseModelEvent* view = views_[i];
    if (!view) continue;
    try {
      call(*view);
    } catch (const std::exception& e) {
      eng::LogError(std::string(modelName) + ": a listener failed on a change: " + e.what());
    } catch (...) {
      // Catching everything also guarantees that the decrement below is reached; otherwise holes
      // would never be compacted again.
      eng::LogError(std::string(modelName) + ": a listener failed on a change");
    }
  }
  walking_--;
  if (walking_ == 0 && holes_) Compact();
}

void ModelListeners::Compact() {
  views_.erase(std::remove(views_.begin(), views_.end(), nullptr), views_.end());
  holes_ = false;
}

}  // namespace Common
