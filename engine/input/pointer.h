#pragma once
// The one pointer a portrait touch game needs: the first finger on a touch screen, or the left
// mouse button on the desktop, or events injected by tests and the automation console. Positions
// are render pixels (the game's render target, origin top left). Raw events queue up between
// frames and BeginFrame applies them, so a tap shorter than a frame is still seen.
#include <cstddef>
#include <cstdint>
#include <deque>

#include "engine/core/math.h"

union SDL_Event;

namespace eng {

struct PointerEvent {
  enum class Type { Press, Move, Release };
  Type type = Type::Move;
  float x = 0;  ///< render pixels
  float y = 0;
};

/// How device coordinates become render pixels. With SDL_RenderSetLogicalSize, SDL already maps
/// mouse events to render pixels and touch events to 0..1 over the letter-boxed viewport, which is
/// what the defaults expect; a game that letter-boxes by itself gives the viewport rects instead.
struct PointerMapping {
  /// Render target size in pixels, e.g. {1080, 1920}. Touch positions scale to it.
  Vec2 renderSize{0, 0};
  /// Where the render target lies in the touch event's 0..1 space. {0, 0, 1, 1}: touches are
  /// already relative to it; for window-relative touches, LetterboxViewport(window, render) with
  /// every field divided by the window's width or height.
  Rect touchViewport{0, 0, 1, 1};
  /// Where the render target lies in window pixels for mouse events; an empty rect (the default)
  /// means mouse positions are render pixels already.
  Rect mouseViewport{0, 0, 0, 0};
};

/// The centred rect of `content`'s aspect ratio that fills `outer` (letter- or pillar-boxing),
/// in `outer`'s units. An empty rect when either size is not positive.
Rect LetterboxViewport(Vec2 outer, Vec2 content);

class Pointer {
 public:
  void SetMapping(const PointerMapping& mapping) { mapping_ = mapping; }
  const PointerMapping& Mapping() const { return mapping_; }

  /// Queues what a mouse (left button) or touch event means for the pointer; other events are
  /// ignored. Mouse events SDL synthesises from touch, and touch it synthesises from the mouse,
  /// are dropped so nothing counts twice. Whichever device presses first drives the pointer until
  /// it lifts; other fingers are ignored.
  void HandleEvent(const SDL_Event& event);
  /// Queues an event in render pixels, after everything queued so far.
  void Inject(const PointerEvent& event);
  /// Applies queued events in order. It stops before a second press/release transition in the
  /// same frame, leaving it for the next frame, so each transition is visible for a frame.
  void BeginFrame();
  /// Forgets queued events and lifts the pointer without a release (focus loss, scene change).
  void Reset();

  /// Where the pointer is (or last was), in render pixels.
  Vec2 Position() const { return position_; }
  /// True while the finger touches / the left button is held.
  bool IsDown() const { return down_; }
  /// True on the frame the pointer went down.
  bool PressedThisFrame() const { return pressed_; }
  /// True on the frame the pointer went up.
  bool ReleasedThisFrame() const { return released_; }
  /// Movement during this frame's events; the jump to where a press lands does not count.
  Vec2 Delta() const { return delta_; }
  /// Events waiting for a later frame.
  size_t PendingEvents() const { return queue_.size(); }

 private:
  enum class Owner { None, Mouse, Finger };

  void Queue(PointerEvent::Type type, Vec2 position);
  Vec2 FromMouse(float x, float y) const;
  Vec2 FromTouch(float x, float y) const;

  PointerMapping mapping_;
  std::deque<PointerEvent> queue_;
  Owner owner_ = Owner::None;
  int64_t touchId_ = 0;
  int64_t fingerId_ = 0;
  bool warnedNoRenderSize_ = false;

  Vec2 position_;
  Vec2 delta_;
  bool down_ = false;
  bool pressed_ = false;
  bool released_ = false;
};

}  // namespace eng
