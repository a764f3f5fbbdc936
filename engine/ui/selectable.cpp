/*
 * Turns pointer events into a look for pressable controls, and into clicks and on/off state for
 * buttons and toggles. The pointer handlers of the base only set two flags; Update reads them each
 * frame and moves tint and scale towards what they ask for. Toggle changes meet in Set, which lets
 * an active group overrule a switch-off or turn the other toggles off. Load stores paths as text
 * and Awake resolves them, so Load has to come first for the paths to count.
 */
#include "engine/ui/selectable.h"

#include <algorithm>
#include <cmath>

#include "engine/core/desc.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"

namespace eng {

namespace {

// Time the press scale takes to go all the way, in unscaled seconds.
constexpr float kScaleTime = 0.08f;

// A missing object and a missing component both end in one log line and a null result, so callers
// keep a null reference and test it on use.
template <class T>
T* ComponentAt(Component& from, const std::string& path, const char* what) {
  GameObject* o = FindRelative(from.Owner(), path);
  T* c = o ? o->GetComponent<T>() : nullptr;
  if (!c) LogError("ui: '" + from.Owner().FullPath() + "': no " + what + " at '" + path + "'");
  return c;
}

}  // namespace

// --- Selectable

bool Selectable::IsInteractable() const { return interactable_ && GroupsAllowInteraction(Owner()); }

// Disabled wins over pressed: a control made non-interactable while held shows the disabled tint,
// and its scale goes back to 1.
eng::Color Selectable::TargetTint() const {
  if (!IsInteractable()) return disabled_;
  if (IsPressed()) return pressed_;
  return normal_;
}

void Selectable::Awake() {
  UiBehaviour::Awake();
  // A path replaces a target set earlier, even when it resolves to nothing. The control's own
  // graphic is used only with neither a path nor a target.
  if (!targetPath_.empty())
    target_ = ComponentAt<Graphic>(*this, targetPath_, "graphic");
  else if (!target_)
    target_ = Owner().GetComponent<Graphic>();
}

void Selectable::SnapState() {
  tint_ = TargetTint();
  if (Graphic* g = target_.get()) g->SetTintColor(tint_);
  scale_ = IsPressed() && IsInteractable() ? pressedScale_ : 1;
  if (RectTransform* rt = GetRectTransform()) rt->SetVisualScale({scale_, scale_});
}

void Selectable::OnEnable() { SnapState(); }

void Selectable::OnDisable() {
  // Clearing both flags keeps a control disabled in mid-press from coming back pressed. The
  // graphic gets white and scale 1, so no tint of this control stays on it.
  down_ = inside_ = false;
  tint_ = eng::Color::White();
  scale_ = 1;
  if (Graphic* g = target_.get()) g->SetTintColor(tint_);
  if (RectTransform* rt = GetRectTransform()) rt->SetVisualScale({1, 1});
}

void Selectable::Update() {
  float dt = GetWorld().GetTime().unscaledDeltaTime;
  eng::Color want = TargetTint();
  if (fadeDuration_ <= 0) {
    tint_ = want;
  } else {
    // The step is per channel, and a full 0 to 1 swing takes fadeDuration_. With 0.1 s, going from
    // 1 to 0.78 needs 0.022 s.
    float step = dt / fadeDuration_;
    tint_ = {MoveTowards(tint_.r, want.r, step), MoveTowards(tint_.g, want.g, step),
             MoveTowards(tint_.b, want.b, step), MoveTowards(tint_.a, want.a, step)};
  }
  if (Graphic* g = target_.get()) g->SetTintColor(tint_);
  float wantScale = IsPressed() && IsInteractable() ? pressedScale_ : 1;
  if (scale_ != wantScale) {
    // Speed follows the distance, so any pressed scale takes kScaleTime: for 0.95 the span is
    // 0.05, and a 0.016 s frame moves 0.01, five frames in all. The lower limit keeps the speed
    // above zero when pressedScale_ is set back to 1 while scale_ is still elsewhere.
    float span = std::max(std::fabs(1 - pressedScale_), 1e-3f);
    scale_ = MoveTowards(scale_, wantScale, span * dt / kScaleTime);
    if (RectTransform* rt = GetRectTransform()) rt->SetVisualScale({scale_, scale_});
  }
}

void Selectable::OnPointerDown(PointerEventData&) {
  if (!IsInteractable()) return;
  down_ = true;
  // Set here too, so the press shows even if no enter event came first. Leaving clears only
  // inside_, so sliding back while held shows the press again.
  inside_ = true;
}

void Selectable::OnPointerUp(PointerEventData&) { down_ = false; }
void Selectable::OnPointerEnter(PointerEventData&) { inside_ = true; }
void Selectable::OnPointerExit(PointerEventData&) { inside_ = false; }

void Selectable::Load(const DescReader& r) {
  interactable_ = r.Bool("interactable", interactable_);
  targetPath_ = r.String("targetGraphic", targetPath_);
  normal_ = r.GetColor("normalColor", normal_);
  pressed_ = r.GetColor("pressedColor", pressed_);
  disabled_ = r.GetColor("disabledColor", disabled_);
  fadeDuration_ = r.Float("fadeDuration", fadeDuration_);
  if (fadeDuration_ < 0) {
    r.Error("fadeDuration", "expected 0 or more seconds");
    fadeDuration_ = 0.1f;
  }
  pressedScale_ = r.Float("pressedScale", pressedScale_);
  // Written as a negated test so that NaN is refused along with zero and negative values.
  if (!(pressedScale_ > 0)) {
    r.Error("pressedScale", "expected a scale above 0");
    pressedScale_ = 0.95f;
  }
}

// --- Button

void Button::OnPointerClick(PointerEventData&) {
  if (!IsActiveAndEnabled() || !IsInteractable()) return;
  onClick_.Invoke();
}

// --- Toggle

void Toggle::Awake() {
  Selectable::Awake();
  if (!graphicPath_.empty()) graphic_ = ComponentAt<Graphic>(*this, graphicPath_, "graphic");
  if (!groupPath_.empty()) group_ = ComponentAt<ToggleGroup>(*this, groupPath_, "toggle group");
}

void Toggle::OnEnable() {
  Selectable::OnEnable();
  if (ToggleGroup* g = group_.get()) {
    g->Register(this);
    // A toggle that arrives already on turns the others off, without events.
    if (isOn_ && g->IsActiveAndEnabled()) g->NotifyOn(this, false);
  }
  ShowState();
}

void Toggle::OnDisable() {
  Selectable::OnDisable();
  if (ToggleGroup* g = group_.get()) g->Unregister(this);
}

void Toggle::SetGraphic(Graphic* g) {
  graphic_ = g;
  ShowState();
}

void Toggle::SetGroup(ToggleGroup* g) {
  if (ToggleGroup* old = group_.get()) old->Unregister(this);
  group_ = g;
  if (g && IsActiveAndEnabled()) {
    g->Register(this);
    if (isOn_) g->NotifyOn(this, false);
  }
}

void Toggle::SetIsOn(bool on) { Set(on, true); }
void Toggle::SetIsOnWithoutNotify(bool on) { Set(on, false); }

// isOn_ changes before the group is asked, so AnyTogglesOn sees the new state. Switching off the
// last toggle of a strict group finds none on, puts isOn_ back to true, and the final comparison
// with before then suppresses the event.
void Toggle::Set(bool on, bool notify) {
  bool before = isOn_;
  if (before == on) return;
  isOn_ = on;
  ToggleGroup* g = group_.get();
  if (g && g->IsActiveAndEnabled() && IsActiveAndEnabled()) {
    // A group that may not be empty keeps its last toggle on.
    if (isOn_ || (!g->AnyTogglesOn() && !g->AllowSwitchOff())) {
      isOn_ = true;
      g->NotifyOn(this, notify);
    }
  }
  ShowState();
  if (notify && isOn_ != before) onValueChanged_.Invoke(isOn_);
}

void Toggle::ShowState() {
  if (Graphic* g = graphic_.get()) g->SetEnabled(isOn_);
}

void Toggle::OnPointerClick(PointerEventData&) {
  if (!IsActiveAndEnabled() || !IsInteractable()) return;
  SetIsOn(!isOn_);
}

void Toggle::Load(const DescReader& r) {
  Selectable::Load(r);
  // Goes straight to the field, with no event or group check; OnEnable later shows the state and
  // tells the group.
  isOn_ = r.Bool("isOn", isOn_);
  graphicPath_ = r.String("graphic", graphicPath_);
  groupPath_ = r.String("group", groupPath_);
}

// --- ToggleGroup

void ToggleGroup::Register(Toggle* t) {
  // Both OnEnable and SetGroup register, so duplicates are filtered here.
  if (std::find(toggles_.begin(), toggles_.end(), CompRef<Toggle>(t)) == toggles_.end())
    toggles_.push_back(t);
}

void ToggleGroup::Unregister(Toggle* t) {
  CompRef<Toggle> ref(t);
  toggles_.erase(std::remove_if(toggles_.begin(), toggles_.end(),
                                [&](const CompRef<Toggle>& r) { return r == ref || !r; }),
                 toggles_.end());
}

bool ToggleGroup::AnyTogglesOn() const {
  for (const auto& r : toggles_)
    if (Toggle* t = r.get(); t && t->IsOn()) return true;
  return false;
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
  std::vector<Toggle*> out;
  for (const auto& r : toggles_)
    if (Toggle* t = r.get(); t && t->IsOn()) out.push_back(t);
  return out;
}

void ToggleGroup::NotifyOn(Toggle* on, bool notify) {
  // Iterates a copy because listeners may enable, disable or regroup toggles, which edits
  // toggles_. isOn_ is written directly, since Set would consult the group again.
  auto copy = toggles_;
  for (const auto& r : copy) {
    Toggle* t = r.get();
    if (!t || t == on || !t->IsOn()) continue;
    t->isOn_ = false;
    t->ShowState();
    if (notify) t->onValueChanged_.Invoke(false);
  }
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
  bool keep = allowSwitchOff_;
  // Without this, Set would turn the last toggle straight back on.
  allowSwitchOff_ = true;
  auto copy = toggles_;
  for (const auto& r : copy)
    if (Toggle* t = r.get()) t->Set(false, notify);
  allowSwitchOff_ = keep;
}

void ToggleGroup::Start() {
  // One toggle on unless the group may be empty; the first one on wins.
  std::vector<Toggle*> on = ActiveToggles();
  if (on.size() > 1) NotifyOn(on.front(), true);
  if (!allowSwitchOff_ && on.empty())
    for (const auto& r : toggles_)
      if (Toggle* t = r.get()) {
        // Set can run listeners that change toggles_, so the loop must not continue after it.
        t->Set(true, true);
        break;
      }
}

void ToggleGroup::Load(const DescReader& r) { allowSwitchOff_ = r.Bool("allowSwitchOff", allowSwitchOff_); }

}  // namespace eng
