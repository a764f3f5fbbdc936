/*
 * Works out how much room UI rectangles want and arranges children in rows, columns and grids.
 * Sizes travel upwards: LayoutSizesOf asks a rectangle's parts, and a group among them asks
 * LayoutSizesOf about its children in turn. Positions travel downwards: a group's SetLayout turns
 * those sizes into offsets from its top left corner and writes them to its direct children. Widths
 * are settled before heights, since a height may depend on the width given. Axis 0 is horizontal
 * and axis 1 vertical. Sizes are remembered under the number of the current layout pass, set
 * between BeginLayoutPass and EndLayoutPass.
 */
#include "engine/ui/layout.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/desc.h"

namespace eng {

namespace {

float Get(Vec2 v, int axis) { return axis == 0 ? v.x : v.y; }
void Put(Vec2& v, int axis, float value) { (axis == 0 ? v.x : v.y) = value; }

// The position of a name is cast straight to TextAnchor, and Alignment splits that number into
// column and row, so the order must stay row by row, three to a row.
const std::vector<std::string>& AnchorNames() {
  static const std::vector<std::string> kNames = {"UpperLeft",  "UpperCenter",  "UpperRight",
                                                  "MiddleLeft", "MiddleCenter", "MiddleRight",
                                                  "LowerLeft",  "LowerCenter",  "LowerRight"};
  return kNames;
}

}  // namespace

namespace {
// Keeps counting across passes, so a new pass does not reuse the number an earlier one stored
// sizes under.
uint64_t g_passSerial = 0;
uint64_t g_pass = 0;  // 0 outside a pass
}  // namespace

// Increments before assigning, so the first pass is 1 and 0 stays free to mean "no pass". Passes
// do not nest: an inner End would set the number to 0 for the outer one too.
void BeginLayoutPass() { g_pass = ++g_passSerial; }
void EndLayoutPass() { g_pass = 0; }

// Parts compete by maximum, each of the three values on its own. With parts preferring 120 and 200
// the result is 200; a LayoutElement preferring 150 then replaces it with 150, and if its min is
// 180 the preferred size ends at 180.
LayoutSizes LayoutSizesOf(const RectTransform& rt, int axis, float width) {
  LayoutSizes out;
  if (rt.RecallSizes(axis, width, g_pass, out)) return out;
  for (UiBehaviour* part : rt.Parts()) {
    if (!part->IsActiveAndEnabled()) continue;
    LayoutSizes s;
    if (!part->GetLayoutSizes(axis, width, s)) continue;
    out.min = std::max(out.min, s.min);
    out.preferred = std::max(out.preferred, s.preferred);
    out.flexible = std::max(out.flexible, s.flexible);
  }
  // Applied after the merge so that the element can lower a value as well as raise it, and before
  // the line below, which restores preferred >= min. Distribute relies on that order for its
  // std::clamp.
  if (LayoutElement* le = rt.GetLayoutElement(); le && le->IsActiveAndEnabled()) le->Override(axis, out);
  out.preferred = std::max(out.preferred, out.min);
  rt.RememberSizes(axis, width, g_pass, out);
  return out;
}

// --- LayoutElement

void LayoutElement::Override(int axis, LayoutSizes& s) const {
  // A negative value means "not set" and leaves the measured size alone; 0 is a real override.
  if (Get(min_, axis) >= 0) s.min = Get(min_, axis);
  if (Get(preferred_, axis) >= 0) s.preferred = Get(preferred_, axis);
  if (Get(flexible_, axis) >= 0) s.flexible = Get(flexible_, axis);
}

void LayoutElement::Load(const DescReader& r) {
  ignoreLayout_ = r.Bool("ignoreLayout", ignoreLayout_);
  min_ = {r.Float("minWidth", min_.x), r.Float("minHeight", min_.y)};
  preferred_ = {r.Float("preferredWidth", preferred_.x), r.Float("preferredHeight", preferred_.y)};
  flexible_ = {r.Float("flexibleWidth", flexible_.x), r.Float("flexibleHeight", flexible_.y)};
}

// --- LayoutGroup

void LayoutGroup::CollectChildren(std::vector<RectTransform*>& out) const {
  // A skipped child takes no cell and no spacing, and keeps the position it has. The rest stay in
  // hierarchy order, which is the order they are laid out in. IgnoreLayout counts just while its
  // LayoutElement is active and enabled.
  out.clear();
  const GameObject& o = Owner();
  for (int i = 0; i < o.ChildCount(); i++) {
    GameObject* c = o.Child(i);
    if (!c || !c->ActiveSelf() || c->IsDestroying()) continue;
    RectTransform* rt = c->GetComponent<RectTransform>();
    if (!rt) continue;
    if (LayoutElement* le = rt->GetLayoutElement(); le && le->IsActiveAndEnabled() && le->IgnoreLayout())
      continue;
    out.push_back(rt);
  }
}

float LayoutGroup::Alignment(int axis) const {
  // Gives 0, 0.5 or 1 for start, middle or end. MiddleRight is 5: 5 % 3 = 2 gives 1 across, and 5
  // / 3 = 1 (integer division) gives 0.5 down.
  int i = static_cast<int>(childAlignment_);
  return axis == 0 ? (i % 3) * 0.5f : (i / 3) * 0.5f;
}

float LayoutGroup::StartOffset(int axis, float required, Vec2 rectSize) const {
  // `required` excludes padding. In a width of 300 with padding 10 left and 20 right, content of
  // 170 leaves 100 over, so centred content starts at 10 + 50 = 60. Content that is too large
  // makes the surplus negative: centred, it spills over both sides, and end-aligned, over the near
  // side.
  float pad = axis == 0 ? padding_.Horizontal() : padding_.Vertical();
  float surplus = Get(rectSize, axis) - (required + pad);
  return (axis == 0 ? padding_.left : padding_.top) + surplus * Alignment(axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float pos, float size) {
  // `pos` is the distance from the parent's left or top edge to the child's same edge, growing
  // downwards on axis 1. A negative `size` keeps the child's current size. Both anchors must sit
  // in the top left corner for the position arithmetic below to hold.
  if (child.AnchorMin() != Vec2{0, 1} || child.AnchorMax() != Vec2{0, 1}) {
    // Keep the child's size while its anchors move to the corner.
    Vec2 keep = child.Size();
    child.SetAnchors({0, 1}, {0, 1});
    child.SetSizeDelta(keep);
  }
  // With both anchors on one point the size delta is the size itself, so it can be read and
  // written as one.
  Vec2 sd = child.SizeDelta();
  if (size >= 0) {
    Put(sd, axis, size);
    child.SetSizeDelta(sd);
  } else {
    size = Get(sd, axis);
  }
  Vec2 ap = child.AnchoredPosition();
  Vec2 pivot = child.Pivot();
  // The anchored position is that of the pivot, and y points up. At pos 20, a width of 100 with
  // pivot.x 0.5 gives 20 + 50 = 70; a height of 40 with pivot.y 0.5 gives -20 - 20 = -40.
  Put(ap, axis, axis == 0 ? pos + size * pivot.x : -pos - size * (1 - pivot.y));
  child.SetAnchoredPosition(ap);
}

void LayoutGroup::LoadCommon(const DescReader& r) {
  DescReader p = r.Child("padding");
  padding_.left = p.Float("left", padding_.left);
  padding_.right = p.Float("right", padding_.right);
  padding_.top = p.Float("top", padding_.top);
  padding_.bottom = p.Float("bottom", padding_.bottom);
  p.CheckUnknown();
  childAlignment_ =
      static_cast<TextAnchor>(r.Enum("childAlignment", AnchorNames(), static_cast<int>(childAlignment_)));
}

// --- HorizontalOrVerticalLayoutGroup

LayoutSizes HorizontalOrVerticalLayoutGroup::ChildSizes(const RectTransform& child, int axis,
                                                        float width) const {
  bool control = axis == 0 ? controlWidth_ : controlHeight_;
  bool expand = axis == 0 ? expandWidth_ : expandHeight_;
  LayoutSizes s;
  ContentSizeFitter* fitter = child.GetFitter();
  // A child with an active fitter on this axis is measured even when the group does not control
  // it, because its current size may not be the fitted one yet.
  if (control || (fitter && fitter->IsActiveAndEnabled() && fitter->Fits(axis))) {
    s = LayoutSizesOf(child, axis, width);
    // The group will not resize this child, so its own wish to stretch is dropped; forced
    // expansion below can still widen its cell.
    if (!control) s.flexible = 0;
  } else {
    s.min = s.preferred = Get(child.Size(), axis);
  }
  // At least 1, so children without a flexible size share the surplus equally, while a larger
  // value keeps its larger share.
  if (expand) s.flexible = std::max(s.flexible, 1.0f);
  return s;
}

void HorizontalOrVerticalLayoutGroup::ComputeSizes(const std::vector<RectTransform*>& children, int axis,
                                                   const float* widths, std::vector<LayoutSizes>& out) const {
  // `widths` is null when measuring widths; for heights it must hold one entry per child.
  out.resize(children.size());
  for (size_t i = 0; i < children.size(); i++)
    out[i] = ChildSizes(*children[i], axis, widths ? widths[i] : 0);
}

LayoutSizes HorizontalOrVerticalLayoutGroup::Totals(const std::vector<LayoutSizes>& sizes, int axis) const {
  float pad = axis == 0 ? padding_.Horizontal() : padding_.Vertical();
  // True when the axis runs across the group's direction: widths in a vertical group, heights in a
  // horizontal one. Across, the largest child decides; along, children and gaps add up. With
  // padding 20, spacing 5 and children of 50 and 70, along gives 20 + 55 + 75 - 5 = 145.
  bool across = vertical_ != (axis == 1);
  LayoutSizes t{pad, pad, 0};
  for (const LayoutSizes& s : sizes) {
    if (across) {
      t.min = std::max(t.min, s.min + pad);
      t.preferred = std::max(t.preferred, s.preferred + pad);
      t.flexible = std::max(t.flexible, s.flexible);
    } else {
      t.min += s.min + spacing_;
      t.preferred += s.preferred + spacing_;
      t.flexible += s.flexible;
    }
  }
  // The loop added a gap after every child, so the last one is taken off. Without children nothing
  // was added and the total stays at the padding.
  if (!across && !sizes.empty()) {
    t.min -= spacing_;
    t.preferred -= spacing_;
  }
  t.preferred = std::max(t.preferred, t.min);
  return t;
}

void HorizontalOrVerticalLayoutGroup::Distribute(const std::vector<LayoutSizes>& sizes, int axis, float size,
                                                 std::vector<float>& pos, std::vector<float>& out) const {
  // `size` is the group's full extent, padding included. `pos` and `out` are reset here, so
  // neither may be the vector that holds the input.
  size_t n = sizes.size();
  pos.assign(n, 0);
  out.assign(n, 0);
  bool control = axis == 0 ? controlWidth_ : controlHeight_;
  bool across = vertical_ != (axis == 1);
  float align = Alignment(axis);
  Vec2 rectSize;
  Put(rectSize, axis, size);
  if (across) {
    float inner = size - (axis == 0 ? padding_.Horizontal() : padding_.Vertical());
    for (size_t i = 0; i < n; i++) {
      const LayoutSizes& s = sizes[i];
      // With size 200, padding 20, min 50 and preferred 120, a rigid child gets 120 and a flexible
      // one the whole inner 180. The upper bound is kept at or above s.min because std::clamp
      // requires it.
      float required = std::clamp(inner, s.min, s.flexible > 0 ? std::max(s.min, size) : s.preferred);
      float start = StartOffset(axis, required, rectSize);
      if (control) {
        pos[i] = start;
        out[i] = required;
      } else {
        // An uncontrolled child keeps its own size and is aligned inside the cell it would have
        // filled.
        out[i] = s.preferred;
        pos[i] = start + (required - s.preferred) * align;
      }
    }
    return;
  }
  LayoutSizes t = Totals(sizes, axis);
  float cursor = axis == 0 ? padding_.left : padding_.top;
  float flexShare = 0;
  float surplus = size - t.preferred;
  // Spare room either moves the whole block by the alignment, when nothing is flexible, or goes to
  // the flexible children. A surplus of 60 over flexible values 1 and 2 is 20 per unit, so they
  // grow by 20 and 40. The totals include padding, which StartOffset adds itself, so it is
  // subtracted first.
  if (surplus > 0) {
    if (t.flexible == 0)
      cursor = StartOffset(axis, t.preferred - (axis == 0 ? padding_.Horizontal() : padding_.Vertical()),
                           rectSize);
    else
      flexShare = surplus / t.flexible;
  }
  // Between min and preferred, children shrink by the same fraction of their range. With totals of
  // 100 and 200, a size of 150 gives 0.5, and a child of min 20 and preferred 60 gets 40. Below
  // the total minimum they stay at min and run past the far edge. Equal totals would divide by
  // zero, hence the test.
  float lerp = t.min != t.preferred ? Clamp01((size - t.min) / (t.preferred - t.min)) : 1.0f;
  for (size_t i = 0; i < n; i++) {
    const LayoutSizes& s = sizes[i];
    float cell = Lerp(s.min, s.preferred, lerp) + s.flexible * flexShare;
    if (control) {
      pos[i] = cursor;
      out[i] = cell;
    } else {
      out[i] = s.preferred;
      pos[i] = cursor + (cell - s.preferred) * align;
    }
    // Advances by the cell, not the child's size, so an uncontrolled child does not shift its
    // neighbours.
    cursor += cell + spacing_;
  }
}

bool HorizontalOrVerticalLayoutGroup::GetLayoutSizes(int axis, float width, LayoutSizes& out) const {
  std::vector<RectTransform*>& children = scratchChildren_;
  CollectChildren(children);
  ComputeSizes(children, 0, nullptr, scratchSizes_);
  if (axis == 0) {
    out = Totals(scratchSizes_, 0);
    return true;
  }
  // Heights depend on the widths the children will get at `width`.
  Distribute(scratchSizes_, 0, width, scratchPos_, scratchA_);
  // Overwrites the width entries, which Distribute has already consumed.
  ComputeSizes(children, 1, scratchA_.data(), scratchSizes_);
  out = Totals(scratchSizes_, 1);
  return true;
}

void HorizontalOrVerticalLayoutGroup::SetLayout(RectTransform& self) {
  std::vector<RectTransform*>& children = scratchChildren_;
  CollectChildren(children);
  if (children.empty()) return;
  Vec2 size = self.Size();
  std::vector<float>& pos = scratchPos_;
  std::vector<float>& widths = scratchA_;
  std::vector<float>& heights = scratchB_;
  // The horizontal axis is finished, and written to the children, before any height is measured: a
  // wrapped label, for one, reports its height for a given width.
  ComputeSizes(children, 0, nullptr, scratchSizes_);
  Distribute(scratchSizes_, 0, size.x, pos, widths);
  for (size_t i = 0; i < children.size(); i++)
    SetChildAlongAxis(*children[i], 0, pos[i], controlWidth_ ? widths[i] : -1);
  // The widths as they now are (a child whose width the group does not control keeps its own).
  for (size_t i = 0; i < children.size(); i++) widths[i] = children[i]->Size().x;
  ComputeSizes(children, 1, widths.data(), scratchSizes_);
  Distribute(scratchSizes_, 1, size.y, pos, heights);
  for (size_t i = 0; i < children.size(); i++)
    SetChildAlongAxis(*children[i], 1, pos[i], controlHeight_ ? heights[i] : -1);
}

void HorizontalOrVerticalLayoutGroup::Load(const DescReader& r) {
  LoadCommon(r);
  spacing_ = r.Float("spacing", spacing_);
  controlWidth_ = r.Bool("childControlWidth", controlWidth_);
  controlHeight_ = r.Bool("childControlHeight", controlHeight_);
  expandWidth_ = r.Bool("childForceExpandWidth", expandWidth_);
  expandHeight_ = r.Bool("childForceExpandHeight", expandHeight_);
}

// --- GridLayoutGroup

int GridLayoutGroup::ColumnsFor(float width, int count) const {
  // The constraint count is a divisor here and in the methods below, so it must be at least 1.
  if (constraint_ == Constraint::FixedColumnCount) return constraintCount_;
  if (constraint_ == Constraint::FixedRowCount)
    return std::max(1, static_cast<int>(std::ceil(count / static_cast<float>(constraintCount_) - 0.001f)));
  // One spacing is added because n cells have n - 1 gaps. Width 340, padding 20, cells of 100 and
  // spacing 10 give 330 / 110 = 3 columns. The 0.001 keeps rounding from losing a column that fits
  // exactly. A step of 0 or less cannot be divided by, so the children then form one row.
  float step = cellSize_.x + spacing_.x;
  if (step <= 0) return std::max(1, count);
  return std::max(1,
                  static_cast<int>(std::floor((width - padding_.Horizontal() + spacing_.x + 0.001f) / step)));
}

bool GridLayoutGroup::GetLayoutSizes(int axis, float width, LayoutSizes& out) const {
  std::vector<RectTransform*>& children = scratchChildren_;
  CollectChildren(children);
  int n = static_cast<int>(children.size());
  out = {};
  if (axis == 0) {
    int minCols = 1, prefCols = 1;
    if (constraint_ == Constraint::Flexible) {
      // A flexible grid can shrink to one column but prefers a roughly square shape: 7 children
      // give 3 columns.
      prefCols = std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n)))));
    } else {
      minCols = prefCols = ColumnsFor(0, n);
    }
    out.min = padding_.Horizontal() + cellSize_.x * minCols + spacing_.x * (minCols - 1);
    out.preferred = padding_.Horizontal() + cellSize_.x * prefCols + spacing_.x * (prefCols - 1);
    return true;
  }
  int rows = 0;
  if (constraint_ == Constraint::FixedRowCount) {
    // Reserves the configured number of rows even when there are fewer children.
    rows = constraintCount_;
  } else {
    int cols = ColumnsFor(width, n);
    rows = n == 0 ? 0 : (n + cols - 1) / cols;
  }
  out.min = out.preferred = padding_.Vertical() + cellSize_.y * rows + spacing_.y * std::max(0, rows - 1);
  return true;
}

