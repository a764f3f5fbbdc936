#include "game/modes/game1/tools/levelgen/generator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <set>

#include "game/modes/game1/levels/level_file.h"
#include "game/modes/game1/levels/level_rules.h"
#include "game/modes/game1/tools/levelgen/shapes.h"

namespace levelgen {
namespace {

using Game::LevelData1;
using Game::LevelDatas1;
using Game::LevelFault;

constexpr int kColumns = Game::kLevel1Columns;
constexpr int kRows = Game::kLevel1Rows;
int Grid(int column, int row) { return 10 * row + column; }
int Column(int grid) { return grid % 10; }
int Row(int grid) { return grid / 10; }

using Pt = std::pair<int, int>;  // (column, row)
using Seg = std::pair<Pt, Pt>;   // ends sorted

Seg MakeSeg(Pt a, Pt b) { return a < b ? Seg{a, b} : Seg{b, a}; }
long Cross(Pt o, Pt a, Pt b) {
  return long(a.first - o.first) * (b.second - o.second) - long(a.second - o.second) * (b.first - o.first);
}
long Dot(Pt o, Pt a, Pt b) {
  return long(a.first - o.first) * (b.first - o.first) + long(a.second - o.second) * (b.second - o.second);
}
bool Collinear(const Seg& s, Pt p) { return Cross(s.first, s.second, p) == 0; }
bool Inside(const Seg& s, Pt p) {
  if (!Collinear(s, p)) return false;
  const long t = Dot(s.first, s.second, p);
  return t > 0 && t < Dot(s.first, s.second, s.second);
}

// A figure: lines between grid numbers, cleaned so the level rules hold.
struct Figure {
  std::string family, variant;
  std::vector<std::pair<int, int>> edges;  // grid numbers
  bool symmetric = false;
  int oddPoints = 0;
  std::string key;    // Game::FigureKey
  std::string shape;  // Game::ShapeKey
};

// Strokes -> lines: overlapping strokes merged, every line split at the points on it, straight
// joints of two lines that nobody pinned dropped, the figure moved to the middle of the board.
std::optional<Figure> Clean(const Drawing& d) {
  std::vector<Seg> segs;
  for (const Stroke& s : d.strokes) {
    if (s.c1 == s.c2 && s.r1 == s.r2) continue;
    segs.push_back(MakeSeg({s.c1, s.r1}, {s.c2, s.r2}));
  }
  if (segs.empty()) return std::nullopt;
  // Merge collinear strokes sharing a stretch.
  for (bool changed = true; changed;) {
    changed = false;
    for (size_t i = 0; i < segs.size() && !changed; ++i) {
      for (size_t j = i + 1; j < segs.size() && !changed; ++j) {
        const Seg& a = segs[i];
        const Seg& b = segs[j];
        if (!Collinear(a, b.first) || !Collinear(a, b.second)) continue;
        const long len = Dot(a.first, a.second, a.second);
        long t0 = Dot(a.first, a.second, b.first), t1 = Dot(a.first, a.second, b.second);
        if (t0 > t1) std::swap(t0, t1);
        if (std::min(len, t1) - std::max(0L, t0) <= 0 && !(a == b)) continue;
        std::vector<Pt> ends{a.first, a.second, b.first, b.second};
        std::sort(ends.begin(), ends.end());
        segs[i] = MakeSeg(ends.front(), ends.back());
        segs.erase(segs.begin() + j);
        changed = true;
      }
    }
  }
  std::set<Pt> pins(d.pins.begin(), d.pins.end());
  std::set<Pt> points;
  for (const Seg& s : segs) points.insert(s.first), points.insert(s.second);
  for (const Pt& p : pins) {
    for (const Seg& s : segs) {
      if (Inside(s, p)) points.insert(p);
    }
  }
  // Split at every point inside a line.
  std::vector<Seg> split;
  for (const Seg& s : segs) {
    std::vector<Pt> on{s.first, s.second};
    for (const Pt& p : points) {
      if (Inside(s, p)) on.push_back(p);
    }
    std::sort(on.begin(), on.end(),
              [&](Pt x, Pt y) { return Dot(s.first, s.second, x) < Dot(s.first, s.second, y); });
    for (size_t i = 1; i < on.size(); ++i) split.push_back(MakeSeg(on[i - 1], on[i]));
  }
  std::sort(split.begin(), split.end());
  split.erase(std::unique(split.begin(), split.end()), split.end());
  // Drop straight joints of exactly two lines.
  for (bool changed = true; changed;) {
    changed = false;
    std::map<Pt, std::vector<size_t>> at;
    for (size_t i = 0; i < split.size(); ++i)
      at[split[i].first].push_back(i), at[split[i].second].push_back(i);
    for (auto& [p, idx] : at) {
      if (idx.size() != 2 || pins.count(p)) continue;
      const Pt a = split[idx[0]].first == p ? split[idx[0]].second : split[idx[0]].first;
      const Pt b = split[idx[1]].first == p ? split[idx[1]].second : split[idx[1]].first;
      if (Cross(a, p, b) != 0 || Dot(p, a, b) >= 0) continue;
      split[idx[0]] = MakeSeg(a, b);
      split.erase(split.begin() + idx[1]);
      changed = true;
      break;
    }
  }
  // Centre: rows always; columns only for figures that are not already mirror images of
  // themselves about the middle column.
  int minC = 99, maxC = -99, minR = 99, maxR = -99;
  for (const Seg& s : split) {
    for (Pt p : {s.first, s.second}) {
      minC = std::min(minC, p.first), maxC = std::max(maxC, p.first);
      minR = std::min(minR, p.second), maxR = std::max(maxR, p.second);
    }
  }
  if (maxR - minR > kRows - 1 || maxC - minC > kColumns - 1) return std::nullopt;
  std::set<Seg> asSet(split.begin(), split.end());
  bool symmetric = true;
  for (const Seg& s : split) {
    if (!asSet.count(MakeSeg({8 - s.first.first, s.first.second}, {8 - s.second.first, s.second.second}))) {
      symmetric = false;
    }
  }
  const int dr = (kRows - 1 - (maxR - minR)) / 2 - minR;
  const int dc = symmetric ? 0 : (kColumns - 1 - (maxC - minC)) / 2 - minC;
  Figure f;
  f.family = d.family;
  f.variant = d.variant;
  f.symmetric = symmetric;
  for (const Seg& s : split) {
    const int a = Grid(s.first.first + dc, s.first.second + dr),
              b = Grid(s.second.first + dc, s.second.second + dr);
    if (!Game::OnLevel1Board(a) || !Game::OnLevel1Board(b)) return std::nullopt;
    f.edges.push_back({a, b});
  }
  // One piece only.
  std::map<int, int> parent;
  std::function<int(int)> find = [&](int x) { return parent[x] == x ? x : parent[x] = find(parent[x]); };
  for (auto [a, b] : f.edges) parent.try_emplace(a, a), parent.try_emplace(b, b);
  for (auto [a, b] : f.edges) parent[find(a)] = find(b);
  std::set<int> roots;
  for (auto& [p, q] : parent) roots.insert(find(p));
  if (roots.size() != 1) return std::nullopt;
  std::map<int, int> degree;
  for (auto [a, b] : f.edges) ++degree[a], ++degree[b];
  for (auto& [p, n] : degree) f.oddPoints += n % 2;
  return f;
}

// Lattice points where two lines cross inside both.
std::vector<Pt> Crossings(const std::vector<Seg>& segs) {
  std::vector<Pt> out;
  for (size_t i = 0; i < segs.size(); ++i) {
    for (size_t j = i + 1; j < segs.size(); ++j) {
      const Pt a = segs[i].first, b = segs[i].second, c = segs[j].first, d = segs[j].second;
      const long den =
          long(b.first - a.first) * (d.second - c.second) - long(b.second - a.second) * (d.first - c.first);
      if (den == 0) continue;
      const long tn =
          long(c.first - a.first) * (d.second - c.second) - long(c.second - a.second) * (d.first - c.first);
      const long px = long(a.first) * den + tn * (b.first - a.first),
                 py = long(a.second) * den + tn * (b.second - a.second);
      if (px % den || py % den) continue;
      const Pt p{int(px / den), int(py / den)};
      if (Inside(segs[i], p) && Inside(segs[j], p)) out.push_back(p);
    }
  }
  return out;
}

// Variants of a cleaned figure that keep its look: crossings made into points, a spine down
// the middle column, bars joining each point to its mirror image.
std::vector<Drawing> Derived(const Figure& f) {
  std::vector<Seg> segs;
  for (auto [a, b] : f.edges) segs.push_back(MakeSeg({Column(a), Row(a)}, {Column(b), Row(b)}));
  auto base = [&](const std::string& what) {
    Drawing d;
    d.family = f.family;
    d.variant = f.variant + " " + what;
    for (const Seg& s : segs)
      d.strokes.push_back({s.first.first, s.first.second, s.second.first, s.second.second});
    return d;
  };
  std::vector<Drawing> out;
  const std::vector<Pt> crossings = Crossings(segs);
  if (!crossings.empty()) {
    Drawing d = base("joined");
    d.pins = crossings;
    out.push_back(d);
  }
  if (!f.symmetric) return out;
  std::set<Pt> points;
  int top = 99, bottom = -99;
  for (const Seg& s : segs) {
    points.insert(s.first), points.insert(s.second);
    top = std::min({top, s.first.second, s.second.second}),
    bottom = std::max({bottom, s.first.second, s.second.second});
  }
  std::set<int> rows;
  for (const Pt& p : points) {
    if (p.first < 4) rows.insert(p.second);
  }
  for (int kind = 0; kind < 3; ++kind) {
    Drawing d = base(kind == 0 ? "spine" : kind == 1 ? "bars" : "ribs");
    if (kind != 1) d.strokes.push_back({4, top, 4, bottom});
    if (kind != 0) {
      for (const Pt& p : points) {
        if (p.first >= 4) continue;
        d.strokes.push_back({p.first, p.second, 8 - p.first, p.second});
        if (kind == 2) d.pins.push_back({4, p.second});
      }
    }
    d.pins.push_back({4, top}), d.pins.push_back({4, bottom});
    out.push_back(d);
  }
  return out;
}

LevelData1 AsLines(const std::vector<std::pair<int, int>>& edges) {
  LevelData1 l;
  for (auto [a, b] : edges) l.levelDatas.push_back({a, b, 1, 1, 1, ""});
  return l;
}

// A level made from a figure: which lines are double, the trail, which are one-way.
struct Plan {
  LevelData1 level;
  int start = 0, oneWay = 0, doubles = 0;
  double stuck = 0.0;
};

// The lines not marked double are one piece and every double line touches it (its
// out-and-back run needs a point the trail visits).
bool Piece(const std::vector<std::pair<int, int>>& edges, const std::vector<bool>& dbl) {
  std::map<int, int> parent;
  std::function<int(int)> find = [&](int x) { return parent[x] == x ? x : parent[x] = find(parent[x]); };
  for (size_t i = 0; i < edges.size(); ++i) {
    if (dbl[i]) continue;
    auto [a, b] = edges[i];
    parent.try_emplace(a, a), parent.try_emplace(b, b);
    parent[find(a)] = find(b);
  }
  if (parent.empty()) return false;
  std::set<int> roots;
  for (auto& [p, q] : parent) roots.insert(find(p));
  if (roots.size() != 1) return false;
  for (size_t i = 0; i < edges.size(); ++i) {
    if (dbl[i] && !parent.count(edges[i].first) && !parent.count(edges[i].second)) return false;
  }
  return true;
}

// Points of odd degree among the lines not marked double.
int OddPoints(const std::vector<std::pair<int, int>>& edges, const std::vector<bool>& dbl) {
  std::map<int, int> degree;
  for (size_t i = 0; i < edges.size(); ++i) {
    if (!dbl[i]) ++degree[edges[i].first], ++degree[edges[i].second];
  }
  int odd = 0;
  for (auto& [p, k] : degree) odd += k % 2;
  return odd;
}

// Chooses at least `want` double lines, and as many more as the trail needs (a double line is
// run out and back, so it takes its line out of the degree count); false when no choice works.
bool ChooseDoubles(const std::vector<std::pair<int, int>>& edges, int want, std::mt19937& rng,
                   std::vector<bool>& dbl) {
  const int n = static_cast<int>(edges.size());
  dbl.assign(n, false);
  if (want == 0) return OddPoints(edges, dbl) <= 2;
  std::vector<int> order(n);
  for (int i = 0; i < n; ++i) order[i] = i;
  for (int attempt = 0; attempt < 60; ++attempt) {
    dbl.assign(n, false);
    std::shuffle(order.begin(), order.end(), rng);
    int odd = OddPoints(edges, dbl), count = 0;
    for (int pass = 0; pass < 4 && odd > 2; ++pass) {
      for (int i : order) {
        if (dbl[i] || odd <= 2) continue;
        dbl[i] = true;
        const int after = OddPoints(edges, dbl);
        if ((after < odd || (after == odd && rng() % 3 == 0)) && Piece(edges, dbl)) {
          odd = after, ++count;
        } else {
          dbl[i] = false;
        }
      }
    }
    for (int i : order) {
      if (count >= want || odd > 2) break;
      if (dbl[i]) continue;
      dbl[i] = true;
      const int after = OddPoints(edges, dbl);
      if (after <= 2 && Piece(edges, dbl)) {
        odd = after, ++count;
      } else {
        dbl[i] = false;
      }
    }
    if (odd <= 2 && count >= want && count <= want + 4 && Piece(edges, dbl)) return true;
  }
  return false;
}

std::optional<Plan> MakePlan(const Figure& fig, int number, int wantOneWay, int wantDouble, uint32_t seed) {
  std::mt19937 rng(seed);
  const auto& edges = fig.edges;
  std::vector<bool> dbl;
  if (!ChooseDoubles(edges, wantDouble, rng, dbl)) return std::nullopt;
  // Euler trail over the single lines (Hierholzer), neighbours in shuffled order.
  std::map<int, std::vector<std::pair<int, int>>> adj;  // point -> (neighbour, edge)
  std::map<int, int> degree;
  for (size_t i = 0; i < edges.size(); ++i) {
    if (dbl[i]) continue;
    adj[edges[i].first].push_back({edges[i].second, int(i)});
    adj[edges[i].second].push_back({edges[i].first, int(i)});
    ++degree[edges[i].first], ++degree[edges[i].second];
  }
  for (auto& [p, list] : adj) std::shuffle(list.begin(), list.end(), rng);
  std::vector<int> odd, all;
  for (auto& [p, k] : degree) {
    all.push_back(p);
    if (k % 2) odd.push_back(p);
  }
  const int start = odd.empty() ? all[rng() % all.size()] : odd[rng() % odd.size()];
  std::vector<bool> used(edges.size(), false);
  std::map<int, size_t> next;
  std::vector<int> stack{start}, trail;
  while (!stack.empty()) {
    const int v = stack.back();
    auto& list = adj[v];
    size_t& k = next[v];
    while (k < list.size() && used[list[k].second]) ++k;
    if (k == list.size()) {
      trail.push_back(v);
      stack.pop_back();
    } else {
      used[list[k].second] = true;
      stack.push_back(list[k].first);
    }
  }
  std::reverse(trail.begin(), trail.end());
  // Steps: (from, to, double-line index or -1, is the run back).
  struct Step {
    int from, to;
    bool dbl, back;
  };
  auto build = [&](const std::vector<int>& t) -> std::optional<std::vector<Step>> {
    std::vector<Step> steps;
    for (size_t i = 1; i < t.size(); ++i) steps.push_back({t[i - 1], t[i], false, false});
    for (size_t i = 0; i < edges.size(); ++i) {
      if (!dbl[i]) continue;
      // Out and back at the first visit of either end that is not the very end of the trail.
      const auto [a, b] = edges[i];
      bool placed = false;
      for (size_t s = 0; s < steps.size() && !placed; ++s) {
        const int at = steps[s].from;
        if (at != a && at != b) continue;
        const int other = at == a ? b : a;
        steps.insert(steps.begin() + s, {Step{at, other, true, false}, Step{other, at, true, true}});
        placed = true;
      }
      if (!placed) return std::nullopt;
    }
    return steps;
  };
  auto steps = build(trail);
  if (!steps) {
    std::reverse(trail.begin(), trail.end());
    steps = build(trail);
  }
  if (!steps) return std::nullopt;
  Plan plan;
  plan.level.level = number;
  plan.start = steps->front().from;
  int position = 0;
  for (const Step& s : *steps) {
    ++position;
    if (s.back) continue;  // the number with no record
    LevelDatas1 l{s.from, s.to, position, s.dbl ? 2 : 1, 1, ""};
    l.solutions = std::to_string(s.from) + (s.dbl ? "=" : "-") + std::to_string(s.to);
    plan.level.levelDatas.push_back(l);
    plan.doubles += s.dbl;
  }
  // One-way lines: along the trail, picked among the single lines.
  std::vector<size_t> singles;
  std::vector<LevelDatas1>& lines = plan.level.levelDatas;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (!lines[i].IsDouble()) singles.push_back(i);
  }
  std::shuffle(singles.begin(), singles.end(), rng);
  for (int k = 0; k < wantOneWay && k < int(singles.size()); ++k) {
    LevelDatas1& l = lines[singles[k]];
    l.direction = 2;
    l.solutions = std::to_string(l.startingGridPosition) + ">" + std::to_string(l.endGridPositon);
    ++plan.oneWay;
  }
  if (!Game::CheckLevel(plan.level).empty()) return std::nullopt;
  plan.stuck = Game::LevelStuckShare(plan.level);
  return plan;
}

// Lines the n-th level aims at: a few at first, about 35 at the end.
double TargetLines(int n, int total) {
  const double t = double(n - 1) / double(total - 1);
  return 3.0 + 32.0 * std::pow(t, 0.9);
}

// The pool: every drawing cleaned, one figure per drawing shape (shifted or mirrored copies
// count as the same), and none where a line passes close by a point it does not end at.
std::vector<Figure> BuildPool() {
  std::vector<Figure> pool;
  std::set<std::string> seen;
  auto add = [&](const Drawing& d) {
    auto f = Clean(d);
    if (!f) return;
    const LevelData1 lines = AsLines(f->edges);
    for (const Game::LevelFinding& x : Game::CheckLevel(lines)) {
      if (x.fault == LevelFault::ThroughPoint || x.fault == LevelFault::Overlap ||
          x.fault == LevelFault::RepeatedPair || x.fault == LevelFault::OffGrid ||
          x.fault == LevelFault::SelfLoop) {
        return;
      }
    }
    if (Game::MinClearance(lines) < 0.4) return;
    f->key = Game::FigureKey(lines);
    if (!seen.insert(f->key).second) return;
    f->shape = Game::ShapeKey(lines);
    pool.push_back(*f);
  };
  for (const Drawing& d : DrawingLibrary()) {
    auto f = Clean(d);
    if (!f) continue;
    add(d);
    for (const Drawing& v : Derived(*f)) {
      auto g = Clean(v);
      if (!g) continue;
      add(v);
      for (const Drawing& w : Derived(*g)) add(w);
    }
  }
  return pool;
}

}  // namespace

