#pragma once
// The pieces of a Game 3 board: the tile value, a volume's scene settings, and the two interfaces
// through which the board reaches the outside (the view's listener and the session of the game
// around it). Every method of both has a harmless default, so `Game3Board board; board.Start();`
// plays in a test or a tool with nothing around it.
#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <vector>

namespace Game {

/// One tile: colour index c stands for the number c + 1. No upper limit in play; a record may
/// not carry more than kMaxRecordColor (no play gets near it, and it keeps c + 1 in range).
struct NumData {
  int32_t color = 0;
  bool operator==(const NumData&) const = default;
};

inline constexpr int32_t kMaxRecordColor = 1 << 20;
/// Tiles a volume holds (`totalLength`).
inline constexpr int kVolumeCapacity = 10;
/// What opening a coin-locked volume costs, and how many generations an opened special volume
/// stays fresh.
inline constexpr int kVolumeUnlockCoins = 200;
inline constexpr int kSpecialFreshRounds = 3;
/// The gift for first reaching the number 10 on a board: plain, or doubled by an advert.
inline constexpr int kGame3GiftCoins = 5000;
inline constexpr int kGiftNumber = 10;
/// Every sound the board plays (unlocks, merges, a new point on the level bar).
inline constexpr int kGame3Sound = 3;
/// Interstitial pacing: every 7th generation that deals, every 7th merge press that merges,
/// every 2nd undo.
inline constexpr int kGenerateAdEvery = 7;
inline constexpr int kMergeAdEvery = 7;
inline constexpr int kWithdrawAdEvery = 2;

/// The level bar's thresholds, in bar order.
inline const std::vector<int>& DefaultLevelUnlockNums() {
  static const std::vector<int> nums{5, 6, 7, 9, 10};
  return nums;
}

/// One volume as the scene sets it up. A special volume (coin- or advert-locked) starts closed;
/// a default-locked one is closed with neither special flag and opens at `unlockNum`.
struct VolumeSetting {
  bool islock = false;
  bool isCoinlock = false;
  bool isAdlock = false;
  int32_t unlockNum = 0;
  int32_t adUnlockRound = 0;

  static VolumeSetting Ordinary() { return {}; }
  static VolumeSetting DefaultLocked(int32_t num) { return {true, false, false, num, 0}; }
  static VolumeSetting CoinLocked() { return {true, true, false, 0, 0}; }
  static VolumeSetting AdLocked() { return {true, false, true, 0, 0}; }
};
using Game3Layout = std::vector<VolumeSetting>;

/// The interstitial moments of Game 3 (members of the game's AdInterstitialType).
enum class Game3Interstitial { Game3Generate, Game3Merge, Game3Withdraw, UIGift3, Restart };
/// The rewarded adverts of Game 3 (members of AdRewardedType).
enum class Game3Rewarded { VolumeUnlock, GiftGame3 };

/// The random source a session falls back on: a 32-bit Mersenne Twister with the game's own
/// mappings (a float in [0, 1] with both ends reachable, a multiply-shift range), so a seed
/// replays a board the same way on every platform.
class Game3Random {
 public:
  explicit Game3Random(uint32_t seed = 1) : gen_(seed) {}
  void Seed(uint32_t seed) { gen_.seed(seed); }
  float Value() { return static_cast<float>(static_cast<double>(gen_()) / 4294967295.0); }
  int Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    return static_cast<int>(minInclusive +
                            static_cast<int64_t>((static_cast<uint64_t>(gen_()) * span) >> 32));
  }

 private:
  std::mt19937 gen_;
};

/// What the board asks of the game around it. The running game's session answers from the
/// store (coins, the board record, the reward counter, the tutorial flag), the sound manager,
/// the advert façade and the game's one random source; alone, the defaults keep no coins, grant
/// no advert, keep no record and draw from a fixed-seed Game3Random.
class Game3Session {
 public:
  virtual ~Game3Session() = default;

  virtual void PlaySound(int /*id*/) {}

