#pragma once
// A host for tests: it remembers every call, answers from a table and sends scheduled replies,
// so game flows that wait on the platform (an advert closing, a purchase) run without one.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/host/host.h"
#include "engine/host/host_messages.h"

namespace eng {

struct HostCall {
  std::string method;
  std::string arg;
  bool operator==(const HostCall&) const = default;
};

class ScriptedHost : public Host {
 public:
  /// Replies are posted into `messages`, which must outlive the host.
  explicit ScriptedHost(HostMessages& messages) : messages_(messages) {}

  /// Records the call, posts the replies armed with ReplyOnCall for `method`, and answers from
  /// the table ("" for methods without an answer).
  std::string Call(const std::string& method, const std::string& arg) override;

  /// Advances the host's clock and posts every reply that has come due, earliest first (replies
  /// due at the same time keep the order they were scheduled in).
  void Update(float realDeltaSeconds) override;

  /// Makes `method` answer `answer` from now on ("1" for a yes, say).
  void SetAnswer(const std::string& method, std::string answer) { answers_[method] = std::move(answer); }

  /// Posts (method, arg) once `delaySeconds` of Update time have passed; with 0 (or less) it is
  /// posted on the next Update.
  void Reply(std::string method, std::string arg, float delaySeconds);

  /// Every later call of `onMethod` schedules the message (method, arg) `delaySeconds` after it.
  void ReplyOnCall(const std::string& onMethod, std::string method, std::string arg, float delaySeconds);

  /// Every call so far, oldest first.
  const std::vector<HostCall>& Calls() const { return calls_; }
  /// Number of calls of `method` so far.
  size_t CallCount(const std::string& method) const;
  /// The argument of the latest call of `method`, or "" if there was none.
  std::string LastArg(const std::string& method) const;
  void ClearCalls() { calls_.clear(); }

  /// Replies scheduled and not yet posted.
  size_t ScheduledCount() const { return scheduled_.size(); }
  /// Seconds of Update time so far.
  double Time() const { return now_; }

 private:
  struct Scheduled {
    double due = 0;
    uint64_t order = 0;
    HostMessage message;
  };
  struct Armed {
    std::string method;
    std::string arg;
    float delaySeconds = 0;
  };

  HostMessages& messages_;
  std::map<std::string, std::string> answers_;
  std::multimap<std::string, Armed> armed_;
  std::vector<HostCall> calls_;
  std::vector<Scheduled> scheduled_;
  uint64_t nextOrder_ = 0;
  double now_ = 0;
};

}  // namespace eng
