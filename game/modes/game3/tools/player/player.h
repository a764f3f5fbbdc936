#pragma once
// An in-process player of Game 3 with a plain strategy, for measuring the rules: after every
// generation it opens what a tap can open, merges whatever is ready, and makes the moves that
// sort the board (a run onto an equal top or off a mixed volume onto an empty one, each move
// strictly lowering the board's disorder, so it never goes round in circles); when no such move
// is left it deals again. A full board with nothing to do is jammed (no move at all) or stuck
// (only moves that would not sort); it is rescued by opening a special volume (coins first,
// then an advert, which this player always watches) or, with none left, restarted.
//
// It measures; it changes no rule.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/modes/game3/rules/game3_board.h"

namespace game3player {

struct PlayerOptions {
  int generations = 10000;
  uint32_t seed = 1;
  Game::Game3Layout layout;  ///< empty: the default layout
  bool watchAdverts = true;  ///< rescue with advert-locked volumes too
  int startCoins = 200;      ///< a new player's coins
};

struct PlayerReport {
  int generations = 0;    ///< generation presses
  int moves = 0;          ///< moves made
  int merges = 0;         ///< volumes merged
  int boards = 1;         ///< boards played (restarts + 1)
  int jams = 0;           ///< full, no merge, no move at all
  int stuck = 0;          ///< full, no merge, only moves that do not sort
  int coinOpens = 0;      ///< special volumes opened for coins
  int advertOpens = 0;    ///< special volumes opened by an advert
  int defaultOpens = 0;   ///< default-locked volumes opened
  int gifts = 0;          ///< gifts collected
  int highestNumber = 0;  ///< highest number a merge made, over every board
  /// On the first board: the generation at which a merge first made the number n (index n;
  /// 0 where it never did).
  std::vector<int> firstBoardGenerationOf;
  /// Every board that ended in a restart: its generations and the highest number merged on it.
  std::vector<int> boardGenerations, boardHighest;
};

/// A layout written as words, one a volume in board order: O (ordinary), D<n> (default-locked,
/// opens at the number n), C (coin-locked), A (advert-locked): "O O O O O D5 D6 D7 D8 C C A".
/// Nothing when a word is not one of these.
std::optional<Game::Game3Layout> ParseLayout(const std::string& text);

/// One rules call of the player: a tap on a volume or the merge button.
struct PlayerAction {
  enum class Kind { Tap, Merge } kind = Kind::Tap;
  int volume = -1;
  bool operator==(const PlayerAction&) const = default;
};

/// Plays out the current generation on `board`: opens every default-locked volume a tap can
/// open, merges whatever is ready and makes the sorting moves until none is left. Returns the
/// calls made, in order (replayed on a copy of the board, they do the same).
std::vector<PlayerAction> PlayOut(Game::Game3Board& board);

/// Called after every generation's moves and merges, with the board and the tiles it should
/// hold (dealt on this board minus eight per merge).
using PlayerObserver = std::function<void(const Game::Game3Board& board, int expectedTiles)>;

PlayerReport Play(const PlayerOptions& options, const PlayerObserver& observer = {});

}  // namespace game3player
