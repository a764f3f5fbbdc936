/*
 * Runs the toast as a chain of timed steps on one view: an open call stores the text, OnShow
 * unfolds the banner and schedules Close, and Close folds it and schedules the base Close that
 * hides it. Both waits share closeCor_.
 */
#include "framework/ui/ui_notice.h"

#include "common/appface/app_face.h"
#include "engine/runtime/object_tweens.h"

namespace ZarResFrame {

void UINotice::OnInit() {
  eng::GameObject* b = Find("Root/BackGround");
  banner_ = b ? b->Ref() : eng::ObjectRef{};
  label_ = Find<Common::UIText>("Root/BackGround/ContentText");
}

void UINotice::Open(std::string_view key) {
  text_ = Common::AppFace::Instance().GetLanguage(key);
  UIBase::Open();
}

void UINotice::OpenMsg(std::string_view str) {
  text_ = std::string(str);
  UIBase::Open();
}

void UINotice::OnShow() {
  // Without this, a close left over from the previous notice would cut the new one short.
  closeCor_ = StopCor(closeCor_);
  if (eng::GameObject* b = banner_.get()) {
    // A fold may still be running and would fight the unfold over the same scale.
    eng::KillTweens(b);
    b->SetLocalScale({1, 0, 1});
    eng::TweenScaleY(b, 1, 0.3f);
  }
  if (Common::UIText* t = label_.get()) t->SetText(text_);
  closeCor_ = Wait(2.0f, [this] { Close(); });
}

void UINotice::Close() {
  if (!game()) return;
  if (eng::GameObject* b = banner_.get()) eng::TweenScaleY(b, 0, 0.2f);
  // Replaces the pending close: a notice arriving during the fold cancels this one.
  closeCor_ = Wait(0.2f, [this] { UIBase::Close(); });
}

void UINotice::Dismiss() {
  if (!UIMgr::Instance()) return;
  const auto& all = UIMgr::Core().AllUI();
  // Looks the notice up directly because GetUI would create one.
  auto it = all.find("UINotice");
  if (it == all.end()) return;
  if (auto* notice = dynamic_cast<UINotice*>(it->second.get()); notice && notice->IsShow()) notice->Close();
}

void UINotice::Destroy() {
  eng::KillTweens(banner_.get());
  UIBase::Destroy();
}

}  // namespace ZarResFrame
