/*
 * Runs one Game 1 level: it builds points and lines from the records, turns presses into passes
 * over the lines, and handles win, dead end, hints and undo. Tick feeds ChooseNearPoint, which
 * finds the nearest point, checks it against the open lines and books the step in stepDatas_, from
 * where Withdraw can take it back. ppLineDic_ holds the lines still to be finished and
 * ppLineDicData_ all of them, so the level is won when ppLineDic_ runs empty. InitGame has to come
 * first, as it fills all of these. The listener may be null, so calls to it are guarded.
 */
#include "game/modes/game1/rules/game1_board.h"

#include <algorithm>
#include <set>

#include "engine/core/log.h"

namespace Game {

namespace {

// Sound ids of the audio table.
constexpr int kSoundLine = 1;
constexpr int kSoundDeadEnd = 2;
constexpr int kSoundFirstNote = 4;  // 4..11, one per point of a press
constexpr int kNoteCount = 8;
constexpr int kVibrateDeadEnd = 100;
constexpr float kWinNextDelay = 1.f;

}  // namespace

bool Game1Point::HasDirPoint(int32_t n) const {
  return std::find(dirPoints.begin(), dirPoints.end(), n) != dirPoints.end();
}

Game1Board::Game1Board(Game1BoardListener* listener, Game1Session* session)
    : listener_(listener), services_(SessionOrAlone(session)) {}

// --- set-up

Game1InitResult Game1Board::InitGame(LevelData1Ptr level) {
  // Everything is cleared before the level is looked at, so after NoLevel the board is empty
  // instead of keeping the earlier level, and Tick does nothing because levelData_ is null.
  isGameEnd_ = false;
  isDownUI_ = false;
  connectPoint_ = 0;
  winWait_ = 0.f;
  winNextDone_ = false;
  hintNum_ = 1;
  hintPoints_.clear();
  isStarStarHint_ = false;
  starHintIndex_ = 0;
  stepDatas_.clear();
  points_.clear();
  pointByNum_.clear();
  lines_.clear();
  ppLineDic_.clear();
  ppLineDicData_.clear();
  lineCount_ = 0;
  curPoint_ = -1;
  levelData_ = std::move(level);
  level_ = levelData_ ? levelData_->level : 0;
  if (!levelData_ || levelData_->levelDatas.empty()) {
    levelData_.reset();
    return Game1InitResult::NoLevel;
  }
  // The solution has as many steps as its highest number: a number with no record is the second
  // pass over a double line, which also ends at a point the hint must be able to show.
  solutionSteps_ = static_cast<int>(levelData_->levelDatas.size());
  for (const LevelDatas1& r : levelData_->levelDatas)
    solutionSteps_ = std::max(solutionSteps_, r.solutionPosition);

  if (level_ == 1 && listener_) listener_->PlayGuide(1);

  // Points in the order the records first name them: start, then end, record by record.
  const std::vector<LevelDatas1>& records = levelData_->levelDatas;
  for (size_t i = 0; i < records.size(); ++i) {
    for (int32_t num : {records[i].startingGridPosition, records[i].endGridPositon}) {
      // A point shared by several lines is made once, by the first record that names it. Its index
      // is its place in points_, which pointByNum_ and curPoint_ rely on.
      if (pointByNum_.count(num)) continue;
      Game1Point p;
      p.index = static_cast<int>(points_.size());
      p.num = num;
      p.pos = GetGridDicPos(num);
      p.recordIndex = static_cast<int>(i);
      pointByNum_[num] = p.index;
      points_.push_back(std::move(p));
    }
  }
  if (listener_) listener_->Refresh2Star(static_cast<int>(points_.size()));

  for (size_t i = 0; i < records.size(); ++i) {
    const LevelDatas1& r = records[i];
    Game1Line line;
    line.index = static_cast<int>(lines_.size());
    line.key = GetPPKey(r.startingGridPosition, r.endGridPositon);
    if (!ppLineDicData_.emplace(line.key, line.index).second) {
      // The loader refuses repeated lines; a level built elsewhere keeps the first one.
      eng::LogError("Game1Board: line " + line.key + " repeats; the later record is ignored");
      // Nothing was added to lines_, so the next record takes the same index and an index still
      // equals the line's place in lines_.
      continue;
    }
    line.levelDatas = r;
    line.pathTag = r.pathTag;
    line.pos1 = eng::Vec3(GetGridDicPos(r.startingGridPosition), kLineDepth);
    line.pos2 = eng::Vec3(GetGridDicPos(r.endGridPositon), kLineDepth);
    line.hasArrow = r.IsOneWay();
    line.hasLine2 = r.IsDouble();
    if (line.hasArrow) Point(r.startingGridPosition)->dirPoints.push_back(r.endGridPositon);
    ppLineDic_.emplace(line.key, line.index);
    lines_.push_back(std::move(line));
  }
  return Game1InitResult::Ok;
}

Game1Colors Game1Board::PickColors(const std::vector<eng::Color>& theme, Game1Session& session) {
  Game1Colors c;
  std::vector<eng::Color> left = theme;
  if (left.size() < 2) eng::LogError("Game1Board: a colour theme needs at least two colours");
  if (left.empty()) return c;
  auto pick = [&session](const std::vector<eng::Color>& from) {
    // The clamp keeps the index inside the list even if Random returns its upper bound.
    return std::clamp(session.Random(0, static_cast<int>(from.size())), 0, static_cast<int>(from.size()) - 1);
  };
  const int i = pick(left);
  c.dragLineColor = left[i];
  // The drag line's entry leaves the pool, so the other two picks cannot draw it again; a theme of
  // one colour keeps it for all three. Points and background lines may still share an entry.
  if (left.size() > 1) left.erase(left.begin() + i);
  c.pointColor = left[pick(left)];
  // Each channel is raised to at least 0.8, which keeps points bright: 0.2, 0.9, 0.5 becomes 0.8,
  // 0.9, 0.8.
  c.pointColor.r = std::max(c.pointColor.r, 0.8f);
  c.pointColor.g = std::max(c.pointColor.g, 0.8f);
  c.pointColor.b = std::max(c.pointColor.b, 0.8f);
  c.bgLineColor = left[pick(left)];
  return c;
}

void Game1Board::SetColor() {
  const int key = services_->Random(1, kColorThemes + 1);
  const std::vector<eng::Color> theme = services_->ColorTheme(key);
  if (theme.empty()) eng::LogError("Game1Board: colour theme " + std::to_string(key) + " is missing");
  // An empty theme gives default colours, and the listener is told of them all the same.
  colors_ = PickColors(theme, *services_);
  if (listener_) listener_->OnColors(colors_);
}

// --- grid

eng::Vec2 Game1Board::GetPos(int w, int h) const {
  // Centres the grid on the origin: with a width of 9, column 4 lies at x = 0 and column 0 at -4 x
  // wGap. The row term is negated, so rows count against the y axis.
  return {wGap * (static_cast<float>(w) - static_cast<float>(width - 1) / 2.f),
          -hGap * (static_cast<float>(h) - static_cast<float>(height - 1) / 2.f)};
}

eng::Vec2 Game1Board::GetGridDicPos(int32_t num) const { return GetPos(num % 10, num / 10); }

std::string Game1Board::GetPPKey(int32_t num1, int32_t num2) { return LineKey(num1, num2); }

const Game1Point* Game1Board::GetPointItem(int32_t num) const {
  auto it = pointByNum_.find(num);
  return it == pointByNum_.end() ? nullptr : &points_[it->second];
}

// The cast only drops the const that GetPointItem adds. An unknown number gives null, so callers
// that dereference the result pass only numbers already known as points.
Game1Point* Game1Board::Point(int32_t num) { return const_cast<Game1Point*>(GetPointItem(num)); }

const Game1Line* Game1Board::GetPP_Line(const std::string& key) const {
  auto it = ppLineDic_.find(key);
  return it == ppLineDic_.end() ? nullptr : &lines_[it->second];
}

const Game1Point* Game1Board::curPointItem() const { return curPoint_ < 0 ? nullptr : &points_[curPoint_]; }

// --- tracing

void Game1Board::Tick(const Game1Input& input) {
  // After a win only the delay runs, and winNextDone_ keeps GameNext to one call per level.
  if (isGameEnd_) {
    if (!winNextDone_) {
      winWait_ += input.dt;
      if (winWait_ >= kWinNextDelay) GameNext();
    }
    return;
  }
  if (!levelData_) return;
  // A press that began on a control is ignored until its release, so sliding off the control onto
  // the board takes no points.
  if (isDownUI_) {
    if (!input.released) return;
    isDownUI_ = false;
  }
  if (input.pressBegan && input.overControl) {
    isDownUI_ = true;
    return;
  }
  if (input.pressed) {
    ChooseNearPoint(input.worldPos);
    if (const Game1Point* cur = curPointItem(); cur && listener_ && !isGameEnd_) {
      listener_->OnDragLineMove(eng::Vec3(cur->pos, kDragLineDepth),
                                eng::Vec3(input.worldPos, kDragLineDepth));
    }
  }
  if (isGameEnd_) return;  // this frame's point won the level
  // The trail outlives a release, so a new press shows the drag line again from the current point.
  if (input.pressBegan && curPointItem() && listener_) listener_->OnDragLineShown(true);
  if (input.released) {
    isDownUI_ = false;
    if (listener_) listener_->OnDragLineShown(false);
    connectPoint_ = 0;
  }
}

bool Game1Board::ChooseNearPoint(eng::Vec2 worldPos) {
  if (isGameEnd_ || points_.empty()) return false;
  // Squared distances in double: a finger exactly nearDis away is never taken.
  int best = -1;
  double bestD2 = 0;
  for (const Game1Point& p : points_) {
    const double dx = static_cast<double>(worldPos.x) - p.pos.x;
    const double dy = static_cast<double>(worldPos.y) - p.pos.y;
    const double d2 = dx * dx + dy * dy;
    // Strictly smaller, so on a tie the point created first is kept.
    if (best < 0 || d2 < bestD2) {
      best = p.index;
      bestD2 = d2;
    }
  }
  const double near = nearDis;
  // Written as a negation so that a distance that is not a number is refused too.
  if (!(bestD2 < near * near)) return false;
  Game1Point& cand = points_[best];

  Game1Point* cur = Cur();
  if (!cur) {
    ChoosePointItem(nullptr, cand);
    curPoint_ = cand.index;
    if (listener_) listener_->OnDragLineShown(true);
    return true;
  }
  const std::string key = GetPPKey(cur->num, cand.num);
  // Only unfinished lines are in ppLineDic_, so this turns away finished lines and pairs without a
  // line. It also covers a finger resting on the current point, since "12_12" is no line's key in
  // a checked level.
  if (cand.HasDirPoint(cur->num) || !ppLineDic_.count(key)) return false;

  const bool fully = ChoosePointItem(cur, cand);
  // Moved before the checks below, because IsCanContinueConnect looks around the new point.
  curPoint_ = cand.index;
  if (!fully) return true;  // first pass of a double line

  ppLineDic_.erase(key);
  ++lineCount_;
  // Undo lowers lineCount_ but not the stored best, so finishing the same line again does not
  // store it twice.
  if (lineCount_ > services_->BestStepCount(level_)) services_->StoreBestStepCount(level_, lineCount_);
  if (ppLineDic_.empty()) {
    GameEnd();
  } else {
    IsCanContinueConnect();
  }
  return true;
}

void Game1Board::SetFx(Game1Point& point, bool on) {
  point.fx = on;
  if (listener_) listener_->OnPointFx(point, on);
}

// Books one step: passes the line, moves the effect to the new point, plays the sounds and pushes
// the step. The result is false only when the line still has a pass to go; a first point, with no
// line, gives true.
bool Game1Board::ChoosePointItem(Game1Point* from, Game1Point& to) {
  bool result = true;
  int lineIndex = -1;
  if (from) {
    // `at` finds the key because ChooseNearPoint has just seen it in ppLineDic_, whose keys are
    // all in ppLineDicData_.
    lineIndex = ppLineDicData_.at(GetPPKey(from->num, to.num));
    result = PassLine(lines_[lineIndex]);
    SetFx(*from, false);
    services_->PlaySound(kSoundLine);
  }
  // Runs 1 to 8 and round again: 0 becomes 1 and plays sound 4, 8 plays 11 and is followed by 1.
  // Tick sets it to 0 on release, so each press starts from the first note.
  connectPoint_ = connectPoint_ % kNoteCount + 1;
  const int note = connectPoint_ + kSoundFirstNote - 1;
  services_->PlaySound(note);
  SetFx(to, true);
  // The first point is stored with line -1, which tells Withdraw that there is no pass to take
  // back.
  stepDatas_.push_back({lineIndex, to.num});
  if (listener_) listener_->OnPointTaken(to, note);
  return result;
}

bool Game1Board::PassLine(Game1Line& line) {
  ++line.count;
  const bool fully = line.Traced();
  if (listener_) listener_->OnLinePass(line, fully);
  return fully;
}

void Game1Board::UnpassLine(Game1Line& line) {
  --line.count;
  if (listener_) listener_->OnLineUnpass(line);
}

// Looks for one step that ChooseNearPoint would accept from the current point, so both must apply
// the same two tests: the line is still open and is not one-way towards this point. If there is
// none it reports the dead end but leaves the level running, so the player can still undo.
bool Game1Board::IsCanContinueConnect() {
  Game1Point* cur = Cur();
  if (!cur) return true;
  std::set<int32_t> seen;
  for (const LevelDatas1& r : levelData_->levelDatas) {
    int32_t other = 0;
    if (r.startingGridPosition == cur->num) {
      other = r.endGridPositon;
    } else if (r.endGridPositon == cur->num) {
      other = r.startingGridPosition;
    } else {
      continue;
    }
    if (other == cur->num || !seen.insert(other).second) continue;
    const Game1Point* n = GetPointItem(other);
    if (ppLineDic_.count(GetPPKey(cur->num, other)) && n && !n->HasDirPoint(cur->num)) return true;
  }
  services_->PlaySound(kSoundDeadEnd);
  services_->Vibrate(kVibrateDeadEnd);
  eng::LogError("没有点可以连了");
  services_->Notice("no_point");
  services_->MyLog("Level", "Fail", level_);
  if (listener_) listener_->OnDeadEnd(*cur);
  return false;
}

void Game1Board::GameEnd() {
  const int stars = StoreGridWin(*services_, level_, timeStarCount, pointItemStarCount, "Level");
  if (listener_) listener_->OnDragLineShown(false);
  // From here ChooseNearPoint and Withdraw refuse, and Tick only waits for GameNext.
  isGameEnd_ = true;
  winWait_ = 0.f;
  if (listener_) listener_->OnWin(stars);
}

void Game1Board::GameNext() {
  winNextDone_ = true;
  eng::LogInfo("Game Next");
  services_->ReportWin(level_);
  if (listener_) listener_->OnWinNext();
}

// --- hints

bool Game1Board::PD_IsCanHint() const { return levelData_ && hintNum_ - 2 < solutionSteps_; }

// Finds the record whose start is the next point of the solution and moves hintNum_ on. K steps
// visit K + 1 points: with 3 single lines, hints 1 to 3 are the starts of the records and hint 4
// is the end of record 3.
const LevelDatas1* Game1Board::GetHint(bool& o) {
  o = false;
  if (!PD_IsCanHint()) return nullptr;
  const LevelDatas1* previous = nullptr;
  for (const LevelDatas1& r : levelData_->levelDatas) {
    if (r.solutionPosition == hintNum_) {
      ++hintNum_;
      return &r;
    }
    if (r.solutionPosition == hintNum_ - 1) previous = &r;
  }
  // No record has this number, so it is the second pass of a double line or one past the last
  // step. Both begin where the previous record ends, and `o` tells Hint to use that end.
  ++hintNum_;
  o = true;
  return previous;
}

bool Game1Board::Hint(bool& isOne) {
  isOne = false;
  bool o = false;
  const LevelDatas1* r = GetHint(o);
  if (!r) return false;
  const int32_t num = o ? r->endGridPositon : r->startingGridPosition;
  if (!GetPointItem(num)) return false;
  isOne = hintPoints_.empty();
  hintPoints_.push_back(num);
  // Spent only after the point is known to exist, so a hint that shows nothing costs no prop.
  services_->SpendHintProp();
  if (!isStarStarHint_) {
    isStarStarHint_ = true;
    if (listener_) listener_->OnHintStarsLaunch();
  }
  RefreshHintMarkers();
  return true;
}

void Game1Board::SetMarker(Game1Point& point, HintMarker marker) {
  switch (marker) {
    case HintMarker::Start:
      // RefreshHintMarkers asks for the start marker at every hint; stopping here keeps the
      // listener from hearing of it again.
      if (point.startMarker) return;
      point.startMarker = true;
      break;
    case HintMarker::End:
      point.endMarker = true;
      break;
    case HintMarker::ClearEnd:
      point.endMarker = false;
      break;
  }
  if (listener_) listener_->OnHintMarker(point, marker);
}

void Game1Board::RefreshHintMarkers() {
  const size_t n = hintPoints_.size();
  if (n == 0) return;
  SetMarker(*Point(hintPoints_[0]), HintMarker::Start);
  if (n >= 2) SetMarker(*Point(hintPoints_[n - 1]), HintMarker::End);
  // Only the newest point keeps the end marker: after 12, 34 and 56, point 12 has the start, 56
  // the end, and 34 is cleared.
  if (n > 2) SetMarker(*Point(hintPoints_[n - 2]), HintMarker::ClearEnd);
}

HintRequestResult Game1Board::RequestHint(int hintCoin) {
  // Asked before PayForHint, so a request with no hints left is never charged.
  if (!PD_IsCanHint()) return HintRequestResult::None;
  if (!PayForHint(*services_, hintCoin)) return HintRequestResult::OpenCoinOffer;
  if (!PD_IsCanHint()) return HintRequestResult::None;
  eng::LogInfo("Hint");
  bool isOne = false;
  const bool shown = Hint(isOne);
  // The first hint gives only a starting point, so a second follows at once to show where the
  // first line leads.
  if (isOne && PD_IsCanHint()) {
    eng::LogInfo("Hint");
    Hint(isOne);
  }
  return shown ? HintRequestResult::Revealed : HintRequestResult::None;
}

const Game1Point* Game1Board::GetNextPoint(int index) const {
  if (index < 0 || index >= static_cast<int>(hintPoints_.size())) return nullptr;
  return GetPointItem(hintPoints_[index]);
}

int Game1Board::NextHintStar(int starCount) {
  if (starCount <= 0) return -1;
  // Wraps before use, as starCount may be smaller than at the last call; with 3 stars the results
  // run 0, 1, 2, 0.
  if (starHintIndex_ >= starCount) starHintIndex_ = 0;
  return starHintIndex_++;
}

// --- undo

bool Game1Board::PD_IsWithdraw() const { return !isGameEnd_ && !stepDatas_.empty(); }

bool Game1Board::Withdraw() {
  if (!PD_IsWithdraw()) return false;
  const StepData popped = stepDatas_.back();
  stepDatas_.pop_back();
  SetFx(*Point(popped.point), false);
  // With the first point gone there is no current point, so the next press may start anywhere.
  if (stepDatas_.empty()) {
    curPoint_ = -1;
  } else {
    Game1Point& top = *Point(stepDatas_.back().point);
    curPoint_ = top.index;
    SetFx(top, true);
    if (popped.bgLineItem >= 0) {
      Game1Line& line = lines_[popped.bgLineItem];
      UnpassLine(line);
      // Still listed means the undone pass was the first of a double line, which never counted as
      // finished. Otherwise the line was complete, so it is opened again and lineCount_ drops by
      // one.
      if (ppLineDic_.count(line.key)) {
        eng::LogInfo("线存在 " + line.key);
      } else {
        --lineCount_;
        ppLineDic_.emplace(line.key, line.index);
      }
    }
  }
  eng::LogInfo("Withdraw");
  services_->PlayWithdrawInterstitial();
  return true;
}

}  // namespace Game
