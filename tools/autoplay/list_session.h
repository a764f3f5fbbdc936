#pragma once
// What the players of the modes whose levels open from a passes list share (Game 2, Game 4): the
// level shown as the current one by storing every level before it as passed, its button pressed
// in the mode's list, the board waited for until the in-game screen names the level, drags from
// cell centre to cell centre, and the win read back from the win screen and the stored stars. A
// mode's player says where its list is and what it stores (ListMode), and adds its level file,
// its cells' places and its paths.
//
//   class Session4 : public ListSession { using ListSession::ListSession; void Run(); ... };
//   return PlayListLevel<Session4>(kMode4, options, level);
#include <string>
#include <vector>

#include "tools/autoplay/console_session.h"
#include "tools/autoplay/game_player.h"

namespace autoplay {

/// Where a mode's level list stands on the home screen and what the mode stores.
struct ListMode {
  const char* name;     ///< "Game 2", as the failures say it
  const char* scene;    ///< "Game2", the scene a level's button opens
  const char* tab;      ///< the home screen's bottom button that turns to the list's page
  const char* list;     ///< the list's scroll view
  const char* passKey;  ///< "PassLevel2": the highest level passed
  const char* starKey;  ///< "LevelStar2_": a level's stars, the level's number appended
  int maxLevel;
};

/// A position in the main camera's world.
struct World {
  double x = 0, y = 0;
};

class ListSession : public ConsoleSession {
 public:
  ListSession(const ListMode& mode, const PlayerOptions& options, int level, LevelReport& report);

 protected:
  /// The privacy notice accepted and every level before this one passed (the list shows this one
  /// as the current one, unlocked), then `more`.
  std::vector<std::string> Setup(std::vector<std::string> more = {}) const;
  /// Presses the level's button in the mode's list and waits for the mode's scene.
  bool EnterLevel();
  /// Waits for the object `firstCell` (failing with `missing`) and the fade-in, and checks that
  /// the in-game screen names the level.
  bool WaitForBoard(const std::string& firstCell, const std::string& missing);
  /// One press on `points.front()`, moves in steps of at most `spacing` of the way from each
  /// point to the next, a release on the last; counts one press. With `ids`, each point's id
  /// joins the report's trail once the finger is on it.
  bool Drag(const std::vector<World>& points, const std::vector<int>* ids = nullptr);
  /// The win screen opened and the level's stars are stored (the report's won and stars).
  bool CheckWin();

  const ListMode& mode_;
  const PlayerOptions& opt_;
  int level_;
  LevelReport& report_;
};

/// Plays `level` of `mode` in a fresh program with `Session` (a ListSession with a Run()).
template <typename Session>
LevelReport PlayListLevel(const ListMode& mode, const PlayerOptions& options, int level) {
  LevelReport report;
  report.level = level;
  if (level < 1 || level > mode.maxLevel) {
    report.error = "no level " + std::to_string(level);
    return report;
  }
  Session(mode, options, level, report).Run();
  return report;
}

}  // namespace autoplay
