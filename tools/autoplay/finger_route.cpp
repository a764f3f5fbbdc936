/*
 * Plans the finger for a trail by replaying the board's take rule on a TakeModel. PlanRoute
 * presses on the first point, then tests a straight drag to each next point on a copy of the
 * model. A drag whose outcome is certain at the positions sent is kept along with the copy;
 * otherwise the finger lifts and presses on the point itself. The plan is ok once no passes
 * remain.
 */
#include "tools/autoplay/finger_route.h"

#include <algorithm>
#include <cmath>

namespace autoplay {
namespace {

constexpr double kTolerance = 0.01;  // world units: pixel rounding and the camera's own maths

double Dist(Vec a, Vec b) { return std::hypot(a.x - b.x, a.y - b.y); }

}  // namespace

// For example, 64 is row 6, column 4, and lands on the origin; 60 lands at (-4, 0).
Vec GridWorld(int num) { return Vec{static_cast<double>(num % 10 - 4), static_cast<double>(6 - num / 10)}; }

// lines_ and rem_ run in parallel: index i in one is the same line in the other, and a double line
// starts with two passes.
TakeModel::TakeModel(const Game::LevelData1& level) : points_(Game::LevelPoints(level)) {
  for (const Game::LevelDatas1& r : level.levelDatas) {
    lines_.push_back({r.startingGridPosition, r.endGridPositon, r.IsOneWay()});
    rem_.push_back(r.IsDouble() ? 2 : 1);
  }
}

int TakeModel::LineOf(int a, int b) const {
  for (size_t i = 0; i < lines_.size(); ++i) {
    const Line& l = lines_[i];
    if ((l.a == a && l.b == b) || (l.a == b && l.b == a)) return static_cast<int>(i);
  }
  return -1;
}

bool TakeModel::Joinable(int num) const {
  if (current_ < 0) return true;
  const int i = LineOf(current_, num);
  if (i < 0 || rem_[i] == 0) return false;
  const Line& l = lines_[i];
  // LineOf matches either direction, so a one-way line is refused here when the move would end at
  // its start.
  return !(l.oneWay && l.a == num);
}

std::vector<int> TakeModel::Outcomes(Vec p, double tolerance) const {
  double best = 1e300;
  for (int num : points_) best = std::min(best, Dist(p, GridWorld(num)));
  std::vector<int> out;
  // A level without points also ends here, as best keeps its huge starting value.
  if (best >= kNearDis + tolerance) return {-1};
  // The board's nearest point is one of those within `tolerance` of the best distance.
  for (int num : points_) {
    const double d = Dist(p, GridWorld(num));
    if (d > best + tolerance || d >= kNearDis + tolerance) continue;
    out.push_back(Joinable(num) ? num : -1);
    // With a tolerance of 0.01, a joinable point 0.695 away yields both -1 and its number, since
    // the board may fall on either side of 0.7.
    if (d > kNearDis - tolerance) out.push_back(-1);
  }
  // Callers compare the result with exact lists, so order and duplicates matter.
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

void TakeModel::Take(int num) {
  // The pair must have a line, because LineOf's -1 would index outside rem_. The first point uses
  // up no pass.
  if (current_ >= 0) --rem_[LineOf(current_, num)];
  current_ = num;
}

int TakeModel::PassesLeft() const {
  int n = 0;
  for (int r : rem_) n += r;
  return n;
}

RoutePlan PlanRoute(const Game::LevelData1& level, const std::vector<int32_t>& trail, double spacing) {
  RoutePlan plan;
  if (trail.empty()) {
    plan.error = "empty trail";
    return plan;
  }
  TakeModel board(level);
  auto press = [&](int num) {
    const Vec p = GridWorld(num);
    plan.actions.push_back({FingerAction::Kind::Press, p});
    ++plan.presses;
    // Right on a point: it is the only candidate.
    const std::vector<int> o = board.Outcomes(p, kTolerance);
    if (o.size() != 1 || o[0] != num) return false;
    board.Take(num);
    return true;
  };
  const std::vector<int32_t> points = Game::LevelPoints(level);
  if (std::find(points.begin(), points.end(), trail[0]) == points.end() || !press(trail[0])) {
    plan.error = "the trail starts off the figure";
    return plan;
  }
  Vec finger = GridWorld(trail[0]);
  for (size_t k = 1; k < trail.size(); ++k) {
    const int target = trail[k];
    const Vec from = GridWorld(trail[k - 1]), to = GridWorld(target);
    // Standing on the target leaves no doubt about distance, so a mismatch means no line, no pass
    // left or the wrong direction.
    if (board.Outcomes(to, kTolerance) != std::vector<int>{target}) {
      plan.error = "step " + std::to_string(k) + " (" + std::to_string(trail[k - 1]) + "->" +
                   std::to_string(target) + ") is not a move the board allows";
      return plan;
    }
    // Try the drag on a copy of the board.
    TakeModel trial = board;
    std::vector<Vec> moves;
    bool safe = true, taken = false;
    // A unit segment at spacing 0.3 gives 4 steps of 0.25. At 0.25 the start is nearest and
    // nothing is taken, 0.5 is a tie and is skipped, 0.75 takes the target, and 1.0 takes nothing
    // more.
    const int n = std::max(1, static_cast<int>(std::ceil(Dist(from, to) / spacing)));
    for (int i = 1; i <= n && safe; ++i) {
      const double t = static_cast<double>(i) / n;
      const Vec p{from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t};
      const std::vector<int> o = trial.Outcomes(p, kTolerance);
      if (o == std::vector<int>{-1}) {
        moves.push_back(p);
      } else if (!taken && o == std::vector<int>{target}) {
        trial.Take(target);
        taken = true;
        moves.push_back(p);
      } else if (!taken && o == std::vector<int>{-1, target}) {
        // On the edge of the target's reach: the board might or might not take it here, so the
        // finger skips this spot.
      } else {
        // Another point could be taken here, or a second take could follow the target, so the
        // whole drag is dropped.
        safe = false;
      }
    }
    if (safe && taken) {
      for (const Vec& p : moves) plan.actions.push_back({FingerAction::Kind::Move, p});
      board = trial;
    } else {
      // The failed trial never touched board, so the finger lifts at the previous point and press
      // takes the target there; the check above already proved that outcome.
      plan.actions.push_back({FingerAction::Kind::Release, finger});
      press(target);
    }
    finger = to;
  }
  plan.actions.push_back({FingerAction::Kind::Release, finger});
  // Legal moves alone are not enough: a line left out, or a double line traced once, still fails
  // the plan.
  if (board.PassesLeft() != 0) {
    plan.error = std::to_string(board.PassesLeft()) + " passes left untraced";
    return plan;
  }
  plan.ok = true;
  return plan;
}

}  // namespace autoplay
