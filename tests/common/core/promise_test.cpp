/*
 * Tests a list of callbacks that runs on every Resolve, with no memory of earlier values, so it
 * differs from a promise that settles once. Copies share one callback list, which lets a service
 * keep one copy and resolve it after handing out another. The remaining tests cover callbacks that
 * add more callbacks, throw, or destroy the promise during a Resolve.
 */
#include "common/core/promise.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/log.h"

namespace Common {
namespace {

TEST(Promise, ResolveWithoutCallbacksDoesNothing) {
  Promise<int> p;
  EXPECT_EQ(p.CallbackCount(), 0);
  p.Resolve(1);
  EXPECT_EQ(p.CallbackCount(), 0);
}

TEST(Promise, CallbacksRunInOrderOnEveryResolveAndLateOnesWaitForTheNext) {
  std::vector<std::string> got;
  Promise<bool, std::string> p;
  auto first = [&](bool ok, const std::string& s) { got.push_back("1" + std::string(ok ? "+" : "-") + s); };
  p.Then(first);
  // Unlike the listeners of a model, equal callbacks are not merged.
  p.Then(first);  // added twice: runs twice
  p.Resolve(true, "x");
  EXPECT_EQ(got, (std::vector<std::string>{"1+x", "1+x"}));
  p.Then([&](bool, const std::string& s) { got.push_back("late" + s); });
  got.clear();
  p.Resolve(false, "y");
  EXPECT_EQ(got, (std::vector<std::string>{"1-y", "1-y", "latey"}));
}

TEST(Promise, ACopyTakenBeforeAnyThenReachesTheCallersCallbacks) {
  // What a service does: keep a copy, hand the promise back, resolve the copy later.
  Promise<bool, std::string> kept;
  auto request = [&] {
    Promise<bool, std::string> p;
    // Copied while the list is still empty. The sharing must exist from construction, because a
    // list first made by Then would be missing from this copy.
    kept = p;
    return p;
  };
  std::string got;
  request().Then([&](bool ok, const std::string& text) { got = (ok ? "ok:" : "no:") + text; });
  // The promise returned by request() is already gone; the callback lives on through the list
  // shared with kept.
  kept.Resolve(true, "body");
  EXPECT_EQ(got, "ok:body");
}

TEST(Promise, ThreeValuesAndEmptyCallbacksAreSkipped) {
  int sum = 0;
  Promise<int, int, int> p;
  p.Then(nullptr);
  p.Then([&](int a, int b, int c) { sum += a * 100 + b * 10 + c; });
  p.Resolve(1, 2, 3);
  EXPECT_EQ(sum, 123);
  // The empty callback is skipped when resolving but still counted.
  EXPECT_EQ(p.CallbackCount(), 2);
}

TEST(Promise, ACallbackAddedDuringAResolveRunsInTheSamePass) {
  std::vector<int> order;
  Promise<int> p;
  p.Then([&](int v) {
    order.push_back(v);
    // Only the first run adds callbacks. The twenty additions can move the list's storage while
    // one of its callbacks is running, and all of them still run in this pass: one 2 and then
    // twenty times 20.
    if (order.size() == 1)
      for (int k = 0; k < 20; k++) p.Then([&](int w) { order.push_back(w * 10); });  // grows the list
  });
  p.Resolve(2);
  ASSERT_EQ(order.size(), 21u);
  EXPECT_EQ(order.front(), 2);
  EXPECT_EQ(order.back(), 20);
}

TEST(Promise, AThrowingCallbackIsLoggedAndTheRestRun) {
  int ran = 0;
  Promise<int> p;
  p.Then([](int) { throw std::runtime_error("broken reply"); });
  p.Then([&](int) { ran++; });
  eng::LogCapture cap;
  p.Resolve(0);
  EXPECT_EQ(ran, 1);
  EXPECT_TRUE(cap.Contains("broken reply"));
}

TEST(Promise, ACallbackMayDestroyThePromiseItIsResolvedFrom) {
  auto p = std::make_unique<Promise<int>>();
  int ran = 0;
  // Destroys the promise while its Resolve is still running. The pass must keep the callbacks
  // alive without the promise, or the second one could not run.
  p->Then([&](int) { p.reset(); });
  p->Then([&](int) { ran++; });
  p->Resolve(1);
  EXPECT_EQ(p, nullptr);
  EXPECT_EQ(ran, 1);
}

}  // namespace
}  // namespace Common
