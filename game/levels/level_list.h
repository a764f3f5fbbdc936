#pragma once
// The rules of the four level lists of the home screen (Game 1, Game 2, Game 4, conquest), kept
// apart from their views: which panel holds which levels, which panels are star-locked (Game 1
// only), what one button shows, what a press does, where a showing scrolls and what a win
// celebrates. The views (panel copies, buttons, tweens) ask this model and draw the answer.
//
//   Game::LevelListModel list(Game::LevelListConfig::For(Game::Modes::Game1()));
//   Game::PanelState panel = list.Panel(1);       // locked at 0/48 on a fresh store
//   Game::LevelState button = list.Level(19);     // locked overlay, no icon
//   switch (list.Press(24)) {                      // advert badge: ask for a rewarded advert
//     case Game::LevelPress::WatchAdvert:
//       AppFaceMgr::PlayRewardedAd(AdRewardedType::UnlockLevel,
//                                  [&](bool ok) { list.AdvertResult(24, ok); });
//       break;
//     case Game::LevelPress::Start: list.Choose(24); /* load the scene */ break;
//     case Game::LevelPress::None: break;
//   }
//   Game::ShowPlan plan = list.Show(isOneShow, {GameMgr::mainGameType, GameMgr::isWin,
//                                               GameMgr::toLevel});
//   if (plan.clearIsWin) GameMgr::isWin = false;
//   if (plan.clearToLevel) GameMgr::toLevel = 0;
//
// Main thread only. Reading a Game 1 button may write the store (the old-format star upgrade);
// pressing writes nothing until the advert's result or Choose.
#include <optional>
#include <string>
#include <vector>

#include "game/modes/mode_table.h"
#include "game/prefs/game_prefs.h"
#include "game/scene/scene_type.h"
#include "game/table/tbl_level.h"

namespace Game {

/// What tells one list from another: only numbers and keys, all from the mode's record.
struct LevelListConfig {
  /// The mode's record (its progress keys, its list); never null.
  const ModeInfo* mode = &Modes::Game1();
  /// Last level of the mode (GamePrefs::MaxLevel, MaxLevel2, MaxLevel3, MaxLevel_Conquest).
  int lastLevel = GamePrefs::MaxLevel;
  /// Buttons per panel: 18 in the Game 1 list, 22 in the others.
  int levelsPerPanel = GamePrefs::panelLevelCount;
  /// Stars needed per panel step, times three (16 → 48 per panel); 0 = no star locks.
  int panelNeedStarCount = GamePrefs::panelNeedStarCount;
  /// Totals (star lists: all stars; others: levels passed) at which a win asks for a rating.
  std::vector<int> rateAt = {15, 45, 120, 240};
  /// Seconds between a won level's showing and the scroll to the next one.
  float winScrollDelay = 1.f;
  /// Extra content height below the panels (interface units).
  float extraHeight = 0.f;
  /// Name of the button children in a panel template ({0} = 0 … levelsPerPanel − 1).
  std::string itemName = "LevelItem ({0})";

