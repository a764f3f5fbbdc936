/*
 * Scrolls a content rectangle behind a viewport by changing the content's anchoredPosition.
 * UpdateBounds measures both in the viewport's space, CalculateOffset tells from those cached
 * bounds how far a move must be corrected, and SetContentPosition applies the result; the bounds
 * must therefore be fresh before an offset is asked. Drag and wheel events move the content at
 * once, while LateUpdate adds the glide and spring back, tracks the drag's speed and reports
 * changes. The nested variant decides at the start of a drag whether the gesture goes to a parent
 * instead.
 */
#include "engine/ui/scroll_rect.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/desc.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace eng {

namespace {

float& At(Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }
float At(const Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }

// How far content pulled `over` past an edge is drawn: less and less the further it goes.
float RubberDelta(float over, float viewSize) {
  if (viewSize <= 0) return 0;
  // The result approaches viewSize but never reaches it: in a view of 100, a pull of 100 is drawn
  // as about 35 and a pull of 50 as about 22.
  float k = 1 - 1 / (std::fabs(over) * 0.55f / viewSize + 1);
  return k * viewSize * (over < 0 ? -1.0f : 1.0f);
}

RectTransform* RectAt(Component& from, const std::string& path, const char* what) {
  GameObject* o = FindRelative(from.Owner(), path);
  RectTransform* rt = o ? o->GetComponent<RectTransform>() : nullptr;
  if (!rt) LogError("ui: scroll view '" + from.Owner().FullPath() + "': no " + what + " at '" + path + "'");
  return rt;
}

}  // namespace

// The base call comes first because Viewport falls back on this object's own RectTransform. Paths
// are resolved only here, so Load has to fill them earlier; an empty path leaves its reference as
// it was.
void ScrollRect::Awake() {
  UiBehaviour::Awake();
  if (!contentPath_.empty()) content_ = RectAt(*this, contentPath_, "content");
  if (!viewportPath_.empty()) viewport_ = RectAt(*this, viewportPath_, "viewport");
}

// A drag cut short by disabling must not go on, nor an old glide resume, when the view is enabled
// again.
void ScrollRect::OnDisable() {
  dragging_ = false;
  velocity_ = {};
}

RectTransform* ScrollRect::Viewport() const {
  if (RectTransform* v = viewport_.get()) return v;
  return GetRectTransform();
}

