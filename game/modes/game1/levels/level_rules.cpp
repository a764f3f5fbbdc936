/*
 * Judges a Game 1 level from its records: whether it is sound, how easily a random tracing gets
 * stuck, and which drawing it makes. CheckLevel collects geometry faults first, then has
 * ReferencePath turn the numbering into a trail, checks directions and pass counts against it, and
 * plays the trail on a real Game1Board only when nothing else was found. The stuck share runs on
 * Tracing, a small copy of the pass rules, so a change to the board's rules has to be made there
 * as well. Drawings are compared as sorted text or sorted segments, so record order does not
 * count.
 */
#include "game/modes/game1/levels/level_rules.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <numeric>
#include <random>
#include <set>
#include <tuple>

#include "game/modes/game1/levels/level_file.h"
#include "game/modes/game1/rules/game1_board.h"

namespace Game {
namespace {

struct Pt {
  int c = 0, r = 0;
};
// The last digit is the column: 54 gives column 4, row 5.
Pt At(int32_t grid) { return {grid % 10, grid / 10}; }
// Twice the signed area of the triangle o, a, b: 0 exactly when the three points are collinear.
// Whole numbers, so the test needs no tolerance.
long Cross(Pt o, Pt a, Pt b) { return long(a.c - o.c) * (b.r - o.r) - long(a.r - o.r) * (b.c - o.c); }
// Dot(a, b, p) measures how far p lies along a-b, scaled by the length of a-b, so Dot(a, b, b)
// marks the far end.
long Dot(Pt o, Pt a, Pt b) { return long(a.c - o.c) * (b.c - o.c) + long(a.r - o.r) * (b.r - o.r); }

// p lies on the open segment a-b.
bool Inside(Pt a, Pt b, Pt p) {
  if (Cross(a, b, p) != 0) return false;
  const long t = Dot(a, b, p), len = Dot(a, b, b);
  return t > 0 && t < len;
}

// The segments share a stretch of positive length.
bool Overlapping(Pt a, Pt b, Pt c, Pt d) {
  if (Cross(a, b, c) != 0 || Cross(a, b, d) != 0) return false;
  const long len = Dot(a, b, b);
  long t0 = Dot(a, b, c), t1 = Dot(a, b, d);
  if (t0 > t1) std::swap(t0, t1);
  return std::min(len, t1) - std::max(0L, t0) > 0;
}

// The lines as {c1, r1, c2, r2}, smaller end first and the list sorted, so neither record order
// nor a line's direction shows. Mirroring has to come before the ends are ordered, since it can
// swap which one is smaller.
std::vector<std::array<int, 4>> Segments(const LevelData1& level, bool mirrored) {
  std::vector<std::array<int, 4>> segs;
  for (const LevelDatas1& l : level.levelDatas) {
    Pt a = At(l.startingGridPosition), b = At(l.endGridPositon);
    if (mirrored) a.c = kLevel1Columns - 1 - a.c, b.c = kLevel1Columns - 1 - b.c;
    std::array<int, 4> s{a.c, a.r, b.c, b.r};
    if (std::make_pair(a.c, a.r) > std::make_pair(b.c, b.r)) s = {b.c, b.r, a.c, a.r};
    segs.push_back(s);
  }
  std::sort(segs.begin(), segs.end());
  return segs;
}

// Works on its own copy, moved so that the smallest column and row become 0; this is what makes
// shifted figures give the same text.
std::string SegText(std::vector<std::array<int, 4>> segs) {
  int minC = 1000, minR = 1000;
  for (auto& s : segs) minC = std::min({minC, s[0], s[2]}), minR = std::min({minR, s[1], s[3]});
  for (auto& s : segs) s[0] -= minC, s[2] -= minC, s[1] -= minR, s[3] -= minR;
  std::sort(segs.begin(), segs.end());
  std::string out;
  for (auto& s : segs) {
    out += std::to_string(s[0]) + "," + std::to_string(s[1]) + "-" + std::to_string(s[2]) + "," +
           std::to_string(s[3]) + " ";
  }
  return out;
}

// The maximal straight strokes of the level's lines: collinear lines that overlap or meet end to
// end are one stroke. Each as {c1, r1, c2, r2}.
std::vector<std::array<int, 4>> Strokes(const LevelData1& level) {
  // By supporting line (reduced direction and offset), the stretches along it as [t0, t1] with
  // t the position along the direction.
  std::map<std::tuple<int, int, long>, std::vector<std::pair<long, long>>> byLine;
  for (const LevelDatas1& l : level.levelDatas) {
    Pt a = At(l.startingGridPosition), b = At(l.endGridPositon);
    int dc = b.c - a.c, dr = b.r - a.r;
    // Reduces the direction: from 0 to 24 dc is 4 and dr is 2, so g is 2 and the direction (2, 1).
    // g is 0 only for a line to itself, which has no direction.
    const int g = std::gcd(dc, dr);
    if (g == 0) continue;
    dc /= g, dr /= g;
    // A line and its reverse must fall under one key, so dc is made positive, or dr when dc is 0.
    if (dc < 0 || (dc == 0 && dr < 0)) dc = -dc, dr = -dr;
    // The offset is the same for all points of one straight line and tells parallel lines apart.
    const long offset = long(dc) * a.r - long(dr) * a.c;
    long t0 = long(dc) * a.c + long(dr) * a.r, t1 = long(dc) * b.c + long(dr) * b.r;
    if (t0 > t1) std::swap(t0, t1);
    byLine[{dc, dr, offset}].push_back({t0, t1});
  }
  std::vector<std::array<int, 4>> out;
  for (auto& [line, spans] : byLine) {
    const auto [dc, dr, offset] = line;
    // The point at position t on the line: c = (t dc - offset dr) / n, r = (t dr + offset dc) / n.
    const long n = long(dc) * dc + long(dr) * dr;
    // Turns t back into a grid point. The division is exact because t and offset come from one:
    // with direction (2, 1), offset 0 and t = 10, n is 5 and the point is column 4, row 2.
    auto point = [&, dc = dc, dr = dr, offset = offset](long t) {
      return std::pair<int, int>(int((t * dc - offset * dr) / n), int((t * dr + offset * dc) / n));
    };
    std::sort(spans.begin(), spans.end());
    for (size_t i = 0; i < spans.size();) {
      long lo = spans[i].first, hi = spans[i].second;
      // `<=` also joins spans that merely touch, and the max keeps a span lying inside an earlier
      // one from shortening the stroke: 0..4, 2..3 and 4..6 become 0..6.
      for (++i; i < spans.size() && spans[i].first <= hi; ++i) hi = std::max(hi, spans[i].second);
      const auto p = point(lo), q = point(hi);
      out.push_back({p.first, p.second, q.first, q.second});
    }
  }
  return out;
}

// The board's tracing rules reduced to pass counts, for the random tracings of StuckShare: each
// line holds its passes left (2 for a double line, else 1); a step is legal while the line has a
// pass left and is not a one-way line pointing at the current point. The level harness checks
// that the game's board gives the same shares.
class Tracing {
 public:
  explicit Tracing(const LevelData1& level) {
    for (const LevelDatas1& l : level.levelDatas) {
      Edge e;
      e.a = l.startingGridPosition;
      e.b = l.endGridPositon;
      e.left = l.IsDouble() ? 2 : 1;
      e.oneWay = l.IsOneWay();
      const int index = static_cast<int>(edges_.size());
      edges_.push_back(e);
      passesLeft_ += e.left;
      // A line is listed under both its ends, in record order, which is the order Moves hands out.
      // Negative numbers cannot index the table and get no entry.
      for (int g : {e.a, e.b}) {
        if (g < 0) continue;
        if (static_cast<size_t>(g) >= byPoint_.size()) byPoint_.resize(g + 1);
        byPoint_[g].push_back(index);
      }
    }
  }

