/*
 * Each call is logged and answered at once from a table, while replies wait in scheduled_ until
 * Update moves the clock to their due time and posts them to messages_. Call passes armed replies
 * through Reply, so they share one queue, one clock and one order counter with replies scheduled
 * directly. Messages are posted only from Update, so a flow that waits for one needs it to keep
 * running.
 */
#include "engine/host/scripted_host.h"

#include <algorithm>
#include <iterator>

namespace eng {

std::string ScriptedHost::Call(const std::string& method, const std::string& arg) {
  calls_.push_back({method, arg});
  auto [first, last] = armed_.equal_range(method);
  // Armed entries stay in the map, so a later call of the same method schedules them again.
  for (auto it = first; it != last; ++it) Reply(it->second.method, it->second.arg, it->second.delaySeconds);
  auto answer = answers_.find(method);
  return answer == answers_.end() ? std::string() : answer->second;
}

void ScriptedHost::Update(float realDeltaSeconds) {
  if (realDeltaSeconds > 0) now_ += realDeltaSeconds;
  // A microsecond of slack, so that frame times like 0.9f + 0.1f reach a 1 s delay.
  auto pending = [this](const Scheduled& s) { return s.due > now_ + 1e-6; };
  auto split = std::stable_partition(scheduled_.begin(), scheduled_.end(), pending);
  std::vector<Scheduled> due(std::make_move_iterator(split), std::make_move_iterator(scheduled_.end()));
  scheduled_.erase(split, scheduled_.end());
  std::sort(due.begin(), due.end(), [](const Scheduled& a, const Scheduled& b) {
    return a.due != b.due ? a.due < b.due : a.order < b.order;
  });
  for (Scheduled& s : due) messages_.Post(std::move(s.message.method), std::move(s.message.arg));
}

void ScriptedHost::Reply(std::string method, std::string arg, float delaySeconds) {
  Scheduled s;
  // A negative delay counts as 0; at now_ = 2, a delay of 0.5 gives due = 2.5.
  s.due = now_ + std::max(0.0f, delaySeconds);
  s.order = nextOrder_++;
  s.message = {std::move(method), std::move(arg)};
  scheduled_.push_back(std::move(s));
}

void ScriptedHost::ReplyOnCall(const std::string& onMethod, std::string method, std::string arg,
                               float delaySeconds) {
  armed_.emplace(onMethod, Armed{std::move(method), std::move(arg), delaySeconds});
}

size_t ScriptedHost::CallCount(const std::string& method) const {
  return static_cast<size_t>(
      std::count_if(calls_.begin(), calls_.end(), [&](const HostCall& c) { return c.method == method; }));
}

std::string ScriptedHost::LastArg(const std::string& method) const {
  for (auto it = calls_.rbegin(); it != calls_.rend(); ++it) {
    if (it->method == method) return it->arg;
  }
  return {};
}

}  // namespace eng
