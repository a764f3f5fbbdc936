#include "game/modes/game4/tools/levelgen/generator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <set>
#include <utility>

#include "game/modes/game4/levels/level_file4.h"
#include "game/modes/game4/tools/solver/dot_count.h"
#include "game/modes/game4/tools/solver/dot_rater.h"

namespace levelgen4 {
namespace {

using Paths = std::vector<std::vector<int32_t>>;

// A board's proof is given up past this many nodes: such a merge is not kept.
constexpr int64_t kProofBudget = 20000;
// A big board's (deep) proof is given up past this many nodes, which keeps every board kept
// quick to prove: a few tens of milliseconds at most.
constexpr int64_t kBigProofBudget = 400;
constexpr int64_t kRateBudget = 200000;
// Merges looked at per round before the attempt gives up.
constexpr int kMergeTries = 40;
// Boards above this many cells are the benchmark's big boards (the shipped ones have at most 99).
constexpr int kBigCells = 120;
// Reshapes (a path's end cell handed to the path beside it) an attempt may make when stuck.
constexpr int kReshapes = 24;
// A big board's long paths seldom have ends side by side: it is stuck far more often.
constexpr int kBigReshapes = 400;

class Attempt {
 public:
  Attempt(const LevelPlan& plan, uint64_t seed) : plan_(plan), rng_(seed), w_(plan.width), h_(plan.height) {
    cells_ = w_ * h_;
    big_ = cells_ > kBigCells;
  }

  bool Run(int number, GeneratedLevel& out) {
    if (!PlaceStones() || !Tile()) return false;
    if (!Unique(nullptr)) return false;
    while (static_cast<int>(paths_.size()) > plan_.colours || (plan_.dotsApart && BadPaths() > 0)) {
      const bool onlyBad = static_cast<int>(paths_.size()) <= plan_.colours;
      if (onlyBad && static_cast<int>(paths_.size()) <= plan_.minColours) return false;
      if (MergeOnce(onlyBad)) continue;
      if (reshapes_ < (big_ ? kBigReshapes : kReshapes) && ReshapeOnce()) {
        ++reshapes_;
        continue;
      }
      // Stuck: one colour over the plan is kept, a pair of dots side by side is not.
      if (onlyBad || static_cast<int>(paths_.size()) > plan_.colours + 1 ||
          (plan_.dotsApart && BadPaths() > 0)) {
        return false;
      }
      break;
    }
    if (plan_.walls > 0 && walls_.empty()) AddHarmlessWall();
    Game::LevelDataPtr level = Game::MakeLevel4(number, w_, h_, paths_, walls_, stones_);
    if (!level || !Game::CheckLevel4(*level).empty() || !DesignProblem(*level, plan_.dotsApart).empty()) {
      return false;
    }
    const Game::DotCount proof = Game::CountLevel4(*level, 2, big_ ? kBigProofBudget : kProofBudget, Proof());
    if (proof.count != 1 || proof.gaveUp) return false;
    out.guesses = 0;
    if (!big_) {  // the benchmark's boards are not placed on a curve
      const Game::Level4Rating rating = Game::RateLevel4(*level, kRateBudget);
      if (!rating.solved || rating.gaveUp) return false;
      out.guesses = rating.guesses;
    }
    out.number = number;
    out.level = *level;
    out.proofNodes = proof.nodes;
    return true;
  }

 private:
  int Rand(int n) { return static_cast<int>(rng_() % static_cast<uint64_t>(n)); }

  bool Blocked(int a, int b) const { return walls_set_.count({std::min(a, b), std::max(a, b)}) > 0; }

  // Side-by-side open cells of `i` with no wall between.
  std::vector<int> Neighbours(int i) const {
    std::vector<int> out;
    const int col = i % w_, row = i / w_;
    const int cand[4] = {col > 0 ? i - 1 : -1, col + 1 < w_ ? i + 1 : -1, row > 0 ? i - w_ : -1,
                         row + 1 < h_ ? i + w_ : -1};
    for (int y : cand) {
      if (y >= 0 && !stone_[static_cast<size_t>(y)] && !Blocked(i, y)) out.push_back(y);
    }
    return out;
  }