  // Legal steps from `from`: (far end, line), in record order.
  void Moves(int from, std::vector<std::pair<int, int>>& out) const {
    out.clear();
    if (from < 0 || static_cast<size_t>(from) >= byPoint_.size()) return;
    for (int i : byPoint_[from]) {
      const Edge& e = edges_[i];
      const int to = e.a == from ? e.b : e.a;
      // When the far end is a one-way line's start, the step would run it backwards, so it is not
      // offered.
      if (e.left > 0 && to != from && !(e.oneWay && e.a == to)) out.push_back({to, i});
    }
  }

  // The line must come from the latest Moves, which offers only lines with a pass left; the counts
  // are not checked here.
  void Pass(int line) {
    --edges_[line].left;
    --passesLeft_;
  }
  int PassesLeft() const { return passesLeft_; }

 private:
  struct Edge {
    int a = 0, b = 0;
    int left = 0;
    bool oneWay = false;  // only a -> b
  };
  std::vector<Edge> edges_;
  std::vector<std::vector<int>> byPoint_;  // grid number -> line indices
  int passesLeft_ = 0;
};

}  // namespace

const char* LevelFaultName(LevelFault fault) {
  switch (fault) {
    case LevelFault::OffGrid:
      return "off the grid";
    case LevelFault::SelfLoop:
      return "line to itself";
    case LevelFault::RepeatedPair:
      return "repeated pair";
    case LevelFault::ThroughPoint:
      return "runs through a point";
    case LevelFault::Overlap:
      return "overlapping lines";
    case LevelFault::Numbering:
      return "solution numbering";
    case LevelFault::BrokenTrail:
      return "broken trail";
    case LevelFault::OneWayBackwards:
      return "one-way run backwards";
    case LevelFault::Coverage:
      return "coverage";
    case LevelFault::Unplayable:
      return "unplayable";
  }
  return "?";
}

// Files the records by solution number, then walks from 1 to the highest, adding one point a step.
// Record 1 (12 to 34, double) and record 3 (12 to 14) give 12, 34, 12, 14.
std::optional<std::vector<int32_t>> ReferencePath(const LevelData1& level, std::string* why) {
  auto fail = [why](const std::string& text) -> std::optional<std::vector<int32_t>> {
    if (why) *why = text;
    return std::nullopt;
  };
  if (level.levelDatas.empty()) return fail("no lines");
  std::map<int32_t, const LevelDatas1*> byPos;
  for (const LevelDatas1& l : level.levelDatas) {
    if (l.solutionPosition < 1) {
      return fail("solution number " + std::to_string(l.solutionPosition) + " is below 1");
    }
    if (!byPos.emplace(l.solutionPosition, &l).second) {
      return fail("solution number " + std::to_string(l.solutionPosition) + " is used twice");
    }
  }
  // The highest record number ends the walk, so a double line numbered last is walked only once.
  const int32_t last = byPos.rbegin()->first;
  std::vector<int32_t> path;
  for (int32_t p = 1; p <= last; ++p) {
    auto it = byPos.find(p);
    if (it != byPos.end()) {
      const LevelDatas1& l = *it->second;
      if (path.empty()) path.push_back(l.startingGridPosition);
      if (path.back() != l.startingGridPosition) {
        // CheckLevel looks for "begins at" in this text to tell a broken trail from bad numbering,
        // so a new wording has to be changed there too.
        return fail("step " + std::to_string(p) + " begins at " + std::to_string(l.startingGridPosition) +
                    ", not at " + std::to_string(path.back()));
      }
      path.push_back(l.endGridPositon);
      continue;
    }
    // Only one missing number right after a double line reads as a step. Two in a row fail, so a
    // huge last number cannot make the walk long.
    auto prev = byPos.find(p - 1);
    if (prev == byPos.end() || !prev->second->IsDouble()) {
      return fail("number " + std::to_string(p) + " has no record and does not follow a double line");
    }
    path.push_back(prev->second->startingGridPosition);  // back along the double line
  }
  return path;
}

bool PlaysOnBoard(const LevelData1& level, const std::vector<int32_t>& path) {
  Game1Board board;  // no session: nothing is stored, nothing is heard
  if (path.empty() || board.InitGame(std::make_shared<const LevelData1>(level)) != Game1InitResult::Ok) {
    return false;
  }
  for (int32_t num : path) {
    const size_t before = board.stepDatas().size();
    if (!board.ChooseNearPoint(board.GetGridDicPos(num))) return false;
    // Acceptance alone is not enough: the board takes the nearest point, so the number it settled
    // on is compared too.
    if (board.stepDatas().size() != before + 1 || board.curPointItem()->num != num) return false;
  }
  // The board refuses input once it is won, so a path with steps to spare fails in the loop and
  // one that stops short fails here.
  return board.IsGameEnd();
}

std::vector<LevelFinding> CheckLevel(const LevelData1& level) {
  std::vector<LevelFinding> out;
  auto add = [&out](LevelFault f, std::string detail) { out.push_back({f, std::move(detail)}); };
  const std::vector<LevelDatas1>& lines = level.levelDatas;
  bool geometryOk = true;
  std::set<std::string> keys;
  for (const LevelDatas1& l : lines) {
    for (int32_t g : {l.startingGridPosition, l.endGridPositon}) {
      if (!OnLevel1Board(g)) add(LevelFault::OffGrid, "point " + std::to_string(g)), geometryOk = false;
    }
    if (l.startingGridPosition == l.endGridPositon) {
      add(LevelFault::SelfLoop, "point " + std::to_string(l.startingGridPosition)), geometryOk = false;
    }
    if (!keys.insert(l.LineKey()).second) add(LevelFault::RepeatedPair, l.LineKey());
  }
  // Skipped once a point is off the board or a line has no length, as the segment tests need real
  // positions and a direction. A repeated pair does not stop it.
  if (geometryOk) {
    const std::vector<int32_t> points = LevelPoints(level);
    for (size_t i = 0; i < lines.size(); ++i) {
      const Pt a = At(lines[i].startingGridPosition), b = At(lines[i].endGridPositon);
      for (int32_t g : points) {
        if (Inside(a, b, At(g)))
          add(LevelFault::ThroughPoint, lines[i].LineKey() + " runs over " + std::to_string(g));
      }
      for (size_t j = i + 1; j < lines.size(); ++j) {
        // The same pair is already reported as RepeatedPair and would otherwise show up again as
        // an overlap.
        if (lines[i].LineKey() == lines[j].LineKey()) continue;
        if (Overlapping(a, b, At(lines[j].startingGridPosition), At(lines[j].endGridPositon))) {
          add(LevelFault::Overlap, lines[i].LineKey() + " and " + lines[j].LineKey());
        }
      }
    }
  }

  std::string why;
  auto path = ReferencePath(level, &why);
  if (!path) {
    // Tell a broken chain from a numbering that cannot be read at all.
    add(why.find("begins at") != std::string::npos ? LevelFault::BrokenTrail : LevelFault::Numbering, why);
    // Without a trail there are no runs to count, so the findings so far are all there is.
    return out;
  }
  std::map<std::string, int> runs;
  std::map<std::string, const LevelDatas1*> byKey;
  for (const LevelDatas1& l : lines) byKey[l.LineKey()] = &l;
  // Two neighbouring points of the path are one pass. The key ignores direction, so a double line
  // run out and back counts 2 under one key.
  for (size_t i = 1; i < path->size(); ++i) {
    const int32_t from = (*path)[i - 1], to = (*path)[i];
    const std::string k = LineKey(from, to);
    ++runs[k];
    auto it = byKey.find(k);
    if (it != byKey.end() && it->second->IsOneWay() && it->second->endGridPositon == from) {
      add(LevelFault::OneWayBackwards,
          "step " + std::to_string(i) + " runs " + k + " from " + std::to_string(from));
    }
  }
  for (const LevelDatas1& l : lines) {
    const std::string k = l.LineKey();
    const int want = l.IsDouble() ? 2 : 1;
    // ReferencePath walks each record once, so a mismatch means a double line without its return
    // pass or a pair with two records.
    if (runs[k] != want) {
      add(LevelFault::Coverage,
          k + " is run " + std::to_string(runs[k]) + " times, not " + std::to_string(want));
    }
  }
  // The board is tried only while the list is empty, so Unplayable stands alone and points to
  // something the checks above do not cover.
  if (out.empty() && !PlaysOnBoard(level, *path))
    add(LevelFault::Unplayable, "the board refuses the solution");
  return out;
}

double StuckShare(const LevelData1& level, int32_t start, int samples, uint32_t seed) {
  if (samples <= 0) return 0.0;
  // One generator runs through all samples, so a single draw more or less changes every tracing
  // after it and with it the measured share.
  std::mt19937 rng(seed);
  const Tracing fresh(level);
  std::vector<std::pair<int, int>> moves;
  int stuck = 0;
  for (int s = 0; s < samples; ++s) {
    Tracing tracing = fresh;
    int at = start;
    // Ends by itself, since each step uses up one of a finite number of passes.
    for (;;) {
      tracing.Moves(at, moves);
      if (moves.empty()) break;
      // A plain modulo keeps the draw the same on every standard library.
      const auto [to, line] = moves[rng() % moves.size()];
      tracing.Pass(line);
      at = to;
    }
    // No legal step is left here: with passes remaining the tracing is stuck, with none it has
    // finished the level.
    if (tracing.PassesLeft() > 0) ++stuck;
  }
  return static_cast<double>(stuck) / samples;
}

double LevelStuckShare(const LevelData1& level) {
  auto path = ReferencePath(level);
  if (!path || path->empty()) return 0.0;
  return StuckShare(level, path->front(), kStuckSamples, kStuckSeed);
}

std::string FigureKey(const LevelData1& level) {
  // A figure and its mirror image produce the same two texts, so the smaller one is a key they
  // share.
  return std::min(SegText(Segments(level, false)), SegText(Segments(level, true)));
}

std::string ShapeKey(const LevelData1& level) {
  const std::vector<std::array<int, 4>> strokes = Strokes(level);
  if (strokes.empty()) return "";
  // Every extent on the board divides this, so scaled coordinates stay whole and exact.
  constexpr long kScale = 27720;  // lcm(1..12)
  std::string best;
  // Bit 0 flips the columns and bit 1 the rows; the smallest text of the four images is the key.
  for (int flip = 0; flip < 4; ++flip) {
    std::vector<std::array<long, 4>> segs;
    long minC = 1000, minR = 1000, maxC = -1000, maxR = -1000;
    for (const auto& s : strokes) {
      std::array<long, 4> t{s[0], s[1], s[2], s[3]};
      if (flip & 1) t[0] = -t[0], t[2] = -t[2];
      if (flip & 2) t[1] = -t[1], t[3] = -t[3];
      minC = std::min({minC, t[0], t[2]}), maxC = std::max({maxC, t[0], t[2]});
      minR = std::min({minR, t[1], t[3]}), maxR = std::max({maxR, t[1], t[3]});
      segs.push_back(t);
    }
    // Strokes have length, so the larger side is at least 1. A figure 4 wide and 2 high gets unit
    // 6930 and becomes 27720 by 13860, as does one 8 by 4 with unit 3465.
    const long unit = kScale / std::max(maxC - minC, maxR - minR);
    for (auto& t : segs) {
      t = {(t[0] - minC) * unit, (t[1] - minR) * unit, (t[2] - minC) * unit, (t[3] - minR) * unit};
      // A flip can change which end is smaller, so the ends are ordered again before sorting.
      if (std::make_pair(t[0], t[1]) > std::make_pair(t[2], t[3])) t = {t[2], t[3], t[0], t[1]};
    }
    std::sort(segs.begin(), segs.end());
    std::string text;
    for (const auto& t : segs) {
      text += std::to_string(t[0]) + "," + std::to_string(t[1]) + "-" + std::to_string(t[2]) + "," +
              std::to_string(t[3]) + " ";
    }
    if (flip == 0 || text < best) best = text;
  }
  return best;
}

// Nothing is shifted here, so a figure symmetric about a column other than the board's middle one
// does not count.
bool IsMirrorSymmetric(const LevelData1& level) { return Segments(level, false) == Segments(level, true); }

double MinClearance(const LevelData1& level) {
  // Returned unchanged when no line has a third point to measure against.
  double best = 1e9;
  const std::vector<int32_t> points = LevelPoints(level);
  for (const LevelDatas1& l : level.levelDatas) {
    const Pt a = At(l.startingGridPosition), b = At(l.endGridPositon);
    const double len2 = double(Dot(a, b, b));
    if (len2 <= 0) continue;
    for (int32_t g : points) {
      if (g == l.startingGridPosition || g == l.endGridPositon) continue;
      const Pt p = At(g);
      const double t = std::clamp(double(Dot(a, b, p)) / len2, 0.0, 1.0);
      const double dc = a.c + t * (b.c - a.c) - p.c, dr = a.r + t * (b.r - a.r) - p.r;
      best = std::min(best, std::sqrt(dc * dc + dr * dr));
    }
  }
  return best;
}

}  // namespace Game
