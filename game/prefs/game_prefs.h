#pragma once
// The game's preference set: every stored item of progress, economy and consent behind a named
// accessor, plus the fixed level counts of the modes. Entries are stored under exactly the keys
// named here (the set's prefix is empty); counts in keys are decimal text without leading zeros.
//
// Accessors that take a level have the shape X(level, isSave, value): they store `value` when
// `isSave` is set and return the entry read back. Callers read with X(level).
//
// Daily entries ("AdCoinCount" + "20240309" ...) rebuild their key from the game clock on every
// access, so they start again from their default each new day.
#include <chrono>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "common/prefs/base_game_prefs.h"
#include "game/prefs/game_save_data.h"

namespace Game {

/// Kinds of hint props; the stored key is "Props" followed by the number.
enum class PropsType { Hint = 0 };

class GamePrefs : public Common::BaseGamePrefs<GamePrefs> {
 public:
  /// Number of Game 1 levels.
  static constexpr int MaxLevel = 324;
  /// Game 1 levels per page of the level list, and stars needed per page.
  static constexpr int panelLevelCount = 18;
  static constexpr int panelNeedStarCount = 16;
  /// Levels per page of the other modes' level lists.
  static constexpr int panelLevelCount2 = 22;
  /// Number of Game 2, Game 4 and conquest levels.
  static constexpr int MaxLevel2 = 836;
  static constexpr int MaxLevel3 = 600;
  static constexpr int MaxLevel_Conquest = 600;

  /// The game clock as local wall time; the device clock until the network time is plugged in.
  using NowTimeFunc = std::function<std::chrono::local_seconds()>;

  /// `store`: nullptr (usual) is the running engine's store. Reads every "LevelStar1" entry to
  /// set allStarCount, so create it once the store is open.
  explicit GamePrefs(eng::KvStore* store = nullptr);

  /// Replaces the game clock used by the daily keys; an empty function restores the device clock.
  void SetNowTime(NowTimeFunc now);
  /// "yyyyMMdd" of the game clock: the suffix of the daily keys.
  std::string GetTimeDateStr() const;

  /// The Game 1 level being played: memory only, 1 at every start.
  int chooseLevel = 1;
  int ChooseLevel() const { return chooseLevel; }
  /// Sets chooseLevel clamped to 1..MaxLevel.
  void SetChooseLevel(int value);

  /// "CoinCount", 200 at first.
  int CoinCount() const;
  void SetCoinCount(int value);

  /// "Props" + type: hint props owned, 3 at first.
  int Props(PropsType propsType, bool isSave = false, int value = 0);
  /// Adds `value` (negative spends) to the props, never below 0; returns the stored count.
  int Props_Change(PropsType propsType, int value);

  /// "PropsBuyCount_Hint" + date: hint props bought with coins today (0).
  int PropsBuyCount_Hint() const;
  void SetPropsBuyCount_Hint(int value);
  /// "AdCoinCount" + date: coin rewards taken from adverts today (0).
  int AdCoinCount() const;
  void SetAdCoinCount(int value);
  /// "DB_IsGetGift" + date: today's gift collected (true only when 1 is stored).
  bool DB_IsGetGift() const;
  void SetDB_IsGetGift(int value);

  /// "LevelStar1" + level: Game 1 stars, 0..3. Saving a value above the stored one raises
  /// allStarCount by the difference; the value is stored in any case.
  int LevelStar1(int level, bool isSave = false, int value = 0);
  /// "LevelStar" + level: level passed in the older progress format. Its keys overlap those of
  /// LevelStar1 ("LevelStar" + 12 is "LevelStar1" + 2); the names are kept because stored
  /// progress depends on them.
  bool LevelStar(int level, bool isSave = false, bool value = false);
  /// "PD_IsUnlockAd" + level: Game 1 level unlocked by an advert.
  bool PD_IsUnlockAd(int level, bool isSave = false, bool value = false);
  /// "PuzzleStepCount1_" + level: most lines drawn in one attempt at a Game 1 level.
  int PuzzleStepCount1(int level, bool isSave = false, int value = 0);

  /// "PassLevel2": highest Game 2 level passed (0).
  int PassLevel2() const;
  void SetPassLevel2(int value);
  /// "chooseLevel2": the Game 2 level to play (1), read and written as it is.
  int chooseLevel2() const;
  void SetchooseLevel2(int value);
  /// The same entry; writing stores 1 for values <= 0 and MaxLevel2 above it.
  int ChooseLevel2() const { return chooseLevel2(); }
  void SetChooseLevel2(int value);
  /// "LevelStar2_" + level: Game 2 stars.
  int LevelStar2(int level, bool isSave = false, int value = 0);
  /// "LevelStar2IsWin_" + level: first-win highlight shown in the Game 2 list.
  bool LevelStar2IsWin(int level, bool isSave = false, bool value = false);
  /// "PuzzleStepCount2_" + level: longest path drawn in one attempt at a Game 2 level.
  int PuzzleStepCount2(int level, bool isSave = false, int value = 0);

