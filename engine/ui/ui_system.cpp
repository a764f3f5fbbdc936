/*
 * Flattens the canvas trees into one list of graphics in drawing order, then paints or hit-tests
 * that list. Layout rebuilds items_ from scratch, and Visit fills it while settling rectangles
 * from parent to child. Draw walks the list forwards and Raycast backwards, so what is painted
 * last is hit first. Both run Layout themselves, and Raycast works with the render size set most
 * recently.
 */
#include "engine/ui/ui_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"

namespace eng {

namespace {

// The visual scale is applied about the object's own origin and carries on to its children through
// the world matrix. The rectangles used for layout don't see it.
Affine UiLocal(const GameObject& o, const RectTransform* rt) {
  Affine m = o.LocalMatrix();
  if (rt && (rt->VisualScale().x != 1 || rt->VisualScale().y != 1))
    m = m * Affine::TRS({}, 0, {rt->VisualScale().x, rt->VisualScale().y, 1});
  return m;
}

// Takes all four corners because the matrix may rotate; a turned rectangle gives the upright box
// around it.
Rect ScreenBounds(const Affine& screen, const Rect& r) {
  Vec2 c[4] = {screen.Apply({r.x, r.y, 0}).xy(), screen.Apply({r.x, r.yMax(), 0}).xy(),
               screen.Apply({r.xMax(), r.yMax(), 0}).xy(), screen.Apply({r.xMax(), r.y, 0}).xy()};
  return Rect::Bounds(c, 4);
}

bool Usable(const GameObject& o) { return o.ActiveInHierarchy() && !o.IsDestroying(); }

}  // namespace

void UiSystem::SetRenderSize(Vec2 size) {
  // An empty size keeps the previous one; ApplySafeArea divides by both sides.
  if (size.x > 0 && size.y > 0) renderSize_ = size;
}

Rect UiSystem::SafeArea() const {
  Rect whole{0, 0, renderSize_.x, renderSize_.y};
  return hasSafeArea_ ? Rect::Intersect(safeArea_, whole) : whole;
}

void UiSystem::SetSafeArea(Rect area) {
  safeArea_ = area;
  hasSafeArea_ = true;
}

void UiSystem::ApplySafeArea(RectTransform& rt) const {
  Rect s = SafeArea();
  float w = renderSize_.x, h = renderSize_.y;
  // Safe areas come with y down; anchors have y up.
  rt.SetAnchors({s.x / w, (h - s.yMax()) / h}, {s.xMax() / w, (h - s.y) / h});
  if (!(rt.SizeDelta() == Vec2{})) rt.SetSizeDelta({});
  if (!(rt.AnchoredPosition() == Vec2{})) rt.SetAnchoredPosition({});
}

void UiSystem::Layout(World& world) {
  items_.clear();
  // Turns y-up canvas space into y-down screen space: screen y is the render height minus world y,
  // so at height 1080 a point at 1080 lands on 0.
  flip_ = Affine();
  flip_.d = -1;
  flip_.ty = renderSize_.y;

  size_t count = 0;
  for (Canvas* c : Canvas::AllEnabled()) {
    if (&c->GetWorld() != &world || !c->IsActiveAndEnabled() || c->Owner().IsDestroying() ||
        !c->IsRootCanvas())
      continue;
    // Entries are reused between passes to keep their key buffers. Those from count onwards are
    // left over from earlier passes and must not be read.
    if (canvases_.size() <= count) canvases_.emplace_back();
    canvases_[count++].canvas = c;
  }
  if (count > 1) {
    // Ties in sorting order go in tree order, so canvases are visited in tree order.
    roots_ = world.AllRoots();
    for (size_t i = 0; i < count; i++) {
      // The key is the path of sibling indices from the root, collected upwards and then reversed.
      // Compared element by element, {2, 0} comes before {2, 1}, and both before {3}.
      std::vector<int>& key = canvases_[i].key;
      key.clear();
      const GameObject* o = &canvases_[i].canvas->Owner();
      for (; o->Parent(); o = o->Parent()) key.push_back(o->SiblingIndex());
      key.push_back(static_cast<int>(std::find(roots_.begin(), roots_.end(), o) - roots_.begin()));
      std::reverse(key.begin(), key.end());
    }
    std::sort(canvases_.begin(), canvases_.begin() + count,
              [](const CanvasEntry& a, const CanvasEntry& b) { return a.key < b.key; });
  }

  BeginLayoutPass();
  for (size_t i = 0; i < count; i++) {
    Canvas* c = canvases_[i].canvas;
    float before = c->ScaleFactor();
    c->ApplyRenderSize(renderSize_);
    // Visit sets this context too, but only on reaching each graphic. A layout group above it runs
    // earlier and could measure it at the old scale.
    if (c->ScaleFactor() != before)
      for (Graphic* g : c->Owner().GetComponentsInChildren<Graphic>(true))
        g->SetLayoutContext(this, c->ScaleFactor());
    State st;
    st.order = c->SortingOrder();
    st.scale = c->ScaleFactor();
    Visit(c->Owner(), c->GetRectTransform(), {}, {}, st, true);
  }
  EndLayoutPass();
  auto byOrder = [](const Item& a, const Item& b) { return a.order < b.order; };
  // Usually one canvas, already in order: stable_sort would allocate a buffer every frame.
  if (!std::is_sorted(items_.begin(), items_.end(), byOrder))
    std::stable_sort(items_.begin(), items_.end(), byOrder);
}

// The order of steps matters: an object's own rectangle is final before its layout group places
// the children, and each child applies its layout when visited afterwards. st is passed by value,
// so changes reach descendants but not siblings.
void UiSystem::Visit(GameObject& o, RectTransform* rt, const Rect& parentRect, const Affine& parentWorld,
                     State st, bool rootCanvas) {
  Canvas* canvas = rt ? rt->GetCanvas() : nullptr;
  Graphic* graphic = rt ? rt->GetGraphic() : nullptr;
  if (graphic) graphic->SetLayoutContext(this, st.scale);  // before fitters and groups measure text
  Affine world;
  if (rootCanvas) {
    // A root canvas ignores the parent arguments: its origin sits at the centre of the render
    // area, (960, 540) for 1920 by 1080.
    Vec2 centre = renderSize_ * 0.5f;
    world = Affine::TRS({centre.x, centre.y, 0}, 0, {st.scale, st.scale, 1});
  } else {
    if (rt) {
      if (SafeAreaFitter* sa = rt->GetSafeAreaFitter(); sa && sa->IsActiveAndEnabled()) ApplySafeArea(*rt);
      rt->ApplyLayout(parentRect);
      if (ContentSizeFitter* f = rt->GetFitter(); f && f->IsActiveAndEnabled()) f->Fit(*rt);
      if (canvas && canvas->IsActiveAndEnabled()) {
        canvas->SetInheritedScale(st.scale, renderSize_);
        if (canvas->OverrideSorting()) st.order = canvas->SortingOrder();
      }
    }
    world = parentWorld * UiLocal(o, rt);
  }
  if (!rt) {
    // A plain object between UI objects: its children see an empty rectangle at its origin.
    for (int i = 0; i < o.ChildCount(); i++)
      if (GameObject* c = o.Child(i); c && Usable(*c))
        Visit(*c, c->GetComponent<RectTransform>(), {}, world, st, false);
    return;
  }
  if (CanvasGroup* g = rt->GetCanvasGroup(); g && g->IsActiveAndEnabled()) {
    // Ignoring parents replaces the inherited values: 0.5 inside 0.5 stays 0.5 instead of becoming
    // 0.25.
    if (g->IgnoreParentGroups()) {
      st.alpha = g->Alpha();
      st.blocks = g->BlocksRaycasts();
    } else {
      st.alpha *= g->Alpha();
      st.blocks = st.blocks && g->BlocksRaycasts();
    }
  }
  if (LayoutGroup* lg = rt->GetLayoutGroup(); lg && lg->IsActiveAndEnabled()) lg->SetLayout(*rt);
  Affine screen = flip_ * world;
  // Added before the children are visited, so they paint over it, and before the mask below, so an
  // object's own mask doesn't clip its own graphic.
  if (Graphic* g = graphic; g && g->IsActiveAndEnabled()) {
    Item item;
    item.graphic = g;
    item.screen = screen;
    item.clip = st.clip;
    item.clipped = st.clipped;
    item.alpha = st.alpha;
    item.blocks = st.blocks;
    item.order = st.order;
    item.scale = st.scale;
    items_.push_back(item);
  }
  if (RectMask2D* m = rt->GetMask(); m && m->IsActiveAndEnabled()) {
    Rect r = ScreenBounds(screen, rt->Rect());
    st.clip = st.clipped ? Rect::Intersect(st.clip, r) : r;
    st.clipped = true;
  }
  const Rect self = rt->Rect();
  for (int i = 0; i < o.ChildCount(); i++)
    if (GameObject* c = o.Child(i); c && Usable(*c))
      Visit(*c, c->GetComponent<RectTransform>(), self, world, st, false);
}

void UiSystem::Draw(World& world, Gfx& gfx) {
  SetRenderSize(gfx.Size());
  Layout(world);
  UiDrawContext ctx;
  ctx.gfx = &gfx;
  ctx.ui = this;
  ctx.vertices = &vertices_;
  drawn_ = 0;
  bool clipping = false;
  Rect current;
  for (const Item& item : items_) {
    // At most one clip is pushed at a time, since item.clip already holds the intersection of all
    // masks above. Neighbours with the same clip share one push.
    if (item.clipped != clipping || (item.clipped && !(item.clip == current))) {
      if (clipping) gfx.PopClip();
      if (item.clipped) gfx.PushClip(item.clip);
      clipping = item.clipped;
      current = item.clip;
    }
    if (item.alpha <= 0 || (item.clipped && (item.clip.w <= 0 || item.clip.h <= 0))) continue;
    ctx.screen = item.screen;
    ctx.alpha = item.alpha;
    ctx.scaleFactor = item.scale;
    item.graphic->Draw(ctx);
    drawn_++;
  }
  if (clipping) gfx.PopClip();
  gfx.Flush();
}

void UiSystem::Raycast(World& world, Vec2 position, std::vector<RaycastResult>& out) {
  out.clear();
  Layout(world);
  for (int i = static_cast<int>(items_.size()) - 1; i >= 0; i--) {
    const Item& item = items_[i];
    Graphic* g = item.graphic;
    if (!g->RaycastTarget() || !item.blocks) continue;
    if (item.clipped && !item.clip.Contains(position)) continue;
    const Affine& m = item.screen;
    // A matrix flattened to nearly zero area has no usable inverse, so the graphic can't be hit.
    if (std::fabs(m.a * m.d - m.b * m.c) < 1e-12f) continue;
    Vec2 local = m.Inverse().Apply({position.x, position.y, 0}).xy();
    if (!g->HitTest(local)) continue;
    RaycastResult r;
    r.object = g->OwnerRef();
    r.graphic = g;
    r.sortingOrder = item.order;
    // Index into items_ for this pass; a higher one was painted later.
    r.drawIndex = i;
    out.push_back(r);
  }
}

}  // namespace eng