// When the viewport or content is missing, the previous bounds stay in place.
void ScrollRect::UpdateBounds() const {
  RectTransform* vp = Viewport();
  RectTransform* c = Content();
  if (!vp || !c) return;
  eng::Rect vr = vp->Rect();
  view_ = {{vr.x, vr.y}, {vr.xMax(), vr.yMax()}};
  // Both matrices lead to UI world space, so undoing the viewport's brings content corners into
  // its local space, with the content's own scale and rotation counted.
  Affine toView = vp->UiMatrix().Inverse() * c->UiMatrix();
  eng::Rect cr = c->Rect();
  const Vec3 corners[4] = {
      {cr.x, cr.y, 0}, {cr.x, cr.yMax(), 0}, {cr.xMax(), cr.yMax(), 0}, {cr.xMax(), cr.y, 0}};
  Vec2 lo{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
  Vec2 hi{-lo.x, -lo.y};
  for (const Vec3& p : corners) {
    Vec2 q = toView.Apply(p).xy();
    lo = {std::min(lo.x, q.x), std::min(lo.y, q.y)};
    hi = {std::max(hi.x, q.x), std::max(hi.y, q.y)};
  }
  contentBounds_ = {lo, hi};
  // Content smaller than the view behaves as if it filled it, stuck to its pivot's side.
  Vec2 excess = view_.Size() - contentBounds_.Size();
  Vec2 pivot = c->Pivot();
  for (int axis = 0; axis < 2; axis++)
    if (At(excess, axis) > 0) {
      // Content 60 high in a view of 100 has an excess of 40. With pivot y 1 all of it is added
      // below, so the top edge is the one held in place.
      At(contentBounds_.min, axis) -= At(excess, axis) * At(pivot, axis);
      At(contentBounds_.max, axis) += At(excess, axis) * (1 - At(pivot, axis));
    }
}

// The correction to add after moving the content by `delta`, zero while it still covers the view.
// With the view at 0..100 and content at 0..300, a delta of 20 leaves a gap on the left and
// returns -20. UpdateBounds widens small content to the view's size, so a gap can open on only one
// side per axis.
Vec2 ScrollRect::CalculateOffset(Vec2 delta) const {
  Vec2 offset;
  if (movementType_ == MovementType::Unrestricted) return offset;
  Vec2 min = contentBounds_.min + delta, max = contentBounds_.max + delta;
  if (horizontal_) {
    float minOffset = view_.min.x - min.x, maxOffset = view_.max.x - max.x;
    if (minOffset < -0.001f)
      offset.x = minOffset;
    else if (maxOffset > 0.001f)
      offset.x = maxOffset;
  }
  if (vertical_) {
    float minOffset = view_.min.y - min.y, maxOffset = view_.max.y - max.y;
    if (maxOffset > 0.001f)
      offset.y = maxOffset;
    else if (minOffset < -0.001f)
      offset.y = minOffset;
  }
  return offset;
}

void ScrollRect::SetContentPosition(Vec2 p) {
  RectTransform* c = Content();
  if (!c) return;
  Vec2 cur = c->AnchoredPosition();
  if (!horizontal_) p.x = cur.x;
  if (!vertical_) p.y = cur.y;
  if (p == cur) return;
  c->SetAnchoredPosition(p);
  // Refreshed at once so that a following offset or NormalizedPosition call sees the moved
  // content.
  UpdateBounds();
}

// Measured in the viewport, not the content: the content moves during the drag and would shift its
// own frame of reference.
bool ScrollRect::LocalCursor(const PointerEventData& e, Vec2& out) const {
  RectTransform* vp = Viewport();
  return vp && vp->ScreenPointToLocal(e.position, out);
}

// Pressing on gliding content stops it, even if no drag follows.
void ScrollRect::OnInitializePotentialDrag(PointerEventData&) { velocity_ = {}; }

void ScrollRect::OnBeginDrag(PointerEventData& e) {
  if (!IsActiveAndEnabled() || !Content()) return;
  UpdateBounds();
  // If the cursor cannot be mapped, dragging_ stays false and the following OnDrag calls are
  // ignored.
  if (!LocalCursor(e, pointerStart_)) return;
  contentStart_ = Content()->AnchoredPosition();
  dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
  if (!dragging_ || !IsActiveAndEnabled() || !Content()) return;
  Vec2 local;
  if (!LocalCursor(e, local)) return;
  UpdateBounds();
  // Worked out from the drag's start rather than added up per event, so the rubber band's
  // resistance does not accumulate.
  Vec2 position = contentStart_ + (local - pointerStart_);
  Vec2 offset = CalculateOffset(position - Content()->AnchoredPosition());
  // This puts the content right on the edge; Elastic then gives part of the overshoot back. The
  // offset is negative for a gap on the left, so subtracting its RubberDelta moves the content
  // right again.
  position += offset;
  if (movementType_ == MovementType::Elastic) {
    Vec2 viewSize = view_.Size();
    if (offset.x != 0) position.x -= RubberDelta(offset.x, viewSize.x);
    if (offset.y != 0) position.y -= RubberDelta(offset.y, viewSize.y);
  }
  SetContentPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData&) { dragging_ = false; }

void ScrollRect::OnScroll(PointerEventData& e) {
  if (!IsActiveAndEnabled() || !Content()) return;
  UpdateBounds();
  // The wheel turned away from the player (y > 0) shows what is above: the content goes down.
  Vec2 delta = e.scrollDelta * -scrollSensitivity_;
  // A view that scrolls along one axis also accepts the wheel's other axis when its own is zero.
  if (vertical_ && !horizontal_ && delta.y == 0) delta = {0, delta.x};
  if (horizontal_ && !vertical_ && delta.x == 0) delta = {delta.y, 0};
  Vec2 cur = Content()->AnchoredPosition();
  Vec2 position = cur + delta;
  // Only Clamped is corrected here. Elastic content may overshoot and is brought back by
  // LateUpdate.
  if (movementType_ == MovementType::Clamped) position += CalculateOffset(position - cur);
  SetContentPosition(position);
}

void ScrollRect::LateUpdate() {
  RectTransform* c = Content();
  if (!c) return;
  UpdateBounds();
  // Unscaled time keeps the view gliding while game time is slowed or paused.
  float dt = GetWorld().GetTime().unscaledDeltaTime;
  Vec2 offset = CalculateOffset({});
  if (!dragging_ && (offset.x != 0 || offset.y != 0 || velocity_.x != 0 || velocity_.y != 0)) {
    Vec2 position = c->AnchoredPosition();
    for (int axis = 0; axis < 2; axis++) {
      if (movementType_ == MovementType::Elastic && At(offset, axis) != 0) {
        float speed = At(velocity_, axis);
        // The spring starts with the glide's speed, so content that runs past an edge slows down
        // and returns without a jolt.
        At(position, axis) =
            SmoothDamp(At(position, axis), At(position, axis) + At(offset, axis), speed, elasticity_, dt);
        if (std::fabs(speed) < 1) speed = 0;
        At(velocity_, axis) = speed;
      } else if (inertia_) {
        // decelerationRate_ is the share of speed left after one second, whatever the frame rate:
        // at 0.135, a speed of 200 falls to 27. Speeds under 1 are cut to zero, as the decay alone
        // would take very long to end.
        At(velocity_, axis) *= std::pow(decelerationRate_, dt);
        if (std::fabs(At(velocity_, axis)) < 1) At(velocity_, axis) = 0;
        At(position, axis) += At(velocity_, axis) * dt;
      } else {
        At(velocity_, axis) = 0;
      }
    }
    if (movementType_ == MovementType::Clamped) position += CalculateOffset(position - c->AnchoredPosition());
    SetContentPosition(position);
  }
  Vec2 now = c->AnchoredPosition();
  if (dragging_ && inertia_ && dt > 0) {
    Vec2 fresh = (now - prevPosition_) / dt;
    // Blends in a tenfold dt share of the newest speed, 0.2 at 0.02 s, which evens out jerky
    // input. Holding still lets the speed fade, so releasing after a pause does not fling the
    // content.
    velocity_ = Vec2::Lerp(velocity_, fresh, std::min(1.0f, dt * 10));
  }
  if (!horizontal_) velocity_.x = 0;
  if (!vertical_) velocity_.y = 0;
  bool moved = hasPrev_ && !(now == prevPosition_);
  // Stored before the listeners run, so a move they make themselves is reported on the next frame.
  prevPosition_ = now;
  hasPrev_ = true;
  if (moved) onValueChanged_.Invoke(NormalizedPosition());
}

// 0 means the lower or left edges meet, 1 the upper or right ones. View 0..100 and content
// -50..250 hide 200 units, giving 50 / 200 = 0.25.
Vec2 ScrollRect::NormalizedPosition() const {
  UpdateBounds();
  Vec2 out;
  for (int axis = 0; axis < 2; axis++) {
    float hidden = At(contentBounds_.Size(), axis) - At(view_.Size(), axis);
    float viewMin = At(view_.min, axis), contentMin = At(contentBounds_.min, axis);
    if (hidden <= 0.001f)
      At(out, axis) = viewMin > contentMin + 0.001f ? 1.0f : 0.0f;
    else
      At(out, axis) = (viewMin - contentMin) / hidden;
  }
  return out;
}

void ScrollRect::SetNormalizedPosition(Vec2 p) {
  SetNormalizedAxis(0, p.x);
  SetNormalizedAxis(1, p.y);
}

// The inverse of NormalizedPosition: 0.25 with 200 hidden units puts the content's edge 50 below
// the view's. `value` is not clamped, and the axis moves even when scrolling along it is turned
// off, because SetContentPosition is bypassed.
void ScrollRect::SetNormalizedAxis(int axis, float value) {
  RectTransform* c = Content();
  if (!c) return;
  UpdateBounds();
  float hidden = At(contentBounds_.Size(), axis) - At(view_.Size(), axis);
  float contentMin = At(view_.min, axis) - value * hidden;
  Vec2 pos = c->AnchoredPosition();
  float want = At(pos, axis) + contentMin - At(contentBounds_.min, axis);
  if (std::fabs(At(pos, axis) - want) > 0.01f) {
    At(pos, axis) = want;
    c->SetAnchoredPosition(pos);
    At(velocity_, axis) = 0;
    UpdateBounds();
  }
}

void ScrollRect::Load(const DescReader& r) {
  contentPath_ = r.String("content", contentPath_);
  viewportPath_ = r.String("viewport", viewportPath_);
  horizontal_ = r.Bool("horizontal", horizontal_);
  vertical_ = r.Bool("vertical", vertical_);
  // The index of the matched name becomes the enum value, so this list must keep the enum's order.
  movementType_ = static_cast<MovementType>(
      r.Enum("movementType", {"Unrestricted", "Elastic", "Clamped"}, static_cast<int>(movementType_)));
  elasticity_ = r.Float("elasticity", elasticity_);
  inertia_ = r.Bool("inertia", inertia_);
  decelerationRate_ = r.Float("decelerationRate", decelerationRate_);
  // A rate above 1 would make the glide speed up, and a negative one has no real fractional power.
  if (decelerationRate_ < 0 || decelerationRate_ > 1) {
    r.Error("decelerationRate", "expected 0 to 1");
    decelerationRate_ = 0.135f;
  }
  scrollSensitivity_ = r.Float("scrollSensitivity", scrollSensitivity_);
}

// --- NestedScrollRect

void NestedScrollRect::OnInitializePotentialDrag(PointerEventData& e) {
  // The outer view stops gliding too: the finger may be about to drag it.
  ExecuteDragOnParent(*this, e, DragPhase::InitializePotential);
  ScrollRect::OnInitializePotentialDrag(e);
}

void NestedScrollRect::OnBeginDrag(PointerEventData& e) {
  Vec2 d = e.position - e.pressPosition;
  bool acrossX = std::fabs(d.x) > std::fabs(d.y);
  // Decided once per gesture from the travel since the press; a tie counts as vertical. In a
  // vertical-only view, a travel of (30, 10) goes to the parent.
  toParent_ = (acrossX && !Horizontal()) || (!acrossX && !Vertical());
  if (toParent_)
    ExecuteDragOnParent(*this, e, DragPhase::Begin);
  else
    ScrollRect::OnBeginDrag(e);
}

void NestedScrollRect::OnDrag(PointerEventData& e) {
  if (toParent_)
    ExecuteDragOnParent(*this, e, DragPhase::Drag);
  else
    ScrollRect::OnDrag(e);
}

void NestedScrollRect::OnEndDrag(PointerEventData& e) {
  if (toParent_)
    ExecuteDragOnParent(*this, e, DragPhase::End);
  else
    ScrollRect::OnEndDrag(e);
  // Cleared only after the end has been passed on, since the choice above depends on it.
  toParent_ = false;
}

}  // namespace eng
