#include "tools/server/guarded_http.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace puzzles_server {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

bool WouldBlock(ssize_t n) { return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR); }

void DescribeEnd(int (*get)(int, sockaddr*, socklen_t*), socket_t sock, std::string& ip, int& port) {
  sockaddr_storage addr{};
  socklen_t len = sizeof addr;
  if (get(sock, reinterpret_cast<sockaddr*>(&addr), &len) != 0) return;
  char host[NI_MAXHOST];
  char service[NI_MAXSERV];
  if (getnameinfo(reinterpret_cast<sockaddr*>(&addr), len, host, sizeof host, service, sizeof service,
                  NI_NUMERICHOST | NI_NUMERICSERV) == 0) {
    ip = host;
    port = std::atoi(service);
  }
}

// One connection's socket, read through a buffer (httplib reads request lines a byte at a time).
// Every wait ends at the request's deadline, after the I/O timeout without progress, or when the
// server is interrupted; the socket itself is used without blocking.
class DeadlineStream final : public httplib::Stream {
 public:
  DeadlineStream(socket_t sock, int wakeFd, milliseconds ioTimeout)
      : sock_(sock), wakeFd_(wakeFd), ioTimeout_(ioTimeout) {}

  /// Starts a request: its deadline and the bytes it may still send.
  void Begin(Clock::time_point deadline, size_t allowance) {
    deadline_ = deadline;
    allowance_ = allowance;
  }
  /// True once a request sent more than its allowance: what follows is not a request.
  bool Overrun() const { return overrun_; }

  /// Ends sending, then reads and drops what the client still sends, for at most `most` (and not
  /// past the deadline): a client still sending a refused body would otherwise be reset before
  /// it reads the answer.
  void Linger(milliseconds most) {
    ::shutdown(sock_, SHUT_WR);
    deadline_ = std::min(deadline_, Clock::now() + most);
    for (;;) {
      if (!Wait(POLLIN, most)) return;
      const ssize_t n = ::recv(sock_, buffer_, sizeof buffer_, MSG_DONTWAIT);
      if (n == 0 || (n < 0 && !WouldBlock(n))) return;
    }
  }
  /// Waits at most `idle` (never past the deadline) for the next request to begin.
  bool WaitForRequest(milliseconds idle) const { return pos_ < len_ || Wait(POLLIN, idle); }

  bool is_readable() const override { return pos_ < len_ || Wait(POLLIN, ioTimeout_); }
  bool is_writable() const override { return Wait(POLLOUT, ioTimeout_); }

  ssize_t read(char* ptr, size_t size) override {
    if (pos_ == len_) {
      pos_ = len_ = 0;
      if (allowance_ == 0) {
        overrun_ = true;
        return -1;
      }
      ssize_t n = -1;
      do {
        if (!Wait(POLLIN, ioTimeout_)) return -1;
        n = ::recv(sock_, buffer_, std::min(sizeof buffer_, allowance_), MSG_DONTWAIT);
      } while (WouldBlock(n));
      if (n <= 0) return n;
      len_ = static_cast<size_t>(n);
      allowance_ -= len_;
    }
    const size_t n = std::min(size, len_ - pos_);
    std::memcpy(ptr, buffer_ + pos_, n);
    pos_ += n;
    return static_cast<ssize_t>(n);
  }

  ssize_t write(const char* ptr, size_t size) override {
    ssize_t n = -1;
    do {
      if (!Wait(POLLOUT, ioTimeout_)) return -1;
      n = ::send(sock_, ptr, size, MSG_NOSIGNAL | MSG_DONTWAIT);
    } while (WouldBlock(n));
    return n;
  }

  void get_remote_ip_and_port(std::string& ip, int& port) const override {
    DescribeEnd(&::getpeername, sock_, ip, port);
  }
  void get_local_ip_and_port(std::string& ip, int& port) const override {
    DescribeEnd(&::getsockname, sock_, ip, port);
  }
  socket_t socket() const override { return sock_; }

