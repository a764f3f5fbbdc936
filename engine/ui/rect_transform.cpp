/*
 * Turns anchors, pivot, anchoredPosition and sizeDelta into a rectangle and keeps the GameObject's
 * localPosition in step with them. The layout pass hands in the parent's rectangle through
 * ApplyLayout, and later setter calls work against that stored copy until the next pass. Setters
 * take in outside moves first, change a field, then recompute and write the position back. The
 * matrix and corner functions carry the finished rectangle up through the parents to world space
 * and screen pixels. UiBehaviours register themselves here on waking, which fills the slots the
 * other passes read.
 */
#include "engine/ui/rect_transform.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "engine/core/desc.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/ui_system.h"

namespace eng {

// Takes one segment per turn. Empty segments are skipped, so "A//B" equals "A/B" and a leading
// slash does not mean the root. Among children of the same name the first one wins, and stepping
// above the root ends the walk with nullptr.
GameObject* FindRelative(GameObject& from, std::string_view path) {
  GameObject* cur = &from;
  while (!path.empty() && cur) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      cur = cur->Parent();
      continue;
    }
    GameObject* next = nullptr;
    for (int i = 0; i < cur->ChildCount() && !next; i++) {
      GameObject* c = cur->Child(i);
      if (c && c->Name() == part) next = c;
    }
    cur = next;
  }
  return cur;
}

RectTransform* EnsureRectTransform(GameObject& o) {
  if (auto* rt = o.GetComponent<RectTransform>()) return rt;
  return o.AddComponent<RectTransform>();
}

// --- UiBehaviour

RectTransform* UiBehaviour::GetRectTransform() const { return rect_.get(); }

// A subclass that overrides Awake must call this one, or GetRectTransform stays null and the
// object's slots never learn of the part.
void UiBehaviour::Awake() {
  RectTransform* rt = EnsureRectTransform(Owner());
  rect_ = rt;
  rt->AddPart(this);
}

// The RectTransform keeps raw pointers to its parts, so a part has to leave before it dies. The
// null test covers the RectTransform going first.
void UiBehaviour::OnDestroy() {
  if (RectTransform* rt = rect_.get()) rt->RemovePart(this);
  rect_ = {};
}

// --- RectTransform

void RectTransform::AddPart(UiBehaviour* part) {
  if (!part || std::find(parts_.begin(), parts_.end(), part) != parts_.end()) return;
  parts_.push_back(part);
  // One of each kind per object, the first one wins (a second Image on an object is not drawn).
  if (auto* c = dynamic_cast<Canvas*>(part); c && !canvas_) canvas_ = c;
  if (auto* g = dynamic_cast<Graphic*>(part); g && !graphic_) graphic_ = g;
  if (auto* g = dynamic_cast<CanvasGroup*>(part); g && !group_) group_ = g;
  if (auto* m = dynamic_cast<RectMask2D*>(part); m && !mask_) mask_ = m;
  if (auto* l = dynamic_cast<LayoutGroup*>(part); l && !layoutGroup_) layoutGroup_ = l;
  if (auto* f = dynamic_cast<ContentSizeFitter*>(part); f && !fitter_) fitter_ = f;
  if (auto* e = dynamic_cast<LayoutElement*>(part); e && !layoutElement_) layoutElement_ = e;
  if (auto* s = dynamic_cast<SafeAreaFitter*>(part); s && !safeArea_) safeArea_ = s;
}

void RectTransform::RemovePart(UiBehaviour* part) {
  // The part leaves the list before the slots are refilled, so the search for a successor cannot
  // pick it again.
  parts_.erase(std::remove(parts_.begin(), parts_.end(), part), parts_.end());
  auto drop = [&](auto*& slot) {
    using T = std::remove_pointer_t<std::remove_reference_t<decltype(slot)>>;
    if (!slot || static_cast<UiBehaviour*>(slot) != part) return;
    slot = nullptr;
    // Another part of the same kind takes over.
    for (UiBehaviour* p : parts_)
      if (auto* t = dynamic_cast<T*>(p)) {
        slot = t;
        break;
      }
  };
  drop(canvas_);
  drop(graphic_);
  drop(group_);
  drop(mask_);
  drop(layoutGroup_);
  drop(fitter_);
  drop(layoutElement_);
  drop(safeArea_);
}

void RectTransform::Load(const DescReader& r) {
  anchorMin_ = r.GetVec2("anchorMin", anchorMin_);
  anchorMax_ = r.GetVec2("anchorMax", anchorMax_);
  pivot_ = r.GetVec2("pivot", pivot_);
  anchored_ = r.GetVec2("anchoredPosition", anchored_);
  sizeDelta_ = r.GetVec2("sizeDelta", sizeDelta_);
  Refresh();
}

