#pragma once
// The four level lists of the home screen: Game 1 (UIScrPanel1), Game 2 (UIScrPanel2), Game 4
// (UIScrPanel3) and conquest (UIScrPanel4). Each instantiates its template from the "UI" bundle
// ("LevelList1" for Game 1, "LevelList2" for the others) under the page's root, stretched to it:
//   "ScrollRect"                          the vertical list (NestedScrollRect: sideways drags page)
//   "ScrollRect/Layout"                   its content
//   "ScrollRect/Layout/LevelPanelItem"    the panel template: two copies are made, it is destroyed
//   "ScrollRect/Layout/StarFX"            the burst played over a button just won (Game 1)
// Only the two copies exist however long the list is: as it scrolls, the copy of an even panel
// index shows the panel at the top of the view and the other one the panel below.
//
//   Game::UIScrPanel1 list1(*panelRoot, [](int level) { UIMain::Click(level); });
//   list1.Show(isOneShow);   // every showing of the home screen
//   list1.Down();            // a press began somewhere: stop the scroll-to-level motion
//
// A list is a plain object owned by the home screen; it must not outlive the engine's world.
// Destroying the list destroys its objects; destroying its objects first leaves an inert list.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/tween/tween.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "game/levels/level_list.h"
#include "game/ui/lists/level_items.h"

namespace Game {

/// One level list, made from its mode's record (its template, its buttons, its progress keys).
/// UIScrPanel1 … UIScrPanel4 are the lists of Game 1, Game 2, Game 4 and conquest by name.
class UIScrPanelBase {
 public:
  /// `start` runs when an open level is pressed. `prefs`/`levels`: nullptr (usual) is the
  /// singleton.
  UIScrPanelBase(eng::GameObject& panelRoot, std::function<void(int)> start, const ModeInfo& mode,
                 GamePrefs* prefs = nullptr, const TBL_Level* levels = nullptr);
  virtual ~UIScrPanelBase();
  UIScrPanelBase(const UIScrPanelBase&) = delete;
  UIScrPanelBase& operator=(const UIScrPanelBase&) = delete;

  /// Called by the home screen on each showing: forces a panel placement (progress made in a
  /// level is redrawn), then on the first showing of the run brings the player's place into view
  /// (Game 1 with motion, the others at once); later, after a won level of this list's mode,
  /// clears GameMgr::isWin, scrolls on to the next level with motion, plays the win animation on
  /// the won button and may open the rating screen.
  void Show(bool isOneShow);
  /// Stops the running scroll-to-level motion where it is.
  void Down();
  /// Scrolls so that `level` is in view: its button about 700 units below the view's top, as far
  /// as the content allows; moved in 0.5 s (ease-out quadratic) with `isAnim`, else at once.
  void ToLevel(int level, bool isAnim);
  /// Places the panel copies for the list's scroll value `v` (every scroll change calls it).
  void ScrollRectValueChanged(eng::Vec2 v);
  /// The same; `isInit` forces a placement even when the top panel is unchanged.
  void ScrollRectValueChanged_(eng::Vec2 v, bool isInit);

  /// Whether the template was found and the list built.
  bool IsBuilt() const { return built; }
  /// The list's rules (stars, locks, presses).
  LevelListModel& Model() { return model; }
  /// The vertical list, its content, the list's own root (the template's instance).
  eng::ScrollRect* GetScrollRect() const { return scrollRect.get(); }
  eng::RectTransform* Layout() const { return layout.get(); }
  eng::GameObject* Root() const { return view.get(); }
  /// The two panel copies.
  LevelPanelBase* PanelCopy(int i) const { return i >= 0 && i < 2 ? levelPanelItems[i].get() : nullptr; }
  float PanelHeight() const { return panelHeight; }
  float TotalHeight() const { return totalHeight; }
  /// Index of the panel at the top of the view; −1 before the first placement.
  int LastNum() const { return placer.lastNum(); }
  /// Whether a scroll-to-level motion is running.
  bool IsMoving() const;

  /// Opens the rating screen (UIRateUs::NewOpen); tests replace it.
  static std::function<void()>& OpenRate();

 protected:
  /// A level button was pressed.
  void Press(int level);

 private:
  void Build(eng::GameObject& panelRoot, const std::string& templateName);
  // Built, and its objects still there.
  bool Alive() const;
  std::unique_ptr<LevelPanelBase> MakePanel(eng::GameObject& copy);
  void Place(bool force);
  void Celebrate(const ShowPlan& plan);
  float ViewHeight() const;
  eng::Tween Later(float seconds, std::function<void()> fn);

  LevelListModel model;
  std::function<void(int)> start;
  eng::ObjectRef view;
  eng::CompRef<eng::ScrollRect> scrollRect;
  eng::CompRef<eng::RectTransform> layout;
  eng::ObjectRef starFX;
  std::unique_ptr<LevelPanelBase> levelPanelItems[2];
  eng::Vec2 panelItemRectSizeDelta;
  float panelHeight = 0;
  float totalHeight = 0;
  PanelPlacer placer;
  eng::Tween toLevelTweener;
  std::vector<eng::Tween> pending;
  // Listeners added to the scroll view and the buttons hold this weakly: a list destroyed before
  // its objects is never called back.
  std::shared_ptr<UIScrPanelBase*> self;
  bool built = false;
};

// `prefs` and `levels` (the advert-locked levels): nullptr (usual) is the singleton.

/// The Game 1 list: 18 levels per panel, panels locked by stars, advert-locked levels.
class UIScrPanel1 final : public UIScrPanelBase {
 public:
  UIScrPanel1(eng::GameObject& panelRoot, std::function<void(int level)> start, GamePrefs* prefs = nullptr,
              const TBL_Level* levels = nullptr);
};

/// The Game 2 list.
class UIScrPanel2 final : public UIScrPanelBase {
 public:
  UIScrPanel2(eng::GameObject& panelRoot, std::function<void(int level)> start, GamePrefs* prefs = nullptr,
              const TBL_Level* levels = nullptr);
};

/// The Game 4 (dot-line) list; its mode is MainGameType::Game3.
class UIScrPanel3 final : public UIScrPanelBase {
 public:
  UIScrPanel3(eng::GameObject& panelRoot, std::function<void(int level)> start, GamePrefs* prefs = nullptr,
              const TBL_Level* levels = nullptr);
};

/// The conquest list.
class UIScrPanel4 final : public UIScrPanelBase {
 public:
  UIScrPanel4(eng::GameObject& panelRoot, std::function<void(int level)> start, GamePrefs* prefs = nullptr,
              const TBL_Level* levels = nullptr);
};

}  // namespace Game
