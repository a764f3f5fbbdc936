#pragma once
// A headless 540 x 960 engine (the 1080 x 1920 layout at half scale: a quarter of the pixels to draw) with
// the shipped screen templates, a scripted host and a scene folder of the test's own: only the scenes a case
// writes there exist.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "common/appface/app_face.h"
#include "common/appface/asset_files.h"
#include "common/components/components.h"
#include "engine/core/process_resets.h"
#include "engine/host/scripted_host.h"
#include "engine/runtime/engine.h"
#include "engine/ui/rect_transform.h"
#include "framework/res/res_mgr.h"
#include "framework/ui/ui_mgr.h"
#include "game/appface/app_face_mgr.h"
#include "game/shell/game_mgr.h"
#include "game/ui/views/views.h"
#include "platform/appface/app_face.h"
#include "platform/bridge/game_to_platform.h"
#include "polygon/appface/app_face.h"
#include "tests/engine/store/temp_dir.h"
#include "tests/support/headless_engine.h"
#include "tests/support/scripted_engine.h"

namespace Game::test {

class HomeFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    engine = eng::test::StartHeadless(540, 960, [&](eng::EngineConfig& config) {
      eng::test::UseShippedContent(config, dir.Path().string());
    });
    ASSERT_TRUE(engine);
    host = eng::test::InstallScriptedHost(*engine);
    host->SetAnswer("PD_IsGetAdNetwork", "1");
    std::filesystem::create_directories(scenes.Path());
    engine->Scenes().SetSceneDir(scenes.Path().string());
    ZarResFrame::RegisterUIComponents(engine->GetWorld().Registry());
    Common::RegisterComponents(engine->GetWorld().Registry());
    RegisterViewComponents(engine->GetWorld().Registry());
    eng::ResetProcessState();
    Common::AssetFiles::SetPackagedRoot(std::string(PUZZLES_BINARY_DIR) + "/content/Resources");
    AppFaceMgr::Init();
    GameMgr::ResetStatics();
    ASSERT_NE(ZarResFrame::UIMgr::EnsureInstance(), nullptr);
  }
  void TearDown() override {
    engine.reset();
    eng::ResetProcessState();
  }

  /// A scene called `name` with nothing in it.
  void AddScene(const std::string& name) {
    std::ofstream(scenes.File(name + ".json")) << R"({"name": ")" << name << R"(", "objects": []})";
  }
  void Run(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); i++) engine->Frame();
  }
  /// The back key as the window gives it, and the frame that reads it.
  void PressBack() {
    engine->PressBack();
    engine->Frame();
  }
  /// A finger's press and release on the centre of `o`, hit-tested like a real one.
  void Tap(eng::GameObject* o) {
    ASSERT_NE(o, nullptr);
    const eng::Rect r = o->GetComponent<eng::RectTransform>()->ScreenRect();
    const float x = r.x + r.w / 2, y = r.y + r.h / 2;
    engine->GetPointer().Inject({eng::PointerEvent::Type::Press, x, y});
    engine->Frame();
    engine->GetPointer().Inject({eng::PointerEvent::Type::Release, x, y});
    engine->Frame();
  }

  eng::test::TempDir dir;
  eng::test::TempDir scenes;
  std::unique_ptr<eng::Engine> engine;
  eng::ScriptedHost* host = nullptr;
};

}  // namespace Game::test
