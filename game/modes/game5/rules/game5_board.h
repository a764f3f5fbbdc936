#pragma once
// Game 5's board as plain code: the waiting ball and the player's drops, the balls in the
// container on the physics of Game5Physics, fusing, the milestones and their gift, the warning
// line and the game over, the restart and the interstitial pacing. The scene controller
// (GameControl5) turns the pointer into Game5Pointer frames, draws the balls where the board
// says they are and shows what the listener hears; everything else goes through the session.
//
// Time runs in fixed ticks of kGame5Tick (scaled game time): Update gathers a frame's time and
// runs whole ticks, so the same frames give the same game (StateHash) on every run. Timed rules
// (the drop gap, the warning line's delay, a fuse, the warning check) count ticks.
//
// Fusing: after each tick's step, every contact zone newly entered by a ball of its own number
// (neither of them fusing nor above 10) links the two; each group of linked balls that touch one
// another fuses into one ball of the next number at the ball whose zone found the contact (the
// anchor). A group of three fuses into one ball, as two do. A ball that appears already touching
// another of its number (a fused ball landing on a neighbour) is found by its zone on the next
// step and fuses too.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "game/modes/game5/rules/game5_balls.h"
#include "game/modes/game5/rules/game5_physics.h"
#include "game/modes/game5/rules/game5_types.h"

namespace Game {

/// One ball of the board (`BallItem5`).
struct Game5Ball {
  uint32_t id = 0;
  int num = 0;
  float radius = 0.0f;
  BallStage stage = BallStage::Waiting;
  /// Cannot fuse: waiting or fusing.
  bool isMerge = true;
  /// Above 10: never fuses.
  bool isMax = false;
  /// Counts for the warning line.
  bool isPlatform = false;
  /// Ticks since the ball came into play (its growth) and since its drop (the warning line).
  int ageTicks = 0;
  int droppedTicks = 0;
  /// Balls of its number whose solid circle is inside its contact zone (ids).
  std::vector<uint32_t> ballItems;
  /// Where it is while waiting or fusing; dropped balls are where their body is.
  eng::Vec2 position{};
  eng::BodyId body{};

  /// The top of the ball.
  float GetY(eng::Vec2 at) const { return at.y + radius; }
};

class Game5Board {
 public:
  /// `session` and `listener` may be null (defaults); both must outlive the board.
  explicit Game5Board(Game5Settings settings = {}, Game5Session* session = nullptr,
                      Game5Listener* listener = nullptr);
  Game5Board(const Game5Board&) = delete;
  Game5Board& operator=(const Game5Board&) = delete;

  /// Scene start: an empty container and the first waiting ball at the pointer's x.
  void Start(float pointerX);
  /// A fresh game on the same settings (the game-over screen's restart).
  void Restart(float pointerX);
  /// The pause screen's restart: the interstitial, then a fresh game.
  void PauseRestart(float pointerX);

  /// One frame of `dt` seconds of scaled time: the frame's pointer and as many ticks as the time
  /// gathered allows (at most a quarter of a second of them; the rest is dropped, so a stalled
  /// frame never makes the game race). A frame with no tick keeps the pointer's edges for the
  /// next one.
  void Update(float dt, const Game5Pointer& pointer);
  /// One tick with this pointer: the input, the timers, the physics step and what it found.
  void Tick(const Game5Pointer& pointer);

  /// Puts a ball of number `num` in the container at `at` (held off the walls), dropped and
  /// counting for the warning line at once, as a fused ball comes; it is reported as any new
  /// ball is. For tools and benchmarks that set up a pile; returns its id.
  uint32_t Place(int num, eng::Vec2 at);

  /// The gift screen's buttons: 500 coins and the interstitial, or the advert's 1000 when it is
  /// granted (a reward granted after the board is gone pays nothing).
  void GetGift();
  void GetGiftByAdvert();

  // --- state
  const Game5Settings& Settings() const { return settings_; }
  /// Every ball on the board in the order they came into play: the waiting one, the dropped
  /// ones (`allBallItems`) and the fusing ones.
  const std::vector<Game5Ball>& Balls() const { return balls_; }
  const Game5Ball* Find(uint32_t id) const;
  /// Where the ball is now and its angle (degrees); dropped balls from the physics.
  eng::Vec2 Position(const Game5Ball& ball) const;
  float Angle(const Game5Ball& ball) const;
  /// The drawn size of the ball: 0.9 when it comes into play, 1 after 0.15 s.
  float Scale(const Game5Ball& ball) const;
  /// The waiting ball (`curBall`), if any.
  const Game5Ball* CurBall() const;
  /// Balls dropped and in play, fusing ones included (`allBallItems`).
  int BallsInPlay() const;

  int CurMaxNum() const { return curMaxNum_; }
  int LastColorIndex() const { return draw_.LastColorIndex(); }
  int MaxCount() const { return maxCount_; }
  int Num10Ad() const { return num10Ad_; }
  int ConnectPoint() const { return connectPoint_; }
  bool IsEnd() const { return isEnd_; }
  bool Warning() const { return warning_; }
  bool IsClickUI() const { return isClickUI_; }
  /// Fuses finished and ticks run in this game.
  int Fuses() const { return fuses_; }
  int64_t Ticks() const { return ticks_; }
  /// Whether a ball that counts for the warning line reaches above it.
  bool PD_IsInDetectionPlatform() const;
  /// A hash of everything that decides what comes next: every ball's number, stage, flags,
  /// position, velocity and angle, the counters and the timers.
  uint64_t StateHash() const;
  const Game5Physics& Physics() const { return *physics_; }

 private:
  void Reset();
  Game5Ball* FindBall(uint32_t id);
  void Input(const Game5Pointer& pointer);
  /// `Generate`: a new waiting ball at x (its number drawn when defIndex is -1).
  void Generate(float x, int defIndex);
  float HoldX(float x, float radius) const;
  float HoldY(float radius) const;
  void Down(Game5Ball& ball);
  void RefreshMaxNum(int num);
  void ReadZones();
  void Merge(std::vector<uint32_t> ids, uint32_t anchor);
  void AdvanceFuses();
  void FinishFuse(size_t index);
  void DetectionPlatform();
  void EndGame();

  struct Fuse {
    std::vector<uint32_t> ids;  ///< the anchor last
    std::vector<eng::Vec2> from;
    eng::Vec2 at{};
    int num = 0;
    int ticks = 0;
  };

  Game5Settings settings_;
  Game5Session* session_;
  Game5Listener* listener_;
  Game5Session defaultSession_;
  Game5Listener defaultListener_;
  std::unique_ptr<Game5Physics> physics_;

  std::vector<Game5Ball> balls_;
  std::vector<Fuse> fusing_;
  uint32_t nextId_ = 1;
  std::optional<uint32_t> curBall_;
  BallDraw draw_;
  int curMaxNum_ = 0;
  int maxCount_ = 0;
  int num10Ad_ = 0;
  int connectPoint_ = 0;
  bool isEnd_ = false;
  bool warning_ = false;
  bool isClickUI_ = false;
  int gapTicks_ = 0;      ///< `curClickTimeGap`, in ticks
  int checkTicks_ = 0;    ///< ticks toward the next warning check
  int aboveSeconds_ = 0;  ///< the warning check's counter t
  int fuses_ = 0;
  int64_t ticks_ = 0;
  float pendingTime_ = 0.0f;
  Game5Pointer pending_{};  ///< edges of frames that ran no tick yet
  bool hasPending_ = false;
  /// Reward callbacks hold a weak copy: a reward granted after the board is gone does nothing.
  std::shared_ptr<Game5Board*> alive_;
};

}  // namespace Game
