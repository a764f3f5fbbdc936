#include "game/modes/game1/tools/solver/trail_solver.h"

#include <algorithm>
#include <unordered_set>

namespace Game {
namespace {

// A line of the level as the search sees it.
struct TrailLine {
  int32_t a = 0, b = 0;
  int passes = 1;       // 2 for a double line
  bool oneWay = false;  // only a -> b
};

std::vector<TrailLine> LinesOf(const LevelData1& level) {
  std::vector<TrailLine> lines;
  for (const LevelDatas1& r : level.levelDatas) {
    lines.push_back({r.startingGridPosition, r.endGridPositon, r.IsDouble() ? 2 : 1, r.IsOneWay()});
  }
  return lines;
}

struct Arc {
  int line = 0;
  int to = 0;  // vertex index
};

class Search {
 public:
  Search(const LevelData1& level, int64_t budget)
      : points_(LevelPoints(level)), lines_(LinesOf(level)), budget_(budget) {
    const int n = static_cast<int>(points_.size());
    arcs_.resize(n);
    incident_.resize(n);
    deg_.resize(n);
    in_.resize(n);
    out_.resize(n);
    seen_.resize(n);
    for (int i = 0; i < static_cast<int>(lines_.size()); ++i) {
      const TrailLine& l = lines_[i];
      const int a = Index(l.a), b = Index(l.b);
      arcs_[a].push_back({i, b});
      if (!l.oneWay) arcs_[b].push_back({i, a});
      incident_[a].push_back({i, b});
      incident_[b].push_back({i, a});
      ends_.push_back({a, b});
      rem_.push_back(l.passes);
      total_ += l.passes;
    }
    for (auto& list : arcs_)
      std::sort(list.begin(), list.end(), [&](const Arc& x, const Arc& y) {
        return points_[x.to] != points_[y.to] ? points_[x.to] < points_[y.to] : x.line < y.line;
      });
  }

  Game1Trail Run() {
    Game1Trail r;
    const int n = static_cast<int>(points_.size());
    if (total_ == 0) {
      if (n > 0) r.found = true, r.points = {points_[0]};
      return r;
    }
    std::vector<int> order(n);
    for (int i = 0; i < n; ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](int x, int y) { return points_[x] < points_[y]; });
    for (int s : order) {
      if (!Feasible(s)) continue;
      path_ = {s};
      if (Walk(s, 0)) {
        r.found = true;
        for (int v : path_) r.points.push_back(points_[v]);
        break;
      }
      if (gaveUp_) break;
    }
    r.steps = steps_;
    r.gaveUp = gaveUp_ && !r.found;
    return r;
  }

 private:
  int Index(int32_t num) const {
    return static_cast<int>(std::find(points_.begin(), points_.end(), num) - points_.begin());
  }

  bool Walk(int v, int used) {
    if (used == total_) return true;
    for (const Arc& arc : arcs_[v]) {
      if (rem_[arc.line] == 0) continue;
      if (++steps_ > budget_) {
        gaveUp_ = true;
        return false;
      }
      --rem_[arc.line];
      path_.push_back(arc.to);
      const bool ok = used + 1 == total_ || (Feasible(arc.to) && !hopeless_.count(Key(arc.to)));
      if (ok && Walk(arc.to, used + 1)) return true;
      if (ok && !gaveUp_) hopeless_.insert(Key(arc.to));  // the walk restored the state it was given
      path_.pop_back();
      ++rem_[arc.line];
      if (gaveUp_) return false;
    }
    return false;
  }

