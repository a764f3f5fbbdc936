/*
 * Runs the tutorial as a small state machine on top of the shared volume set: guideStep_ decides
 * which button acts, and each successful action moves it on through SetStep, which also tells the
 * listener. Dealing leads to step 2, a swap to step 3 and a merge to step 4. The layout is settled
 * once in the constructor, and Reset rebuilds the volumes from it.
 */
#include "game/modes/game3/rules/game3_guide_board.h"

#include <algorithm>

#include "engine/core/log.h"
#include "game/modes/game3/rules/game3_deal.h"
#include "game/modes/game3/rules/game3_layout.h"

namespace Game {

std::string Game3GuideBoard::CheckLayout(const Game3Layout& layout) {
  if (layout.empty()) return "it has no volumes";
  // A volume with any of the three lock flags counts as closed here, even a special one whose
  // islock is false.
  const auto open = std::count_if(layout.begin(), layout.end(), [](const VolumeSetting& s) {
    return !s.islock && !s.isAdlock && !s.isCoinlock;
  });
  if (open == 0) return "it has no open volume";
  if (open > kMaxOpenVolumes) return std::to_string(open) + " open volumes (at most 3)";
  return {};
}

Game3GuideBoard::Game3GuideBoard(Game3Layout layout, Game3Session* session, Game3BoardListener* listener)
    : Game3VolumeSet(session, listener), layout_(std::move(layout)) {
  if (!layout_.empty()) {
    if (const std::string why = CheckLayout(layout_); !why.empty()) {
      eng::LogError("Game3 tutorial: the layout is refused (" + why + "); the default one is used");
      // Clearing a refused layout lets the next test handle it like an empty one, which takes the
      // default without a log line.
      layout_.clear();
    }
  }
  if (layout_.empty()) layout_ = DefaultGame3GuideLayout();
  Reset();
}

void Game3GuideBoard::Reset() {
  volumes_.clear();
  for (const VolumeSetting& s : layout_) volumes_.push_back(Game3Volume::FromSetting(s));
  curVolumeObj_ = -1;
  maxNumIndex_ = 0;
  guideStep_ = 1;
}

void Game3GuideBoard::Start() {
  Reset();
  SetStep(1);
}

void Game3GuideBoard::SetStep(int step) {
  guideStep_ = step;
  listener_->OnGuideStep(step);
}

void Game3GuideBoard::TapGenerate() {
  if (guideStep_ != 1) return;
  ClearSelectionNow();
  Deal(GuideBatchSize(DealFreePlaces()));
  if (guideStep_ <= 1) SetStep(2);
}

void Game3GuideBoard::TapMerge() {
  if (guideStep_ != 3) return;
  ClearSelectionNow();
  // With nothing merged the step stays at 3, so the button can be pressed again; the selection is
  // gone either way.
  if (MergeReady().empty()) return;
  session_->PlaySound(kGame3Sound);
  SetStep(4);
  session_->FinishGuide();
}

void Game3GuideBoard::Tap(int volume) {
  TapSelection(volume, [this](int from, int to) { Swap(from, to); });
}

void Game3GuideBoard::Swap(int from, int to) {
  const int run = volumes_[from].GetUpRunLength();
  if (run == 0) return;
  // Moves what fits: a top run of 4 onto a volume with 2 free places moves 2 tiles.
  Move(from, to, std::min(run, volumes_[to].GetNoneNumCount()));
  // Swaps made at step 3 or later leave the step alone, so the script never goes back.
  if (guideStep_ <= 2) SetStep(3);
}

}  // namespace Game