  bool PlaceStones() {
    stone_.assign(static_cast<size_t>(cells_), 0);
    for (int s = 0; s < plan_.stones; ++s) {
      // Inside the border, away from other stones.
      for (int tries = 0; tries < 50; ++tries) {
        const int col = 1 + Rand(w_ - 2), row = 1 + Rand(h_ - 2);
        const int i = row * w_ + col;
        bool near = false;
        for (int32_t o : stones_) near |= std::max(std::abs(o % w_ - col), std::abs(o / w_ - row)) <= 1;
        if (near) continue;
        stone_[static_cast<size_t>(i)] = 1;
        stones_.push_back(i);
        break;
      }
    }
    std::sort(stones_.begin(), stones_.end());
    return static_cast<int>(stones_.size()) == plan_.stones;
  }

  // Short paths over every open cell.
  bool Tile() {
    for (int tries = 0; tries < 20; ++tries) {
      if (TileOnce()) return true;
    }
    return false;
  }

  bool TileOnce() {
    owner_.assign(static_cast<size_t>(cells_), -1);
    paths_.clear();
    std::vector<int> order;
    for (int i = 0; i < cells_; ++i) {
      if (!stone_[static_cast<size_t>(i)]) order.push_back(i);
    }
    std::shuffle(order.begin(), order.end(), rng_);
    // A big board starts from dominoes: every cell a dot, trivially unique however it is laid.
    const int longest = big_ ? 2 : 3;
    auto freeWays = [&](int i) {
      int n = 0;
      for (int y : Neighbours(i)) n += owner_[static_cast<size_t>(y)] < 0;
      return n;
    };
    for (int s : order) {
      if (owner_[static_cast<size_t>(s)] >= 0) continue;
      const int id = static_cast<int>(paths_.size());
      std::vector<int32_t> path{s};
      owner_[static_cast<size_t>(s)] = id;
      const int length = 2 + Rand(longest - 1);
      while (static_cast<int>(path.size()) < length) {
        // The free neighbour with the fewest free ways on, so no cell is left alone.
        int best = -1, bestKey = 1 << 30;
        for (int y : Neighbours(path.back())) {
          if (owner_[static_cast<size_t>(y)] >= 0) continue;
          const int key = freeWays(y) * 4 + Rand(4);
          if (key < bestKey) {
            best = y;
            bestKey = key;
          }
        }
        if (best < 0) break;
        path.push_back(best);
        owner_[static_cast<size_t>(best)] = id;
      }
      if (path.size() == 1) {
        // Hang the lone cell on the end of a path beside it.
        bool hung = false;
        for (int y : Neighbours(s)) {
          const int q = owner_[static_cast<size_t>(y)];
          if (q < 0 || q == id) continue;
          auto& other = paths_[static_cast<size_t>(q)];
          if (other.back() == y) {
            other.push_back(s);
          } else if (other.front() == y) {
            other.insert(other.begin(), s);
          } else {
            continue;
          }
          owner_[static_cast<size_t>(s)] = q;
          hung = true;
          break;
        }
        if (!hung) return false;
        continue;
      }
      paths_.push_back(std::move(path));
    }
    return static_cast<int>(paths_.size()) <= Game::kDotBoardMaxColors;
  }

  bool EndsTouch(const std::vector<int32_t>& p) const {
    const int a = p.front(), b = p.back();
    return std::abs(a % w_ - b % w_) + std::abs(a / w_ - b / w_) == 1;
  }

  int BadPaths() const {
    int n = 0;
    for (const auto& p : paths_) n += EndsTouch(p);
    return n;
  }