  /// "PassLevel3": highest Game 4 level passed (the "3" keys belong to Game 4).
  int PassLevel3() const;
  void SetPassLevel3(int value);
  /// "chooseLevel3" (1); ChooseLevel3 clamps writes to 1..MaxLevel3.
  int chooseLevel3() const;
  void SetchooseLevel3(int value);
  int ChooseLevel3() const { return chooseLevel3(); }
  void SetChooseLevel3(int value);
  /// "LevelStar3_" + level: Game 4 stars.
  int LevelStar3(int level, bool isSave = false, int value = 0);
  /// "LevelStar3IsWin_" + level.
  bool LevelStar3IsWin(int level, bool isSave = false, bool value = false);

  /// "PassLevel_Conquest": highest conquest level passed.
  int PassLevel_Conquest() const;
  void SetPassLevel_Conquest(int value);
  /// "chooseLevel_Conquest" (1); ChooseLevel_Conquest clamps writes to 1..MaxLevel_Conquest.
  int chooseLevel_Conquest() const;
  void SetchooseLevel_Conquest(int value);
  int ChooseLevel_Conquest() const { return chooseLevel_Conquest(); }
  void SetChooseLevel_Conquest(int value);
  /// "LevelStar_Conquest_" + level: conquest stars.
  int LevelStar_Conquest(int level, bool isSave = false, int value = 0);
  /// "LevelStar_ConquestIsWin" + level (no "_" before the number).
  bool LevelStar_ConquestIsWin(int level, bool isSave = false, bool value = false);
  /// "Game_ConquestSpeedIndex": chosen conquest speed step (0).
  int Game_ConquestSpeedIndex() const;
  void SetGame_ConquestSpeedIndex(int value);
  /// "Game_ConquestSpeedUnlock": speed control unlocked (true only when 1 is stored).
  bool Game_ConquestSpeedUnlock() const;
  void SetGame_ConquestSpeedUnlock(int value);

  /// "GameGuide3": the Game 3 tutorial has been completed.
  bool GameGuide3() const;
  void SetGameGuide3(bool value);
  /// "Game3SaveData": the saved Game 3 board as a JSON object; nothing when the entry is empty
  /// or is not a JSON object (logged).
  std::optional<nlohmann::ordered_json> Game3SaveData() const;
  /// Stores the record's JSON; a null record stores "" (no saved board).
  void SetGame3SaveData(const nlohmann::ordered_json& record);
  /// "Game3RewardCount", "Game5RewardCount": reward counters (0).
  int Game3RewardCount() const;
  void SetGame3RewardCount(int value);
  int Game5RewardCount() const;
  void SetGame5RewardCount(int value);

  /// "PuzzleFillValue", "PuzzleClipReward": progress 0..100; writes store min(value, 100).
  int PuzzleFillValue() const;
  void SetPuzzleFillValue(int value);
  int PuzzleClipReward() const;
  void SetPuzzleClipReward(int value);
  /// "PuzzleNextClipReward" + puzzle: next piece reward of a puzzle.
  int PuzzleNextClipReward(int puzzleNum, bool isSave = false, int value = 0);

  /// "UIRateIsOk": the rating request has been dealt with (true only when 1 is stored).
  bool UIRateIsOk() const;
  void SetUIRateIsOk(int value);
  /// "IsPrivatcy": the privacy terms have been accepted (true only when 1 is stored).
  bool IsPrivatcy() const;
  void SetIsPrivatcy(int value);
  /// "ColorBlindMarks": the Game 4 dots also carry their colour's symbol (off by default).
  bool ColorBlindMarks() const;
  void SetColorBlindMarks(bool value);
  /// "LogSw": enables the once-only upload of the host's log events.
  bool LogSw() const;
  void SetLogSw(bool value);
  /// "LogOnly" + event: the once-only event has been sent; LogOnlySet marks it.
  bool LogOnly(std::string_view log) const;
  void LogOnlySet(std::string_view log);

  /// Total Game 1 stars, kept up to date by LevelStar1 and SetGameSaveData.
  int allStarCount() const { return allStarCount_; }
  /// Sum of "LevelStar1" + n for n = 1..MaxLevel, read from the store.
  int GetAllStar() const;

  /// The main progress read with `key` put before every entry name.
  GameSaveData GetGameSaveData(std::string_view key = "") const;
  /// Writes the snapshot with `key` before every name: the Game 1 stars, three stars for each
  /// passed Game 2 and Game 4 level, the levels passed, the props and the coins.
  void SetGameSaveData(const GameSaveData& gameSaveData, std::string_view key = "");

 private:
  std::string DailyKey(std::string_view name) const;
  int LevelInt(std::string_view name, int level, bool isSave, int value, int def = 0);
  bool LevelBool(std::string_view name, int level, bool isSave, bool value);

  NowTimeFunc now_;
  int allStarCount_ = 0;
};

/// Raises the stored puzzle progress (PuzzleFillValue) by 5, capped at 100; called each time a
/// level's line count passes its stored best.
void AddPuzzleValue(GamePrefs& prefs);

}  // namespace Game
