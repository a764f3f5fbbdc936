/*
 * Runs a hint star as a small state machine. Rise and Sink are tweens whose completion callbacks
 * switch the phase, while Update handles Wait and Fly frame by frame. Both callbacks check the
 * phase first, so a tween finishing after the star has moved on changes nothing. index_ counts
 * along the revealed points, and pointNum_ remembers the current one for its effects and for the
 * final descent.
 */
#include "game/modes/game1/view/star_hint.h"

#include <algorithm>
#include <cmath>

#include "engine/core/desc.h"
#include "engine/core/world.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/trail_renderer.h"
#include "engine/runtime/object_tweens.h"
#include "game/modes/game1/view/board_items.h"
#include "game/modes/game1/view/game_control.h"

namespace Game {

namespace {

// Distance in the plane at which the star counts as arrived.
constexpr float kArrive = 0.1f;
// The star flies in front of the board.
constexpr float kStarDepth = -3.f;

}  // namespace

void Star_Hint::Load(const eng::DescReader& r) {
  u = r.Float("u", u);
  speed = r.Float("speed", speed);
  turnSpeed = r.Float("turnSpeed", turnSpeed);
  riseTime = r.Float("riseTime", riseTime);
  sinkTime = r.Float("sinkTime", sinkTime);
}

void Star_Hint::MoveStart() {
  GameControl* gc = GameControl::Instance();
  const Game1Point* p = gc ? gc->GetNextPoint(0) : nullptr;
  index_ = 0;
  if (!p) {
    // Nothing revealed: the star stays hidden and does not hand over, so the stars never chase
    // each other through an empty path.
    phase_ = Phase::Idle;
    Owner().SetActive(false);
    return;
  }
  pointNum_ = p->num;
  eng::GameObject& o = Owner();
  // Tweens left from an earlier flight would pull the star away from its new start.
  eng::KillTweens(&o);
  o.SetPosition({p->pos.x, p->pos.y, kStarDepth});
  o.SetRotation(0);
  o.SetActive(true);
  PointItem* item = gc->GetPointItem(p->num);
  const eng::Color color = item ? item->SpriteColor() : eng::Color();
  if (auto* sprite = o.GetComponent<eng::SpriteRenderer>()) sprite->SetColor(color);
  if (auto* trail = o.GetComponent<eng::TrailRenderer>()) {
    // Cleared after the jump to the first point, so no streak is drawn from where the star last
    // stood.
    trail->Clear();
    trail->SetStartColor(color);
    trail->SetEndColor({color.r, color.g, color.b, 0});
  }
  if (item) {
    item->PlayFxHint();
    item->PlayStarHintBuild();
  }
  phase_ = Phase::Rise;
  // With u at 1, a star over point (2, 3) rises to (2, 4).
  pointPos_ = {p->pos.x, p->pos.y + u, kStarDepth};
  // The star may be destroyed before the tween ends, so the callback holds a checked reference
  // instead of this.
  eng::CompRef<Star_Hint> self = this;
  eng::TweenMove(&o, pointPos_, riseTime).OnComplete([self] {
    if (Star_Hint* s = self.get(); s && s->phase_ == Phase::Rise) s->phase_ = Phase::Wait;
  });
}

void Star_Hint::Move() {
  GameControl* gc = GameControl::Instance();
  ++index_;
  const Game1Point* p = gc ? gc->GetNextPoint(index_) : nullptr;
  if (!p) {
    --index_;  // stays on the last point reached
    End();
    return;
  }
  pointNum_ = p->num;
  const eng::Vec3 from = Owner().Position();
  pointPos_ = {p->pos.x, p->pos.y + u, kStarDepth};
  // Spins one way flying left, the other flying right, harder the further it goes.
  lr_ = from.x - pointPos_.x;
  phase_ = Phase::Fly;
}

void Star_Hint::End() {
  GameControl* gc = GameControl::Instance();
  PointItem* item = gc ? gc->GetPointItem(pointNum_) : nullptr;
  if (item) item->PlayStarHintBuild();
  phase_ = Phase::Sink;
  eng::GameObject& o = Owner();
  const Game1Point* p = gc ? gc->Board().GetPointItem(pointNum_) : nullptr;
  // If the point cannot be found, the star sinks in place, and the handover still happens.
  const eng::Vec3 onPoint = p ? eng::Vec3{p->pos.x, p->pos.y, kStarDepth} : o.Position();
  eng::CompRef<Star_Hint> self = this;
  eng::TweenMove(&o, onPoint, sinkTime).OnComplete([self] {
    Star_Hint* s = self.get();
    if (!s || s->phase_ != Phase::Sink) return;
    s->phase_ = Phase::Idle;
    // Hiding must come before the handover: the next star may be this same one, and MoveStart has
    // to have the last word on its visibility.
    s->Owner().SetActive(false);
    if (GameControl* control = GameControl::Instance()) control->NextHintStar();
  });
}

void Star_Hint::Update() {
  GameControl* gc = GameControl::Instance();
  if (!gc) return;
  const float dt = GetWorld().GetTime().deltaTime;
  if (phase_ == Phase::Wait) {
    // Only the first point is waited on: the star hovers there until a second is revealed. Later,
    // a missing next point leads straight to End.
    if (gc->GetNextPoint(index_ + 1)) Move();
    return;
  }
  if (phase_ != Phase::Fly) return;
  eng::GameObject& o = Owner();
  eng::Vec3 pos = o.Position();
  const float dx = pointPos_.x - pos.x, dy = pointPos_.y - pos.y;
  const float dist = std::hypot(dx, dy);
  const float step = speed * dt;
  // Landing exactly prevents overshoot and also keeps a distance of zero out of the division
  // below. At speed 5 and a 0.02 s frame the step is 0.1.
  if (dist <= step) {
    pos.x = pointPos_.x;
    pos.y = pointPos_.y;
  } else {
    pos.x += dx / dist * step;
    pos.y += dy / dist * step;
  }
  o.SetPosition(pos);
  const float maxTurn = turnSpeed * dt;
  o.SetRotation(o.Rotation() + std::clamp(lr_, -maxTurn, maxTurn));
  if (std::hypot(pointPos_.x - pos.x, pointPos_.y - pos.y) < kArrive) {
    if (PointItem* item = gc->GetPointItem(pointNum_)) item->PlayFxHint();
    Move();
  }
}

}  // namespace Game
