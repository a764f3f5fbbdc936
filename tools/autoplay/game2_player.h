#pragma once
// Plays Game 2 levels in the real program through its automation console (docs/automation.md),
// with nothing but the pointer: the level is entered the way a player does (its button in the
// home screen's Game 2 list), its path is found by Game 2's own solver from the level's open
// cells alone and dragged with press / move / release, and the win is read back from the win
// screen and the stored stars.
//
//   autoplay::PlayerOptions opt;               // the program and the Game 2 level sources
//   autoplay::LevelReport r = autoplay::PlayLevel2(opt, 60);
//   if (!r.won) std::puts(r.error.c_str());
//
// Each call starts a fresh program on a fresh data folder, so no level sees another's state.
#include "tools/autoplay/game_player.h"

namespace autoplay {

/// Plays Game 2 level `level` in a fresh program; `options.levelDir` holds the Game 2 sources.
/// The report's trail is the path dragged, as cell numbers (row x width + column).
LevelReport PlayLevel2(const PlayerOptions& options, int level);

}  // namespace autoplay
