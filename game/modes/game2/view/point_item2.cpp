/*
 * Draws one open cell by recolouring its tile, toggling child objects and stretching two square
 * sprites into lines. Init sets the resting look, after which the controller switches the path
 * state, grows the path or hint line and plays the star. Dot and Grow do the work for both lines,
 * and each stops the tweens on its line first, so the latest call decides how the line looks.
 */
#include "game/modes/game2/view/point_item2.h"

#include <cmath>

#include "engine/core/desc.h"
#include "engine/render/animation.h"
#include "engine/render/sprite_renderer.h"
#include "engine/runtime/object_tweens.h"
#include "engine/tween/tween_manager.h"
#include "game/modes/grid/view/item_refs.h"

namespace Game {

namespace {

// The start's dot sits inside its round joint; the hint's end is a diamond a little wider than
// its line.
constexpr float kLineDotScale = 0.7f;
constexpr float kHintDotScale = 1.5f;

}  // namespace

void PointItem2::Load(const eng::DescReader& r) {
  tileColor = r.GetColor("tileColor", tileColor);
  tileOnPathColor = r.GetColor("tileOnPathColor", tileOnPathColor);
}

void PointItem2::Awake() { Find(); }

// Looks the children up once. Init, SetDef and SetOnPath call it too, so they work whether or not
// Awake has run.
void PointItem2::Find() {
  if (found_) return;
  found_ = true;
  eng::GameObject& o = Owner();
  tile_ = Child(o, "Tile");
  node_ = Child(o, "Node");
  line_ = Child(o, "Line");
  lineHint_ = Child(o, "LineHint");
  star_ = Child(o, "Star");
}

eng::SpriteRenderer* PointItem2::lineSr() const { return SpriteOf(line_); }
eng::SpriteRenderer* PointItem2::lineHintSr() const { return SpriteOf(lineHint_); }

// isStart_ has to be set before SetDef, which uses it to choose between a dot and a hidden line.
void PointItem2::Init(const Game2Cell& cell, float depth) {
  Find();
  index = cell.index;
  x = cell.x;
  y = cell.y;
  isStart_ = cell.index == 0;
  Owner().SetName("Point (" + std::to_string(cell.index) + ")");
  Owner().SetLocalPosition({cell.pos.x, cell.pos.y, depth});
  Shown(lineHint_, false);
  SetDef();
  SetOnPath(false);
  Shown(star_, cell.star);
}

// Tweens are stopped first, since a line still growing would go on overwriting the scale and
// position set here.
void PointItem2::SetDef() {
  Find();
  if (eng::GameObject* l = line_.get()) {
    eng::KillTweens(l);
    if (isStart_) {
      Dot(line_, 0.f, kLineDotScale);
    } else {
      l->SetActive(false);
    }
  }
}

void PointItem2::SetOnPath(bool on) {
  Find();
  onPath_ = on;
  if (eng::SpriteRenderer* t = SpriteOf(tile_)) t->SetColor(on ? tileOnPathColor : tileColor);
  Shown(node_, on);
}

void PointItem2::SetNextLine(eng::Vec2 toward) { Grow(line_, toward, kLineTime); }
void PointItem2::SetHintLine(eng::Vec2 toward) { Grow(lineHint_, toward, kHintLineTime); }
// A square scaled by 1.5 and turned by 45 degrees measures about 2.1 line widths from corner to
// corner.
void PointItem2::SetHintDot() { Dot(lineHint_, 45.f, kHintDotScale); }

// Resets whatever Grow left behind, but keeps the line's own z so that its drawing order does not
// change.
void PointItem2::Dot(const eng::ObjectRef& line, float turn, float scale) {
  eng::GameObject* l = line.get();
  if (!l) return;
  eng::KillTweens(l);
  l->SetActive(true);
  l->SetLocalRotation(turn);
  l->SetLocalPosition({0, 0, l->LocalPosition().z});
  l->SetLocalScale({scale, scale, 1});
}

void PointItem2::Grow(const eng::ObjectRef& line, eng::Vec2 toward, float duration) {
  eng::GameObject* l = line.get();
  eng::SpriteRenderer* sr = SpriteOf(line);
  if (!l || !sr) return;
  eng::KillTweens(l);
  l->SetActive(true);
  // Along the row when the columns differ, else along the column.
  l->SetLocalRotation(std::fabs(toward.x) > std::fabs(toward.y) ? 0.f : 90.f);
  // The stretch ends on the two cells' centres: the sprite (one line width square) grows to the
  // distance between them.
  const float drawn = sr->DrawnSize().y;
  // Guards the division below; the line is then left active and turned, but not stretched.
  if (drawn <= 0) return;
  // `length` is a scale factor, not a distance. For an offset of (1, 0) and a sprite 0.2 wide it
  // is 5: halfway through, the scale is 3 and the centre sits at 0.25; at the end the scale is 5
  // and the centre 0.5, so the line spans both centres.
  const float length = std::sqrt(toward.x * toward.x + toward.y * toward.y) / drawn;
  const float z = l->LocalPosition().z;
  // The tween holds a reference instead of the raw pointer, so an object destroyed while its line
  // grows turns the remaining updates into no-ops.
  eng::ObjectRef ref = line;
  auto apply = [ref, length, toward, z](float t) {
    eng::GameObject* g = ref.get();
    if (!g) return;
    g->SetLocalScale({1.f + (length - 1.f) * t, 1.f, 1.f});
    g->SetLocalPosition({toward.x / 2 * t, toward.y / 2 * t, z});
  };
  // Sets the starting shape at once, so no frame shows the line with its previous stretch.
  apply(0.f);
  eng::Tweens().Value<float>(0.f, 1.f, duration, apply).SetEase(eng::Ease::Linear).SetTarget(ref.Key());
}

void PointItem2::PlayStarGet() {
  eng::GameObject* s = star_.get();
  if (!s) return;
  if (auto* anim = s->GetComponent<eng::Animation>()) anim->Play("Get");
}

}  // namespace Game
