#pragma once
// Rectangles of screen controls. Every object of a screen has a RectTransform: its rectangle is
// placed by anchors in its parent's rectangle, the way phone engines lay out screens.
//
// Units and axes: canvas units, y up, like the authored descriptions. A rectangle's local space
// has its origin at the pivot. A UI object's "world" space is render pixels with y up from the
// bottom-left corner of the picture (the canvas sets its own transform so); ScreenCorners and
// ScreenRect give render pixels with y down from the top left, like the rest of the engine.
//
// Position rule: anchoredPosition is the source of x and y. The object's localPosition.xy is
// written from it whenever it or the parent's rectangle changes, and z, rotation and scale stay
// the GameObject's own. Code (or a tween) that moves the GameObject directly is noticed: the
// next read or layout takes anchoredPosition back from the moved localPosition, so tweening
// either one works and the last writer wins.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace eng {

class RectTransform;
class Canvas;
class Graphic;
class CanvasGroup;
class RectMask2D;
class LayoutGroup;
class ContentSizeFitter;
class LayoutElement;
class SafeAreaFitter;

/// What an element asks of the layout along one axis, in canvas units.
struct LayoutSizes {
  float min = 0;
  float preferred = 0;
  float flexible = 0;
};

/// The object at `path` from `from`: "A/B" walks down by names, ".." goes to the parent, "" and
/// "." are `from` itself. nullptr when nothing is there.
GameObject* FindRelative(GameObject& from, std::string_view path);

/// Base of the toolkit's components. When it wakes it finds its object's RectTransform (adding
/// one when there is none) and tells it what it is, so the layout and drawing passes find the
/// parts of an object without looking them up by type every frame.
class UiBehaviour : public Component {
 public:
  /// The object's RectTransform; nullptr before Awake or once it is gone.
  RectTransform* GetRectTransform() const;
  /// Sizes this component asks of a layout group or a content size fitter along `axis`
  /// (0 = width, 1 = height); `width` is the width the element will have when the height is
  /// asked. False when the component has no opinion.
  virtual bool GetLayoutSizes(int /*axis*/, float /*width*/, LayoutSizes& /*out*/) const { return false; }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  CompRef<RectTransform> rect_;
};

class RectTransform final : public Component {
 public:
  // --- authored placement (canvas units; anchors and pivot are fractions 0..1, (0, 0) = bottom left)
  Vec2 AnchorMin() const { return anchorMin_; }
  void SetAnchorMin(Vec2 v);
  Vec2 AnchorMax() const { return anchorMax_; }
  void SetAnchorMax(Vec2 v);
  /// Default (0.5, 0.5).
  Vec2 Pivot() const { return pivot_; }
  void SetPivot(Vec2 v);
  /// Pivot position relative to the anchors' reference point in the parent's rectangle.
  Vec2 AnchoredPosition() const;
  void SetAnchoredPosition(Vec2 v);
  /// Size minus the anchors' span of the parent's size (the size itself when the anchors meet).
  Vec2 SizeDelta() const { return sizeDelta_; }
  void SetSizeDelta(Vec2 v);
  /// Lower-left corner relative to the lower-left anchor.
  Vec2 OffsetMin() const;
  void SetOffsetMin(Vec2 v);
  /// Upper-right corner relative to the upper-right anchor.
  Vec2 OffsetMax() const;
  void SetOffsetMax(Vec2 v);
  /// Sets the size along one axis (0 = x, 1 = y) keeping the anchors.
  void SetSizeWithCurrentAnchors(int axis, float size);
  /// Anchors and pivot in one call (the parent's rectangle stays where it was).
  void SetAnchors(Vec2 min, Vec2 max);

  /// Extra scale about the pivot applied to what is drawn and hit, without touching the
  /// object's own scale; buttons use it for their press effect. Default (1, 1).
  Vec2 VisualScale() const { return visualScale_; }
  void SetVisualScale(Vec2 s) { visualScale_ = s; }

