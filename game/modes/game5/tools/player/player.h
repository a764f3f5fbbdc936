#pragma once
// An in-process player of Game 5: it drops every ball at a random x after a random pause, tick
// by tick on the board's fixed step, until the game is over, and checks the physics all along:
// no ball outside the container, no two balls (nor a ball and a wall) overlapping by more than a
// tenth of the smaller radius for more than a second, no value that is not a number.
//
// It measures; it changes no rule.
#include <cstdint>
#include <map>
#include <vector>

#include "game/modes/game5/rules/game5_board.h"

namespace game5player {

/// The faults the player looks for.
struct Faults {
  int outside = 0;   ///< a dropped ball's centre left the container's inner box
  int overlaps = 0;  ///< an overlap deeper than a tenth of a radius lasted more than a second
  int nan = 0;       ///< a position, velocity or angle that is not finite
  int Total() const { return outside + overlaps + nan; }
};

/// Watches a board tick by tick. Each fault is counted once when it starts (a long overlap once).
class FaultCheck {
 public:
  void Check(const Game::Game5Board& board);
  const Faults& Found() const { return faults_; }
  /// The deepest overlap seen, as a share of the smaller radius, and the longest run of ticks
  /// an overlap stayed deeper than a tenth.
  float DeepestShare() const { return deepest_; }
  int LongestDeepTicks() const { return longest_; }

 private:
  Faults faults_;
  float deepest_ = 0.0f;
  int longest_ = 0;
  /// Deep pairs of the last tick (key: the two ids; 0 stands for a wall, with the side), the
  /// ticks they have lasted.
  std::map<uint64_t, int> deep_;
  std::map<uint64_t, int> next_;
};

struct GameReport {
  int drops = 0;       ///< balls the player dropped
  int ballsAtEnd = 0;  ///< balls in the container when the game ended
  int highest = 0;     ///< the highest number that came into play
  int fuses = 0;
  int maxCount = 0;      ///< milestones (balls above 10)
  bool ended = false;    ///< game over (false: the time cap stopped it)
  double seconds = 0.0;  ///< game time
  Faults faults;
  float deepestShare = 0.0f;
  int longestDeepTicks = 0;
};

struct PlayerOptions {
  int games = 200;
  uint32_t seed = 1;
  Game::Game5Settings settings;
  /// A game stops here if it has not ended (game time).
  double maxSeconds = 3600.0;
};

/// One game with the seed (drops and the board's draws both follow it).
GameReport PlayGame(const Game::Game5Settings& settings, uint32_t seed, double maxSeconds);

std::vector<GameReport> Play(const PlayerOptions& options);

}  // namespace game5player
