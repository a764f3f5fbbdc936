#pragma once
// Process-wide state (singletons, hooks, statics that outlive a world) says how to put itself
// back to its first state, so a test fixture resets all of it with one call and no list to keep:
//
//   // game_mgr.cpp, at namespace scope:
//   [[maybe_unused]] const bool kReset = eng::RegisterProcessReset("GameMgr", &GameMgr::ResetStatics);
//
//   // a fixture's TearDown, after its engine is gone:
//   eng::ResetProcessState();
//
// Registration happens during static initialisation of the file that holds the state, so only
// what a program links is reset. Resets run in registration order; each must stand alone.
// Main thread only (and never while an engine is running).
#include <functional>
#include <string>
#include <vector>

namespace eng {

/// Registers `reset` under `name` (for diagnostics); returns true so it can initialise a constant.
bool RegisterProcessReset(std::string name, std::function<void()> reset);

/// Runs every registered reset once, in registration order.
void ResetProcessState();

/// The names registered so far, in order.
std::vector<std::string> ProcessResetNames();

}  // namespace eng
