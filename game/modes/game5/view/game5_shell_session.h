#pragma once
// The session the running game gives Game 5's board: sounds through the audio manager, coins
// and the milestone counter ("Game5RewardCount") through the game's preferences, adverts through
// the app façade (its pacing decides whether an interstitial shows), the gift screen, and the
// game's one random source.
//
//   Game::Game5ShellSession session;            // GamePrefs::Instance()
//   Game::Game5Board board(settings, &session, &view);
#include "game/modes/game5/rules/game5_types.h"

namespace Game {

class GamePrefs;

class Game5ShellSession : public Game5Session {
 public:
  /// `prefs`: nullptr (usual) is GamePrefs::Instance(), read when first needed.
  explicit Game5ShellSession(GamePrefs* prefs = nullptr) : prefs_(prefs) {}

  void PlaySound(int id) override;
  /// Adds to the coins and tells the coin displays (GameModel's RefreshCoins).
  void AddCoins(int count) override;
  void PlayInterstitial(Game5Interstitial type) override;
  /// `onReward` runs once, only when the host reports the reward as granted.
  void PlayRewardedAd(Game5Rewarded type, std::function<void()> onReward) override;
  /// Opens UIGiftGame5.
  void OpenGift() override;
  int AddRewardCount() override;
  float RandomValue() override;

  /// The façade's placement numbers (AdInterstitialType, AdRewardedType).
  static int InterstitialPlacement(Game5Interstitial type);
  static int RewardedPlacement(Game5Rewarded type);

 private:
  GamePrefs& Prefs() const;
  GamePrefs* prefs_ = nullptr;
};

}  // namespace Game
