#pragma once
// The buttons and panels of the home screen's level lists. A panel is a block of level buttons
// (18 in the Game 1 list, 22 in the others); a list owns two panel copies and re-fills them as it
// scrolls (ui_scr_panel.h). What a button shows comes from LevelListModel (game/levels): these
// classes only draw its answer and animate wins.
//
// Game 1 button ("LevelItem (n)"): "Icon", "Stars" with "Star1".."Star3", "Unlock" (lock
// overlay), "Ad" (advert badge), decorations "Image1".."Image3" (they turn on a win).
// Game 1 panel: the buttons plus "Top/PanelTitleText", "Top/Image" (separator line), "Top/Fill"
// with "Top/Fill/FillImg" and "Top/Fill/Text".
// Other buttons ("Level2Item (n)"): "Icon" (atlas "Level2": LevelPass, LevelCur, LevelNo),
// "LevelText", "Star1".."Star3".
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "game/levels/level_list.h"

namespace Game {

/// Sprite shown when a level's icon is not in its atlas: the list never shows an empty hole.
inline constexpr const char* kLevelIconPlaceholder = "UI/list_icon_missing";

/// One Game 1 level button.
class LevelItem {
 public:
  /// The icon's tint while the level has no star.
  static constexpr eng::Color unlockColor{1, 1, 1, 0.3f};

  /// `root` is the button object; `onPress` receives the level when it is pressed.
  LevelItem(eng::GameObject& root, std::function<void(int level)> onPress);
  /// Lets go of the button's click listener.
  ~LevelItem();
  LevelItem(const LevelItem&) = delete;
  LevelItem& operator=(const LevelItem&) = delete;

  /// Draws `state` for `level` (state.exists false hides the button).
  void Init(int level, const LevelState& state);
  int GetLevel() const { return level; }
  /// Whether the button's panel is still star-locked.
  bool IsUnlock() const { return isUnlock; }
  /// Whether the advert badge is showing.
  bool AdShown() const;
  /// Whether the lock overlay is showing.
  bool LockShown() const;
  /// Star images showing.
  int StarsShown() const;
  /// The sprite reference the icon shows (the placeholder when the level's icon is missing);
  /// empty while hidden.
  std::string IconSprite() const;
  /// The icon's colour (white, or unlockColor without a star).
  eng::Color IconColor() const;

  /// A press: what a finger's click on the button does.
  void Click();
  /// The win celebration: the first `stars` star images grow from nothing in 0.2 s after 0.5 s,
  /// the decorations turn in 1 s (three: −60°, +90°, −90°; two: +60°, −60°), and `starFx` (may
  /// be null) bursts over the button.
  void Win(int stars, eng::GameObject* starFx);

  eng::GameObject* Root() const { return root.get(); }

 private:
  eng::ObjectRef root, icon, starBackGround, unlock, ad;
  eng::ObjectRef stars[3];
  std::vector<eng::ObjectRef> decorations;
  std::function<void(int)> onPress;
  int level = 0;
  bool isUnlock = false;
  bool exists = false;
};

/// One level button of the Game 2, Game 4 and conquest lists.
class LevelItem2 {
 public:
  LevelItem2(eng::GameObject& root, std::function<void(int level)> onPress);
  ~LevelItem2();
  LevelItem2(const LevelItem2&) = delete;
  LevelItem2& operator=(const LevelItem2&) = delete;

  void Init(int level, const LevelState& state);
  int GetLevel() const { return level; }
  /// Pressing does nothing (beyond the current level).
  bool IsLocked() const { return locked; }
  /// The icon's sprite name in the "Level2" atlas ("LevelPass", "LevelCur", "LevelNo").
  const std::string& IconName() const { return iconName; }
  /// The number label's text ("" when locked).
  std::string NumberText() const;
  int StarsShown() const;

  void Click();
  /// Plays one of the win animations by name: "Level2WinHint", "Level2WinPassHint" (a pulse of
  /// the button, brighter on a first win), "Level2Win" (the stars drop in one after another
  /// with a bounce) or "Level2WinPass" (a short wobble). Unknown names do nothing.
  void Play(const std::string& anim);
  /// The name of the last animation played, "" before any.
  const std::string& LastAnim() const { return lastAnim; }

  eng::GameObject* Root() const { return root.get(); }

 private:
  eng::ObjectRef root, icon, text;
  eng::ObjectRef stars[3];
  std::function<void(int)> onPress;
  std::string iconName;
  std::string lastAnim;
  int level = 0;
  bool locked = true;
  bool exists = false;
};

/// What the two panel copies of every list have in common: which panel they show and where.
class LevelPanelBase {
 public:
  virtual ~LevelPanelBase() = default;

  /// Fills the copy with panel `index` (from 0); false when the panel lies beyond the last level
  /// (the copy is hidden then).
  virtual bool Init(int index) = 0;
  /// Init only when `index` is not the panel shown already; returns whether it shows one.
  bool Refresh(int index);
  /// The panel index shown, −1 before the first Init.
  int Num() const { return num; }
  /// Buttons in the copy.
  virtual int GetCount() const = 0;
  /// Moves the copy to the vertical anchored position `y` inside the list's content.
  void SetPosY(float y);
  /// The anchored y of button `j` inside the copy (negative: below the panel's top).
  virtual float ButtonY(int j) const = 0;

  eng::GameObject* Root() const { return root.get(); }

 protected:
  explicit LevelPanelBase(eng::GameObject& root, LevelListModel& model) : root(root.Ref()), model(&model) {}

  eng::ObjectRef root;
  LevelListModel* model = nullptr;
  int num = -1;
  bool shown = false;
};

/// One panel of the Game 1 list: 18 buttons, and from the second panel on a separator line, the
/// star lock's title and progress bar.
class LevelPanelItem final : public LevelPanelBase {
 public:
  LevelPanelItem(eng::GameObject& root, LevelListModel& model, std::function<void(int)> onPress);

  bool Init(int index) override;
  int GetCount() const override { return static_cast<int>(levelItems.size()); }
  float ButtonY(int j) const override;

  LevelItem* Item(int j) { return j >= 0 && j < GetCount() ? levelItems[j].get() : nullptr; }
  /// The button showing `level`, or null when this copy does not show it.
  LevelItem* ItemOf(int level);
  /// The title's text ("" when the panel is open), the bar's fill and text, the line.
  std::string TitleText() const;
  bool BarShown() const;
  float BarFill() const;
  std::string BarText() const;
  bool LineShown() const;

 private:
  std::vector<std::unique_ptr<LevelItem>> levelItems;
  eng::ObjectRef top, panelTitleText, line, fill, fillImg, fillText;
  eng::ObjectRef range;  ///< "Range": the panel's first and last level, shown while it is open
};

/// One panel of the Game 2, Game 4 and conquest lists: 22 buttons, no title, bar or lock.
class LevelPanelItem2 final : public LevelPanelBase {
 public:
  LevelPanelItem2(eng::GameObject& root, LevelListModel& model, std::function<void(int)> onPress);

  bool Init(int index) override;
  int GetCount() const override { return static_cast<int>(levelItems.size()); }
  float ButtonY(int j) const override;

  LevelItem2* Item(int j) { return j >= 0 && j < GetCount() ? levelItems[j].get() : nullptr; }
  LevelItem2* ItemOf(int level);

 private:
  std::vector<std::unique_ptr<LevelItem2>> levelItems;
};

}  // namespace Game