std::vector<PoolFigure> FigurePool() {
  std::vector<PoolFigure> out;
  for (const Figure& f : BuildPool())
    out.push_back({f.family, f.variant, int(f.edges.size()), f.oddPoints, f.symmetric});
  return out;
}

std::vector<GeneratedLevel> GenerateLevels(const GeneratorOptions& opt, std::string* why) {
  auto fail = [why](const std::string& text) {
    if (why) *why = text;
    return std::vector<GeneratedLevel>{};
  };
  const std::vector<Figure> pool = BuildPool();
  std::vector<bool> taken(pool.size(), false);
  std::vector<GeneratedLevel> set;
  std::vector<std::vector<Plan>> choices;   // per level: the plans to choose the difficulty from
  std::map<std::string, int> lastOfFamily;  // family -> the last level drawn from it
  std::map<std::string, int> uses;          // family -> levels drawn from it so far
  std::set<std::string> shapes;             // drawings of the first levels, up to scale
  int asymmetric = 0;
  for (int n = 1; n <= opt.levels; ++n) {
    const double target = TargetLines(n, opt.levels);
    const double progress = double(n - opt.firstOneWay) / double(opt.levels - opt.firstOneWay);
    // Figures by how well they fit this place, then the first that makes a level.
    std::vector<std::pair<double, size_t>> ranked;
    for (size_t i = 0; i < pool.size(); ++i) {
      if (taken[i]) continue;
      const Figure& f = pool[i];
      if (n < opt.firstDouble && f.oddPoints > 2) continue;
      if (!f.symmetric && (asymmetric + 1) * 10 > n * 3 + 10) continue;  // keep two thirds symmetric
      if (n == 1 && f.edges.size() != 3) continue;
      auto last = lastOfFamily.find(f.family);
      if (last != lastOfFamily.end() && n - last->second < opt.familyGap) continue;
      if (n <= opt.distinctShapes && shapes.count(f.shape)) continue;
      double score = std::abs(double(f.edges.size()) - target);
      if (!f.symmetric) score += 0.3;
      score += 0.01 * uses[f.family];  // among equals, the family seen least
      ranked.push_back({score, i});
    }
    std::sort(ranked.begin(), ranked.end());
    int pick = -1;
    std::vector<Plan> plans;
    for (const auto& [score, i] : ranked) {
      const Figure& f = pool[i];
      // The level's own marks: one-way lines from firstOneWay on, a growing share of them;
      // double lines from firstDouble on, growing from one to about five.
      const int lines = int(f.edges.size());
      const int oneWay =
          n < opt.firstOneWay ? 0 : std::max(1, int(std::lround(lines * (0.05 + 0.15 * progress))));
      const int dbl =
          n < opt.firstDouble ? 0
          : n < opt.firstDouble + 18
              ? 1
              : int(std::lround(1 + 4.0 * (n - opt.firstDouble) / double(opt.levels - opt.firstDouble)));
      for (uint32_t k = 0; k < 6; ++k) {
        const uint32_t seed = opt.seed * 2654435761u + uint32_t(n) * 40503u + k * 7919u + uint32_t(i);
        if (auto p = MakePlan(f, n, oneWay, std::min(dbl, lines / 3), seed)) plans.push_back(*p);
      }
      if (plans.empty()) continue;
      pick = int(i);
      break;
    }
    if (pick < 0) return fail("no figure left for level " + std::to_string(n));
    taken[pick] = true;
    const Figure& f = pool[pick];
    if (!f.symmetric) ++asymmetric;
    lastOfFamily[f.family] = n;
    ++uses[f.family];
    shapes.insert(f.shape);
    std::sort(plans.begin(), plans.end(), [](const Plan& a, const Plan& b) { return a.stuck < b.stuck; });
    GeneratedLevel g;
    g.number = n;
    g.family = f.family;
    g.variant = f.variant;
    g.symmetric = f.symmetric;
    set.push_back(g);
    choices.push_back(std::move(plans));
  }
  // Difficulty: start every level at its middle plan, then make the panel means rise: raise the
  // later panel where it can, lower the earlier one where it cannot.
  std::vector<size_t> chosen(set.size());
  for (size_t i = 0; i < set.size(); ++i) chosen[i] = choices[i].size() / 2;
  const int panels = (opt.levels + opt.panel - 1) / opt.panel;
  auto mean = [&](int p) {
    double s = 0;
    int c = 0;
    for (int i = p * opt.panel; i < std::min(opt.levels, (p + 1) * opt.panel); ++i)
      s += choices[i][chosen[i]].stuck, ++c;
    return s / c;
  };
  for (int round = 0; round < 50; ++round) {
    bool ok = true;
    for (int p = 1; p < panels; ++p) {
      while (mean(p) < mean(p - 1)) {
        ok = false;
        int up = -1;
        for (int i = p * opt.panel; i < std::min(opt.levels, (p + 1) * opt.panel); ++i) {
          if (chosen[i] + 1 < choices[i].size()) up = i;
        }
        int down = -1;
        for (int i = (p - 1) * opt.panel; i < p * opt.panel; ++i) {
          if (chosen[i] > 0) down = i;
        }
        if (up >= 0)
          ++chosen[up];
        else if (down >= 0)
          --chosen[down];
        else
          break;
      }
    }
    if (ok) break;
  }
  for (int p = 1; p < panels; ++p) {
    if (mean(p) < mean(p - 1) && why)
      *why = "panel " + std::to_string(p + 1) + " is easier than the one before";
  }
  for (size_t i = 0; i < set.size(); ++i) {
    const Plan& plan = choices[i][chosen[i]];
    set[i].level = plan.level;
    set[i].lines = int(plan.level.levelDatas.size());
    set[i].oneWay = plan.oneWay;
    set[i].doubles = plan.doubles;
    set[i].stuck = plan.stuck;
  }
  return set;
}

std::string CurveTable(const std::vector<GeneratedLevel>& set, int panel) {
  std::string out =
      "| Panel | Levels | Lines | One-way | Double | Stuck share |\n|---|---|---|---|---|---|\n";
  for (size_t p = 0; p * panel < set.size(); ++p) {
    double lines = 0, ow = 0, dbl = 0, stuck = 0;
    int c = 0;
    for (size_t i = p * panel; i < std::min(set.size(), (p + 1) * panel); ++i) {
      lines += set[i].lines, ow += set[i].oneWay, dbl += set[i].doubles, stuck += set[i].stuck, ++c;
    }
    char row[160];
    std::snprintf(row, sizeof row, "| %zu | %zu-%zu | %.1f | %.1f | %.1f | %.3f |\n", p + 1, p * panel + 1,
                  std::min(set.size(), (p + 1) * panel), lines / c, ow / c, dbl / c, stuck / c);
    out += row;
  }
  return out;
}

}  // namespace levelgen
