#pragma once
// Whether the player was acquired through advertising. The host tells the game once the install's
// source is known; the answer is kept as the integer "AdUserSwitch" of the device's key-value
// store (0 not known yet, 1 advertising, 2 organic), and once 1 it stays 1.
//
//   if (Game::UserTypeMgr::Instance().bSwitch()) { /* offers for advertising players */ }
#include "common/core/base_model.h"
#include "engine/store/kv_store.h"

namespace Game {

class UserTypeMgr : public Common::BaseModel<UserTypeMgr> {
 public:
  /// The store key of the answer.
  static constexpr const char* kStoreKey = "AdUserSwitch";
  enum StoredValue : int { Unknown = 0, Advertising = 1, Organic = 2 };

  /// The player counts as acquired through advertising.
  bool bSwitch() const { return m_bSwitch; }

  /// Records the host's answer: true for advertising. A stored 1 is kept whatever `sw` says;
  /// otherwise 1 or 2 is stored. Sends the one-time event "UserTypeMgr_1" or "UserTypeMgr_0"
  /// (the resulting bSwitch) and logs "UserTypeMgr new:True/False".
  void SetAdUser(bool sw);

  /// Reads bSwitch from the store again and logs "UserTypeMgr Init:True/False" (done once at
  /// creation; tests call it after swapping the store).
  void ReadStored();

  /// The store in use: nullptr (usual) is the running engine's store; tests pass their own.
  void SetStore(eng::KvStore* store) { store_ = store; }

 private:
  friend class Common::BaseModel<UserTypeMgr>;
  UserTypeMgr() = default;
  void Init() override { ReadStored(); }
  /// The store, or nullptr (logged) with no engine.
  eng::KvStore* Store() const;

  bool m_bSwitch = false;
  eng::KvStore* store_ = nullptr;
};

}  // namespace Game
