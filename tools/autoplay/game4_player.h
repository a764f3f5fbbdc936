#pragma once
// Plays Game 4 levels in the real program through its automation console (docs/automation.md),
// with nothing but the pointer: the level is entered the way a player does (its button in the
// home screen's Game 4 list), each stored path is dragged from its first dot to its partner with
// press / move / release, and the win is read back from the win screen and the stored stars.
//
//   autoplay::PlayerOptions opt;               // the program and the Game 4 level folder
//   autoplay::LevelReport r = autoplay::PlayLevel4(opt, 28);
//   if (!r.won) std::puts(r.error.c_str());
//
// Each call starts a fresh program on a fresh data folder, so no level sees another's state.
#include "tools/autoplay/game_player.h"

namespace autoplay {

/// Plays Game 4 level `level` in a fresh program; `options.levelDir` holds the Game 4 level file
/// ("level", one level a line). The report's trail is the cells dragged, as cell indices.
LevelReport PlayLevel4(const PlayerOptions& options, int level);

}  // namespace autoplay
