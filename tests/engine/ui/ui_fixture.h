#pragma once
// Shared set-up for screen tests: a world with the UI and event systems, a software renderer
// drawing into an RGBA surface, one font library per suite, and helpers to build objects, run
// frames and feed the pointer.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/world.h"
#include "engine/gfx/gfx.h"
#include "engine/text/font_library.h"
#include "engine/text/text_cache.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace eng::test {

struct Rgba {
  int r = 0, g = 0, b = 0, a = 0;
  bool operator==(const Rgba&) const = default;
};
inline std::ostream& operator<<(std::ostream& os, const Rgba& c) {
  return os << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

class UiTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    fonts_ = std::make_unique<FontLibrary>();
  }
  static void TearDownTestSuite() {
    fonts_.reset();
    SDL_Quit();
  }

  void SetUp() override {
    world_ = std::make_unique<World>();
    world_->GetTime().deterministic = true;
    world_->SetService<UiSystem>(&ui_);
    events_.SetWorld(world_.get());
  }

  void TearDown() override {
    world_.reset();  // sprites hold textures: they go before the renderer
    cache_.reset();
    gfx_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
    renderer_ = nullptr;
    surface_ = nullptr;
  }

  /// A software-rendered picture of `w` x `h` pixels; the UI lays out for that size.
  void MakeTarget(int w, int h) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(surface_, nullptr) << SDL_GetError();
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    ASSERT_NE(renderer_, nullptr) << SDL_GetError();
    gfx_ = std::make_unique<Gfx>(renderer_);
    cache_ = std::make_unique<TextCache>(*fonts_);
    ui_.SetText(fonts_.get(), cache_.get());
    ui_.SetRenderSize({static_cast<float>(w), static_cast<float>(h)});
  }

  World& W() { return *world_; }

  GameObject* MakeCanvas(Vec2 reference, float match = 0, const std::string& name = "Canvas") {
    GameObject* o = world_->Create(name);
    auto* c = o->AddComponent<Canvas>();
    c->SetReferenceResolution(reference);
    c->SetMatchWidthOrHeight(match);
    return o;
  }

  /// A UI object under `parent` with the given anchors, pivot, anchored position and size delta.
  GameObject* MakeUi(const std::string& name, GameObject* parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot,
                     Vec2 pos, Vec2 size) {
    GameObject* o = world_->Create(name, parent);
    auto* rt = o->AddComponent<RectTransform>();
    rt->SetAnchors(anchorMin, anchorMax);
    rt->SetPivot(pivot);
    rt->SetAnchoredPosition(pos);
    rt->SetSizeDelta(size);
    return o;
  }
  /// A centred UI object of `size` at `pos` from the parent's centre.
  GameObject* MakeBox(const std::string& name, GameObject* parent, Vec2 pos, Vec2 size) {
    return MakeUi(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
  }
  /// A box filling its parent.
  GameObject* MakeFill(const std::string& name, GameObject* parent) {
    return MakeUi(name, parent, {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {});
  }
  static RectTransform* Rt(GameObject* o) { return o->GetComponent<RectTransform>(); }
  static Image* AddImage(GameObject* o, Color c = Color::White()) {
    auto* img = o->AddComponent<Image>();
    img->SetColor(c);
    return img;
  }

  /// One frame: time, Start, the pointer, Update, LateUpdate, layout, end of frame.
  void Step(const PointerSample& p) {
    World& w = *world_;
    w.GetTime().Advance(0);
    w.StartPending();
    events_.Process(p);
    w.Update();
    w.Routines().ResumeAfterUpdate();
    w.LateUpdate();
    ui_.Layout(w);
    w.EndFrame();
    w.GetTime().frameCount++;
  }
  void Idle(int frames = 1) {
    for (int i = 0; i < frames; i++) Step({last_, down_, false, false});
  }
  void Press(Vec2 p) {
    last_ = p;
    down_ = true;
    Step({p, true, true, false});
  }
  void MoveTo(Vec2 p) {
    last_ = p;
    Step({p, true, false, false});
  }
  /// Moves in `steps` equal frames from the current position to `p`.
  void DragTo(Vec2 p, int steps) {
    Vec2 from = last_;
    for (int i = 1; i <= steps; i++) MoveTo(Vec2::Lerp(from, p, static_cast<float>(i) / steps));
  }
  void Release(Vec2 p) {
    last_ = p;
    down_ = false;
    Step({p, false, false, true});
  }
  void Tap(Vec2 p) {
    Press(p);
    Release(p);
  }

  /// Draws the UI over black and returns the pixel at (x, y).
  void Render() {
    gfx_->Clear(Color::Black());
    ui_.Draw(*world_, *gfx_);
    gfx_->Flush();
    SDL_RenderFlush(renderer_);
  }
  Rgba Pixel(int x, int y) const {
    const auto* row = static_cast<const uint8_t*>(surface_->pixels) + y * surface_->pitch;
    const uint8_t* p = row + x * 4;
    return {p[0], p[1], p[2], p[3]};
  }
  /// Number of pixels in a rectangle that are not black.
  int InkIn(int x0, int y0, int x1, int y1) const {
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(surface_->h, y1); y++)
      for (int x = std::max(0, x0); x < std::min(surface_->w, x1); x++) {
        Rgba c = Pixel(x, y);
        if (c.r + c.g + c.b > 60) n++;
      }
    return n;
  }

  /// A texture from a function of the pixel position, drawn with nearest sampling.
  template <class F>
  TexturePtr MakeTexture(int w, int h, F colourAt) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < h; y++)
      for (int x = 0; x < w; x++) {
        Rgba c = colourAt(x, y);
        auto* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4;
        p[0] = static_cast<uint8_t>(c.r);
        p[1] = static_cast<uint8_t>(c.g);
        p[2] = static_cast<uint8_t>(c.b);
        p[3] = static_cast<uint8_t>(c.a);
      }
    TexturePtr t = gfx_->TextureFromSurface(s, "test", false);
    SDL_FreeSurface(s);
    return t;
  }

  static inline std::unique_ptr<FontLibrary> fonts_;
  UiSystem ui_;
  EventSystem events_;
  std::unique_ptr<World> world_;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<Gfx> gfx_;
  std::unique_ptr<TextCache> cache_;
  Vec2 last_;
  bool down_ = false;
};

}  // namespace eng::test
