#pragma once
// A headless engine with the shipped content, started the way the desktop program starts it
// (app/main.cpp) on a fresh temporary data folder, the privacy consent given on an earlier run.
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/game_setup.h"
#include "common/utils/random.h"
#include "engine/runtime/engine.h"

namespace bench_support {

/// The started engine, or null with `error` set. `dataDir` receives the data folder it uses.
inline std::unique_ptr<eng::Engine> StartShippedGame(const std::string& contentDir,
                                                     const std::string& generatedDir, int width, int height,
                                                     const char* name, std::string& dataDir,
                                                     std::string& error) {
  std::string pattern = (std::filesystem::temp_directory_path() / (std::string(name) + "_XXXXXX")).string();
  if (!mkdtemp(pattern.data())) {
    error = "no temporary data folder";
    return nullptr;
  }
  dataDir = pattern;
  eng::EngineConfig c;
  c.headless = true;
  c.renderWidth = width;
  c.renderHeight = height;
  c.contentDir = contentDir;
  c.generatedDir = generatedDir;
  c.dataDir = dataDir;
  auto engine = std::make_unique<eng::Engine>(c);
  if (!engine->Init()) {
    error = "the engine does not start";
    return nullptr;
  }
  Common::Utils::SetRandomSeed(20261223);
  app::StartGame(*engine);
  engine->Store().SetInt("IsPrivatcy", 1);
  return engine;
}

}  // namespace bench_support
