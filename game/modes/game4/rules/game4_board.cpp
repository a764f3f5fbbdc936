/*
 * Keeps one path of cells per dot and works out from these paths what is drawn and when the level
 * is won. InitGame fills the maps from the level; Tick then turns input into Touch calls, which
 * choose a head dot in curHead_ and lengthen, cut or end its path. A touch that takes hold ends in
 * Refresh, which rebuilds lines_ from the paths, tells the listener and tests for the win. After
 * GameEnd, Tick only counts the wait up to GameNext. Hints run beside the paths: they fill hinted_
 * and change no drawn line.
 */
#include "game/modes/game4/rules/game4_board.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/log.h"

namespace Game {

namespace {

// Squared world distance below which the finger has not moved.
constexpr float kStill = 1e-10f;

// LineOf returns a reference, so a cell off the board needs an object that outlives the call.
const CellLine kNoLine{};

}  // namespace

LineDir GetLineDir(const Point& p1, const Point& p2) {
  if (p1.col < p2.col) return LineDir::R;
  if (p2.col < p1.col) return LineDir::L;
  if (p1.row < p2.row) return LineDir::U;
  if (p2.row < p1.row) return LineDir::D;
  return LineDir::None;
}

Game4Board::Game4Board(Game4BoardListener* listener, GridSession* session)
    : listener_(listener), session_(SessionOrAlone(session)) {}

// --- set-up

Game4InitResult Game4Board::InitGame(LevelDataPtr level) {
  timeStarCount = 2;
  pointItemStarCount = 1;
  index_wh_.clear();
  dotLineDic_.clear();
  dotHeadDic_.clear();
  pairs_.clear();
  hintDotItemDic_.clear();
  stonePoints_.clear();
  walls_.clear();
  lines_.clear();
  hinted_.clear();
  curHead_.reset();
  hover_.reset();
  isDown_ = isDownUI_ = false;
  isGameEnd_ = winNextDone_ = false;
  winWait_ = 0.f;
  hintCount_ = hintMaxCount_ = 0;
  connectPoint_ = 0;
  levelData_ = std::move(level);
  level_ = levelData_ ? levelData_->level : 0;
  // All state is already cleared here, so a rejected level leaves an empty board, not the previous
  // one.
  if (!levelData_ || levelData_->width < 1 || levelData_->height < 1 || levelData_->lines.empty() ||
      levelData_->dotDatas.size() != static_cast<size_t>(levelData_->width) * levelData_->height) {
    levelData_.reset();
    width_ = height_ = lineCount_ = 0;
    return Game4InitResult::NoLevel;
  }
  const LevelData& data = *levelData_;
  width_ = data.width;
  height_ = data.height;
  lineCount_ = static_cast<int>(data.lines.size());
  lines_.assign(static_cast<size_t>(width_ * height_), CellLine{});

  // The cells, row by row from the bottom. A cell index names its cell even where the level has
  // a hole, so a hole never shifts the cells after it.
  for (int32_t h = 0; h < height_; ++h)
    for (int32_t w = 0; w < width_; ++w) {
      const DotData* d = data.Dot(w, h);
      const Point p{w, h};
      if (!d) {
        eng::LogError("data null " + p.ToString());
        continue;
      }
      index_wh_[data.Index(w, h)] = p;
      // Creates an empty path. The key alone makes the cell a dot for IsDot; Refresh later puts
      // the dot's own cell in front.
      if (d->isDot) dotLineDic_[p];
      if (d->isStone) stonePoints_.push_back(p);
    }

  // The pairs: the two ends of each path, when both are that path's own dots.
  for (int32_t c = 0; c < lineCount_; ++c) {
    const std::vector<int32_t>& line = data.lines[c];
    Point first, last;
    const bool known = GetWH(line.front(), first.col, first.row) && GetWH(line.back(), last.col, last.row);
    const DotData* a = known ? DataAt(first) : nullptr;
    const DotData* b = known ? DataAt(last) : nullptr;
    // A path that fails here adds no pair, so the win does not wait for its ends to join.
    if (!a || !b || first == last || !a->isDot || !b->isDot || a->lineColor != c || b->lineColor != c) {
      eng::LogError("Game4Board: path " + std::to_string(c) + " of level " + std::to_string(level_) +
                    " has no two dots of its own; it is left out");
      continue;
    }
    dotHeadDic_[first] = last;
    dotHeadDic_[last] = first;
    pairs_.push_back({first, last});
    std::vector<Point>& inner = hintDotItemDic_[first];
    // Both ends are skipped, as they are visible dots: a path of 5 cells gives 3 inner cells to
    // reveal.
    for (size_t i = 1; i + 1 < line.size(); ++i) {
      Point p;
      if (GetWH(line[i], p.col, p.row)) inner.push_back(p);
    }
    hintMaxCount_ = std::max(hintMaxCount_, static_cast<int>(inner.size()));
  }

  // Filters only the list for drawing; HasWallBetween asks the level data and does not use walls_.
  for (const std::vector<int32_t>& wall : data.walls) {
    if (wall.size() < 2) continue;
    Point a, b;
    if (!GetWH(wall[0], a.col, a.row) || !GetWH(wall[1], b.col, b.row)) continue;
    if (!PD_DotItemIsAround(a, b)) continue;
    walls_.push_back({a, b});
  }

  // Needs the cells, pairs and stones in place, because Refresh also tests for the win.
  Refresh();
  if (listener_) listener_->Refresh2Star(width_ * height_);
  if (level_ == 1 && listener_) listener_->PlayGuide(kGuide);
  return Game4InitResult::Ok;
}

// --- grid

eng::Vec2 Game4Board::GetPos(int32_t w, int32_t h) const {
  // With 5 columns and a gap of 0.7, column 0 lies at (1 - 3) * 0.7 = -1.4 and column 2 at 0.
  return {(static_cast<float>(w) + 1.f - (width_ + 1) / 2.f) * gap,
          (static_cast<float>(h) + 1.f - (height_ + 1) / 2.f) * gap};
}

std::optional<Point> Game4Board::CellAt(eng::Vec2 pos) const {
  if (!levelData_ || gap <= 0) return std::nullopt;
  // The inverse of GetPos, rounded to the nearest cell: x = -1.2 with 5 columns and a gap of 0.7
  // gives about 0.29, so column 0.
  const float c = pos.x / gap + (width_ + 1) / 2.f - 1.f;
  const float r = pos.y / gap + (height_ + 1) / 2.f - 1.f;
  const Point p{static_cast<int32_t>(std::lround(c)), static_cast<int32_t>(std::lround(r))};
  if (!DataAt(p)) return std::nullopt;
  return p;
}

const DotData* Game4Board::DataAt(const Point& p) const {
  return levelData_ ? levelData_->Dot(p.col, p.row) : nullptr;
}

bool Game4Board::GetWH(int32_t index, int32_t& w, int32_t& h) const {
  auto it = index_wh_.find(index);
  if (it == index_wh_.end()) {
    w = h = 0;
    return false;
  }
  w = it->second.col;
  h = it->second.row;
  return true;
}

bool Game4Board::HasWallBetween(const Point& a, const Point& b) const {
  return levelData_ && levelData_->HasWallBetween(a, b);
}

const CellLine& Game4Board::LineOf(const Point& p) const {
  if (p.col < 0 || p.row < 0 || p.col >= width_ || p.row >= height_) return kNoLine;
  return lines_[IndexOf(p)];
}

// --- drawing

void Game4Board::Tick(const Game4Input& input) {
  if (isGameEnd_) {
    if (!winNextDone_) {
      winWait_ += input.dt;
      if (winWait_ >= kWinNextDelay) GameNext();
    }
    return;
  }
  if (!levelData_) return;
  if (isDownUI_) {
    if (input.released) isDownUI_ = false;
    return;
  }
  if (input.pressBegan) {
    if (input.overControl) {
      eng::LogInfo("点击UI");
      // A press that begins and ends within one frame must not leave the flag set, or the board
      // would ignore input until another release.
      isDownUI_ = !input.released;
      return;
    }
    isDown_ = true;
    hover_.reset();
    lastMousePos_ = input.worldPos;
    if (auto p = CellAt(input.worldPos)) {
      hover_ = p;
      Touch(*p);
    }
  } else if (input.pressed && isDown_) {
    const eng::Vec2 d = input.worldPos - lastMousePos_;
    // lastMousePos_ stays put while the move is too small, so slow drift adds up: at 0.000004 per
    // frame the third frame passes the threshold.
    if (d.x * d.x + d.y * d.y >= kStill) {
      FollowFinger(lastMousePos_, input.worldPos, gap, [this](eng::Vec2 at) {
        const std::optional<Point> p = CellAt(at);
        // Touches a cell once per entry, however many samples fall in it. Leaving the cells sets
        // hover_ to none, so coming back to the same cell touches it again.
        if (p != hover_) {
          hover_ = p;
          if (p) Touch(*p);
        }
        return !isGameEnd_;
      });
      lastMousePos_ = input.worldPos;
    }
  }
  if (input.released && isDown_ && !isGameEnd_) Release();
}

void Game4Board::Touch(const Point& p) {
  if (isGameEnd_ || !DataAt(p)) return;
  // No head means the press has just begun or an earlier stroke of the same press has ended. The
  // finger can therefore take up a new path without lifting.
  if (!curHead_) {
    if (IsDot(p)) {
      curHead_ = p;
      // The dot is the first cell of its own path, so this empties that path; it is started again
      // from the dot below.
      RemoveRepeat(p);
      HeightLight(p);
    } else if (std::optional<Point> head = GetHeadDotItem(p)) {
      curHead_ = head;
      // The cut removes p as well, and p must then pass the checks below like any new cell.
      // Touching C on A, B, C, D leaves A, B, and Step adds C again.
      RemoveRepeat(p);
      HeightLight(*head);
    } else {
      return;
    }
  }
  std::vector<Point>& path = dotLineDic_[*curHead_];
  if (path.empty()) path.push_back(*curHead_);
  const Point last = path.back();
  const DotData& d = *DataAt(p);
  // A stone is ignored without ending the stroke, but the next cell must still adjoin the path's
  // end.
  if (d.isStone || p == last) {
    // Nothing more; a stroke just started on a dot still shows that its path was taken up.
  } else if (IsDot(p)) {
    // Holds for any dot, the partner and the path's own included. The dot is not added to the
    // path; whether the pair meets is left to Joined.
    EndStroke();
  } else if (PD_DotItemIsAround(p, last)) {
    if (HasWallBetween(p, last)) {
      eng::LogInfo("wall " + last.ToString() + " " + p.ToString());
      EndStroke();
    } else {
      Step(p);
    }
  } else {
    eng::LogInfo("clear " + last.ToString() + " " + p.ToString());
    EndStroke();
  }
  Refresh();
}

void Game4Board::Step(const Point& p) {
  // Must come before the push, or the new cell would be erased too. It also handles going back:
  // from A, B, C to B, the path is cut to A and becomes A, B.
  RemoveRepeat(p);
  dotLineDic_[*curHead_].push_back(p);
  connectPoint_ = connectPoint_ % kNotes + 1;
  session_->PlaySound(connectPoint_ + kSoundFirstNote - 1);
}

void Game4Board::EndStroke() {
  curHead_.reset();
  ClearHeightLight();
}

void Game4Board::Release() {
  isDown_ = false;
  hover_.reset();
  EndStroke();
}

void Game4Board::RemoveRepeat(const Point& p) {
  // At most one path holds a given cell, since Step clears it everywhere before adding it and a
  // dot is never stepped on.
  for (auto& [dot, path] : dotLineDic_) {
    auto at = std::find(path.begin(), path.end(), p);
    if (at != path.end()) path.erase(at, path.end());
  }
}

std::optional<Point> Game4Board::GetHeadDotItem(const Point& p) const {
  for (const auto& [dot, path] : dotLineDic_)
    if (std::find(path.begin(), path.end(), p) != path.end()) return dot;
  return std::nullopt;
}

// May return a reference to the argument itself, so the argument must outlive the result.
const Point& Game4Board::LastOf(const Point& dot) const {
  auto it = dotLineDic_.find(dot);
  return it == dotLineDic_.end() || it->second.empty() ? dot : it->second.back();
}

// With empty paths the dots themselves are compared, so two dots side by side with no wall between
// count as joined from the start.
bool Game4Board::Joined(const Point& a, const Point& b) const {
  const Point& la = LastOf(a);
  const Point& lb = LastOf(b);
  // A wall between the two ends keeps them apart, as it does a stroke.
  return PD_DotItemIsAround(la, lb) && !HasWallBetween(la, lb);
}

void Game4Board::Draw(const std::vector<Point>& path, int32_t color) {
  // The last cell gets no half-line here: a path of 3 cells sets 2 entries. Refresh fills in the
  // last one when the pair is joined.
  for (size_t i = 0; i + 1 < path.size(); ++i)
    lines_[IndexOf(path[i])] = {GetLineDir(path[i], path[i + 1]), color};
}

void Game4Board::Refresh() {
  std::fill(lines_.begin(), lines_.end(), CellLine{});
  for (auto& [dot, path] : dotLineDic_) {
    if (path.empty()) path.push_back(dot);
    Draw(path, DataAt(dot)->lineColor);
  }
  // Runs after all paths are drawn and writes only from the first dot's side, one half-line per
  // joined pair.
  for (const auto& [a, b] : pairs_) {
    if (!Joined(a, b)) continue;
    const Point& la = LastOf(a);
    lines_[IndexOf(la)] = {GetLineDir(la, LastOf(b)), DataAt(a)->lineColor};
  }
  if (listener_) listener_->OnRefresh();
  // Comes after OnRefresh, so the view has the finished drawing before it hears of the win.
  if (!isGameEnd_ && PD_IsComplete()) GameEnd();
}

bool Game4Board::PD_IsComplete() const {
  if (!levelData_) return false;
  for (const auto& [a, b] : pairs_)
    if (!Joined(a, b)) return false;
  std::vector<bool> covered(lines_.size(), false);
  for (const auto& [dot, path] : dotLineDic_) {
    covered[IndexOf(dot)] = true;
    for (const Point& p : path) covered[IndexOf(p)] = true;
  }
  for (const Point& s : stonePoints_) covered[IndexOf(s)] = true;
  // Goes through index_wh_ rather than the whole grid, because holes are absent from it and must
  // not block the win.
  for (const auto& [index, p] : index_wh_)
    if (!covered[IndexOf(p)]) return false;
  return true;
}

void Game4Board::HeightLight(const Point& dot) {
  if (!listener_) return;
  listener_->OnHeightLight(dot);
  auto partner = dotHeadDic_.find(dot);
  if (partner != dotHeadDic_.end()) listener_->OnHeightLight(partner->second);
}

void Game4Board::ClearHeightLight() {
  if (!listener_) return;
  for (const auto& [a, b] : pairs_) {
    listener_->OnClearHeightLight(a);
    listener_->OnClearHeightLight(b);
  }
}

// --- the win

void Game4Board::GameEnd() {
  // Set before any listener call, so a touch made from within one is ignored.
  isGameEnd_ = true;
  curHead_.reset();
  isDown_ = false;
  winWait_ = 0.f;
  ClearHeightLight();
  // The star counts are read at the moment of the win; ReportWin follows only after the wait.
  const int stars = StoreGridWin(*session_, level_, timeStarCount, pointItemStarCount, "");
  if (listener_) listener_->OnWin(stars);
}

void Game4Board::GameNext() {
  // Tick tests this flag, so the outcome is reported once.
  winNextDone_ = true;
  session_->ReportWin(level_);
  if (listener_) listener_->OnWinNext();
}

// --- hints

bool Game4Board::Hint() {
  if (!PD_IsCanHint()) return false;
  eng::LogInfo("Hint");
  for (const auto& [a, b] : pairs_) {
    const std::vector<Point>& inner = hintDotItemDic_[a];
    const int32_t color = DataAt(a)->lineColor;
    // Paths of 3 and 5 inner cells show indices 0 and 1, then 2 and 3 (the shorter only 2), then
    // 4. hintCount_ is then 6, past the maximum of 5, and hints stop.
    for (int i = hintCount_; i < hintCount_ + 2 && i < static_cast<int>(inner.size()); ++i) {
      hinted_.insert(inner[i]);
      if (listener_) listener_->OnHint(inner[i], color);
    }
  }
  hintCount_ += 2;
  session_->SpendHintProp();
  return true;
}

HintRequestResult Game4Board::RequestHint(int hintCoin) {
  // Tested before paying, so nothing is charged when no cell is left to reveal.
  if (!PD_IsCanHint()) return HintRequestResult::None;
  if (!PayForHint(*session_, hintCoin)) return HintRequestResult::OpenCoinOffer;
  return Hint() ? HintRequestResult::Revealed : HintRequestResult::None;
}

}  // namespace Game
