#pragma once
// The mode table: one record per mode of the collection, naming everything the shell needs of it
// (its scene, its level-based identity, its level bundle, its list on the home screen, which
// buttons of the in-game screen it uses, the keys its progress is stored under and its entry on
// the home screen). The home screen, the level lists and the in-game, win, fail and pause
// screens read these records; none of them names a mode. Adding a mode is one folder under
// game/modes/ and one record here (docs/modes.md).
//
//   const Game::ModeInfo& m = Game::Modes::Game1();
//   m.scene;                                   // SceneType::Game1
//   (prefs.*m.progress.stars)(7, false, 0);    // "LevelStar1" + 7
//   for (const Game::ModeInfo& mode : Game::Modes::All()) if (mode.list.page >= 0) ...
//
// Modes whose scene is not in the build yet keep their records: the home screen shows "coming
// soon" for them, as for any scene it cannot load.
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "game/scene/scene_type.h"

namespace Game {

class GamePrefs;

/// One mode as the shell sees it.
struct ModeInfo {
  /// The mode's folder under game/modes/ and its name in logs ("game1").
  std::string_view id;
  /// The scene it plays in.
  SceneType scene = SceneType::None;
  /// The level-based modes' member of MainGameType (the home lists' order); none for the
  /// open-ended ones.
  std::optional<MainGameType> mainGameType;
  /// That member's name ("Game3" for the dot-line mode); empty when there is none.
  std::string_view mainGameTypeName;

  /// Its level texts: the bundle and the number of levels shipped (empty and 0 when open-ended).
  std::string_view levelBundle;
  int levelCount = 0;

  /// Its list on the home screen (level-based modes only: page −1 otherwise).
  struct List {
    /// Page of the home screen's paged area (0 … 3), its root and its bottom-bar button.
    int page = -1;
    std::string_view root;      ///< "ScrollLR/Layou/Panel1"
    std::string_view bottomBt;  ///< "Root/Bottm/Game1Bt"
    /// The list's template in the "UI" bundle and the name of its buttons ({0} = index).
    std::string_view templateName;
    std::string_view itemName;
    /// Buttons per panel.
    int levelsPerPanel = 22;
    /// A star list (Game 1): panels locked by stars (panelNeedStarCount × 3 per panel step),
    /// advert-locked levels, thumbnails, and the first showing goes past the last starred
    /// level. Otherwise a passes list: passed, current and locked levels by the passed count.
    bool starList = false;
    int panelNeedStarCount = 0;
    /// Star lists: thumbnails in atlases named iconAtlas + k, levelsPerIconAtlas each, the last
    /// one holding the rest (LevelIcon0 … LevelIcon3).
    std::string_view iconAtlas;
    int levelsPerIconAtlas = 100;
    int iconAtlasCount = 0;
    /// Totals (stars of a star list, passes otherwise) at which a win asks for a rating.
    std::vector<int> rateAt;
    /// Seconds between a won level's showing and the scroll to the next one.
    float winScrollDelay = 1.f;
    /// Extra content height below the panels (interface units).
    float extraHeight = 0.f;
  } list;

  /// What the in-game screen UIGame shows for it (grid modes only: usesUIGame false otherwise).
  struct InGame {
    bool usesUIGame = false;
    /// The undo button.
    bool withdraw = false;
    /// The screen's group of decorations for this mode ("Root/Game1"); the others are hidden.
    std::string_view group;
  } inGame;

  /// Where its progress is stored: the game's preference accessors, so the stored keys stay
  /// exactly as they are (see GamePrefs). Null where the mode keeps no such value.
  struct Progress {
    int (GamePrefs::*stars)(int level, bool isSave, int value) = nullptr;       ///< "LevelStar1" + n
    int (GamePrefs::*passed)() const = nullptr;                                 ///< "PassLevel2"
    bool (GamePrefs::*firstWin)(int level, bool isSave, bool value) = nullptr;  ///< "LevelStar2IsWin_" + n
    int (GamePrefs::*chosen)() const = nullptr;                                 ///< the level to play
    void (GamePrefs::*choose)(int level) = nullptr;     ///< clamps to the mode's levels
    void (GamePrefs::*setPassed)(int level) = nullptr;  ///< "PassLevel2"
    int (GamePrefs::*bestSteps)(int level, bool isSave, int value) = nullptr;  ///< "PuzzleStepCount1_" + n
  } progress;

  /// Its entry on the home screen besides a list page: a shortcut button, and the scene or
  /// screen it opens.
  struct Home {
    std::string_view button;  ///< "Root/L_Layout/Fruit"; empty when the mode has none
    /// The scene the shortcut loads; before the mode's tutorial is done (guideDone false),
    /// guideScene instead.
    SceneType scene = SceneType::None;
    SceneType guideScene = SceneType::None;
    bool (GamePrefs::*guideDone)() const = nullptr;
    /// A screen opened by name instead of a scene (the jigsaw).
    std::string_view screen;
    /// The screen reads the coin count from AppFaceMgr's GoodsValue1, stored just before.
    bool keepsCoins = false;
  } home;

  bool LevelBased() const { return mainGameType.has_value(); }
  /// Stars stored for `level`; 0 for a mode without stars.
  int Stars(GamePrefs& prefs, int level) const;
  /// The level the mode's scene will load.
  int ChosenLevel(const GamePrefs& prefs) const;
  /// Stores `level` as the one to play (clamped by the preference).
  void Choose(GamePrefs& prefs, int level) const;
  /// Levels passed; 0 for a star list.
  int PassedCount(const GamePrefs& prefs) const;
  /// The scene the home screen's shortcut opens: the tutorial while it is not done, else the
  /// mode's scene.
  SceneType EntryScene(const GamePrefs& prefs) const;
};

namespace Modes {

/// Every mode: Game 1, Game 2, Game 4, Game 3, Game 5, conquest, the polygon jigsaw.
std::span<const ModeInfo> All();

const ModeInfo& Game1();
/// Game 2's record (the grid path puzzle).
const ModeInfo& Game2();
/// Game 4's record (the dot-line puzzle, MainGameType::Game3).
const ModeInfo& Game4();

/// The record of a level-based mode; nullptr for a value outside the enumeration.
const ModeInfo* Find(MainGameType type);
/// The record of the mode whose folder is `id`; nullptr for none.
const ModeInfo* Find(std::string_view id);

}  // namespace Modes

/// The member's name ("Game3"); empty for a value outside the enumeration.
std::string_view MainGameTypeName(MainGameType type);
/// The scene a level-based mode plays in: Game1 → Game1, Game2 → Game2, Game3 → Game4,
/// Game_Conquest → Game_Conquest; None for a value outside the enumeration.
SceneType SceneOf(MainGameType type);

}  // namespace Game
