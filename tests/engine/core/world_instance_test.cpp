// One instance per world: a component claims its world's slot, a second one is refused, the slot
// reads as empty once its component goes, and two worlds never see each other's instance. And
// the process-wide resets that fixtures run with one call.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/process_resets.h"
#include "engine/core/world.h"

namespace eng {
namespace {

class Manager : public Component {
 public:
  bool claimed = false;

 protected:
  void Awake() override { claimed = GetWorld().ClaimInstance(this); }
  void OnDestroy() override { GetWorld().ReleaseInstance(this); }
};

TEST(WorldInstance, FirstClaimHoldsUntilItsComponentGoes) {
  World w;
  auto* first = w.Create("First")->AddComponent<Manager>();
  auto* second = w.Create("Second")->AddComponent<Manager>();
  EXPECT_TRUE(first->claimed);
  EXPECT_FALSE(second->claimed) << "a duplicate is refused";
  EXPECT_EQ(w.Instance<Manager>(), first);
  EXPECT_TRUE(w.ClaimInstance(first)) << "claiming again is harmless";
  EXPECT_FALSE(w.ReleaseInstance(second)) << "only the holder releases";
  EXPECT_EQ(w.Instance<Manager>(), first);

  w.Destroy(&first->Owner());
  w.FlushDestroyed();
  EXPECT_EQ(w.Instance<Manager>(), nullptr);
  EXPECT_TRUE(w.ClaimInstance(second));
  EXPECT_EQ(w.Instance<Manager>(), second);

  // A newcomer can take the slot over; the one it replaced releases nothing.
  auto* third = w.Create("Third")->AddComponent<Manager>();
  w.TakeInstance(third);
  EXPECT_EQ(w.Instance<Manager>(), third);
  EXPECT_FALSE(w.ReleaseInstance(second));
  w.TakeInstance(second);

  // A component marked for destruction reads as gone at once.
  w.Destroy(second);
  EXPECT_EQ(w.Instance<Manager>(), nullptr);
}

TEST(WorldInstance, EachWorldHasItsOwn) {
  World a;
  auto* inA = a.Create("M")->AddComponent<Manager>();
  World b;  // the newest world is current
  EXPECT_EQ(World::CurrentInstance<Manager>(), nullptr) << "a's instance means nothing in b";
  auto* inB = b.Create("M")->AddComponent<Manager>();
  EXPECT_TRUE(inB->claimed);
  EXPECT_EQ(World::CurrentInstance<Manager>(), inB);
  a.MakeCurrent();
  EXPECT_EQ(World::CurrentInstance<Manager>(), inA);
}

TEST(ProcessResets, EveryRegisteredResetRunsInOrder) {
  static std::vector<std::string> ran;
  RegisterProcessReset("first", [] { ran.push_back("first"); });
  RegisterProcessReset("second", [] { ran.push_back("second"); });
  ran.clear();
  ResetProcessState();
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));
  const std::vector<std::string> names = ProcessResetNames();
  ASSERT_GE(names.size(), 2u);
  EXPECT_EQ(names[names.size() - 2], "first");
  EXPECT_EQ(names.back(), "second");
}

}  // namespace
}  // namespace eng
