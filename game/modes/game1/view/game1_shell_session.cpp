/*
 * Gives the Game 1 board its undo interstitial, the colours of a colour table row and random
 * numbers, on top of the shared grid session.
 */
#include "game/modes/game1/view/game1_shell_session.h"

#include "common/utils/random.h"
#include "common/utils/utils.h"
#include "game/appface/app_face_mgr.h"
#include "game/modes/mode_table.h"
#include "game/table/tbl_color.h"
#include "platform/ads/ad_types.h"

namespace Game {

Game1ShellSession::Game1ShellSession(GamePrefs* prefs) : GridShellSession(Modes::Game1(), prefs) {}

void Game1ShellSession::PlayWithdrawInterstitial() {
  AppFaceMgr::Instance().PlayInterstitialAd(static_cast<int>(ZarPlatform::AdInterstitialType::Withdraw));
}

// A key without a row gives an empty list; otherwise the colours keep the order of the row's
// otherHex.
std::vector<eng::Color> Game1ShellSession::ColorTheme(int key) {
  std::vector<eng::Color> colors;
  if (const TBL_ColorData* row = TBL_Color::Instance().GetData(key))
    for (const std::string& hex : row->otherHex) colors.push_back(Common::Utils::HexToColor(hex));
  return colors;
}

int Game1ShellSession::Random(int minInclusive, int maxExclusive) {
  return Common::Utils::RandomRange(minInclusive, maxExclusive);
}

}  // namespace Game
