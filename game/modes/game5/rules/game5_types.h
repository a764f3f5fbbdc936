#pragma once
// The pieces of a Game 5 board: its constants, the scene's settings, one frame of the pointer,
// and the two interfaces through which the board reaches the outside (the view's listener and
// the session of the game around it). Every method of both has a harmless default, so
// `Game5Board board; board.Start(0);` plays in a test or a tool with nothing around it.
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include "engine/core/math.h"

namespace Game {

/// The rules advance in ticks of this many seconds (scaled game time), physics included.
inline constexpr float kGame5Tick = 1.0f / 60.0f;
inline constexpr eng::Vec2 kGame5Gravity{0.0f, -15.0f};
/// Ticks between a drop and the next waiting ball (`clickTimeGap`, 0.5 s).
inline constexpr int kDropGapTicks = 30;
/// Ticks after its drop before a ball counts for the warning line (0.8 s).
inline constexpr int kPlatformDelayTicks = 48;
/// A fuse: the other balls glide onto the anchor over 0.18 s; the new ball comes at 0.2 s.
inline constexpr float kFuseGlideSeconds = 0.18f;
inline constexpr int kFuseTicks = 12;
/// A new ball grows from 0.9 to full size over 0.15 s (drawn only: its colliders are full size).
inline constexpr float kGrowSeconds = 0.15f;
/// The warning check runs every second; the warning shows at the 2nd second in a row above the
/// line, and the game ends when the count exceeds 4 (the 5th).
inline constexpr int kWarningCheckTicks = 60;
inline constexpr int kWarningShowAt = 2;
inline constexpr int kGameOverAfter = 4;
/// Numbers above this one never fuse; each of them that comes into play is a milestone.
inline constexpr int kMaxMergeNum = 10;
/// The number whose 1st, 3rd, 5th ... appearance asks for an interstitial.
inline constexpr int kNum10 = 10;
/// Ball templates "Ball_1" ... "Ball_14"; higher numbers reuse the last.
inline constexpr int kMaxBallCount = 14;
/// The gift of a milestone: plain, or doubled by an advert.
inline constexpr int kGame5GiftCoins = 500;
/// Sounds: the milestone, and the fuse sounds 4 ... 11 in turn.
inline constexpr int kMilestoneSound = 3;
inline constexpr int kFuseSoundBase = 3;
inline constexpr int kFuseSoundCount = 8;

/// The scene's settings of a board.
struct Game5Settings {
  /// The container's inner box (`bounds`): centre and half-extents.
  eng::Vec2 boundsCentre{0.0f, 0.0f};
  eng::Vec2 boundsHalfExtents{2.7f, 5.0f};
  /// The warning line's y (`detectionPlatformObj`). The waiting ball hangs 1 unit above it, so
  /// the line sits low enough for the biggest ball that can drop to hang below the ceiling.
  float warningLineY = 3.0f;
  /// `curMaxNum` at the start (the numbers that can drop are 1 ... max(curMaxNum - 2, 1)).
  int curMaxNum = 0;
};

/// One frame of the pointer, in world units. `pressed` and `released` are the edges of this
/// frame; `held` is true from the press to the release (both frames included).
struct Game5Pointer {
  float x = 0.0f;
  bool pressed = false;
  bool held = false;
  bool released = false;
  /// The press of this frame began on a screen control (the pause button...).
  bool onControl = false;
};

/// The interstitial moments of Game 5 (members of the game's AdInterstitialType).
enum class Game5Interstitial { Game5_Num10, UIGift5, Restart };
/// The rewarded adverts of Game 5 (members of AdRewardedType).
enum class Game5Rewarded { GiftGame5 };

/// What the board asks of the game around it. The running game's session answers from the
/// store (coins, `Game5RewardCount`), the sound manager, the advert façade and the game's one
/// random source; alone, the defaults keep nothing, grant no advert and draw from a fixed-seed
/// Mersenne Twister, so a seed replays a game.
class Game5Session {
 public:
  virtual ~Game5Session() = default;

  virtual void PlaySound(int /*id*/) {}
  virtual void AddCoins(int /*count*/) {}

  // --- adverts; never waited for
  virtual void PlayInterstitial(Game5Interstitial /*type*/) {}
  /// `onReward` runs once, perhaps later, only when the advert's reward is granted.
  virtual void PlayRewardedAd(Game5Rewarded /*type*/, std::function<void()> /*onReward*/) {}

  // --- the milestone
  /// A ball above 10 came into play: open the gift screen.
  virtual void OpenGift() {}
  /// Raises the milestone counter of all games (`Game5RewardCount`) by one; returns it.
  virtual int AddRewardCount() { return ++rewardCount_; }

  // --- chance
  /// A uniform number in [0, 1], both ends reachable.
  virtual float RandomValue() { return static_cast<float>(static_cast<double>(random_()) / 4294967295.0); }
  /// Restarts the fallback source (tests and tools replay a game by its seed).
  void SeedRandom(uint32_t seed) { random_.seed(seed); }

 private:
  std::mt19937 random_{1};
  int rewardCount_ = 0;
};

/// A ball's stage: waiting above the container (no physics), dropped (physics), fusing (no
/// physics, gliding onto the anchor). A parked ball is gone from the board.
enum class BallStage { Waiting, Dropped, Fusing };

/// What the view shows and plays. Events arrive in the order the board's state changes, and the
/// board already holds the new state; positions are read from the board every frame.
class Game5Listener {
 public:
  virtual ~Game5Listener() = default;
  /// A ball came into play (a new waiting ball, or the ball a fuse made): take the template
  /// "Ball_" + min(num, 14) and grow it from 0.9.
  virtual void OnBallAdded(uint32_t /*id*/, int /*num*/) {}
  virtual void OnBallDropped(uint32_t /*id*/) {}
  /// The balls `ids` begin to fuse onto `anchor` (one of them).
  virtual void OnFuseStarted(const std::vector<uint32_t>& /*ids*/, uint32_t /*anchor*/) {}
  /// The balls `ids` of number `num` are gone: park them under "Ball_" + num.
  virtual void OnBallsParked(const std::vector<uint32_t>& /*ids*/, int /*num*/) {}
  /// A ball above 10 came into play; the milestone counter is now `rewardCount`.
  virtual void OnMilestone(int /*num*/, int /*rewardCount*/) {}
  virtual void OnWarning(bool /*shown*/) {}
  /// The game is over: open the game-over screen with `maxCount`.
  virtual void OnGameOver(int /*maxCount*/) {}
  /// A restart emptied the board.
  virtual void OnRestarted() {}
};

}  // namespace Game
