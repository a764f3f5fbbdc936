/*
 * Runs one board: InitGame lays out the cells and puts the start cell on the path, then Tick turns
 * finger input into Trigger calls that extend or cut that path. `stack_` holds the path in order
 * and `onPath_` answers membership, so the two must change together. When the path holds as many
 * cells as the level, GameEnd stores the result and later ticks count down to GameNext. Hints
 * reveal the level's own path separately, and a timed walk draws them without touching the
 * player's path.
 */
#include "game/modes/game2/rules/game2_board.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace Game {

Game2Board::Game2Board(Game2BoardListener* listener, GridSession* session)
    : listener_(listener), session_(SessionOrAlone(session)) {}

// --- set-up

Game2InitResult Game2Board::InitGame(LevelData2Ptr level) {
  // All state of the previous level is cleared before the new one is checked, so a refused level
  // leaves an empty board.
  timeStarCount = 2;
  pointItemStarCount = 0;
  cells_.clear();
  cellAt_.clear();
  blocked_.clear();
  stack_.clear();
  onPath_.clear();
  hintPoints_.clear();
  walking_ = false;
  walkAt_ = 0;
  walkWait_ = 0.f;
  isDown_ = isDownUI_ = false;
  hover_ = -1;
  isGameEnd_ = false;
  winWait_ = 0.f;
  winNextDone_ = false;
  connectPoint_ = 0;
  levelData_ = std::move(level);
  level_ = levelData_ ? levelData_->level : 0;
  if (!levelData_ || levelData_->L.size() < 2 || levelData_->w < 1 || levelData_->h < 1) {
    // Dropping the level makes Tick ignore input and PD_IsCanHint return false.
    levelData_.reset();
    return Game2InitResult::NoLevel;
  }

  width_ = levelData_->w;
  height_ = levelData_->h;
  const int count = static_cast<int>(levelData_->L.size());
  if (listener_) listener_->Refresh2Star(count);
  bestSteps_ = session_->BestStepCount(level_);

  cellAt_.assign(static_cast<size_t>(width_ * height_), -1);
  for (int i = 0; i < count; ++i) {
    const LevelDatas2& d = levelData_->L[i];
    Game2Cell c;
    c.index = i;
    c.x = d.x;
    c.y = d.y;
    c.pos = GetPos(d.x, d.y);
    c.star = i == count - 1;
    cells_.push_back(c);
    cellAt_[static_cast<size_t>(d.y * width_ + d.x)] = i;
  }
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x)
      if (cellAt_[static_cast<size_t>(y * width_ + x)] < 0) blocked_.push_back({x, y});
  onPath_.assign(cells_.size(), false);
  // The start is pushed directly, not through Trigger, so it makes no sound and counts as no step.
  // The stack is never empty from here on.
  Push(0);
  // The tutorial's hand follows the first step, so it starts once the cells have their places.
  if (level_ == 1 && listener_) listener_->PlayGuide(2);
  return Game2InitResult::Ok;
}

// --- grid

eng::Vec2 Game2Board::GetPos(int x, int y) const {
  // With 3 columns and a gap of 1, x runs -1, 0, 1. The row term is negated because rows count
  // downwards while world y grows upwards.
  return {wGap * (static_cast<float>(x) - (width_ - 1) / 2.f),
          -hGap * (static_cast<float>(y) - (height_ - 1) / 2.f)};
}

int Game2Board::CellAt(eng::Vec2 p) const {
  if (cells_.empty()) return -1;
  // Inverse of GetPos, rounded to the nearest column: with 3 columns and a gap of 1, p.x = 0.4
  // gives 1.4, so column 1.
  const int x = static_cast<int>(std::lround(p.x / wGap + (width_ - 1) / 2.f));
  const int y = static_cast<int>(std::lround(-p.y / hGap + (height_ - 1) / 2.f));
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return -1;
  const int cell = cellAt_[static_cast<size_t>(y * width_ + x)];
  if (cell < 0) return -1;
  const eng::Vec2 c = cells_[cell].pos;
  // Rounding accepts the whole grid square; this narrows it to the collider when colliderSize is
  // below 1.
  if (std::fabs(p.x - c.x) > wGap * colliderSize / 2 || std::fabs(p.y - c.y) > hGap * colliderSize / 2)
    return -1;
  return cell;
}

