#include "common/prefs/prefs_store.h"

#include "engine/core/log.h"
#include "engine/runtime/engine.h"

namespace Common {

eng::KvStore& ResolvePrefsStore(eng::KvStore* given) {
  if (given != nullptr) return *given;
  if (eng::Engine* engine = eng::Engine::Current()) return engine->Store();
  static eng::KvStore* const fallback = [] {
    eng::LogError("Prefs: no engine is running; preferences are kept in memory only");
    return new eng::KvStore();  // lives for the run, like the engine's store would
  }();
  return *fallback;
}

}  // namespace Common
