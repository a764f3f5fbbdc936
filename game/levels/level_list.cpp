/*
 * Turns stored progress and a mode's list record into what a level list shows and does.
 * LevelListConfig::For copies the record's settings, and LevelListModel combines them with the
 * prefs to answer for panels and buttons. Press asks Level first, so it follows the same state the
 * button is drawn from. Show plans scrolling and win effects from the stored chosen level, so
 * Choose must have run for the level that was won. PanelPlacer and ToLevelScrollValue work on
 * geometry alone.
 */
#include "game/levels/level_list.h"

#include <algorithm>
#include <charconv>

namespace Game {

namespace {

// "LevelStar" + 12 is the same key as "LevelStar1" + 2: the old passed flag of such a level
// cannot be told from another level's star count, so it is not trusted (one star on level 2
// would otherwise give level 12 three).
bool OldFlagSharesKey(int level) {
  // The digits after a leading 1 are read as another level: 112 gives 12 and counts as shared. 105
  // is let through, because no level number is written with a leading zero.
  const std::string text = std::to_string(level);
  if (text.size() < 2 || text[0] != '1' || text[1] == '0') return false;
  int other = 0;
  std::from_chars(text.data() + 1, text.data() + text.size(), other);
  return other >= 1 && other <= GamePrefs::MaxLevel;
}

// The thumbnail atlas of a star list's level: iconAtlas + k, the last atlas holding the rest.
std::string IconAtlas(const ModeInfo::List& list, int level) {
  const int per = std::max(1, list.levelsPerIconAtlas);
  // With 50 levels per atlas and 3 atlases, level 49 gives 0, level 50 gives 1, and level 200
  // gives 4, clamped to 2.
  const int k = std::clamp(level / per, 0, std::max(0, list.iconAtlasCount - 1));
  return std::string(list.iconAtlas) + std::to_string(k);
}

}  // namespace

LevelListConfig LevelListConfig::For(const ModeInfo& mode) {
  LevelListConfig c;
  // Only the address is kept, so the record must outlive the config and each model built from it.
  c.mode = &mode;
  c.lastLevel = mode.levelCount;
  c.levelsPerPanel = mode.list.levelsPerPanel;
  c.panelNeedStarCount = mode.list.starList ? mode.list.panelNeedStarCount : 0;
  c.rateAt = mode.list.rateAt;
  c.winScrollDelay = mode.list.winScrollDelay;
  c.extraHeight = mode.list.extraHeight;
  c.itemName = std::string(mode.list.itemName);
  return c;
}

LevelListConfig LevelListConfig::For(MainGameType mode) {
  const ModeInfo* m = Modes::Find(mode);
  return For(m ? *m : Modes::Game1());
}

std::optional<PanelPlacement> PanelPlacer::Place(float contentY, float panelHeight, float totalHeight,
                                                 bool force) {
  // Written as a negated comparison so that NaN is turned away as well as zero and negatives,
  // before the division.
  if (!(panelHeight > 0.f)) return std::nullopt;
  // Position 2500 with panels 1000 high gives panel 2, copy 0, y -2000. If the total height is
  // 3000, hasNext is false, since -3000 is not above -3000.
  const int k = std::max(0, static_cast<int>(contentY / panelHeight));
  if (k == lastNum_ && !force) return std::nullopt;
  lastNum_ = k;
  PanelPlacement p;
  p.k = k;
  p.copy = k % 2;
  p.y = -panelHeight * static_cast<float>(k);
  p.hasNext = p.y - panelHeight > -totalHeight;
  return p;
}

float ToLevelScrollValue(int level, int levelsPerPanel, float panelHeight, float buttonY, float contentHeight,
                         float screenHeight) {
  const float range = contentHeight - screenHeight;
  if (levelsPerPanel <= 0 || !(range > 0.f)) return 1.f;
  const int p = std::max(0, level - 1) / levelsPerPanel;
  // Level 40 at 18 per panel is in panel 2. With panels 1000 high, buttonY -300 and a range of
  // 4000, that is (2000 + 300 - 700) / 4000 = 0.4, so 0.6 is returned.
  const float a = std::max(0.f, panelHeight * static_cast<float>(p) - buttonY - 700.f) / range;
  return std::clamp(1.f - a, 0.f, 1.f);
}

LevelListModel::LevelListModel(LevelListConfig config, GamePrefs* prefs, const TBL_Level* levels)
    : config_(std::move(config)), prefs_(prefs != nullptr ? prefs : &GamePrefs::Instance()), levels_(levels) {
  // PanelCount and PanelOf divide by this value, so it must not be zero.
  if (config_.levelsPerPanel <= 0) config_.levelsPerPanel = 1;
}

int LevelListModel::PanelCount() const {
  // Rounds up: 240 levels at 22 per panel give 261 / 22 = 11 panels.
  return (std::max(0, config_.lastLevel) + config_.levelsPerPanel - 1) / config_.levelsPerPanel;
}

int LevelListModel::NeedStars(int k) const { return k * config_.panelNeedStarCount * 3; }

bool LevelListModel::PanelLocked(int k) const {
  return k >= 1 && config_.panelNeedStarCount > 0 && prefs_->allStarCount() < NeedStars(k);
}

PanelState LevelListModel::Panel(int k) const {
  PanelState s;
  if (k < 0 || k >= PanelCount()) return s;
  s.exists = true;
  s.firstLevel = config_.levelsPerPanel * k + 1;
  // With 240 levels at 22 per panel, panel 10 starts at 221 and holds 20.
  s.levelCount = std::min(config_.levelsPerPanel, config_.lastLevel - s.firstLevel + 1);
  if (config_.panelNeedStarCount <= 0 || k == 0) return s;
  s.showLine = true;
  s.needStars = NeedStars(k);
  s.haveStars = prefs_->allStarCount();
  s.locked = PanelLocked(k);
  if (s.locked) {
    // A locked panel has an index of at least 1 and a positive step, so needStars is above zero
    // here.
    s.fill = std::clamp(static_cast<float>(s.haveStars) / static_cast<float>(s.needStars), 0.f, 1.f);
    s.fillText = std::to_string(s.haveStars) + "/" + std::to_string(s.needStars);
    s.titleKey = "UIMain_PanelTitle";
    s.titleArg = "<size=45>" + std::to_string(s.needStars) + "</size>";
  }
  return s;
}

int LevelListModel::Stars(int n) { return config_.mode->Stars(*prefs_, n); }

int LevelListModel::PassedCount() const { return config_.mode->PassedCount(*prefs_); }

// Level calls this for star lists only. Once three stars are stored, the first test ends later
// calls without another write.
void LevelListModel::UpgradeOldStars(int n) {
  // The old flag belongs to Game 1's keys, the only star list.
  if (Stars(n) > 2 || OldFlagSharesKey(n) || !prefs_->LevelStar(n)) return;
  (prefs_->*config_.mode->progress.stars)(n, true, 3);
}

bool LevelListModel::AdLocked(int n) {
  // A star or an earlier unlock settles the matter before the table is read; a level without a row
  // needs no advert.
  if (Stars(n) > 0 || prefs_->PD_IsUnlockAd(n)) return false;
  const TBL_Level& table = levels_ != nullptr ? *levels_ : TBL_Level::Instance();
  const TBL_LevelData* row = table.GetData(n);
  return row != nullptr && row->Ad;
}

LevelState LevelListModel::Level(int n) {
  LevelState s;
  if (n < 1 || n > config_.lastLevel) return s;
  s.exists = true;
  if (StarList()) {
    // Returning here comes before the upgrade, so reading a button in a locked panel writes
    // nothing.
    if (PanelLocked(PanelOf(n))) {
      s.locked = true;
      s.lockOverlay = true;
      return s;
    }
    // Must come before the reads below, or a level passed under the old flag would be drawn tinted
    // and without its stars.
    UpgradeOldStars(n);
    s.stars = std::clamp(Stars(n), 0, 3);
    s.atlas = IconAtlas(config_.mode->list, n);
    s.icon = std::to_string(n);
    s.tinted = s.stars == 0;
    s.adBadge = AdLocked(n);
    return s;
  }
  const int passed = PassedCount();
  s.atlas = "Level2";
  // With 5 levels passed, 1 to 5 show as passed, 6 is current and 7 onwards are locked.
  if (n <= passed) {
    s.icon = "LevelPass";
    s.stars = std::clamp(Stars(n), 0, 3);
  } else if (n == passed + 1) {
    s.icon = "LevelCur";
  } else {
    s.icon = "LevelNo";
    s.locked = true;
  }
  if (!s.locked) s.numberText = std::to_string(n);
  return s;
}

LevelPress LevelListModel::Press(int n) {
  const LevelState s = Level(n);
  if (!s.exists || s.locked) return LevelPress::None;
  return s.adBadge ? LevelPress::WatchAdvert : LevelPress::Start;
}

void LevelListModel::AdvertResult(int n, bool success) {
  if (success && StarList() && n >= 1 && n <= config_.lastLevel) prefs_->PD_IsUnlockAd(n, true, true);
}

int LevelListModel::ChosenLevel() const { return config_.mode->ChosenLevel(*prefs_); }

void LevelListModel::Choose(int n) { config_.mode->Choose(*prefs_, n); }

ShowPlan LevelListModel::Show(bool isOneShow, const ShowInput& input) {
  ShowPlan plan;
  const int last = std::max(1, config_.lastLevel);
  if (isOneShow) {
    if (StarList()) {
      plan.scrollTo = 1;
      for (int n = last; n >= 1; --n) {
        if (Stars(n) > 0) {
          // the next level, unless that is the last one
          plan.scrollTo = n + 1 < last ? n + 1 : n;
          break;
        }
      }
      plan.animate = true;
    } else if (input.toLevel >= 1) {
      plan.scrollTo = std::min(input.toLevel, last);
      plan.clearToLevel = true;
    } else {
      plan.scrollTo = std::min(PassedCount() + 1, last);
    }
    return plan;
  }
  // Another mode's win leaves the plan empty with clearIsWin false, so the flag stays for the list
  // it belongs to.
  if (input.lastMode != config_.mode->mainGameType || !input.isWin) return plan;

  const int won = std::clamp(ChosenLevel(), 1, last);
  plan.clearIsWin = true;
  plan.wonLevel = won;
  plan.scrollTo = std::min(won + 1, last);
  plan.animate = true;
  plan.delay = config_.winScrollDelay;
  int total = 0;
  if (StarList()) {
    plan.wonStars = std::clamp(Stars(won), 0, 3);
    total = prefs_->allStarCount();
  } else {
    const int passed = PassedCount();
    total = passed;
    const auto firstWin = config_.mode->progress.firstWin;
    // The flag has to be read before the next line sets it, otherwise no win would count as the
    // first.
    const bool seen = firstWin && (prefs_->*firstWin)(won, false, false);
    if (firstWin) (prefs_->*firstWin)(won, true, true);
    plan.firstWin = !seen;
    plan.hintAnim = plan.firstWin ? "Level2WinHint" : "Level2WinPassHint";
    plan.winAnim = (plan.firstWin || won > passed) ? "Level2Win" : "Level2WinPass";
  }
  // The total must equal an entry exactly: with 45 listed, star totals going from 44 to 46 do not
  // ask.
  plan.openRate = !prefs_->UIRateIsOk() &&
                  std::find(config_.rateAt.begin(), config_.rateAt.end(), total) != config_.rateAt.end();
  return plan;
}

}  // namespace Game