void GridLayoutGroup::SetLayout(RectTransform& self) {
  std::vector<RectTransform*>& children = scratchChildren_;
  CollectChildren(children);
  int n = static_cast<int>(children.size());
  if (n == 0) return;
  Vec2 size = self.Size();
  int cellsX = 1, cellsY = 1;
  if (constraint_ == Constraint::FixedColumnCount) {
    cellsX = constraintCount_;
    cellsY = (n + cellsX - 1) / cellsX;
  } else if (constraint_ == Constraint::FixedRowCount) {
    cellsY = constraintCount_;
    cellsX = (n + cellsY - 1) / cellsY;
  } else {
    cellsX = ColumnsFor(size.x, n);
    float stepY = cellSize_.y + spacing_.y;
    cellsY = stepY <= 0 ? n
                        : std::max(1, static_cast<int>(std::floor(
                                          (size.y - padding_.Vertical() + spacing_.y + 0.001f) / stepY)));
  }
  // Lines along the start axis hold `perMain` cells; as many lines follow as the children need
  // (a grid too short for them overflows at the far edge instead of overlapping).
  int perMain = std::max(1, startAxis_ == Axis::Horizontal ? cellsX : cellsY);
  // Rounds up: 5 children at 3 per line need 2 lines. The actual counts, here 3 by 2 for a
  // horizontal start axis, are what gets aligned and mirrored, so unused columns or rows do not
  // push the block aside.
  int lines = (n + perMain - 1) / perMain;
  int actualX = startAxis_ == Axis::Horizontal ? std::min(perMain, n) : lines;
  int actualY = startAxis_ == Axis::Horizontal ? lines : std::min(perMain, n);
  Vec2 required{actualX * cellSize_.x + (actualX - 1) * spacing_.x,
                actualY * cellSize_.y + (actualY - 1) * spacing_.y};
  Vec2 start{StartOffset(0, required.x, size), StartOffset(1, required.y, size)};
  int corner = static_cast<int>(startCorner_);
  for (int i = 0; i < n; i++) {
    int x = startAxis_ == Axis::Horizontal ? i % perMain : i / perMain;
    int y = startAxis_ == Axis::Horizontal ? i / perMain : i % perMain;
    // Odd corners are on the right and the last two at the bottom, so the cell index is mirrored
    // on that axis. From UpperRight with 3 columns, child 0 lands in column 2 and a short last
    // line has its gap on the left.
    if (corner % 2 == 1) x = actualX - 1 - x;
    if (corner / 2 == 1) y = actualY - 1 - y;
    SetChildAlongAxis(*children[i], 0, start.x + (cellSize_.x + spacing_.x) * x, cellSize_.x);
    SetChildAlongAxis(*children[i], 1, start.y + (cellSize_.y + spacing_.y) * y, cellSize_.y);
  }
}