  // --- coins
  virtual int Coins() { return 0; }
  /// Takes `count` coins (the caller has checked Coins()).
  virtual void SpendCoins(int /*count*/) {}
  virtual void AddCoins(int /*count*/) {}

  // --- adverts; never waited for
  virtual void PlayInterstitial(Game3Interstitial /*type*/) {}
  /// `onReward` runs once, perhaps later, only when the advert's reward is granted.
  virtual void PlayRewardedAd(Game3Rewarded /*type*/, std::function<void()> /*onReward*/) {}

  // --- the board record
  /// The stored record; nothing for a fresh board.
  virtual std::optional<nlohmann::ordered_json> LoadRecord() { return std::nullopt; }
  /// Stores the record; a null record clears it (the next start deals a fresh board).
  virtual void StoreRecord(const nlohmann::ordered_json& /*record*/) {}

  // --- the gift and the tutorial
  /// The number 10 is first reached on this board: open the gift screen, count the reward
  /// (Game3RewardCount + 1).
  virtual void OpenGift() {}
  /// The tutorial's merge is done: store the tutorial as finished, load Game 3 after 1 s.
  virtual void FinishGuide() {}

  // --- chance
  /// A uniform number in [0, 1].
  virtual float RandomValue() { return random_.Value(); }
  /// A uniform integer in [minInclusive, maxExclusive); minInclusive when empty.
  virtual int RandomRange(int minInclusive, int maxExclusive) {
    return random_.Range(minInclusive, maxExclusive);
  }
  /// Restarts the fallback source (tests and tools replay a board by its seed).
  void SeedRandom(uint32_t seed) { random_.Seed(seed); }

 protected:
  Game3Random random_;
};

/// Where tiles that fly in come from.
enum class FlyFrom {
  Generate,  ///< the generate button (dealt or restored tiles)
  MergeSlot  ///< the volume's own top slot (the two tiles a merge makes)
};

/// What the view shows and plays. Events arrive in the order the board's state changes; each
/// names the volume by its board index, and the board already holds the new state.
class Game3BoardListener {
 public:
  virtual ~Game3BoardListener() = default;
  /// Selection feedback: scale up, scale back, snap back without animation, shake.
  virtual void OnSelect(int /*volume*/) {}
  virtual void OnCancelSelect(int /*volume*/) {}
  virtual void OnMergeClearSelect(int /*volume*/) {}
  virtual void OnNoSwap(int /*volume*/) {}
  /// The tiles from `firstIndex` on are new in `volume` and fly in from `from`.
  virtual void OnFlyIn(int /*volume*/, int /*firstIndex*/, FlyFrom /*from*/) {}
  /// `count` tiles left the top of `from`, one at a time, and were appended to `to` in that
  /// order (moves, undos and a spent special volume poured into an emptied one).
  virtual void OnSwap(int /*from*/, int /*to*/, int /*count*/) {}
  /// `count` tiles of `color` left `volume` (destroyed, last first); the two tiles of
  /// `color` + 1 it now holds fly in from its top slot (OnFlyIn follows).
  virtual void OnMerge(int /*volume*/, int /*count*/, int32_t /*color*/) {}
  /// The ready-to-merge hint shows or hides.
  virtual void OnHint(int /*volume*/, bool /*shown*/) {}
  /// The lock overlay shows (closed) or hides (opened).
  virtual void OnLock(int /*volume*/, bool /*locked*/) {}
  /// A default-locked volume may now be opened by a tap: start its pulse.
  virtual void OnCanUnlock(int /*volume*/) {}
  /// Coins changed through the board: refresh the coin count.
  virtual void OnCoins() {}
  /// Level bar: point `point` is lit (every other point plays its close animation).
  virtual void OnLevelPoint(int /*point*/) {}
  /// The tutorial's step changed (1 deal, 2 move, 3 merge: play "Guide" + step; 4 finished).
  virtual void OnGuideStep(int /*step*/) {}
};

}  // namespace Game
