#pragma once
// A headless engine with the game's components and services and the shipped content, for the
// tests of the grid modes' scenes: load a scene, run frames, and move a finger in screen pixels.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/game_setup.h"
#include "common/appface/asset_files.h"
#include "common/audio/audio_mgr.h"
#include "engine/core/process_resets.h"
#include "engine/core/world.h"
#include "engine/input/pointer.h"
#include "engine/render/camera.h"
#include "engine/runtime/engine.h"
#include "game/modes/level_mgr.h"
#include "game/ui/ingame/ui_game.h"
#include "tests/engine/store/temp_dir.h"
#include "tests/support/headless_engine.h"
#include "tests/support/scripted_engine.h"

namespace grid_test {

class GridSceneTest : public ::testing::Test {
 protected:
  // A small picture keeps the frames cheap; positions scale with it.
  void SetUp() override { Start(360, 640); }

  void Start(int width, int height, float safeTop = 0, float safeBottom = 0) {
    engine.reset();
    engine = eng::test::StartHeadless(width, height, [&](eng::EngineConfig& config) {
      eng::test::UseShippedContent(config, dir.Path().string());
      config.safeTop = safeTop;
      config.safeBottom = safeBottom;
    });
    ASSERT_TRUE(engine);
    host = eng::test::InstallScriptedHost(*engine);
    host->SetAnswer("PlayInterstitialAd", "1");
    app::RegisterGameComponents(engine->GetWorld().Registry());
    eng::ResetProcessState();
    Common::AssetFiles::SetPackagedRoot(std::string(PUZZLES_BINARY_DIR) + "/content/Resources");
    Common::AudioMgr::Reset();
    app::StartGameServices(*engine);
    ForgetLevels();
  }

  void TearDown() override {
    Game::UIGame::SetActiveGame(nullptr);
    ForgetLevels();
    Common::AudioMgr::Reset();
    engine.reset();
    eng::ResetProcessState();
  }

  static void ForgetLevels() {
    Game::LevelMgr& mgr = Game::LevelMgr::Instance();
    mgr.levelData1 = nullptr;
    mgr.levelData2 = nullptr;
    mgr.SetTextSource({});
  }

  void Run(int frames = 1) {
    for (int i = 0; i < frames; i++) engine->Frame();
  }
  void RunSeconds(float s) { Run(static_cast<int>(s * 60 + 0.5f)); }

  eng::Vec2 Screen(eng::Vec2 world) {
    eng::Camera* cam = eng::Camera::Main(engine->GetWorld());
    return cam->WorldToScreen({world.x, world.y, 0});
  }

  void Pointer(eng::PointerEvent::Type type, eng::Vec2 px) {
    engine->GetPointer().Inject({type, px.x, px.y});
    Run();
  }

  // A finger pressed on the first screen point, moved through the rest in `steps` steps a leg,
  // lifted on the last.
  void DragScreen(const std::vector<eng::Vec2>& points, int steps = 3) {
    eng::Vec2 at = points.front();
    Pointer(eng::PointerEvent::Type::Press, at);
    for (size_t i = 1; i < points.size(); i++) {
      for (int s = 1; s <= steps; s++) {
        const float t = static_cast<float>(s) / static_cast<float>(steps);
        Pointer(eng::PointerEvent::Type::Move, at + (points[i] - at) * t);
      }
      at = points[i];
    }
    Pointer(eng::PointerEvent::Type::Release, at);
  }

  static bool Active(const eng::GameObject* o) { return o && o->ActiveInHierarchy(); }

  eng::test::TempDir dir;
  std::unique_ptr<eng::Engine> engine;
  eng::ScriptedHost* host = nullptr;
};

}  // namespace grid_test
