/*
 * Checks the game's stored preferences against a key-value store: the exact key, default and value
 * of each listed entry, then the rules for clamping, star totals, daily keys, the Game 3 record
 * and whole-game snapshots. A table of entries with read and write functions drives the broad
 * tests, while the later ones work through single rules. Most tests build their own GamePrefs on
 * the fixture's store, and the clock must be fixed before the table is used because some of its
 * keys contain a date.
 */
#include "game/prefs/game_prefs.h"

#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "tests/engine/store/temp_dir.h"

namespace Game {
namespace {

using namespace std::chrono;

// Noon leaves twelve hours on either side, so a test can reach 23:59 or midnight of a day by
// adding or subtracting hours. Local time without a zone keeps the date independent of the
// machine.
constexpr local_seconds At(int y, unsigned m, unsigned d) {
  return local_days{year{y} / month{m} / day{d}} + hours{12};
}

// One stored entry: its exact key, the value a fresh store reads, and a value to write. Booleans
// and "1 = yes" entries are read as 0/1.
struct Entry {
  std::string key;
  int def;
  int written;
  std::function<int(GamePrefs&)> read;
  std::function<void(GamePrefs&, int)> write;
};

// Keys are spelled out as literals, so a renamed key, which would lose players' saved values,
// fails a test. Numbers are often joined on without a separator: level 7 under "LevelStar1" gives
// "LevelStar17". Each written value differs from its default, so a write that did nothing is
// noticed.
std::vector<Entry> AllEntries() {
  // Must be the same day as the one Fix sets, or the daily entries would be looked up under other
  // keys.
  const std::string day = "20240309";
  return {
      {"CoinCount", 200, 5000, [](GamePrefs& p) { return p.CoinCount(); },
       [](GamePrefs& p, int v) { p.SetCoinCount(v); }},
      {"Props0", 3, 9, [](GamePrefs& p) { return p.Props(PropsType::Hint); },
       [](GamePrefs& p, int v) { p.Props(PropsType::Hint, true, v); }},
      {"PropsBuyCount_Hint" + day, 0, 2, [](GamePrefs& p) { return p.PropsBuyCount_Hint(); },
       [](GamePrefs& p, int v) { p.SetPropsBuyCount_Hint(v); }},
      {"AdCoinCount" + day, 0, 4, [](GamePrefs& p) { return p.AdCoinCount(); },
       [](GamePrefs& p, int v) { p.SetAdCoinCount(v); }},
      {"DB_IsGetGift" + day, 0, 1, [](GamePrefs& p) { return int{p.DB_IsGetGift()}; },
       [](GamePrefs& p, int v) { p.SetDB_IsGetGift(v); }},
      {"LevelStar17", 0, 2, [](GamePrefs& p) { return p.LevelStar1(7); },
       [](GamePrefs& p, int v) { p.LevelStar1(7, true, v); }},
      {"LevelStar25", 0, 1, [](GamePrefs& p) { return int{p.LevelStar(25)}; },
       [](GamePrefs& p, int v) { p.LevelStar(25, true, v == 1); }},
      {"PD_IsUnlockAd40", 0, 1, [](GamePrefs& p) { return int{p.PD_IsUnlockAd(40)}; },
       [](GamePrefs& p, int v) { p.PD_IsUnlockAd(40, true, v == 1); }},
      {"PuzzleStepCount1_3", 0, 17, [](GamePrefs& p) { return p.PuzzleStepCount1(3); },
       [](GamePrefs& p, int v) { p.PuzzleStepCount1(3, true, v); }},
      {"PassLevel2", 0, 55, [](GamePrefs& p) { return p.PassLevel2(); },
       [](GamePrefs& p, int v) { p.SetPassLevel2(v); }},
      {"chooseLevel2", 1, 56, [](GamePrefs& p) { return p.chooseLevel2(); },
       [](GamePrefs& p, int v) { p.SetchooseLevel2(v); }},
      {"LevelStar2_10", 0, 3, [](GamePrefs& p) { return p.LevelStar2(10); },
       [](GamePrefs& p, int v) { p.LevelStar2(10, true, v); }},
      {"LevelStar2IsWin_10", 0, 1, [](GamePrefs& p) { return int{p.LevelStar2IsWin(10)}; },
       [](GamePrefs& p, int v) { p.LevelStar2IsWin(10, true, v == 1); }},
      {"PuzzleStepCount2_8", 0, 30, [](GamePrefs& p) { return p.PuzzleStepCount2(8); },
       [](GamePrefs& p, int v) { p.PuzzleStepCount2(8, true, v); }},
      {"PassLevel3", 0, 21, [](GamePrefs& p) { return p.PassLevel3(); },
       [](GamePrefs& p, int v) { p.SetPassLevel3(v); }},
      {"chooseLevel3", 1, 22, [](GamePrefs& p) { return p.ChooseLevel3(); },
       [](GamePrefs& p, int v) { p.SetChooseLevel3(v); }},
      {"LevelStar3_100", 0, 2, [](GamePrefs& p) { return p.LevelStar3(100); },
       [](GamePrefs& p, int v) { p.LevelStar3(100, true, v); }},
      {"LevelStar3IsWin_100", 0, 1, [](GamePrefs& p) { return int{p.LevelStar3IsWin(100)}; },
       [](GamePrefs& p, int v) { p.LevelStar3IsWin(100, true, v == 1); }},
      {"PassLevel_Conquest", 0, 9, [](GamePrefs& p) { return p.PassLevel_Conquest(); },
       [](GamePrefs& p, int v) { p.SetPassLevel_Conquest(v); }},
      {"chooseLevel_Conquest", 1, 10, [](GamePrefs& p) { return p.chooseLevel_Conquest(); },
       [](GamePrefs& p, int v) { p.SetchooseLevel_Conquest(v); }},
      {"LevelStar_Conquest_5", 0, 3, [](GamePrefs& p) { return p.LevelStar_Conquest(5); },
       [](GamePrefs& p, int v) { p.LevelStar_Conquest(5, true, v); }},
      {"LevelStar_ConquestIsWin5", 0, 1, [](GamePrefs& p) { return int{p.LevelStar_ConquestIsWin(5)}; },
       [](GamePrefs& p, int v) { p.LevelStar_ConquestIsWin(5, true, v == 1); }},
      {"Game_ConquestSpeedIndex", 0, 2, [](GamePrefs& p) { return p.Game_ConquestSpeedIndex(); },
       [](GamePrefs& p, int v) { p.SetGame_ConquestSpeedIndex(v); }},
      {"Game_ConquestSpeedUnlock", 0, 1, [](GamePrefs& p) { return int{p.Game_ConquestSpeedUnlock()}; },
       [](GamePrefs& p, int v) { p.SetGame_ConquestSpeedUnlock(v); }},
      {"GameGuide3", 0, 1, [](GamePrefs& p) { return int{p.GameGuide3()}; },
       [](GamePrefs& p, int v) { p.SetGameGuide3(v == 1); }},
      {"Game3RewardCount", 0, 6, [](GamePrefs& p) { return p.Game3RewardCount(); },
       [](GamePrefs& p, int v) { p.SetGame3RewardCount(v); }},
      {"Game5RewardCount", 0, 7, [](GamePrefs& p) { return p.Game5RewardCount(); },
       [](GamePrefs& p, int v) { p.SetGame5RewardCount(v); }},
      {"PuzzleFillValue", 0, 40, [](GamePrefs& p) { return p.PuzzleFillValue(); },
       [](GamePrefs& p, int v) { p.SetPuzzleFillValue(v); }},
      {"PuzzleClipReward", 0, 60, [](GamePrefs& p) { return p.PuzzleClipReward(); },
       [](GamePrefs& p, int v) { p.SetPuzzleClipReward(v); }},
      {"PuzzleNextClipReward4", 0, 11, [](GamePrefs& p) { return p.PuzzleNextClipReward(4); },
       [](GamePrefs& p, int v) { p.PuzzleNextClipReward(4, true, v); }},
      {"UIRateIsOk", 0, 1, [](GamePrefs& p) { return int{p.UIRateIsOk()}; },
       [](GamePrefs& p, int v) { p.SetUIRateIsOk(v); }},
      {"IsPrivatcy", 0, 1, [](GamePrefs& p) { return int{p.IsPrivatcy()}; },
       [](GamePrefs& p, int v) { p.SetIsPrivatcy(v); }},
      {"LogSw", 0, 1, [](GamePrefs& p) { return int{p.LogSw()}; },
       [](GamePrefs& p, int v) { p.SetLogSw(v == 1); }},
      {"LogOnlyfirst_open", 0, 1, [](GamePrefs& p) { return int{p.LogOnly("first_open")}; },
       [](GamePrefs& p, int) { p.LogOnlySet("first_open"); }},
  };
}

class GamePrefsTest : public ::testing::Test {
 protected:
  // A set on `store` whose clock reads 9 March 2024.
  static GamePrefs& Fix(GamePrefs& prefs) {
    // Without this the date would come from the default clock and the daily keys would change with
    // the day the test runs.
    prefs.SetNowTime([] { return At(2024, 3, 9); });
    return prefs;
  }

