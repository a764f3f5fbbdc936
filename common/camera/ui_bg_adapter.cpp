/*
 * Scales a background to cover its parent, once at the start and then from a timed routine. Fit
 * checks the parent, gets the factor from CoverScale and hands it to the subclass's Apply, which
 * resizes or scales the element.
 */
#include "common/camera/ui_bg_adapter.h"

#include "common/camera/camera_fit.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace Common {

float UIBgAdapterBase::CoverScale() const {
  const eng::RectTransform* rt = GetRectTransform();
  const eng::GameObject* parent = Owner().Parent();
  const eng::RectTransform* prt = parent ? parent->GetComponent<eng::RectTransform>() : nullptr;
  if (!rt || !prt) return 0;
  return BgCoverScale(prt->Size(), rt->Size());
}

void UIBgAdapterBase::Fit() {
  const eng::GameObject* parent = Owner().Parent();
  if (!parent || !parent->GetComponent<eng::RectTransform>()) {
    eng::LogError("UIBgAdapter '" + Owner().FullPath() + "': no screen parent to cover");
    return;
  }
  float s = CoverScale();
  if (s > 0) Apply(s);
}

void UIBgAdapterBase::Start() {
  Fit();
  refit_ = GetWorld().Routines().Start(OwnerRef(), RefitIE());
}

void UIBgAdapterBase::OnDestroy() {
  GetWorld().Routines().Stop(refit_);  // the component may go before its object
  eng::UiBehaviour::OnDestroy();
}

eng::Routine UIBgAdapterBase::RefitIE() {
  for (int i = 0; i < kRefits; i++) {
    // Waiting comes first because Start has already done the immediate fit.
    co_await eng::WaitForSeconds{kRefitInterval};
    Fit();
  }
}

void UIBgAdapter::Apply(float s) {
  eng::RectTransform* rt = GetRectTransform();
  if (!rt) return;
  // Read once before either axis changes. A 500 x 500 element in a 1000 x 500 parent gets s = 2
  // and becomes 1000 x 1000; the next fit yields s = 1.
  eng::Vec2 size = rt->Size();
  rt->SetSizeWithCurrentAnchors(0, size.x * s);
  rt->SetSizeWithCurrentAnchors(1, size.y * s);
}

// Assigns the scale instead of multiplying it, so repeated fits do not compound.
void UIBgAdapter_Size::Apply(float s) { Owner().SetLocalScale({s, s, s}); }

}  // namespace Common
