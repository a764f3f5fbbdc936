/*
 * Turns one pointer sample per frame into handler calls on UI objects. Process routes the sample
 * to Press, Move or Release, which find their object through TopHit and share data_, the event
 * record that handlers get by reference. Press picks the press and drag targets, Move starts and
 * feeds the drag, and Release ends both. Objects are held as ObjectRef between calls, because a
 * handler may destroy things. UpdateHover and ExitAll maintain the list of hovered objects, which
 * is empty between presses.
 */
#include "engine/ui/event_system.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace eng {

// The search begins at the parent, so a handler can pass its event on without its own object being
// found again. Each phase searches anew for its own interface.
bool ExecuteDragOnParent(const Component& from, PointerEventData& e, DragPhase phase) {
  GameObject* parent = from.Owner().Parent();
  switch (phase) {
    case DragPhase::InitializePotential:
      return ExecuteHierarchy<IInitializePotentialDragHandler>(
          parent, [&](auto& h) { h.OnInitializePotentialDrag(e); });
    case DragPhase::Begin:
      return ExecuteHierarchy<IBeginDragHandler>(parent, [&](auto& h) { h.OnBeginDrag(e); });
    case DragPhase::Drag:
      return ExecuteHierarchy<IDragHandler>(parent, [&](auto& h) { h.OnDrag(e); });
    case DragPhase::End:
      return ExecuteHierarchy<IEndDragHandler>(parent, [&](auto& h) { h.OnEndDrag(e); });
  }
  return false;
}

World* EventSystem::GetWorld() const { return world_ ? world_ : World::Current(); }

// On a picture 2160 wide the default of 10 gives 20 pixels. Without a UI system the width counts
// as 1080, so the set distance applies unscaled.
float EventSystem::DragThreshold() const {
  World* w = GetWorld();
  UiSystem* ui = w ? w->Service<UiSystem>() : nullptr;
  float width = ui ? ui->RenderSize().x : 1080;
  return threshold1080_ * width / 1080.0f;
}

void EventSystem::RaycastAll(Vec2 position, std::vector<RaycastResult>& out) {
  out.clear();
  World* w = GetWorld();
  UiSystem* ui = w ? w->Service<UiSystem>() : nullptr;
  if (ui) ui->Raycast(*w, position, out);
}

std::vector<RaycastResult> EventSystem::RaycastAll(Vec2 position) {
  std::vector<RaycastResult> out;
  RaycastAll(position, out);
  return out;
}

// Does not look at blocked_, so it can be true while input is blocked.
bool EventSystem::IsPointerOverUI(Vec2 position) {
  RaycastAll(position, hits_);
  return !hits_.empty();
}

bool EventSystem::Tap(GameObject& control) {
  auto* rt = control.GetComponent<RectTransform>();
  if (!rt) return false;
  const Rect r = rt->ScreenRect();
  PointerEventData e;
  e.position = e.pressPosition = {r.x + r.w / 2, r.y + r.h / 2};
  GameObject* hit = TopHit(e.position);
  // While input is blocked or nothing is hit, hit is null and FindHandler returns null, so past
  // this line hit can be dereferenced.
  if (FindHandler<IPointerClickHandler>(hit) != &control) return false;
  e.currentTarget = e.rawPressTarget = hit->Ref();
  e.pressTarget = control.Ref();
  e.eligibleForClick = true;
  return Execute<IPointerClickHandler>(&control, [&](auto& h) { h.OnPointerClick(e); });
}

GameObject* EventSystem::TopHit(Vec2 position) {
  if (blocked_ > 0) return nullptr;
  RaycastAll(position, hits_);
  for (const RaycastResult& r : hits_)
    if (GameObject* o = r.object.get()) return o;
  return nullptr;
}

void EventSystem::Reset() {
  pressing_ = false;
  data_ = {};
  hovered_.clear();
}

void EventSystem::Process(const PointerSample& p) {
  if (!GetWorld()) return;
  if (p.pressed) {
    if (pressing_) Release(last_);  // a release we never saw
    Press(p.position);
  } else if (pressing_ && (p.down || p.released)) {
    // Also runs on the release frame, so the last stretch of movement can still begin or feed a
    // drag.
    Move(p.position);
  }
  // A press and release in one sample (down false) runs Press and then Release. With pressed and
  // down both set, the new press goes on.
  if (pressing_ && (p.released || !p.down) && !(p.pressed && p.down)) Release(p.position);
  last_ = p.position;
}

void EventSystem::Scroll(Vec2 position, Vec2 steps) {
  if (!GetWorld() || (steps.x == 0 && steps.y == 0)) return;
  GameObject* hit = TopHit(position);
  // A copy, so what a scroll handler writes does not reach the running press.
  PointerEventData e = data_;
  e.position = position;
  e.scrollDelta = steps;
  e.currentTarget = hit ? hit->Ref() : ObjectRef();
  ExecuteHierarchy<IScrollHandler>(hit, [&](auto& h) { h.OnScroll(e); });
}