  // No test opens this store on a path, so its entries start empty for each test. The test that
  // needs a file opens its own stores.
  eng::KvStore store_;
};

TEST_F(GamePrefsTest, FreshStoreReadsEveryDefault) {
  GamePrefs prefs(&store_);
  Fix(prefs);
  // The key is printed on failure, as the loop would otherwise not tell which entry was wrong.
  for (const Entry& e : AllEntries()) EXPECT_EQ(e.read(prefs), e.def) << e.key;
  EXPECT_EQ(prefs.Game3SaveData(), std::nullopt);
  EXPECT_EQ(prefs.chooseLevel, 1);
  EXPECT_EQ(prefs.allStarCount(), 0);
  EXPECT_EQ(store_.PendingCount(), 0);  // reading defaults writes nothing
}

TEST_F(GamePrefsTest, EveryEntryIsStoredUnderItsKeyAndReadBackFromTheFile) {
  eng::test::TempDir dir;
  const std::string path = dir.File("prefs.db");
  {
    // The writer and its store live in this block so they are gone before the file is opened
    // again. The second store can then see just what Commit put on disk.
    eng::KvStore store;
    ASSERT_TRUE(store.Open(path));
    GamePrefs writer(&store);
    Fix(writer);
    for (const Entry& e : AllEntries()) e.write(writer, e.written);
    ASSERT_TRUE(store.Commit());
  }
  eng::KvStore store;
  ASSERT_TRUE(store.Open(path));
  // Created after the store is open, because the star total is summed from the stored entries at
  // construction.
  GamePrefs reader(&store);
  Fix(reader);
  for (const Entry& e : AllEntries()) {
    // Yes/no entries are integers in the store too, not a separate type. The fallback of -1 is no
    // written value, so a missing key can't pass the next check.
    EXPECT_EQ(store.TypeOf(e.key), eng::KvStore::Type::Int) << e.key;
    EXPECT_EQ(store.GetInt(e.key, -1), e.written) << e.key;
    EXPECT_EQ(e.read(reader), e.written) << e.key;
  }
  EXPECT_EQ(reader.allStarCount(), 2);  // "LevelStar17" counted at creation
}

TEST_F(GamePrefsTest, OneYesEntriesAreTrueOnlyForOne) {
  GamePrefs prefs(&store_);
  Fix(prefs);
  for (const Entry& e : AllEntries()) {
    // Picks the yes/no entries by their table values: default 0 and written 1. The LogOnly entry
    // has that shape as well but is left out, so nothing is claimed here about how it reads a 2.
    if (e.written != 1 || e.def != 0 || e.key.rfind("LogOnly", 0) == 0) continue;
    // Written straight to the store, since the setters of several of these entries take a yes/no
    // value and could not produce a 2.
    store_.SetInt(e.key, 2);
    EXPECT_EQ(e.read(prefs), 0) << e.key;
  }
}

TEST_F(GamePrefsTest, PropsChangeNeverGoesBelowZero) {
  GamePrefs prefs(&store_);
  // A fresh store reads 3 hints, so 3 - 5 = -2 is raised to 0. The zero is stored as well as
  // returned, and the next changes build on it: 0 + 4 = 4, then 4 - 1 = 3.
  EXPECT_EQ(prefs.Props_Change(PropsType::Hint, -5), 0);
  EXPECT_EQ(store_.GetInt("Props0", -1), 0);
  EXPECT_EQ(prefs.Props_Change(PropsType::Hint, 4), 4);
  EXPECT_EQ(prefs.Props_Change(PropsType::Hint, -1), 3);
  EXPECT_EQ(prefs.Props(PropsType::Hint), 3);
}

// The two writers of a mode differ in name by the case of one letter, yet SetChooseLevel2 limits
// the value to 1..MaxLevel2 while SetchooseLevel2 stores it as given. Calling the wrong one
// compiles without complaint.
TEST_F(GamePrefsTest, ChosenLevelsAreClampedOnlyByTheUpperCaseWriters) {
  GamePrefs prefs(&store_);
  struct Mode {
    const char* key;
    int max;
    std::function<void(int)> set;
    std::function<void(int)> setRaw;
  } modes[] = {
      {"chooseLevel2", GamePrefs::MaxLevel2, [&](int v) { prefs.SetChooseLevel2(v); },
       [&](int v) { prefs.SetchooseLevel2(v); }},
      {"chooseLevel3", GamePrefs::MaxLevel3, [&](int v) { prefs.SetChooseLevel3(v); },
       [&](int v) { prefs.SetchooseLevel3(v); }},
      {"chooseLevel_Conquest", GamePrefs::MaxLevel_Conquest, [&](int v) { prefs.SetChooseLevel_Conquest(v); },
       [&](int v) { prefs.SetchooseLevel_Conquest(v); }},
  };
  for (const Mode& m : modes) {
    // Covers both sides of each limit: 0 and -7 become 1, while max + 1 and 900 become max. Values
    // inside the range, both ends included, pass unchanged.
    const int cases[][2] = {{0, 1},      {-7, 1}, {1, 1}, {37, 37}, {m.max, m.max}, {m.max + 1, m.max},
                            {900, m.max}};
    for (const auto& c : cases) {
      m.set(c[0]);
      EXPECT_EQ(store_.GetInt(m.key), c[1]) << m.key << " " << c[0];
    }
    m.setRaw(900);
    EXPECT_EQ(store_.GetInt(m.key), 900) << m.key;
  }
  // The reader does not clamp either, so the 900 left by the raw writer comes back as it is. The
  // later modes used their own keys and did not disturb it.
  EXPECT_EQ(prefs.ChooseLevel2(), 900);

  prefs.SetChooseLevel(0);
  EXPECT_EQ(prefs.ChooseLevel(), 1);
  prefs.SetChooseLevel(400);
  // The field and the accessor share one value, which is clamped like the stored choices: 400
  // becomes MaxLevel.
  EXPECT_EQ(prefs.chooseLevel, GamePrefs::MaxLevel);
  EXPECT_FALSE(store_.HasKey("chooseLevel"));  // Game 1's choice is memory only
}

TEST_F(GamePrefsTest, StarTotalFollowsBetterGameOneResults) {
  // Set before the GamePrefs exists, because the total is taken at construction. Level 7 has 1
  // star and level 324 has 3, which gives 4.
  store_.SetInt("LevelStar17", 1);
  store_.SetInt("LevelStar1324", 3);
  store_.SetInt("LevelStar1325", 3);  // beyond the last level: not counted
  GamePrefs prefs(&store_);
  EXPECT_EQ(prefs.allStarCount(), 4);
  EXPECT_EQ(prefs.GetAllStar(), 4);
  // An improvement adds just the difference: level 7 goes from 1 to 3 stars, so the total goes
  // from 4 to 6.
  EXPECT_EQ(prefs.LevelStar1(7, true, 3), 3);
  EXPECT_EQ(prefs.allStarCount(), 6);
  EXPECT_EQ(prefs.LevelStar1(7, true, 1), 1);  // stored, the total is left alone
  EXPECT_EQ(prefs.allStarCount(), 6);
  // The entry now holds 1 while the running total still counts 3 for this level. The total
  // therefore follows improvements and is not a live sum of the stored stars.
  EXPECT_EQ(prefs.LevelStar1(7), 1);
}

TEST_F(GamePrefsTest, DailyEntriesStartAgainEachDayOfTheGameClock) {
  GamePrefs prefs(&store_);
  local_seconds now = At(2024, 3, 9);
  // The clock captures now by reference, so assigning to it below moves the game's date without
  // installing a new clock.
  prefs.SetNowTime([&] { return now; });
  EXPECT_EQ(prefs.GetTimeDateStr(), "20240309");
  prefs.SetAdCoinCount(3);
  prefs.SetPropsBuyCount_Hint(2);
  prefs.SetDB_IsGetGift(1);

  now = At(2024, 3, 9) + hours{11} + minutes{59};  // 23:59 the same day
  EXPECT_EQ(prefs.AdCoinCount(), 3);
  now = At(2024, 3, 10) - hours{12};  // midnight
  EXPECT_EQ(prefs.GetTimeDateStr(), "20240310");
  // Nothing is cleared at midnight. The date is part of the key, so the new day has no entry yet
  // and reads the default.
  EXPECT_EQ(prefs.AdCoinCount(), 0);
  EXPECT_EQ(prefs.PropsBuyCount_Hint(), 0);
  EXPECT_FALSE(prefs.DB_IsGetGift());
  EXPECT_EQ(store_.GetInt("AdCoinCount20240309"), 3);  // yesterday's entry stays

  // A year below 1000 is padded to four digits, which keeps the date text at eight characters.
  now = At(987, 1, 5);
  EXPECT_EQ(prefs.GetTimeDateStr(), "09870105");
  prefs.SetNowTime(nullptr);  // back to the device clock: some real date
  EXPECT_EQ(prefs.GetTimeDateStr().size(), 8u);
}

TEST_F(GamePrefsTest, PuzzleProgressIsCappedAtOneHundred) {
  GamePrefs prefs(&store_);
  // Both entries share the same upper limit: 130 is cut to 100, while 100 itself, 99 and 0 are
  // kept.
  const int cases[][2] = {{130, 100}, {100, 100}, {99, 99}, {0, 0}};
  for (const auto& c : cases) {
    prefs.SetPuzzleFillValue(c[0]);
    prefs.SetPuzzleClipReward(c[0]);
    EXPECT_EQ(prefs.PuzzleFillValue(), c[1]);
    EXPECT_EQ(prefs.PuzzleClipReward(), c[1]);
  }
}

TEST_F(GamePrefsTest, GameThreeSaveRecord) {
  GamePrefs prefs(&store_);
  // The ordered kind of JSON keeps members in insertion order, which the exact text comparison
  // below depends on.
  const nlohmann::ordered_json record = {{"isGetGift", true},
                                         {"volumeSaveDatas", nlohmann::ordered_json::array()}};
  prefs.SetGame3SaveData(record);
  EXPECT_EQ(store_.GetString("Game3SaveData"), R"({"isGetGift":true,"volumeSaveDatas":[]})");
  EXPECT_EQ(prefs.Game3SaveData(), record);

  prefs.SetGame3SaveData(nullptr);
  // Saving null overwrites the entry instead of removing it. With the key gone, the "?" fallback
  // would be returned.
  EXPECT_EQ(store_.GetString("Game3SaveData", "?"), "");
  EXPECT_EQ(prefs.Game3SaveData(), std::nullopt);

  // The first text does not parse. The others are valid JSON but not objects, and they are refused
  // in the same way: no record and one logged error.
  const char* unreadable[] = {"{not json", "[1,2]", "42", "\"text\""};
  for (const char* text : unreadable) {
    store_.SetString("Game3SaveData", text);
    // A new capture for each text starts the error count again at zero.
    eng::LogCapture log;
    EXPECT_EQ(prefs.Game3SaveData(), std::nullopt) << text;
    EXPECT_EQ(log.Errors(), 1) << text;
  }
}

TEST_F(GamePrefsTest, SaveDataSnapshotRoundTrips) {
  GamePrefs prefs(&store_);
  GameSaveData fresh = prefs.GetGameSaveData();
  EXPECT_EQ(fresh.game1star, std::vector<int32_t>(GamePrefs::MaxLevel, 0));
  EXPECT_EQ(fresh.game2passlevel, 0);
  EXPECT_EQ(fresh.game3passlevel, 0);
  EXPECT_EQ(fresh.props, 3);
  EXPECT_EQ(fresh.coinCount, 200);

  GameSaveData data = fresh;
  // The vector counts from 0 and levels from 1, so index 0 is level 1 and index 323 is level 324,
  // the last one. Their 3 + 2 stars make the total of 5 checked below.
  data.game1star[0] = 3;
  data.game1star[323] = 2;
  data.game2passlevel = 5;
  data.game3passlevel = 2;
  data.props = 8;
  data.coinCount = 1234;
  prefs.SetGameSaveData(data);
  EXPECT_EQ(prefs.GetGameSaveData(), data);
  EXPECT_EQ(prefs.allStarCount(), 5);
  // The snapshot holds one passed level for Game 2, not stars per level. Restoring it gives three
  // stars to levels 1 to 5, and level 6 shows that it stops there. Game 3 works alike with 2.
  for (int k = 1; k <= 6; ++k) EXPECT_EQ(prefs.LevelStar2(k), k <= 5 ? 3 : 0) << k;
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(prefs.LevelStar3(k), k <= 2 ? 3 : 0) << k;
  EXPECT_EQ(prefs.PassLevel2(), 5);
  EXPECT_EQ(prefs.CoinCount(), 1234);
}

TEST_F(GamePrefsTest, SaveDataUnderAPrefixLeavesTheGameAlone) {
  GamePrefs prefs(&store_);
  prefs.LevelStar1(1, true, 2);
  GameSaveData data;
  // Shorter than the number of levels on purpose: the fourth level is read back as 0 below.
  data.game1star = {3, 3, 3};
  data.game2passlevel = 1;
  data.coinCount = 7;
  prefs.SetGameSaveData(data, "Backup_");
  // The prefix goes in front of the usual key, so this is "LevelStar1" followed by level 2, while
  // the next key is level 1 of Game 2.
  EXPECT_EQ(store_.GetInt("Backup_LevelStar12"), 3);
  EXPECT_EQ(store_.GetInt("Backup_LevelStar2_1"), 3);
  EXPECT_EQ(store_.GetInt("Backup_CoinCount"), 7);
  EXPECT_EQ(prefs.CoinCount(), 200);
  EXPECT_EQ(prefs.allStarCount(), 2);  // the game's own stars did not change
  const GameSaveData back = prefs.GetGameSaveData("Backup_");
  EXPECT_EQ(back.game1star[2], 3);
  EXPECT_EQ(back.game1star[3], 0);
  EXPECT_EQ(back.coinCount, 7);
}

TEST_F(GamePrefsTest, DamagedSnapshotWritesOnlyExistingLevels) {
  GamePrefs prefs(&store_);
  GameSaveData data;
  // The number of passed levels drives the writing of stars, so it is bounded by the levels that
  // exist. Two billion fills Game 2 up to MaxLevel2 and creates no key for level 837, and -4
  // writes no Game 3 star at all.
  data.game2passlevel = 2000000000;
  data.game3passlevel = -4;
  prefs.SetGameSaveData(data);
  EXPECT_EQ(prefs.LevelStar2(GamePrefs::MaxLevel2), 3);
  EXPECT_FALSE(store_.HasKey("LevelStar2_837"));
  EXPECT_FALSE(store_.HasKey("LevelStar3_1"));
  // The bound applies to the star entries alone. The passed level itself is stored as it came.
  EXPECT_EQ(prefs.PassLevel2(), 2000000000);
}

// Runs without the fixture because the shared instance is not built on its store. The tests above
// use their own GamePrefs objects, so they leave its chosen level at the starting value of 1.
TEST(GamePrefsSingletonTest, InstanceIsCreatedOnce) {
  GamePrefs& prefs = GamePrefs::Instance();
  EXPECT_EQ(&prefs, &GamePrefs::Instance());
  EXPECT_EQ(prefs.Key(), "");
  EXPECT_EQ(prefs.chooseLevel, 1);
}

}  // namespace
}  // namespace Game
