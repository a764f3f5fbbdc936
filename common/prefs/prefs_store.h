#pragma once
// Which key-value store a preference set writes to.
#include "engine/store/kv_store.h"

namespace Common {

/// `given` when set; otherwise the running engine's store. With no engine running yet the values
/// go to an in-memory store of this process (logged once), so early reads never crash.
eng::KvStore& ResolvePrefsStore(eng::KvStore* given);

}  // namespace Common
