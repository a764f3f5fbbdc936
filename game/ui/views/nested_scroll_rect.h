#pragma once
// A level list inside the paged area, and a control that holds the pages still.
//
// NestedScrollRect is the vertical list itself (a scroll view): a drag mostly sideways — more
// than 45° from straight up or down — goes, for the whole gesture, to the scroll view above it
// and that view's LevelScrollView, which pages on release; any other drag scrolls the list.
// Nested_No, on a control inside the lists, switches the outer scroll view and its paging off
// while the pointer is held on it.
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"

namespace Game {

class LevelScrollView;

class NestedScrollRect final : public eng::ScrollRect {
 public:
  /// True: the list scrolls only vertically (set at Awake). False: its axes are its own
  /// settings. Default true.
  bool ThisIsUpAndDown() const { return thisIsUpAndDown; }
  void SetThisIsUpAndDown(bool v) { thisIsUpAndDown = v; }
  /// Whether the running drag's direction has been decided (from its start to its end).
  bool IsChange() const { return isChange; }
  /// Whether the running drag went to the outer scroll view.
  bool PassingToParent() const { return toParent; }
  /// The outer scroll view and its paging (the nearest above this object), found at Awake.
  eng::ScrollRect* AnotherScrollRect() const { return anotherScrollRect.get(); }
  LevelScrollView* AnotherLevelScrollView() const { return anotherLevelScrollView.get(); }
  /// This list (the component itself; kept under the name the game uses).
  eng::ScrollRect* ThisScrollRect() { return this; }

  void OnInitializePotentialDrag(eng::PointerEventData& e) override;
  void OnBeginDrag(eng::PointerEventData& e) override;
  void OnDrag(eng::PointerEventData& e) override;
  void OnEndDrag(eng::PointerEventData& e) override;

  /// The keys of ScrollRect, and thisIsUpAndDown.
  void Load(const eng::DescReader& r) override;

 protected:
  void Awake() override;

 private:
  bool thisIsUpAndDown = true;
  bool isChange = false;
  bool toParent = false;
  eng::CompRef<eng::ScrollRect> anotherScrollRect;
  eng::CompRef<LevelScrollView> anotherLevelScrollView;
};

class Nested_No final : public eng::Component,
                        public eng::IPointerDownHandler,
                        public eng::IPointerUpHandler {
 public:
  /// The outer scroll view and its paging (the nearest LevelScrollView above), found at Awake.
  eng::ScrollRect* AnotherScrollRect() const { return anotherScrollRect.get(); }
  LevelScrollView* AnotherLevelScrollView() const { return anotherLevelScrollView.get(); }
  /// Whether the pointer is held on the control (the pages are off).
  bool IsHeld() const { return held; }

  void OnPointerDown(eng::PointerEventData& e) override;
  void OnPointerUp(eng::PointerEventData& e) override;

 protected:
  void Awake() override;
  void Update() override;
  void OnDisable() override;

 private:
  void Hold(bool on);

  bool held = false;
  // A drag of the list began under the finger: the event system lets go of the control then,
  // but the finger is still down, so the hold lasts until the pointer is released.
  bool waitRelease = false;
  eng::CompRef<eng::ScrollRect> anotherScrollRect;
  eng::CompRef<LevelScrollView> anotherLevelScrollView;
};

}  // namespace Game
