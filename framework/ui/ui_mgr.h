#pragma once
// The screen manager: one scene object that survives scene changes and owns the screen canvas
// ("UICanvas"), its camera ("UICamera") and six layer containers (authored in `layers`, paths
// of children in UILayer order). It creates screen objects on demand, makes their views from
// the "UI" bundle into the right layer, ticks shown Normal screens every frame and refills their
// texts when the language changes.
//
// Screen objects are owned here. A reference from GetUI stays valid until the screen is
// destroyed (Destroy / DestroyUI<T>) and the next frame has begun.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/core/routine.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "framework/ui/ui_base.h"

namespace ZarResFrame {

class UIMgr : public eng::Component {
 public:
  /// Paths (from this object) of the six layer containers, in UILayer order (authored).
  std::vector<std::string> layers;

  /// The manager in charge, or nullptr.
  static UIMgr* Instance();

  /// The screen of class T, created (no view, not opened) when there is none. T needs a
  /// default constructor and ZAR_UI_CLASS. Many classes (T derives from IUI_Many) take a closed
  /// pooled object of T, or a new one, and list it as in use.
  template <class T>
  static T& GetUI() {
    static_assert(std::is_base_of_v<UIBase, T>, "screens derive from UIBase");
    if constexpr (std::is_base_of_v<IUI_Many, T>)
      return static_cast<T&>(GetMany(T::kName, [](IUI& u) { return dynamic_cast<T*>(&u) != nullptr; },
                                     [] { return std::unique_ptr<IUI>(new T()); }));
    else
      return static_cast<T&>(GetNormal(T::kName, [] { return std::unique_ptr<IUI>(new T()); }));
  }
  /// GetUI<T>(), then its Open().
  template <class T>
  static T& OpenUI() {
    T& ui = GetUI<T>();
    ui.Open();
    return ui;
  }
  /// Close() on the Normal screen of T, or on the last showing screen of a Many class; nothing
  /// when there is none.
  template <class T>
  static void CloseUI() {
    if (IUI* ui = FindForClose(T::kName, std::is_base_of_v<IUI_Many, T>)) ui->Close();
  }
  /// Destroy() on the Normal screen of T, or on the last listed screen of a Many class.
  template <class T>
  static void DestroyUI() {
    if (IUI* ui = FindForDestroy(T::kName, std::is_base_of_v<IUI_Many, T>)) ui->Destroy();
  }

  /// Bookkeeping of UIBase::Close: a Many screen leaves its class list for the pool.
  static void CloseUI(IUI* iui);
  /// Bookkeeping of UIBase::Destroy: the screen is forgotten (freed at the next frame).
  static void DestroyUI(IUI* iui);
  /// The screen's view: its template from the "UI" bundle instantiated under its layer
  /// container and named after its class; nullptr (and an error) when that fails.
  static eng::GameObject* LoadView(IUI* iui);
  /// OnLanguage() on every screen: Normal ones, then those in the Many lists.
  static void RefreshLanguage();

  /// Routines on the manager's object.
  static eng::RoutineId StartCor(eng::Routine routine);
  static void StopCor(eng::RoutineId cor);

  /// The canvas's size in canvas units, its rectangle, its scale factor (render pixels per
  /// canvas unit) and the screen camera. Zero / 1 / nullptr without a manager.
  static eng::Vec2 GetUiSizeDelta();
  static eng::Rect GetUiRect();
  static float GetUiScaleFactor();
  static eng::Camera* GetCamera();

  /// The container of `layer`, or nullptr.
  static eng::GameObject* LayerRoot(ZarResFrame::UILayer layer);
  /// The screen canvas.
  static eng::Canvas* GetCanvas();

  /// Instantiates the manager from the template "UIMgrRoot" of the "UI" bundle unless one is in
  /// charge; returns the one in charge (nullptr when the template is missing).
  static UIMgr* EnsureInstance();

  /// Normal screens by class name; Many screens in use by class name; closed Many screens.
  static const std::map<std::string, std::unique_ptr<IUI>, std::less<>>& AllUI();
  static const std::map<std::string, std::vector<IUI*>, std::less<>>& AllMany();
  static const std::vector<IUI*>& ManyPool();

  /// Keys: layers (list of paths).
  void Load(const eng::DescReader& r) override;

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  using Factory = std::unique_ptr<IUI> (*)();
  using IsClass = bool (*)(IUI&);
  static IUI& GetNormal(std::string_view name, Factory make);
  static IUI& GetMany(std::string_view name, IsClass isClass, Factory make);
  static IUI* FindForClose(std::string_view name, bool many);
  static IUI* FindForDestroy(std::string_view name, bool many);

  std::vector<eng::ObjectRef> uiLayerDic_;
  eng::CompRef<eng::Canvas> canvas_;
  eng::CompRef<eng::Camera> cam_;
  bool inCharge_ = false;
};

/// Scene object that makes sure a screen manager exists (EnsureInstance when it wakes), so a
/// scene needs only { "type": "UIMgrBoot" } instead of the manager's whole tree.
class UIMgrBoot : public eng::Component {
 protected:
  void Awake() override;
};

/// Registers "UIMgr" and "UIMgrBoot" (and the common screen components).
void RegisterUIComponents(eng::ComponentRegistry& registry);

}  // namespace ZarResFrame
