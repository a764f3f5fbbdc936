/*
 * Draws the points and lines of a board and switches their look as the path is traced. PointItem
 * gathers its child objects once, then colours them, runs their effects and grows or shrinks the
 * start and end markers. BgLineItem lays a line, its glow and two optional sibling graphics
 * between the same two ends. Its Init, SetColor and SetDefColor all pass through Show, which takes
 * the look from LookOf, so the state of the Game1Line decides what is drawn. Child parts are
 * optional throughout: lookups that find nothing leave empty members, which are tested before use.
 */
#include "game/modes/game1/view/board_items.h"

#include <cmath>

#include "engine/core/desc.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/animation.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_library.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_mesh.h"
#include "engine/runtime/object_tweens.h"
#include "game/modes/grid/view/item_refs.h"

namespace Game {

namespace {

constexpr float kMarkerGrow = 1.2f;
constexpr float kMarkerGrowTime = 0.2f;
constexpr float kMarkerSettleTime = 0.15f;
// Sideways distance of each marker from the point's centre when both are shown: start at -0.32,
// end at +0.32, so 0.64 apart.
constexpr float kMarkerSide = 0.32f;
constexpr float kMarkerSlideTime = 0.2f;
// The arrow's texture runs along the line by this much per frame and starts again after a whole
// repeat.
constexpr float kArrowStep = -0.02f;
constexpr float kArrowRepeat = 1.2f;
// The soft stroke under a line: thin and faint while untraced, wide in the line's colour once
// traced.
constexpr float kGlowUntraced = 0.16f;
constexpr float kGlowTraced = 0.34f;
// Replaces the alpha of the traced colour, so the glow stays translucent even under an opaque
// line.
constexpr float kGlowTracedAlpha = 0.32f;

bool IsShown(const eng::ObjectRef& o) {
  eng::GameObject* g = o.get();
  return g && g->ActiveSelf();
}

// Grows `o` from 0 past full size and settles it.
void GrowIn(eng::GameObject* o) {
  // Tweens still running from an earlier grow or shrink would fight over the scale, so they go
  // first.
  eng::KillTweens(o);
  o->SetActive(true);
  o->SetLocalScale({0, 0, 1});
  // The callback holds a reference rather than the raw pointer, because the object may be gone
  // when the first tween ends. The whole effect takes 0.2 + 0.15 = 0.35 time units: 0 to 1.2, then
  // back to 1.
  eng::ObjectRef ref = o->Ref();
  eng::TweenScale(o, kMarkerGrow, kMarkerGrowTime).OnComplete([ref] {
    if (eng::GameObject* g = ref.get()) eng::TweenScale(g, 1.f, kMarkerSettleTime);
  });
}

// Only x gets a new target; y and z are taken from where the object stands at the time of the
// call.
void SlideX(eng::GameObject* o, float x) {
  eng::Vec3 p = o->LocalPosition();
  p.x = x;
  eng::TweenLocalMove(o, p, kMarkerSlideTime);
}

// An empty name or a missing sprite library leaves the line's current texture in place.
void SetSprite(eng::LineRenderer* line, const std::string& name) {
  if (!line || name.empty()) return;
  auto* lib = line->GetWorld().Service<eng::SpriteLibrary>();
  if (!lib) return;
  line->SetMaterialTexture(lib->Find(name));
}

}  // namespace

// --- PointItem

void PointItem::Awake() { Find(); }

// Runs its lookups once, from Awake or Init, whichever comes first. Children added or replaced
// afterwards are not picked up.
void PointItem::Find() {
  if (found_) return;
  found_ = true;
  eng::GameObject& o = Owner();
  sprite_ = o.GetComponent<eng::SpriteRenderer>();
  if (eng::GameObject* g = o.Find("Glow")) glow_ = g->GetComponent<eng::SpriteRenderer>();
  if (eng::GameObject* g = o.Find("FX")) fx_ = g->GetComponent<eng::ParticleSystem>();
  if (eng::GameObject* g = o.Find("FXHint")) fxHint_ = g->GetComponent<eng::ParticleSystem>();
  if (eng::GameObject* g = o.Find("FxStarHintBuild"))
    fxStarHintBuildAnim_ = g->GetComponent<eng::Animation>();
  halo_ = Child(o, "Halo");
  hintText_ = Child(o, "Text");
  numText_ = Child(o, "NumText");
  startPoint_ = Child(o, "StartPoint");
  endPoint_ = Child(o, "EndPoint");
}

// Puts the point into its resting state: hint text emptied and hidden, both markers hidden,
// effects off. It calls Find itself, so it does not depend on Awake having run.
void PointItem::Init(int32_t n, eng::Vec2 pos, const LevelDatas1& levelDatas) {
  Find();
  num = n;
  Owner().SetName(std::to_string(n));
  Owner().SetLocalPosition({pos.x, pos.y, kPointDepth});
  if (eng::GameObject* t = hintText_.get()) {
    if (auto* text = t->GetComponent<eng::TextMesh>()) text->SetText("");
    t->SetActive(false);
  }
  if (eng::GameObject* t = numText_.get())
    if (auto* text = t->GetComponent<eng::TextMesh>())
      text->SetText(std::to_string(levelDatas.startingGridPosition));
  Shown(startPoint_, false);
  Shown(endPoint_, false);
  SetFx(false);
}

// Tints all the parts together, but the glow, halo and build flash take only red, green and blue
// and keep the alpha they already have.
void PointItem::SetColor(eng::Color color) {
  if (sprite_) sprite_->SetColor(color);
  if (glow_) {
    eng::Color c = color;
    c.a = glow_->Color().a;
    glow_->SetColor(c);
  }
  if (fx_) fx_->SetStartColor(color);
  if (eng::GameObject* h = halo_.get())
    if (auto* s = h->GetComponent<eng::SpriteRenderer>())
      s->SetColor({color.r, color.g, color.b, s->Color().a});
  if (fxStarHintBuildAnim_) {
    eng::GameObject& build = fxStarHintBuildAnim_->Owner();
    // The flash keeps its own alpha: its clip fades it in and out.
    if (auto* s = build.GetComponent<eng::SpriteRenderer>())
      s->SetColor({color.r, color.g, color.b, s->Color().a});
    if (eng::GameObject* f = build.Find("Fx"))
      if (auto* p = f->GetComponent<eng::ParticleSystem>()) p->SetStartColor(color);
  }
}

eng::Color PointItem::SpriteColor() const { return sprite_ ? sprite_->Color() : eng::Color(); }

// The flag and the halo change even when there is no particle system. Switching off stops the
// particles but leaves their object active.
void PointItem::SetFx(bool on) {
  fxOn_ = on;
  Shown(halo_, on);
  if (!fx_) return;
  if (on) {
    fx_->Owner().SetActive(true);
    fx_->Play();
  } else {
    fx_->Stop();
  }
}

void PointItem::PlayFxHint() {
  if (!fxHint_) return;
  fxHint_->Owner().SetActive(true);
  // Stopped first so that a repeated hint does not merely continue the one still playing.
  fxHint_->Stop();
  fxHint_->Play();
}

void PointItem::PlayStarHintBuild() {
  if (!fxStarHintBuildAnim_) return;
  fxStarHintBuildAnim_->Owner().SetActive(true);
  fxStarHintBuildAnim_->Play();
}

bool PointItem::StartShown() const { return IsShown(startPoint_); }
bool PointItem::EndShown() const { return IsShown(endPoint_); }

// A marker already showing is left alone, so repeated calls do not replay its growth.
void PointItem::SetStartPoint() {
  eng::GameObject* start = startPoint_.get();
  if (!start || start->ActiveSelf()) return;
  GrowIn(start);
}

// The hint effect plays even if there is no end marker to show. The marker is put in place at
// once, which is not seen as a jump because GrowIn starts it at scale 0.
void PointItem::SetEndPoint() {
  PlayFxHint();
  eng::GameObject* end = endPoint_.get();
  if (!end) return;
  eng::GameObject* start = startPoint_.get();
  eng::Vec3 p = end->LocalPosition();
  // Centred by default; this also undoes the side offset left by an earlier closed path.
  p.x = 0;
  if (start && start->ActiveSelf()) {
    // The path came back to its start: both markers stand side by side.
    p.x = kMarkerSide;
    SlideX(start, -kMarkerSide);
  }
  end->SetLocalPosition(p);
  GrowIn(end);
}

// The end marker is deactivated only when its shrink completes, so EndShown stays true until then.
// A visible start marker slides back to the centre meanwhile.
void PointItem::ClearEndPoint() {
  if (eng::GameObject* end = endPoint_.get()) {
    eng::KillTweens(end);
    eng::ObjectRef ref = end->Ref();
    eng::TweenScale(end, 0.f, kMarkerSettleTime).OnComplete([ref] {
      if (eng::GameObject* g = ref.get()) g->SetActive(false);
    });
  }
  if (eng::GameObject* start = startPoint_.get(); start && start->ActiveSelf()) SlideX(start, 0);
}

// --- BgLineItem

void BgLineItem::Load(const eng::DescReader& r) {
  defmaterial = r.String("defmaterial", defmaterial);
  okmaterial = r.String("okmaterial", okmaterial);
  defRepeat = r.Float("defRepeat", defRepeat);
}

// Keeps the template's colours before Show overwrites them; they are what an untraced line returns
// to. Init does not repeat these lookups, so Awake has to run before it.
void BgLineItem::Awake() {
  line_ = Owner().GetComponent<eng::LineRenderer>();
  if (!line_) eng::LogError("BgLineItem: the line template has no LineRenderer");
  if (line_) defColor_ = line_->StartColor();
  if (eng::GameObject* g = Owner().Find("Glow")) glow_ = g->GetComponent<eng::LineRenderer>();
  if (glow_) glowDefColor_ = glow_->StartColor();
}

eng::LineRenderer* BgLineItem::Line() const { return line_.get(); }

// Either sibling may be null, which leaves an empty reference that later steps skip. The ends are
// set in world space, so the objects' own transforms do not shift the strokes.
void BgLineItem::Init(const Game1Line& line, eng::GameObject* line2, eng::GameObject* dirGame) {
  line2_ = line2 ? line2->Ref() : eng::ObjectRef();
  dirGame_ = dirGame ? dirGame->Ref() : eng::ObjectRef();
  count_ = line.count;
  Owner().SetName(line.key);
  const eng::Vec3 a = line.pos1, b = line.pos2;
  length_ = std::hypot(b.x - a.x, b.y - a.y);
  for (eng::LineRenderer* l : {line_.get(), glow_.get()}) {
    if (!l) continue;
    l->SetUseWorldSpace(true);
    l->SetPositions({a, b});
  }
  if (eng::GameObject* g = line2_.get()) {
    if (auto* l = g->GetComponent<eng::LineRenderer>()) {
      l->SetUseWorldSpace(true);
      l->SetPositions({a, b});
      l->SetTextureMode(eng::LineTextureMode::Tile);
      l->SetMaterialTextureScale({defRepeat, 1});
    }
  }
  if (eng::GameObject* g = dirGame_.get()) {
    // The arrow stands one unit further back than the points' plane, like the lines.
    if (auto* l = g->GetComponent<eng::LineRenderer>()) {
      l->SetUseWorldSpace(true);
      l->SetPositions({a, b});
      l->SetTextureMode(eng::LineTextureMode::Tile);
      l->SetMaterialTextureScale({kArrowRepeat, 1});
      l->SetMaterialTextureOffset({0, 0});
    }
  }
  Show(line);
}

// The colour is stored before Show, which reads it if the line counts as traced. Returns whether
// the line is now traced, whatever was drawn.
bool BgLineItem::SetColor(const Game1Line& line, eng::Color bgLineColor) {
  tracedColor_ = bgLineColor;
  count_ = line.count;
  Show(line);
  return line.Traced();
}

// The look still follows the line's state: a line that LookOf reports as traced keeps the last
// traced colour here.
void BgLineItem::SetDefColor(const Game1Line& line) {
  count_ = line.count;
  Show(line);
}

// The siblings are switched before the check for the main renderer, so they follow the state even
// without it; the glow does not.
void BgLineItem::Show(const Game1Line& line) {
  const Game1LineLook look = LookOf(line);
  Shown(line2_, look.line2Shown);
  Shown(dirGame_, look.arrowShown);
  eng::LineRenderer* l = line_.get();
  if (!l) return;
  l->SetEnabled(look.lineShown);
  l->SetWidth(look.width);
  l->SetTextureMode(eng::LineTextureMode::Tile);
  if (look.traced) {
    SetSprite(l, okmaterial);
    l->SetMaterialTextureScale({1, 1});
    l->SetStartColor(tracedColor_);
    l->SetEndColor(tracedColor_);
  } else {
    SetSprite(l, defmaterial);
    l->SetMaterialTextureScale({defRepeat, 1});
    l->SetStartColor(defColor_);
    l->SetEndColor(defColor_);
  }
  if (eng::LineRenderer* g = glow_.get()) {
    g->SetEnabled(look.lineShown);
    // Starts from the untraced glow and overrides colour, alpha and width together when traced, so
    // no traced value lingers after a reset.
    eng::Color c = glowDefColor_;
    float w = kGlowUntraced;
    if (look.traced) {
      c = tracedColor_;
      c.a = kGlowTracedAlpha;
      w = kGlowTraced;
    }
    g->SetWidth(w);
    g->SetStartColor(c);
    g->SetEndColor(c);
  }
}

// Scrolls the arrow only while it is active; a hidden one resumes from its last offset. From 0,
// steps of -0.02 reach -1 after about 50 updates, and the offset returns to 0, where the repeating
// texture looks the same.
void BgLineItem::Update() {
  eng::GameObject* arrow = dirGame_.get();
  if (!arrow || !arrow->ActiveSelf()) return;
  auto* l = arrow->GetComponent<eng::LineRenderer>();
  if (!l) return;
  eng::Vec2 off = l->MaterialTextureOffset();
  off.x += kArrowStep;
  if (off.x <= -1.f) off.x = 0;
  l->SetMaterialTextureOffset(off);
}

void BgLineItem::OnDestroy() {
  // The graphics are siblings under the board's parent: they go with their line.
  for (const eng::ObjectRef& o : {line2_, dirGame_})
    if (eng::GameObject* g = o.get()) g->GetWorld().Destroy(g);
}

}  // namespace Game