  bool Block2x2(const std::vector<int32_t>& p) const {
    std::set<int32_t> in(p.begin(), p.end());
    for (int32_t i : p) {
      const int col = i % w_, row = i / w_;
      for (int dc = -1; dc <= 0; ++dc) {
        for (int dr = -1; dr <= 0; ++dr) {
          const int c0 = col + dc, r0 = row + dr;
          if (c0 < 0 || r0 < 0 || c0 + 1 >= w_ || r0 + 1 >= h_) continue;
          const int b = r0 * w_ + c0;
          if (in.count(b) && in.count(b + 1) && in.count(b + w_) && in.count(b + w_ + 1)) return true;
        }
      }
    }
    return false;
  }

  Game::DotBoard Board() const {
    std::vector<std::array<int32_t, 2>> dots;
    for (const auto& p : paths_) dots.push_back({p.front(), p.back()});
    return Game::MakeDotBoard(w_, h_, dots, walls_, stones_);
  }

  // The shipped levels were made with the glance proof and its budget; the big boards need the
  // deep one.
  Game::DotProof Proof() const { return big_ ? Game::DotProof::kDeep : Game::DotProof::kGlance; }

  bool Unique(Game::DotCount* count) {
    Game::DotCount c = Game::CountDotSolutions(Board(), 2, big_ ? kBigProofBudget : kProofBudget, Proof());
    const bool unique = c.count == 1 && !c.gaveUp;
    if (count) *count = std::move(c);
    return unique;
  }

  void AddWall(int a, int b) {
    walls_.push_back({std::min(a, b), std::max(a, b)});
    walls_set_.insert({std::min(a, b), std::max(a, b)});
  }
  void DropWall() {
    walls_set_.erase({walls_.back()[0], walls_.back()[1]});
    walls_.pop_back();
  }

  // The steps of the paths, as ordered cell pairs.
  static std::set<std::pair<int, int>> Steps(const Paths& paths) {
    std::set<std::pair<int, int>> steps;
    for (const auto& p : paths) {
      for (size_t k = 1; k < p.size(); ++k)
        steps.insert({std::min(p[k - 1], p[k]), std::max(p[k - 1], p[k])});
    }
    return steps;
  }

  // A wall across a step of another solution (either found: one may be the level's own) that the
  // level's own paths never take.
  bool WallAgainst(const Game::DotCount& count) {
    const auto own = Steps(paths_);
    std::vector<std::pair<int, int>> candidates;
    for (const Paths* found : {&count.paths, &count.other}) {
      for (const auto& s : Steps(*found)) {
        if (!own.count(s)) candidates.push_back(s);
      }
    }
    if (candidates.empty()) return false;
    const auto& s = candidates[static_cast<size_t>(Rand(static_cast<int>(candidates.size())))];
    AddWall(s.first, s.second);
    return true;
  }

  void AddHarmlessWall() {
    const auto own = Steps(paths_);
    for (int tries = 0; tries < 100; ++tries) {
      const int a = Rand(cells_);
      const auto n = Neighbours(a);
      if (n.empty() || stone_[static_cast<size_t>(a)]) continue;
      const int b = n[static_cast<size_t>(Rand(static_cast<int>(n.size())))];
      if (own.count({std::min(a, b), std::max(a, b)})) continue;
      AddWall(a, b);
      return;
    }
  }

  struct Merge {
    int i, j;  // paths_ i's end ei meets paths_ j's end ej
    bool iBack, jBack;
    int score;
  };

  std::vector<int32_t> Merged(const Merge& m) const {
    std::vector<int32_t> a = paths_[static_cast<size_t>(m.i)], b = paths_[static_cast<size_t>(m.j)];
    if (!m.iBack) std::reverse(a.begin(), a.end());
    if (m.jBack) std::reverse(b.begin(), b.end());
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }

