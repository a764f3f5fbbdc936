#pragma once
// Controls the player presses: Button, Toggle and ToggleGroup, on a shared Selectable base that
// tints its target graphic (normal / pressed / disabled) and gives a small press scale.
#include <string>
#include <vector>

#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_event.h"

namespace eng {

class Selectable : public UiBehaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
 public:
  /// Default true. A control under a non-interactable canvas group is not interactable either.
  bool Interactable() const { return interactable_; }
  void SetInteractable(bool v) { interactable_ = v; }
  bool IsInteractable() const;

  /// The graphic tinted (default: a graphic on the control's own object).
  Graphic* TargetGraphic() const { return target_.get(); }
  void SetTargetGraphic(Graphic* g) { target_ = g; }
  /// Tints multiplied with the target graphic's colour. Defaults: white, (0.78, 0.78, 0.78),
  /// (0.78, 0.78, 0.78, 0.5).
  eng::Color NormalColor() const { return normal_; }
  void SetNormalColor(eng::Color c) { normal_ = c; }
  eng::Color PressedColor() const { return pressed_; }
  void SetPressedColor(eng::Color c) { pressed_ = c; }
  eng::Color DisabledColor() const { return disabled_; }
  void SetDisabledColor(eng::Color c) { disabled_ = c; }
  /// Seconds a tint change takes, on unscaled time. Default 0.1.
  float FadeDuration() const { return fadeDuration_; }
  void SetFadeDuration(float s) { fadeDuration_ = s < 0 ? 0 : s; }
  /// Visual scale while pressed (1 = none). Default 0.95.
  float PressedScale() const { return pressedScale_; }
  void SetPressedScale(float s) { pressedScale_ = s; }

  /// Held down with the pointer over it.
  bool IsPressed() const { return down_ && inside_; }

  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnPointerEnter(PointerEventData& e) override;
  void OnPointerExit(PointerEventData& e) override;

  /// Keys: interactable, targetGraphic (a path from this object), normalColor, pressedColor,
  /// disabledColor, fadeDuration, pressedScale.
  void Load(const DescReader& r) override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  /// Jumps to the current state's tint and scale.
  void SnapState();

 private:
  eng::Color TargetTint() const;

  bool interactable_ = true;
  std::string targetPath_;
  CompRef<Graphic> target_;
  eng::Color normal_ = eng::Color::White();
  eng::Color pressed_{0.78f, 0.78f, 0.78f, 1};
  eng::Color disabled_{0.78f, 0.78f, 0.78f, 0.5f};
  float fadeDuration_ = 0.1f;
  float pressedScale_ = 0.95f;
  bool down_ = false;
  bool inside_ = false;
  eng::Color tint_ = eng::Color::White();
  float scale_ = 1;
};

class Button : public Selectable, public IPointerClickHandler {
 public:
  /// Called when the button is clicked: released over itself, not dragged, while interactable.
  UiEvent<>& OnClick() { return onClick_; }
  void OnPointerClick(PointerEventData& e) override;

 private:
  UiEvent<> onClick_;
};

class ToggleGroup;

class Toggle final : public Selectable, public IPointerClickHandler {
 public:
  bool IsOn() const { return isOn_; }
  /// Changes the state (subject to the group) and calls onValueChanged when it changed.
  void SetIsOn(bool on);
  /// Changes the state (subject to the group) without calling onValueChanged.
  void SetIsOnWithoutNotify(bool on);
  /// Shown while on (its component is enabled and disabled).
  Graphic* GetGraphic() const { return graphic_.get(); }
  void SetGraphic(Graphic* g);
  ToggleGroup* Group() const { return group_.get(); }
  /// Joins `g` (nullptr: leaves its group).
  void SetGroup(ToggleGroup* g);
  UiEvent<bool>& OnValueChanged() { return onValueChanged_; }

  void OnPointerClick(PointerEventData& e) override;

  /// Keys: isOn, graphic (path), group (path, ".." for the parent), and Selectable's.
  void Load(const DescReader& r) override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class ToggleGroup;
  void Set(bool on, bool notify);
  void ShowState();

  bool isOn_ = false;
  std::string graphicPath_;
  std::string groupPath_;
  CompRef<Graphic> graphic_;
  CompRef<ToggleGroup> group_;
  UiEvent<bool> onValueChanged_;
};

/// Keeps at most one of its toggles on (exactly one unless allowSwitchOff).
class ToggleGroup final : public UiBehaviour {
 public:
  /// Default false.
  bool AllowSwitchOff() const { return allowSwitchOff_; }
  void SetAllowSwitchOff(bool v) { allowSwitchOff_ = v; }
  bool AnyTogglesOn() const;
  /// The toggles that are on (at most one).
  std::vector<Toggle*> ActiveToggles() const;
  /// Turns every toggle off (even without allowSwitchOff), calling their onValueChanged.
  void SetAllTogglesOff(bool notify = true);
  int ToggleCount() const { return static_cast<int>(toggles_.size()); }

  /// Keys: allowSwitchOff.
  void Load(const DescReader& r) override;

 protected:
  void Start() override;

 private:
  friend class Toggle;
  void Register(Toggle* t);
  void Unregister(Toggle* t);
  /// `t` turned on: the others go off.
  void NotifyOn(Toggle* t, bool notify);

  bool allowSwitchOff_ = false;
  std::vector<CompRef<Toggle>> toggles_;
};

}  // namespace eng