  // --- derived
  /// The rectangle in its own local space (the pivot is the origin), canvas units.
  eng::Rect Rect() const { return rect_; }
  /// Width and height in canvas units.
  Vec2 Size() const { return {rect_.w, rect_.h}; }
  /// Local space to UI world space (render pixels, y up), through every parent.
  Affine UiMatrix() const;
  /// Local space to render pixels (y down, origin top left).
  Affine ScreenMatrix() const;
  /// Corners in UI world space: bottom-left, top-left, top-right, bottom-right.
  void WorldCorners(Vec3 out[4]) const;
  /// Corners in render pixels, in the same order as WorldCorners.
  void ScreenCorners(Vec2 out[4]) const;
  /// Bounding box of the screen corners in render pixels (origin top left).
  eng::Rect ScreenRect() const;
  /// A render-pixel point in local canvas units (false for a collapsed transform).
  bool ScreenPointToLocal(Vec2 screen, Vec2& local) const;
  /// Whether a render-pixel point lies inside the rectangle (rotation and scale included).
  bool ContainsScreenPoint(Vec2 screen) const;

  /// The nearest canvas at or above this object (nullptr: not on a screen).
  Canvas* ParentCanvas() const;
  /// The parts of this object (nullptr when it has none, or before they woke).
  Canvas* GetCanvas() const { return canvas_; }
  Graphic* GetGraphic() const { return graphic_; }
  CanvasGroup* GetCanvasGroup() const { return group_; }
  RectMask2D* GetMask() const { return mask_; }
  LayoutGroup* GetLayoutGroup() const { return layoutGroup_; }
  ContentSizeFitter* GetFitter() const { return fitter_; }
  LayoutElement* GetLayoutElement() const { return layoutElement_; }
  SafeAreaFitter* GetSafeAreaFitter() const { return safeArea_; }
  const std::vector<UiBehaviour*>& Parts() const { return parts_; }

  /// Layout sizes remembered for one layout pass (`pass` 0 never matches).
  bool RecallSizes(int axis, float width, uint64_t pass, LayoutSizes& out) const {
    const SizeMemo& m = memo_[axis & 1];
    if (pass == 0 || m.pass != pass || (axis == 1 && m.width != width)) return false;
    out = m.sizes;
    return true;
  }
  void RememberSizes(int axis, float width, uint64_t pass, const LayoutSizes& s) const {
    memo_[axis & 1] = {pass, width, s};
  }

  /// Keys: anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta ([x, y] each).
  void Load(const DescReader& r) override;

  // --- used by the layout pass
  /// Places the rectangle in `parentRect` (the parent's local rectangle).
  void ApplyLayout(const eng::Rect& parentRect);
  /// A root canvas drives its own rectangle: `size` centred on the pivot, no placement.
  void SetCanvasDriven(Vec2 size);
  const eng::Rect& ParentRect() const { return parentRect_; }
  void AddPart(UiBehaviour* part);
  void RemovePart(UiBehaviour* part);

 private:
  void Absorb() const;
  void Refresh();
  void Place();

  Vec2 anchorMin_{0.5f, 0.5f};
  Vec2 anchorMax_{0.5f, 0.5f};
  Vec2 pivot_{0.5f, 0.5f};
  mutable Vec2 anchored_;
  Vec2 sizeDelta_{100, 100};
  Vec2 visualScale_{1, 1};
  eng::Rect rect_{-50, -50, 100, 100};
  eng::Rect parentRect_;
  Vec2 anchorRef_;
  mutable Vec2 written_;
  mutable bool placed_ = false;
  bool canvasDriven_ = false;

  struct SizeMemo {
    uint64_t pass = 0;
    float width = 0;
    LayoutSizes sizes;
  };
  mutable SizeMemo memo_[2];
  std::vector<UiBehaviour*> parts_;
  Canvas* canvas_ = nullptr;
  Graphic* graphic_ = nullptr;
  CanvasGroup* group_ = nullptr;
  RectMask2D* mask_ = nullptr;
  LayoutGroup* layoutGroup_ = nullptr;
  ContentSizeFitter* fitter_ = nullptr;
  LayoutElement* layoutElement_ = nullptr;
  SafeAreaFitter* safeArea_ = nullptr;
};

/// The object's RectTransform, added when it has none.
RectTransform* EnsureRectTransform(GameObject& o);

}  // namespace eng
