#pragma once
// What the two screen managers (UIMgr for the screens, UIGameMgr for an in-game canvas) have in
// common: the screen maps, the pool, the layer containers, the canvas and camera, and the
// operations on them. Each manager has one UIMgrCore (its Core()), made with the manager's own
// settings; BasicUIMgr is the scene component both derive from, whose static API acts on that
// core.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "framework/ui/ui_types.h"

namespace eng {
class DescReader;
}

namespace ZarResFrame {

/// How one manager differs from the other.
struct UIMgrSettings {
  /// In log lines ("UIMgr").
  std::string name;
  /// Child of the manager that holds the screen canvas ("UICanvas").
  std::string canvas;
  /// The manager (and so every view) is kept across scene changes.
  bool keepAcrossScenes = true;
  /// Template in the "UI" bundle that EnsureInstance instantiates ("UIMgrRoot").
  std::string rootTemplate;
  /// Answers the back key for its screens (the screen manager does; the screens of an in-game
  /// canvas leave it to it).
  bool backKey = false;
};

/// The state and operations of one screen manager. Screen objects are owned here; a destroyed
/// one is freed at the start of the next tick, so a screen may destroy itself from its own code.
class UIMgrCore {
 public:
  using Factory = std::unique_ptr<IUI> (*)();
  using IsClass = bool (*)(IUI&);
  using UIMap = std::map<std::string, std::unique_ptr<IUI>, std::less<>>;
  using ManyMap = std::map<std::string, std::vector<IUI*>, std::less<>>;

  explicit UIMgrCore(UIMgrSettings settings) : settings_(std::move(settings)) {}
  /// Screens still held are freed as if no manager were in charge.
  ~UIMgrCore() { owner_ = nullptr; }
  UIMgrCore(const UIMgrCore&) = delete;
  UIMgrCore& operator=(const UIMgrCore&) = delete;

  const UIMgrSettings& Settings() const { return settings_; }
  /// The manager component in charge, or nullptr.
  eng::Component* Owner() const { return owner_; }

  // --- screens
  IUI& GetNormal(std::string_view name, Factory make);
  IUI& GetMany(std::string_view name, IsClass isClass, Factory make);
  IUI* FindForClose(std::string_view name, bool many) const;
  IUI* FindForDestroy(std::string_view name, bool many) const;
  void CloseUI(IUI* iui);
  void DestroyUI(IUI* iui);
  eng::GameObject* LoadView(IUI* iui) const;
  void RefreshLanguage();
  const UIMap& AllUI() const { return allUI_; }
  const ManyMap& AllMany() const { return allMany_; }
  const std::vector<IUI*>& ManyPool() const { return manyPool_; }

  // --- the back key
  /// The screen the back key goes to: of the shown screens that take it, the one in front (the
  /// highest layer; in it, the one shown last). nullptr when none.
  IUI* BackScreen() const;
  /// The back key: a tap on BackScreen()'s back button, which lands only where a finger's
  /// would (so nothing while a scene fade or an advert card covers the screens, or while a
  /// closing pop-up still covers the screen behind it). Returns whether the button was tapped.
  bool Back();

  // --- routines on the manager's object
  eng::RoutineId StartCor(eng::Routine routine) const;
  void StopCor(eng::RoutineId cor) const;

  // --- canvas and camera
  eng::Canvas* GetCanvas() const { return owner_ ? canvas_.get() : nullptr; }
  eng::Camera* GetCamera() const { return owner_ ? cam_.get() : nullptr; }
  eng::Vec2 GetUiSizeDelta() const;
  eng::Rect GetUiRect() const;
  float GetUiScaleFactor() const;
  eng::GameObject* LayerRoot(ZarResFrame::UILayer layer) const;

  /// Instantiates the root template into the current world unless a manager is in charge.
  eng::Component* EnsureInstance();

  // --- the manager component's lifecycle
  /// Wake-up of a manager: false (and `self`'s object is destroyed) when another is in charge;
  /// otherwise `self` takes charge and the layers (paths in UILayer order), the canvas and the
  /// camera (the object at `cameraPath`) are looked up under it.
  bool Bind(eng::Component& self, const std::vector<std::string>& layers, std::string_view cameraPath);
  /// Per frame: frees destroyed screens, answers the back key (when it went down this frame and
  /// the settings say so), then OnUpdate on shown Normal screens that ask for it.
  void Tick();
  /// The manager in charge is going: its views go with its object, so do the screens.
  void Release();

 private:
  UIMgrSettings settings_;
  eng::Component* owner_ = nullptr;
  UIMap allUI_;                                  // m_AllUIDict
  ManyMap allMany_;                              // m_AllManyDict
  std::vector<IUI*> manyPool_;                   // m_ManyDicPool
  std::vector<std::unique_ptr<IUI>> manyOwned_;  // every live Many screen
  std::vector<std::unique_ptr<IUI>> retired_;    // destroyed, freed at the next tick
  std::vector<eng::ObjectRef> uiLayerDic_;
  eng::CompRef<eng::Canvas> canvas_;
  eng::CompRef<eng::Camera> cam_;
};

/// Reads the authored key "layers" (a list of paths) into `out` when present.
void LoadUIMgrLayers(const eng::DescReader& r, std::vector<std::string>& out);

/// The scene component of a screen manager. `Derived` provides `static UIMgrCore& Core()`;
/// `Screen` is the base its screen classes derive from. The static API acts on the manager in
/// charge; a screen asked for while none is in charge is still an object (its Open then fails
/// cleanly).
template <class Derived, class Screen>
class BasicUIMgr : public eng::Component {
 public:
  /// Paths (from this object) of the six layer containers, in UILayer order (authored).
  std::vector<std::string> layers;

