#pragma once
// What the board of every grid mode asks of the game around it: sounds, vibration, notices and
// analytics; the hint props and coins a hint costs; the stars, best step count and passed level
// it stores; and the win it reports. A mode adds what is its own (Game 1's colours and undo
// advert: Game1Session). Every method has a harmless default, so a board with no session (tests,
// tools, the level harness) plays on its own: no props, no coins, nothing kept.
//
// The running game's answers are GridShellSession (grid/view), over the store and the services.
// A mode's own session derives from this one virtually, so one shell session serves every mode:
//
//   class Game1Session : public virtual GridSession { ... colours, interstitial ... };
//   class Game1ShellSession : public Game1Session, public GridShellSession { ... };
#include <string_view>

namespace Game {

class GridSession {
 public:
  virtual ~GridSession() = default;

  // --- what the player hears and sees
  virtual void PlaySound(int /*id*/) {}
  virtual void Vibrate(int /*ms*/) {}
  /// A notice with a language key ("no_point").
  virtual void Notice(std::string_view /*key*/) {}
  /// Analytics event (id, name, value): ("Level", "Win", 7).
  virtual void MyLog(std::string_view /*id*/, std::string_view /*name*/, int /*value*/) {}

  // --- what a hint costs
  virtual int HintProps() { return 0; }
  /// One hint prop is used (never below 0).
  virtual void SpendHintProp() {}
  virtual int Coins() { return 0; }
  /// Pays `count` coins (the caller has checked Coins()); the coin displays follow.
  virtual void SpendCoins(int /*count*/) {}

  // --- progress of a level
  virtual int LevelStars(int /*level*/) { return 0; }
  /// Stores `stars` for `level` (called only when better than LevelStars).
  virtual void StoreStars(int /*level*/, int /*stars*/) {}
  /// The best progress of one attempt at `level`: Game 1's lines traced, Game 2's path steps.
  virtual int BestStepCount(int /*level*/) { return 0; }
  /// A new best (called only when above BestStepCount); the shell adds to the jigsaw progress.
  virtual void StoreBestStepCount(int /*level*/, int /*count*/) {}
  /// `level` is won: the mode's highest passed level rises to it when below (modes that keep one).
  virtual void StorePassed(int /*level*/) {}

  // --- the outcome
  /// One second after the win: the level's outcome for the home screen (won, which level).
  virtual void ReportWin(int /*level*/) {}
};

/// `session`, or for a board of its own (tests, tools, the level harness) a shared `Session`
/// that gives every question its harmless default.
template <typename Session>
Session* SessionOrAlone(Session* session) {
  static Session alone;
  return session ? session : &alone;
}

/// The win of a grid level: sound 15 and a 50 ms vibration, the level passed (for the modes that
/// keep one), the stars (the countdown's plus the level's own, at most 3) stored when better, and
/// the analytics event (`logId`, "Win", level) for the modes that send one (an empty `logId`:
/// none); writes "Game End". Returns the stars earned.
inline constexpr int kGridSoundWin = 15;
inline constexpr int kGridVibrateWin = 50;
int StoreGridWin(GridSession& session, int level, int timeStars, int pointStars, std::string_view logId);

/// The price of one hint press, by the in-game screen's rule: a hint prop when the player holds
/// one (spent by the hint itself), else `hintCoin` coins, paid here. False when neither is there:
/// the coins-for-advert offer opens and nothing is spent.
bool PayForHint(GridSession& session, int hintCoin);

}  // namespace Game
