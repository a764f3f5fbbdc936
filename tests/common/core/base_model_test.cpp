/*
 * Tests the broadcast model: a singleton per type that sends integer codes, with or without a list
 * of strings, to registered listeners. Recorders write what they hear into one shared journal, so
 * a single comparison checks who was called, in what order and with what. The later tests change
 * the listener list, throw, broadcast again or destroy a listener from inside a callback, where a
 * plain loop over the list would skip, repeat or touch a dead entry.
 */
#include "common/core/base_model.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/core/base_game_model.h"
#include "engine/core/log.h"

namespace Common {
namespace {

// Each test uses a model of its own: models live for the run and are never reset.
template <int N>
class TestModel : public BaseModel<TestModel<N>> {
 public:
  int initCalls = 0;
  bool sameInstanceInInit = false;

 protected:
  void Init() override {
    initCalls++;
    // Asks for the instance while it is still being set up. The object must already be reachable
    // here, or the call would start a second creation.
    sameInstanceInInit = &TestModel::Instance() == this;
  }
};

enum class Notice : int32_t { A = 0, Ready = 102 };

// Records what it was sent into a shared journal, tagged with its name.
struct Recorder : BaseModelEvent {
  std::string name;
  // Not owned. The tests declare the journal before the recorders, so it outlives them.
  std::vector<std::string>* journal = nullptr;
  // Called for the plain code only; the overload with strings records and does nothing more.
  std::function<void(int32_t)> onCode;  // runs after recording
  Recorder(std::string n, std::vector<std::string>* j) : name(std::move(n)), journal(j) {}
  void UpdateData(int32_t code) override {
    journal->push_back(name + ":" + std::to_string(code));
    if (onCode) onCode(code);
  }
  void UpdateData(int32_t code, const std::vector<std::string>& value) override {
    std::string s = name + ":" + std::to_string(code);
    for (const auto& v : value) s += "," + v;
    journal->push_back(s);
  }
};

using Journal = std::vector<std::string>;

TEST(BaseModel, InstanceIsCreatedOnceAndInitSeesItself) {
  auto& m = TestModel<1>::Instance();
  EXPECT_EQ(&m, &TestModel<1>::Instance());
  EXPECT_EQ(m.initCalls, 1);
  EXPECT_TRUE(m.sameInstanceInInit);
  EXPECT_EQ(m.ListenerCount(), 0);
  EXPECT_EQ(&BaseGameModel::Instance(), &BaseGameModel::Instance());
}

TEST(BaseModel, ListenersAreCalledInRegistrationOrderEachOnceAndUnknownRemovalsAreHarmless) {
  auto& m = TestModel<2>::Instance();
  Journal j;
  Recorder a("a", &j), b("b", &j), c("c", &j);
  // b goes first on purpose, so the expected order can only come from registration and not from
  // the names.
  m.RegisterDataUpdate(&b);
  m.RegisterDataUpdate(&a);
  // A repeated registration neither adds a second call nor moves b behind a.
  m.RegisterDataUpdate(&b);  // already there
  m.RegisterDataUpdate(nullptr);
  m.UnRegisterDataUpdate(&c);  // never registered
  m.UnRegisterDataUpdate(nullptr);
  EXPECT_EQ(m.ListenerCount(), 2);
  m.DataUpdate(7);
  m.DataUpdate(8, {"x", "y"});
  EXPECT_EQ(j, (Journal{"b:7", "a:7", "b:8,x,y", "a:8,x,y"}));
  m.UnRegisterDataUpdate(&b);
  j.clear();
  m.DataUpdate(9);
  EXPECT_EQ(j, (Journal{"a:9"}));
  m.UnRegisterDataUpdate(&a);
}

TEST(BaseModel, EnumerationValuesAreSentAsTheirIntegers) {
  auto& m = TestModel<3>::Instance();
  Journal j;
  Recorder a("a", &j);
  m.RegisterDataUpdate(&a);
  m.DataUpdate(Notice::Ready);
  m.DataUpdate(Notice::A, {"t"});
  // The model's own event type goes through the same conversion and arrives as 1000.
  m.DataUpdate(BaseModelEventType::RefreshCamMgrBounds);
  EXPECT_EQ(j, (Journal{"a:102", "a:0,t", "a:1000"}));
  m.UnRegisterDataUpdate(&a);
}

TEST(BaseModel, AFailingListenerIsLoggedAndTheLaterOnesStillHearTheCode) {
  auto& m = TestModel<4>::Instance();
  Journal j;
  Recorder a("a", &j), b("b", &j), c("c", &j);
  a.onCode = [](int32_t) { throw std::runtime_error("bad state"); };
  // Throws an int, which a handler for std::exception alone would let through; it has to be caught
  // and logged as well, hence two errors.
  b.onCode = [](int32_t) { throw 5; };
  m.RegisterDataUpdate(&a);
  m.RegisterDataUpdate(&b);
  m.RegisterDataUpdate(&c);
  eng::LogCapture cap;
  m.DataUpdate(1);
  EXPECT_EQ(j, (Journal{"a:1", "b:1", "c:1"}));
  EXPECT_EQ(cap.Errors(), 2);
  EXPECT_TRUE(cap.Contains("bad state"));
}

// A listener may change the list from inside UpdateData: the removed are not called again in
// that broadcast, the added wait for the next one, and nothing is skipped or called twice.
TEST(BaseModel, ListenersMayRegisterAndUnregisterDuringABroadcast) {
  auto& m = TestModel<5>::Instance();
  Journal j;
  Recorder a("a", &j), b("b", &j), c("c", &j), d("d", &j);
  m.RegisterDataUpdate(&a);
  m.RegisterDataUpdate(&b);
  m.RegisterDataUpdate(&c);
  // The list goes from a, b, c to c, d, b while a is being called. Code 1 still reaches c, but not
  // b, although b is registered again by then: its new entry counts as a newcomer.
  a.onCode = [&](int32_t code) {
    if (code != 1) return;
    m.UnRegisterDataUpdate(&a);  // itself
    m.UnRegisterDataUpdate(&b);  // one not reached yet
    m.RegisterDataUpdate(&d);    // a newcomer
    m.RegisterDataUpdate(&b);    // back again, now after d
  };
  m.DataUpdate(1);
  EXPECT_EQ(j, (Journal{"a:1", "c:1"}));
  j.clear();
  m.DataUpdate(2);
  EXPECT_EQ(j, (Journal{"c:2", "d:2", "b:2"}));
  EXPECT_EQ(m.ListenerCount(), 3);
  m.UnRegisterDataUpdate(&b);
  m.UnRegisterDataUpdate(&c);
  m.UnRegisterDataUpdate(&d);
}

TEST(BaseModel, ANestedBroadcastReachesEveryoneAndKeepsTheOuterOneIntact) {
  auto& m = TestModel<6>::Instance();
  Journal j;
  Recorder a("a", &j), b("b", &j), c("c", &j);
  m.RegisterDataUpdate(&a);
  m.RegisterDataUpdate(&b);
  m.RegisterDataUpdate(&c);
  b.onCode = [&](int32_t code) {
    // b also hears the inner code 2, so without this check it would broadcast without end.
    if (code == 1) {
      m.UnRegisterDataUpdate(&a);
      m.DataUpdate(2);
    }
  };
  m.DataUpdate(1);
  // The inner broadcast finishes before the outer one goes on to c. Removing a, which lies before
  // the current position, must not shift the outer pass so that it skips c or calls b again.
  EXPECT_EQ(j, (Journal{"a:1", "b:1", "b:2", "c:2", "c:1"}));
  EXPECT_EQ(m.ListenerCount(), 2);
  m.UnRegisterDataUpdate(&b);
  m.UnRegisterDataUpdate(&c);
}

TEST(BaseModel, ADestroyedListenerLeavesEveryModelEvenMidBroadcast) {
  auto& m1 = TestModel<7>::Instance();
  auto& m2 = TestModel<8>::Instance();
  Journal j;
  auto gone = std::make_unique<Recorder>("gone", &j);
  Recorder killer("killer", &j), after("after", &j);
  m1.RegisterDataUpdate(gone.get());
  m2.RegisterDataUpdate(gone.get());
  // Copying takes over the name and the journal but no registration; otherwise the models would
  // hold a listener that never registered.
  Recorder copy = *gone;  // a copy is registered nowhere
  EXPECT_FALSE(m1.IsRegistered(&copy));
  // No unregister call comes first: destroying the listener has to remove it from both models.
  gone.reset();
  EXPECT_EQ(m1.ListenerCount(), 0);
  EXPECT_EQ(m2.ListenerCount(), 0);

  auto victim = std::make_unique<Recorder>("victim", &j);
  m1.RegisterDataUpdate(&killer);
  m1.RegisterDataUpdate(victim.get());
  m1.RegisterDataUpdate(&after);
  // The victim is next in line when it is destroyed, so the running broadcast has to notice the
  // removal before it gets there.
  killer.onCode = [&](int32_t) { victim.reset(); };  // a screen destroyed by a listener
  m1.DataUpdate(3);
  EXPECT_EQ(j, (Journal{"killer:3", "after:3"}));
  m1.UnRegisterDataUpdate(&killer);
  m1.UnRegisterDataUpdate(&after);
}

}  // namespace
}  // namespace Common
