#pragma once
// Scroll views: content larger than a viewport, dragged by the finger, gliding on and springing
// back at the edges. NestedScrollRect hands drags across its own axis to a scroll view above it
// (a vertical list inside horizontal pages).
#include <string>

#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_event.h"

namespace eng {

enum class MovementType {
  Unrestricted,  ///< the content goes anywhere
  Elastic,       ///< past an edge it stretches and springs back
  Clamped,       ///< it stops at the edges
};

class ScrollRect : public UiBehaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
 public:
  /// The moving rectangle (usually a child of the viewport).
  RectTransform* Content() const { return content_.get(); }
  void SetContent(RectTransform* c) { content_ = c; }
  /// The visible window; the scroll view's own rectangle when none is set.
  RectTransform* Viewport() const;
  void SetViewport(RectTransform* v) { viewport_ = v; }

  /// Axes that scroll. Both default true.
  bool Horizontal() const { return horizontal_; }
  void SetHorizontal(bool v) { horizontal_ = v; }
  bool Vertical() const { return vertical_; }
  void SetVertical(bool v) { vertical_ = v; }
  /// Default Elastic.
  MovementType GetMovementType() const { return movementType_; }
  void SetMovementType(MovementType m) { movementType_ = m; }
  /// Seconds an elastic spring-back takes (roughly). Default 0.1.
  float Elasticity() const { return elasticity_; }
  void SetElasticity(float e) { elasticity_ = e; }
  /// Keep moving after a release. Default true.
  bool Inertia() const { return inertia_; }
  void SetInertia(bool v) { inertia_ = v; }
  /// Share of the speed left after one second of gliding. Default 0.135.
  float DecelerationRate() const { return decelerationRate_; }
  void SetDecelerationRate(float r) { decelerationRate_ = r; }
  /// Canvas units the content moves per mouse-wheel step. Default 50.
  float ScrollSensitivity() const { return scrollSensitivity_; }
  void SetScrollSensitivity(float s) { scrollSensitivity_ = s; }

  /// 0..1 per axis: (0, 0) shows the bottom-left end of the content, (1, 1) the top-right.
  Vec2 NormalizedPosition() const;
  void SetNormalizedPosition(Vec2 p);
  float HorizontalNormalizedPosition() const { return NormalizedPosition().x; }
  void SetHorizontalNormalizedPosition(float v) { SetNormalizedAxis(0, v); }
  float VerticalNormalizedPosition() const { return NormalizedPosition().y; }
  void SetVerticalNormalizedPosition(float v) { SetNormalizedAxis(1, v); }

  /// Content speed in canvas units per second.
  Vec2 Velocity() const { return velocity_; }
  void SetVelocity(Vec2 v) { velocity_ = v; }
  void StopMovement() { velocity_ = {}; }
  bool IsDragging() const { return dragging_; }

  /// Called with NormalizedPosition whenever the content moved during a frame.
  UiEvent<Vec2>& OnValueChanged() { return onValueChanged_; }

  void OnInitializePotentialDrag(PointerEventData& e) override;
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;
  void OnScroll(PointerEventData& e) override;

  /// Keys: content, viewport (paths from this object), horizontal, vertical, movementType
  /// (Unrestricted, Elastic, Clamped), elasticity, inertia, decelerationRate, scrollSensitivity.
  void Load(const DescReader& r) override;

 protected:
  void Awake() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  struct Bounds {
    Vec2 min, max;
    Vec2 Size() const { return max - min; }
  };
  void UpdateBounds() const;
  Vec2 CalculateOffset(Vec2 delta) const;
  void SetContentPosition(Vec2 p);
  void SetNormalizedAxis(int axis, float value);
  bool LocalCursor(const PointerEventData& e, Vec2& out) const;

  std::string contentPath_;
  std::string viewportPath_;
  CompRef<RectTransform> content_;
  CompRef<RectTransform> viewport_;
  bool horizontal_ = true;
  bool vertical_ = true;
  MovementType movementType_ = MovementType::Elastic;
  float elasticity_ = 0.1f;
  bool inertia_ = true;
  float decelerationRate_ = 0.135f;
  float scrollSensitivity_ = 50;
  UiEvent<Vec2> onValueChanged_;

  Vec2 velocity_;
  bool dragging_ = false;
  Vec2 pointerStart_;
  Vec2 contentStart_;
  Vec2 prevPosition_;
  bool hasPrev_ = false;
  mutable Bounds view_, contentBounds_;
};

/// A scroll view inside another one: a drag mostly across its own scrolling axis goes to the
/// scroll view above it for the whole gesture (a vertical list inside horizontal pages).
class NestedScrollRect final : public ScrollRect {
 public:
  void OnInitializePotentialDrag(PointerEventData& e) override;
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;
  /// Whether the running gesture went to the parent.
  bool PassingToParent() const { return toParent_; }

 private:
  bool toParent_ = false;
};

}  // namespace eng
