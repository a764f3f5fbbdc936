/*
 * Checks, replays, measures and converts levels made of numbered lines between grid points.
 * ReferencePath is the hub: it turns the records' numbers into the list of visited points, which
 * CheckLevel compares with what each line demands, ReplayOnBoard feeds to a Board move by move,
 * and LevelStuckShare takes its starting point from. A Board uses up its passes as it is played,
 * so each replay or random walk needs its own. The drawing functions compare coordinates only, and
 * the JSON pair shares its keys but leaves judging the level to CheckLevel.
 */
#include "tools/levelgen/level_rules.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <sstream>

namespace levelgen {
namespace {

struct Pt {
  int c = 0, r = 0;
};
Pt At(int grid) { return {Column(grid), Row(grid)}; }
// Zero exactly when o, a and b lie on one straight line; integer arithmetic keeps that test free
// of rounding.
long Cross(Pt o, Pt a, Pt b) { return long(a.c - o.c) * (b.r - o.r) - long(a.r - o.r) * (b.c - o.c); }
// With o and a as a line's ends, this is b's position along the line scaled by the squared length:
// 0 at o, Dot(o, a, a) at a.
long Dot(Pt o, Pt a, Pt b) { return long(a.c - o.c) * (b.c - o.c) + long(a.r - o.r) * (b.r - o.r); }

// The smaller number goes first, so 12 to 3 and 3 to 12 both give "3_12" and a line is found
// whichever way it is run.
std::string Key(int a, int b) {
  return std::to_string(std::min(a, b)) + "_" + std::to_string(std::max(a, b));
}

// Points in the order records first name them.
std::vector<int> PointsOf(const Level& level) {
  std::vector<int> points;
  for (const Line& l : level) {
    for (int g : {l.start, l.end}) {
      if (std::find(points.begin(), points.end(), g) == points.end()) points.push_back(g);
    }
  }
  return points;
}

// p lies on the open segment a-b.
bool Inside(Pt a, Pt b, Pt p) {
  if (Cross(a, b, p) != 0) return false;
  // Comparing scaled positions avoids a division: on the line (0,0)-(4,0) the point (2,0) has t =
  // 8 and len = 16, so it is inside. The strict bounds leave out the line's own ends.
  const long t = Dot(a, b, p), len = Dot(a, b, b);
  return t > 0 && t < len;
}

// The segments share a stretch of positive length.
bool Overlapping(Pt a, Pt b, Pt c, Pt d) {
  if (Cross(a, b, c) != 0 || Cross(a, b, d) != 0) return false;
  const long len = Dot(a, b, b);
  long t0 = Dot(a, b, c), t1 = Dot(a, b, d);
  if (t0 > t1) std::swap(t0, t1);
  // The common stretch, in the same scaled units. For (0,0)-(2,0) and (1,0)-(3,0) it is min(4, 6)
  // - max(0, 2) = 2, an overlap; a second line starting at (2,0) gives 4 - 4 = 0, so lines that
  // merely meet end to end pass.
  return std::min(len, t1) - std::max(0L, t0) > 0;
}

// Each line's ends are put in column-then-row order and the lines are sorted, so neither record
// order nor running direction affects a comparison. Mirroring happens before the ends are ordered,
// because it can swap them.
std::vector<std::array<int, 4>> Segments(const Level& level, bool mirrored) {
  std::vector<std::array<int, 4>> segs;
  for (const Line& l : level) {
    Pt a = At(l.start), b = At(l.end);
    if (mirrored) a.c = kColumns - 1 - a.c, b.c = kColumns - 1 - b.c;
    std::array<int, 4> s{a.c, a.r, b.c, b.r};
    if (std::make_pair(a.c, a.r) > std::make_pair(b.c, b.r)) s = {b.c, b.r, a.c, a.r};
    segs.push_back(s);
  }
  std::sort(segs.begin(), segs.end());
  return segs;
}

std::string SegText(std::vector<std::array<int, 4>> segs) {
  // Moving the smallest column and row to 0 makes shifted copies read the same.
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

}  // namespace

// The sign is tested first because a negative number has a remainder and quotient that would pass
// the other two tests. 89 is refused although 90 is on the board: its column digit is 9.
bool OnBoard(int grid) { return grid >= 0 && Column(grid) < kColumns && Row(grid) < kRows; }

const char* FaultName(Fault fault) {
  switch (fault) {
    case Fault::OffGrid:
      return "off the grid";
    case Fault::SelfLoop:
      return "line to itself";
    case Fault::RepeatedPair:
      return "repeated pair";
    case Fault::ThroughPoint:
      return "runs through a point";
    case Fault::Overlap:
      return "overlapping lines";
    case Fault::Numbering:
      return "solution numbering";
    case Fault::BrokenTrail:
      return "broken trail";
    case Fault::OneWayBackwards:
      return "one-way run backwards";
    case Fault::Coverage:
      return "coverage";
    case Fault::Unplayable:
      return "unplayable";
  }
  return "?";
}

std::optional<std::vector<int>> ReferencePath(const Level& level, std::string* why) {
  auto fail = [why](const std::string& text) -> std::optional<std::vector<int>> {
    if (why) *why = text;
    return std::nullopt;
  };
  if (level.empty()) return fail("no lines");
  std::map<int, const Line*> byPos;
  for (const Line& l : level) {
    if (l.position < 1) return fail("solution number " + std::to_string(l.position) + " is below 1");
    if (!byPos.emplace(l.position, &l).second) {
      return fail("solution number " + std::to_string(l.position) + " is used twice");
    }
  }
  // Numbers up to the highest one used are walked, so each gap below it has to be explained by a
  // double line.
  const int last = byPos.rbegin()->first;
  std::vector<int> path;
  for (int p = 1; p <= last; ++p) {
    auto it = byPos.find(p);
    if (it != byPos.end()) {
      if (path.empty()) path.push_back(it->second->start);
      if (path.back() != it->second->start) {
        // CheckLevel searches this text for "begins at" to tell a broken trail from bad numbering,
        // so the wording must change in both places together.
        return fail("step " + std::to_string(p) + " begins at " + std::to_string(it->second->start) +
                    ", not at " + std::to_string(path.back()));
      }
      path.push_back(it->second->end);
      continue;
    }
    auto prev = byPos.find(p - 1);
    if (prev == byPos.end() || !prev->second->IsDouble()) {
      return fail("number " + std::to_string(p) + " has no record and does not follow a double line");
    }
    path.push_back(prev->second->start);  // back along the double line
  }
  return path;
}

Board::Board(const Level& level) {
  for (const Line& l : level) {
    Edge e;
    e.a = l.start;
    e.b = l.end;
    e.left = l.IsDouble() ? 2 : 1;
    e.oneWay = l.IsOneWay();
    const int index = static_cast<int>(edges_.size());
    edges_.push_back(e);
    passesLeft_ += e.left;
    for (int g : {e.a, e.b}) {
      // A negative number cannot index the table. The edge still counts in the passes left, so
      // such a board can never be finished.
      if (g < 0) continue;
      if (static_cast<size_t>(g) >= byPoint_.size()) byPoint_.resize(g + 1);
      byPoint_[g].push_back(index);
    }
  }
}

// Gives the first matching edge in record order, or -1 when no line joins the points.
int Board::EdgeBetween(int a, int b) const {
  if (a < 0 || static_cast<size_t>(a) >= byPoint_.size()) return -1;
  for (int i : byPoint_[a]) {
    const Edge& e = edges_[i];
    if ((e.a == a && e.b == b) || (e.a == b && e.b == a)) return i;
  }
  return -1;
}

bool Board::CanMove(int from, int to) const {
  const int i = EdgeBetween(from, to);
  if (i < 0 || from == to) return false;
  const Edge& e = edges_[i];
  // A one-way edge runs a to b, so heading for its a end is the refused direction.
  return e.left > 0 && !(e.oneWay && e.a == to);
}

// Replaces the contents of `out`, so a caller can reuse one vector. The record order matters to
// StuckShare, whose random draws index into this list.
void Board::Moves(int from, std::vector<int>& out) const {
  out.clear();
  if (from < 0 || static_cast<size_t>(from) >= byPoint_.size()) return;
  for (int i : byPoint_[from]) {
    const Edge& e = edges_[i];
    const int to = e.a == from ? e.b : e.a;
    if (e.left > 0 && to != from && !(e.oneWay && e.a == to)) out.push_back(to);
  }
}

bool Board::Move(int from, int to) {
  if (!CanMove(from, to)) return false;
  // CanMove has just found this edge, so the index is not -1. The edge's count and the board's
  // total drop together to stay in step.
  --edges_[EdgeBetween(from, to)].left;
  --passesLeft_;
  return true;
}

bool ReplayOnBoard(const Level& level) {
  auto path = ReferencePath(level);
  if (!path) return false;
  Board board(level);
  for (size_t i = 1; i < path->size(); ++i) {
    if (!board.Move((*path)[i - 1], (*path)[i])) return false;
  }
  return board.PassesLeft() == 0;
}

std::vector<Finding> CheckLevel(const Level& level) {
  std::vector<Finding> out;
  auto add = [&out](Fault f, std::string detail) { out.push_back({f, std::move(detail)}); };
  // Off-board points and zero-length lines would make the geometry tests below meaningless, so
  // either one skips them; a repeated pair does not.
  bool geometryOk = true;
  std::set<std::string> keys;
  for (const Line& l : level) {
    for (int g : {l.start, l.end}) {
      if (!OnBoard(g)) add(Fault::OffGrid, "point " + std::to_string(g)), geometryOk = false;
    }
    if (l.start == l.end) add(Fault::SelfLoop, "point " + std::to_string(l.start)), geometryOk = false;
    if (!keys.insert(Key(l.start, l.end)).second) add(Fault::RepeatedPair, Key(l.start, l.end));
  }
  if (geometryOk) {
    const std::vector<int> points = PointsOf(level);
    for (size_t i = 0; i < level.size(); ++i) {
      const Pt a = At(level[i].start), b = At(level[i].end);
      for (int g : points) {
        if (Inside(a, b, At(g))) {
          add(Fault::ThroughPoint, Key(level[i].start, level[i].end) + " runs over " + std::to_string(g));
        }
      }
      for (size_t j = i + 1; j < level.size(); ++j) {
        // A repeated pair is already reported above and would otherwise show up again as an
        // overlap.
        if (Key(level[i].start, level[i].end) == Key(level[j].start, level[j].end)) continue;
        if (Overlapping(a, b, At(level[j].start), At(level[j].end))) {
          add(Fault::Overlap,
              Key(level[i].start, level[i].end) + " and " + Key(level[j].start, level[j].end));
        }
      }
    }
  }

  std::string why;
  auto path = ReferencePath(level, &why);
  if (!path) {
    // Tell a broken chain from a numbering that cannot be read at all.
    add(why.find("begins at") != std::string::npos ? Fault::BrokenTrail : Fault::Numbering, why);
    // Direction and coverage are judged along the path, so without one the findings end here.
    return out;
  }
  std::map<std::string, int> runs;
  std::map<std::string, const Line*> byKey;
  for (const Line& l : level) byKey[Key(l.start, l.end)] = &l;
  for (size_t i = 1; i < path->size(); ++i) {
    const int from = (*path)[i - 1], to = (*path)[i];
    const std::string k = Key(from, to);
    ++runs[k];
    auto it = byKey.find(k);
    if (it != byKey.end() && it->second->IsOneWay() && it->second->end == from) {
      add(Fault::OneWayBackwards,
          "step " + std::to_string(i) + " runs " + k + " from " + std::to_string(from));
    }
  }
  for (const Line& l : level) {
    const std::string k = Key(l.start, l.end);
    const int want = l.IsDouble() ? 2 : 1;
    // Looking up a line the path never ran creates a count of 0, which is reported like any other
    // mismatch.
    if (runs[k] != want) {
      add(Fault::Coverage, k + " is run " + std::to_string(runs[k]) + " times, not " + std::to_string(want));
    }
  }
  // Replayed only when nothing else was found, as a cross-check of the rules above against the
  // board's own.
  if (out.empty() && !ReplayOnBoard(level)) add(Fault::Unplayable, "the board refuses the solution");
  return out;
}

double StuckShare(const Level& level, int start, int samples, uint32_t seed) {
  if (samples <= 0) return 0.0;
  // One generator serves all the walks in turn, so the result depends on the seed, the sample
  // count and the order of the records.
  std::mt19937 rng(seed);
  const Board fresh(level);
  std::vector<int> moves;
  int stuck = 0;
  for (int s = 0; s < samples; ++s) {
    Board board = fresh;
    int at = start;
    for (;;) {
      board.Moves(at, moves);
      if (moves.empty()) break;
      // A plain modulo keeps the draw the same on every standard library.
      const int to = moves[rng() % moves.size()];
      // The target came from Moves, so the result is not checked. With one record per pair of
      // points, each step uses up a pass and the walk must end.
      board.Move(at, to);
      at = to;
    }
    // A walk that stops with no passes left has traced the whole figure; 500 others out of 2000
    // give a share of 0.25.
    if (board.PassesLeft() > 0) ++stuck;
  }
  return static_cast<double>(stuck) / samples;
}

double LevelStuckShare(const Level& level) {
  auto path = ReferencePath(level);
  // This 0.0 looks the same as a level where no walk gets stuck, so check the level first if the
  // difference matters.
  if (!path || path->empty()) return 0.0;
  return StuckShare(level, path->front(), kStuckSamples, kStuckSeed);
}

std::string FigureKey(const Level& level) {
  // Taking the smaller text gives a drawing and its mirror image one key. A single line from 0 to
  // 11 reads "0,0-1,1 " as drawn and "0,1-1,0 " mirrored, and the first is kept.
  return std::min(SegText(Segments(level, false)), SegText(Segments(level, true)));
}

// Positions are compared unshifted, so the axis is the board's middle column: a line from 3 to 5
// is symmetric, one from 0 to 2 is not.
bool IsMirrorSymmetric(const Level& level) { return Segments(level, false) == Segments(level, true); }

double MinClearance(const Level& level) {
  // Returned unchanged when no line has a point other than its own ends to be measured against.
  double best = 1e9;
  const std::vector<int> points = PointsOf(level);
  for (const Line& l : level) {
    const Pt a = At(l.start), b = At(l.end);
    const double len2 = double(Dot(a, b, b));
    if (len2 <= 0) continue;
    for (int g : points) {
      if (g == l.start || g == l.end) continue;
      const Pt p = At(g);
      const double t = std::clamp(double(Dot(a, b, p)) / len2, 0.0, 1.0);
      const double dc = a.c + t * (b.c - a.c) - p.c, dr = a.r + t * (b.r - a.r) - p.r;
      best = std::min(best, std::sqrt(dc * dc + dr * dr));
    }
  }
  return best;
}

std::string LevelToJson(const Level& level) {
  std::string out = "[\n";
  for (size_t i = 0; i < level.size(); ++i) {
    const Line& l = level[i];
    // The ordered type keeps the fields as inserted; the plain json type would sort them by name.
    nlohmann::ordered_json j;
    j["startingGridPosition"] = l.start;
    // LevelFromJson looks for exactly this spelling, so both must change together or saved levels
    // no longer load.
    j["endGridPositon"] = l.end;
    j["solutionPosition"] = l.position;
    j["pathTag"] = l.pathTag;
    j["direction"] = l.direction;
    j["solutions"] = l.solutions;
    out += "  " + j.dump() + (i + 1 < level.size() ? ",\n" : "\n");
  }
  return out + "]\n";
}

std::optional<Level> LevelFromJson(const std::string& text, std::string* why) {
  auto fail = [why](const std::string& t) -> std::optional<Level> {
    if (why) *why = t;
    return std::nullopt;
  };
  // With exceptions turned off, bad text comes back as a discarded value, which the next line
  // turns into a failure.
  const auto root = nlohmann::json::parse(text, nullptr, false);
  if (root.is_discarded() || !root.is_array()) return fail("not a JSON array");
  Level level;
  for (const auto& r : root) {
    if (!r.is_object()) return fail("a record is not an object");
    Line l;
    // The pointers aim into this round's `l`, so each record is filled afresh.
    const std::pair<const char*, int*> ints[] = {{"startingGridPosition", &l.start},
                                                 {"endGridPositon", &l.end},
                                                 {"solutionPosition", &l.position},
                                                 {"pathTag", &l.pathTag},
                                                 {"direction", &l.direction}};
    for (const auto& [name, field] : ints) {
      auto it = r.find(name);
      // A number written as 1.0 is refused too, since it parses as floating point.
      if (it == r.end() || !it->is_number_integer()) return fail(std::string("no integer ") + name);
      *field = it->get<int>();
    }
    // Optional, unlike the integers: when it is absent or not a string, the field stays empty and
    // the record is still accepted.
    if (auto it = r.find("solutions"); it != r.end() && it->is_string()) l.solutions = it->get<std::string>();
    level.push_back(l);
  }
  return level;
}

}  // namespace levelgen
