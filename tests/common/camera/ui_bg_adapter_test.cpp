/*
 * Checks two components that make a UI element cover its parent panel, UIBgAdapter by changing the
 * element's size and UIBgAdapter_Size by changing its scale. Both use the larger of the two
 * parent-to-element ratios, so one side matches and the other may overhang. The tests build the
 * element under a fixed parent, run frames to trigger the fit at the start, and then resize the
 * parent to see how long it is followed.
 */
#include "common/camera/ui_bg_adapter.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/log.h"
#include "engine/runtime/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"

namespace Common {
namespace {

// A small portrait picture (108 x 192) under a canvas of the reference size 1080 x 1920, with a
// 1080 x 1920 parent panel.
struct Background : ::testing::Test {
  std::unique_ptr<eng::Engine> engine;
  eng::RectTransform* parent = nullptr;
  void SetUp() override {
    eng::EngineConfig config;
    config.headless = true;
    config.renderWidth = 108;
    config.renderHeight = 192;
    engine = std::make_unique<eng::Engine>(config);
    ASSERT_TRUE(engine->Init());
    eng::GameObject* canvas = W().Create("Canvas");
    canvas->AddComponent<eng::Canvas>();
    eng::GameObject* p = W().Create("Parent", canvas);
    parent = p->AddComponent<eng::RectTransform>();
    parent->SetSizeDelta({1080, 1920});
  }
  eng::World& W() { return engine->GetWorld(); }
  // The adapter is added last, when the element already has its parent, its size and its image.
  template <class T>
  T* Element(eng::Vec2 size) {
    eng::GameObject* o = W().Create("Bg", &parent->Owner());
    auto* rt = o->AddComponent<eng::RectTransform>();
    rt->SetSizeDelta(size);
    o->AddComponent<eng::Image>();
    return o->AddComponent<T>();
  }
  // Frames until `seconds` of game time have passed (1/60 s each, headless).
  void RunFor(float seconds) {
    // Adding 0.5 rounds to the nearest frame, so a product just under a whole number does not lose
    // a frame: 0.25 s gives 15 frames and 0.35 s gives 21.
    int frames = static_cast<int>(seconds * 60 + 0.5f);
    for (int i = 0; i < frames; i++) engine->Frame();
  }
};

TEST_F(Background, TheSizeAdapterGrowsTheElementToCoverItsParent) {
  auto* bg = Element<UIBgAdapter>({1000, 500});
  engine->Frame();
  eng::Vec2 size = bg->GetRectTransform()->Size();
  // The ratios are 1080 / 1000 = 1.08 and 1920 / 500 = 3.84; the larger one gives 3840 x 1920.
  EXPECT_NEAR(size.x, 3840, 1e-2f);
  EXPECT_NEAR(size.y, 1920, 1e-2f);
  EXPECT_EQ(bg->Owner().LocalScale(), (eng::Vec3{1, 1, 1}));
  // The element now has the parent's height, so the larger ratio is 1 and repeated fits cannot
  // make it grow.
  bg->Fit();
  bg->Fit();
  EXPECT_NEAR(bg->GetRectTransform()->Size().x, 3840, 1e-2f) << "fitting again changes nothing";
  EXPECT_NEAR(bg->GetRectTransform()->Size().y, 1920, 1e-2f);
}

TEST_F(Background, TheScaleAdapterScalesAndKeepsTheSize) {
  auto* bg = Element<UIBgAdapter_Size>({1000, 500});
  engine->Frame();
  eng::Vec3 s = bg->Owner().LocalScale();
  EXPECT_NEAR(s.x, 3.84f, 1e-5f);
  EXPECT_NEAR(s.y, 3.84f, 1e-5f);
  EXPECT_NEAR(s.z, 3.84f, 1e-5f);
  EXPECT_EQ(bg->GetRectTransform()->Size(), (eng::Vec2{1000, 500}));
  // The ratio has to come from the unscaled size of 1000 x 500; multiplying it onto the present
  // scale would give about 14.7.
  bg->Fit();
  EXPECT_NEAR(bg->Owner().LocalScale().x, 3.84f, 1e-5f) << "fitting again changes nothing";
}

TEST_F(Background, ParentChangesAreFollowedForHalfASecondOnly) {
  auto* sized = Element<UIBgAdapter>({1000, 500});
  auto* scaled = Element<UIBgAdapter_Size>({1000, 500});
  engine->Frame();  // the first fit, at the start
  // The height ratio becomes 2400 / 500 = 4.8, still above the width's 1.08.
  parent->SetSizeDelta({1080, 2400});
  RunFor(0.25f);
  EXPECT_NEAR(sized->GetRectTransform()->Size().y, 2400, 1e-2f) << "a refit between 0.1 and 0.5 s";
  EXPECT_NEAR(scaled->Owner().LocalScale().x, 4.8f, 1e-4f);

  parent->SetSizeDelta({1080, 3000});
  // Together with the 0.25 s above this passes the end of the follow period, so the last refit has
  // seen the height of 3000, a scale of 6.
  RunFor(0.35f);  // 0.6 s after the start
  EXPECT_NEAR(sized->GetRectTransform()->Size().y, 3000, 1e-2f) << "the later refits, up to 0.5 s";
  EXPECT_NEAR(scaled->Owner().LocalScale().x, 6.0f, 1e-4f);

  // Following this change would give a scale of 8; staying at 6 shows that the refits have ended.
  parent->SetSizeDelta({1080, 4000});
  RunFor(1.0f);
  EXPECT_NEAR(sized->GetRectTransform()->Size().y, 3000, 1e-2f) << "no refits after 0.5 s";
  EXPECT_NEAR(scaled->Owner().LocalScale().x, 6.0f, 1e-4f);
}

TEST_F(Background, AnElementWithoutAScreenParentIsReported) {
  eng::LogCapture cap;
  // Created without a parent, so there is nothing to measure against: the fit logs the reason and
  // leaves the scale at 1.
  eng::GameObject* o = W().Create("Loose");
  auto* bg = o->AddComponent<UIBgAdapter_Size>();
  engine->Frame();
  EXPECT_TRUE(cap.Contains("no screen parent"));
  EXPECT_EQ(bg->Owner().LocalScale(), (eng::Vec3{1, 1, 1}));
}

}  // namespace
}  // namespace Common
