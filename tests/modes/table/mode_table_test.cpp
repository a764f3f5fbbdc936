// The mode table: every mode once, the level-based modes' scenes and MainGameType names, their
// lists on distinct pages, and their progress stored under exactly the keys the game has always
// used (a player's progress must read the same after the table replaced the switches).
#include "game/modes/mode_table.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "engine/store/kv_store.h"
#include "game/prefs/game_prefs.h"
#include "tests/engine/store/temp_dir.h"

namespace Game {
namespace {

TEST(ModeTable, LevelBasedModesMapToTheirScenesAndNames) {
  struct Case {
    MainGameType type;
    int value;
    const char* name;
    SceneType scene;
    int levels;
    const char* bundle;
  };
  // Game3 pairs with SceneType::Game4, so a scene can't be worked out from the mode's name or
  // number.
  const Case cases[] = {{MainGameType::Game1, 0, "Game1", SceneType::Game1, 324, "Level1"},
                        {MainGameType::Game2, 1, "Game2", SceneType::Game2, 836, "Level2"},
                        {MainGameType::Game3, 2, "Game3", SceneType::Game4, 600, "Level3"},
                        {MainGameType::Game_Conquest, 3, "Game_Conquest", SceneType::Game_Conquest, 600,
                         "Levels_Conquest/Encrypt"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(static_cast<int>(c.type), c.value);
    EXPECT_EQ(MainGameTypeName(c.type), c.name);
    EXPECT_EQ(SceneOf(c.type), c.scene);
    const ModeInfo* m = Modes::Find(c.type);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->levelCount, c.levels);
    EXPECT_EQ(m->levelBundle, c.bundle);
  }
  // 9 lies outside the values 0 to 3 above, so each lookup has to give its own empty answer (None,
  // an empty name, a null pointer) instead of some row.
  EXPECT_EQ(SceneOf(static_cast<MainGameType>(9)), SceneType::None);
  EXPECT_EQ(MainGameTypeName(static_cast<MainGameType>(9)), "");
  EXPECT_EQ(Modes::Find(static_cast<MainGameType>(9)), nullptr);
}

TEST(ModeTable, EveryModeOnceAndEveryListOnItsOwnPage) {
  std::set<std::string_view> ids;
  std::set<int> pages;
  std::set<std::string_view> buttons;
  for (const ModeInfo& m : Modes::All()) {
    SCOPED_TRACE(std::string(m.id));
    EXPECT_TRUE(ids.insert(m.id).second);
    // Compares addresses: Find by id has to return the table's own row, not a copy of it.
    EXPECT_EQ(Modes::Find(m.id), &m);
    // Holds in both directions: a negative page means no list, and such a mode must not be
    // level-based.
    EXPECT_EQ(m.LevelBased(), m.list.page >= 0) << "a level-based mode has a list, and only it";
    if (m.list.page >= 0) {
      EXPECT_TRUE(pages.insert(m.list.page).second);
      EXPECT_TRUE(m.progress.stars && m.progress.chosen && m.progress.choose);
      EXPECT_GT(m.levelCount, 0);
    }
    // Modes without a home button are left out, since a second empty name would count as a
    // duplicate in the set.
    if (!m.home.button.empty()) {
      EXPECT_TRUE(buttons.insert(m.home.button).second);
    }
    EXPECT_TRUE(m.LevelBased() || !m.home.button.empty()) << "every mode can be reached from home";
  }
  // Seven ids against four pages: four modes are level-based, and the other three must each have a
  // home button.
  EXPECT_EQ(ids.size(), 7u);
  EXPECT_EQ(pages, (std::set<int>{0, 1, 2, 3}));
  EXPECT_EQ(&Modes::Game1(), Modes::Find(MainGameType::Game1));
}

class ModeProgressTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(store_.Open(dir_.File("prefs.db")));
    prefs_ = std::make_unique<GamePrefs>(&store_);
  }
  // Members are destroyed in reverse order, so prefs_ goes before the store_ it points to, and
  // store_ before the dir_ that holds its file.
  eng::test::TempDir dir_;
  eng::KvStore store_;
  std::unique_ptr<GamePrefs> prefs_;
};

TEST_F(ModeProgressTest, ProgressReadsTheKeysStoredToday) {
  struct Case {
    MainGameType type;
    const char* starKey;    // + level
    const char* passedKey;  // "" for none
    const char* firstWinKey;
    const char* bestStepsKey;  // + level; "" for none
  };
  const Case cases[] = {
      {MainGameType::Game1, "LevelStar1", "", "", "PuzzleStepCount1_"},
      {MainGameType::Game2, "LevelStar2_", "PassLevel2", "LevelStar2IsWin_", "PuzzleStepCount2_"},
      {MainGameType::Game3, "LevelStar3_", "PassLevel3", "LevelStar3IsWin_", ""},
      {MainGameType::Game_Conquest, "LevelStar_Conquest_", "PassLevel_Conquest", "LevelStar_ConquestIsWin",
       ""}};
  for (const Case& c : cases) {
    const ModeInfo& m = *Modes::Find(c.type);
    SCOPED_TRACE(std::string(m.id));
    // The store is accessed under literal keys while the mode uses its own functions, so a key
    // that changed on either side fails here. Game1 has no separator before the level:
    // "LevelStar1" + "9" gives "LevelStar19".
    store_.SetInt(std::string(c.starKey) + "9", 2);
    EXPECT_EQ(m.Stars(*prefs_, 9), 2);
    if (*c.passedKey) {
      store_.SetInt(c.passedKey, 41);
      EXPECT_EQ(m.PassedCount(*prefs_), 41);
      // Calling through a null member pointer is undefined, so the test has to stop here if the
      // table holds none.
      ASSERT_NE(m.progress.firstWin, nullptr);
      (prefs_.get()->*m.progress.firstWin)(9, true, true);
      EXPECT_NE(store_.GetInt(std::string(c.firstWinKey) + "9", 0), 0);
      ASSERT_NE(m.progress.setPassed, nullptr);
      (prefs_.get()->*m.progress.setPassed)(42);
      // 42 differs from the 41 stored above, so reading it back proves that the setter wrote this
      // key.
      EXPECT_EQ(store_.GetInt(c.passedKey, 0), 42);
    } else {
      // Without a passed key the count still has to read as 0, and both function pointers stay
      // null.
      EXPECT_EQ(m.PassedCount(*prefs_), 0);
      EXPECT_EQ(m.progress.firstWin, nullptr);
      EXPECT_EQ(m.progress.setPassed, nullptr);
    }
    if (*c.bestStepsKey) {
      ASSERT_NE(m.progress.bestSteps, nullptr);
      (prefs_.get()->*m.progress.bestSteps)(9, true, 6);
      EXPECT_EQ(store_.GetInt(std::string(c.bestStepsKey) + "9", 0), 6);
    } else {
      EXPECT_EQ(m.progress.bestSteps, nullptr);
    }
    // The chosen level is clamped to the mode's levels.
    m.Choose(*prefs_, m.levelCount + 50);
    // For Game1, 324 + 50 = 374 is asked for and 324 comes back.
    EXPECT_EQ(m.ChosenLevel(*prefs_), m.levelCount);
    m.Choose(*prefs_, 5);
    EXPECT_EQ(m.ChosenLevel(*prefs_), 5);
  }
}

}  // namespace
}  // namespace Game
