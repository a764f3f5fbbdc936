/*
 * Holds the rules both boards share and changes the volume data before telling the listener,
 * because a listener such as the view reads the new tiles back from the volume. Move and FlyIn
 * finish through SignalAnimation, which either refreshes the merge hint at once or marks the
 * volume as flying until the view calls FlyEnded. MergeReady and Deal both put their tiles in
 * through FlyIn, so they follow the same path.
 */
#include "game/modes/game3/rules/game3_volume_set.h"

#include "game/modes/game3/rules/game3_deal.h"

namespace Game {

Game3VolumeSet::Game3VolumeSet(Game3Session* session, Game3BoardListener* listener) {
  SetSession(session);
  SetListener(listener);
}

Game3VolumeSet& Game3VolumeSet::operator=(const Game3VolumeSet& other) {
  if (this == &other) return *this;
  // A copy answers to its own default session and listener where the original used its own.
  defaultSession_ = other.defaultSession_;
  // Passing nullptr makes the setter choose this object's own default. Copying the pointer as it
  // is would aim into `other` and dangle once that object is destroyed.
  SetSession(other.session_ == &other.defaultSession_ ? nullptr : other.session_);
  SetListener(other.listener_ == &other.defaultListener_ ? nullptr : other.listener_);
  hintWaitsForFly_ = other.hintWaitsForFly_;
  volumes_ = other.volumes_;
  curVolumeObj_ = other.curVolumeObj_;
  maxNumIndex_ = other.maxNumIndex_;
  return *this;
}

void Game3VolumeSet::SetAnimating(int volume, bool anim) {
  if (Valid(volume)) volumes_[volume].isAnim = anim;
}

void Game3VolumeSet::FlyEnded(int volume) {
  if (!Valid(volume)) return;
  volumes_[volume].flying = false;
  RefreshHint(volume);
}

void Game3VolumeSet::ClearSelectionNow() {
  if (curVolumeObj_ < 0) return;
  listener_->OnMergeClearSelect(curVolumeObj_);
  curVolumeObj_ = -1;
}

int Game3VolumeSet::Move(int from, int to, int count) {
  const std::vector<NumData> moved = volumes_[from].SwapOut(count);
  if (moved.empty()) return 0;
  RefreshHint(from);
  volumes_[to].SwapIn(moved);
  listener_->OnSwap(from, to, static_cast<int>(moved.size()));
  SignalAnimation(to);
  return static_cast<int>(moved.size());
}

void Game3VolumeSet::FlyIn(int v, const std::vector<NumData>& tiles, FlyFrom from) {
  // Taken before the tiles go in, so it is the index of the first new one: with 3 tiles held and 2
  // arriving, the listener starts at index 3.
  const int first = volumes_[v].GetCurNumItemCount();
  if (volumes_[v].FlyIn(tiles) == 0) return;
  listener_->OnFlyIn(v, first, from);
  SignalAnimation(v);
}

void Game3VolumeSet::SignalAnimation(int v) {
  if (hintWaitsForFly_) {
    volumes_[v].flying = true;
  } else {
    RefreshHint(v);
  }
}

void Game3VolumeSet::RefreshHint(int v) {
  if (volumes_[v].RefreshHint()) listener_->OnHint(v, volumes_[v].hint);
}

std::vector<int32_t> Game3VolumeSet::MergeReady() {
  std::vector<int32_t> made;
  for (int i = 0; i < VolumeCount(); ++i) {
    Game3Volume& v = volumes_[i];
    if (!v.PD_IsMerge()) continue;
    // Colour and count must be read before the clear. A volume of colour 4 is emptied and gets two
    // tiles of colour 5.
    const int32_t color = v.numItems.front().color;
    const int count = v.GetCurNumItemCount();
    v.numItems.clear();
    listener_->OnMerge(i, count, color);
    // Runs while the volume is empty, because with hintWaitsForFly_ set the FlyIn below only marks
    // it as flying and leaves the old hint alone.
    RefreshHint(i);
    FlyIn(i, {NumData{color + 1}, NumData{color + 1}}, FlyFrom::MergeSlot);
    made.push_back(color + 1);
  }
  return made;
}

// Sums the same volumes and places that Deal offers as candidates, so the two conditions must
// change together. Neither tests islock; a locked volume counts for whatever GetNoneNumCount
// returns.
int Game3VolumeSet::DealFreePlaces() const {
  int free = 0;
  for (const Game3Volume& v : volumes_)
    if (!v.IsAdlock()) free += v.GetNoneNumCount();
  return free;
}

int Game3VolumeSet::OpenVolumes() const {
  int open = 0;
  for (const Game3Volume& v : volumes_)
    if (!v.IsAdlock() && !v.islock) ++open;
  return open;
}

int Game3VolumeSet::Deal(int count) {
  std::vector<DealCandidate> candidates;
  for (int i = 0; i < VolumeCount(); ++i)
    if (!volumes_[i].IsAdlock() && volumes_[i].GetNoneNumCount() >= 1)
      candidates.push_back({i, volumes_[i].GetNoneNumCount()});
  const std::vector<DealBatchList> lists =
      DealBatch(std::move(candidates), count, OpenVolumes(), *session_, maxNumIndex_);
  int dealt = 0;
  for (const DealBatchList& list : lists) {
    FlyIn(list.volume, list.tiles, FlyFrom::Generate);
    dealt += static_cast<int>(list.tiles.size());
  }
  return dealt;
}

}  // namespace Game
