/*
 * Runs five pairs of stored value and advertising answer through the user-type singleton, checking
 * its switch, the value written back and the single upload call.
 */
#include "game/platform/user_type_mgr.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/store/kv_store.h"
#include "tests/game/platform/receiver_fixture.h"

namespace Game::test {
namespace {

TEST_F(ReceiverTest, TheAdvertisingAnswerIsStoredAndOnceYesStaysYes) {
  struct Case {
    int stored;
    bool sw;
    bool bSwitch;
    int storedAfter;
  } cases[] = {
      {0, true, true, 1}, {0, false, false, 2}, {2, true, true, 1}, {2, false, false, 2}, {1, false, true, 1},
  };
  UserTypeMgr& mgr = UserTypeMgr::Instance();
  eng::KvStore& store = engine->Store();
  for (const Case& c : cases) {
    // ReadStored reloads the singleton from the value just written, so no case inherits the one
    // before. A stored 2 with a yes becomes 1, but a stored 1 with a no stays 1.
    store.SetInt("AdUserSwitch", c.stored);
    mgr.ReadStored();
    EXPECT_EQ(mgr.bSwitch(), c.stored == 1);
    host->ClearCalls();
    mgr.SetAdUser(c.sw);
    EXPECT_EQ(mgr.bSwitch(), c.bSwitch) << c.stored << " " << c.sw;
    EXPECT_EQ(store.GetInt("AdUserSwitch"), c.storedAfter) << c.stored << " " << c.sw;
    EXPECT_EQ(host->Calls(), (std::vector<eng::HostCall>{
                                 {"LogOnly_Upload", std::string("UserTypeMgr_") + (c.bSwitch ? "1" : "0")}}));
  }
}

}  // namespace
}  // namespace Game::test
