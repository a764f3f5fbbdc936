/*
 * Checks the rules behind the level lists without a screen: which panels and levels are open, what
 * a button shows, what a press does and where a showing scrolls. The fixture writes progress
 * through GamePrefs into a store file, and a LevelListModel reads it together with the level
 * table. Show() takes the win state as plain input and returns a plan, so celebration and
 * scrolling can be checked as values. The last two tests cover panel placing and scroll arithmetic
 * and need no store.
 */
#include "game/levels/level_list.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/store/kv_store.h"
#include "tests/engine/store/temp_dir.h"

namespace Game {
namespace {

// Preferences on a store file in a temp folder; Reopen() simulates the next run.
class LevelListTest : public ::testing::Test {
 protected:
  void SetUp() override { Reopen(); }

  // The preferences hold a raw pointer to the store, so they go first and are rebuilt last. The
  // commit puts written values in the file, and assigning the new store destroys the old one
  // before Open() runs.
  void Reopen() {
    prefs_.reset();
    if (store_) {
      ASSERT_TRUE(store_->Commit());
    }
    store_ = std::make_unique<eng::KvStore>();
    ASSERT_TRUE(store_->Open(dir_.File("prefs.db")));
    prefs_ = std::make_unique<GamePrefs>(store_.get());
  }

  // Builds a new model per call, so what a second List() sees must have been left in prefs_ or
  // table_. Don't keep a model across Reopen(), which replaces prefs_.
  LevelListModel List(MainGameType mode = MainGameType::Game1) {
    return LevelListModel(LevelListConfig::For(mode), prefs_.get(), &table_);
  }

  // Three stars on each of levels first … last.
  void Stars3(int first, int last) {
    for (int n = first; n <= last; ++n) prefs_->LevelStar1(n, true, 3);
  }

