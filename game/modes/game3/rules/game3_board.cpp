/*
 * Carries out the rules of Game 3 on a set of volumes: restoring or dealing tiles, moving runs,
 * opening and closing volumes, merging and undoing. Start rebuilds the layout and then either
 * restores the session's record or deals a first batch. Taps and buttons change the volumes at
 * once, tell the listener, and store the board through Save. One remembered move serves undo, and
 * whatever changes the tiles in another way must forget it. Adverts answer later through
 * callbacks, which reach the board only through a weak token.
 */
#include "game/modes/game3/rules/game3_board.h"

#include <algorithm>

#include "engine/core/log.h"
#include "game/modes/game3/rules/game3_deal.h"
#include "game/modes/game3/rules/game3_layout.h"

namespace Game {

Game3Board::Game3Board(Game3Layout layout, Game3Session* session, Game3BoardListener* listener,
                       std::vector<int> levelUnlockNums)
    : Game3VolumeSet(session, listener),
      layout_(layout.empty() ? DefaultGame3Layout() : std::move(layout)),
      levelUnlockNums_(std::move(levelUnlockNums)),
      alive_(std::make_shared<Game3Board*>(this)) {
  // Comes last because it builds the volumes and the level bar from the members set above.
  Reset();
}

// The copy gets a token of its own, so a reward requested by the original cannot open a volume on
// the copy.
Game3Board::Game3Board(const Game3Board& other)
    : Game3VolumeSet(other), alive_(std::make_shared<Game3Board*>(this)) {
  *this = other;
}

Game3Board& Game3Board::operator=(const Game3Board& other) {
  if (this == &other) return *this;
  // Everything but the identity: pending rewards stay with the original.
  Game3VolumeSet::operator=(other);
  layout_ = other.layout_;
  levelUnlockNums_ = other.levelUnlockNums_;
  lastV1_ = other.lastV1_;
  lastV2_ = other.lastV2_;
  lastNumItems_ = other.lastNumItems_;
  adWithdrawCount_ = other.adWithdrawCount_;
  adMergeCount_ = other.adMergeCount_;
  adGenerateCount_ = other.adGenerateCount_;
  isGetGift_ = other.isGetGift_;
  levelBar_ = other.levelBar_;
  epoch_ = other.epoch_;
  return *this;
}

void Game3Board::Reset() {
  volumes_.clear();
  for (const VolumeSetting& s : layout_) volumes_.push_back(Game3Volume::FromSetting(s));
  curVolumeObj_ = -1;
  maxNumIndex_ = 0;
  ClearlastV();
  adWithdrawCount_ = adMergeCount_ = adGenerateCount_ = 0;
  isGetGift_ = false;
  levelBar_ = Game3LevelBar(levelUnlockNums_);
  ++epoch_;
}

void Game3Board::Start() {
  Reset();
  if (std::optional<nlohmann::ordered_json> json = session_->LoadRecord()) {
    std::string why;
    std::optional<Game3SaveData> record = Game3SaveDataFromJson(*json, kVolumeCapacity, &why);
    if (record && GenerateNum_SaveData(*record, &why)) return;
    eng::LogError("Game3: the saved board is damaged (" + why + "); a fresh board is dealt");
    Reset();
  }
  GenerateNum();
}

// The record has to be cleared before Start, which would otherwise load the old board again. The
// fresh deal then stores a new one.
void Game3Board::Restart() {
  session_->PlayInterstitial(Game3Interstitial::Restart);
  session_->StoreRecord(nullptr);
  Start();
}

// Expects volumes fresh from Reset: a volume that the record marks as locked is left as the layout
// made it. If the record and the layout differ in length, only the volumes present in both are
// restored.
bool Game3Board::GenerateNum_SaveData(const Game3SaveData& record, std::string* why) {
  const int count = std::min(VolumeCount(), static_cast<int>(record.volumeSaveDatas.size()));
  // Checked before anything changes, so a refused record leaves the board as it was.
  for (int i = 0; i < count; ++i) {
    const auto tiles = static_cast<int>(record.volumeSaveDatas[i].numDatas.size());
    if (tiles > volumes_[i].totalLength) {
      if (why)
        *why = std::to_string(tiles) + " tiles in volume " + std::to_string(i) + " of " +
               std::to_string(volumes_[i].totalLength);
      return false;
    }
  }
  for (int i = 0; i < count; ++i) {
    const VolumeSaveData& saved = record.volumeSaveDatas[i];
    // The highest number is rebuilt from the saved tiles: tiles of colours 3 and 5 give 5.
    for (const NumData& t : saved.numDatas) maxNumIndex_ = std::max(maxNumIndex_, t.color);
    // Whether a volume is special comes from the layout; the record's isAdlock is not read.
    if (!saved.islock) {
      if (volumes_[i].IsAdlock()) {
        AdUnlock(i);
      } else if (volumes_[i].islock) {
        DefUnlock(i);
      }
    }
    volumes_[i].adUnlockRound = saved.adUnlockRound;
    FlyIn(i, saved.numDatas, FlyFrom::Generate);
  }
  // The record keeps no "may open" flag: a volume whose number the board already holds would
  // otherwise stay shut after a visit until a higher number is merged.
  for (int i = 0; i < VolumeCount(); ++i) {
    Game3Volume& v = volumes_[i];
    // Unlock numbers run one above the colour, so a highest colour of 5 opens the way for volumes
    // with unlockNum up to 6. The wider type keeps the + 1 from overflowing.
    if (!v.IsDefaultClosed() || v.unlockNum > static_cast<int64_t>(maxNumIndex_) + 1) continue;
    v.isCanUnlock = true;
    listener_->OnCanUnlock(i);
  }
  isGetGift_ = record.isGetGift;
  return true;
}

void Game3Board::ClearlastV() {
  lastV1_ = lastV2_ = -1;
  lastNumItems_ = 0;
}

// Undo is forgotten first: with new tiles on top, taking back the last move would carry off the
// wrong ones.
void Game3Board::GenerateNum() {
  ClearlastV();
  ClearSelectionNow();
  const int dealt = Deal(BatchSize(DealFreePlaces()));
  SubAdVolumeRound();
  // A generation that deals nothing is not counted towards the interstitial, yet it still uses up
  // a round of the special volumes and is stored.
  if (dealt > 0 && ++adGenerateCount_ % kGenerateAdEvery == 0)
    session_->PlayInterstitial(Game3Interstitial::Game3Generate);
  Save();
}

// Only counts down, stopping at 0. A spent volume stays open until MoveRun closes it.
void Game3Board::SubAdVolumeRound() {
  for (Game3Volume& v : volumes_)
    if (v.IsAdlock() && !v.islock && v.adUnlockRound > 0) --v.adUnlockRound;
}

// A tap on a locked volume never reaches the selection. A default-locked one ignores taps until
// its number has been reached, and a tap that hit nothing (-1) goes on to TapSelection.
void Game3Board::Tap(int volume) {
  if (Valid(volume) && volumes_[volume].islock) {
    if (volumes_[volume].IsAdlock()) {
      ClickAdVolume(volume);
    } else if (volumes_[volume].isCanUnlock) {
      DefUnlock(volume);
      Save();
    }
    return;
  }
  TapSelection(volume, [this](int from, int to) { Swap(from, to); });
}

void Game3Board::Swap(int from, int to) {
  if (volumes_[from].GetUpRunLength() == 0) return;
  MoveRun(from, to);
  Save();
}

void Game3Board::MoveRun(int from, int to) {
  Game3Volume& a = volumes_[from];
  // A run of 4 onto a volume with 2 free places moves 2 and leaves 2 behind.
  const int count = std::min(a.GetUpRunLength(), volumes_[to].GetNoneNumCount());
  Move(from, to, count);

  if (a.IsAdlock()) {
    // A special volume without rounds left closes once a run is moved out of it. The move cannot
    // be undone, as that would put tiles back into a closed volume.
    if (a.adUnlockRound <= 0) {
      Recoverylock(from);
      ClearlastV();
      return;
    }
  } else if (a.GetCurNumItemCount() == 0) {
    // An emptied ordinary volume takes in the first spent special volume, which closes again.
    for (int i = 0; i < VolumeCount(); ++i) {
      const Game3Volume& s = volumes_[i];
      if (!s.IsAdlock() || s.islock || s.adUnlockRound > 0) continue;
      // Asks for as many tiles as a volume can hold, which means the whole contents. Only one
      // spent volume is taken in per move, and undo is dropped because `from` now holds other
      // tiles.
      Move(i, from, kVolumeCapacity);
      Recoverylock(i);
      ClearlastV();
      return;
    }
  }
  // Reached only when no volume closed, so the move can be reversed exactly. `count` is kept
  // because the run on `to` may since have joined tiles of the same colour.
  lastV1_ = from;
  lastV2_ = to;
  lastNumItems_ = count;
}

// A coin volume opens at once, or does nothing when the coins fall short; any other special volume
// opens only when the advert's reward arrives.
void Game3Board::ClickAdVolume(int v) {
  if (volumes_[v].isCoinlock) {
    if (session_->Coins() < kVolumeUnlockCoins) return;
    AdUnlock(v);
    volumes_[v].adUnlockRound = kSpecialFreshRounds;
    session_->SpendCoins(kVolumeUnlockCoins);
    listener_->OnCoins();
    Save();  // with the coins spent, in the same frame's commit
    return;
  }
  // The callback must not capture `this`, as the board may be gone by then. It also checks that
  // the volume is still locked, so a second reward for the same volume does not refill its rounds.
  std::weak_ptr<Game3Board*> alive = alive_;
  const int epoch = epoch_;
  session_->PlayRewardedAd(Game3Rewarded::VolumeUnlock, [alive, epoch, v] {
    // A reward that arrives after the board has gone, or after it was dealt afresh, opens nothing.
    const std::shared_ptr<Game3Board*> board = alive.lock();
    if (!board || (*board)->epoch_ != epoch || !(*board)->volumes_[v].islock) return;
    (*board)->AdUnlock(v);
    (*board)->volumes_[v].adUnlockRound = kSpecialFreshRounds;
    (*board)->Save();
  });
}

// Leaves adUnlockRound to the caller: a fresh opening sets the full number of rounds, a restore
// the saved one.
void Game3Board::AdUnlock(int v) {
  session_->PlaySound(kGame3Sound);
  volumes_[v].islock = false;
  listener_->OnLock(v, false);
}

// Lasting: Recoverylock is called only for special volumes, so a default-locked volume stays open
// until the board is reset.
void Game3Board::DefUnlock(int v) {
  session_->PlaySound(kGame3Sound);
  volumes_[v].islock = false;
  volumes_[v].isCanUnlock = false;
  listener_->OnLock(v, false);
}

void Game3Board::Recoverylock(int v) {
  volumes_[v].islock = true;
  listener_->OnLock(v, true);
}

void Game3Board::Merge() {
  ClearSelectionNow();
  const std::vector<int32_t> made = MergeReady();
  // With nothing merged, the selection is still cleared, but undo survives and no sound, advert
  // count or save follows.
  if (made.empty()) return;
  ClearlastV();
  session_->PlaySound(kGame3Sound);
  if (++adMergeCount_ % kMergeAdEvery == 0) session_->PlayInterstitial(Game3Interstitial::Game3Merge);
  for (int32_t num : made) MergeNewNum(num);
  Save();
}

// Only a new highest number has any effect. With a highest of 3 and merges making 4, 6 and 5, the
// 4 and the 6 count and the 5 is skipped.
void Game3Board::MergeNewNum(int32_t num) {
  if (num <= maxNumIndex_) return;
  maxNumIndex_ = num;
  for (int i = 0; i < VolumeCount(); ++i) {
    Game3Volume& v = volumes_[i];
    if (!v.IsDefaultClosed() || v.unlockNum > static_cast<int64_t>(maxNumIndex_) + 1) continue;
    v.isCanUnlock = true;
    listener_->OnCanUnlock(i);
  }
  // The level bar counts like unlockNum, one above the colour: a new colour 5 is looked up as 6.
  MergerNewNum(num + 1);
}

void Game3Board::MergerNewNum(int num) {
  const int point = levelBar_.Reach(num);
  // A negative result means that the number reaches no point on the bar, and then the gift is not
  // considered either.
  if (point < 0) return;
  if (num >= kGiftNumber && !isGetGift_) {
    session_->OpenGift();
    // Marks the gift as offered, not as collected, and stores that at once, so it opens only once
    // per dealt game, even across visits.
    isGetGift_ = true;
    Save();
  }
  session_->PlaySound(kGame3Sound);
  listener_->OnLevelPoint(point);
}

bool Game3Board::PD_IsWithdraw() const { return lastV1_ >= 0 && lastV2_ >= 0 && lastNumItems_ > 0; }

// Sends the same number of tiles the opposite way, then forgets the move, so a second press does
// nothing. If 3 tiles went from volume 1 to volume 4, 3 go from 4 back to 1.
void Game3Board::Withdraw() {
  if (!PD_IsWithdraw()) return;
  Move(lastV2_, lastV1_, lastNumItems_);
  ClearlastV();
  Save();
  if (++adWithdrawCount_ % kWithdrawAdEvery == 0)
    session_->PlayInterstitial(Game3Interstitial::Game3Withdraw);
}

// The last move, the selection and the advert counters are left out, so undo is not available
// after the board has been restored.
Game3SaveData Game3Board::Record() const {
  Game3SaveData record;
  record.isGetGift = isGetGift_;
  record.volumeSaveDatas.reserve(volumes_.size());
  for (const Game3Volume& v : volumes_)
    record.volumeSaveDatas.push_back({v.numItems, v.islock, v.IsAdlock(), v.adUnlockRound});
  return record;
}

void Game3Board::Save() { session_->StoreRecord(Game3SaveDataToJson(Record())); }

void Game3Board::GetGift() {
  session_->AddCoins(kGame3GiftCoins);
  session_->PlayInterstitial(Game3Interstitial::UIGift3);
  listener_->OnCoins();
}

// Unlike the advert that opens a volume, this one does not compare epochs: coins do not depend on
// which board is dealt, so a restart in between does not cancel them. The board must still exist,
// because the session and the listener are reached through it.
void Game3Board::GetGiftByAdvert() {
  std::weak_ptr<Game3Board*> alive = alive_;
  session_->PlayRewardedAd(Game3Rewarded::GiftGame3, [alive] {
    const std::shared_ptr<Game3Board*> board = alive.lock();
    if (!board) return;
    (*board)->session_->AddCoins(2 * kGame3GiftCoins);
    // The coin count shows the advert's coins as it shows the plain gift's.
    (*board)->listener_->OnCoins();
  });
}

}  // namespace Game
