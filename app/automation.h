#pragma once
// The automation console: line commands in, one JSON answer per line out (docs/automation.md).
#include <iosfwd>
#include <string>

#include "engine/runtime/engine.h"

namespace app {

class Automation {
 public:
  explicit Automation(eng::Engine& engine) : engine_(engine) {}
  /// Runs one command line and returns its one-line JSON answer.
  std::string Handle(const std::string& line);
  bool QuitRequested() const { return quit_; }

 private:
  eng::Engine& engine_;
  bool quit_ = false;
};

/// Reads commands until end of input or `quit`; returns the process exit code.
int RunAutomation(eng::Engine& engine, std::istream& in, std::ostream& out);

}  // namespace app
