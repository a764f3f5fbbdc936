/*
 * Turns mouse, touch and injected events into one pointer with a position, a button state and
 * per-frame flags. HandleEvent decides which device drives the pointer, converts its coordinates
 * with the current mapping and queues the result; Inject queues directly. BeginFrame later drains
 * the queue into the state the game reads. Ownership therefore follows events as they arrive,
 * while the down state follows frames and may lag behind.
 */
#include "engine/input/pointer.h"

#include <SDL2/SDL_events.h>
#include <SDL2/SDL_mouse.h>
#include <SDL2/SDL_touch.h>

#include <cmath>

#include "engine/core/log.h"

namespace eng {

// Landscape 1920x1080 around content of 1080x1920 gives scale 0.5625 and the rect {656.25, 0,
// 607.5, 1080}. The negated test also turns NaN sizes away.
Rect LetterboxViewport(Vec2 outer, Vec2 content) {
  if (!(outer.x > 0 && outer.y > 0 && content.x > 0 && content.y > 0)) return {};
  const float scale = std::min(outer.x / content.x, outer.y / content.y);
  const float w = content.x * scale, h = content.y * scale;
  return {(outer.x - w) * 0.5f, (outer.y - h) * 0.5f, w, h};
}

// With viewport {100, 0, 540, 960} and a 1080x1920 target, the mouse at (370, 480) becomes (540,
// 960).
Vec2 Pointer::FromMouse(float x, float y) const {
  const Rect& vp = mapping_.mouseViewport;
  if (!(vp.w > 0 && vp.h > 0)) return {x, y};
  const float sx = mapping_.renderSize.x > 0 ? mapping_.renderSize.x / vp.w : 1.0f;
  const float sy = mapping_.renderSize.y > 0 ? mapping_.renderSize.y / vp.h : 1.0f;
  return {(x - vp.x) * sx, (y - vp.y) * sy};
}

Vec2 Pointer::FromTouch(float x, float y) const {
  Rect vp = mapping_.touchViewport;
  if (!(vp.w > 0 && vp.h > 0)) vp = {0, 0, 1, 1};
  return {(x - vp.x) / vp.w * mapping_.renderSize.x, (y - vp.y) / vp.h * mapping_.renderSize.y};
}

void Pointer::Queue(PointerEvent::Type type, Vec2 p) {
  // Between two transitions only the last position matters (deltas add up to the same), so runs
  // of moves collapse and a stalled frame loop cannot grow the queue with motion.
  if (type == PointerEvent::Type::Move && !queue_.empty() && queue_.back().type == PointerEvent::Type::Move) {
    queue_.back().x = p.x;
    queue_.back().y = p.y;
    return;
  }
  queue_.push_back({type, p.x, p.y});
}

void Pointer::HandleEvent(const SDL_Event& e) {
  using T = PointerEvent::Type;
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return;
      if (owner_ != Owner::None) return;
      owner_ = Owner::Mouse;
      Queue(T::Press, FromMouse(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
      return;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return;
      if (owner_ != Owner::Mouse) return;
      // Frees the pointer for either device at once, even if BeginFrame has yet to apply the
      // release.
      owner_ = Owner::None;
      Queue(T::Release, FromMouse(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
      return;
    case SDL_MOUSEMOTION:
      // Hover moves count too (the mouse has a position while up); not while a finger drives.
      if (e.motion.which == SDL_TOUCH_MOUSEID || owner_ == Owner::Finger) return;
      Queue(T::Move, FromMouse(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
      return;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
      break;
    default:
      return;
  }
  const SDL_TouchFingerEvent& f = e.tfinger;
  if (f.touchId == SDL_MOUSE_TOUCHID) return;
  if (mapping_.renderSize.x <= 0 || mapping_.renderSize.y <= 0) {
    if (!warnedNoRenderSize_) LogWarning("pointer: touch event before SetMapping gave a render size");
    warnedNoRenderSize_ = true;
  }
  const Vec2 p = FromTouch(f.x, f.y);
  if (e.type == SDL_FINGERDOWN) {
    if (owner_ != Owner::None) return;
    owner_ = Owner::Finger;
    touchId_ = f.touchId;
    fingerId_ = f.fingerId;
    Queue(T::Press, p);
    return;
  }
  // Both ids must match the finger that pressed, so lifting another finger cannot end this touch.
  if (owner_ != Owner::Finger || f.touchId != touchId_ || f.fingerId != fingerId_) return;
  if (e.type == SDL_FINGERUP) {
    owner_ = Owner::None;
    Queue(T::Release, p);
  } else {
    Queue(T::Move, p);
  }
}

void Pointer::Inject(const PointerEvent& event) {
  // A NaN would settle in position_ and spoil the next delta too.
  if (!std::isfinite(event.x) || !std::isfinite(event.y)) {
    LogError("pointer: injected event with a non-finite position dropped");
    return;
  }
  Queue(event.type, {event.x, event.y});
}

// Press at x = 100, move to 130, release at 140, all queued together: the first frame reports the
// press and a delta of 30, the second the release and a delta of 10.
void Pointer::BeginFrame() {
  using T = PointerEvent::Type;
  pressed_ = released_ = false;
  delta_ = {};
  bool transitioned = false;
  while (!queue_.empty()) {
    const PointerEvent e = queue_.front();
    const Vec2 p{e.x, e.y};
    // A press while already down, or a release while up, changes no state and counts as mere
    // movement.
    const bool transition = (e.type == T::Press && !down_) || (e.type == T::Release && down_);
    if (transition && transitioned) break;  // the game has not seen the first one yet
    queue_.pop_front();
    if (transition) {
      transitioned = true;
      down_ = e.type == T::Press;
      (down_ ? pressed_ : released_) = true;
      if (e.type == T::Press) {
        position_ = p;
        continue;
      }
    }
    delta_ += p - position_;
    position_ = p;
  }
}

// Position and mapping stay. A finger still on the screen is ignored until it presses again,
// because it no longer owns the pointer.
void Pointer::Reset() {
  queue_.clear();
  owner_ = Owner::None;
  down_ = pressed_ = released_ = false;
  delta_ = {};
}

}  // namespace eng
