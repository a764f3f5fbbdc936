// ResGameMgr over the built "Prefab" bundle in a headless engine: templates made into objects,
// parked objects handed out again oldest first, and what it does without a name or a template.
#include "game/res/res_game_mgr.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "tests/modes/grid/grid_scene_fixture.h"

namespace Game {
namespace {

class ResGameMgrTest : public grid_test::GridSceneTest {};

TEST_F(ResGameMgrTest, ItemsComeFromTheirTemplatesAndParkedOnesComeBackOldestFirst) {
  ResGameMgr* mgr = ResGameMgr::Instance();
  ASSERT_NE(mgr, nullptr);
  EXPECT_EQ(ResGameMgr::Instance(), mgr);
  eng::GameObject* a = mgr->GetItem("Wall");
  eng::GameObject* b = mgr->GetItem("Wall");
  ASSERT_TRUE(a && b);
  EXPECT_NE(a, b);
  EXPECT_EQ(a->Name(), "Wall");
  mgr->RecoveryItem("Wall", a);
  mgr->RecoveryItem("Wall", b);
  mgr->RecoveryItem("Wall", nullptr);
  EXPECT_FALSE(a->ActiveSelf());
  EXPECT_EQ(a->Parent(), &mgr->Owner());
  EXPECT_EQ(mgr->Parked("Wall"), 2u);
  EXPECT_EQ(mgr->GetItem("Wall"), a) << "parked, still inactive under the manager";
  EXPECT_EQ(a->Parent(), &mgr->Owner());
  EXPECT_EQ(mgr->GetItem("Wall"), b);
  // The tiles keep their own pool.
  mgr->RecoveryNumItem("Wall", a);
  EXPECT_EQ(mgr->Parked("Wall"), 0u);
  EXPECT_EQ(mgr->GetNumItem("Wall"), a);

  // The manager and its parked objects outlive the scene.
  mgr->RecoveryItem("Wall", b);
  ASSERT_TRUE(engine->Scenes().LoadSceneNow("Game4"));
  Run();
  EXPECT_EQ(ResGameMgr::Instance(), mgr);
  EXPECT_EQ(mgr->GetItem("Wall"), b);
}

TEST_F(ResGameMgrTest, NoNameOrNoTemplateGivesNothing) {
  ResGameMgr* mgr = ResGameMgr::Instance();
  eng::LogCapture log;
  EXPECT_EQ(mgr->GetItem(""), nullptr);
  EXPECT_EQ(log.Errors(), 0);
  EXPECT_EQ(mgr->GetItem("NoSuchItem"), nullptr);
  EXPECT_EQ(mgr->GetItem("DotItem", "/NoSuchFolder"), nullptr);
  EXPECT_GE(log.Errors(), 2);
  EXPECT_NE(mgr->GetItem("DotItem"), nullptr);
}

}  // namespace
}  // namespace Game