bool Game2Board::PD_IsNearPoint(int a, int b) const {
  if (a < 0 || b < 0 || a >= static_cast<int>(cells_.size()) || b >= static_cast<int>(cells_.size()))
    return false;
  return IsSideBySide({cells_[a].x, cells_[a].y}, {cells_[b].x, cells_[b].y});
}

bool Game2Board::OnPath(int cell) const {
  return cell >= 0 && cell < static_cast<int>(onPath_.size()) && onPath_[cell];
}

// --- the path

void Game2Board::Tick(const Game2Input& input) {
  // Runs before the win check, so a hint walk keeps drawing after the win.
  TickHintWalk(input.dt);
  if (isGameEnd_) {
    if (!winNextDone_) {
      winWait_ += input.dt;
      if (winWait_ >= kWinNextDelay) GameNext();
    }
    return;
  }
  if (!levelData_) return;
  if (isDownUI_) {
    // A press that began on a screen control belongs to the control until it ends.
    if (input.released) isDownUI_ = false;
    return;
  }
  if (input.pressBegan) {
    if (input.overControl) {
      // A press that begins and ends in one frame must not leave the flag set, or the next press
      // would be swallowed.
      isDownUI_ = !input.released;
      return;
    }
    isDown_ = true;
    lastPos_ = input.worldPos;
    hover_ = CellAt(input.worldPos);
    if (hover_ >= 0) Trigger(hover_);
  } else if (input.pressed && isDown_) {
    FollowFinger(lastPos_, input.worldPos, std::min(wGap, hGap), [this](eng::Vec2 p) {
      Enter(CellAt(p));
      // False after the win, since the rest of the movement no longer matters.
      return !isGameEnd_;
    });
    lastPos_ = input.worldPos;
  }
  // Handled last, so a tap that begins and ends within one frame still triggers its cell.
  if (input.released) {
    isDown_ = false;
    hover_ = -1;
  }
}

// Triggers once per entry, not once per sample. Leaving for a blocked cell or a gap sets `hover_`
// to -1, so coming back triggers the cell again.
void Game2Board::Enter(int cell) {
  if (cell == hover_) return;
  hover_ = cell;
  if (cell >= 0) Trigger(cell);
}

void Game2Board::Trigger(int p) {
  if (isGameEnd_ || p < 0 || p >= static_cast<int>(cells_.size())) return;
  // With path 0, 1, 2, 3 and p = 1, cells 3 and 2 are popped and 1 becomes the end. The loop finds
  // p because `onPath_` mirrors the stack.
  if (isDown_ && onPath_[p]) {
    if (stack_.back() == p) return;
    // Cut back: the cells after p leave the path, and p's own line goes with them.
    while (stack_.back() != p) {
      const int c = stack_.back();
      stack_.pop_back();
      onPath_[c] = false;
      if (listener_) listener_->OnCellReset(cells_[c]);
    }
    if (listener_) listener_->OnCellReset(cells_[p]);
    return;
  }
  if (!isDown_ || onPath_[p]) return;
  const int from = stack_.back();
  if (!PD_IsNearPoint(from, p)) return;
  // Cycles 1 to 8 (8 % 8 + 1 = 1), giving notes 4 to 11. Cutting back does not lower it.
  connectPoint_ = connectPoint_ % 8 + 1;
  const int note = connectPoint_ + kSoundFirstNote - 1;
  session_->PlaySound(note);
  Push(p);
  // The start cell is not a step, so a path of 5 cells is 4 steps.
  const int steps = static_cast<int>(stack_.size()) - 1;
  if (steps > bestSteps_) {
    bestSteps_ = steps;
    session_->StoreBestStepCount(level_, steps);
  }
  if (listener_) listener_->OnStep(cells_[from], cells_[p], note);
  // Must come before GameEnd, which reads the star count that this may raise.
  After(cells_[p]);
  if (stack_.size() == cells_.size()) GameEnd();
}

