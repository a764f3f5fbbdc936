/*
 * Checks the mapping between scene kinds, their numbers and their names, then drives scene changes
 * frame by frame on a headless engine. A request names a scene kind and may carry a callback; the
 * transition darkens a panel, loads the scene behind it, and fades the panel out again. A request
 * made while one is running is refused. The running state, the kind asked for and the overlay
 * object are static members of Transition, so the tests read them without holding an instance.
 * They start a change, run frames until it is idle, then look at the active scene.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/runtime/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "game/scene/scene_type.h"
#include "game/scene/transition.h"
#include "tests/support/headless_engine.h"

namespace Game {
namespace {

// Numbers and names are pinned separately, so reordering the members or renaming one fails here.
// 42 lies outside the values 0 to 9 and stands for a number that has no member.
TEST(SceneType, MembersHaveTheirValuesAndNames) {
  struct Case {
    SceneType type;
    int value;
    const char* name;
  };
  const Case cases[] = {{SceneType::None, 0, "None"},
                        {SceneType::Load, 1, "Load"},
                        {SceneType::Main, 2, "Main"},
                        {SceneType::Game1, 3, "Game1"},
                        {SceneType::Game2, 4, "Game2"},
                        {SceneType::Game3, 5, "Game3"},
                        {SceneType::Game3Guide, 6, "Game3Guide"},
                        {SceneType::Game4, 7, "Game4"},
                        {SceneType::Game5, 8, "Game5"},
                        {SceneType::Game_Conquest, 9, "Game_Conquest"}};
  for (const Case& c : cases) {
    EXPECT_EQ(static_cast<int>(c.type), c.value) << c.name;
    EXPECT_EQ(SceneTypeName(c.type), c.name);
    EXPECT_EQ(SceneTypeFromName(c.name), c.type);
  }
  EXPECT_EQ(SceneTypeName(static_cast<SceneType>(42)), "");
  EXPECT_EQ(SceneTypeFromName("game1"), std::nullopt) << "scene names match exactly";
  EXPECT_EQ(SceneTypeFromName(""), std::nullopt);
}

// Headless, deterministic frames; the scenes "Main" and "Game1" of the transition fixtures, no
// others, starting in "Main".
struct GameTransition : ::testing::Test {
  std::unique_ptr<eng::Engine> engine;
  void SetUp() override {
    engine = eng::test::StartHeadless(108, 192, [](eng::EngineConfig& config) {
      config.contentDir = std::string(PUZZLES_SOURCE_DIR) + "/tests/common/transition/fixtures";
    });
    ASSERT_TRUE(engine);
    ASSERT_TRUE(engine->Scenes().LoadSceneNow("Main"));
  }
  eng::World& W() { return engine->GetWorld(); }
  // Returns the frames it took, or `limit` when the change is still running, so a stuck transition
  // fails the callers' upper bounds instead of hanging the test.
  int RunToEnd(int limit = 600) {
    int frames = 0;
    for (; frames < limit && Transition::IsRunning(); frames++) engine->Frame();
    return frames;
  }
};

TEST_F(GameTransition, OnlyTheFirstOfTwoRequestsInAFrameTakesEffect) {
  std::vector<std::string> calls;
  // No frame runs between the two requests, so the first must mark the transition as running at
  // once. The refused request's callback is dropped with it, which the contents of `calls` show
  // later.
  EXPECT_TRUE(Transition::LoadScene(SceneType::Game1, [&] { calls.push_back("Game1"); }));
  EXPECT_FALSE(Transition::LoadScene(SceneType::Main, [&] { calls.push_back("Main"); }));
  EXPECT_EQ(Transition::curSceneType, SceneType::Game1);
  EXPECT_EQ(Transition::currentSceneType, "Game1");

  eng::GameObject* overlay = W().FindByPath("Transition");
  ASSERT_NE(overlay, nullptr);
  EXPECT_EQ(Transition::canvasObject.get(), overlay);
  EXPECT_EQ(overlay->GetComponents<Transition>().size(), 1u);
  EXPECT_EQ(overlay->GetComponent<eng::Canvas>()->SortingOrder(), 1000);
  // Frames are counted from a read scene, however long the worker thread takes to read it.
  auto* t = overlay->GetComponent<Transition>();
  // The load operation exists before the first frame: reading the scene begins with the request,
  // while the panel is still to darken.
  ASSERT_NE(t->m_Operation, nullptr);
  for (int i = 0; i < 5000 && t->m_Operation->Progress() < 0.9f; i++)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  engine->Frame();
  EXPECT_FALSE(Transition::LoadScene(SceneType::Main)) << "ignored while running, not queued";

  // The added 1 is the frame run just above, before the refused request.
  int frames = RunToEnd() + 1;
  // 0.25 s in, one opaque frame, the load, 0.1 s, 0.25 s out, one clear frame: about 0.6 s.
  EXPECT_GE(frames, 36);
  EXPECT_LE(frames, 45);
  EXPECT_EQ(calls, std::vector<std::string>{"Game1"});
  EXPECT_EQ(W().ActiveSceneName(), "Game1");
  engine->Frame();
  EXPECT_EQ(W().FindByPath("Transition"), nullptr);
  EXPECT_EQ(Transition::curSceneType, SceneType::Game1);

  EXPECT_TRUE(Transition::LoadScene(SceneType::Main)) << "idle again";
  RunToEnd();
  EXPECT_EQ(W().ActiveSceneName(), "Main");
}

TEST_F(GameTransition, ThePanelIsOpaqueBlackAtItsDarkest) {
  ASSERT_TRUE(Transition::LoadScene(SceneType::Game1, {}, 0.5f, false));
  // The reference turns false once the overlay is destroyed, which ends the loop. A frame can
  // destroy it, so it is tested again before the panel is read.
  eng::CompRef<Transition> t = Transition::canvasObject->GetComponent<Transition>();
  float darkest = 0;
  for (int i = 0; i < 600 && t; i++) {
    engine->Frame();
    if (eng::Image* p = t ? t->Panel() : nullptr) {
      darkest = std::max(darkest, p->Alpha());
      EXPECT_EQ(p->Color().r, 0);
      EXPECT_EQ(p->Color().g, 0);
      EXPECT_EQ(p->Color().b, 0);
    }
  }
  // `darkest` starts at 0, so a panel that was never seen fails too. The comparison is exact: an
  // alpha that stops just short of 1 would let the old scene show through.
  EXPECT_EQ(darkest, 1);
  EXPECT_EQ(W().ActiveSceneName(), "Main") << "no load asked for";
}

TEST_F(GameTransition, AKindWithoutASceneFadesBackAndSaysSo) {
  int calls = 0;
  eng::LogCapture cap;
  // The fixtures hold no scene for Game5, yet the request is accepted; the failure shows up later,
  // in the log.
  ASSERT_TRUE(Transition::LoadScene(SceneType::Game5, [&] { calls++; }));
  int frames = RunToEnd();
  EXPECT_LT(frames, 120) << "the panel does not stay up";
  EXPECT_EQ(calls, 0);
  EXPECT_GE(cap.Errors(), 1);
  EXPECT_TRUE(cap.Contains("'Game5' could not be loaded"));
  EXPECT_EQ(W().ActiveSceneName(), "Main");
  // This records the last accepted request, not the scene that is active: it still says Game5
  // while Main stays loaded.
  EXPECT_EQ(Transition::curSceneType, SceneType::Game5);
  EXPECT_TRUE(Transition::LoadScene(SceneType::Game1)) << "the next request is served";
  RunToEnd();
  EXPECT_EQ(W().ActiveSceneName(), "Game1");
}

}  // namespace
}  // namespace Game