 private:
  // True when the socket is ready for `events` (or failed, which the next call then reports).
  bool Wait(short events, milliseconds limit) const {
    const auto left = std::chrono::ceil<milliseconds>(deadline_ - Clock::now());
    if (left.count() <= 0) return false;
    const int timeout = static_cast<int>(std::min(limit, left).count());
    pollfd fds[2] = {{sock_, events, 0}, {wakeFd_, POLLIN, 0}};
    int ready = -1;
    do {
      ready = ::poll(fds, 2, timeout);
    } while (ready < 0 && errno == EINTR);
    return ready > 0 && fds[1].revents == 0 && fds[0].revents != 0;
  }

  socket_t sock_;
  int wakeFd_;
  milliseconds ioTimeout_;
  Clock::time_point deadline_ = Clock::now();
  size_t allowance_ = 0;
  bool overrun_ = false;
  char buffer_[4096];
  size_t pos_ = 0;
  size_t len_ = 0;
};

// The library would cut every answer to whatever ranges a client names, however many and however
// they overlap; an answer that serves parts applies them itself, within limits.
void DropRanges(httplib::Request& req) { req.ranges.clear(); }

// Set by a handler that leaves its request's body unread: the connection cannot go on.
thread_local bool closeAfterAnswer = false;

// How long a refused request's remaining bytes are read and dropped before the connection closes.
constexpr milliseconds kLinger{2'000};

}  // namespace

GuardedHttp::GuardedHttp(ConnectionLimits limits) : limits_(limits) {
  if (::pipe2(wake_, O_CLOEXEC) != 0) wake_[0] = wake_[1] = -1;
  set_payload_max_length(limits_.maxBody);
  // Runs before any body is read, so a body too long is refused without being received.
  set_pre_routing_handler([max = limits_.maxBody](const httplib::Request& req, httplib::Response& res) {
    std::string coding = req.get_header_value("Transfer-Encoding");
    std::transform(coding.begin(), coding.end(), coding.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    const bool chunked = coding.find("chunked") != std::string::npos;
    const bool tooLong = req.get_header_value<uint64_t>("Content-Length") > max;
    if (!chunked && !tooLong) return HandlerResponse::Unhandled;
    res.status = chunked ? 411 : 413;
    res.set_content(chunked ? "a length is required" : "too large", "text/plain; charset=utf-8");
    CloseAfterAnswer();
    return HandlerResponse::Handled;
  });
}

GuardedHttp::~GuardedHttp() {
  for (const int fd : wake_) {
    if (fd >= 0) ::close(fd);
  }
}

void GuardedHttp::WidenBacklog() {
  if (svr_sock_ != INVALID_SOCKET) ::listen(svr_sock_, SOMAXCONN);  // a listening socket takes a new backlog
}

void GuardedHttp::CloseAfterAnswer() { closeAfterAnswer = true; }

void GuardedHttp::Interrupt() {
  if (wake_[1] < 0) return;
  const char byte = 1;
  [[maybe_unused]] const ssize_t n = ::write(wake_[1], &byte, 1);  // never read: stays readable
}

bool GuardedHttp::process_and_close_socket(socket_t sock) {
  DeadlineStream stream(sock, wake_[0], limits_.ioTimeout);
  bool ok = false;
  for (size_t n = 0; n < limits_.maxRequestsPerConnection && svr_sock_ != INVALID_SOCKET; ++n) {
    stream.Begin(Clock::now() + limits_.requestDeadline, ConnectionLimits::kHeadAllowance + limits_.maxBody);
    // A new connection may take its whole deadline to begin; a kept-alive one only a short while.
    if (!stream.WaitForRequest(n == 0 ? limits_.requestDeadline : limits_.keepAliveIdle)) break;
    bool closed = false;
    closeAfterAnswer = false;
    ok = process_request(stream, n + 1 == limits_.maxRequestsPerConnection, closed, DropRanges);
    if (closeAfterAnswer || stream.Overrun()) {
      stream.Linger(kLinger);
      break;
    }
    if (!ok || closed) break;
  }
  ::shutdown(sock, SHUT_RDWR);
  ::close(sock);
  return ok;
}

}  // namespace puzzles_server