  eng::test::TempDir dir_;
  std::unique_ptr<eng::KvStore> store_;
  std::unique_ptr<GamePrefs> prefs_;
  TBL_Level table_;
};

// Panel k needs 48 * k stars: 16 levels with 3 stars give 48, exactly enough for panel 1 and half
// of the 96 for panel 2. The last case has 108 * 3 = 324 stars against 17 * 48 = 816.
TEST_F(LevelListTest, Game1PanelsUnlockEvery48Stars) {
  struct Case {
    int starredLevels;  // levels 1..n hold 3 stars
    int panel;
    bool locked;
    std::string fillText;
    std::string titleArg;
    float fill;
  };
  const std::vector<Case> cases = {
      {0, 0, false, "", "", 0.f},
      {0, 1, true, "0/48", "<size=45>48</size>", 0.f},
      {0, 2, true, "0/96", "<size=45>96</size>", 0.f},
      {16, 1, false, "", "", 0.f},
      {16, 2, true, "48/96", "<size=45>96</size>", 0.5f},
      {108, 17, true, "324/816", "<size=45>816</size>", 324.f / 816.f},
  };
  for (const Case& c : cases) {
    store_->DeleteAll();
    Reopen();
    Stars3(1, c.starredLevels);
    const PanelState p = List().Panel(c.panel);
    SCOPED_TRACE("stars on " + std::to_string(c.starredLevels) + ", panel " + std::to_string(c.panel));
    EXPECT_TRUE(p.exists);
    EXPECT_EQ(p.firstLevel, 18 * c.panel + 1);
    EXPECT_EQ(p.levelCount, 18);
    EXPECT_EQ(p.showLine, c.panel > 0);
    EXPECT_EQ(p.locked, c.locked);
    EXPECT_EQ(p.fillText, c.fillText);
    EXPECT_EQ(p.titleArg, c.titleArg);
    EXPECT_EQ(p.titleKey, c.locked ? "UIMain_PanelTitle" : "");
    EXPECT_FLOAT_EQ(p.fill, c.fill);
    // Every button of a locked panel shows the lock and ignores presses.
    const LevelState b = List().Level(p.firstLevel + 3);
    EXPECT_EQ(b.lockOverlay, c.locked);
    EXPECT_EQ(b.icon.empty(), c.locked);
    // The level pressed has no star in any of the cases, yet it starts when its panel is open:
    // here the panel's lock decides, not the level before it. With 16 starred levels, level 22
    // starts and level 40 does not.
    EXPECT_EQ(List().Press(p.firstLevel + 3), c.locked ? LevelPress::None : LevelPress::Start);
  }
}

// The panel count is the level count divided by the panel size, rounded up: 836 / 22 = 38, while
// 600 / 22 gives 27 full panels and a partial one that begins at 27 * 22 + 1 = 595.
TEST_F(LevelListTest, PanelsCoverEveryLevelOfEachMode) {
  struct Case {
    MainGameType mode;
    int panels;
    int lastFirst;
    int lastCount;
  };
  // 600 is not a multiple of 22: the last panel holds the remaining 6 levels.
  const std::vector<Case> cases = {{MainGameType::Game1, 18, 307, 18},
                                   {MainGameType::Game2, 38, 815, 22},
                                   {MainGameType::Game3, 28, 595, 6},
                                   {MainGameType::Game_Conquest, 28, 595, 6}};
  for (const Case& c : cases) {
    const LevelListModel list = List(c.mode);
    EXPECT_EQ(list.PanelCount(), c.panels);
    const PanelState last = list.Panel(c.panels - 1);
    EXPECT_EQ(last.firstLevel, c.lastFirst);
    EXPECT_EQ(last.levelCount, c.lastCount);
    EXPECT_EQ(last.locked, c.mode == MainGameType::Game1);  // a fresh store has no stars
    EXPECT_FALSE(list.Panel(c.panels).exists);
    EXPECT_FALSE(list.Panel(-1).exists);
  }
}

// The atlas number is the level divided by 100, rounded down, so 99 is in LevelIcon0 and 100 in
// LevelIcon1. A level without a star is tinted.
TEST_F(LevelListTest, Game1ButtonIconAtlasAndTint) {
  Stars3(1, 299);  // every panel open; 300 … 324 have no star
  struct Case {
    int level;
    std::string atlas;
    bool tinted;
  };
  for (const Case& c : std::vector<Case>{{1, "LevelIcon0", false},
                                         {99, "LevelIcon0", false},
                                         {100, "LevelIcon1", false},
                                         {199, "LevelIcon1", false},
                                         {200, "LevelIcon2", false},
                                         {299, "LevelIcon2", false},
                                         {300, "LevelIcon3", true},
                                         {324, "LevelIcon3", true}}) {
    const LevelState s = List().Level(c.level);
    EXPECT_EQ(s.atlas, c.atlas) << c.level;
    EXPECT_EQ(s.icon, std::to_string(c.level));
    EXPECT_EQ(s.tinted, c.tinted) << c.level;
    EXPECT_EQ(s.stars, c.tinted ? 0 : 3);
    EXPECT_TRUE(s.numberText.empty());
  }
  EXPECT_FALSE(List().Level(0).exists);
  EXPECT_FALSE(List().Level(325).exists);
  EXPECT_EQ(List().Press(325), LevelPress::None);
}

// A badge needs an open panel, a table row with Ad true, no star on the level and no earlier
// successful advert. Of levels 20 to 23, the data below leaves just 20 meeting them.
TEST_F(LevelListTest, AdvertBadgeGoesOnlyWithASuccessfulAdvertAndStaysGone) {
  table_.RestartLoadData(R"([{"Key":20,"Ad":true},{"Key":21,"Ad":true},{"Key":22}])");
  Stars3(1, 16);  // panel 1 (levels 19-36) open
  prefs_->LevelStar1(21, true, 1);

  EXPECT_TRUE(List().Level(20).adBadge);
  EXPECT_FALSE(List().Level(21).adBadge);  // a star removes the badge
  EXPECT_FALSE(List().Level(22).adBadge);  // row without Ad
  EXPECT_FALSE(List().Level(23).adBadge);  // no row

  EXPECT_EQ(List().Press(20), LevelPress::WatchAdvert);
  List().AdvertResult(20, false);
  EXPECT_EQ(List().Press(20), LevelPress::WatchAdvert);

  List().AdvertResult(20, true);
  EXPECT_FALSE(List().Level(20).adBadge);
  EXPECT_EQ(List().Press(20), LevelPress::Start);  // second press starts it
  // The new run shows that the unlock is in the file and not just in memory. With 0 stars on the
  // level, it is the unlock that keeps the badge away.
  Reopen();
  EXPECT_FALSE(List().Level(20).adBadge);
  EXPECT_EQ(List().Level(20).stars, 0);
}

TEST_F(LevelListTest, AdvertLockedLevelInALockedPanelShowsOnlyTheLock) {
  table_.RestartLoadData(R"([{"Key":20,"Ad":true}])");
  const LevelState s = List().Level(20);
  EXPECT_TRUE(s.lockOverlay);
  EXPECT_FALSE(s.adBadge);
  EXPECT_EQ(List().Press(20), LevelPress::None);
}

// The old passed flag is kept under "LevelStar" plus the level, star counts under "LevelStar1"
// plus the level. Reading a level whose old flag is set raises it to 3 stars. The flagged levels
// here are ones whose flag key cannot be the star key of a real level.
TEST_F(LevelListTest, OldPassedFlagUpgradesToThreeStars) {
  struct Case {
    int level;
    int stored;
    bool oldFlag;
    int shown;
  };
  const std::vector<Case> cases = {
      {5, 2, true, 3},   {5, 0, true, 3}, {5, 3, true, 3},
      {5, 1, false, 1},  {1, 0, true, 3},  // "LevelStar1" itself is no level's star key
      {10, 0, true, 3},                    // "LevelStar10" would be level 0
      {105, 0, true, 3},                   // "LevelStar105" would be level "05"
  };
  for (const Case& c : cases) {
    store_->DeleteAll();
    Reopen();
    if (c.stored > 0) prefs_->LevelStar1(c.level, true, c.stored);
    if (c.oldFlag) prefs_->LevelStar(c.level, true, true);
    // Open every panel without touching the level under test.
    LevelListConfig cfg = LevelListConfig::For(MainGameType::Game1);
    // Level 105 is in panel 5, which would otherwise need 240 stars; a need of 0 opens it without
    // adding stars to the total.
    cfg.panelNeedStarCount = 0;
    LevelListModel list(cfg, prefs_.get(), &table_);
    // Taken before Level(), because that read performs the upgrade and changes the total: a stored
    // 2 shown as 3 adds 1, a stored 3 adds nothing.
    const int before = prefs_->allStarCount();
    EXPECT_EQ(list.Level(c.level).stars, c.shown) << c.level;
    EXPECT_EQ(prefs_->LevelStar1(c.level), c.shown) << "stored from now on";
    EXPECT_EQ(prefs_->allStarCount(), before + c.shown - c.stored);
  }
}

TEST_F(LevelListTest, StarsOfOneLevelAreNotReadAsAnotherLevelsOldFlag) {
  // "LevelStar1" + 2 and "LevelStar" + 12 are one key: one star on level 2 is no old flag of 12.
  prefs_->LevelStar1(2, true, 1);
  EXPECT_EQ(List().Level(12).stars, 0);
  EXPECT_EQ(prefs_->LevelStar1(12), 0);
  EXPECT_EQ(prefs_->allStarCount(), 1);
}

// Progress here is a count of passed levels. With 10 passed, 11 is the current level and can be
// started, and those from 12 on are locked and show no number. Stars are kept apart: level 1 is
// passed and still shows 0.
TEST_F(LevelListTest, OtherListsShowPassedCurrentAndLockedLevels) {
  prefs_->SetPassLevel2(10);
  prefs_->LevelStar2(10, true, 2);
  struct Case {
    int level;
    std::string icon;
    int stars;
    std::string number;
    LevelPress press;
  };
  for (const Case& c : std::vector<Case>{{1, "LevelPass", 0, "1", LevelPress::Start},
                                         {10, "LevelPass", 2, "10", LevelPress::Start},
                                         {11, "LevelCur", 0, "11", LevelPress::Start},
                                         {12, "LevelNo", 0, "", LevelPress::None},
                                         {836, "LevelNo", 0, "", LevelPress::None}}) {
    LevelListModel list = List(MainGameType::Game2);
    const LevelState s = list.Level(c.level);
    EXPECT_EQ(s.atlas, "Level2");
    EXPECT_EQ(s.icon, c.icon) << c.level;
    EXPECT_EQ(s.stars, c.stars) << c.level;
    EXPECT_EQ(s.numberText, c.number) << c.level;
    EXPECT_FALSE(s.adBadge);
    EXPECT_EQ(list.Press(c.level), c.press) << c.level;
  }
  EXPECT_FALSE(List(MainGameType::Game2).Level(837).exists);
  // Each list reads its own mode's keys.
  prefs_->SetPassLevel3(3);
  EXPECT_EQ(List(MainGameType::Game3).Level(4).icon, "LevelCur");
  EXPECT_EQ(List(MainGameType::Game_Conquest).Level(2).icon, "LevelNo");
}

// The number is clamped to the mode's range before it is stored: 400 becomes 324 and 0 becomes 1.
TEST_F(LevelListTest, ChooseStoresTheModesChosenLevel) {
  List().Choose(400);
  EXPECT_EQ(prefs_->chooseLevel, 324);
  List(MainGameType::Game2).Choose(12);
  List(MainGameType::Game3).Choose(0);
  List(MainGameType::Game_Conquest).Choose(7);
  EXPECT_EQ(prefs_->chooseLevel2(), 12);
  EXPECT_EQ(prefs_->chooseLevel3(), 1);
  EXPECT_EQ(prefs_->chooseLevel_Conquest(), 7);
}

// The target is the level after the highest starred one, 300 giving 301, while 323 and 324 are
// their own targets. With no star it is level 1.
TEST_F(LevelListTest, Game1FirstShowingScrollsPastTheHighestStarredLevel) {
  for (auto [highest, target] :
       std::vector<std::pair<int, int>>{{0, 1}, {5, 6}, {300, 301}, {323, 323}, {324, 324}}) {
    store_->DeleteAll();
    Reopen();
    prefs_->LevelStar1(2, true, highest > 2 ? 1 : 0);  // a lower starred level is passed over
    if (highest > 0) prefs_->LevelStar1(highest, true, 1);
    // The input says a win is waiting, but a first showing leaves clearIsWin false, so the win is
    // kept for a later showing.
    const ShowPlan plan = List().Show(true, {MainGameType::Game1, true, 0});
    EXPECT_EQ(plan.scrollTo, target) << highest;
    EXPECT_TRUE(plan.animate);
    EXPECT_EQ(plan.wonLevel, 0);  // the first showing celebrates nothing
    EXPECT_FALSE(plan.clearIsWin);
  }
}

// A pending level comes before the next unpassed one, so 7 is chosen over 11, and clearToLevel
// tells the caller that it is used up. With 836 passed the target stays on the last level.
TEST_F(LevelListTest, OtherListsFirstShowingJumpsToThePendingOrNextLevel) {
  prefs_->SetPassLevel2(10);
  ShowPlan plan = List(MainGameType::Game2).Show(true, {MainGameType::Game2, false, 7});
  EXPECT_EQ(plan.scrollTo, 7);
  EXPECT_TRUE(plan.clearToLevel);
  EXPECT_FALSE(plan.animate);
  plan = List(MainGameType::Game2).Show(true, {MainGameType::Game2, false, 0});
  EXPECT_EQ(plan.scrollTo, 11);
  EXPECT_FALSE(plan.clearToLevel);
  prefs_->SetPassLevel2(836);
  EXPECT_EQ(List(MainGameType::Game2).Show(true, {}).scrollTo, 836);
}

// A later showing celebrates the chosen level and scrolls to the one after it. The rating opens at
// 15 stars but not at 16, and a set UIRateIsOk holds it back.
TEST_F(LevelListTest, Game1WinIsCelebratedOnceByItsOwnList) {
  Stars3(1, 4);
  prefs_->LevelStar1(5, true, 3);  // 15 stars in all
  prefs_->SetChooseLevel(5);
  ShowPlan plan = List().Show(false, {MainGameType::Game1, true, 0});
  EXPECT_TRUE(plan.clearIsWin);
  EXPECT_EQ(plan.wonLevel, 5);
  EXPECT_EQ(plan.wonStars, 3);
  EXPECT_EQ(plan.scrollTo, 6);
  EXPECT_TRUE(plan.animate);
  EXPECT_FLOAT_EQ(plan.delay, 1.f);
  EXPECT_TRUE(plan.openRate);

  prefs_->SetUIRateIsOk(1);
  EXPECT_FALSE(List().Show(false, {MainGameType::Game1, true, 0}).openRate);
  prefs_->SetUIRateIsOk(0);
  prefs_->LevelStar1(6, true, 1);  // 16 stars: no rating
  EXPECT_FALSE(List().Show(false, {MainGameType::Game1, true, 0}).openRate);

  // Another mode's win, or no win: nothing happens and isWin stays for its own list.
  for (const ShowInput& in :
       {ShowInput{MainGameType::Game2, true, 0}, ShowInput{MainGameType::Game1, false, 0}}) {
    plan = List().Show(false, in);
    EXPECT_EQ(plan.scrollTo, 0);
    EXPECT_EQ(plan.wonLevel, 0);
    EXPECT_FALSE(plan.clearIsWin);
  }
  prefs_->SetChooseLevel(324);
  EXPECT_EQ(List().Show(false, {MainGameType::Game1, true, 0}).scrollTo, 324);
}

// Show() reads the level's win flag and then sets it, so two equal calls give different plans: the
// second has firstWin false and the two Pass animations. An extra call would use up the first win.
TEST_F(LevelListTest, OtherListsWinReadsThenSetsTheFirstWinFlag) {
  prefs_->SetPassLevel3(5);
  prefs_->SetChooseLevel3(5);
  ShowPlan plan = List(MainGameType::Game3).Show(false, {MainGameType::Game3, true, 0});
  EXPECT_TRUE(plan.firstWin);
  EXPECT_EQ(plan.hintAnim, "Level2WinHint");
  EXPECT_EQ(plan.winAnim, "Level2Win");
  EXPECT_EQ(plan.scrollTo, 6);
  EXPECT_FLOAT_EQ(plan.delay, 1.5f);
  EXPECT_TRUE(plan.openRate);  // 5 passed
  EXPECT_TRUE(prefs_->LevelStar3IsWin(5));

  plan = List(MainGameType::Game3).Show(false, {MainGameType::Game3, true, 0});
  EXPECT_FALSE(plan.firstWin);
  EXPECT_EQ(plan.hintAnim, "Level2WinPassHint");
  EXPECT_EQ(plan.winAnim, "Level2WinPass");

  // A replay of an already celebrated level beyond the passed count still plays "Level2Win".
  prefs_->SetChooseLevel_Conquest(9);
  prefs_->LevelStar_ConquestIsWin(9, true, true);
  prefs_->SetPassLevel_Conquest(4);
  plan = List(MainGameType::Game_Conquest).Show(false, {MainGameType::Game_Conquest, true, 0});
  EXPECT_FALSE(plan.firstWin);
  // Level 9 has its flag set but lies above the 4 passed levels, so the Pass animation needs both
  // the flag and a level within the passed count.
  EXPECT_EQ(plan.winAnim, "Level2Win");
  EXPECT_FALSE(plan.openRate);
}

// The panel index is y / panelHeight rounded down and held at 0 or above: 150 gives 1, -40 gives
// 0. Even indexes use copy 0 and odd ones copy 1. The steps share one placer, so their order
// matters: y 50 places nothing because index 0 is already there, unless forced.
TEST(PanelPlacerTest, PlacesTheTwoCopiesOnlyWhenTheTopPanelChanges) {
  PanelPlacer placer;
  EXPECT_EQ(placer.lastNum(), -1);
  struct Step {
    float y;
    bool force;
    bool placed;
    int k;
    int copy;
    bool hasNext;
  };
  // panelHeight 100, three panels (total 300).
  const std::vector<Step> steps = {{0, false, true, 0, 0, true},    {50, false, false, 0, 0, true},
                                   {50, true, true, 0, 0, true},    {150, false, true, 1, 1, true},
                                   {250, false, true, 2, 0, false}, {-40, false, true, 0, 0, true}};
  for (const Step& s : steps) {
    const auto p = placer.Place(s.y, 100.f, 300.f, s.force);
    ASSERT_EQ(p.has_value(), s.placed) << s.y;
    if (!p) continue;
    EXPECT_EQ(p->k, s.k);
    EXPECT_EQ(p->copy, s.copy);
    EXPECT_FLOAT_EQ(p->y, -100.f * s.k);
    EXPECT_EQ(p->hasNext, s.hasNext) << s.y;
    EXPECT_EQ(placer.lastNum(), s.k);
  }
  EXPECT_FALSE(placer.Place(10, 0.f, 300.f, true).has_value());
}

// 1 is the top of the list and 0 the bottom. Level 19, the first of panel 1, ends up 400 down the
// range of 16000, giving 0.975. Level 324 is in panel 17, whose top at 17000 lies beyond that
// range, so the value stops at 0.
TEST(ToLevelScrollValueTest, BringsTheLevelsPanelIntoView) {
  // Panel height 1000, content 18000, screen 2000: range 16000.
  EXPECT_FLOAT_EQ(ToLevelScrollValue(1, 18, 1000, -100, 18000, 2000), 1.f);  // near the top
  EXPECT_FLOAT_EQ(ToLevelScrollValue(19, 18, 1000, -100, 18000, 2000), 1.f - 400.f / 16000.f);
  EXPECT_FLOAT_EQ(ToLevelScrollValue(324, 18, 1000, -100, 18000, 2000), 0.f);  // clamped at the bottom
  EXPECT_FLOAT_EQ(ToLevelScrollValue(40, 18, 1000, 0, 1500, 2000), 1.f);       // content fits the screen
}

}  // namespace
}  // namespace Game
