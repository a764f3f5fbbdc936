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
    for (int i = 0; i < static_cast<int>(lines_.size()); ++i) {
      const TrailLine& l = lines_[i];
      const int a = Index(l.a), b = Index(l.b);
      arcs_[a].push_back({i, b});
      if (!l.oneWay) arcs_[b].push_back({i, a});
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
      if (ok && !gaveUp_) hopeless_.insert(Key(arc.to));
      path_.pop_back();
      ++rem_[arc.line];
      if (gaveUp_) return false;
    }
    return false;
  }

  // Whether the remaining passes could still make one trail starting at `cur`: all of them in
  // one piece with `cur`, at most one other odd point (the end) and, at every point, no more
  // one-way lines in (or out) than the trail's entries (exits) there.
  bool Feasible(int cur) const {
    const int n = static_cast<int>(points_.size());
    std::vector<int> deg(n, 0), in(n, 0), out(n, 0);
    for (size_t i = 0; i < rem_.size(); ++i) {
      if (rem_[i] == 0) continue;
      const auto [a, b] = ends_[i];
      deg[a] += rem_[i];
      deg[b] += rem_[i];
      if (lines_[i].oneWay) out[a] += rem_[i], in[b] += rem_[i];
    }
    if (deg[cur] == 0) return false;
    int oddOthers = 0;
    for (int w = 0; w < n; ++w) {
      if (w != cur && deg[w] % 2 == 1) ++oddOthers;
      const int entries = w == cur ? deg[w] / 2 : (deg[w] + 1) / 2;
      const int exits = deg[w] - entries;
      if (in[w] > entries || out[w] > exits) return false;
    }
    if (oddOthers != (deg[cur] % 2 == 1 ? 1 : 0)) return false;
    // one piece
    std::vector<char> seen(n, 0);
    std::vector<int> stack = {cur};
    seen[cur] = 1;
    while (!stack.empty()) {
      const int v = stack.back();
      stack.pop_back();
      for (size_t i = 0; i < rem_.size(); ++i) {
        if (rem_[i] == 0) continue;
        const auto [a, b] = ends_[i];
        const int w = a == v ? b : b == v ? a : -1;
        if (w >= 0 && !seen[w]) seen[w] = 1, stack.push_back(w);
      }
    }
    for (int w = 0; w < n; ++w)
      if (deg[w] > 0 && !seen[w]) return false;
    return true;
  }

  std::string Key(int v) const {
    std::string k(rem_.size() + 1, '\0');
    k[0] = static_cast<char>(v);
    for (size_t i = 0; i < rem_.size(); ++i) k[i + 1] = static_cast<char>('0' + rem_[i]);
    return k;
  }

  const std::vector<int32_t> points_;  // in the board's creation order
  const std::vector<TrailLine> lines_;
  int64_t budget_ = 0;
  std::vector<std::vector<Arc>> arcs_;
  std::vector<std::pair<int, int>> ends_;
  std::vector<int> rem_;
  int total_ = 0;
  std::vector<int> path_;
  std::unordered_set<std::string> hopeless_;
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
