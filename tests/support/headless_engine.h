#pragma once
// Started headless engines for tests: deterministic 1/60 s frames, offscreen drawing, no sound.
#include <functional>
#include <memory>
#include <string>

#include "engine/runtime/engine.h"

namespace eng::test {

/// A started headless engine drawing `width` x `height`; `configure` may set more (folders…).
/// Null when it could not start.
inline std::unique_ptr<Engine> StartHeadless(int width, int height,
                                             const std::function<void(EngineConfig&)>& configure = {}) {
  EngineConfig config;
  config.headless = true;
  config.renderWidth = width;
  config.renderHeight = height;
  if (configure) configure(config);
  auto engine = std::make_unique<Engine>(config);
  if (!engine->Init()) return nullptr;
  return engine;
}

/// Points `config` at the repository's content and what the build made of it (atlases, sounds,
/// packed bundles), with the store in `dataDir`.
inline void UseShippedContent(EngineConfig& config, const std::string& dataDir) {
  config.dataDir = dataDir;
  config.contentDir = std::string(PUZZLES_SOURCE_DIR) + "/content";
  config.generatedDir = std::string(PUZZLES_BINARY_DIR) + "/content";
}

}  // namespace eng::test
