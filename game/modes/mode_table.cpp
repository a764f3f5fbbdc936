/*
 * Builds the table of mode records once, on first use, and answers lookups and progress queries
 * from it. Shared builders fill what several modes have in common and one function per mode adds
 * the rest; fields left alone keep the header's defaults, which stand for "has none". Progress is
 * held as member pointers into GamePrefs, so callers pass the preferences object, and a null
 * pointer yields 0 or no action.
 */
#include "game/modes/mode_table.h"

#include <array>

#include "game/prefs/game_prefs.h"

namespace Game {

namespace {

// The passes lists of Game 2, Game 4 and conquest share everything but their page.
ModeInfo::List PassesList(int page, std::string_view root, std::string_view bottomBt) {
  // starList and the icon fields keep their defaults, and the false starList is what marks the
  // result as a passes list.
  ModeInfo::List l;
  l.page = page;
  l.root = root;
  l.bottomBt = bottomBt;
  l.templateName = "LevelList2";
  l.itemName = "Level2Item ({0})";
  l.levelsPerPanel = GamePrefs::panelLevelCount2;
  l.rateAt = {5, 15, 40, 80};
  l.winScrollDelay = 1.5f;
  l.extraHeight = 200.f;
  return l;
}

// The braces fill InGame by position: usesUIGame, withdraw, group. Reordering the struct's fields
// changes what these values mean.
ModeInfo::InGame GridScreen(std::string_view group, bool withdraw) { return {true, withdraw, group}; }

// What every level-based mode names: where it plays, its MainGameType and its levels.
ModeInfo LevelBased(std::string_view id, SceneType scene, MainGameType type, std::string_view typeName,
                    std::string_view bundle, int levelCount) {
  // The list is still at page -1 when this returns; the caller has to assign one for the mode to
  // count as having a home list.
  ModeInfo m;
  m.id = id;
  m.scene = scene;
  m.mainGameType = type;
  m.mainGameTypeName = typeName;
  m.levelBundle = bundle;
  m.levelCount = levelCount;
  return m;
}

ModeInfo MakeGame1() {
  ModeInfo m =
      LevelBased("game1", SceneType::Game1, MainGameType::Game1, "Game1", "Level1", GamePrefs::MaxLevel);
  m.list.page = 1;
  m.list.root = "ScrollLR/Layou/Panel1";
  m.list.bottomBt = "Root/Bottm/Game1Bt";
  m.list.templateName = "LevelList1";
  m.list.itemName = "LevelItem ({0})";
  m.list.levelsPerPanel = GamePrefs::panelLevelCount;
  m.list.starList = true;
  m.list.panelNeedStarCount = GamePrefs::panelNeedStarCount;
  m.list.iconAtlas = "LevelIcon";
  m.list.levelsPerIconAtlas = 100;
  m.list.iconAtlasCount = 4;
  m.list.rateAt = {15, 45, 120, 240};
  m.list.winScrollDelay = 1.f;
  m.inGame = GridScreen("Root/Game1", true);
  // Filled by position: stars, passed, firstWin, chosen, choose, setPassed, bestSteps. The null at
  // passed makes PassedCount return 0 for this mode, whose progress is counted in stars.
  m.progress = {&GamePrefs::LevelStar1,
                nullptr,
                nullptr,
                &GamePrefs::ChooseLevel,
                &GamePrefs::SetChooseLevel,
                nullptr,
                &GamePrefs::PuzzleStepCount1};
  return m;
}

ModeInfo MakeGame2() {
  ModeInfo m =
      LevelBased("game2", SceneType::Game2, MainGameType::Game2, "Game2", "Level2", GamePrefs::MaxLevel2);
  m.list = PassesList(2, "ScrollLR/Layou/Panel2", "Root/Bottm/Game2Bt");
  m.inGame = GridScreen("Root/Game2", false);
  m.progress = {&GamePrefs::LevelStar2,      &GamePrefs::PassLevel2,      &GamePrefs::LevelStar2IsWin,
                &GamePrefs::ChooseLevel2,    &GamePrefs::SetChooseLevel2, &GamePrefs::SetPassLevel2,
                &GamePrefs::PuzzleStepCount2};
  return m;
}

// The dot-line puzzle: Game 4 in the scenes, MainGameType::Game3 and the "3" keys in the store.
ModeInfo MakeGame4() {
  ModeInfo m =
      LevelBased("game4", SceneType::Game4, MainGameType::Game3, "Game3", "Level3", GamePrefs::MaxLevel3);
  m.list = PassesList(0, "ScrollLR/Layou/Panel3", "Root/Bottm/Game3Bt");
  m.inGame = GridScreen("Root/Game3", false);
  // Six values for seven fields: bestSteps falls back to nullptr, so this record names no best
  // step count.
  m.progress = {&GamePrefs::LevelStar3,   &GamePrefs::PassLevel3,      &GamePrefs::LevelStar3IsWin,
                &GamePrefs::ChooseLevel3, &GamePrefs::SetChooseLevel3, &GamePrefs::SetPassLevel3};
  return m;
}

// mainGameType stays empty, so LevelBased() is false and a search by MainGameType passes this
// record over.
ModeInfo MakeGame3() {
  ModeInfo m;
  m.id = "game3";
  m.scene = SceneType::Game3;
  m.home.button = "Root/L_Layout/LayeStacking";
  m.home.scene = SceneType::Game3;
  m.home.guideScene = SceneType::Game3Guide;
  m.home.guideDone = &GamePrefs::GameGuide3;
  return m;
}

ModeInfo MakeGame5() {
  ModeInfo m;
  m.id = "game5";
  m.scene = SceneType::Game5;
  m.home.button = "Root/L_Layout/Fruit";
  m.home.scene = SceneType::Game5;
  return m;
}

// inGame is left at its default, so usesUIGame stays false although the mode has levels and a
// list.
ModeInfo MakeConquest() {
  ModeInfo m = LevelBased("conquest", SceneType::Game_Conquest, MainGameType::Game_Conquest, "Game_Conquest",
                          "Levels_Conquest/Encrypt", GamePrefs::MaxLevel_Conquest);
  m.list = PassesList(3, "ScrollLR/Layou/Panel4", "Root/Bottm/Game4Bt");
  m.progress = {&GamePrefs::LevelStar_Conquest,      &GamePrefs::PassLevel_Conquest,
                &GamePrefs::LevelStar_ConquestIsWin, &GamePrefs::ChooseLevel_Conquest,
                &GamePrefs::SetChooseLevel_Conquest, &GamePrefs::SetPassLevel_Conquest};
  return m;
}

// Both scene fields stay None; the button opens the screen named in home.screen, so EntryScene has
// no scene to give for this mode.
ModeInfo MakePolygon() {
  ModeInfo m;
  m.id = "polygon";
  m.home.button = "Root/L_Layout/Polygon";
  m.home.screen = "UIPolygon_PolygonPuzzle";
  m.home.keepsCoins = true;
  return m;
}

// Game1(), Game2() and Game4() index the first three places, so a new record belongs after them.
// The array is static and const, which keeps references, pointers and spans into it valid for the
// run.
const std::array<ModeInfo, 7>& Table() {
  static const std::array<ModeInfo, 7> table{MakeGame1(), MakeGame2(),    MakeGame4(),  MakeGame3(),
                                             MakeGame5(), MakeConquest(), MakePolygon()};
  return table;
}

}  // namespace

// isSave false asks the accessor for a read; prefs is still non-const because the same member
// function also saves.
int ModeInfo::Stars(GamePrefs& prefs, int level) const {
  return progress.stars ? (prefs.*progress.stars)(level, false, 0) : 0;
}

int ModeInfo::ChosenLevel(const GamePrefs& prefs) const {
  return progress.chosen ? (prefs.*progress.chosen)() : 0;
}

void ModeInfo::Choose(GamePrefs& prefs, int level) const {
  if (progress.choose) (prefs.*progress.choose)(level);
}

int ModeInfo::PassedCount(const GamePrefs& prefs) const {
  return progress.passed ? (prefs.*progress.passed)() : 0;
}

// With GameGuide3() false, Game 3 opens Game3Guide, and once it is true, Game3. Game 5 has no
// guideDone accessor, so it goes straight to home.scene.
SceneType ModeInfo::EntryScene(const GamePrefs& prefs) const {
  const bool guided = home.guideDone && !(prefs.*home.guideDone)();
  return guided ? home.guideScene : home.scene;
}

namespace Modes {

std::span<const ModeInfo> All() { return Table(); }

const ModeInfo& Game1() { return Table()[0]; }
const ModeInfo& Game2() { return Table()[1]; }
const ModeInfo& Game4() { return Table()[2]; }

// An empty optional never equals a value, so records without a MainGameType are skipped without a
// separate test.
const ModeInfo* Find(MainGameType type) {
  for (const ModeInfo& m : Table())
    if (m.mainGameType == type) return &m;
  return nullptr;
}

const ModeInfo* Find(std::string_view id) {
  for (const ModeInfo& m : Table())
    if (m.id == id) return &m;
  return nullptr;
}

}  // namespace Modes

std::string_view MainGameTypeName(MainGameType type) {
  const ModeInfo* m = Modes::Find(type);
  return m ? m->mainGameTypeName : std::string_view{};
}

SceneType SceneOf(MainGameType type) {
  const ModeInfo* m = Modes::Find(type);
  return m ? m->scene : SceneType::None;
}

}  // namespace Game
