/*
 * Turns each preference access into a string key and a read or write on the key-value store behind
 * the base class. Plain items use a fixed key, per-level items append the level number, and daily
 * items append the current local date, so most getters hold no state of their own. The memory-only
 * state is the clock function, the chosen Game 1 level and a running total of Game 1 stars. That
 * total is summed from the store at construction, raised as better results are saved, and summed
 * again after a snapshot is written. Snapshots go through the same key builders with a prefix in
 * front.
 */
#include "game/prefs/game_prefs.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/json_depth.h"
#include "engine/core/log.h"

namespace Game {
namespace {

// These defaults are what a read returns while no entry exists; reading does not store them.
// Changing one therefore also changes the balance of every player whose entry has not been written
// yet.
constexpr int kDefaultCoins = 200;
constexpr int kDefaultProps = 3;
constexpr int kMaxFill = 100;

// Gives wall time in the device's time zone rather than UTC, so the daily keys roll over at local
// midnight. The tm fields need shifting because tm_year counts from 1900 and tm_mon from 0: 124, 2
// and 9 become 2024-03-09.
std::chrono::local_seconds DeviceNow() {
  using namespace std::chrono;
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  const local_days day{year{tm.tm_year + 1900} / month(static_cast<unsigned>(tm.tm_mon + 1)) /
                       std::chrono::day(static_cast<unsigned>(tm.tm_mday))};
  return day + hours{tm.tm_hour} + minutes{tm.tm_min} + seconds{tm.tm_sec};
}

std::string Numbered(std::string_view name, int n) {
  std::string key(name);
  key += std::to_string(n);
  return key;
}

// Hint has the value 0, so its key is "Props0". Renumbering the enum would point existing players
// at a different entry.
std::string PropsKey(PropsType type) { return Numbered("Props", static_cast<int>(type)); }

// The upper bound applies only to positive values: with max 836, both 0 and -3 give 1, 40 stays
// 40, and 900 gives 836.
int ClampLevel(int value, int max) { return value <= 0 ? 1 : std::min(value, max); }

}  // namespace

// The sum runs in the body because it reads through the store that the base class receives first.
// It costs one read per Game 1 level.
GamePrefs::GamePrefs(eng::KvStore* store) : BaseGamePrefs(store), now_(DeviceNow) {
  allStarCount_ = GetAllStar();
}

// An empty function is swapped for the device clock because calling an empty std::function throws,
// and every daily key calls now_.
void GamePrefs::SetNowTime(NowTimeFunc now) { now_ = now ? std::move(now) : NowTimeFunc(DeviceNow); }

// Flooring to whole days drops the time of day, so 2024-03-09 at 14:30 gives "20240309". Zero
// padding keeps month and day at two digits, so two different dates cannot run together into the
// same text.
std::string GamePrefs::GetTimeDateStr() const {
  const std::chrono::year_month_day date{std::chrono::floor<std::chrono::days>(now_())};
  char text[16] = {};
  std::snprintf(text, sizeof text, "%04d%02u%02u", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
  return text;
}

// The date is taken at the moment of the call, so a getter and a setter called on either side of
// midnight address different entries. The earlier day's entry is left as it was.
std::string GamePrefs::DailyKey(std::string_view name) const {
  std::string key(name);
  key += GetTimeDateStr();
  return key;
}

// `value` is ignored unless `isSave` is set. The result is read back after the write, and `def` is
// returned only when the level has no entry.
int GamePrefs::LevelInt(std::string_view name, int level, bool isSave, int value, int def) {
  const std::string key = Numbered(name, level);
  if (isSave) SetInt(key, value);
  return GetInt(key, def);
}

bool GamePrefs::LevelBool(std::string_view name, int level, bool isSave, bool value) {
  const std::string key = Numbered(name, level);
  if (isSave) SetBool(key, value);
  return GetBool(key, false);
}

void GamePrefs::SetChooseLevel(int value) { chooseLevel = ClampLevel(value, MaxLevel); }

int GamePrefs::CoinCount() const { return GetInt("CoinCount", kDefaultCoins); }
void GamePrefs::SetCoinCount(int value) { SetInt("CoinCount", value); }

int GamePrefs::Props(PropsType propsType, bool isSave, int value) {
  const std::string key = PropsKey(propsType);
  if (isSave) SetInt(key, value);
  return GetInt(key, kDefaultProps);
}

// A missing entry counts as the default, so a first reward of 2 gives 3 + 2 = 5. Spending 5 from 3
// stores 0 rather than failing, so the caller must check the count beforehand if the full price
// matters. Saving through Props applies no such limit.
int GamePrefs::Props_Change(PropsType propsType, int value) {
  const std::string key = PropsKey(propsType);
  // Summed wide so that a large reward cannot wrap the count round to negative.
  const int64_t sum = int64_t{GetInt(key, kDefaultProps)} + value;
  SetInt(key, static_cast<int>(std::clamp<int64_t>(sum, 0, std::numeric_limits<int>::max())));
  return GetInt(key, kDefaultProps);
}

int GamePrefs::PropsBuyCount_Hint() const { return GetInt(DailyKey("PropsBuyCount_Hint"), 0); }
void GamePrefs::SetPropsBuyCount_Hint(int value) { SetInt(DailyKey("PropsBuyCount_Hint"), value); }
int GamePrefs::AdCoinCount() const { return GetInt(DailyKey("AdCoinCount"), 0); }
void GamePrefs::SetAdCoinCount(int value) { SetInt(DailyKey("AdCoinCount"), value); }
bool GamePrefs::DB_IsGetGift() const { return GetInt(DailyKey("DB_IsGetGift"), 0) == 1; }
void GamePrefs::SetDB_IsGetGift(int value) { SetInt(DailyKey("DB_IsGetGift"), value); }

int GamePrefs::LevelStar1(int level, bool isSave, int value) {
  const std::string key = Numbered("LevelStar1", level);
  if (isSave) {
    // The old value must be read before SetInt replaces it, or the difference would be lost. Going
    // from 1 star to 3 adds 2 to the total, and saving 3 again adds nothing.
    const int stored = GetInt(key, 0);
    if (value > stored) allStarCount_ += value - stored;
    SetInt(key, value);
  }
  return GetInt(key, 0);
}

bool GamePrefs::LevelStar(int level, bool isSave, bool value) {
  return LevelBool("LevelStar", level, isSave, value);
}
bool GamePrefs::PD_IsUnlockAd(int level, bool isSave, bool value) {
  return LevelBool("PD_IsUnlockAd", level, isSave, value);
}
int GamePrefs::PuzzleStepCount1(int level, bool isSave, int value) {
  return LevelInt("PuzzleStepCount1_", level, isSave, value);
}

int GamePrefs::PassLevel2() const { return GetInt("PassLevel2", 0); }
void GamePrefs::SetPassLevel2(int value) { SetInt("PassLevel2", value); }
int GamePrefs::chooseLevel2() const { return GetInt("chooseLevel2", 1); }
void GamePrefs::SetchooseLevel2(int value) { SetInt("chooseLevel2", value); }
// Differs from the setter above only in the capital C: this one clamps, so 900 is stored as 836,
// while the other would store 900 unchanged. The Game 4 and conquest pairs follow the same
// pattern.
void GamePrefs::SetChooseLevel2(int value) { SetchooseLevel2(ClampLevel(value, MaxLevel2)); }
int GamePrefs::LevelStar2(int level, bool isSave, int value) {
  return LevelInt("LevelStar2_", level, isSave, value);
}
bool GamePrefs::LevelStar2IsWin(int level, bool isSave, bool value) {
  return LevelBool("LevelStar2IsWin_", level, isSave, value);
}
int GamePrefs::PuzzleStepCount2(int level, bool isSave, int value) {
  return LevelInt("PuzzleStepCount2_", level, isSave, value);
}

int GamePrefs::PassLevel3() const { return GetInt("PassLevel3", 0); }
void GamePrefs::SetPassLevel3(int value) { SetInt("PassLevel3", value); }
int GamePrefs::chooseLevel3() const { return GetInt("chooseLevel3", 1); }
void GamePrefs::SetchooseLevel3(int value) { SetInt("chooseLevel3", value); }
void GamePrefs::SetChooseLevel3(int value) { SetchooseLevel3(ClampLevel(value, MaxLevel3)); }
int GamePrefs::LevelStar3(int level, bool isSave, int value) {
  return LevelInt("LevelStar3_", level, isSave, value);
}
bool GamePrefs::LevelStar3IsWin(int level, bool isSave, bool value) {
  return LevelBool("LevelStar3IsWin_", level, isSave, value);
}

int GamePrefs::PassLevel_Conquest() const { return GetInt("PassLevel_Conquest", 0); }
void GamePrefs::SetPassLevel_Conquest(int value) { SetInt("PassLevel_Conquest", value); }
int GamePrefs::chooseLevel_Conquest() const { return GetInt("chooseLevel_Conquest", 1); }
void GamePrefs::SetchooseLevel_Conquest(int value) { SetInt("chooseLevel_Conquest", value); }
void GamePrefs::SetChooseLevel_Conquest(int value) {
  SetchooseLevel_Conquest(ClampLevel(value, MaxLevel_Conquest));
}
int GamePrefs::LevelStar_Conquest(int level, bool isSave, int value) {
  return LevelInt("LevelStar_Conquest_", level, isSave, value);
}
bool GamePrefs::LevelStar_ConquestIsWin(int level, bool isSave, bool value) {
  return LevelBool("LevelStar_ConquestIsWin", level, isSave, value);
}
int GamePrefs::Game_ConquestSpeedIndex() const { return GetInt("Game_ConquestSpeedIndex", 0); }
void GamePrefs::SetGame_ConquestSpeedIndex(int value) { SetInt("Game_ConquestSpeedIndex", value); }
bool GamePrefs::Game_ConquestSpeedUnlock() const { return GetInt("Game_ConquestSpeedUnlock", 0) == 1; }
void GamePrefs::SetGame_ConquestSpeedUnlock(int value) { SetInt("Game_ConquestSpeedUnlock", value); }

bool GamePrefs::ColorBlindMarks() const { return GetBool("ColorBlindMarks", false); }
void GamePrefs::SetColorBlindMarks(bool value) { SetBool("ColorBlindMarks", value); }
bool GamePrefs::GameGuide3() const { return GetBool("GameGuide3", false); }
void GamePrefs::SetGameGuide3(bool value) { SetBool("GameGuide3", value); }

std::optional<nlohmann::ordered_json> GamePrefs::Game3SaveData() const {
  const std::string text = GetObj("Game3SaveData");
  // An empty entry is the normal "no saved board" state, so it returns before parsing and logs no
  // error.
  if (text.empty()) return std::nullopt;
  nlohmann::ordered_json record = eng::ParseJsonWithin<nlohmann::ordered_json>(text);
  // A parse failure arrives as a discarded value. Valid JSON of another kind, such as an array or
  // a number, is refused too, so callers can rely on getting an object.
  if (record.is_discarded() || !record.is_object()) {
    eng::LogError("GamePrefs: Game3SaveData is not a JSON record; the board starts fresh");
    return std::nullopt;
  }
  return record;
}
void GamePrefs::SetGame3SaveData(const nlohmann::ordered_json& record) { SetObj("Game3SaveData", record); }

int GamePrefs::Game3RewardCount() const { return GetInt("Game3RewardCount", 0); }
void GamePrefs::SetGame3RewardCount(int value) { SetInt("Game3RewardCount", value); }
int GamePrefs::Game5RewardCount() const { return GetInt("Game5RewardCount", 0); }
void GamePrefs::SetGame5RewardCount(int value) { SetInt("Game5RewardCount", value); }

int GamePrefs::PuzzleFillValue() const { return GetInt("PuzzleFillValue", 0); }
// Only the upper end is limited; a negative value is stored as given.
void GamePrefs::SetPuzzleFillValue(int value) { SetInt("PuzzleFillValue", std::min(value, kMaxFill)); }
int GamePrefs::PuzzleClipReward() const { return GetInt("PuzzleClipReward", 0); }
void GamePrefs::SetPuzzleClipReward(int value) { SetInt("PuzzleClipReward", std::min(value, kMaxFill)); }
int GamePrefs::PuzzleNextClipReward(int puzzleNum, bool isSave, int value) {
  return LevelInt("PuzzleNextClipReward", puzzleNum, isSave, value);
}

bool GamePrefs::UIRateIsOk() const { return GetInt("UIRateIsOk", 0) == 1; }
void GamePrefs::SetUIRateIsOk(int value) { SetInt("UIRateIsOk", value); }
bool GamePrefs::IsPrivatcy() const { return GetInt("IsPrivatcy", 0) == 1; }
void GamePrefs::SetIsPrivatcy(int value) { SetInt("IsPrivatcy", value); }
bool GamePrefs::LogSw() const { return GetBool("LogSw", false); }
void GamePrefs::SetLogSw(bool value) { SetBool("LogSw", value); }

// The whole log text becomes part of the key, so each distinct text has its own mark:
// "GAME_UserType_1wz" is kept under "LogOnlyGAME_UserType_1wz". This only reads; the sender has to
// call LogOnlySet itself.
bool GamePrefs::LogOnly(std::string_view log) const {
  std::string key = "LogOnly";
  key += log;
  return GetBool(key, false);
}
void GamePrefs::LogOnlySet(std::string_view log) {
  std::string key = "LogOnly";
  key += log;
  SetBool(key, true);
}

int GamePrefs::GetAllStar() const {
  int sum = 0;
  for (int n = 1; n <= MaxLevel; ++n) sum += GetInt(Numbered("LevelStar1", n), 0);
  return sum;
}

// Element i of game1star holds level i + 1, and the list always has MaxLevel entries, with 0 for
// levels never saved. Reading a prefix that was never written yields the starting props and coins,
// not zeros, so the result alone does not show whether a snapshot exists.
GameSaveData GamePrefs::GetGameSaveData(std::string_view key) const {
  const std::string prefix(key);
  GameSaveData data;
  data.game1star.reserve(MaxLevel);
  for (int n = 1; n <= MaxLevel; ++n) data.game1star.push_back(GetInt(prefix + Numbered("LevelStar1", n), 0));
  data.game2passlevel = GetInt(prefix + "PassLevel2", 0);
  data.game3passlevel = GetInt(prefix + "PassLevel3", 0);
  data.props = GetInt(prefix + PropsKey(PropsType::Hint), kDefaultProps);
  data.coinCount = GetInt(prefix + "CoinCount", kDefaultCoins);
  return data;
}

void GamePrefs::SetGameSaveData(const GameSaveData& gameSaveData, std::string_view key) {
  const std::string prefix(key);
  // Index 0 is written to level 1, mirroring the read above. Levels beyond the end of a shorter
  // list keep the stars they already have.
  for (size_t i = 0; i < gameSaveData.game1star.size(); ++i) {
    SetInt(prefix + Numbered("LevelStar1", static_cast<int>(i + 1)), gameSaveData.game1star[i]);
  }
  // Only levels that exist get stars: a damaged snapshot must not write billions of entries.
  const int passed2 = std::min(gameSaveData.game2passlevel, MaxLevel2);
  // The snapshot carries only the highest level passed, not the stars per level, so each passed
  // level gets 3, replacing a lower result. With 5 passed, levels 1 to 5 are written and later
  // ones are untouched; 0 or a negative number writes none.
  for (int k = 1; k <= passed2; ++k) SetInt(prefix + Numbered("LevelStar2_", k), 3);
  const int passed3 = std::min(gameSaveData.game3passlevel, MaxLevel3);
  for (int k = 1; k <= passed3; ++k) SetInt(prefix + Numbered("LevelStar3_", k), 3);
  SetInt(prefix + "PassLevel2", gameSaveData.game2passlevel);
  SetInt(prefix + "PassLevel3", gameSaveData.game3passlevel);
  SetInt(prefix + PropsKey(PropsType::Hint), gameSaveData.props);
  SetInt(prefix + "CoinCount", gameSaveData.coinCount);
  // Counted from the store: the snapshot may be shorter than MaxLevel or written under a prefix,
  // and the total must always match the stars the level lists read.
  allStarCount_ = GetAllStar();
}

// The cap comes from the setter: 98 + 5 = 103 is stored as 100, and further calls leave it there.
void AddPuzzleValue(GamePrefs& prefs) { prefs.SetPuzzleFillValue(prefs.PuzzleFillValue() + 5); }

}  // namespace Game
