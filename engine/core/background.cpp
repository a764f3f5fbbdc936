#include "engine/core/background.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace eng {
namespace {

// Enough for the jobs of a start-up running side by side (a library load, fontconfig, a picture
// and the music); more would only compete with the renderer's own threads.
constexpr int kWorkers = 4;

class Workers {
 public:
  Workers() {
    for (int i = 0; i < kWorkers; i++) threads_.emplace_back([this] { Run(); });
  }
  ~Workers() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();  // queued jobs still run: their owners wait for them
  }
  void Post(std::function<void()> task) {
    {
      std::lock_guard lock(mutex_);
      queue_.push_back(std::move(task));
    }
    wake_.notify_one();
  }

 private:
  void Run() {
    for (;;) {
      std::function<void()> task;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
        if (queue_.empty()) return;
        task = std::move(queue_.front());
        queue_.pop_front();
      }
      task();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> queue_;
  bool stop_ = false;
  std::vector<std::thread> threads_;
};

Workers& TheWorkers() {
  static Workers workers;
  return workers;
}

}  // namespace

void StartBackgroundWorkers() { TheWorkers(); }

void PostBackgroundTask(std::function<void()> task) { TheWorkers().Post(std::move(task)); }

}  // namespace eng
