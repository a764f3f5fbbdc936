/*
 * Tests the conversions between screen, world and sprite pixels, and the question whether a
 * control lies under the pointer. The Headless fixture starts a fresh engine for each of its
 * tests, and Panel adds controls that the hit test can see. A frame has to run after the controls
 * are created, because it gives them their places on the screen. The test without the fixture
 * covers the case where no engine exists. Bad input is expected to give a zero or empty result and
 * one logged error a call.
 */
#include "common/utils/screen.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/runtime/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace Common::Utils {
namespace {

// A small headless engine: a 108 x 192 picture, a tenth of the canvas's reference size.
struct Headless : ::testing::Test {
  std::unique_ptr<eng::Engine> engine;
  void SetUp() override {
    eng::EngineConfig config;
    config.headless = true;
    config.renderWidth = 108;
    config.renderHeight = 192;
    engine = std::make_unique<eng::Engine>(config);
    ASSERT_TRUE(engine->Init());
  }
  eng::World& W() { return engine->GetWorld(); }
  // Makes a tagged control that fills a share of its parent: the anchors are fractions measured
  // from the lower left.
  eng::GameObject* Panel(const std::string& name, eng::GameObject* parent, eng::Vec2 min, eng::Vec2 max,
                         const std::string& tag) {
    eng::GameObject* o = W().Create(name, parent);
    o->SetTag(tag);
    auto* rt = o->AddComponent<eng::RectTransform>();
    rt->SetAnchors(min, max);
    // With no extra size the rectangle is exactly the area between the anchors.
    rt->SetSizeDelta({});
    o->AddComponent<eng::Image>();
    return o;
  }
};

TEST_F(Headless, PointerOverControlsAsTheHitTestSeesThem) {
  eng::GameObject* canvas = W().Create("Canvas");
  canvas->AddComponent<eng::Canvas>();
  // Anchors count upward and screen y downward, so the lower half is y 96 to 192. Button takes the
  // middle half of that: x 27 to 81, y 120 to 168. Side is the strip x 0 to 10.8 over the same
  // height as Bottom.
  eng::GameObject* bottom = Panel("Bottom", canvas, {0, 0}, {1, 0.5f}, "Panel");
  Panel("Button", bottom, {0.25f, 0.25f}, {0.75f, 0.75f}, "Bt");
  eng::GameObject* side = Panel("Side", bottom, {0, 0}, {0.1f, 1}, "Bt");
  engine->Frame();  // lays the screen out

  EXPECT_FALSE(IsPointerOverObject(eng::Vec2{54, 20})) << "the top half is free";
  EXPECT_TRUE(IsPointerOverObject(eng::Vec2{54, 150}));
  EXPECT_TRUE(IsPointerOverObject(eng::Vec2{5, 185}));

  auto names = [](const std::vector<eng::ObjectRef>& hits) {
    std::vector<std::string> out;
    for (const auto& h : hits) out.push_back(h->Name());
    return out;
  };
  // Button and Bottom both lie under this point; the tag decides which of them is returned.
  EXPECT_EQ(names(IsPointerOverObject(eng::Vec2{54, 144}, "Bt")), std::vector<std::string>{"Button"});
  EXPECT_EQ(names(IsPointerOverObject(eng::Vec2{54, 144}, "Panel")), std::vector<std::string>{"Bottom"});
  EXPECT_EQ(names(IsPointerOverObject(eng::Vec2{5, 185}, "Bt")), std::vector<std::string>{"Side"});
  EXPECT_TRUE(IsPointerOverObject(eng::Vec2{54, 20}, "Panel").empty());

  // Bottom still lies under the point, but its tag is "Panel", so the search for "Bt" comes back
  // empty.
  side->GetComponent<eng::Image>()->SetRaycastTarget(false);
  EXPECT_TRUE(IsPointerOverObject(eng::Vec2{5, 185}, "Bt").empty()) << "only controls that take hits count";
}

TEST(PointerWithoutAnEngine, IsNeverOverAControl) {
  eng::LogCapture cap;
  EXPECT_FALSE(IsPointerOverObject(eng::Vec2{1, 1}));
  EXPECT_TRUE(IsPointerOverObject(eng::Vec2{1, 1}, "Bt").empty());
  EXPECT_EQ(cap.Errors(), 2);
}

TEST_F(Headless, ScreenPointsBecomeWorldPointsThroughTheCamera) {
  eng::GameObject* o = W().Create("Main Camera");
  o->SetLocalPosition({0, 0, -10});
  auto* cam = o->AddComponent<eng::Camera>();
  cam->SetOrthographicSize(9.6f);  // 192 px high: 10 px a unit
  engine->Frame();
  // The z of a screen point is the distance from the camera: -10 + 10 lands on the plane z = 0.
  eng::Vec3 centre = ScreenToWorldPoint({54, 96, 10}, cam);
  EXPECT_NEAR(centre.x, 0, 1e-4f);
  EXPECT_NEAR(centre.y, 0, 1e-4f);
  EXPECT_NEAR(centre.z, 0, 1e-4f);
  // 54 px left of the centre and 96 px above it, at 10 px a unit: -5.4 and 9.6.
  eng::Vec3 corner = ScreenToWorldPoint({0, 0, 0}, cam);
  EXPECT_NEAR(corner.x, -5.4f, 1e-3f);
  EXPECT_NEAR(corner.y, 9.6f, 1e-3f) << "screen y runs down, world y up";
  eng::LogCapture cap;
  EXPECT_EQ(ScreenToWorldPoint({1, 2, 3}, nullptr), eng::Vec3{});
  EXPECT_EQ(cap.Errors(), 1);
}

TEST_F(Headless, SpritePixelsAndWorldOffsetsConvertBothWays) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 200, 100, 32, SDL_PIXELFORMAT_RGBA32);
  eng::TexturePtr tex = engine->GetGfx().TextureFromSurface(s, "pic");
  // The texture does not take the surface over, so it is freed here.
  SDL_FreeSurface(s);
  eng::GameObject* o = W().Create("Picture");
  o->SetLocalScale({3, 3, 1});
  auto* sr = o->AddComponent<eng::SpriteRenderer>();
  sr->SetSprite(eng::Gfx::WholeSprite(tex, 100));  // 2 x 1 units, 6 x 3 as drawn

  struct Case {
    eng::Vec2 px, world;
  };
  // Pixels count from the sprite's lower left and offsets from its centre. For {50, 75}: (50 -
  // 100) / 100 × 3 = -1.5 and (75 - 50) / 100 × 3 = 0.75.
  const Case cases[] = {
      {{100, 50}, {0, 0}}, {{0, 0}, {-3, -1.5f}}, {{200, 100}, {3, 1.5f}}, {{50, 75}, {-1.5f, 0.75f}}};
  for (const Case& c : cases) {
    eng::Vec2 w = GetPxToWorldPos(sr, c.px);
    EXPECT_NEAR(w.x, c.world.x, 1e-4f);
    EXPECT_NEAR(w.y, c.world.y, 1e-4f);
    eng::Vec2 p = GetWorldToPxPos(sr, c.world);
    EXPECT_NEAR(p.x, c.px.x, 1e-3f);
    EXPECT_NEAR(p.y, c.px.y, 1e-3f);
  }

  eng::LogCapture cap;
  EXPECT_EQ(GetPxToWorldPos(nullptr, {1, 1}), eng::Vec2{});
  // A renderer without a sprite has no pixels to convert to and is treated like a null renderer.
  sr->SetSprite(nullptr);
  EXPECT_EQ(GetWorldToPxPos(sr, {1, 1}), eng::Vec2{});
  EXPECT_EQ(cap.Errors(), 2);
}

}  // namespace
}  // namespace Common::Utils
