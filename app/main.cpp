// The desktop program: a portrait window (or none, with --headless), the game's frame loop and
// the automation console.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "app/automation.h"
#include "app/game_setup.h"
#include "app/options.h"
#include "app/screens_lab/screens_lab_director.h"
#include "app/showcase/showcase_director.h"
#include "common/appface/asset_files.h"
#include "common/utils/random.h"
#include "engine/core/log.h"
#include "engine/runtime/engine.h"
#include "framework/res/path_helper.h"
#include "framework/res/res_mgr.h"

namespace {

// Start-up timing (bench/startup): one byte to the descriptor PUZZLES_FIRST_FRAME_FD names, the
// moment the first frame has been presented, so shutdown is not counted in the start-up.
void ReportFirstFrame() {
  const char* fd = std::getenv("PUZZLES_FIRST_FRAME_FD");
  if (!fd || !*fd) return;
  const int n = std::atoi(fd);
  const char byte = 1;
  if (n > 2 && write(n, &byte, 1) == 1) close(n);
}

}  // namespace

int main(int argc, char** argv) {
  app::Options opt;
  std::string error;
  if (!app::ParseOptions(argc, argv, opt, error)) {
    std::fprintf(stderr, "%s\n\n%s", error.c_str(), app::Usage().c_str());
    return 2;
  }
  if (opt.help) {
    std::printf("%s", app::Usage().c_str());
    return 0;
  }
  eng::Engine engine(app::MakeConfig(opt));
  if (!engine.Init()) return 1;
  // Bundles and atlases hold textures of this engine's renderer: let them go before it does.
  struct ReleaseResources {
    ~ReleaseResources() { ZarResFrame::ResMgr::Reset(); }
  } releaseResources;
  // Replays must draw the same random numbers.
  if (engine.Config().deterministic) Common::Utils::SetRandomSeed(20261223);
  app::RegisterShowcase(engine.GetWorld().Registry());
  app::RegisterScreensLab(engine.GetWorld().Registry());
  app::StartGame(engine);
  if (!engine.Scenes().LoadSceneNow(opt.scene)) {
    std::fprintf(stderr, "cannot start: the scene '%s' does not load\n", opt.scene.c_str());
    return 1;
  }
  if (opt.exitAfterFirstFrame) {
    // Start-up timing: one frame of the start scene reaches the screen, then the normal shutdown.
    engine.Frame();
    ReportFirstFrame();
    return 0;
  }
  // A game that could not go on (Engine::Fail) has said why; its status says so too.
  const auto status = [&engine](int code) { return engine.Failure().empty() ? code : 1; };
  if (opt.automation) return status(app::RunAutomation(engine, std::cin, std::cout));
  if (opt.headless) {
    for (int i = 0; i < opt.frames && !engine.QuitRequested(); i++) engine.Frame();
    if (!engine.Failure().empty()) return 1;
    if (!opt.screenshot.empty() && !engine.Screenshot(opt.screenshot)) return 1;
    return 0;
  }
  if (!opt.screenshot.empty()) {
    for (int i = 0; i < opt.frames && !engine.QuitRequested(); i++) engine.Frame();
    engine.Screenshot(opt.screenshot);
  }
  engine.Run();
  return status(0);
}
