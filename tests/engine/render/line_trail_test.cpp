#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/log.h"
#include "engine/render/line_renderer.h"
#include "engine/render/trail_renderer.h"
#include "render_fixture.h"

namespace eng::test {
namespace {

// 30 pixels per world unit; a line from (-3, 0) to (3, 0) spans pixels x 10..190 at y 150.
using Lines = RenderTest;

LineRenderer* AddLine(World& w, std::vector<Vec3> points, float width = 1) {
  auto* l = w.Create("Line")->AddComponent<LineRenderer>();
  l->SetPositions(std::move(points));
  l->SetWidth(width);
  return l;
}

TEST_F(Lines, WidthAndColourFollowTheLengthOfTheLine) {
  MakeCamera();
  LineRenderer* l = AddLine(world_, {{-3, 0}, {-1, 0}, {3, 0}});  // the middle point must not matter
  l->SetStartColor({1, 0, 0});
  l->SetEndColor({0, 0, 1});
  Draw();
  EXPECT_TRUE(Near(At(12, 150), kRed, 12)) << At(12, 150);
  EXPECT_TRUE(Near(At(188, 150), kBlue, 12)) << At(188, 150);
  EXPECT_TRUE(Near(At(100, 150), {128, 0, 128, 255}, 16)) << At(100, 150);
  EXPECT_TRUE(Near(At(55, 150), {191, 0, 64, 255}, 16)) << At(55, 150);
  EXPECT_FALSE(Near(At(100, 162), kBlack)) << "1 unit wide: 15 px either side";
  EXPECT_TRUE(Near(At(100, 168), kBlack));
  EXPECT_TRUE(Near(At(100, 132), kBlack));
  EXPECT_TRUE(Near(At(5, 150), kBlack)) << "no caps past the ends";

  l->SetStartWidth(2);
  l->SetEndWidth(0);
  Draw();
  EXPECT_FALSE(Near(At(20, 150 + 25), kBlack)) << "near the start: almost 2 units wide";
  EXPECT_TRUE(Near(At(180, 150 + 5), kBlack)) << "near the end: almost nothing";
  EXPECT_FALSE(Near(At(100, 150 + 13), kBlack)) << "halfway: 1 unit wide";
  EXPECT_TRUE(Near(At(100, 150 + 17), kBlack));
}

TEST_F(Lines, RepeatedTextureAlternatesWhereverScaleAndOffsetPutIt) {
  Camera* cam = MakeCamera();
  // Wide enough that SDL's software renderer, which snaps texture coordinates to texels, keeps
  // the edges where they belong.
  SpritePtr halves = Painted(64, 1, [](int x, int) {
    return x < 32 ? eng::Color{1, 0, 0} : eng::Color{0, 1, 0};
  });
  struct Case {
    LineTextureMode mode;
    Vec2 scale, offset;
  };
  const Case cases[] = {
      {LineTextureMode::Stretch, {3, 1}, {0, 0}},       // three repeats over the line
      {LineTextureMode::Stretch, {3, 1}, {-0.25f, 0}},  // negative offsets shift the other way
      {LineTextureMode::Stretch, {1, 1}, {0.5f, 0}},
      {LineTextureMode::Tile, {0.5f, 1}, {0, 0}},  // 6 units long: three repeats
      {LineTextureMode::Tile, {1, 1}, {-3.6f, 0}},
      {LineTextureMode::Stretch, {-2, 1}, {0, 0}},  // running backwards
      {LineTextureMode::Stretch, {2.5f, 1}, {-1.7f, 0}},
  };
  LineRenderer* l = AddLine(world_, {{-3, 0}, {3, 0}});
  l->SetMaterialTexture(halves);
  for (const Case& c : cases) {
    l->SetTextureMode(c.mode);
    l->SetMaterialTextureScale(c.scale);
    l->SetMaterialTextureOffset(c.offset);
    EXPECT_EQ(l->MaterialTextureScale(), c.scale);
    EXPECT_EQ(l->MaterialTextureOffset(), c.offset);
    Draw();
    int checked = 0;
    for (float x = -2.95f; x < 3; x += 0.1f) {
      float along = c.mode == LineTextureMode::Tile ? x + 3 : (x + 3) / 6;
      float u = along * c.scale.x + c.offset.x;
      float frac = u - std::floor(u);
      if (std::fabs(frac - 0.5f) < 0.06f || frac < 0.06f || frac > 0.94f) continue;  // too near an edge
      Rgba want = frac < 0.5f ? kRed : kGreen;
      Rgba got = AtWorld(cam, {x, 0.1f});
      EXPECT_TRUE(Near(got, want)) << "x " << x << " u " << u << " got " << got << " scale " << c.scale.x
                                   << " offset " << c.offset.x;
      checked++;
    }
    EXPECT_GT(checked, 30);
  }

  // Across the line too: top rows red, bottom rows green, twice over the width.
  SpritePtr stripes = Painted(1, 64, [](int, int y) {
    return y < 32 ? eng::Color{1, 0, 0} : eng::Color{0, 1, 0};
  });
  l->SetMaterialTexture(stripes);
  l->SetTextureMode(LineTextureMode::Stretch);
  l->SetMaterialTextureScale({1, 2});
  l->SetMaterialTextureOffset({0, 0});
  Draw();
  EXPECT_TRUE(Near(At(100, 137), kRed)) << At(100, 137);
  EXPECT_TRUE(Near(At(100, 146), kGreen)) << At(100, 146);
  EXPECT_TRUE(Near(At(100, 153), kRed)) << At(100, 153);
  EXPECT_TRUE(Near(At(100, 162), kGreen)) << At(100, 162);
}

TEST_F(Lines, JoinsLeaveNoGapsAndSharpTurnsStayBounded) {
  Camera* cam = MakeCamera();
  LineRenderer* l = AddLine(world_, {{-2, 0}, {0, 0}, {0, 2}});
  Draw();
  EXPECT_FALSE(Near(AtWorld(cam, {0.4f, -0.4f}), kBlack)) << "the outer corner is filled";
  EXPECT_FALSE(Near(AtWorld(cam, {-1, 0.4f}), kBlack));
  EXPECT_FALSE(Near(AtWorld(cam, {0.4f, 1}), kBlack));

  // Closed square: the closing edge and the corner at the first point are drawn.
  l->SetPositions({{-2, -2}, {2, -2}, {2, 2}, {-2, 2}});
  l->SetWidth(0.5f);
  Draw();
  EXPECT_TRUE(Near(AtWorld(cam, {-2, 0}), kBlack)) << "open: no closing edge";
  l->SetLoop(true);
  Draw();
  EXPECT_FALSE(Near(AtWorld(cam, {-2, 0}), kBlack));
  EXPECT_FALSE(Near(AtWorld(cam, {-2.2f, -2.2f}), kBlack));
  EXPECT_FALSE(Near(AtWorld(cam, {2.2f, 2.2f}), kBlack));
  EXPECT_TRUE(Near(AtWorld(cam, {0, 0}), kBlack));

  // An almost complete reversal: a miter would reach ten units out; the bevel stops at the point.
  l->SetLoop(false);
  l->SetPositions({{-3, 0}, {2, 0}, {-3, 0.3f}});
  Draw();
  EXPECT_FALSE(Near(AtWorld(cam, {1.9f, 0}), kBlack));
  EXPECT_TRUE(Near(AtWorld(cam, {2.6f, 0}), kBlack));
  EXPECT_TRUE(Near(AtWorld(cam, {3.2f, 0}), kBlack));

  // Degenerate input draws nothing and does not fail.
  l->SetPositions({{1, 1}, {1, 1}, {1, 1}});
  Draw();
  EXPECT_EQ(Ink(), 0);
}

TEST_F(Lines, LocalSpaceFollowsTheObjectAndPositionsAreChecked) {
  Camera* cam = MakeCamera();
  LineRenderer* l = AddLine(world_, {}, 0.2f);
  l->SetUseWorldSpace(false);
  l->SetPositionCount(2);
  l->SetPosition(1, {1, 0, 0});
  EXPECT_EQ(l->GetPosition(0), Vec3(0, 0, 0));
  l->Owner().SetLocalPosition({-1, 1, 0});
  l->Owner().SetLocalScale({2, 2, 1});  // from (-1, 1) to (1, 1), 0.4 wide
  Draw();
  EXPECT_FALSE(Near(AtWorld(cam, {0.5f, 1.15f}), kBlack));
  EXPECT_TRUE(Near(AtWorld(cam, {0.5f, 1.3f}), kBlack));
  EXPECT_TRUE(Near(AtWorld(cam, {1.2f, 1}), kBlack));
  LogCapture log;
  l->SetPosition(2, {});
  EXPECT_EQ(l->GetPosition(-1), Vec3());
  EXPECT_EQ(log.Errors(), 2);
  EXPECT_EQ(l->PositionCount(), 2);
}

using Trails = RenderTest;

TEST_F(Trails, TrailNarrowsAndFadesWithAgeThenExpires) {
  Camera* cam = MakeCamera();
  GameObject* o = world_.Create("Comet");
  o->SetLocalPosition({-3, 0, 0});
  auto* trail = o->AddComponent<TrailRenderer>();
  trail->SetTime(1);
  trail->SetStartWidth(1);
  trail->SetEndWidth(0);
  trail->SetMinVertexDistance(0.05f);
  // Six units in one second, one frame at a time.
  for (int i = 0; i <= 60; i++) {
    o->SetLocalPosition({-3 + 0.1f * i, 0, 0});
    Frame();
  }
  EXPECT_GE(trail->PositionCount(), 58) << "one point per frame, the oldest aged out";
  Draw();
  EXPECT_FALSE(Near(AtWorld(cam, {2.8f, 0.4f}), kBlack)) << "fresh: about 1 unit wide";
  EXPECT_TRUE(Near(AtWorld(cam, {-1, 0.4f}), kBlack)) << "older: narrower";
  EXPECT_FALSE(Near(AtWorld(cam, {-1, 0}), kBlack));
  EXPECT_LT(AtWorld(cam, {-2, 0}).r, AtWorld(cam, {0, 0}).r) << "older points fade out";
  EXPECT_LT(AtWorld(cam, {0, 0}).r, AtWorld(cam, {2, 0}).r);

  // Standing still adds no points; without emitting, the old ones all expire.
  int before = trail->PositionCount();
  Frame();
  EXPECT_LE(trail->PositionCount(), before);
  trail->SetEmitting(false);
  for (int i = 0; i < 62; i++) Frame();
  EXPECT_EQ(trail->PositionCount(), 0);
  Draw();
  EXPECT_EQ(Ink(), 0);

  trail->SetEmitting(true);
  Frame();
  o->SetLocalPosition({0, 0, 0});
  Frame();
  EXPECT_EQ(trail->PositionCount(), 2);
  trail->Clear();
  EXPECT_EQ(trail->PositionCount(), 0);
}

}  // namespace
}  // namespace eng::test
