#pragma once
// What every fuzz target shares: quiet logging (a reader's error lines are its normal answer to
// bad input, and printing them would cost more than the parse) and small input helpers.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/core/log.h"

namespace fuzz {

/// Switches the engine's log off unless PUZZLES_FUZZ_LOG=1 (to see why an input was refused).
inline void QuietLog() {
  const char* v = std::getenv("PUZZLES_FUZZ_LOG");
  eng::SetLogEnabled(v != nullptr && std::string_view(v) == "1");
  eng::SetLogDebug(false);
}

inline std::string_view AsText(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

/// Takes the first byte of the input (0 when empty) to choose between a target's entry points.
inline uint8_t TakeSelector(std::string_view& text) {
  if (text.empty()) return 0;
  uint8_t s = static_cast<uint8_t>(text.front());
  text.remove_prefix(1);
  return s;
}

/// Crashes with a message: a property the reader promises does not hold for this input.
[[noreturn]] inline void Broken(const char* what) {
  eng::SetLogEnabled(true);
  eng::LogError(std::string("fuzz: property broken: ") + what);
  std::abort();
}

}  // namespace fuzz