  bool MergeOnce(bool onlyBad) {
    std::vector<Merge> merges;
    for (size_t i = 0; i < paths_.size(); ++i) {
      for (int e = 0; e < 2; ++e) {
        const int32_t end = e ? paths_[i].back() : paths_[i].front();
        for (int y : Neighbours(end)) {
          const int j = owner_[static_cast<size_t>(y)];
          if (j <= static_cast<int>(i)) continue;
          const auto& q = paths_[static_cast<size_t>(j)];
          if (y != q.front() && y != q.back()) continue;
          const bool bad = EndsTouch(paths_[i]) || EndsTouch(q);
          if (onlyBad && !bad) continue;
          const int score = static_cast<int>(paths_[i].size() + q.size()) + Rand(5) - (bad ? 100 : 0);
          merges.push_back({static_cast<int>(i), j, e == 1, y == q.back(), score});
        }
      }
    }
    std::stable_sort(merges.begin(), merges.end(),
                     [](const Merge& a, const Merge& b) { return a.score < b.score; });
    int tried = 0;
    for (const Merge& m : merges) {
      std::vector<int32_t> merged = Merged(m);
      if (Block2x2(merged)) continue;
      if (plan_.dotsApart && EndsTouch(merged)) continue;
      if (++tried > kMergeTries) break;
      const Paths before = paths_;
      paths_[static_cast<size_t>(m.i)] = std::move(merged);
      paths_.erase(paths_.begin() + m.j);
      Game::DotCount count;
      if (Unique(&count)) return Keep();
      // On a level with walls, a wall may shut out the other solution.
      const size_t walls = walls_.size();
      for (int k = 0; k < 2 && count.count == 2 && static_cast<int>(walls_.size()) < plan_.walls; ++k) {
        if (!WallAgainst(count)) break;
        if (Unique(&count)) return Keep();
      }
      while (walls_.size() > walls) DropWall();
      paths_ = before;
    }
    return false;
  }

  // Hands the end cell of one path to the path whose end lies beside it, so the merges find new
  // ends; kept when the board stays unique and no 2 x 2 block appears.
  bool ReshapeOnce() {
    struct Hand {
      int from, to;  // paths_ indices
      bool fromBack, toBack;
    };
    std::vector<Hand> hands;
    for (size_t i = 0; i < paths_.size(); ++i) {
      if (paths_[i].size() < 3) continue;
      for (int e = 0; e < 2; ++e) {
        const int32_t end = e ? paths_[i].back() : paths_[i].front();
        for (int y : Neighbours(end)) {
          const int j = owner_[static_cast<size_t>(y)];
          if (j < 0 || j == static_cast<int>(i)) continue;
          const auto& q = paths_[static_cast<size_t>(j)];
          if (y != q.front() && y != q.back()) continue;
          hands.push_back({static_cast<int>(i), j, e == 1, y == q.back()});
        }
      }
    }
    std::shuffle(hands.begin(), hands.end(), rng_);
    int tried = 0;
    for (const Hand& h : hands) {
      if (++tried > kMergeTries) break;
      const Paths before = paths_;
      auto& from = paths_[static_cast<size_t>(h.from)];
      auto& to = paths_[static_cast<size_t>(h.to)];
      const int32_t cell = h.fromBack ? from.back() : from.front();
      if (h.fromBack) {
        from.pop_back();
      } else {
        from.erase(from.begin());
      }
      if (h.toBack) {
        to.push_back(cell);
      } else {
        to.insert(to.begin(), cell);
      }
      if (!Block2x2(to) && Unique(nullptr)) return Keep();
      paths_ = before;
    }
    return false;
  }

  bool Keep() {
    owner_.assign(static_cast<size_t>(cells_), -1);
    for (size_t c = 0; c < paths_.size(); ++c) {
      for (int32_t i : paths_[c]) owner_[static_cast<size_t>(i)] = static_cast<int>(c);
    }
    return true;
  }

