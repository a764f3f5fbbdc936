#pragma once
// A child process running `puzzles --headless --automation`, one command line in, one JSON
// answer line out. Its log (standard error) is dropped.
#include <sys/types.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace autoplay {

class ConsoleClient {
 public:
  /// Starts `program --headless --automation` with `args` added; Running() tells whether it did.
  ConsoleClient(const std::string& program, const std::vector<std::string>& args);
  ~ConsoleClient();
  ConsoleClient(const ConsoleClient&) = delete;
  ConsoleClient& operator=(const ConsoleClient&) = delete;

  bool Running() const { return pid_ > 0 && toChild_ && fromChild_; }
  /// Sends one command; the answer, or {"ok":false,"error":…} when the program ended or answered
  /// something that is not JSON.
  nlohmann::json Send(const std::string& command);
  /// Send, and whether the answer says ok.
  bool Ok(const std::string& command) { return Send(command).value("ok", false); }

 private:
  pid_t pid_ = -1;
  FILE* toChild_ = nullptr;
  FILE* fromChild_ = nullptr;
};

}  // namespace autoplay
