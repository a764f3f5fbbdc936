/*
 * Keeps a list of enabled canvases and fits each canvas to the render target it is given.
 * ApplyRenderSize stores the pixel size, derives a scale factor from the loaded reference
 * resolution and match value, and writes both into the object's transform and rectangle. Size
 * later reads the stored values for a root canvas, so it depends on that call having been made.
 * Canvas groups are checked separately, by walking up the object's parents.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/desc.h"
#include "engine/core/world.h"

namespace eng {

namespace {
// Canvases register while enabled so the UI system never searches the whole scene for them.
// The list is never destroyed: an engine that goes during static destruction still unregisters.
std::vector<Canvas*>& Registry() {
  static auto* canvases = new std::vector<Canvas*>();
  return *canvases;
}
}  // namespace

// Hands out the live list: enabling or disabling a canvas while looping over it changes the vector
// under the loop.
const std::vector<Canvas*>& Canvas::AllEnabled() { return Registry(); }

void Canvas::OnEnable() {
  auto& list = Registry();
  if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}

void Canvas::OnDisable() {
  auto& list = Registry();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void Canvas::OnDestroy() {
  // Removing a canvas that is not listed does nothing, so this is harmless after an earlier
  // OnDisable.
  OnDisable();
  UiBehaviour::OnDestroy();
}

float Canvas::ComputeScaleFactor(Vec2 renderSize, Vec2 reference, float match) {
  if (renderSize.x <= 0 || renderSize.y <= 0 || reference.x <= 0 || reference.y <= 0) return 1;
  float lw = std::log2(renderSize.x / reference.x);
  float lh = std::log2(renderSize.y / reference.y);
  // Blending logarithms balances ratios: twice the reference width and half its height give 1 and
  // -1, so a match of 0.5 yields scale 1, where averaging 2 and 0.5 would give 1.25.
  return std::exp2(Lerp(lw, lh, Clamp01(match)));
}

bool Canvas::IsRootCanvas() const {
  for (const GameObject* p = Owner().Parent(); p; p = p->Parent())
    if (auto* rt = p->GetComponent<RectTransform>(); rt && rt->GetCanvas()) return false;
  return true;
}

Canvas* Canvas::RootCanvas() {
  Canvas* root = this;
  // The walk goes on to the top, so the outermost canvas found replaces nearer ones.
  for (const GameObject* p = Owner().Parent(); p; p = p->Parent())
    if (auto* rt = p->GetComponent<RectTransform>(); rt && rt->GetCanvas()) root = rt->GetCanvas();
  return root;
}

Vec2 Canvas::Size() const {
  if (IsRootCanvas()) return renderSize_ / (scaleFactor_ > 0 ? scaleFactor_ : 1);
  RectTransform* rt = GetRectTransform();
  return rt ? rt->Size() : Vec2{};
}

void Canvas::ApplyRenderSize(Vec2 renderSize) {
  renderSize_ = renderSize;
  scaleFactor_ = ComputeScaleFactor(renderSize, referenceResolution_, match_);
  GameObject& o = Owner();
  // The canvas's own transform maps canvas units to render pixels (y up), so the world
  // position of every UI object below reads in pixels.
  Vec2 centre = renderSize * 0.5f;
  if (GameObject* parent = o.Parent()) {
    Vec3 p = o.Position();
    if (p.x != centre.x || p.y != centre.y) o.SetPosition({centre.x, centre.y, p.z});
    if (o.Rotation() != 0) o.SetRotation(0);
    Vec3 ps = parent->LossyScale();
    Vec3 ls = o.LocalScale();
    // Divides out the parent's scale so the world scale equals the factor: factor 3 under a parent
    // scale of 2 needs a local 1.5. An axis with parent scale 0 takes the factor itself to avoid
    // dividing by zero.
    Vec3 want{ps.x != 0 ? scaleFactor_ / ps.x : scaleFactor_, ps.y != 0 ? scaleFactor_ / ps.y : scaleFactor_,
              ls.z};
    if (!(ls == want)) o.SetLocalScale(want);
  } else {
    Vec3 lp = o.LocalPosition();
    if (lp.x != centre.x || lp.y != centre.y) o.SetLocalPosition({centre.x, centre.y, lp.z});
    if (o.LocalRotation() != 0) o.SetLocalRotation(0);
    Vec3 ls = o.LocalScale();
    if (ls.x != scaleFactor_ || ls.y != scaleFactor_) o.SetLocalScale({scaleFactor_, scaleFactor_, ls.z});
  }
  if (RectTransform* rt = GetRectTransform()) rt->SetCanvasDriven(renderSize / scaleFactor_);
}

void Canvas::Load(const DescReader& r) {
  sortingOrder_ = r.Int("sortingOrder", sortingOrder_);
  overrideSorting_ = r.Bool("overrideSorting", overrideSorting_);
  referenceResolution_ = r.GetVec2("referenceResolution", referenceResolution_);
  if (referenceResolution_.x <= 0 || referenceResolution_.y <= 0) {
    r.Error("referenceResolution", "expected a positive width and height");
    // One bad axis replaces both, so the pair keeps a sensible aspect ratio.
    referenceResolution_ = {1080, 1920};
  }
  float m = r.Float("matchWidthOrHeight", match_);
  if (m < 0 || m > 1) r.Error("matchWidthOrHeight", "expected 0 to 1");
  match_ = Clamp01(m);
}

void CanvasGroup::Load(const DescReader& r) {
  float a = r.Float("alpha", alpha_);
  if (a < 0 || a > 1) r.Error("alpha", "expected 0 to 1");
  alpha_ = Clamp01(a);
  interactable_ = r.Bool("interactable", interactable_);
  blocksRaycasts_ = r.Bool("blocksRaycasts", blocksRaycasts_);
  ignoreParentGroups_ = r.Bool("ignoreParentGroups", ignoreParentGroups_);
}

bool GroupsAllowInteraction(const GameObject& o) {
  for (const GameObject* p = &o; p; p = p->Parent()) {
    auto* rt = p->GetComponent<RectTransform>();
    CanvasGroup* g = rt ? rt->GetCanvasGroup() : nullptr;
    if (!g || !g->IsActiveAndEnabled()) continue;
    // Tested before IgnoreParentGroups, so a group that is not interactable blocks even when it
    // ignores its parents. Disabled groups are passed over and have no say in either test.
    if (!g->Interactable()) return false;
    if (g->IgnoreParentGroups()) return true;
  }
  return true;
}

}  // namespace eng
