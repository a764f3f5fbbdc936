// The back key in every mode's scene, found through the mode table: the scene as the program
// loads it, the in-game screen in front, the key pausing as its pause button does and going on
// with the game from the pause screen.
#include <gtest/gtest.h>

#include <string>

#include "framework/ui/ui_mgr.h"
#include "game/modes/mode_table.h"
#include "game/scene/scene_type.h"
#include "tests/modes/grid/grid_scene_fixture.h"

namespace Game {
namespace {

using ZarResFrame::UIMgr;

class InGameBackKey : public grid_test::GridSceneTest {
 protected:
  // Drawing is most of a frame's cost; the screens need no more than a thumbnail.
  void SetUp() override { Start(135, 240); }
  void PressBack() {
    engine->PressBack();
    Run();
  }
  // The tap the key gives lands on a screen that has come to rest.
  void Settle() { RunSeconds(0.4f); }
};

TEST_F(InGameBackKey, EveryModesInGameScreenPausesAndGoesOn) {
  int scenes = 0;
  for (const ModeInfo& mode : Modes::All())
    for (SceneType type : {mode.scene, mode.home.guideScene}) {
      const std::string scene(SceneTypeName(type));
      if (type == SceneType::None || !engine->Scenes().Exists(scene)) continue;
      SCOPED_TRACE(scene);
      scenes++;
      ASSERT_TRUE(engine->Scenes().LoadSceneNow(scene));
      Settle();
      ZarResFrame::IUI* inGame = UIMgr::BackScreen();
      ASSERT_NE(inGame, nullptr);
      eng::GameObject* pauseBt = inGame->BackButton();
      ASSERT_NE(pauseBt, nullptr) << inGame->ClassName() << " has no way back";
      EXPECT_TRUE(Active(pauseBt)) << inGame->ClassName();

      PressBack();
      Settle();
      ZarResFrame::IUI* pause = UIMgr::BackScreen();
      ASSERT_NE(pause, inGame) << "the key did not pause " << inGame->ClassName();
      EXPECT_NE(pause->ClassName().find("Pause"), std::string::npos) << pause->ClassName();
      ASSERT_NE(pause->BackButton(), nullptr);

      PressBack();
      Settle();
      EXPECT_FALSE(pause->IsShow());
      EXPECT_EQ(UIMgr::BackScreen(), inGame);
      EXPECT_EQ(engine->GetWorld().ActiveSceneName(), scene) << "going on stays in the game";
    }
  EXPECT_GE(scenes, 6) << "Games 1 to 5 and the number-merge tutorial";
}

}  // namespace
}  // namespace Game
