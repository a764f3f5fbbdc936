#pragma once
// The session the running game gives Game 3's boards: sounds through the audio manager, coins,
// the board record, the reward counter and the tutorial flag through the game's preferences,
// adverts through the app façade, chance from the game's one random source, and the gift and
// the tutorial's end as the screens show them.
#include "game/modes/game3/rules/game3_types.h"

namespace Game {

class GamePrefs;

class Game3ShellSession : public Game3Session {
 public:
  /// `prefs`: nullptr (usual) is GamePrefs::Instance().
  explicit Game3ShellSession(GamePrefs* prefs = nullptr) : prefs_(prefs) {}

  void PlaySound(int id) override;
  int Coins() override;
  /// Both tell the coin displays (GameModel's RefreshCoins).
  void SpendCoins(int count) override;
  void AddCoins(int count) override;
  void PlayInterstitial(Game3Interstitial type) override;
  void PlayRewardedAd(Game3Rewarded type, std::function<void()> onReward) override;
  std::optional<nlohmann::ordered_json> LoadRecord() override;
  void StoreRecord(const nlohmann::ordered_json& record) override;
  /// Opens UIGiftGame3 and counts the reward (Game3RewardCount + 1).
  void OpenGift() override;
  /// GameGuide3 is set; 1 s later Game 3 loads and the tutorial's screen closes.
  void FinishGuide() override;
  float RandomValue() override;
  int RandomRange(int minInclusive, int maxExclusive) override;

 private:
  GamePrefs& Prefs() const;
  GamePrefs* prefs_ = nullptr;
};

}  // namespace Game
