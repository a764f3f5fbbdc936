#include "game/modes/game1/view/game1_shell_session.h"

#include "common/audio/audio_mgr.h"
#include "common/utils/random.h"
#include "common/utils/utils.h"
#include "game/appface/app_face_mgr.h"
#include "game/core/game_model.h"
#include "game/modes/mode_table.h"
#include "game/prefs/game_prefs.h"
#include "game/shell/game_mgr.h"
#include "game/table/tbl_color.h"
#include "platform/ads/ad_types.h"

namespace Game {

GamePrefs& Game1ShellSession::Prefs() const { return prefs_ ? *prefs_ : GamePrefs::Instance(); }

void Game1ShellSession::PlaySound(int id) { Common::AudioMgr::PlaySound(id); }
void Game1ShellSession::Vibrate(int ms) { Common::AudioMgr::Vibrate(ms); }
void Game1ShellSession::Notice(std::string_view key) { AppFaceMgr::Instance().Notice(key); }

void Game1ShellSession::MyLog(std::string_view id, std::string_view name, int value) {
  AppFaceMgr::Instance().MyLog(id, name, value);
}

void Game1ShellSession::PlayWithdrawInterstitial() {
  AppFaceMgr::Instance().PlayInterstitialAd(static_cast<int>(ZarPlatform::AdInterstitialType::Withdraw));
}

std::vector<eng::Color> Game1ShellSession::ColorTheme(int key) {
  std::vector<eng::Color> colors;
  if (const TBL_ColorData* row = TBL_Color::Instance().GetData(key))
    for (const std::string& hex : row->otherHex) colors.push_back(Common::Utils::HexToColor(hex));
  return colors;
}

int Game1ShellSession::Random(int minInclusive, int maxExclusive) {
  return Common::Utils::RandomRange(minInclusive, maxExclusive);
}

int Game1ShellSession::HintProps() { return Prefs().Props(PropsType::Hint); }
void Game1ShellSession::SpendHintProp() { Prefs().Props_Change(PropsType::Hint, -1); }
int Game1ShellSession::Coins() { return Prefs().CoinCount(); }

void Game1ShellSession::SpendCoins(int count) {
  GamePrefs& prefs = Prefs();
  prefs.SetCoinCount(prefs.CoinCount() - count);
  GameModel::Instance().DataUpdate(GameModel::ENotice::RefreshCoins);
}

int Game1ShellSession::LevelStars(int level) { return Prefs().LevelStar1(level); }
void Game1ShellSession::StoreStars(int level, int stars) { Prefs().LevelStar1(level, true, stars); }
int Game1ShellSession::BestLineCount(int level) { return Prefs().PuzzleStepCount1(level); }

void Game1ShellSession::StoreBestLineCount(int level, int count) {
  Prefs().PuzzleStepCount1(level, true, count);
  AddPuzzleValue(Prefs());
}

void Game1ShellSession::ReportWin(int level) { GameMgr::ReportWin(Modes::Game1(), level); }

}  // namespace Game
