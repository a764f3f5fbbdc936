#include "game/modes/game2/tools/levelgen/generator.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <tuple>

#include "game/modes/game2/levels/level_file.h"
#include "game/modes/game2/tools/levelgen/motifs.h"
#include "game/modes/game2/tools/solver/grid_mask.h"
#include "game/modes/game2/tools/solver/path_count.h"
#include "game/modes/game2/tools/solver/path_rater.h"

namespace levelgen2 {
namespace {

using Game::CellBit;
using Game::CellMask;
using Game::GridMasks;
using Game::PopCount;

// SplitMix64: small, fast and the same on every platform; ranges are taken by remainder.
class Rng {
 public:
  explicit Rng(uint64_t seed) : s_(seed) {}
  uint64_t Next() {
    uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  int Below(int n) { return static_cast<int>(Next() % static_cast<uint64_t>(n)); }

 private:
  uint64_t s_;
};

// A curve through (level, value) points, straight between them, in whole numbers.
struct CurvePoint {
  int level, value;
};

int Interpolate(const std::vector<CurvePoint>& curve, int n) {
  if (n <= curve.front().level) return curve.front().value;
  for (size_t i = 1; i < curve.size(); ++i) {
    const CurvePoint a = curve[i - 1], b = curve[i];
    if (n <= b.level) return a.value + (b.value - a.value) * (n - a.level) / (b.level - a.level);
  }
  return curve.back().value;
}

// Open cells: a handful at the first lesson, most of the 7 x 9 board by the end.
const std::vector<CurvePoint> kOpenCurve{{1, 6},    {22, 10},  {66, 16},  {132, 22}, {220, 28}, {330, 34},
                                         {440, 39}, {550, 43}, {660, 46}, {770, 48}, {836, 49}};
// Guesses, in tenths: none for the first levels, several by the end.
const std::vector<CurvePoint> kGuessCurve{{1, 0},    {50, 0},   {66, 5},   {132, 8},  {220, 14}, {330, 19},
                                          {440, 25}, {550, 30}, {660, 36}, {770, 44}, {836, 50}};

// A start is given up after this many search nodes: grids that open take long to settle either
// way, and a shipped level's proof stays fast.
constexpr int64_t kMaxProofNodes = 5'000;
constexpr int64_t kRateBudget = 200'000;

std::vector<int> CellList(CellMask m) {
  std::vector<int> out;
  for (; m; m &= m - 1) out.push_back(Game::LowestCell(m));
  return out;
}

struct Board {
  int w, h;
};

// Portrait boards (w <= h, at most 7 x 9, not thinner than 1 : 2) where `open` cells leave a
// blocked share that reads as a figure: at least one cell in ten, at most about three in ten.
// Boards with a fifth or more blocked come first when there are any: a grid that open rarely has
// one path only, and takes long to tell.
std::vector<Board> BoardsFor(int open) {
  std::vector<Board> all, fuller;
  for (int w = 2; w <= Game::kLevel2MaxColumns; ++w) {
    for (int h = w; h <= Game::kLevel2MaxRows && h <= 2 * w; ++h) {
      const int area = w * h, blocked = area - open;
      if (blocked < std::max(1, area / 10) || blocked > std::max(3, area * 3 / 10)) continue;
      all.push_back({w, h});
      if (blocked * 5 >= area) fuller.push_back({w, h});
    }
  }
  return fuller.empty() ? all : fuller;
}

// The symmetries a board's layouts are drawn with (a repeated entry is drawn more often).
std::vector<Symmetry> SymmetriesFor(Board b) {
  std::vector<Symmetry> out{Symmetry::kHalfTurn, Symmetry::kHalfTurn};
  if (b.w % 2 == 0) out.push_back(Symmetry::kMirrorColumns);
  if (b.h % 2 == 0) out.push_back(Symmetry::kMirrorRows);
  const int area = b.w * b.h;
  for (int i = 0; i < (area <= 20 ? 3 : 0); ++i) out.push_back(Symmetry::kNone);
  return out;
}

// Motifs laid down at random until exactly `blocked` cells are blocked; false when they do not
// come out at that count. A motif never touches an earlier one side by side, so each stays a
// shape of its own (its images may meet it, making one symmetric figure).
bool FillLayout(Layout& layout, int blocked, Rng& rng) {
  const int motifs = static_cast<int>(Motifs().size());
  const GridMasks g(layout.w, layout.h);
  CellMask cells = 0;
  for (int tries = 0; tries < 40 && PopCount(cells) < blocked; ++tries) {
    Placement p;
    p.motif = rng.Below(motifs);
    p.way = rng.Below(8);
    int mw = 0, mh = 0;
    for (auto [x, y] : LaidDown(p.motif, p.way)) mw = std::max(mw, x + 1), mh = std::max(mh, y + 1);
    if (mw > layout.w || mh > layout.h) continue;
    p.x = rng.Below(layout.w - mw + 1);
    p.y = rng.Below(layout.h - mh + 1);
    const CellMask placed = PlacedCells(layout, p);
    if ((placed | g.Neighbours(placed)) & cells) continue;
    const CellMask next = cells | placed;
    if (PopCount(next) > blocked) continue;
    layout.placements.push_back(p);
    cells = next;
  }
  return PopCount(cells) == blocked;
}

// Whether the open cells make a playable figure: one piece, reaching every row and column of the
// board, with at most two dead-end cells (a path has two ends).
bool Playable(const GridMasks& g, CellMask open) {
  if (!open || g.Reach(CellBit(Game::LowestCell(open)), open) != open) return false;
  for (int y = 0; y < g.h; ++y) {
    if (!((open >> (y * g.w)) & ((CellMask{1} << g.w) - 1))) return false;
  }
  for (int x = 0; x < g.w; ++x) {
    CellMask column = 0;
    for (int y = 0; y < g.h; ++y) column |= CellBit(y * g.w + x);
    if (!(open & column)) return false;
  }
  CellMask one = 0, two = 0;
  for (CellMask side : {g.RightIn(open), g.LeftIn(open), g.BelowIn(open), g.AboveIn(open)}) {
    two |= one & side;
    one |= side;
  }
  return PopCount(open & one & ~two) <= 2;
}

// The starts worth counting from: one cell of each set of cells the symmetry maps onto each
// other (they give the same figure), never a cell the symmetry keeps in place (a path and its
// image would both start there), of the colour the path must start on, and a dead-end cell when
// there are two of them (one is the start, the other the end).
std::vector<int> StartCells(const Layout& layout, const GridMasks& g, CellMask open) {
  CellMask one = 0, two = 0;
  for (CellMask side : {g.RightIn(open), g.LeftIn(open), g.BelowIn(open), g.AboveIn(open)}) {
    two |= one & side;
    one |= side;
  }
  const CellMask deadEnds = open & one & ~two;
  const int n = PopCount(open), dark = PopCount(open & g.dark);
  std::vector<int> out;
  for (CellMask m = PopCount(deadEnds) == 2 ? deadEnds : open; m; m &= m - 1) {
    const int s = Game::LowestCell(m);
    const CellMask images = Images(layout, s % g.w, s / g.w);
    if (images == CellBit(s) && layout.symmetry == Symmetry::kHalfTurn) continue;
    if (Game::LowestCell(images) != s) continue;
    const bool isDark = (g.dark >> s) & 1;
    if ((isDark ? dark : n - dark) != (n + 1) / 2) continue;
    out.push_back(s);
  }
  return out;
}

struct Wanted {
  int open = 0;                     // open cells
  int guessLow = 0, guessHigh = 0;  // the band the level's guesses must fall in
  int guessAim = 0;                 // in tenths
};

// How far a guess count lies outside the wanted band (0 inside).
int Miss(const Wanted& want, int guesses) {
  return guesses < want.guessLow ? want.guessLow - guesses : std::max(0, guesses - want.guessHigh);
}

struct Candidate {
  int start = -1;
  std::vector<int> path;
  int guesses = 0;
  int64_t nodes = 0;
};

// The best start of one layout: its path unique, proved within kMaxProofNodes, its guesses in
// the band and then nearest the aim.
Candidate BestStart(const Layout& layout, const GridMasks& g, CellMask open, const Wanted& want) {
  Candidate best;
  for (int s : StartCells(layout, g, open)) {
    const Game::PathCount count = Game::CountPaths(g.w, g.h, open, s, 2, kMaxProofNodes);
    if (count.count != 1 || count.gaveUp) continue;
    const Game::Level2Rating rating = Game::RatePaths(g.w, g.h, open, s, kRateBudget);
    if (!rating.solved || rating.path != count.path) continue;
    auto score = [&](int guesses) {
      return std::pair{Miss(want, guesses), std::abs(guesses * 10 - want.guessAim)};
    };
    if (best.start < 0 || score(rating.guesses) < score(best.guesses)) {
      best = {s, count.path, rating.guesses, count.nodes};
    }
  }
  return best;
}

// One level: layouts tried until one has a start with a unique path whose guesses fall in the
// band, on a figure no earlier level drew. The longer none is found, the further the size may
// stray from the curve and the wider the band grows (never for a level that must need no guess).
bool MakeLevel(int number, const Wanted& want, bool noGuess, std::set<std::string>& used, Rng& rng,
               GeneratedLevel& out) {
  for (int attempt = 0; attempt < 100'000; ++attempt) {
    const int relax = noGuess ? 0 : attempt / 2000;
    const int spread = std::min(4, (want.open <= 10 ? 1 : 2) + attempt / 4000);
    Wanted band = want;
    band.guessLow = std::max(0, want.guessLow - relax);
    band.guessHigh = want.guessHigh + relax;
    const int open = want.open + rng.Below(2 * spread + 1) - spread;
    const std::vector<Board> boards = BoardsFor(open);
    if (boards.empty()) continue;
    Layout layout;
    const Board board = boards[rng.Below(static_cast<int>(boards.size()))];
    layout.w = board.w;
    layout.h = board.h;
    const std::vector<Symmetry> symmetries = SymmetriesFor(board);
    layout.symmetry = symmetries[rng.Below(static_cast<int>(symmetries.size()))];
    if (!FillLayout(layout, board.w * board.h - open, rng)) continue;
    const GridMasks g(board.w, board.h);
    const CellMask cells = g.all & ~BlockedCells(layout);
    if (!Playable(g, cells)) continue;
    Game::LevelData2 level;
    level.level = number;
    level.w = board.w;
    level.h = board.h;
    level.L = Game::CellsOf(board.w, CellList(cells));
    const std::string key = FigureKey(level);
    if (used.count(key)) continue;
    const Candidate best = BestStart(layout, g, cells, band);
    if (best.start < 0 || Miss(band, best.guesses) > 0) continue;

    used.insert(key);
    level.L = Game::CellsOf(board.w, best.path);
    out.number = number;
    out.level = level;
    out.open = PopCount(cells);
    out.blocked = board.w * board.h - out.open;
    out.guesses = best.guesses;
    out.proofNodes = best.nodes;
    out.symmetry = SymmetryName(layout.symmetry);
    out.motifs = Describe(layout);
    out.layouts = attempt + 1;
    return true;
  }
  return false;
}

// Puts each panel at least as hard as the one before: while a panel is easier on average than
// the one before it, its easiest level and the previous panel's hardest change places (the
// panels are next to each other, so the sizes barely move). Each swap moves guesses later, so
// this ends, and it ends only when no panel is easier than the one before.
void OrderPanels(std::vector<GeneratedLevel>& set, int panel) {
  const int panels = static_cast<int>(set.size()) / panel;
  auto sum = [&](int p) {
    int s = 0;
    for (int i = p * panel; i < (p + 1) * panel; ++i) s += set[i].guesses;
    return s;
  };
  for (bool swapped = true; swapped;) {
    swapped = false;
    for (int p = 1; p < panels; ++p) {
      if (sum(p) >= sum(p - 1)) continue;
      int hardest = (p - 1) * panel, easiest = p * panel;
      for (int i = (p - 1) * panel; i < p * panel; ++i) {
        if (set[i].guesses > set[hardest].guesses) hardest = i;
      }
      for (int i = p * panel; i < (p + 1) * panel; ++i) {
        if (set[i].guesses < set[easiest].guesses) easiest = i;
      }
      std::swap(set[hardest], set[easiest]);
      swapped = true;
    }
  }
  for (size_t i = 0; i < set.size(); ++i) {
    set[i].number = static_cast<int>(i) + 1;
    set[i].level.level = set[i].number;
  }
}

}  // namespace

std::string FigureKey(const Game::LevelData2& level) {
  std::tuple<int, int, uint64_t> best{99, 99, ~uint64_t{0}};
  for (int way = 0; way < 8; ++way) {
    std::vector<std::pair<int, int>> cells;
    for (const Game::LevelDatas2& c : level.L) {
      int x = c.x, y = c.y;
      if (way & 1) std::swap(x, y);
      if (way & 2) x = -x;
      if (way & 4) y = -y;
      cells.push_back({x, y});
    }
    int minX = 1 << 20, minY = 1 << 20, maxX = -(1 << 20), maxY = -(1 << 20);
    for (auto [x, y] : cells) {
      minX = std::min(minX, x), maxX = std::max(maxX, x);
      minY = std::min(minY, y), maxY = std::max(maxY, y);
    }
    const int bw = maxX - minX + 1, bh = maxY - minY + 1;
    uint64_t mask = 0;
    for (auto [x, y] : cells) mask |= uint64_t{1} << ((y - minY) * bw + (x - minX));
    best = std::min(best, std::tuple<int, int, uint64_t>{bw, bh, mask});
  }
  char text[48];
  std::snprintf(text, sizeof text, "%dx%d:%016llx", std::get<0>(best), std::get<1>(best),
                static_cast<unsigned long long>(std::get<2>(best)));
  return text;
}

std::vector<GeneratedLevel> GenerateLevels(const GeneratorOptions& options, std::string* why) {
  std::vector<GeneratedLevel> set;
  std::set<std::string> used;
  for (int n = 1; n <= options.levels; ++n) {
    const bool noGuess = n < options.firstGuess;
    Wanted want;
    want.open = Interpolate(kOpenCurve, n);
    want.guessAim = noGuess ? 0 : Interpolate(kGuessCurve, n);
    want.guessLow = noGuess ? 0 : std::max(0, want.guessAim / 10 - 1);
    want.guessHigh = noGuess ? 0 : (want.guessAim + 9) / 10 + 1;
    Rng rng(options.seed ^ (static_cast<uint64_t>(n) * 0xD1B54A32D192ED03ull));
    GeneratedLevel g;
    if (!MakeLevel(n, want, noGuess, used, rng, g)) {
      if (why) *why = "no level " + std::to_string(n) + " could be made";
      return {};
    }
    set.push_back(std::move(g));
  }
  OrderPanels(set, options.panel);
  return set;
}

std::string CurveTable(const std::vector<GeneratedLevel>& set, int panel) {
  std::string out =
      "| Panel | Levels | Open | Blocked | Guesses | Most guesses |\n|---|---|---|---|---|---|\n";
  for (size_t p = 0; p * panel < set.size(); ++p) {
    double open = 0, blocked = 0, guesses = 0;
    int most = 0, c = 0;
    for (size_t i = p * panel; i < std::min(set.size(), (p + 1) * panel); ++i) {
      open += set[i].open, blocked += set[i].blocked, guesses += set[i].guesses, ++c;
      most = std::max(most, set[i].guesses);
    }
    char row[160];
    std::snprintf(row, sizeof row, "| %zu | %zu-%zu | %.1f | %.1f | %.2f | %d |\n", p + 1, p * panel + 1,
                  std::min(set.size(), (p + 1) * panel), open / c, blocked / c, guesses / c, most);
    out += row;
  }
  return out;
}

}  // namespace levelgen2
