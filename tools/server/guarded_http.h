#pragma once
// httplib's server with each connection served under limits of time and size. The library waits
// for each read and write on its own but knows no end for a whole request, so a client that
// trickles its request a byte at a time would hold a worker for ever; here every request has a
// deadline, from the moment the server waits for it to the last byte of its answer. Nor does it
// bound how many header lines a request has or how long a body sent in chunks is; here a request
// may send at most its headers' allowance and the largest body.
#include <httplib.h>

#include <chrono>
#include <cstddef>

namespace puzzles_server {

/// How long a connection may hold a worker and how much a request may send. Usual values are the
/// defaults.
struct ConnectionLimits {
  /// From waiting for a request to the last byte of its answer; a connection past it is closed.
  std::chrono::milliseconds requestDeadline{30'000};
  /// The longest wait for a client to send more of its request or take more of the answer.
  std::chrono::milliseconds ioTimeout{5'000};
  /// How long a kept-alive connection may stay quiet before its next request begins.
  std::chrono::milliseconds keepAliveIdle{1'000};
  /// Requests one connection may make before it is closed (the last answer says so).
  size_t maxRequestsPerConnection = 20;
  /// The largest request body: a longer declared one is answered 413 unread; a body of unknown
  /// length (in chunks) is answered 411. Bytes of headers are allowed besides, kHeadAllowance.
  size_t maxBody = 64 * 1024;
  static constexpr size_t kHeadAllowance = 64 * 1024;
};

class GuardedHttp : public httplib::Server {
 public:
  explicit GuardedHttp(ConnectionLimits limits);
  ~GuardedHttp() override;
  GuardedHttp(const GuardedHttp&) = delete;
  GuardedHttp& operator=(const GuardedHttp&) = delete;

  /// Lets the bound socket queue as many connections as the system allows (the library asks for
  /// 5): a burst of clients, or a few stalled ones, must not see their connections refused while
  /// the loop starts its workers or hands one over. Call after binding.
  void WidenBacklog();

  /// Called from a handler: the connection closes after this answer (its request's body was not
  /// read, so no next request could be found after it).
  static void CloseAfterAnswer();

  /// Ends every connection's waits at once and closes them; call it before stop(), which would
  /// otherwise wait for open connections to run out their time.
  void Interrupt();

 private:
  bool process_and_close_socket(socket_t sock) override;

  ConnectionLimits limits_;
  int wake_[2] = {-1, -1};  ///< a pipe: readable once Interrupt() has written to it
};

}  // namespace puzzles_server
