/*
 * Draws one board cell by switching its child objects on and off and tinting, scaling and moving
 * them. Init has to come first for a cell taken from the pool, since it stores the cell's data and
 * clears what an earlier use left visible. After that the board's controller sets the half-line
 * through ShowLine and the highlight through HeightLight and ClearHeightLight, which share one
 * delayed fade. Children are held as references that are tested before use, so a template without
 * some child still works and just lacks that part.
 */
#include "game/modes/game4/view/dot_item.h"

#include "engine/render/sprite_renderer.h"
#include "engine/runtime/object_tweens.h"
#include "engine/tween/tween_manager.h"
#include "game/modes/grid/view/item_refs.h"

namespace Game {

namespace {

void Scaled(const eng::ObjectRef& o, float s) {
  if (eng::GameObject* g = o.get()) g->SetLocalScale({s, s, 1});
}

void Tint(const eng::ObjectRef& o, eng::Color c) {
  if (eng::SpriteRenderer* sr = SpriteOf(o)) sr->SetColor(c);
}

// Keeps the object's own z, so moving a half-line does not change its drawing depth.
void Place(const eng::ObjectRef& o, float x, float y) {
  if (eng::GameObject* g = o.get()) g->SetLocalPosition({x, y, g->LocalPosition().z});
}

}  // namespace

void DotItem::Awake() { Find(); }

void DotItem::Find() {
  // Init and ShowLine may run before Awake, so each of them calls Find itself. The flag makes the
  // later calls free, and it also means that children added afterwards are not picked up.
  if (found_) return;
  found_ = true;
  eng::GameObject& o = Owner();
  cell_ = Child(o, "Cell");
  dot_ = Child(o, "DotImg");
  light_ = Child(o, "DotImg/DotLight");
  lr_ = Child(o, "LrLineImg");
  lrImg_ = Child(o, "LrLineImg/Img");
  ud_ = Child(o, "UdLineImg");
  udImg_ = Child(o, "UdLineImg/Img");
  hint_ = Child(o, "Hint");
  stone_ = Child(o, "Stone");
  mark_ = Child(o, "Mark");
}

eng::GameObject* DotItem::child(const char* path) const { return Owner().Find(path); }

eng::SpriteRenderer* DotItem::sprite(const char* path) const {
  eng::GameObject* o = child(path);
  return o ? o->GetComponent<eng::SpriteRenderer>() : nullptr;
}

void DotItem::Init(const DotData& data, const Point& p, const DotLook& look) {
  Find();
  dotData = data;
  point = p;
  Owner().SetName("DotItem " + p.ToString());
  // The sprites are drawn for cells one unit apart; the light sits in the dot and follows it.
  for (const eng::ObjectRef* o : {&cell_, &dot_, &lrImg_, &udImg_, &hint_, &stone_, &mark_})
    Scaled(*o, look.gap);
  Shown(dot_, data.isDot);
  if (eng::SpriteRenderer* sr = SpriteOf(dot_); sr && data.isDot) sr->SetSpriteName(look.dotSprite);
  Shown(stone_, data.isStone);
  if (eng::SpriteRenderer* sr = SpriteOf(stone_); sr && data.isStone) sr->SetSpriteName(look.stoneSprite);
  const bool marked = data.isDot && !look.markSprite.empty();
  Shown(mark_, marked);
  if (eng::SpriteRenderer* sr = SpriteOf(mark_); sr && marked) sr->SetSpriteName(look.markSprite);
  ClearLine();
  Shown(hint_, false);
  // A fade left over from the cell's earlier use would go on writing its colour over the
  // transparent one set on the next line.
  if (eng::GameObject* l = light_.get()) eng::KillTweens(l);
  Tint(light_, eng::Color(1, 1, 1, 0));
  Tint(lrImg_, look.color);
  Tint(udImg_, look.color);
  if (eng::SpriteRenderer* sr = SpriteOf(hint_)) {
    eng::Color c = look.color;
    c.a = sr->Color().a;
    sr->SetColor(c);
  }
}

void DotItem::ShowLine(LineDir lineDir, float gap, eng::Color lineColor) {
  Find();
  shownDir_ = lineDir;
  if (lineDir == LineDir::None) {
    Shown(lr_, false);
    Shown(ud_, false);
    isShow = false;
    return;
  }
  const bool across = lineDir == LineDir::L || lineDir == LineDir::R;
  const eng::ObjectRef& shown = across ? lr_ : ud_;
  Shown(across ? ud_ : lr_, false);
  Shown(shown, true);
  if (across) {
    // With a gap of 0.7 the holder moves to x = -0.35 for L and 0.35 for R, halfway to the
    // neighbour's centre.
    Place(shown, lineDir == LineDir::L ? -gap / 2 : gap / 2, 0);
  } else {
    Place(shown, 0, lineDir == LineDir::U ? gap / 2 : -gap / 2);
  }
  Tint(across ? lrImg_ : udImg_, lineColor);
  isShow = true;
}

void DotItem::ClearLine() { ShowLine(LineDir::None, 0, {}); }

void DotItem::Hint() { Shown(hint_, true); }

void DotItem::HeightLight() {
  if (eng::GameObject* l = light_.get()) l->SetLocalScale({kLightScale, kLightScale, 1});
  FadeLight(1.f, 0.f);
}

void DotItem::ClearHeightLight() { FadeLight(0.f, kClearDelay); }

// Runs one tween from 0 to 1 and blends the four colour channels by hand. Killing the earlier
// tween first matters because a delayed fade-out could otherwise start in the middle of a new
// fade-in. The start colour is read at the call, before the delay, so the fade begins from
// whatever an interrupted one had reached.
void DotItem::FadeLight(float to, float delay) {
  eng::GameObject* l = light_.get();
  eng::SpriteRenderer* sr = SpriteOf(light_);
  if (!l || !sr) return;
  eng::KillTweens(l);
  // Towards white as it lights, keeping the colour it has while it fades out.
  const eng::Color start = sr->Color();
  const eng::Color end = to > 0 ? eng::Color(1, 1, 1, 1) : eng::Color(start.r, start.g, start.b, 0);
  eng::ObjectRef ref = light_;
  eng::Tweens()
      .Value<float>(
          0.f, 1.f, kLightTime,
          [ref, start, end](float t) {
            // The tween may outlive the light, so the object is looked up again on each step
            // instead of keeping a raw pointer.
            eng::GameObject* g = ref.get();
            eng::SpriteRenderer* s = g ? g->GetComponent<eng::SpriteRenderer>() : nullptr;
            if (!s) return;
            s->SetColor(eng::Color(start.r + (end.r - start.r) * t, start.g + (end.g - start.g) * t,
                                   start.b + (end.b - start.b) * t, start.a + (end.a - start.a) * t));
          })
      .SetDelay(delay)
      .SetTarget(ref.Key());
}

}  // namespace Game