  LevelPlan plan_;
  std::mt19937_64 rng_;
  int reshapes_ = 0;
  int w_, h_, cells_;
  bool big_ = false;
  std::vector<uint8_t> stone_;
  std::vector<int> owner_;
  Paths paths_;
  std::vector<std::vector<int32_t>> walls_;
  std::set<std::pair<int, int>> walls_set_;
  std::vector<int32_t> stones_;
};

}  // namespace

double TargetGuesses(int n) {
  // Per panel: the first teach without a guess; then the guesses climb with the board, a
  // little faster where it grows (a bigger board alone makes a level harder).
  static constexpr double kMeans[] = {0,   0,   0,   0,   0.2, 0.25, 0.9, 0.95, 1.6, 1.7, 2.0, 2.1, 2.4, 3.0,
                                      3.3, 3.4, 3.8, 4.1, 4.4, 4.8,  5.0, 5.3,  5.6, 5.9, 6.2, 6.4, 6.7, 7.0};
  const int panel = std::min((n - 1) / kPanel, static_cast<int>(std::size(kMeans)) - 1);
  const double mean = kMeans[panel];
  // Spread over the panel's levels in whole guesses, so that the panel's mean is `mean`.
  const int place = (n - 1) % kPanel;
  return std::floor(mean + (place + 0.5) / kPanel);
}

bool GenerateBoard(const LevelPlan& plan, uint64_t seed, GeneratedLevel& out, int attempts) {
  for (int a = 0; a < attempts; ++a) {
    Attempt attempt(plan, Mix(seed, static_cast<uint64_t>(a)));
    if (attempt.Run(out.number ? out.number : 1, out)) {
      out.attempts = a + 1;
      return true;
    }
  }
  return false;
}

bool GenerateBigBoard(int k, uint64_t seed, GeneratedLevel& out) {
  const uint64_t own = Mix(seed ^ 0xB16B0A4D5ull, static_cast<uint64_t>(k));
  LevelPlan plan;
  plan.width = 12 + static_cast<int>(own % 3);
  plan.height = 12 + static_cast<int>((own >> 8) % 3);
  plan.colours = Game::kLevel4MaxColors - 1;  // a stuck board may keep one more
  plan.minColours = 12;
  plan.walls = 24 + static_cast<int>((own >> 16) % 8);
  // Merging is preferred for a colour whose dots lie side by side, but one may stay: asked for,
  // it leaves most boards stuck short of 16 colours.
  plan.dotsApart = false;
  out.number = k;
  if (GenerateBoard(plan, own, out, 12)) return true;
  // Seldom stuck at 16 colours or fewer (the largest boards, at times): a row or column fewer.
  if (plan.height > 12) {
    --plan.height;
  } else if (plan.width > 12) {
    --plan.width;
  }
  return GenerateBoard(plan, Mix(own, 1), out, 40);
}

bool GenerateLevel(int n, const GeneratorOptions& options, GeneratedLevel& out, std::string* why) {
  const LevelPlan plan = PlanFor(n);
  const uint64_t seed = Mix(options.seed, static_cast<uint64_t>(n));
  const double target = TargetGuesses(n);
  bool have = false;
  int attempts = 0;
  for (int k = 0; k < std::max(1, options.candidates); ++k) {
    GeneratedLevel candidate;
    candidate.number = n;
    if (!GenerateBoard(plan, Mix(seed, 1000 + static_cast<uint64_t>(k)), candidate)) continue;
    attempts += candidate.attempts;
    const double off = std::abs(candidate.guesses - target), best = std::abs(out.guesses - target);
    if (!have || off < best || (off == best && candidate.guesses > out.guesses)) {
      out = std::move(candidate);
      have = true;
    }
    if (out.guesses == target) break;
  }
  out.attempts = attempts;
  if (!have && why) *why = "level " + std::to_string(n) + ": no attempt made a level";
  return have;
}

void BalancePanels(std::vector<GeneratedLevel>& set, int panel) {
  const size_t size = static_cast<size_t>(panel);
  auto byGuesses = [&](size_t a, size_t b) {
    return set[a].guesses != set[b].guesses ? set[a].guesses < set[b].guesses : a < b;
  };
  // The first panel, the lessons before walls and stones, stays as made.
  std::vector<GeneratedLevel> out(set.begin(),
                                  set.begin() + static_cast<std::ptrdiff_t>(std::min(size, set.size())));
  for (size_t start = out.size(); start < set.size();) {
    // A run of one board size: whole panels, the set's last one perhaps short.
    size_t end = start;
    while (end < set.size() && set[end].level.width == set[start].level.width &&
           set[end].level.height == set[start].level.height) {
      ++end;
    }
    std::vector<size_t> hardFirst;
    for (size_t k = start; k < end; ++k) hardFirst.push_back(k);
    std::sort(hardFirst.begin(), hardFirst.end(), [&](size_t a, size_t b) { return byGuesses(b, a); });
    const size_t full = (end - start) / size, rest = (end - start) % size;
    std::vector<std::vector<size_t>> panels(full);
    std::vector<int> sums(full, 0);
    std::vector<size_t> last;  // a short last panel takes the hardest levels: it comes last
    for (size_t k : hardFirst) {
      if (last.size() < rest) {
        last.push_back(k);
        continue;
      }
      size_t best = full;
      for (size_t p = 0; p < full; ++p) {
        if (panels[p].size() < size && (best == full || sums[p] < sums[best])) best = p;
      }
      panels[best].push_back(k);
      sums[best] += set[k].guesses;
    }
    std::vector<size_t> order(full);
    for (size_t p = 0; p < full; ++p) order[p] = p;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return sums[a] < sums[b]; });
    std::vector<std::vector<size_t>> placed;
    for (size_t p : order) placed.push_back(panels[p]);
    if (!last.empty()) placed.push_back(last);
    for (auto& levels : placed) {
      std::sort(levels.begin(), levels.end(), byGuesses);
      for (size_t k : levels) out.push_back(set[k]);
    }
    start = end;
  }
  set = std::move(out);
  for (size_t k = 0; k < set.size(); ++k) {
    set[k].number = static_cast<int>(k) + 1;
    set[k].level.level = set[k].number;
  }
}

