#pragma once
// Plays Game 1 levels in the real program through its automation console (docs/automation.md),
// with nothing but the pointer: the level is entered the way a player does (its button in the
// home screen's Game 1 list), the board is traced with press / move / release, and the hints are
// read back from the point markers the board shows.
//
//   autoplay::PlayerOptions opt;               // the program and the level sources
//   autoplay::LevelReport r = autoplay::PlayLevel(opt, 37, autoplay::PlayMode::Solve);
//   if (!r.won) std::puts(r.error.c_str());
//
// Each call starts a fresh program on a fresh data folder, so no level sees another's state.
#include <string>
#include <vector>

namespace autoplay {

enum class PlayMode {
  /// Trace the player's own trail.
  Solve,
  /// Press the hint button until it reveals nothing more, then trace exactly what it revealed.
  Hints,
};

struct PlayerOptions {
  /// The program (build/app/puzzles).
  std::string program;
  /// The level sources (content/levels/game1) the figure is read from.
  std::string levelDir;
  /// Greatest world distance between two finger positions of a drag.
  double spacing = 0.3;
  /// The program's picture size: a small one draws each frame several times faster, and the
  /// pointer takes fractional pixels, so nothing is lost.
  std::string size = "270x480";
};

struct LevelReport {
  int level = 0;
  PlayMode mode = PlayMode::Solve;
  /// The board reported the win (the win screen opened and the level's stars were stored).
  bool won = false;
  /// Stars stored for the level afterwards.
  int stars = 0;
  /// The points traced.
  std::vector<int> trail;
  /// Hints only: the revealed points form a complete trail of the figure.
  bool hintsComplete = false;
  /// Presses used for the tracing (1 when every step was dragged).
  int presses = 0;
  /// Frames the program ran.
  int frames = 0;
  std::string error;
};

/// Plays one level in a fresh program.
LevelReport PlayLevel(const PlayerOptions& options, int level, PlayMode mode);

}  // namespace autoplay
