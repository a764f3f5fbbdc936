/*
 * Draws small painted sprites through cameras and reads pixels back to check placement, order,
 * slicing, viewports and culling. Tests build objects with MakeCamera and AddSprite, call Draw,
 * then probe with At in screen pixels or AtWorld in world units. Several repeat their checks for
 * both entries of kPaths, setting the path before drawing. Others check the camera's conversions
 * between screen and world, the choice of main camera, and how sprite names and scene descriptions
 * are resolved.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/scene.h"
#include "engine/render/register.h"
#include "engine/render/sprite_renderer.h"
#include "render_fixture.h"

namespace eng::test {
namespace {

// 200x300 pixels, orthographic size 5: 30 pixels per world unit, world (0, 0) at pixel (100, 150).
using Sprites = RenderTest;

// Sprites reach SDL as copied rectangles or as triangles; both must put the same pixels down.
const RectCopy kPaths[] = {RectCopy::Always, RectCopy::Never};
const char* Name(RectCopy p) { return p == RectCopy::Always ? "copied" : "triangles"; }

// Returns the renderer rather than the object; tests reach the object through Owner() to move it,
// reparent it or change its layer.
SpriteRenderer* AddSprite(World& w, const std::string& name, SpritePtr s, Vec3 at = {}) {
  GameObject* o = w.Create(name);
  o->SetLocalPosition(at);
  auto* r = o->AddComponent<SpriteRenderer>();
  r->SetSprite(std::move(s));
  return r;
}

// The sprite is white, so the red on screen comes from the renderer's colour multiplying the
// texture.
TEST_F(Sprites, RedSpriteAtTheCameraCentreCoversExactlyItsSize) {
  MakeCamera(5, {2, 1});
  SpriteRenderer* r = AddSprite(world_, "Red", Solid({1, 1, 1}), {2, 1, 0});  // 10 px at 10 px/unit: 30x30 px
  r->SetColor({1, 0, 0});
  for (RectCopy path : kPaths) {
    SCOPED_TRACE(Name(path));
    render_.SetRectCopy(path);
    Draw();
    EXPECT_TRUE(Near(At(100, 150), kRed)) << At(100, 150);
    // The sprite covers 15 px to each side of the centre, x 85 to 115 and y 135 to 165. The probes
    // lie 2 px inside that edge and 3 px outside it.
    EXPECT_TRUE(Near(At(100 - 13, 150 + 13), kRed));
    EXPECT_TRUE(Near(At(100 + 18, 150), kBlack)) << "the sprite is 30 px wide, not more";
    EXPECT_TRUE(Near(At(100, 150 - 18), kBlack));
  }
  r->SetColor({1, 0, 0, 0.5f});
  Draw();
  // Half-transparent red over the black background: 0.5 x 255 is 127.5, rounded to 128.
  EXPECT_TRUE(Near(At(100, 150), {128, 0, 0, 255})) << At(100, 150);
}

TEST_F(Sprites, SortingOrderThenDepthThenTreeOrderDecideWhoIsOnTop) {
  struct Case {
    int orderRed;
    float zRed;
    int orderBlue;
    float zBlue;
    Rgba top;
  };
  const Case cases[] = {
      {0, 0, 0, 0, kBlue},                        // equal: later in the tree on top
      {1, 0, 0, 0, kRed},                         // higher sorting order on top
      {0, -1, 0, 0, kRed},                        // smaller z is nearer the camera
      {0, 0, 0, -1, kBlue},  {0, 0, 0, 1, kRed},  // larger z is farther away
      {0, -5, 1, 5, kBlue},                       // sorting order beats z
      {-2, 0, -3, -9, kRed},                      // negative orders sort too
  };
  Camera* cam = MakeCamera();
  // Red is created before blue, and the case with equal keys relies on that order.
  auto* red = AddSprite(world_, "Red", Solid({1, 0, 0}));
  auto* blue = AddSprite(world_, "Blue", Solid({0, 0, 1}));
  for (const Case& c : cases) {
    // All four sort values are set in every round, so no case inherits anything from the one
    // before.
    red->SetSortingOrder(c.orderRed);
    red->Owner().SetLocalPosition({0, 0, c.zRed});
    blue->SetSortingOrder(c.orderBlue);
    blue->Owner().SetLocalPosition({0, 0, c.zBlue});
    Draw();
    EXPECT_TRUE(Near(AtWorld(cam, {0, 0}), c.top))
        << "red " << c.orderRed << "/" << c.zRed << " blue " << c.orderBlue << "/" << c.zBlue;
  }
}

TEST_F(Sprites, ParentTransformsAndFlipsPlaceTheSprite) {
  Camera* cam = MakeCamera();
  // Left half red, right half blue with a green top-right quarter; pivot at the centre.
  SpritePtr marked = Painted(10, 10, [](int x, int y) {
    // Image rows count downwards, so y < 5 is the top half, which appears at the larger world y.
    if (x < 5) return eng::Color{1, 0, 0};
    return y < 5 ? eng::Color{0, 1, 0} : eng::Color{0, 0, 1};
  });
  GameObject* parent = world_.Create("Parent");
  auto* r = AddSprite(world_, "Child", marked);
  r->Owner().SetParent(parent);
  // With the parent at (1, 1) and scale 2, the offset of 0.5 becomes 1 and puts the child at (2,
  // 1). It then spans x 1 to 3 and y 0 to 2.
  r->Owner().SetLocalPosition({0.5f, 0, 0});
  struct Case {
    const char* what;
    float rotation;
    Vec3 scale;
    bool flipX;
    // World points inside each coloured part and one just off the sprite. Three colours are enough
    // to tell a flip from a turn, which a plain sprite could not show.
    Vec2 red, green, blue, outside;
  };
  // Scale applies before rotation. In the last case the green quarter's centre is (0.75, 0.25) in
  // the parent's space; scaling by (-1, 2) gives (-0.75, 0.5), turning by 30 degrees gives about
  // (-0.9, 0.06), and adding (1, 1) gives the probe (0.1, 1.06).
  const Case cases[] = {
      // The child sits at world (2, 1), 2x2 units.
      {"plain", 0, {2, 2, 1}, false, {1.5f, 1}, {2.5f, 1.5f}, {2.5f, 0.5f}, {3.2f, 1}},
      {"flipped", 0, {2, 2, 1}, true, {2.5f, 1}, {1.5f, 1.5f}, {1.5f, 0.5f}, {0.8f, 1}},
      // Turned a quarter: the child swings to (1, 2) and its right points up.
      {"turned", 90, {2, 2, 1}, false, {1, 1.5f}, {0.5f, 2.5f}, {1.5f, 2.5f}, {1, 3.2f}},
      // Mirrored by the parent and squashed to 1 unit across: the child moves to (0.5, 1).
      {"mirrored", 0, {-1, 2, 1}, false, {0.75f, 1}, {0.25f, 1.5f}, {0.25f, 0.5f}, {1.2f, 1}},
      {"turned and mirrored",
       30,
       {-1, 2, 1},
       false,
       {0.78f, 0.88f},
       {0.1f, 1.06f},
       {0.6f, 0.19f},
       {-0.13f, 0.35f}},
  };
  for (RectCopy path : kPaths) {
    render_.SetRectCopy(path);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(Name(path)) + " " + c.what);
      parent->SetLocalPosition({1, 1, 0});
      parent->SetLocalRotation(c.rotation);
      parent->SetLocalScale(c.scale);
      // The flip is set in every case, false included, because the same renderer serves them all.
      r->SetFlipX(c.flipX);
      Draw();
      EXPECT_TRUE(Near(AtWorld(cam, c.red), kRed)) << AtWorld(cam, c.red);
      EXPECT_TRUE(Near(AtWorld(cam, c.green), kGreen)) << AtWorld(cam, c.green);
      EXPECT_TRUE(Near(AtWorld(cam, c.blue), kBlue)) << AtWorld(cam, c.blue);
      EXPECT_TRUE(Near(AtWorld(cam, c.outside), kBlack));
    }
  }
}

TEST_F(Sprites, SlicedSpriteKeepsItsBordersAtAnySize) {
  Camera* cam = MakeCamera();
  // 30x30 px at 30 px/unit, a 10 px red frame around green.
  SpritePtr plain = Painted(
      30, 30,
      [](int x, int y) {
        return (x < 10 || x >= 20 || y < 10 || y >= 20) ? eng::Color{1, 0, 0} : eng::Color{0, 1, 0};
      },
      30);
  auto framed = std::make_shared<Sprite>(*plain);
  // All four borders are equal, so the test does not depend on the order of the sides.
  framed->border = {10, 10, 10, 10};
  auto* r = AddSprite(world_, "Panel", framed);
  // Only this mode makes SetSize cut the sprite along its borders.
  r->SetDrawMode(SpriteDrawMode::Sliced);
  for (RectCopy path : kPaths) {
    SCOPED_TRACE(Name(path));
    render_.SetRectCopy(path);
    r->SetSize({4, 2});  // 120 x 60 px on screen: x 40..160, y 120..180
    Draw();
    EXPECT_TRUE(Near(At(45, 150), kRed)) << "left border, 10 px wide";
    EXPECT_TRUE(Near(At(55, 150), kGreen)) << "stretching the whole sprite would make the border 40 px";
    EXPECT_TRUE(Near(At(155, 150), kRed));
    EXPECT_TRUE(Near(At(100, 125), kRed)) << "top border";
    // If the whole sprite were stretched, the top border would be 20 px high and y 135 would still
    // be red.
    EXPECT_TRUE(Near(At(100, 135), kGreen));
    EXPECT_TRUE(Near(At(100, 175), kRed)) << "bottom border";
    EXPECT_TRUE(Near(At(35, 150), kBlack));
    // Smaller than its borders: the borders shrink together and still meet.
    r->SetSize({0.4f, 0.4f});
    // The sprite is now 12 px across while its two borders want 20, so they shrink to 6 px each
    // and leave no green between them. Its edge is 0.2 units from the centre, so 0.3 is outside.
    Draw();
    EXPECT_TRUE(Near(AtWorld(cam, {0, 0}), kRed));
    EXPECT_TRUE(Near(AtWorld(cam, {0.3f, 0}), kBlack));
  }
}

// Drawn at a size that puts the slices' edges inside pixels, the pieces still meet: no pixel of
// the middle row or column between the sprite's ends is left unpainted.
TEST_F(Sprites, SlicedPiecesMeetWithoutAGapAtAnySize) {
  MakeCamera();
  // The sprite is white all over and the background black, so a black pixel between its ends can
  // only be a gap between slices.
  auto white = std::make_shared<Sprite>(*Solid(eng::Color::White(), 30, 30, 30));
  white->border = {10, 10, 10, 10};
  auto* r = AddSprite(world_, "Panel", white);
  r->SetDrawMode(SpriteDrawMode::Sliced);
  for (RectCopy path : kPaths) {
    SCOPED_TRACE(Name(path));
    render_.SetRectCopy(path);
    // These widths give fractional pixel sizes: 1.37 units is 41.1 px, so the left edge falls at x
    // 79.45, inside a pixel.
    for (float w : {1.37f, 2.013f, 3.7f, 5.55f}) {
      SCOPED_TRACE(w);
      r->SetSize({w, w * 0.61f});
      Draw();
      // Counts the black pixels between the first and last painted ones on the middle row or
      // column. The first pass finds the two ends, the second counts between them, so the
      // background outside the sprite is left out.
      auto gaps = [&](bool row) {
        int first = -1, last = -1, n = 0;
        const int len = row ? kW : kH;
        for (int i = 0; i < len; ++i) {
          if (Near(row ? At(i, kH / 2) : At(kW / 2, i), kBlack)) continue;
          if (first < 0) first = i;
          last = i;
        }
        // If nothing was painted, first is still -1 and the i >= 0 test ends the loop before a
        // pixel is read.
        for (int i = first; i >= 0 && i <= last; ++i) n += Near(row ? At(i, kH / 2) : At(kW / 2, i), kBlack);
        return n;
      };
      EXPECT_EQ(gaps(true), 0);
      EXPECT_EQ(gaps(false), 0);
    }
  }
}

TEST_F(Sprites, CamerasDrawByDepthIntoTheirViewportsAndCullByLayer) {
  // Created first but deeper: the left-half camera must draw after the full one.
  Camera* left = MakeCamera(5, {0, 0}, "Left");
  left->SetDepth(1);
  left->SetViewport({0, 0, 0.5f, 1});
  left->SetClearFlags(CameraClear::Nothing);
  // The two masks are complements, so each renderer is seen by exactly one camera.
  left->SetCullingMask(1u << 3);
  Camera* full = MakeCamera(5, {0, 0}, "Full");
  full->SetCullingMask(~(1u << 3));
  SpriteRenderer* red = AddSprite(world_, "Red", Solid({1, 0, 0}, 10, 10, 1));  // 10 units: fills the view
  SpriteRenderer* blue = AddSprite(world_, "Blue", Solid({0, 0, 1}, 10, 10, 1));
  blue->Owner().SetLayer(3);
  Draw();
  EXPECT_TRUE(Near(At(150, 150), kRed)) << "the full camera does not see layer 3";
  EXPECT_TRUE(Near(At(50, 150), kBlue)) << "the left camera sees only layer 3, over the full one";
  // One renderer per camera; those a mask rejects are not counted.
  EXPECT_EQ(render_.DrawnRenderers(), 2);

  // A solid clear paints only its own viewport.
  left->SetClearFlags(CameraClear::SolidColor);
  left->SetBackgroundColor({0, 1, 0});
  // With an empty mask this camera draws no sprites, so the green can only come from its clear.
  left->SetCullingMask(0);
  Draw();
  EXPECT_TRUE(Near(At(50, 150), kGreen));
  EXPECT_TRUE(Near(At(150, 150), kRed));

  // Inactive cameras and renderers do nothing.
  red->SetEnabled(false);
  left->Owner().SetActive(false);
  // Blue is still enabled, but only the left camera could see its layer. The full camera therefore
  // clears the whole picture to black and draws nothing over it.
  Draw();
  EXPECT_TRUE(Near(At(50, 150), kBlack));
  EXPECT_TRUE(Near(At(150, 150), kBlack));
}

TEST_F(Sprites, ScreenAndWorldPointsRoundTripForEveryShape) {
  struct Case {
    Vec2 render;
    float ortho;
    Vec2 camAt;
    float camRotation;
    Rect viewport;
  };
  const Case cases[] = {
      {{200, 300}, 5, {0, 0}, 0, {0, 0, 1, 1}},
      {{1080, 1920}, 9.6f, {3, -2}, 0, {0, 0, 1, 1}},
      {{300, 200}, 1, {-1, 4}, 0, {0, 0, 1, 1}},
      {{1080, 1920}, 9.6f, {0, 0}, 30, {0, 0, 1, 1}},
      {{200, 300}, 5, {1, 1}, 0, {0.5f, 0.25f, 0.5f, 0.5f}},
  };
  Camera* cam = MakeCamera();
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.render.x << "x" << c.render.y << " ortho " << c.ortho);
    cam->SetOrthographicSize(c.ortho);
    cam->Owner().SetLocalPosition({c.camAt.x, c.camAt.y, -10});
    cam->Owner().SetLocalRotation(c.camRotation);
    cam->SetViewport(c.viewport);
    // For the last case this is x 100 to 200 and y 75 to 225, so the camera's position must map to
    // pixel (150, 150).
    Rect vp = cam->PixelRect(c.render);
    // The camera's position is the viewport's centre.
    Vec2 centre = cam->WorldToScreen({c.camAt.x, c.camAt.y, 0}, c.render);
    EXPECT_NEAR(centre.x, vp.x + vp.w / 2, 1e-3);
    EXPECT_NEAR(centre.y, vp.y + vp.h / 2, 1e-3);
    // With a turned camera the top of the view is no longer straight up in the world, so these
    // checks apply only without rotation.
    if (c.camRotation == 0) {
      // orthographicSize is half the viewport height; y grows upwards in the world.
      Vec2 top = cam->WorldToScreen({c.camAt.x, c.camAt.y + c.ortho, 0}, c.render);
      EXPECT_NEAR(top.y, vp.y, 1e-2);
      // Screen y grows downwards, so vp.y + vp.h is the bottom edge. Half the view's width is the
      // orthographic size times the viewport's aspect: in the last case 5 x 100 / 150 = 3.33,
      // which puts the corner at x = 1 - 3.33.
      Vec3 corner = cam->ScreenToWorld({vp.x, vp.y + vp.h}, c.render);
      EXPECT_NEAR(corner.x, c.camAt.x - c.ortho * vp.w / vp.h, 1e-3);
      EXPECT_NEAR(corner.y, c.camAt.y - c.ortho, 1e-3);
    }
    // The last point lies far outside the picture: the conversion must carry on past the edges and
    // not clamp.
    for (Vec2 px : {Vec2{0, 0}, Vec2{17, 250}, Vec2{c.render.x, c.render.y}, Vec2{-40, 9000}}) {
      Vec3 w = cam->ScreenToWorld(px, c.render, 10);
      EXPECT_FLOAT_EQ(w.z, 0) << "z is the camera's plus the distance";
      Vec2 back = cam->WorldToScreen(w, c.render);
      // The tolerance grows with the coordinate, as float error does: 0.01 near 0 and 0.1 at 9000.
      EXPECT_NEAR(back.x, px.x, 1e-2 * (1 + std::fabs(px.x) / 1000));
      EXPECT_NEAR(back.y, px.y, 1e-2 * (1 + std::fabs(px.y) / 1000));
    }
  }
  // Without a size, the render system's is used.
  cam->Owner().SetLocalRotation(0);
  cam->SetViewport({0, 0, 1, 1});
  cam->SetOrthographicSize(5);
  cam->Owner().SetLocalPosition({0, 0, -10});
  render_.SetRenderSize({200, 300});
  Vec2 p = cam->WorldToScreen({1, 1, 0});
  // At 30 px per unit, one unit right and one up from the centre (100, 150) is (130, 120).
  EXPECT_NEAR(p.x, 130, 1e-3);
  EXPECT_NEAR(p.y, 120, 1e-3);
}

TEST_F(Sprites, MainCameraPrefersTheTagThenTheFirstActive) {
  EXPECT_EQ(Camera::Main(world_), nullptr);
  Camera* a = MakeCamera(5, {0, 0}, "A");
  Camera* b = MakeCamera(5, {0, 0}, "B");
  // Neither camera has the tag yet, so the one created first wins.
  EXPECT_EQ(Camera::Main(world_), a);
  b->Owner().SetTag("MainCamera");
  EXPECT_EQ(Camera::Main(world_), b);
  b->SetEnabled(false);
  // A tagged camera counts only while it is enabled; otherwise the choice falls back to the first
  // active one.
  EXPECT_EQ(Camera::Main(world_), a);
  a->Owner().SetActive(false);
  EXPECT_EQ(Camera::Main(world_), nullptr);
}

TEST_F(Sprites, MissingSpriteReferenceLogsOnceAndDrawsNothing) {
  auto atlas = std::make_shared<SpriteAtlas>("Icons", Solid({1, 0, 0})->texture);
  Sprite star;
  star.name = "star";
  // The star covers the whole 10x10 texture, so it draws as a solid red square.
  star.rect = {0, 0, 10, 10};
  atlas->Add(star);
  sprites_.AddAtlas(atlas);
  Camera* cam = MakeCamera();
  LogCapture log;
  SpriteRenderer* found = nullptr;
  // A reference is the atlas name, a slash and the sprite name. Icons/moon appears twice but is
  // reported once, so with Nowhere/star the count is two.
  for (const char* ref : {"Icons/moon", "Icons/moon", "Nowhere/star", "Icons/star"}) {
    GameObject* o = world_.Create(ref);
    auto* r = o->AddComponent<SpriteRenderer>();
    r->SetSpriteName(ref);
    if (std::string(ref) == "Icons/star") found = r;
    // The good sprite stands at x = 2 and the failed ones at 0, so one picture shows both results.
    o->SetLocalPosition({std::string(ref) == "Icons/star" ? 2.0f : 0.0f, 0, 0});
  }
  EXPECT_EQ(log.Errors(), 2) << log.Text();
  EXPECT_TRUE(log.Contains("Icons/moon"));
  EXPECT_TRUE(log.Contains("no atlas 'Nowhere'"));
  ASSERT_NE(found->Sprite(), nullptr);
  EXPECT_EQ(found->SpriteName(), "Icons/star");
  Draw();
  EXPECT_TRUE(Near(AtWorld(cam, {0, 0}), kBlack));
  EXPECT_TRUE(Near(AtWorld(cam, {2, 0}), kRed));
  // The renderer holds the same sprite object that a lookup returns, not a copy.
  EXPECT_EQ(sprites_.Find("Icons", "star"), found->Sprite());
}

TEST_F(Sprites, SceneDescriptionResolvesSpritesWhenTheObjectsWake) {
  // Added before the objects are created, since the description refers to the sprite only by name.
  sprites_.AddSprite("Dot", Solid({0, 1, 0}));
  RegisterRenderComponents(world_.Registry());
  const std::string text = R"({ "name": "S", "objects": [
      { "name": "Main Camera", "position": [0, 0, -10], "tag": "MainCamera",
        "components": [ { "type": "Camera", "orthographicSize": 5, "backgroundColor": "#000000" } ] },
      { "name": "Dot", "position": [1, 0],
        "components": [ { "type": "SpriteRenderer", "sprite": "Dot", "color": [1, 1, 1, 1], "sortingOrder": 2 } ] } ] })";
  DescErrors errors;
  auto desc = ParseScene(text, "s.json", world_.Registry(), errors);
  ASSERT_TRUE(desc) << errors.Text();
  for (const ObjectDesc& o : desc->objects) Instantiate(world_, o);
  Camera* cam = Camera::Main(world_);
  // Found by the tag given in the description; MakeCamera is not used in this test.
  ASSERT_NE(cam, nullptr);
  Draw();
  EXPECT_TRUE(Near(AtWorld(cam, {1, 0}), kGreen));

  DescErrors bad;
  EXPECT_FALSE(ParseScene(R"({ "objects": [ { "name": "X", "components": [
      { "type": "SpriteRenderer", "drawMode": "tiled", "flipX": 1 },
      { "type": "Camera", "clearFlags": "skybox", "viewport": [0, 0, 0, 1] } ] } ] })",
                          "bad.json", world_.Registry(), bad));
  // Both components are checked in one parse and each fault is reported: an unknown draw mode, a
  // number where flipX needs true or false, an unknown clear mode and a viewport of zero width.
  EXPECT_NE(bad.Text().find("/objects/0/components/0/drawMode"), std::string::npos) << bad.Text();
  EXPECT_NE(bad.Text().find("/objects/0/components/0/flipX"), std::string::npos);
  EXPECT_NE(bad.Text().find("/objects/0/components/1/clearFlags"), std::string::npos);
  EXPECT_NE(bad.Text().find("/objects/0/components/1/viewport"), std::string::npos);
}

}  // namespace
}  // namespace eng::test