void GridLayoutGroup::Load(const DescReader& r) {
  LoadCommon(r);
  cellSize_ = r.GetVec2("cellSize", cellSize_);
  spacing_ = r.GetVec2("spacing", spacing_);
  startCorner_ = static_cast<Corner>(r.Enum(
      "startCorner", {"UpperLeft", "UpperRight", "LowerLeft", "LowerRight"}, static_cast<int>(startCorner_)));
  startAxis_ =
      static_cast<Axis>(r.Enum("startAxis", {"Horizontal", "Vertical"}, static_cast<int>(startAxis_)));
  constraint_ = static_cast<Constraint>(
      r.Enum("constraint", {"Flexible", "FixedColumnCount", "FixedRowCount"}, static_cast<int>(constraint_)));
  int count = r.Int("constraintCount", constraintCount_);
  if (count < 1) {
    r.Error("constraintCount", "expected 1 or more");
    count = 1;
  }
  constraintCount_ = count;
}

// --- ContentSizeFitter

void ContentSizeFitter::Fit(RectTransform& self) const {
  // Width goes first so that the height is measured at the fitted width.
  if (horizontal_ != FitMode::Unconstrained) {
    LayoutSizes s = LayoutSizesOf(self, 0, 0);
    self.SetSizeWithCurrentAnchors(0, horizontal_ == FitMode::MinSize ? s.min : s.preferred);
  }
  if (vertical_ != FitMode::Unconstrained) {
    LayoutSizes s = LayoutSizesOf(self, 1, self.Size().x);
    self.SetSizeWithCurrentAnchors(1, vertical_ == FitMode::MinSize ? s.min : s.preferred);
  }
}

void ContentSizeFitter::Load(const DescReader& r) {
  // Names are in the order of FitMode's values, as the index is cast to it.
  static const std::vector<std::string> kModes = {"Unconstrained", "MinSize", "PreferredSize"};
  horizontal_ = static_cast<FitMode>(r.Enum("horizontalFit", kModes, static_cast<int>(horizontal_)));
  vertical_ = static_cast<FitMode>(r.Enum("verticalFit", kModes, static_cast<int>(vertical_)));
}

}  // namespace eng