  /// The settings of the list of `mode`, from its record.
  static LevelListConfig For(const ModeInfo& mode);
  /// The same for a level-based mode; Game 1's for a value outside the enumeration.
  static LevelListConfig For(MainGameType mode);
};

/// What a panel (block of buttons) of the list shows.
struct PanelState {
  /// False for an index outside the list; nothing else is meaningful then.
  bool exists = false;
  /// Levels firstLevel … firstLevel + levelCount − 1. levelCount is below levelsPerPanel only
  /// in a last, partial panel; its remaining buttons are hidden.
  int firstLevel = 0;
  int levelCount = 0;
  /// Separator line, title and bar area: Game 1 panels from index 1 on.
  bool showLine = false;
  /// Star lock: the panel's buttons show the lock overlay and do nothing when pressed.
  bool locked = false;
  /// Stars needed and owned (needStars 0 when the panel has no star rule).
  int needStars = 0;
  int haveStars = 0;
  /// Locked only: the progress bar's fill (0…1) and its text "owned/needed".
  float fill = 0.f;
  std::string fillText;
  /// Locked only: the title is the language text of titleKey formatted with titleArg
  /// ("<size=45>48</size>"); empty both when the panel is open.
  std::string titleKey;
  std::string titleArg;
};

/// What one level button shows.
struct LevelState {
  /// False for a level outside 1 … lastLevel (hide the button).
  bool exists = false;
  /// Pressing does nothing: a star-locked Game 1 panel, or a level beyond passed + 1 elsewhere.
  bool locked = false;
  /// Game 1: the lock overlay is shown (icon and stars hidden).
  bool lockOverlay = false;
  /// Star images shown: the first `stars` of three.
  int stars = 0;
  /// Game 1: the icon is tinted with unlockColor (no star yet) instead of full colour.
  bool tinted = false;
  /// Game 1: the advert badge ("Ad") is shown; a press asks for an advert.
  bool adBadge = false;
  /// The icon sprite and its atlas in the "Atlas" bundle; empty icon = hidden.
  std::string atlas;
  std::string icon;
  /// The number label of the other lists ("" when locked, and always in Game 1).
  std::string numberText;
};

/// What a press on a button asks for.
enum class LevelPress {
  None,         ///< locked: nothing happens
  WatchAdvert,  ///< Game 1 advert badge: request AdRewardedType::UnlockLevel, then AdvertResult
  Start,        ///< start the level (Choose it, then load the mode's scene)
};

/// The hand-over from the last level played (GameMgr's static fields).
struct ShowInput {
  MainGameType lastMode = MainGameType::Game1;
  bool isWin = false;
  /// GameMgr::toLevel: the level to bring into view on the first showing; 0 = none.
  int toLevel = 0;
};

/// What a showing of the list does, after its forced panel placement.
struct ShowPlan {
  /// Level to scroll to, 0 = leave the scroll where it is.
  int scrollTo = 0;
  bool animate = false;
  /// Seconds to wait before scrolling.
  float delay = 0.f;
  /// The caller resets GameMgr::isWin / GameMgr::toLevel.
  bool clearIsWin = false;
  bool clearToLevel = false;
  /// The level just won, whose shown button plays its win animation; 0 = none.
  int wonLevel = 0;
  /// Game 1: stars earned by wonLevel (they grow in after 0.5 s).
  int wonStars = 0;
  /// Other lists: the first win of wonLevel (its flag is set now), and the animations to play at
  /// once (hintAnim) and 0.5 s later (winAnim).
  bool firstWin = false;
  std::string hintAnim;
  std::string winAnim;
  /// Open the rating screen UIRateUs.
  bool openRate = false;
};

/// One panel placement of the two panel copies; see PanelPlacer.
struct PanelPlacement {
  int k = 0;             ///< panel at the top of the view
  int copy = 0;          ///< copy showing panel k (k odd → 1, even → 0)
  float y = 0.f;         ///< its vertical anchored position (−panelHeight × k)
  bool hasNext = false;  ///< the other copy shows panel k + 1 at y − panelHeight
};

/// Keeps lastNum between scroll changes: only a change of the top panel (or a forced placement,
/// as every showing does) gives a new placement.
class PanelPlacer {
 public:
  /// `contentY`: the content's vertical position (≥ 0 while scrolling down). Nothing when the
  /// top panel is unchanged and `force` is false, or when panelHeight is not positive.
  std::optional<PanelPlacement> Place(float contentY, float panelHeight, float totalHeight, bool force);
  /// −1 before the first placement.
  int lastNum() const { return lastNum_; }

 private:
  int lastNum_ = -1;
};

/// The list's vertical scroll value (0 bottom … 1 top) that brings `level` into view: its panel
/// p = (level − 1) / levelsPerPanel, `buttonY` the anchored y of its button inside a panel,
/// 700 units of margin above it. A content no taller than the screen stays at the top (1).
float ToLevelScrollValue(int level, int levelsPerPanel, float panelHeight, float buttonY, float contentHeight,
                         float screenHeight);

class LevelListModel {
 public:
  /// `prefs`/`levels`: nullptr (usual) is the singleton.
  explicit LevelListModel(LevelListConfig config, GamePrefs* prefs = nullptr,
                          const TBL_Level* levels = nullptr);

  const LevelListConfig& Config() const { return config_; }
  /// Panels in the list; a last partial panel counts.
  int PanelCount() const;
  /// Height of every panel together (content height = this + extraHeight).
  float TotalHeight(float panelHeight) const { return panelHeight * PanelCount(); }
  /// The panel holding `level` (from 0).
  int PanelOf(int level) const { return (level - 1) / config_.levelsPerPanel; }

  /// The state of panel k (from 0).
  PanelState Panel(int k) const;
  /// The state of level n's button. Game 1: a level stored with 2 stars or fewer whose old
  /// passed flag is set is stored with 3 first.
  LevelState Level(int n);
  /// What pressing level n's button asks for.
  LevelPress Press(int n);
  /// The rewarded advert for level n ended: on success the level stays unlocked for good.
  void AdvertResult(int n, bool success);
  /// Stores n as the mode's chosen level (the level the scene will load).
  void Choose(int n);
  /// The plan of a showing; `isOneShow`: the first showing of the run.
  ShowPlan Show(bool isOneShow, const ShowInput& input);

  /// Stars stored for level n of the mode.
  int Stars(int n);
  /// Levels passed (passes lists); a star list has none (0).
  int PassedCount() const;

 private:
  bool StarList() const { return config_.mode->list.starList; }
  bool PanelLocked(int k) const;
  int NeedStars(int k) const;
  bool AdLocked(int n);
  void UpgradeOldStars(int n);
  int ChosenLevel() const;

  LevelListConfig config_;
  GamePrefs* prefs_ = nullptr;
  const TBL_Level* levels_ = nullptr;
};

}  // namespace Game
