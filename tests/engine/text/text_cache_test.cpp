/*
 * Checks when TextCache draws a label and when it hands back a stored one, without looking at
 * pixels. RenderCount rises when Get has to draw, so a count that stays put after a Get proves a
 * hit, and Size shows how many entries are held. The renderer's owner is declared before the cache
 * in each test, so the cache is destroyed first, while the renderer still exists.
 */
#include "engine/text/text_cache.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/log.h"
#include "tests/engine/text/text_fixture.h"

namespace eng::test {
namespace {

// A software renderer drawing into a plain surface: no window or GPU needed.
class SoftwareTarget {
 public:
  SoftwareTarget() {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    renderer_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
  }
  // The renderer draws into the surface, so it has to go first. Either pointer is null if its
  // creation failed.
  ~SoftwareTarget() {
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
  }
  SDL_Renderer* renderer() const { return renderer_; }

 private:
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
};

class TextCacheTest : public TextTest {};

TEST_F(TextCacheTest, RendersOnceAndReturnsTheMeasuredSize) {
  SoftwareTarget target;
  ASSERT_NE(target.renderer(), nullptr) << SDL_GetError();
  TextCache cache(Lib(), 8);
  TextStyle style = Style(20);
  CachedText first = cache.Get(target.renderer(), "Hello مرحبا", style);
  ASSERT_NE(first.texture, nullptr);
  Vec2 size = MeasureText(Lib(), "Hello مرحبا", style);
  // Layout sizes are fractional and textures are whole pixels, so sizes round up: a width of 61.2
  // needs 62 columns.
  EXPECT_EQ(first.w, static_cast<int>(std::ceil(size.x)));
  EXPECT_EQ(first.h, static_cast<int>(std::ceil(size.y)));
  int tw = 0, th = 0;
  ASSERT_EQ(SDL_QueryTexture(first.texture, nullptr, nullptr, &tw, &th), 0);
  EXPECT_EQ(tw, first.w);
  EXPECT_EQ(th, first.h);
  SDL_BlendMode mode = SDL_BLENDMODE_NONE;
  SDL_GetTextureBlendMode(first.texture, &mode);
  EXPECT_EQ(mode, SDL_BLENDMODE_BLEND);

  CachedText again = cache.Get(target.renderer(), "Hello مرحبا", style);
  EXPECT_EQ(again.texture, first.texture);
  EXPECT_EQ(cache.RenderCount(), 1u);

  // Any style difference is a different label.
  TextStyle red = style;
  red.color = Color::FromBytes(255, 0, 0);
  // Comparing pointers is sound here because the first texture is still cached (capacity 8), so
  // its address can't have been reused.
  EXPECT_NE(cache.Get(target.renderer(), "Hello مرحبا", red).texture, first.texture);
  TextStyle wrapped = style;
  wrapped.maxWidth = 50;
  CachedText narrow = cache.Get(target.renderer(), "Hello مرحبا", wrapped);
  EXPECT_GT(narrow.h, first.h);
  EXPECT_EQ(cache.RenderCount(), 3u);
  EXPECT_EQ(cache.Size(), 3u);
}

TEST_F(TextCacheTest, EvictsLeastRecentlyUsed) {
  SoftwareTarget target;
  TextCache cache(Lib(), 2);
  SDL_Renderer* r = target.renderer();
  cache.Get(r, "A", Style());
  cache.Get(r, "B", Style());
  cache.Get(r, "A", Style());  // A is now the most recent
  cache.Get(r, "C", Style());  // evicts B
  EXPECT_EQ(cache.Size(), 2u);
  EXPECT_EQ(cache.RenderCount(), 3u);
  cache.Get(r, "A", Style());
  EXPECT_EQ(cache.RenderCount(), 3u) << "A stayed";
  // A was used after C, so C is now the oldest and makes room for B. That leaves B as the newest
  // entry, the one that SetCapacity(1) below must keep.
  cache.Get(r, "B", Style());
  EXPECT_EQ(cache.RenderCount(), 4u) << "B was evicted and is rendered again";

  cache.SetCapacity(1);
  EXPECT_EQ(cache.Size(), 1u);
  cache.Get(r, "B", Style());
  EXPECT_EQ(cache.RenderCount(), 4u) << "the most recent entry survives shrinking";
}

TEST_F(TextCacheTest, FontChangesAndRenderersInvalidateEntries) {
  SoftwareTarget one, two;
  TextCache cache(Lib(), 16);
  cache.Get(one.renderer(), "x", Style());
  // Same text and style, yet a separate entry: an SDL texture belongs to the renderer that created
  // it and can't be drawn with another.
  cache.Get(two.renderer(), "x", Style());
  cache.Get(two.renderer(), "y", Style());
  EXPECT_EQ(cache.Size(), 3u);

  cache.ForgetRenderer(two.renderer());
  EXPECT_EQ(cache.Size(), 1u);
  cache.Get(one.renderer(), "x", Style());
  // Still 3: forgetting the second renderer dropped its x and y but left this x cached.
  EXPECT_EQ(cache.RenderCount(), 3u);

  Lib().SetShapingEnabled(false);  // fonts may now be drawn differently
  cache.Get(one.renderer(), "x", Style());
  EXPECT_EQ(cache.RenderCount(), 4u);
  // The label drawn with shaping on is gone and not kept beside the new one, or the size would be
  // 2.
  EXPECT_EQ(cache.Size(), 1u);
}

TEST_F(TextCacheTest, EmptyTextAndFailuresGiveNoTexture) {
  SoftwareTarget target;
  TextCache cache(Lib(), 4);
  LogCapture log;
  EXPECT_EQ(cache.Get(target.renderer(), "", Style()).texture, nullptr);
  EXPECT_EQ(cache.Get(nullptr, "x", Style()).texture, nullptr);
  // The two calls above log one error between them.
  EXPECT_EQ(log.Errors(), 1);
  // A bad style is logged once, then remembered.
  CachedText bad = cache.Get(target.renderer(), "x", Style(0));
  EXPECT_EQ(bad.texture, nullptr);
  EXPECT_EQ(bad.w, 0);
  cache.Get(target.renderer(), "x", Style(0));
  // One more error for two calls with size 0: the second finds the remembered failure and does not
  // log again.
  EXPECT_EQ(log.Errors(), 2);
}

}  // namespace
}  // namespace eng::test
