/*
 * Checks that RunInBackground runs jobs off the calling thread, returns their value or exception
 * through a future, and lets one job wait for another.
 */
#include "engine/core/background.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace eng {
namespace {

TEST(Background, JobsRunBesideTheCallerAndHandBackTheirResults) {
  StartBackgroundWorkers();
  StartBackgroundWorkers();  // a second call changes nothing
  const std::thread::id caller = std::this_thread::get_id();
  std::vector<std::future<int>> squares;
  std::atomic<int> elsewhere{0};
  for (int i = 0; i < 64; i++) {
    squares.push_back(RunInBackground([i, caller, &elsewhere] {
      if (std::this_thread::get_id() != caller) elsewhere++;
      return i * i;
    }));
  }
  for (int i = 0; i < 64; i++) EXPECT_EQ(squares[static_cast<size_t>(i)].get(), i * i);
  // Every get() above has returned, so all 64 increments are already done.
  EXPECT_EQ(elsewhere.load(), 64);

  std::future<std::string> failing =
      RunInBackground([]() -> std::string { throw std::runtime_error("bad picture"); });
  EXPECT_THROW(failing.get(), std::runtime_error) << "a job's exception reaches its owner";
  std::future<void> done = RunInBackground([] {});
  done.get();
}

// Several jobs run at once: one waiting for another, both queued, still finishes.
TEST(Background, JobsRunSideBySide) {
  std::promise<void> release;
  std::shared_future<void> gate = release.get_future().share();
  // The gate is copied into the job, while the promise is captured by reference and has to outlive
  // the job that sets it.
  std::future<void> waiting = RunInBackground([gate] { gate.wait(); });
  std::future<void> releasing = RunInBackground([&release] { release.set_value(); });
  // With a single worker, the first job would hold it at the gate and this get() would never
  // return.
  releasing.get();
  EXPECT_EQ(waiting.wait_for(std::chrono::seconds(10)), std::future_status::ready);
}

}  // namespace
}  // namespace eng
