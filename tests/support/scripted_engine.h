#pragma once
// A small headless engine whose host is a ScriptedHost: what the tests of the game's services use
// to see the calls the game makes to the host and to post the host's messages.
#include <memory>
#include <string>

#include "engine/host/scripted_host.h"
#include "engine/runtime/engine.h"
#include "tests/support/headless_engine.h"

namespace eng::test {

struct ScriptedEngine {
  std::unique_ptr<Engine> engine;
  ScriptedHost* host = nullptr;  // owned by the engine
};

/// Gives `engine` a scripted host and returns it (owned by the engine).
inline ScriptedHost* InstallScriptedHost(Engine& engine) {
  auto scripted = std::make_unique<ScriptedHost>(engine.Messages());
  ScriptedHost* host = scripted.get();
  engine.SetHost(std::move(scripted));
  return host;
}

/// A started 64 x 64 headless engine keeping its store in `dataDir`, with a scripted host;
/// engine is null when it could not start.
inline ScriptedEngine StartScriptedEngine(const std::string& dataDir) {
  ScriptedEngine out;
  out.engine = StartHeadless(64, 64, [&](EngineConfig& config) { config.dataDir = dataDir; });
  if (!out.engine) return out;
  out.host = InstallScriptedHost(*out.engine);
  return out;
}

}  // namespace eng::test
