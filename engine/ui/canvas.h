#pragma once
// The root of a screen (Canvas) and the parts that change how a subtree draws and takes input:
// CanvasGroup (alpha and input for a subtree), RectMask2D (clips children to a rectangle) and
// SafeAreaFitter (keeps a panel inside the phone's safe area).
#include <vector>

#include "engine/core/math.h"
#include "engine/ui/rect_transform.h"

namespace eng {

/// A screen: every UI object under it is laid out in canvas units and drawn over the world.
///
/// A root canvas (no canvas above it) fills the render target. Its scale factor (render pixels
/// per canvas unit) follows the usual canvas-scaler rule, a log-space blend between matching
/// the reference width and the reference height:
///   scale = 2 ^ lerp(log2(renderW / refW), log2(renderH / refH), matchWidthOrHeight)
/// The default match is 0 (keep the width): a portrait game shows the same width on every
/// phone and gains or loses height on taller or shorter ones.
///
/// A canvas under another canvas is laid out like any UI object; with overrideSorting it draws
/// (and takes hits) at its own sortingOrder instead of its parent canvas's.
class Canvas final : public UiBehaviour {
 public:
  /// Canvases draw in ascending order; ties go in tree order. Default 0.
  int SortingOrder() const { return sortingOrder_; }
  void SetSortingOrder(int order) { sortingOrder_ = order; }
  /// Nested canvases only: use this canvas's own sortingOrder. Default false.
  bool OverrideSorting() const { return overrideSorting_; }
  void SetOverrideSorting(bool o) { overrideSorting_ = o; }
  /// Default 1080 x 1920.
  Vec2 ReferenceResolution() const { return referenceResolution_; }
  void SetReferenceResolution(Vec2 r) { referenceResolution_ = r; }
  /// 0 = match width, 1 = match height, default 0.
  float MatchWidthOrHeight() const { return match_; }
  void SetMatchWidthOrHeight(float m) { match_ = Clamp01(m); }

  /// Render pixels per canvas unit (a nested canvas reports its root's), as of the last layout.
  float ScaleFactor() const { return scaleFactor_; }
  /// The canvas's size in canvas units: the render size over the scale factor for a root
  /// canvas, its rectangle for a nested one.
  Vec2 Size() const;
  /// Render size the canvas was last laid out for (root canvases).
  Vec2 RenderSize() const { return renderSize_; }
  /// True when no canvas is above this one.
  bool IsRootCanvas() const;
  /// The topmost canvas above or at this one.
  Canvas* RootCanvas();

  /// The canvas-scaler rule above; 1 for sizes that are not positive.
  static float ComputeScaleFactor(Vec2 renderSize, Vec2 reference, float match);
  /// Every enabled canvas of every world, in the order they were enabled.
  static const std::vector<Canvas*>& AllEnabled();

  /// Keys: sortingOrder, overrideSorting, referenceResolution, matchWidthOrHeight.
  void Load(const DescReader& r) override;

  // --- used by the UI system
  /// Sets the scale and (for a root canvas) its transform and rectangle for `renderSize`.
  void ApplyRenderSize(Vec2 renderSize);
  void SetInheritedScale(float s, Vec2 renderSize) {
    scaleFactor_ = s;
    renderSize_ = renderSize;
  }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  int sortingOrder_ = 0;
  bool overrideSorting_ = false;
  Vec2 referenceResolution_{1080, 1920};
  float match_ = 0;
  float scaleFactor_ = 1;
  Vec2 renderSize_{1080, 1920};
};

/// Alpha and input switches for a whole subtree. Groups multiply down the tree unless a group
/// ignores its parents.
class CanvasGroup final : public UiBehaviour {
 public:
  /// 0..1, default 1. Alpha 0 still takes hits (blocksRaycasts decides that).
  float Alpha() const { return alpha_; }
  void SetAlpha(float a) { alpha_ = Clamp01(a); }
  /// False makes every control below non-interactable. Default true.
  bool Interactable() const { return interactable_; }
  void SetInteractable(bool v) { interactable_ = v; }
  /// False lets hits pass through every graphic below. Default true.
  bool BlocksRaycasts() const { return blocksRaycasts_; }
  void SetBlocksRaycasts(bool v) { blocksRaycasts_ = v; }
  /// True: groups above this one have no effect here. Default false.
  bool IgnoreParentGroups() const { return ignoreParentGroups_; }
  void SetIgnoreParentGroups(bool v) { ignoreParentGroups_ = v; }

  /// Keys: alpha, interactable, blocksRaycasts, ignoreParentGroups.
  void Load(const DescReader& r) override;

 private:
  float alpha_ = 1;
  bool interactable_ = true;
  bool blocksRaycasts_ = true;
  bool ignoreParentGroups_ = false;
};

/// Clips the object's descendants (drawing and hits) to its rectangle's screen bounds. Rotated
/// masks clip to their bounding box.
class RectMask2D final : public UiBehaviour {};

/// Sets the object's anchors to the UI system's safe area (the parent is expected to fill the
/// canvas), so what it holds stays clear of notches and rounded corners.
class SafeAreaFitter final : public UiBehaviour {};

/// Whether controls under `o` (itself included) may be used, as far as canvas groups go.
bool GroupsAllowInteraction(const GameObject& o);

}  // namespace eng