  // Whether the remaining passes could still make one trail starting at `cur`: all of them in
  // one piece with `cur`, at most one other odd point (the end) and, at every point, no more
  // one-way lines in (or out) than the trail's entries (exits) there.
  // Runs at every step of the search, so it works on the search's own scratch arrays.
  bool Feasible(int cur) {
    const int n = static_cast<int>(points_.size());
    std::fill(deg_.begin(), deg_.end(), 0);
    std::fill(in_.begin(), in_.end(), 0);
    std::fill(out_.begin(), out_.end(), 0);
    for (size_t i = 0; i < rem_.size(); ++i) {
      if (rem_[i] == 0) continue;
      const auto [a, b] = ends_[i];
      deg_[a] += rem_[i];
      deg_[b] += rem_[i];
      if (lines_[i].oneWay) out_[a] += rem_[i], in_[b] += rem_[i];
    }
    if (deg_[cur] == 0) return false;
    int oddOthers = 0;
    for (int w = 0; w < n; ++w) {
      if (w != cur && deg_[w] % 2 == 1) ++oddOthers;
      const int entries = w == cur ? deg_[w] / 2 : (deg_[w] + 1) / 2;
      const int exits = deg_[w] - entries;
      if (in_[w] > entries || out_[w] > exits) return false;
    }
    if (oddOthers != (deg_[cur] % 2 == 1 ? 1 : 0)) return false;
    // one piece
    std::fill(seen_.begin(), seen_.end(), 0);
    stack_.assign(1, cur);
    seen_[cur] = 1;
    while (!stack_.empty()) {
      const int v = stack_.back();
      stack_.pop_back();
      for (const Arc& e : incident_[v]) {
        if (rem_[e.line] > 0 && !seen_[e.to]) seen_[e.to] = 1, stack_.push_back(e.to);
      }
    }
    for (int w = 0; w < n; ++w)
      if (deg_[w] > 0 && !seen_[w]) return false;
    return true;
  }

  // The state after arriving at `v`, in a buffer kept between calls.
  const std::string& Key(int v) {
    key_.resize(rem_.size() + 1);
    key_[0] = static_cast<char>(v);
    for (size_t i = 0; i < rem_.size(); ++i) key_[i + 1] = static_cast<char>('0' + rem_[i]);
    return key_;
  }

  const std::vector<int32_t> points_;  // in the board's creation order
  const std::vector<TrailLine> lines_;
  int64_t budget_ = 0;
  std::vector<std::vector<Arc>> arcs_;      // the ways out of each point, in search order
  std::vector<std::vector<Arc>> incident_;  // every line at each point, either way
  std::vector<std::pair<int, int>> ends_;
  std::vector<int> rem_;
  int total_ = 0;
  std::vector<int> path_;
  std::unordered_set<std::string> hopeless_;
  std::string key_;
  std::vector<int> deg_, in_, out_, stack_;
  std::vector<char> seen_;
  int64_t steps_ = 0;
  bool gaveUp_ = false;
};

}  // namespace

Game1Trail SolveGame1Trail(const LevelData1& level, int64_t stepBudget) {
  return Search(level, stepBudget).Run();
}

bool CheckGame1Trail(const LevelData1& level, const std::vector<int32_t>& points, std::string* error) {
  auto fail = [&](std::string text) {
    if (error) *error = std::move(text);
    return false;
  };
  const std::vector<TrailLine> lines = LinesOf(level);
  std::vector<int> rem;
  int left = 0;
  for (const TrailLine& l : lines) rem.push_back(l.passes), left += l.passes;
  if (points.empty()) return fail("no points");
  for (size_t k = 1; k < points.size(); ++k) {
    const int32_t from = points[k - 1], to = points[k];
    const std::string step =
        "step " + std::to_string(k) + " (" + std::to_string(from) + "->" + std::to_string(to) + ")";
    size_t i = 0;
    for (; i < lines.size(); ++i) {
      const TrailLine& l = lines[i];
      if ((l.a == from && l.b == to) || (l.a == to && l.b == from)) break;
    }
    if (i == lines.size()) return fail(step + ": no such line");
    if (lines[i].oneWay && lines[i].a != from) return fail(step + ": one-way line run backwards");
    if (rem[i] == 0) return fail(step + ": line already fully traced");
    --rem[i];
    --left;
  }
  if (left != 0) return fail(std::to_string(left) + " passes left untraced");
  return true;
}

}  // namespace Game
