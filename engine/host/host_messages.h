#pragma once
// Messages from the host to the game. Native code posts them from whatever thread its SDK calls
// back on; the main loop delivers them in one place per frame, so game code reacts to an advert
// closing or a purchase finishing on its own thread and at a known moment.
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace eng {

struct HostMessage {
  std::string method;
  std::string arg;
  bool operator==(const HostMessage&) const = default;
};

using HostReceiver = std::function<void(const std::string& method, const std::string& arg)>;

/// A thread-safe queue of host messages.
class HostMessages {
 public:
  /// Queues a message; safe from any thread. Messages from one thread keep their order.
  void Post(std::string method, std::string arg);

  /// Hands every message queued so far to `receiver`, oldest first, on the calling thread (the main
  /// loop). Messages posted meanwhile, by the receiver included, wait for the next Deliver. With
  /// an empty receiver the messages are dropped with a warning. Returns the number handed over.
  size_t Deliver(const HostReceiver& receiver);

  /// Messages waiting for Deliver.
  size_t Size() const;

 private:
  mutable std::mutex mutex_;
  std::vector<HostMessage> queue_;
};

}  // namespace eng