void EventSystem::Press(Vec2 position) {
  data_ = {};
  data_.position = data_.pressPosition = position;
  GameObject* hit = TopHit(position);
  ObjectRef hitRef = hit ? hit->Ref() : ObjectRef();
  data_.currentTarget = data_.rawPressTarget = hitRef;
  data_.eligibleForClick = true;
  pressing_ = true;
  UpdateHover(hitRef.get());
  GameObject* pressed =
      ExecuteHierarchy<IPointerDownHandler>(hitRef.get(), [&](auto& h) { h.OnPointerDown(data_); });
  // With no down handler in the chain, the nearest click handler takes the press, so a control
  // that only handles clicks still works.
  if (!pressed) pressed = FindHandler<IPointerClickHandler>(hitRef.get());
  data_.pressTarget = pressed ? pressed->Ref() : ObjectRef();
  // Searched separately from the press target: a button inside a scroll view takes the press while
  // the scroll view takes the drag.
  GameObject* drag = FindHandler<IDragHandler>(hitRef.get());
  data_.dragTarget = drag ? drag->Ref() : ObjectRef();
  if (drag)
    Execute<IInitializePotentialDragHandler>(drag, [&](auto& h) { h.OnInitializePotentialDrag(data_); });
}

void EventSystem::Move(Vec2 position) {
  // Must come before position is overwritten, since it needs the previous one.
  data_.delta = position - data_.position;
  data_.position = position;
  GameObject* hit = TopHit(position);
  data_.currentTarget = hit ? hit->Ref() : ObjectRef();
  UpdateHover(hit);
  bool moved = data_.delta.x != 0 || data_.delta.y != 0;
  if (data_.dragTarget && !data_.dragging) {
    float t = DragThreshold();
    // Measured from the press point, not per frame, and squared to avoid a root: with a threshold
    // of 10, an offset of (6, 8) gives 100 >= 100 and begins the drag.
    if ((position - data_.pressPosition).SqrLength() >= t * t) {
      data_.dragging = true;
      moved = true;
      Execute<IBeginDragHandler>(data_.dragTarget.get(), [&](auto& h) { h.OnBeginDrag(data_); });
      // The press turned into a drag of something else: the pressed control lets go, no click.
      if (!(data_.pressTarget == data_.dragTarget)) {
        Execute<IPointerUpHandler>(data_.pressTarget.get(), [&](auto& h) { h.OnPointerUp(data_); });
        data_.eligibleForClick = false;
        data_.pressTarget = {};
      }
    }
  }
  if (data_.dragging && moved)
    Execute<IDragHandler>(data_.dragTarget.get(), [&](auto& h) { h.OnDrag(data_); });
}

void EventSystem::Release(Vec2 position) {
  data_.position = position;
  GameObject* hit = TopHit(position);
  data_.currentTarget = hit ? hit->Ref() : ObjectRef();
  ObjectRef clickOn;
  // Looked up before OnPointerUp runs, so the click is judged by the scene as it was at the
  // release. While blocked, hit is null and no click follows, but up and end-drag are still sent.
  if (GameObject* c = FindHandler<IPointerClickHandler>(hit)) clickOn = c->Ref();
  ObjectRef pressed = data_.pressTarget;
  Execute<IPointerUpHandler>(pressed.get(), [&](auto& h) { h.OnPointerUp(data_); });
  if (pressed && data_.eligibleForClick && clickOn == pressed)
    Execute<IPointerClickHandler>(pressed.get(), [&](auto& h) { h.OnPointerClick(data_); });
  if (data_.dragging) Execute<IEndDragHandler>(data_.dragTarget.get(), [&](auto& h) { h.OnEndDrag(data_); });
  pressing_ = false;
  data_.dragging = false;
  data_.eligibleForClick = false;
  data_.pressTarget = {};
  data_.dragTarget = {};
  ExitAll();
}

// Compares the old and new parent chains, so only the differences get events. Moving between two
// children of one panel exits the first and enters the second; the panel hears nothing. Exits run
// from child to parent, enters from parent to child.
void EventSystem::UpdateHover(GameObject* hit) {
  hoverScratch_.clear();
  for (GameObject* o = hit; o; o = o->Parent()) hoverScratch_.push_back(o->Ref());
  auto contains = [](const std::vector<ObjectRef>& v, ObjectRef r) {
    return std::find(v.begin(), v.end(), r) != v.end();
  };
  for (ObjectRef r : hovered_)
    if (!contains(hoverScratch_, r))
      Execute<IPointerExitHandler>(r.get(), [&](auto& h) { h.OnPointerExit(data_); });
  for (auto it = hoverScratch_.rbegin(); it != hoverScratch_.rend(); ++it)
    if (!contains(hovered_, *it))
      Execute<IPointerEnterHandler>(it->get(), [&](auto& h) { h.OnPointerEnter(data_); });
  hovered_.swap(hoverScratch_);
}

void EventSystem::ExitAll() {
  std::vector<ObjectRef> old;
  // The list is moved out first, so hovered_ is already empty while handlers run and a Reset from
  // one cannot disturb the loop. Swapping back keeps the allocation.
  old.swap(hovered_);
  for (ObjectRef r : old) Execute<IPointerExitHandler>(r.get(), [&](auto& h) { h.OnPointerExit(data_); });
  hovered_.swap(old);
  hovered_.clear();
}

}  // namespace eng
