#pragma once
// string.find, string.match, string.gmatch and string.gsub for the sandbox: Lua 5.4's pattern
// matching, answer for answer, with its work counted. The standard matcher backtracks inside one
// C call, where the VM's instruction count never looks, so ("a"):rep(200):find(("a-"):rep(4).."b")
// would run for many seconds; here each step of matching is charged, and the charge can stop the
// match with a Lua error.
//
// A step is one attempt of the matcher at a place in the pattern, one character that a repeated
// item or %b scans, or one place where a plain search compares; comparisons of longer runs (a
// back reference, a long plain needle, a long [set]) count one step per 16 bytes.
#include <cstdint>

struct lua_State;

namespace ZarResFrame {

struct PatternBudget {
  /// Takes `steps` more steps of matching work done on L's behalf; raises a Lua error (and does
  /// not return) when they are more than the script may spend.
  void (*charge)(lua_State* L, int64_t steps);
};

/// Replaces find, match, gmatch and gsub in the table at the top of L's stack (the string
/// library) with the counted ones. `budget` must outlive the state.
void OpenCountedPatterns(lua_State* L, const PatternBudget* budget);

}  // namespace ZarResFrame
