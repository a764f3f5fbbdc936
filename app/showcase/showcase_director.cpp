/*
 * Fills and animates the showcase scene. Load reads the counts and the seed; Start then builds the
 * list, starts the looping tweens and launches two routines, one pouring balls over several frames
 * and one counting seconds. Scene objects are looked up by path, and an animation or label whose
 * object is absent is skipped. The balls draw their places and sizes from one seeded generator, so
 * the same seed gives the same pour.
 */
#include "app/showcase/showcase_director.h"

#include <algorithm>

#include "engine/core/desc.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/runtime/audio_source.h"
#include "engine/runtime/object_tweens.h"
#include "engine/runtime/physics_components.h"
#include "engine/ui/graphic.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

namespace app {

using namespace eng;

namespace {
// The house palette.
const Color kPalette[] = {Color::FromBytes(0x2E, 0xC4, 0xB6), Color::FromBytes(0xFF, 0xD1, 0x66),
                          Color::FromBytes(0xEF, 0x47, 0x6F), Color::FromBytes(0x06, 0xD6, 0xA0),
                          Color::FromBytes(0x8E, 0xA8, 0xFF)};
}  // namespace

void ShowcaseDirector::Load(const DescReader& r) {
  balls_ = r.Int("balls", 100);
  // The seed must not be 0: xorshift turns 0 into 0, and every ball would get the same place and
  // size.
  items_ = r.Int("items", 50);
  seed_ = static_cast<uint32_t>(r.Int("seed", 12345));
}

float ShowcaseDirector::Random01() {
  // xorshift: small, fast and the same on every machine
  seed_ ^= seed_ << 13;
  seed_ ^= seed_ >> 17;
  seed_ ^= seed_ << 5;
  // The low 24 bits over 2^24 give 0 up to just under 1. A float holds 24 bits exactly, so the
  // largest value, 0xffffff, does not round up to 1.
  return static_cast<float>(seed_ & 0xffffff) / static_cast<float>(0x1000000);
}

// The camera's half height is 5.4 times height over width, and at least 9.6: 1080x1920 gives 9.6,
// 1080x2400 gives 12. A render width of 0 is skipped to avoid the division.
void ShowcaseDirector::Start() {
  // Keep the 10.8-unit width of the portrait design on taller phones, as the canvas keeps its
  // width.
  if (Camera* cam = Camera::Main(GetWorld()))
    if (auto* rs = GetWorld().Service<RenderSystem>(); rs && rs->RenderSize().x > 0)
      cam->SetOrthographicSize(std::max(9.6f, 5.4f * rs->RenderSize().y / rs->RenderSize().x));
  FillList();
  StartSequence();
  World& w = GetWorld();
  w.Routines().Start(OwnerRef(), PourBallsIE());
  w.Routines().Start(OwnerRef(), TickIE());
  // The listener keeps a plain `this`, so the director must live as long as the button can be
  // clicked.
  if (GameObject* play = w.FindByPath("Canvas/SafeArea/Bottom/PlayButton"))
    if (auto* b = play->GetComponent<Button>()) b->OnClick().AddListener([this] { OnPlay(); });
}

void ShowcaseDirector::FillList() {
  GameObject* content = GetWorld().FindByPath("Canvas/SafeArea/List/Viewport/Content");
  if (!content) return;
  for (int i = 0; i < items_; i++) {
    GameObject* item = GetWorld().Create("Item" + std::to_string(i + 1), content);
    auto* rt = item->AddComponent<RectTransform>();
    rt->SetSizeDelta({0, 96});
    auto* bg = item->AddComponent<Image>();
    bg->SetSpriteName("Showcase/panel");
    bg->SetType(ImageType::Sliced);
    // The palette colour is for the dot; the row's background alternates between two blues, the
    // darker one on odd indexes.
    Color c = kPalette[i % 5];
    bg->SetColor(i % 2 ? Color(0.20f, 0.31f, 0.47f) : Color(0.23f, 0.35f, 0.53f));
    GameObject* dot = GetWorld().Create("Dot", item);
    auto* drt = dot->AddComponent<RectTransform>();
    drt->SetAnchors({0, 0.5f}, {0, 0.5f});
    drt->SetSizeDelta({56, 56});
    drt->SetAnchoredPosition({52, 0});
    auto* di = dot->AddComponent<Image>();
    di->SetSpriteName("Showcase/ball");
    di->SetColor(c);
    GameObject* text = GetWorld().Create("Label", item);
    auto* trt = text->AddComponent<RectTransform>();
    trt->SetAnchors({0, 0}, {1, 1});
    // With the anchors at the row's corners these are margins: 100 from the left leaves room for
    // the dot, and the negative 24 pulls the right edge inwards.
    trt->SetOffsetMin({100, 0});
    trt->SetOffsetMax({-24, 0});
    auto* label = text->AddComponent<Label>();
    label->SetFontSize(40);
    label->SetAlignment(TextAnchor::MiddleLeft);
    label->SetText("Item " + std::to_string(i + 1));
  }
}

void ShowcaseDirector::StartSequence() {
  World& w = GetWorld();
  TweenManager& tm = Tweens();
  if (GameObject* mover = w.FindByPath("World/Mover")) {
    // A lap around the line figure; the trail follows.
    Tween seq = tm.Sequence();
    const Vec3 lap[] = {
        {0.5f, -1.1f, 0}, {0.5f, 1.8f, 0}, {2.6f, 3.8f, 0}, {4.7f, 1.8f, 0}, {4.7f, -1.1f, 0}};
    // Five legs of 0.8 s and the 0.2 s pause make a loop of 4.2 s.
    for (const Vec3& p : lap) seq.Append(TweenMove(mover, p, 0.8f).SetEase(Ease::InOutSine).Id());
    seq.AppendInterval(0.2f).SetLoops(-1).SetTarget(mover->Ref().Key());
  }
  if (GameObject* fill = w.FindByPath("Canvas/SafeArea/Bottom/Progress/Fill")) {
    if (auto* img = fill->GetComponent<Image>()) {
      // The tween runs on after this function returns, so its lambdas hold a CompRef and test it
      // at each use instead of keeping the raw pointer.
      CompRef<Image> ref = img;
      tm.To<float>([ref] { return ref ? ref->FillAmount() : 0.f; },
                   [ref](float v) {
                     if (ref) ref->SetFillAmount(v);
                   },
                   1.0f, 2.5f)
          .SetLoops(-1, LoopType::Yoyo)
          .SetEase(Ease::InOutQuad)
          .SetTarget(fill->Ref().Key());
    }
  }
  if (GameObject* arrows = w.FindByPath("World/Lines/Arrows"))
    if (auto* line = arrows->GetComponent<LineRenderer>()) {
      // The chevrons crawl along the one-way line.
      CompRef<LineRenderer> ref = line;
      // One unit of offset is one repeat of the texture, so starting from 0 the jump back at each
      // loop does not show on a repeating texture.
      tm.To<float>([ref] { return ref ? ref->MaterialTextureOffset().x : 0.f; },
                   [ref](float v) {
                     if (ref) ref->SetMaterialTextureOffset({v, 0});
                   },
                   -1.0f, 1.0f)
          .SetEase(Ease::Linear)
          .SetLoops(-1)
          .SetTarget(arrows->Ref().Key());
    }
  // Linear easing keeps the speed at 60 degrees a second across the loop's seam; an eased turn
  // would slow down at each restart.
  for (const char* name : {"World/Stars/Star1", "World/Stars/Star2", "World/Stars/Star3"})
    if (GameObject* s = w.FindByPath(name)) TweenRotate(s, 360, 6).SetEase(Ease::Linear).SetLoops(-1);
}

Routine ShowcaseDirector::PourBallsIE() {
  World& w = GetWorld();
  GameObject* box = w.FindByPath("World/Box");
  for (int i = 0; i < balls_; i++) {
    GameObject* ball = w.Create("Ball" + std::to_string(i + 1), box);
    // Braces evaluate from left to right, so x takes the first draw, y the second and the size
    // below the third. Changing that order moves the balls for a given seed. x spans -4.5 to 4.5,
    // y -2.4 to -1.2.
    ball->SetPosition({-4.5f + 9.0f * Random01(), -2.4f + 1.2f * Random01(), 0});
    float size = 0.36f + 0.12f * Random01();
    ball->SetLocalScale({size, size, 1});
    auto* sr = ball->AddComponent<SpriteRenderer>();
    sr->SetSpriteName("Showcase/ball");
    sr->SetColor(kPalette[i % 5]);
    sr->SetSortingOrder(2);
    ball->AddComponent<Rigidbody2D>();
    auto* col = ball->AddComponent<CircleCollider2D>();
    col->SetRadius(0.6f);  // of the 1.28-unit sprite, before the object's scale
    // Pauses after every fourth ball, which spreads the work of creating them: 100 balls take 25
    // pauses, about 1.25 s.
    if (i % 4 == 3) co_await WaitForSeconds{0.05f};
  }
}

Routine ShowcaseDirector::TickIE() {
  World& w = GetWorld();
  // The loop has no end of its own; the wait is what hands control back to the engine on each
  // pass.
  while (true) {
    co_await WaitForSeconds{1.0f};
    // Counts finished waits rather than reading a clock, and goes on counting when the label is
    // absent.
    ticks_++;
    if (GameObject* t = w.FindByPath("Canvas/SafeArea/Bottom/Ticks"))
      if (auto* l = t->GetComponent<Label>()) l->SetText("Routine: " + std::to_string(ticks_) + " s");
  }
}

void ShowcaseDirector::OnPlay() {
  clicks_++;
  World& w = GetWorld();
  if (auto* src = Owner().GetComponent<AudioSource>()) src->Play();
  if (GameObject* fx = w.FindByPath("World/Sparkles"))
    if (auto* ps = fx->GetComponent<ParticleSystem>()) ps->Emit(40);
  if (GameObject* b = w.FindByPath("Canvas/SafeArea/Bottom/PlayButton")) {
    // A quick second click can land in the middle of the last pop. The old tweens must go before
    // the scale is reset, or they would write over it; SetTarget below ties the new sequence to
    // the same button.
    KillTweens(b, true);
    b->SetLocalScale({1, 1, 1});
    Tween s = Tweens().Sequence();
    // Grows to 1.12 in 0.08 s and settles back to 1 in 0.12 s.
    s.Append(TweenScale(b, 1.12f, 0.08f).Id())
        .Append(TweenScale(b, 1.0f, 0.12f).Id())
        .SetTarget(b->Ref().Key());
  }
  if (GameObject* l = w.FindByPath("Canvas/SafeArea/Bottom/PlayButton/Label"))
    if (auto* label = l->GetComponent<Label>()) label->SetText("Played " + std::to_string(clicks_));
}

void RegisterShowcase(ComponentRegistry& registry) {
  // Must run before a scene that uses this name is loaded; main registers it ahead of
  // LoadSceneNow.
  registry.Register<ShowcaseDirector>("ShowcaseDirector");
}

}  // namespace app
