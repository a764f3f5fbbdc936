#pragma once
// The session the running game gives Game 1's board: sounds and vibration through the audio
// manager, notices, analytics and the paced interstitial through the app façade, colours from
// the colour table, props, coins and stars through the game's preferences, and the outcome of a
// won level in GameMgr's hand-over fields for the home screen.
//
//   Game::Game1ShellSession session;                   // GamePrefs::Instance()
//   Game::Game1Board board(&view, &session);
#include "game/modes/game1/rules/game1_types.h"

namespace Game {

class GamePrefs;

class Game1ShellSession final : public Game1Session {
 public:
  /// `prefs`: nullptr (usual) is GamePrefs::Instance(), read when first needed.
  explicit Game1ShellSession(GamePrefs* prefs = nullptr) : prefs_(prefs) {}

  void PlaySound(int id) override;
  void Vibrate(int ms) override;
  void Notice(std::string_view key) override;
  void MyLog(std::string_view id, std::string_view name, int value) override;
  void PlayWithdrawInterstitial() override;

  std::vector<eng::Color> ColorTheme(int key) override;
  int Random(int minInclusive, int maxExclusive) override;

  int HintProps() override;
  void SpendHintProp() override;
  int Coins() override;
  /// Pays and tells the coin displays (GameModel's RefreshCoins).
  void SpendCoins(int count) override;

  /// "LevelStar1" + level.
  int LevelStars(int level) override;
  void StoreStars(int level, int stars) override;
  /// "PuzzleStepCount1_" + level; a new best adds 5 to the jigsaw progress.
  int BestLineCount(int level) override;
  void StoreBestLineCount(int level, int count) override;

  /// GameMgr::toLevel = level, isWin, mainGameType Game1.
  void ReportWin(int level) override;

 private:
  GamePrefs& Prefs() const;

  GamePrefs* prefs_ = nullptr;
};

}  // namespace Game