  /// The manager in charge, or nullptr.
  static Derived* Instance() { return static_cast<Derived*>(Derived::Core().Owner()); }

  /// The screen of class T, created (no view, not opened) when there is none. T needs a
  /// default constructor and ZAR_UI_CLASS. Many classes (T derives from IUI_Many) take a closed
  /// pooled object of T, or a new one, and list it as in use.
  template <class T>
  static T& GetUI() {
    static_assert(std::is_base_of_v<Screen, T>, "a screen of this manager derives from its screen base");
    if constexpr (std::is_base_of_v<IUI_Many, T>)
      return static_cast<T&>(Derived::Core().GetMany(
          T::kName, [](IUI& u) { return dynamic_cast<T*>(&u) != nullptr; },
          [] { return std::unique_ptr<IUI>(new T()); }));
    else
      return static_cast<T&>(
          Derived::Core().GetNormal(T::kName, [] { return std::unique_ptr<IUI>(new T()); }));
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
    if (IUI* ui = Derived::Core().FindForClose(T::kName, std::is_base_of_v<IUI_Many, T>)) ui->Close();
  }
  /// Destroy() on the Normal screen of T, or on the last listed screen of a Many class.
  template <class T>
  static void DestroyUI() {
    if (IUI* ui = Derived::Core().FindForDestroy(T::kName, std::is_base_of_v<IUI_Many, T>)) ui->Destroy();
  }

  /// Bookkeeping of the screen's Close: a Many screen leaves its class list for the pool.
  static void CloseUI(IUI* iui) { Derived::Core().CloseUI(iui); }
  /// Bookkeeping of the screen's Destroy: the screen is forgotten (freed at the next frame).
  static void DestroyUI(IUI* iui) { Derived::Core().DestroyUI(iui); }
  /// The screen's view: its template from the "UI" bundle instantiated under its layer
  /// container and named after its class; nullptr (and an error) when that fails.
  static eng::GameObject* LoadView(IUI* iui) { return Derived::Core().LoadView(iui); }
  /// OnLanguage() on every screen: Normal ones, then those in the Many lists.
  static void RefreshLanguage() { Derived::Core().RefreshLanguage(); }
  /// The screen the back key goes to, and the back key itself (UIMgrCore::Back).
  static IUI* BackScreen() { return Derived::Core().BackScreen(); }
  static bool Back() { return Derived::Core().Back(); }

  /// Routines on the manager's object.
  static eng::RoutineId StartCor(eng::Routine routine) {
    return Derived::Core().StartCor(std::move(routine));
  }
  static void StopCor(eng::RoutineId cor) { Derived::Core().StopCor(cor); }

  /// The canvas's size in canvas units, its rectangle, its scale factor (render pixels per
  /// canvas unit) and the camera. Zero / 1 / nullptr without a manager.
  static eng::Vec2 GetUiSizeDelta() { return Derived::Core().GetUiSizeDelta(); }
  static eng::Rect GetUiRect() { return Derived::Core().GetUiRect(); }
  static float GetUiScaleFactor() { return Derived::Core().GetUiScaleFactor(); }
  static eng::Camera* GetCamera() { return Derived::Core().GetCamera(); }

  /// The container of `layer`, or nullptr.
  static eng::GameObject* LayerRoot(ZarResFrame::UILayer layer) { return Derived::Core().LayerRoot(layer); }
  /// The canvas.
  static eng::Canvas* GetCanvas() { return Derived::Core().GetCanvas(); }

  /// Instantiates the manager from its root template in the "UI" bundle unless one is in
  /// charge; returns the one in charge (nullptr when the template is missing).
  static Derived* EnsureInstance() { return static_cast<Derived*>(Derived::Core().EnsureInstance()); }

  /// Normal screens by class name; Many screens in use by class name; closed Many screens.
  static const UIMgrCore::UIMap& AllUI() { return Derived::Core().AllUI(); }
  static const UIMgrCore::ManyMap& AllMany() { return Derived::Core().AllMany(); }
  static const std::vector<IUI*>& ManyPool() { return Derived::Core().ManyPool(); }

  /// Keys: layers (list of paths).
  void Load(const eng::DescReader& r) override { LoadUIMgrLayers(r, layers); }

 protected:
  void Awake() override { inCharge_ = Derived::Core().Bind(*this, layers, cameraPath_); }
  void Update() override {
    if (inCharge_) Derived::Core().Tick();
  }
  void OnDestroy() override {
    if (inCharge_) Derived::Core().Release();
    inCharge_ = false;
  }

  /// Path (from this object) of the camera object.
  std::string cameraPath_ = "UICamera";

 private:
  bool inCharge_ = false;
};

}  // namespace ZarResFrame
