#pragma once
// The session the running game gives Game 1's board: what every grid board gets
// (GridShellSession over Game 1's record: sounds, notices, analytics, props, coins, stars, best
// line count, the win), and Game 1's own: the paced interstitial after an undo through the app
// façade and the colours of the colour table.
//
//   Game::Game1ShellSession session;                   // GamePrefs::Instance()
//   Game::Game1Board board(&view, &session);
#include "game/modes/game1/rules/game1_types.h"
#include "game/modes/grid/view/grid_shell_session.h"

namespace Game {

class Game1ShellSession final : public Game1Session, public GridShellSession {
 public:
  /// `prefs`: nullptr (usual) is GamePrefs::Instance(), read when first needed.
  explicit Game1ShellSession(GamePrefs* prefs = nullptr);

  void PlayWithdrawInterstitial() override;
  std::vector<eng::Color> ColorTheme(int key) override;
  int Random(int minInclusive, int maxExclusive) override;
};

}  // namespace Game
