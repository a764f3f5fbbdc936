#pragma once
// The base of every screen: a plain object (not a scene component) whose look, the view, is the
// template named after its class in the "UI" bundle, made on the first Open and kept until
// Destroy. Controls are found by paths under the view ("Root/CloseBt"). While a screen is in
// front, the back key taps its way out, found by name (kBackButtons) unless the screen names its
// own (BackButton).
//
//   class UIShop : public ZarResFrame::UIBase_Size {
//    public:
//     ZAR_UI_CLASS(UIShop)
//     ZarResFrame::UILayer UILayer() const override { return ZarResFrame::UILayer::Middle; }
//     void OnInit() override { Find<Common::UIButton>("Root/CloseBt")->OnClick([this] { Close(); }); }
//   };
//   ZarResFrame::UIMgr::OpenUI<UIShop>();
//
// UIScreen holds the whole machinery; UIBase binds it to UIMgr, UIGameBase (ui_game_mgr.h) to
// the in-game manager UIGameMgr.
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "common/components/ui_text.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/ui/rect_transform.h"
#include "framework/ui/ui_types.h"

namespace ZarResFrame {

class UIMgr;
class UIMgrCore;

/// A screen run by one of the screen managers (the one whose state it was made with).
class UIScreen : public IUI {
 public:
  /// A screen freed while its manager is in charge (destroyed, then opened again before the
  /// next frame) takes its view and routines with it.
  ~UIScreen() override;

  /// The scripting bridge fills this in: runs `chunk` (chunk name "chunk") in the shared script
  /// environment. Empty: screens that ask for a script log an error and go on without it.
  static std::function<void(const std::string& chunk, const std::string& chunkName)>& LuaDoString();

  // --- the screen's settings (override in the screen class)
  ZarResFrame::UILayer UILayer() const override { return ZarResFrame::UILayer::Ground; }
  ZarResFrame::UIType UIType() const override { return ZarResFrame::UIType::Normal; }
  bool IsLua() const override { return false; }
  /// The first of kBackButtons that the view has. A screen whose way out is elsewhere names
  /// its own; one that must be answered returns nullptr.
  eng::GameObject* BackButton() const override;
  bool TakesBack() const override { return true; }
  /// Where a screen's way out usually is, in the order the back key looks for it: its close
  /// button, else its continue or back button, else (an in-game screen) its pause button.
  static constexpr std::string_view kBackButtons[] = {"Root/CloseBt", "Root/ContinueBt", "Root/BackBt",
                                                      "Root/PauseBt"};

  // --- state
  bool IsInit() const override { return isInit; }
  bool IsShow() const override { return isShow; }
  void SetIsShow(bool v) override { isShow = v; }
  bool IsUpdate() const override { return isUpdate; }
  void SetIsUpdate(bool v) override { isUpdate = v; }
  eng::GameObject* game() const override { return m_ViewObject.get(); }
  std::vector<eng::CompRef<Common::UIText>>& UITexts() override { return uITexts; }
  std::vector<eng::CompRef<Common::UITextPro>>& UITextPros() override { return uITextPros; }

  // --- lifecycle
  /// Makes the view if there is none (OnLuaInit, OnInit, OnLanguage, safe area), then Show.
  /// Nothing but the loader's error when the template is missing.
  void Open() override;
  /// Marks the screen shown, activates the view, puts it in front of its layer, then OnShow.
  void Show() override;
  /// Hides the view and stops the screen's routines; the view and the object are kept.
  void Close() override;
  /// Stops the routines, forgets the screen in the manager and destroys the view.
  void Destroy() override;
  /// Refills every label with a language key from the façade.
  void OnLanguage() override;
  void OnUpdate() override {}
  void OnLuaInit() override;
  /// Fits `rt` (anchors filling its parent) to the engine's safe area.
  virtual void AdjustSafeArea(eng::RectTransform* rt);

  // --- finding controls
  /// The object at `url` under the view; error "找不到该控件! " + url when missing.
  eng::GameObject* Find(std::string_view url) const;
  eng::GameObject* Find(eng::GameObject* go, std::string_view url, bool ignoreError = false) const;
  /// The component T on the object at `url` under the view (or `go`); errors
  /// "找不到改控件! <url>" (no object) and "没有组件! <T>" (no component) unless ignoreError.
  template <class T>
  T* Find(std::string_view url) const {
    return Find<T>(game(), url, false);
  }
  template <class T>
  T* Find(eng::GameObject* go, std::string_view url, bool ignoreError = false) const {
    eng::GameObject* o = FindQuiet(go, url);
    if (!o) {
      if (!ignoreError) MissingObject(url);
      return nullptr;
    }
    T* c = o->GetComponent<T>();
    if (!c && !ignoreError) MissingComponent(ShortTypeName(typeid(T).name()));
    return c;
  }
  /// Find<T>(url); a UIText or UITextPro found so takes part in OnLanguage from then on.
  template <class T>
  T* FindText(std::string_view url) {
    T* c = Find<T>(url);
    if constexpr (std::is_base_of_v<Common::UIText, T>) AddText<Common::UIText>(uITexts, c);
    if constexpr (std::is_base_of_v<Common::UITextPro, T>) AddText<Common::UITextPro>(uITextPros, c);
    return c;
  }

  // --- routines (run on the screen manager's object; stopped when the screen closes)
  eng::RoutineId StartCor(eng::Routine routine);
  /// Stops and forgets `cor` (nothing for an empty or ended id); returns an empty id.
  eng::RoutineId StopCor(eng::RoutineId cor);
  /// After `duration` seconds of game time runs `action` (when set).
  eng::RoutineId Wait(float duration, std::function<void()> action);

 protected:
  virtual void OnShow() = 0;
  virtual void OnClose() {}
  virtual void OnDestroy() {}
  void StopAllCors();

  eng::ObjectRef m_ViewObject;
  bool isInit = false;
  bool isShow = false;
  bool isUpdate = false;
  std::vector<eng::CompRef<Common::UIText>> uITexts;
  std::vector<eng::CompRef<Common::UITextPro>> uITextPros;
  std::vector<eng::RoutineId> coroutines;
  bool hasCoroutines = false;  // the list is made with the view

  /// `mgr`: the state of the manager that runs this screen. `freshCorList`: every new view
  /// starts a new routine list (routines recorded before are forgotten, not stopped); otherwise
  /// the list is made once, with the first view.
  UIScreen(UIMgrCore& mgr, bool freshCorList) : mgr_(&mgr), freshCorList_(freshCorList) {}
  UIMgrCore& Mgr() const { return *mgr_; }

 private:
  UIMgrCore* mgr_;
  bool freshCorList_;

  bool MakeView();
  static eng::GameObject* FindQuiet(eng::GameObject* go, std::string_view url);
  static void MissingObject(std::string_view url);
  static void MissingComponent(const std::string& typeName);
  /// "Common::UIText" -> "UIText" from a mangled name.
  static std::string ShortTypeName(const char* mangled);
  template <class T>
  static void AddText(std::vector<eng::CompRef<T>>& list, T* c) {
    if (!c) return;
    for (const auto& r : list)
      if (r.get() == c) return;
    list.emplace_back(c);
  }
};

/// The base of the screens of UIMgr.
class UIBase : public UIScreen {
 public:
  using Manager = UIMgr;

 protected:
  UIBase();
};

}  // namespace ZarResFrame
