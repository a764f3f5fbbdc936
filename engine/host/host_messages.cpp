#include "engine/host/host_messages.h"

#include "engine/core/log.h"

namespace eng {

void HostMessages::Post(std::string method, std::string arg) {
  std::lock_guard<std::mutex> lock(mutex_);
  queue_.push_back({std::move(method), std::move(arg)});
}

size_t HostMessages::Deliver(const HostReceiver& receiver) {
  std::vector<HostMessage> batch;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    batch.swap(queue_);
  }
  if (batch.empty()) return 0;
  if (!receiver) {
    LogWarning("host: " + std::to_string(batch.size()) + " message(s) dropped, no receiver");
    return 0;
  }
  // Unlocked: the receiver may post, and native threads must not wait on game code.
  for (const HostMessage& m : batch) receiver(m.method, m.arg);
  return batch.size();
}

size_t HostMessages::Size() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return queue_.size();
}

}  // namespace eng
