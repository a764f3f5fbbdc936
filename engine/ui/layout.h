#pragma once
// Automatic layout: groups that place their children in a row, a column or a grid, a fitter that
// sizes an object to its content, and LayoutElement to tune what one child asks for.
//
// Sizes follow the usual rules of phone UI toolkits: each element has a minimum, a preferred
// and a flexible size per axis. A group gives every child at least its minimum, then up to its
// preferred size as room allows, and shares what is left among the flexible ones. Groups place
// children from the group's top-left corner and set the children's anchors to it.
#include <vector>

#include "engine/core/math.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"

namespace eng {

struct RectOffset {
  float left = 0, right = 0, top = 0, bottom = 0;
  float Horizontal() const { return left + right; }
  float Vertical() const { return top + bottom; }
};

/// The sizes `rt`'s object asks of a layout along `axis` (0 = width, 1 = height): the largest
/// wishes of its parts (labels, images, groups), then its LayoutElement's settings. `width` is
/// the width the object will have, for heights that depend on it (wrapped text).
LayoutSizes LayoutSizesOf(const RectTransform& rt, int axis, float width);

/// While a layout pass runs, sizes asked more than once are remembered (content does not change
/// in the middle of a pass); the UI system brackets its passes with these.
void BeginLayoutPass();
void EndLayoutPass();

/// Overrides what one object asks of the layout. Sizes below 0 are not set.
class LayoutElement final : public UiBehaviour {
 public:
  /// Leave the object out of its parent's layout group. Default false.
  bool IgnoreLayout() const { return ignoreLayout_; }
  void SetIgnoreLayout(bool v) { ignoreLayout_ = v; }
  float MinWidth() const { return min_.x; }
  void SetMinWidth(float v) { min_.x = v; }
  float MinHeight() const { return min_.y; }
  void SetMinHeight(float v) { min_.y = v; }
  float PreferredWidth() const { return preferred_.x; }
  void SetPreferredWidth(float v) { preferred_.x = v; }
  float PreferredHeight() const { return preferred_.y; }
  void SetPreferredHeight(float v) { preferred_.y = v; }
  float FlexibleWidth() const { return flexible_.x; }
  void SetFlexibleWidth(float v) { flexible_.x = v; }
  float FlexibleHeight() const { return flexible_.y; }
  void SetFlexibleHeight(float v) { flexible_.y = v; }
  /// Applies the settings that are set to `s` along `axis`.
  void Override(int axis, LayoutSizes& s) const;

  /// Keys: ignoreLayout, minWidth, minHeight, preferredWidth, preferredHeight, flexibleWidth,
  /// flexibleHeight.
  void Load(const DescReader& r) override;

 private:
  bool ignoreLayout_ = false;
  Vec2 min_{-1, -1};
  Vec2 preferred_{-1, -1};
  Vec2 flexible_{-1, -1};
};

class LayoutGroup : public UiBehaviour {
 public:
  RectOffset Padding() const { return padding_; }
  void SetPadding(RectOffset p) { padding_ = p; }
  /// Where children sit when they do not fill the group. Default UpperLeft.
  TextAnchor ChildAlignment() const { return childAlignment_; }
  void SetChildAlignment(TextAnchor a) { childAlignment_ = a; }

  /// Places the children of the group's object inside `self`'s rectangle.
  virtual void SetLayout(RectTransform& self) = 0;

 protected:
  /// Active children with a RectTransform that take part in the layout, in sibling order.
  void CollectChildren(std::vector<RectTransform*>& out) const;
  /// Offset from the top-left inner edge of a block of `required` units (padding excluded).
  float StartOffset(int axis, float required, Vec2 rectSize) const;
  float Alignment(int axis) const;
  /// Anchors the child to the group's top-left corner and places it `pos` units in along
  /// `axis` (down for y); `size` < 0 keeps its size.
  static void SetChildAlongAxis(RectTransform& child, int axis, float pos, float size);
  void LoadCommon(const DescReader& r);

  RectOffset padding_;
  TextAnchor childAlignment_ = TextAnchor::UpperLeft;
  // Scratch space reused every frame (a group never re-enters its own layout).
  mutable std::vector<RectTransform*> scratchChildren_;
  mutable std::vector<float> scratchPos_, scratchA_, scratchB_;
  mutable std::vector<LayoutSizes> scratchSizes_;
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
 public:
  /// Space between children, canvas units. Default 0.
  float Spacing() const { return spacing_; }
  void SetSpacing(float s) { spacing_ = s; }
  /// The group sets the children's widths / heights. Default true.
  bool ChildControlWidth() const { return controlWidth_; }
  void SetChildControlWidth(bool v) { controlWidth_ = v; }
  bool ChildControlHeight() const { return controlHeight_; }
  void SetChildControlHeight(bool v) { controlHeight_ = v; }
  /// Children take a share of spare room as if flexible. Default true.
  bool ChildForceExpandWidth() const { return expandWidth_; }
  void SetChildForceExpandWidth(bool v) { expandWidth_ = v; }
  bool ChildForceExpandHeight() const { return expandHeight_; }
  void SetChildForceExpandHeight(bool v) { expandHeight_ = v; }

