#include "common/components/ui_button.h"

#include "common/appface/app_face.h"
#include "common/components/components.h"
#include "common/components/ui_image.h"
#include "common/components/ui_text.h"
#include "engine/core/desc.h"

namespace Common {

UIButton& UIButton::OnClick(std::function<void()> call) {
  OnClick().AddListener(std::move(call));
  return *this;
}

UIButton& UIButton::OnClick(std::function<void(UIButton&)> call) {
  if (!call) return *this;
  // The listener may outlive the button (held by a closure elsewhere): reach it by handle.
  eng::CompRef<UIButton> self(this);
  OnClick().AddListener([self, call = std::move(call)] {
    if (UIButton* b = self.get()) call(*b);
  });
  return *this;
}

void UIButton::OnPointerClick(eng::PointerEventData& e) {
  // Decided before the listeners run: one of them may close the screen holding the button.
  if (!IsActiveAndEnabled() || !IsInteractable()) return;
  const int id = clickAudioId;
  eng::Button::OnPointerClick(e);
  Common::AppFace::Instance().PlayClickAuio(id);
}

void UIButton::Load(const eng::DescReader& r) {
  eng::Button::Load(r);
  clickAudioId = r.Int("clickAudioId", clickAudioId);
  tag = r.String("tag", tag);
}

void RegisterComponents(eng::ComponentRegistry& registry) {
  registry.Register<UIText>("UIText");
  registry.Register<UITextPro>("UITextPro");
  registry.Register<UIButton>("UIButton");
  registry.Register<UIImage>("UIImage");
}

}  // namespace Common