void Game2Board::Push(int cell) {
  stack_.push_back(cell);
  onPath_[cell] = true;
}

// `isSetAfter` survives a cut-back, so the star is awarded once per InitGame however often its
// cell is reached again.
void Game2Board::After(Game2Cell& cell) {
  const bool first = !cell.isSetAfter;
  cell.isSetAfter = true;
  if (!first || !cell.star) return;
  pointItemStarCount = 1;
  session_->PlaySound(kSoundStar);
  if (listener_) listener_->OnStarGet(cell);
}

void Game2Board::GameEnd() {
  const int stars = StoreGridWin(*session_, level_, timeStarCount, pointItemStarCount, "Level2");
  isGameEnd_ = true;
  // Ends the press here, because Tick returns early after the win and would not see the release.
  isDown_ = false;
  winWait_ = 0.f;
  if (listener_) listener_->OnWin(stars);
}

void Game2Board::GameNext() {
  // Stops Tick from calling this again on the next frame.
  winNextDone_ = true;
  eng::LogInfo("Game Next");
  session_->ReportWin(level_);
  if (listener_) listener_->OnWinNext();
}

// --- hints

bool Game2Board::PD_IsCanHint() const { return levelData_ && hintPoints_.size() < cells_.size(); }

bool Game2Board::Hint() {
  if (!PD_IsCanHint()) return false;
  // A path of 12 cells is revealed as 5, 10, then 12.
  const size_t end = std::min(cells_.size(), hintPoints_.size() + kHintCells);
  for (size_t i = hintPoints_.size(); i < end; ++i) {
    hintPoints_.push_back(static_cast<int>(i));
    cells_[i].isHint = true;
  }
  // A walk already under way reads `hintPoints_` as it goes and picks up the new cells; restarting
  // it would reset its timing.
  if (!walking_) {
    walking_ = true;
    walkAt_ = 0;
    walkWait_ = 0.f;
    // Draws the first line at once instead of waiting for the next frame.
    TickHintWalk(0.f);
  }
  session_->SpendHintProp();
  return true;
}

HintRequestResult Game2Board::RequestHint(int hintCoin) {
  // Checked before paying, so nothing is charged when no cell is left to reveal.
  if (!PD_IsCanHint()) return HintRequestResult::None;
  if (!PayForHint(*session_, hintCoin)) return HintRequestResult::OpenCoinOffer;
  eng::LogInfo("Hint");
  return Hint() ? HintRequestResult::Revealed : HintRequestResult::None;
}

void Game2Board::TickHintWalk(float dt) {
  if (!walking_) return;
  // The wait may go below zero and the remainder carries over: with 0.1 left, a frame of 0.25
  // draws two lines and leaves 0.05.
  walkWait_ -= dt;
  while (walking_ && walkWait_ <= 0.f) HintWalkStep();
}

bool Game2Board::HintWalkStep() {
  // Walk the revealed cells in order: each unmarked one with a revealed cell after it draws its
  // line there (one step of the walk's time); the last revealed one shows the dot.
  while (walkAt_ < hintPoints_.size()) {
    Game2Cell& c = cells_[hintPoints_[walkAt_]];
    const bool last = walkAt_ + 1 == hintPoints_.size();
    // Advanced before drawing, so `walkAt_` below already names the cell the line leads to.
    ++walkAt_;
    // Marked cells cost no time. After a second hint, the walk passes indices 0 to 3 and draws
    // from 4, which was the last cell before.
    if (c.ooo) continue;
    if (!last) {
      c.ooo = true;
      if (listener_) listener_->OnHintLine(c, cells_[hintPoints_[walkAt_]]);
      walkWait_ += kHintStepTime;
      return true;
    }
    if (listener_) listener_->OnHintDot(c);
  }
  // Cells revealed while the walk ran are drawn by another walk; then it ends.
  const bool again =
      std::any_of(hintPoints_.begin(), hintPoints_.end() - 1, [this](int i) { return !cells_[i].ooo; });
  walkAt_ = 0;
  walking_ = again;
  return again;
}

}  // namespace Game
