/*
 * Decides whether a touch inside a paged area moves the inner list or the pages. The list makes
 * that choice once, when a drag begins, and sends the rest of the gesture the same way, to itself
 * or to the outer scroll view and its paging. The holding control instead turns both outer
 * components off on pointer down and back on at release or when it is disabled.
 */
#include "game/ui/views/nested_scroll_rect.h"

#include <cmath>

#include "engine/core/desc.h"
#include "engine/core/log.h"
#include "engine/runtime/engine.h"
#include "game/ui/views/level_scroll_view.h"

namespace Game {

// --- NestedScrollRect

void NestedScrollRect::Awake() {
  ScrollRect::Awake();
  if (thisIsUpAndDown) {
    SetHorizontal(false);
    SetVertical(true);
  }
  // The search starts at the parent because this list is itself a ScrollRect and must not be found
  // as its own outer view.
  if (eng::GameObject* parent = Owner().Parent()) {
    anotherScrollRect = parent->GetComponentInParent<eng::ScrollRect>();
    anotherLevelScrollView = parent->GetComponentInParent<LevelScrollView>();
  }
}

void NestedScrollRect::Load(const eng::DescReader& r) {
  ScrollRect::Load(r);
  thisIsUpAndDown = r.Bool("thisIsUpAndDown", thisIsUpAndDown);
}

void NestedScrollRect::OnInitializePotentialDrag(eng::PointerEventData& e) {
  // The outer view stops gliding too: the finger may be about to drag it.
  if (eng::ScrollRect* outer = anotherScrollRect.get())
    outer->OnInitializePotentialDrag(e);
  else
    eng::ExecuteDragOnParent(*this, e, eng::DragPhase::InitializePotential);
  ScrollRect::OnInitializePotentialDrag(e);
}

void NestedScrollRect::OnBeginDrag(eng::PointerEventData& e) {
  // The drag begins once the finger has moved past the threshold; its way so far decides. An
  // angle from straight up strictly between 45° and 135° is sideways: |dx| > |dy|.
  eng::Vec2 d = e.position - e.pressPosition;
  bool sideways = std::fabs(d.x) > std::fabs(d.y);
  // A drag goes outwards only if this list cannot scroll along its main axis: on a vertical list
  // (30, 10) is passed on, while (10, 30) and the tie (10, 10) stay here.
  toParent = (sideways && !Horizontal()) || (!sideways && !Vertical());
  isChange = true;
  if (!toParent) {
    ScrollRect::OnBeginDrag(e);
    return;
  }
  eng::ScrollRect* outer = anotherScrollRect.get();
  if (!outer) {
    eng::ExecuteDragOnParent(*this, e, eng::DragPhase::Begin);
    return;
  }
  outer->OnBeginDrag(e);
  // The paging drops a snap still running, which would otherwise pull against the finger.
  if (LevelScrollView* paging = anotherLevelScrollView.get()) paging->OnBeginDrag(e);
}

void NestedScrollRect::OnDrag(eng::PointerEventData& e) {
  if (!toParent) {
    ScrollRect::OnDrag(e);
  } else if (eng::ScrollRect* outer = anotherScrollRect.get()) {
    outer->OnDrag(e);
  } else {
    eng::ExecuteDragOnParent(*this, e, eng::DragPhase::Drag);
  }
}

void NestedScrollRect::OnEndDrag(eng::PointerEventData& e) {
  if (!toParent) {
    ScrollRect::OnEndDrag(e);
  } else if (eng::ScrollRect* outer = anotherScrollRect.get()) {
    // The outer view ends its drag first; the paging then stops any glide and picks the page from
    // the position reached.
    outer->OnEndDrag(e);
    if (LevelScrollView* paging = anotherLevelScrollView.get()) paging->OnEndDrag(e);  // snaps to a page
  } else {
    eng::ExecuteDragOnParent(*this, e, eng::DragPhase::End);
  }
  toParent = false;
  isChange = false;
}

// --- Nested_No

void Nested_No::Awake() {
  anotherLevelScrollView = Owner().GetComponentInParent<LevelScrollView>();
  // Taken from the paging's own object, so a nearer list's ScrollRect is not switched off by
  // mistake.
  if (LevelScrollView* paging = anotherLevelScrollView.get())
    anotherScrollRect = paging->Owner().GetComponent<eng::ScrollRect>();
  if (!anotherLevelScrollView.get())
    eng::LogWarning("Nested_No '" + Owner().FullPath() + "': no LevelScrollView above it; it does nothing");
}

void Nested_No::Hold(bool on) {
  held = on;
  if (!on) waitRelease = false;
  if (eng::ScrollRect* outer = anotherScrollRect.get()) outer->SetEnabled(!on);
  if (LevelScrollView* paging = anotherLevelScrollView.get()) paging->SetStop(on);
}

void Nested_No::OnPointerDown(eng::PointerEventData&) { Hold(true); }

void Nested_No::OnPointerUp(eng::PointerEventData& e) {
  if (!held) return;
  // Update ends a hold that outlasts this event by asking the engine for the pointer state, so
  // without an engine the hold ends here.
  if (e.dragging && eng::Engine::Current()) {
    waitRelease = true;
    return;
  }
  Hold(false);
}

void Nested_No::Update() {
  if (!waitRelease) return;
  eng::Engine* engine = eng::Engine::Current();
  if (!engine || !engine->Events().IsPressing()) Hold(false);
}

// Once disabled, the control can no longer count on Update or a pointer event to end the hold, and
// the pages would stay locked.
void Nested_No::OnDisable() {
  if (held) Hold(false);
}

}  // namespace Game
