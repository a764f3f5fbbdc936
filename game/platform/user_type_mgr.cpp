/*
 * Keeps a single flag, whether the player came through advertising, in memory and in the key-value
 * store. Init loads it through ReadStored, and SetAdUser later merges the host's answer into it,
 * then reports the resulting flag.
 */
#include "game/platform/user_type_mgr.h"

#include <string>

#include "engine/core/log.h"
#include "engine/runtime/engine.h"
#include "platform/bridge/game_to_platform.h"

namespace Game {
namespace {
const char* TrueFalse(bool b) { return b ? "True" : "False"; }
}  // namespace

eng::KvStore* UserTypeMgr::Store() const {
  if (store_) return store_;
  if (eng::Engine* engine = eng::Engine::Current()) return &engine->Store();
  eng::LogError("UserTypeMgr: no key-value store");
  return nullptr;
}

void UserTypeMgr::ReadStored() {
  eng::KvStore* store = Store();
  // Without a store, or with 0 or 2 stored, the flag is false.
  m_bSwitch = store && store->GetInt(kStoreKey, Unknown) == Advertising;
  ZarPlatform::GameToPlatform::Instance().Log(std::string("UserTypeMgr Init:") + TrueFalse(m_bSwitch));
}

void UserTypeMgr::SetAdUser(bool sw) {
  eng::KvStore* store = Store();
  // Only a stored 1 is final: a stored 2 can still become 1, but after 1 a call with false reports
  // "UserTypeMgr_1".
  if (store && store->GetInt(kStoreKey, Unknown) == Advertising) {
    m_bSwitch = true;
  } else {
    m_bSwitch = sw;
    if (store) store->SetInt(kStoreKey, sw ? Advertising : Organic);
  }
  ZarPlatform::GameToPlatform& bridge = ZarPlatform::GameToPlatform::Instance();
  bridge.LogOnly_Upload(std::string("UserTypeMgr_") + (m_bSwitch ? "1" : "0"));
  bridge.Log(std::string("UserTypeMgr new:") + TrueFalse(m_bSwitch));
}

}  // namespace Game
