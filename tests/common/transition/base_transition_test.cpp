/*
 * Drives a scene-changing fade through a headless engine and checks the panel's opacity, touch
 * blocking, callback timing and scene switch frame by frame. Fade supplies the start step, and the
 * fixture starts a fresh engine in "Main" for every test. A test calls Begin, then advances frames
 * until IsRunning turns false, and looks at the world afterwards. The running overlay is reached
 * through the static canvasObject, so the frame helper needs no pointer from the caller.
 */
#include "common/transition/base_transition.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/runtime/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "tests/support/headless_engine.h"

namespace Common {
namespace {

// A transition of the test's own kind, started the way the game starts its one.
class Fade : public BaseTransition<Fade> {
 public:
  static Fade* Begin(const std::string& scene, float duration, std::function<void()> inLoad, bool isLoad) {
    // Refuses before anything is created, so canvasObject and currentSceneType go on describing
    // the fade already running.
    if (IsRunning()) return nullptr;
    eng::GameObject* o = TransitionWorld()->Create("Fade");
    canvasObject = o->Ref();
    currentSceneType = scene;
    Fade* f = o->AddComponent<Fade>();
    f->StartFade(scene, duration, {0.2f, 0.4f, 0.6f, 1}, std::move(inLoad), isLoad);
    return f;
  }
};

// Headless, deterministic 1/60 s frames, a small picture; scenes "Main" and "Game1" from the
// fixture folder, starting in "Main".
struct Transitions : ::testing::Test {
  std::unique_ptr<eng::Engine> engine;
  void SetUp() override {
    engine = eng::test::StartHeadless(108, 192, [](eng::EngineConfig& config) {
      config.contentDir = std::string(PUZZLES_SOURCE_DIR) + "/tests/common/transition/fixtures";
    });
    // A fatal failure here makes the test framework skip the test body, so no test runs with a
    // null engine.
    ASSERT_TRUE(engine);
    ASSERT_TRUE(engine->Scenes().LoadSceneNow("Main"));
  }
  eng::World& W() { return engine->GetWorld(); }
  // Runs frames while the fade runs; the panel's alpha after each one (-1 once it is gone).
  std::vector<float> RunToEnd(int limit = 600) {
    // The limit of 600 frames is 10 s of game time at 1/60 s each; it ends the loop if a fade
    // never finishes.
    std::vector<float> alphas;
    for (int i = 0; i < limit && Fade::IsRunning(); i++) {
      engine->Frame();
      // Looked up again after each frame, because that frame may have removed the overlay. The
      // frame that removes it therefore still adds an entry, the closing -1.
      eng::GameObject* o = Fade::canvasObject.get();
      eng::Image* panel = o ? o->GetComponent<Fade>()->Panel() : nullptr;
      alphas.push_back(panel ? panel->Alpha() : -1);
    }
    return alphas;
  }
};

TEST_F(Transitions, WithoutALoadThePanelFadesInAndOutOverTheDuration) {
  bool called = false;
  Fade* fade = Fade::Begin(
      "Game1", 0.5f, [&] { called = true; }, false);
  ASSERT_NE(fade, nullptr);
  EXPECT_EQ(fade->m_Operation, nullptr);
  ASSERT_NE(fade->Panel(), nullptr);
  EXPECT_EQ(fade->Panel()->Color().r, 0.2f) << "the panel has the fade colour";
  EXPECT_EQ(fade->Panel()->Alpha(), 0) << "clear until the first frame has been drawn";

  std::vector<float> a = RunToEnd();
  // 15 frames to 0.25 s up (float sums may need a 16th), one opaque frame, 15 or 16 down, one
  // clear frame, then the overlay goes.
  ASSERT_GE(a.size(), 32u);
  ASSERT_LE(a.size(), 35u);
  // Half of 0.5 s is 15 frames, so a[0] is 1/15 and a[13] is 14/15. The 15th frame is left out
  // because rounding may leave it just short of 1.
  for (int i = 0; i < 14; i++) EXPECT_NEAR(a[i], (i + 1) / 15.0f, 1e-3f) << "frame " << i;
  // Finds the first fully opaque frame by searching, since rounding can move it by one; the later
  // checks count from it.
  size_t top = 0;
  while (top < a.size() && a[top] < 1) top++;
  ASSERT_LT(top, a.size());
  EXPECT_EQ(a[top + 1], 1) << "held opaque for one more frame";
  for (size_t i = top + 2; i + 1 < a.size(); i++) EXPECT_LE(a[i], a[i - 1]) << "frame " << i;
  EXPECT_NEAR(a[top + 2], 1 - 1 / 15.0f, 1e-3f);
  EXPECT_EQ(a.back(), -1) << "the overlay is gone";
  EXPECT_EQ(a[a.size() - 2], 0);
  EXPECT_FALSE(called);
  EXPECT_EQ(W().ActiveSceneName(), "Main");
  EXPECT_NE(W().FindByPath("MainMarker"), nullptr);
  EXPECT_EQ(W().FindByPath("Fade"), nullptr);
  EXPECT_NE(Fade::Begin("Game1", 0.5f, {}, false), nullptr) << "a new fade may start once it is over";
}

TEST_F(Transitions, TheOverlayTakesEveryTouchWhileItRuns) {
  engine->Frame();
  // The centre and two opposite corners of the 108 x 192 picture, so an overlay that covers only
  // part of the screen is caught.
  const eng::Vec2 points[] = {{54, 96}, {1, 1}, {107, 191}};
  for (eng::Vec2 p : points) {
    auto hits = engine->Events().RaycastAll(p);
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(hits.front().object->Name(), "Button") << "the screen below takes touches before the fade";
  }
  Fade* fade = Fade::Begin("Game1", 0.5f, {}, false);
  eng::GameObject* overlay = &fade->Owner();
  EXPECT_EQ(overlay->GetComponent<eng::Canvas>()->SortingOrder(), 1000);
  EXPECT_EQ(overlay->SceneId(), eng::kPersistentScene);
  for (int frame = 0; Fade::IsRunning(); frame++) {
    engine->Frame();
    // The frame just run may have ended the fade, and then the screen below rightly takes the
    // touches again.
    if (!Fade::IsRunning()) break;
    for (eng::Vec2 p : points) {
      auto hits = engine->Events().RaycastAll(p);
      ASSERT_FALSE(hits.empty());
      EXPECT_EQ(hits.front().object.get(), overlay) << "frame " << frame;
    }
  }
  engine->Frame();
  EXPECT_EQ(engine->Events().RaycastAll(points[0]).front().object->Name(), "Button");
}

TEST_F(Transitions, TheCallbackRunsOnceBetweenTheLoadAndTheSwitch) {
  int calls = 0;
  // Declared ahead of Begin because the callback captures it by reference and reads it in a later
  // frame, once Begin's result has been stored.
  Fade* fade = nullptr;
  bool oldSceneActive = false, newSceneAbsent = false;
  float progress = 0;
  fade = Fade::Begin(
      "Game1", 0.5f,
      [&] {
        calls++;
        // A missing operation gives -1, which fails the 0.9 check below instead of dereferencing
        // null.
        progress = fade->m_Operation ? fade->m_Operation->Progress() : -1;
        // Recorded inside the callback, since by the end of the run the new scene has replaced the
        // old one.
        oldSceneActive = W().ActiveSceneName() == "Main" && W().FindByPath("MainMarker") != nullptr;
        newSceneAbsent = W().FindByPath("Game1Marker") == nullptr;
      },
      true);
  ASSERT_NE(fade, nullptr);
  ASSERT_NE(fade->m_Operation, nullptr);
  EXPECT_FALSE(fade->m_Operation->AllowSceneActivation()) << "the switch is held back";

  // The scene is read while the panel darkens, but not switched in under a half-dark panel.
  float alphaAtSwitch = -1;
  eng::GameObject* overlay = &fade->Owner();
  for (int i = 0; i < 600 && Fade::IsRunning(); i++) {
    // Sampled before the frame, because the switch happens inside Frame and the alpha read
    // afterwards could belong to a later step of the fade.
    float before = fade->Panel() ? fade->Panel()->Alpha() : -1;
    engine->Frame();
    if (W().ActiveSceneName() == "Game1" && alphaAtSwitch < 0) alphaAtSwitch = before;
    if (W().ActiveSceneName() == "Game1" && Fade::IsRunning()) {
      EXPECT_EQ(Fade::canvasObject.get(), overlay) << "the overlay outlives the scene it covers";
    }
  }
  EXPECT_FALSE(Fade::IsRunning());
  EXPECT_EQ(calls, 1);
  EXPECT_GE(progress, 0.9f);
  EXPECT_TRUE(oldSceneActive);
  EXPECT_TRUE(newSceneAbsent);
  EXPECT_EQ(alphaAtSwitch, 1) << "switched in under the opaque panel";
  EXPECT_EQ(W().ActiveSceneName(), "Game1");
  EXPECT_NE(W().FindByPath("Game1Marker"), nullptr);
  EXPECT_EQ(W().FindByPath("MainMarker"), nullptr);
  EXPECT_EQ(Fade::currentSceneType, "Game1");
}

TEST_F(Transitions, ASceneThatCannotLoadFadesBackWithoutTheCallback) {
  int calls = 0;
  // Capturing starts before Begin so that a message logged during the start is caught too.
  eng::LogCapture cap;
  Fade* fade = Fade::Begin(
      "Nowhere", 0.5f, [&] { calls++; }, true);
  ASSERT_NE(fade, nullptr);
  std::vector<float> a = RunToEnd();
  // A 0.5 s fade takes about 35 frames, so 120 leaves ample room yet still catches a long wait.
  EXPECT_LT(a.size(), 120u) << "no waiting for a load that never comes";
  EXPECT_FALSE(Fade::IsRunning());
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(cap.Contains("'Nowhere' could not be loaded"));
  EXPECT_EQ(W().ActiveSceneName(), "Main");
  EXPECT_NE(W().FindByPath("MainMarker"), nullptr);
  // The last entry is the -1 of the removed overlay, so the one before it is the final alpha seen.
  EXPECT_EQ(a[a.size() - 2], 0) << "the panel cleared before it went";
}

TEST_F(Transitions, ACallbackThatThrowsStillLetsTheSceneSwitch) {
  eng::LogCapture cap;
  ASSERT_NE(Fade::Begin(
                "Game1", 0.2f, [] { throw std::runtime_error("boom"); }, true),
            nullptr);
  RunToEnd();
  EXPECT_FALSE(Fade::IsRunning());
  EXPECT_TRUE(cap.Contains("boom"));
  EXPECT_EQ(W().ActiveSceneName(), "Game1");
}

}  // namespace
}  // namespace Common