  void SetLayout(RectTransform& self) override;
  bool GetLayoutSizes(int axis, float width, LayoutSizes& out) const override;

  /// Keys: padding {left, right, top, bottom}, spacing, childAlignment, childControlWidth,
  /// childControlHeight, childForceExpandWidth, childForceExpandHeight.
  void Load(const DescReader& r) override;

 protected:
  explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) {}

 private:
  LayoutSizes ChildSizes(const RectTransform& child, int axis, float width) const;
  /// What each child asks along `axis`; `widths` are the children's widths for heights.
  void ComputeSizes(const std::vector<RectTransform*>& children, int axis, const float* widths,
                    std::vector<LayoutSizes>& out) const;
  LayoutSizes Totals(const std::vector<LayoutSizes>& sizes, int axis) const;
  /// Sizes and positions (from the top-left inner edge) of the children along `axis` for a
  /// group `size` units long.
  void Distribute(const std::vector<LayoutSizes>& sizes, int axis, float size, std::vector<float>& pos,
                  std::vector<float>& out) const;

  bool vertical_;
  float spacing_ = 0;
  bool controlWidth_ = true;
  bool controlHeight_ = true;
  bool expandWidth_ = true;
  bool expandHeight_ = true;
};

/// Children side by side, left to right.
class HorizontalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
 public:
  HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
};

/// Children one below the other, top to bottom.
class VerticalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
 public:
  VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
};

/// Children in cells of one size, row by row (or column by column).
class GridLayoutGroup final : public LayoutGroup {
 public:
  enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
  enum class Axis { Horizontal, Vertical };
  enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

  /// Default 100 x 100.
  Vec2 CellSize() const { return cellSize_; }
  void SetCellSize(Vec2 s) { cellSize_ = s; }
  Vec2 Spacing() const { return spacing_; }
  void SetSpacing(Vec2 s) { spacing_ = s; }
  Corner StartCorner() const { return startCorner_; }
  void SetStartCorner(Corner c) { startCorner_ = c; }
  /// Horizontal fills rows first. Default Horizontal.
  Axis StartAxis() const { return startAxis_; }
  void SetStartAxis(Axis a) { startAxis_ = a; }
  /// Flexible fits as many columns as the width allows. Default Flexible.
  Constraint GetConstraint() const { return constraint_; }
  void SetConstraint(Constraint c) { constraint_ = c; }
  /// Columns or rows for the fixed constraints, at least 1. Default 2.
  int ConstraintCount() const { return constraintCount_; }
  void SetConstraintCount(int n) { constraintCount_ = n < 1 ? 1 : n; }

  void SetLayout(RectTransform& self) override;
  bool GetLayoutSizes(int axis, float width, LayoutSizes& out) const override;

  /// Keys: padding, cellSize, spacing ([x, y]), startCorner, startAxis, childAlignment,
  /// constraint, constraintCount.
  void Load(const DescReader& r) override;

 private:
  int ColumnsFor(float width, int count) const;

  Vec2 cellSize_{100, 100};
  Vec2 spacing_;
  Corner startCorner_ = Corner::UpperLeft;
  Axis startAxis_ = Axis::Horizontal;
  Constraint constraint_ = Constraint::Flexible;
  int constraintCount_ = 2;
};

enum class FitMode { Unconstrained, MinSize, PreferredSize };

/// Sizes its own object to what its content asks for (a label's text, a group's children).
class ContentSizeFitter final : public UiBehaviour {
 public:
  FitMode HorizontalFit() const { return horizontal_; }
  void SetHorizontalFit(FitMode m) { horizontal_ = m; }
  FitMode VerticalFit() const { return vertical_; }
  void SetVerticalFit(FitMode m) { vertical_ = m; }
  bool Fits(int axis) const { return (axis == 0 ? horizontal_ : vertical_) != FitMode::Unconstrained; }
  /// Sets `self`'s size along the fitted axes (widths first, heights at the new width).
  void Fit(RectTransform& self) const;

  /// Keys: horizontalFit, verticalFit (Unconstrained, MinSize, PreferredSize).
  void Load(const DescReader& r) override;

 private:
  FitMode horizontal_ = FitMode::Unconstrained;
  FitMode vertical_ = FitMode::Unconstrained;
};

}  // namespace eng
