/*
 * Answers the grid rules from the running game: sounds, vibration and notices go to the shell's
 * services, progress, props and coins to the player's prefs. What differs between modes comes from
 * the mode's table entry, whose progress members point to GamePrefs methods. Where such a pointer
 * is null the mode keeps no such record, and storing it does nothing.
 */
#include "game/modes/grid/view/grid_shell_session.h"

#include "common/audio/audio_mgr.h"
#include "engine/core/registry.h"
#include "game/appface/app_face_mgr.h"
#include "game/core/game_model.h"
#include "game/modes/grid/view/guide.h"
#include "game/modes/mode_table.h"
#include "game/prefs/game_prefs.h"
#include "game/shell/game_mgr.h"

namespace Game {

// Prefs given to this session take precedence over the global ones, so every read and write here
// must go through this method to reach the same store.
GamePrefs& GridShellSession::Prefs() const { return prefs_ ? *prefs_ : GamePrefs::Instance(); }

void GridShellSession::PlaySound(int id) { Common::AudioMgr::PlaySound(id); }
void GridShellSession::Vibrate(int ms) { Common::AudioMgr::Vibrate(ms); }
void GridShellSession::Notice(std::string_view key) { AppFaceMgr::Instance().Notice(key); }

void GridShellSession::MyLog(std::string_view id, std::string_view name, int value) {
  AppFaceMgr::Instance().MyLog(id, name, value);
}

int GridShellSession::HintProps() { return Prefs().Props(PropsType::Hint); }
void GridShellSession::SpendHintProp() { Prefs().Props_Change(PropsType::Hint, -1); }
int GridShellSession::Coins() { return Prefs().CoinCount(); }

void GridShellSession::SpendCoins(int count) {
  GamePrefs& prefs = Prefs();
  prefs.SetCoinCount(prefs.CoinCount() - count);
  // Sent after the new balance is stored, so a display that reads it on this notice gets the
  // reduced count.
  GameModel::Instance().DataUpdate(GameModel::ENotice::RefreshCoins);
}

int GridShellSession::LevelStars(int level) { return mode_.Stars(Prefs(), level); }

void GridShellSession::StoreStars(int level, int stars) {
  if (mode_.progress.stars) (Prefs().*mode_.progress.stars)(level, true, stars);
}

int GridShellSession::BestStepCount(int level) {
  // One prefs method both reads and writes this record: false asks for the value, true in
  // StoreBestStepCount stores one.
  return mode_.progress.bestSteps ? (Prefs().*mode_.progress.bestSteps)(level, false, 0) : 0;
}

void GridShellSession::StoreBestStepCount(int level, int count) {
  // Leaves before the jigsaw progress as well, so a mode without this record adds nothing to it.
  if (!mode_.progress.bestSteps) return;
  (Prefs().*mode_.progress.bestSteps)(level, true, count);
  AddPuzzleValue(Prefs());
}

void GridShellSession::StorePassed(int level) {
  GamePrefs& prefs = Prefs();
  if (!mode_.progress.passed || !mode_.progress.setPassed) return;
  // Winning level 3 again with 7 stored keeps 7.
  if ((prefs.*mode_.progress.passed)() < level) (prefs.*mode_.progress.setPassed)(level);
}

void GridShellSession::ReportWin(int level) { GameMgr::ReportWin(mode_, level); }

void RegisterGridComponents(eng::ComponentRegistry& registry) { registry.Register<Guide>("Grid.Guide"); }

}  // namespace Game