// Spots a move made directly on the GameObject by comparing localPosition with what Place last
// wrote. With anchorRef_.x 100 and anchored_.x 10, written_.x is 110; a tween to 130 makes
// anchored_.x 30. It must run before anchorRef_ changes, since the move was made against the old
// reference.
void RectTransform::Absorb() const {
  if (!placed_ || canvasDriven_ || !Enabled()) return;
  const GameObject* o = &Owner();
  Vec3 lp = o->LocalPosition();
  if (lp.x != written_.x || lp.y != written_.y) {
    anchored_ = Vec2{lp.x, lp.y} - anchorRef_;
    written_ = {lp.x, lp.y};
  }
}

void RectTransform::Refresh() {
  Vec2 span = anchorMax_ - anchorMin_;
  // A parent 400 wide, anchors 0 to 1 and sizeDelta -20 give a width of 380; with pivot 0.5 the
  // rectangle then starts at x = -190.
  Vec2 size{parentRect_.w * span.x + sizeDelta_.x, parentRect_.h * span.y + sizeDelta_.y};
  if (!canvasDriven_) rect_ = {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
  // The reference point lies between the anchors at the pivot's fraction: anchors 0.2 to 0.6 with
  // pivot 0.5 give 0.4 of the parent's width.
  anchorRef_ = {parentRect_.x + parentRect_.w * (anchorMin_.x + span.x * pivot_.x),
                parentRect_.y + parentRect_.h * (anchorMin_.y + span.y * pivot_.y)};
  Place();
}

void RectTransform::Place() {
  // Before the object is attached (Load) there is nothing to write to; the first layout places it.
  if (canvasDriven_ || !Enabled() || !placed_) return;
  GameObject& o = Owner();
  Vec3 lp = o.LocalPosition();
  Vec2 want = anchorRef_ + anchored_;
  if (lp.x != want.x || lp.y != want.y) o.SetLocalPosition({want.x, want.y, lp.z});
  written_ = want;
}

// Absorb comes first because it needs the old reference point. On the first call placed_ is still
// false, so nothing is absorbed and the authored anchoredPosition wins over whatever localPosition
// held.
void RectTransform::ApplyLayout(const eng::Rect& parentRect) {
  Absorb();
  parentRect_ = parentRect;
  if (!placed_ && !canvasDriven_) placed_ = true;
  Refresh();
}

// From here on Absorb and Place return early and Refresh leaves rect_ alone, so localPosition
// belongs to the canvas.
void RectTransform::SetCanvasDriven(Vec2 size) {
  canvasDriven_ = true;
  pivot_ = {0.5f, 0.5f};
  anchorMin_ = anchorMax_ = {0.5f, 0.5f};
  sizeDelta_ = size;
  anchored_ = {};
  parentRect_ = {};
  rect_ = {-size.x * 0.5f, -size.y * 0.5f, size.x, size.y};
}

Vec2 RectTransform::AnchoredPosition() const {
  Absorb();
  return anchored_;
}

void RectTransform::SetAnchoredPosition(Vec2 v) {
  Absorb();
  anchored_ = v;
  Place();
}

// anchoredPosition and sizeDelta keep their values, so moving an anchor moves or resizes the
// rectangle itself.
void RectTransform::SetAnchorMin(Vec2 v) {
  Absorb();
  anchorMin_ = v;
  Refresh();
}

void RectTransform::SetAnchorMax(Vec2 v) {
  Absorb();
  anchorMax_ = v;
  Refresh();
}

void RectTransform::SetAnchors(Vec2 min, Vec2 max) {
  Absorb();
  anchorMin_ = min;
  anchorMax_ = max;
  Refresh();
}

// With meeting anchors the pivot point stays put and the rectangle shifts around it: at width 100,
// going from pivot 0.5 to 0 moves the left edge from -50 to 0.
void RectTransform::SetPivot(Vec2 v) {
  Absorb();
  pivot_ = v;
  Refresh();
}

void RectTransform::SetSizeDelta(Vec2 v) {
  Absorb();
  sizeDelta_ = v;
  Refresh();
}

Vec2 RectTransform::OffsetMin() const {
  Vec2 a = AnchoredPosition();
  return {a.x - sizeDelta_.x * pivot_.x, a.y - sizeDelta_.y * pivot_.y};
}

Vec2 RectTransform::OffsetMax() const {
  Vec2 a = AnchoredPosition();
  return {a.x + sizeDelta_.x * (1 - pivot_.x), a.y + sizeDelta_.y * (1 - pivot_.y)};
}

// Keeps the upper-right corner fixed. With width 100, pivot 0.5 and anchored x 0, setting x to -30
// gives d = 20, width 80 and anchored x 10, so the right edge stays at 50. OffsetMin has already
// absorbed any outside move.
void RectTransform::SetOffsetMin(Vec2 v) {
  Vec2 d = v - OffsetMin();
  sizeDelta_ -= d;
  anchored_ += Vec2{d.x * (1 - pivot_.x), d.y * (1 - pivot_.y)};
  Refresh();
}

void RectTransform::SetOffsetMax(Vec2 v) {
  Vec2 d = v - OffsetMax();
  sizeDelta_ += d;
  anchored_ += Vec2{d.x * pivot_.x, d.y * pivot_.y};
  Refresh();
}

// Solves Refresh's size formula for sizeDelta: 250 units in a parent 400 wide with anchors 0.25 to
// 0.75 needs 50.
void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
  Absorb();
  if (axis == 0)
    sizeDelta_.x = size - parentRect_.w * (anchorMax_.x - anchorMin_.x);
  else
    sizeDelta_.y = size - parentRect_.h * (anchorMax_.y - anchorMin_.y);
  Refresh();
}

