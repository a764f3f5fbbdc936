#pragma once
// What Game 3 and its tutorial share: the volumes, the selection, tiles flying in and moving, the
// ready-to-merge hint, merging full volumes and dealing a batch, each reported to the listener.
// The two boards add their own rules on top (Game3Board, Game3GuideBoard).
#include <cstdint>
#include <vector>

#include "game/modes/game3/rules/game3_types.h"
#include "game/modes/game3/rules/game3_volume.h"

namespace Game {

class Game3VolumeSet {
 public:
  void SetSession(Game3Session* session) { session_ = session ? session : &defaultSession_; }
  void SetListener(Game3BoardListener* listener) { listener_ = listener ? listener : &defaultListener_; }
  /// The view animates tiles in: hints (and so merges) wait for FlyEnded.
  void SetHintWaitsForFly(bool wait) { hintWaitsForFly_ = wait; }

  /// From the view's animations: a merge runs in `volume` (taps on it are ignored), and the
  /// tiles flying into `volume` have landed (its hint follows them).
  void SetAnimating(int volume, bool anim);
  void FlyEnded(int volume);

  const std::vector<Game3Volume>& Volumes() const { return volumes_; }
  const Game3Volume& Volume(int i) const { return volumes_[i]; }
  int VolumeCount() const { return static_cast<int>(volumes_.size()); }
  /// The selected volume, or -1.
  int CurVolume() const { return curVolumeObj_; }
  /// Highest colour index dealt, restored or merged so far.
  int32_t MaxNumIndex() const { return maxNumIndex_; }

 protected:
  Game3VolumeSet(Game3Session* session, Game3BoardListener* listener);
  Game3VolumeSet(const Game3VolumeSet& other) { *this = other; }
  Game3VolumeSet& operator=(const Game3VolumeSet& other);

  bool Valid(int v) const { return v >= 0 && v < VolumeCount(); }
  void ClearSelectionNow();
  /// The selection and move rules for a tap on an open (or, in the tutorial, any) volume, or on
  /// nothing (-1); `swap` makes the move.
  template <class SwapFn>
  void TapSelection(int volume, SwapFn swap);
  /// Moves up to `count` tiles from the top of `from` onto `to`; returns how many moved.
  int Move(int from, int to, int count);
  void FlyIn(int v, const std::vector<NumData>& tiles, FlyFrom from);
  void RefreshHint(int v);
  /// Every volume ready to merge becomes two tiles of the next number; the new colour indices,
  /// in board order.
  std::vector<int32_t> MergeReady();
  /// Deals `count` tiles (from the free places of every volume that is not special) and flies
  /// them in; returns how many were dealt. `freePlaces` and `openVolumes` count as dealing does.
  int Deal(int count);
  int DealFreePlaces() const;
  int OpenVolumes() const;

  Game3Session defaultSession_;
  Game3BoardListener defaultListener_;
  Game3Session* session_ = &defaultSession_;
  Game3BoardListener* listener_ = &defaultListener_;
  bool hintWaitsForFly_ = false;
  std::vector<Game3Volume> volumes_;
  int curVolumeObj_ = -1;
  int32_t maxNumIndex_ = 0;

 private:
  void SignalAnimation(int v);
};

template <class SwapFn>
void Game3VolumeSet::TapSelection(int volume, SwapFn swap) {
  if (Valid(volume) && !volumes_[volume].isAnim) {
    const Game3Volume& v = volumes_[volume];
    const int selected = curVolumeObj_;
    if (selected < 0) {
      if (v.GetCurNumItemCount() > 0) curVolumeObj_ = volume;
    } else {
      if (volume == selected) {
        listener_->OnCancelSelect(selected);
      } else if (v.GetCurNumItemCount() > 0 && v.GetUpColor() != volumes_[selected].GetUpColor()) {
        listener_->OnNoSwap(selected);
      } else if (v.PD_IsNoFill()) {
        swap(selected, volume);
        listener_->OnCancelSelect(selected);
      } else {
        listener_->OnNoSwap(selected);
      }
      curVolumeObj_ = -1;
    }
  }
  if (curVolumeObj_ >= 0) listener_->OnSelect(curVolumeObj_);
}

}  // namespace Game
