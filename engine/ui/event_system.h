#pragma once
// Screen input: the pointer's press, drag and release turned into events for the controls
// under it. Components receive events by implementing handler interfaces; an event goes to the
// first object, from the one hit up through its parents, that has a handler for it.
//
// The frame loop calls EventSystem::Process once per frame with the pointer's state in render
// pixels (the engine's input is wired in by the engine; this file does not depend on it).
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace eng {

class World;
class Graphic;

/// The pointer as sampled this frame, render pixels (origin top left).
struct PointerSample {
  Vec2 position;
  bool down = false;      ///< held now
  bool pressed = false;   ///< went down this frame
  bool released = false;  ///< went up this frame
};

/// What handlers are told about the pointer.
struct PointerEventData {
  Vec2 position;       ///< render pixels
  Vec2 delta;          ///< movement since the last frame
  Vec2 pressPosition;  ///< where the press began
  Vec2 scrollDelta;
  ObjectRef currentTarget;   ///< the topmost object under the pointer now
  ObjectRef rawPressTarget;  ///< the object hit when the press began
  ObjectRef pressTarget;     ///< the object that took the press (down or click handler)
  ObjectRef dragTarget;      ///< the object that takes the drag
  bool dragging = false;
  bool eligibleForClick = false;
  bool used = false;  ///< a handler may set it; the system does not read it
};

struct IPointerDownHandler {
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& e) = 0;
};
struct IPointerUpHandler {
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& e) = 0;
};
/// Released over the same object that took the press, and no drag began.
struct IPointerClickHandler {
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& e) = 0;
};
/// While the pointer is down: it came over / left the object (or one of its children).
struct IPointerEnterHandler {
  virtual ~IPointerEnterHandler() = default;
  virtual void OnPointerEnter(PointerEventData& e) = 0;
};
struct IPointerExitHandler {
  virtual ~IPointerExitHandler() = default;
  virtual void OnPointerExit(PointerEventData& e) = 0;
};
/// At the press, to the object that would take a drag (scroll views stop gliding here).
struct IInitializePotentialDragHandler {
  virtual ~IInitializePotentialDragHandler() = default;
  virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
struct IBeginDragHandler {
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData& e) = 0;
};
struct IDragHandler {
  virtual ~IDragHandler() = default;
  virtual void OnDrag(PointerEventData& e) = 0;
};
struct IEndDragHandler {
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData& e) = 0;
};
struct IScrollHandler {
  virtual ~IScrollHandler() = default;
  virtual void OnScroll(PointerEventData& e) = 0;
};

/// Whether `o` has an active, enabled component implementing `H`.
template <class H>
bool HasHandler(const GameObject* o) {
  if (!o || !o->ActiveInHierarchy()) return false;
  for (const auto& c : o->AllComponents())
    if (c->IsActiveAndEnabled() && dynamic_cast<H*>(c.get())) return true;
  return false;
}

/// The first of `o` and its parents with a handler `H`, or nullptr.
template <class H>
GameObject* FindHandler(GameObject* o) {
  for (; o; o = o->Parent())
    if (HasHandler<H>(o)) return o;
  return nullptr;
}

/// Calls `fn(H&)` on every active, enabled component of `o` implementing `H` (a handler may
/// destroy things; the object is checked again between calls). Returns whether any was called.
template <class H, class F>
bool Execute(GameObject* o, F&& fn) {
  if (!o || !o->ActiveInHierarchy()) return false;
  ObjectRef ref = o->Ref();
  bool any = false;
  for (size_t i = 0; i < o->AllComponents().size(); i++) {
    Component* c = o->AllComponents()[i].get();
    if (!c->IsActiveAndEnabled()) continue;
    if (H* h = dynamic_cast<H*>(c)) {
      fn(*h);
      any = true;
      if (!ref) break;
    }
  }
  return any;
}

/// Sends an event to the first of `o` and its parents that handles it. Returns that object.
template <class H, class F>
GameObject* ExecuteHierarchy(GameObject* o, F&& fn) {
  GameObject* target = FindHandler<H>(o);
  if (target) Execute<H>(target, fn);
  return target;
}

enum class DragPhase { InitializePotential, Begin, Drag, End };

/// Hands a drag event to the nearest parent of `from`'s object that handles it (nested scroll
/// views pass drags across their own axis on this way). Returns whether one took it.
bool ExecuteDragOnParent(const Component& from, PointerEventData& e, DragPhase phase);

/// One hit of a raycast.
struct RaycastResult {
  ObjectRef object;
  Graphic* graphic = nullptr;  ///< valid until the scene changes; prefer `object`
  int sortingOrder = 0;        ///< of the canvas it is drawn in
  int drawIndex = 0;           ///< position in the drawing order (higher is on top)
};

class EventSystem {
 public:
  EventSystem() = default;
  /// The world whose screens take the pointer; World::Current() when none is set.
  void SetWorld(World* world) { world_ = world; }
  World* GetWorld() const;

  /// Turns this frame's pointer sample into events. Call once per frame.
  void Process(const PointerSample& p);
  /// Mouse-wheel steps at a render-pixel point (y > 0: turned away from the player), sent to
  /// the scroll handler under it.
  void Scroll(Vec2 position, Vec2 steps);

  /// The UI objects under a render-pixel point, topmost first: canvases by sorting order, then
  /// drawing order. Only graphics with raycastTarget on, in active objects, inside every mask
  /// above them and under no canvas group that lets hits through; transparency does not matter.
  std::vector<RaycastResult> RaycastAll(Vec2 position);
  /// The same into a vector the caller keeps (no allocation once it is big enough).
  void RaycastAll(Vec2 position, std::vector<RaycastResult>& out);
  /// Whether any UI graphic takes hits at `position`.
  bool IsPointerOverUI(Vec2 position);
  /// A tap on the centre of `control`'s rectangle without the pointer (the back key taps a
  /// screen's way out so): the click goes to `control` only when a tap there would land on it,
  /// that is when it is the first object with a click handler from the topmost hit up. Nothing
  /// while input is blocked or something above covers it. Returns whether it was clicked.
  bool Tap(GameObject& control);

  /// Distance in render pixels before a press becomes a drag: 10 pixels for a picture 1080
  /// wide, in proportion for other widths.
  float DragThreshold() const;
  /// The distance for a 1080-wide picture (default 10).
  void SetDragThresholdAt1080(float px) { threshold1080_ = px; }

  /// While blocked (a screen fade), nothing new is hit or pressed; a press already running
  /// still ends normally. Calls nest.
  void BlockInput() { blocked_++; }
  void UnblockInput() {
    if (blocked_ > 0) blocked_--;
  }
  bool InputBlocked() const { return blocked_ > 0; }
  int InputBlockCount() const { return blocked_; }

  /// The pointer's state as handlers last saw it.
  const PointerEventData& Pointer() const { return data_; }
  bool IsPressing() const { return pressing_; }
  /// Forgets the running press without sending anything (scene switches).
  void Reset();

 private:
  GameObject* TopHit(Vec2 position);
  void Press(Vec2 position);
  void Move(Vec2 position);
  void Release(Vec2 position);
  void UpdateHover(GameObject* hit);
  void ExitAll();

  World* world_ = nullptr;
  PointerEventData data_;
  bool pressing_ = false;
  Vec2 last_;
  int blocked_ = 0;
  float threshold1080_ = 10;
  std::vector<ObjectRef> hovered_;  // the hovered object and its parents
  std::vector<ObjectRef> hoverScratch_;
  std::vector<RaycastResult> hits_;
};

}  // namespace eng