namespace {

// The visual scale is multiplied on the right, so it acts about the pivot before the object's own
// transform, and children inherit it through the chain.
Affine UiLocal(const GameObject& o, const RectTransform* rt) {
  Affine m = o.LocalMatrix();
  if (rt && (rt->VisualScale().x != 1 || rt->VisualScale().y != 1))
    m = m * Affine::TRS({}, 0, {rt->VisualScale().x, rt->VisualScale().y, 1});
  return m;
}

}  // namespace

Affine RectTransform::UiMatrix() const {
  const GameObject* o = &Owner();
  Affine m = UiLocal(*o, this);
  for (const GameObject* p = o->Parent(); p; p = p->Parent())
    m = UiLocal(*p, p->GetComponent<RectTransform>()) * m;
  return m;
}

Canvas* RectTransform::ParentCanvas() const {
  if (canvas_) return canvas_;
  for (const GameObject* p = Owner().Parent(); p; p = p->Parent())
    if (auto* rt = p->GetComponent<RectTransform>(); rt && rt->canvas_) return rt->canvas_;
  return nullptr;
}

Affine RectTransform::ScreenMatrix() const {
  // The picture's height flips y; the topmost canvas knows the size it was laid out for.
  float height = 0;
  // There is no break on purpose: each canvas higher up overwrites the height, leaving the topmost
  // one's.
  for (const GameObject* p = &Owner(); p; p = p->Parent())
    if (auto* rt = p->GetComponent<RectTransform>(); rt && rt->canvas_) height = rt->canvas_->RenderSize().y;
  if (height == 0)
    if (UiSystem* ui = GetWorld().Service<UiSystem>()) height = ui->RenderSize().y;
  // Maps y to height - y, so at height 720 a point at y = 20 lands at 700.
  Affine flip;
  flip.d = -1;
  flip.ty = height;
  return flip * UiMatrix();
}

void RectTransform::WorldCorners(Vec3 out[4]) const {
  Affine m = UiMatrix();
  const eng::Rect& r = rect_;
  out[0] = m.Apply({r.x, r.y, 0});
  out[1] = m.Apply({r.x, r.yMax(), 0});
  out[2] = m.Apply({r.xMax(), r.yMax(), 0});
  out[3] = m.Apply({r.xMax(), r.y, 0});
}

void RectTransform::ScreenCorners(Vec2 out[4]) const {
  Affine m = ScreenMatrix();
  const eng::Rect& r = rect_;
  out[0] = m.Apply({r.x, r.y, 0}).xy();
  out[1] = m.Apply({r.x, r.yMax(), 0}).xy();
  out[2] = m.Apply({r.xMax(), r.yMax(), 0}).xy();
  out[3] = m.Apply({r.xMax(), r.y, 0}).xy();
}

eng::Rect RectTransform::ScreenRect() const {
  Vec2 c[4];
  ScreenCorners(c);
  return eng::Rect::Bounds(c, 4);
}

bool RectTransform::ScreenPointToLocal(Vec2 screen, Vec2& local) const {
  Affine m = ScreenMatrix();
  // A zero determinant, as from a scale of 0, has no inverse; `local` is then left untouched.
  if (std::fabs(m.a * m.d - m.b * m.c) < 1e-12f) return false;
  local = m.Inverse().Apply({screen.x, screen.y, 0}).xy();
  return true;
}

// Testing in local space is exact for a rotated rectangle, where ScreenRect would also take in the
// empty corners of its bounding box.
bool RectTransform::ContainsScreenPoint(Vec2 screen) const {
  Vec2 local;
  return ScreenPointToLocal(screen, local) && rect_.Contains(local);
}

}  // namespace eng