std::vector<GeneratedLevel> GenerateLevels(const GeneratorOptions& options, std::string* why) {
  std::vector<GeneratedLevel> set;
  for (int n = 1; n <= options.levels; ++n) {
    GeneratedLevel g;
    if (!GenerateLevel(n, options, g, why)) return {};
    set.push_back(std::move(g));
  }
  BalancePanels(set, options.panel);
  return set;
}

std::string CurveTable(const std::vector<GeneratedLevel>& set, int panel) {
  std::string out =
      "| panel | levels | board | colours | walls | stones | guesses (mean) | guesses (most) |\n"
      "|---|---|---|---|---|---|---|---|\n";
  for (size_t start = 0; start < set.size(); start += static_cast<size_t>(panel)) {
    const size_t end = std::min(set.size(), start + static_cast<size_t>(panel));
    double colours = 0, guesses = 0;
    int walls = 0, stones = 0, most = 0;
    std::set<std::string> boards;
    for (size_t k = start; k < end; ++k) {
      const Game::LevelData& l = set[k].level;
      colours += static_cast<double>(l.lines.size());
      guesses += set[k].guesses;
      most = std::max(most, set[k].guesses);
      walls += !l.walls.empty();
      stones += !l.stones.empty();
      boards.insert(std::to_string(l.width) + "×" + std::to_string(l.height));
    }
    const double n = static_cast<double>(end - start);
    std::string board;
    for (const auto& b : boards) board += (board.empty() ? "" : ", ") + b;
    char row[256];
    std::snprintf(row, sizeof row, "| %zu | %zu–%zu | %s | %.1f | %.0f%% | %.0f%% | %.2f | %d |\n",
                  start / static_cast<size_t>(panel) + 1, start + 1, end, board.c_str(), colours / n,
                  100.0 * walls / n, 100.0 * stones / n, guesses / n, most);
    out += row;
  }
  return out;
}

}  // namespace levelgen4
