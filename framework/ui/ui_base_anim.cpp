/*
 * Wraps the base Show and Close in scale and alpha tweens. Each Show looks the parts up in the
 * current view, since they are held only as weak references, and starts them from zero. Close
 * lowers isShow before the animation ends, so a Show that comes during it counts as a fresh
 * opening. In UIBase_Size the base Close waits for the shrink held in sq, which Show, Close and
 * Destroy kill first.
 */
#include "framework/ui/ui_base_anim.h"

#include "engine/runtime/object_tweens.h"
#include "engine/tween/tween_manager.h"

namespace ZarResFrame {

eng::Tween FadeAlpha(eng::Image* img, float to, float seconds) {
  if (!img) return {};
  // The tween outlives this call, so the lambdas keep a checked reference: once the image is gone
  // they read 0 and write nothing.
  eng::CompRef<eng::Image> ref(img);
  return eng::Tweens()
      .To<float>([ref] { return ref ? ref->Alpha() : 0.0f; },
                 [ref](float a) {
                   if (eng::Image* i = ref.get()) i->SetAlpha(a);
                 },
                 to, seconds)
      .SetTarget(img->OwnerRef().Key());
}

void UIBase_Size::TakeParts() {
  eng::GameObject* view = game();
  eng::GameObject* r = view ? view->Find("Root") : nullptr;
  eng::GameObject* b = view ? view->Find("BG") : nullptr;
  root = r ? r->Ref() : eng::ObjectRef{};
  bg = b ? b->Ref() : eng::ObjectRef{};
  bgImg = b ? b->GetComponent<eng::Image>() : nullptr;
}

void UIBase_Size::Show() {
  TakeParts();
  if (isShow) {
    UIBase::Show();
    return;
  }
  eng::GameObject* r = root.get();
  if (r) r->SetLocalScale({0, 0, 0});
  // Left running, a pending shrink would end in UIBase::Close and hide the screen just reopened.
  sq.Kill();
  eng::KillTweens(r);
  UIBase::Show();
  if (r) {
    sq = eng::Tweens().Sequence();
    // Scale goes 0 to 1.1 at 0.2 s, then 1.0 at 0.25 s, the moment the backdrop fade ends.
    sq.Append(eng::TweenScale(r, 1.1f, 0.2f)).Append(eng::TweenScale(r, 1.0f, 0.05f));
  }
  if (eng::Image* img = bgImg.get()) {
    img->SetAlpha(0);
    FadeAlpha(img, 1, 0.25f);
  }
}

void UIBase_Size::Close() {
  if (!game()) return;
  TakeParts();
  isShow = false;
  sq.Kill();
  eng::GameObject* r = root.get();
  eng::KillTweens(r);
  if (eng::Image* img = bgImg.get()) FadeAlpha(img, 0, 0.2f);
  // With no Root there is no shrink to wait for, so the base Close runs now.
  if (!r) {
    UIBase::Close();
    return;
  }
  sq = eng::Tweens().Sequence();
  sq.Append(eng::TweenScale(r, 0.0f, 0.2f)).OnComplete([this] { UIBase::Close(); });
}

void UIBase_Size::Destroy() {
  // The pending close must not run on a screen that is gone.
  sq.Kill();
  UIBase::Destroy();
}

void UIBase_BgAlpha::Show() {
  eng::GameObject* view = game();
  eng::GameObject* b = view ? view->Find("BG") : nullptr;
  bgImg = b ? b->GetComponent<eng::Image>() : nullptr;
  const bool wasShowing = isShow;
  UIBase::Show();
  if (eng::Image* img = bgImg.get(); img && !wasShowing) {
    img->SetAlpha(0);
    FadeAlpha(img, 1, 0.25f);
  }
}

void UIBase_BgAlpha::Close() {
  if (!game()) return;
  isShow = false;
  if (eng::Image* img = bgImg.get()) FadeAlpha(img, 0, 0.2f);
  UIBase::Close();
}

}  // namespace ZarResFrame
