#pragma once
// Shared set-up for the world rendering tests: a window-less software renderer on a 200x300
// surface, a world with the render system and a sprite library, and pixel helpers.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/world.h"
#include "engine/gfx/gfx.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite_library.h"

namespace eng::test {

struct Rgba {
  int r = 0, g = 0, b = 0, a = 0;
  bool operator==(const Rgba&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Rgba& c) {
  return os << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

/// True when every channel is within `tol` of the expected byte value.
inline bool Near(Rgba c, Rgba want, int tol = 8) {
  return std::abs(c.r - want.r) <= tol && std::abs(c.g - want.g) <= tol && std::abs(c.b - want.b) <= tol;
}

inline const Rgba kBlack{0, 0, 0, 255};
inline const Rgba kRed{255, 0, 0, 255};
inline const Rgba kGreen{0, 255, 0, 255};
inline const Rgba kBlue{0, 0, 255, 255};

class RenderTest : public ::testing::Test {
 protected:
  static constexpr int kW = 200, kH = 300;

  static void SetUpTestSuite() { ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError(); }
  static void TearDownTestSuite() { SDL_Quit(); }

  void SetUp() override {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(surface_, nullptr);
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    ASSERT_NE(renderer_, nullptr) << SDL_GetError();
    gfx_ = std::make_unique<Gfx>(renderer_);
    world_.SetService(&render_);
    world_.SetService(&sprites_);
  }

  void TearDown() override {
    FreePicture();
    // Textures die with the sprites that hold them, and must go before their renderer.
    for (GameObject* o : world_.AllRoots()) world_.DestroyImmediate(o);
    sprites_.Clear();
    gfx_.reset();
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
  }

  /// A camera at (x, y, -10) with a black background.
  Camera* MakeCamera(float orthoSize = 5, Vec2 at = {0, 0}, const std::string& name = "Main Camera") {
    GameObject* o = world_.Create(name);
    o->SetLocalPosition({at.x, at.y, -10});
    auto* cam = o->AddComponent<Camera>();
    cam->SetOrthographicSize(orthoSize);
    cam->SetBackgroundColor(eng::Color::Black());
    return cam;
  }

  /// A w x h texture of one colour (nearest sampling), as a whole sprite.
  SpritePtr Solid(eng::Color c, int w = 10, int h = 10, float ppu = 10) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(
        s, nullptr,
        SDL_MapRGBA(s->format, Color::Byte(c.r), Color::Byte(c.g), Color::Byte(c.b), Color::Byte(c.a)));
    TexturePtr t = gfx_->TextureFromSurface(s, "solid", false);
    SDL_FreeSurface(s);
    return Gfx::WholeSprite(t, ppu);
  }

  /// A w x h texture with each pixel from `paint(x, y)` (nearest sampling), as a whole sprite.
  template <class F>
  SpritePtr Painted(int w, int h, F paint, float ppu = 10) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    auto* px = static_cast<uint32_t*>(s->pixels);
    for (int y = 0; y < h; y++)
      for (int x = 0; x < w; x++) {
        eng::Color c = paint(x, y);
        px[y * (s->pitch / 4) + x] =
            SDL_MapRGBA(s->format, Color::Byte(c.r), Color::Byte(c.g), Color::Byte(c.b), Color::Byte(c.a));
      }
    TexturePtr t = gfx_->TextureFromSurface(s, "painted", false);
    SDL_FreeSurface(s);
    return Gfx::WholeSprite(t, ppu);
  }

  /// Draws the world and keeps the picture for At().
  void Draw() {
    FreePicture();
    render_.Draw(world_, *gfx_);
    picture_ = gfx_->ReadPixels();
    ASSERT_NE(picture_, nullptr);
  }

  Rgba At(int x, int y) const {
    EXPECT_TRUE(picture_ != nullptr && x >= 0 && y >= 0 && x < kW && y < kH) << x << "," << y;
    if (!picture_ || x < 0 || y < 0 || x >= kW || y >= kH) return {};
    const uint8_t* p = static_cast<const uint8_t*>(picture_->pixels) + y * picture_->pitch + x * 4;
    return {p[0], p[1], p[2], p[3]};
  }
  Rgba AtWorld(Camera* cam, Vec2 world) const {
    Vec2 px = cam->WorldToScreen(Vec3(world));
    return At(static_cast<int>(px.x), static_cast<int>(px.y));
  }

  /// Pixels that are not the background colour.
  int Ink(Rgba background = kBlack) const {
    int n = 0;
    for (int y = 0; y < kH; y++)
      for (int x = 0; x < kW; x++)
        if (!Near(At(x, y), background, 2)) n++;
    return n;
  }

  /// One frame of game time `dt`: Start, Update, LateUpdate, animation, end of frame.
  void Frame(float dt = 1.0f / 60) {
    Time& t = world_.GetTime();
    t.deterministic = true;
    t.fixedFrameTime = dt;
    t.Advance(0);
    world_.StartPending();
    world_.Update();
    world_.LateUpdate();
    render_.Animate(world_);
    world_.EndFrame();
    t.frameCount++;
  }

  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<Gfx> gfx_;
  RenderSystem render_;
  SpriteLibrary sprites_;
  World world_;  // last: its objects go before the services they use

 private:
  void FreePicture() {
    if (picture_) SDL_FreeSurface(picture_);
    picture_ = nullptr;
  }
  SDL_Surface* picture_ = nullptr;
};

}  // namespace eng::test
