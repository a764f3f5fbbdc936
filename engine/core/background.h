#pragma once
// A few worker threads for the engine's background jobs: decoding pictures, converting long
// sounds, loading libraries, starting fontconfig.
//
// Why not a thread per job: while any thread is inside dlopen, glibc makes every new thread wait
// for it to finish, and the engine opens its large optional libraries (sound, web) on workers
// while the first frames draw. Threads made once, before those loads, never wait.
//
// Unlike std::async, the future's destructor does not wait: the owner of what a job uses must
// wait for the job (get or wait) before that goes away.
#include <functional>
#include <future>
#include <memory>
#include <type_traits>

namespace eng {

/// Makes the workers now if they do not exist yet (the engine calls it first thing). Later calls
/// do nothing; RunInBackground makes them on its first call otherwise.
void StartBackgroundWorkers();

/// Queues `task` for a worker (jobs start in the order queued, several at once).
void PostBackgroundTask(std::function<void()> task);

/// Runs `job` on a worker; its result (or exception) arrives through the future.
template <class F>
auto RunInBackground(F job) -> std::future<std::invoke_result_t<F>> {
  using R = std::invoke_result_t<F>;
  auto task = std::make_shared<std::packaged_task<R()>>(std::move(job));
  std::future<R> result = task->get_future();
  PostBackgroundTask([task] { (*task)(); });
  return result;
}

}  // namespace eng
