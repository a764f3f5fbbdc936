// Game 4's uniqueness proof: its count, glance and deep alike, agrees with a plain enumeration of
// every solution on many small boards with walls and stones (paths that wiggle included) and with
// the colours numbered past 64, the solutions it returns are real ones, and it refuses boards it
// cannot search.
#include "game/modes/game4/tools/solver/dot_count.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "game/modes/game4/levels/level_file4.h"

namespace {

using Game::DotBoard;

// Every solution by brute force: colour after colour, every simple path from its first dot to
// its second over cells no one holds yet; a full board at the end counts.
class Enumerate {
 public:
  explicit Enumerate(const DotBoard& b) : b_(b), used_(static_cast<size_t>(b.Cells()), 0) {
    for (int i = 0; i < b.Cells(); ++i) used_[static_cast<size_t>(i)] = b.stone[static_cast<size_t>(i)];
    for (const auto& d : b.dots) used_[static_cast<size_t>(d[0])] = used_[static_cast<size_t>(d[1])] = 1;
  }
  int Count() {
    Colour(0);
    return count_;
  }

 private:
  void Colour(size_t c) {
    if (c == b_.dots.size()) {
      for (uint8_t u : used_) {
        if (!u) return;
      }
      ++count_;
      return;
    }
    Walk(c, b_.dots[c][0]);
  }
  void Walk(size_t c, int at) {
    for (int16_t y : b_.next[static_cast<size_t>(at)]) {
      if (y < 0) continue;
      if (y == b_.dots[c][1]) {
        Colour(c + 1);
      } else if (!used_[static_cast<size_t>(y)]) {
        used_[static_cast<size_t>(y)] = 1;
        Walk(c, y);
        used_[static_cast<size_t>(y)] = 0;
      }
    }
  }
  const DotBoard& b_;
  std::vector<uint8_t> used_;
  int count_ = 0;
};

// Empty when `paths` solve `b`: each joins its dots by steps the board allows, all of them
// together cover every open cell once.
std::string SolutionProblem(const DotBoard& b, const std::vector<std::vector<int32_t>>& paths) {
  if (paths.size() != b.dots.size()) return "wrong number of paths";
  std::vector<int> seen(static_cast<size_t>(b.Cells()), 0);
  for (size_t c = 0; c < paths.size(); ++c) {
    const auto& p = paths[c];
    if (p.size() < 2 || p.front() != b.dots[c][0] || p.back() != b.dots[c][1])
      return "path does not join its dots";
    for (size_t k = 0; k < p.size(); ++k) {
      ++seen[static_cast<size_t>(p[k])];
      if (k == 0) continue;
      bool step = false;
      for (int16_t y : b.next[static_cast<size_t>(p[k - 1])]) step |= y == p[k];
      if (!step) return "path makes a step the board does not allow";
    }
  }
  for (int i = 0; i < b.Cells(); ++i) {
    if (seen[static_cast<size_t>(i)] != (b.stone[static_cast<size_t>(i)] ? 0 : 1))
      return "cell covered wrongly";
  }
  return {};
}

DotBoard RandomBoard(std::mt19937& rng, int w, int h) {
  const int cells = w * h;
  std::vector<int> order(static_cast<size_t>(cells));
  for (int i = 0; i < cells; ++i) order[static_cast<size_t>(i)] = i;
  std::shuffle(order.begin(), order.end(), rng);
  const int colours = 1 + static_cast<int>(rng() % static_cast<unsigned>(std::min(4, (cells - 1) / 2)));
  std::vector<std::array<int32_t, 2>> dots;
  size_t k = 0;
  for (int c = 0; c < colours; ++c, k += 2) dots.push_back({order[k], order[k + 1]});
  std::vector<int32_t> stones;
  if (rng() % 3 == 0) stones.push_back(order[k++]);
  std::vector<std::vector<int32_t>> walls;
  for (int n = static_cast<int>(rng() % 4); n > 0; --n) {
    const int a = static_cast<int>(rng() % static_cast<unsigned>(cells));
    const bool across = rng() % 2;
    if (across && a % w + 1 < w) walls.push_back({a, a + 1});
    if (!across && a + w < cells) walls.push_back({a, a + w});
  }
  return Game::MakeDotBoard(w, h, dots, walls, stones);
}

// `small` in the bottom left corner of a 20 x 20 board whose colours come after `filler`
// dominoes laid in rows above it; stones fill the rest and wall the two parts apart.
DotBoard AfterFiller(const DotBoard& small, int filler) {
  constexpr int kSide = 20;
  auto at = [&](int i) { return (i / small.width) * kSide + i % small.width; };
  std::vector<std::array<int32_t, 2>> dots;
  for (int d = 0; d < filler; ++d) {
    const int i = (small.height + 1 + d / (kSide / 2)) * kSide + 2 * (d % (kSide / 2));
    dots.push_back({i, i + 1});
  }
  std::vector<uint8_t> open(kSide * kSide, 0);
  for (const auto& d : dots) open[static_cast<size_t>(d[0])] = open[static_cast<size_t>(d[1])] = 1;
  std::vector<std::vector<int32_t>> walls;
  for (int i = 0; i < small.Cells(); ++i) {
    if (small.stone[static_cast<size_t>(i)]) continue;
    open[static_cast<size_t>(at(i))] = 1;
    // The walls of the small board: the steps it lacks between open side-by-side cells.
    const int right = i % small.width + 1 < small.width ? i + 1 : -1;
    const int up = i + small.width < small.Cells() ? i + small.width : -1;
    for (int n : {right, up}) {
      if (n < 0 || small.stone[static_cast<size_t>(n)]) continue;
      bool step = false;
      for (int16_t y : small.next[static_cast<size_t>(i)]) step |= y == n;
      if (!step) walls.push_back({at(i), at(n)});
    }
  }
  for (const auto& d : small.dots) dots.push_back({at(d[0]), at(d[1])});
  std::vector<int32_t> stones;
  for (int i = 0; i < kSide * kSide; ++i) {
    if (!open[static_cast<size_t>(i)]) stones.push_back(i);
  }
  return Game::MakeDotBoard(kSide, kSide, dots, walls, stones);
}

TEST(Game4Count, AgreesWithEveryPathEnumeratedOnSmallBoards) {
  const struct {
    Game::DotProof proof;
    int filler;  // dominoes numbered before the board's own colours
    int boards;
  } runs[] = {
      {Game::DotProof::kGlance, 0, 3000},
      {Game::DotProof::kDeep, 0, 3000},
      {Game::DotProof::kDeep, 70, 300},
  };
  for (const auto& run : runs) {
    SCOPED_TRACE("deep " + std::to_string(run.proof == Game::DotProof::kDeep) + ", filler " +
                 std::to_string(run.filler));
    std::mt19937 rng(4);
    int solvable = 0, several = 0;
    for (int t = 0; t < run.boards; ++t) {
      const int w = 2 + static_cast<int>(rng() % 4), h = 2 + static_cast<int>(rng() % 3);
      const DotBoard small = RandomBoard(rng, w, h);
      const int expected = Enumerate(small).Count();
      const DotBoard b = run.filler ? AfterFiller(small, run.filler) : small;
      const Game::DotCount got = Game::CountDotSolutions(b, 1000, INT64_MAX, run.proof);
      ASSERT_EQ(got.count, expected) << "board " << t << " (" << w << " x " << h << ")";
      ASSERT_EQ(got.error, "");
      if (expected >= 1) {
        ++solvable;
        EXPECT_EQ(SolutionProblem(b, got.paths), "") << "board " << t;
      }
      if (expected >= 2) {
        ++several;
        EXPECT_EQ(SolutionProblem(b, got.other), "") << "board " << t;
        EXPECT_NE(got.paths, got.other);
      }
      // The proof's limit: it stops at 2 and says so.
      EXPECT_EQ(Game::CountDotSolutions(b, 2, INT64_MAX, run.proof).count, std::min(expected, 2));
    }
    // The sample holds enough of each kind to mean something.
    EXPECT_GT(solvable, run.boards / 20) << several;
    EXPECT_GT(several, run.boards / 60);
  }
}

TEST(Game4Count, ProvesABoardTiledByDominoesUnique) {
  // 14 x 14, 98 colours: every cell a dot, each colour's two side by side.
  std::vector<std::array<int32_t, 2>> dots;
  std::vector<std::vector<int32_t>> paths;
  for (int i = 0; i < 14 * 14; i += 2) {
    dots.push_back({i, i + 1});
    paths.push_back({i, i + 1});
  }
  for (Game::DotProof proof : {Game::DotProof::kGlance, Game::DotProof::kDeep}) {
    const Game::DotCount c = Game::CountDotSolutions(Game::MakeDotBoard(14, 14, dots), 2, INT64_MAX, proof);
    EXPECT_EQ(c.count, 1);
    EXPECT_EQ(c.paths, paths);
  }
  // One colour more than the search holds is refused.
  dots.resize(Game::kDotBoardMaxColors + 1, {0, 1});
  for (int k = 98; k <= Game::kDotBoardMaxColors; ++k)
    dots[static_cast<size_t>(k)] = {200 + 2 * k, 201 + 2 * k};
  EXPECT_NE(Game::CountDotSolutions(Game::MakeDotBoard(20, 20, dots)).error, "");
}

TEST(Game4Count, TheDeepProofWeighsShadesAndLooksAhead) {
  // 6 x 6, one colour in opposite corners: both dots on one shade, so the 34 cells between them
  // (18 of the other shade, 16 of theirs) would need a path with two more of the other shade;
  // a path adds one. The deep proof sees it at once; the glance has to search.
  const DotBoard corners = Game::MakeDotBoard(6, 6, {{0, 35}});
  const Game::DotCount deep = Game::CountDotSolutions(corners, 2, INT64_MAX, Game::DotProof::kDeep);
  EXPECT_EQ(deep.count, 0);
  EXPECT_EQ(deep.nodes, 1);
  const Game::DotCount glance = Game::CountDotSolutions(corners, 2, 100000, Game::DotProof::kGlance);
  EXPECT_EQ(glance.count, 0);
  EXPECT_GT(glance.nodes, 100);
}

TEST(Game4Count, FindsTheOnlySolutionEvenWhenItWiggles) {
  // 4 x 3: colour 0 from 0 to 11 must run beside itself (cells 2 and 6 touch without a step
  // between them), colour 1 bends from 9 round to 5.
  //   row 2:  8  9 10 11
  //   row 1:  4  5  6  7
  //   row 0:  0  1  2  3
  const Game::LevelDataPtr level = Game::MakeLevel4(1, 4, 3, {{0, 1, 2, 3, 7, 6, 10, 11}, {9, 8, 4, 5}});
  ASSERT_NE(level, nullptr);
  const Game::DotCount c = Game::CountLevel4(*level);
  EXPECT_EQ(c.count, 1);
  EXPECT_EQ(c.paths, level->lines);
  // Colour 0 alone has other ways round.
  const Game::DotBoard open = Game::MakeDotBoard(4, 3, {{0, 11}});
  EXPECT_EQ(Game::CountDotSolutions(open, 1000).count, Enumerate(open).Count());
  EXPECT_GE(Enumerate(open).Count(), 2);
}

TEST(Game4Count, AWallOrAStoneDecidesBetweenTwoSolutions) {
  // 2 x 2 with colour 0 at 0 and 3: round by 1 or by 2, unless a wall or a stone bars one way.
  //   2 3
  //   0 1
  EXPECT_EQ(Game::CountDotSolutions(Game::MakeDotBoard(2, 2, {{0, 3}})).count, 0);  // a cell is left
  const Game::DotBoard three = Game::MakeDotBoard(3, 1, {{0, 2}});
  EXPECT_EQ(Game::CountDotSolutions(three).count, 1);
  const Game::DotBoard square = Game::MakeDotBoard(2, 2, {{0, 1}});
  EXPECT_EQ(Game::CountDotSolutions(square).count, 1);  // 0, 2, 3, 1
  EXPECT_EQ(Game::CountDotSolutions(Game::MakeDotBoard(2, 2, {{0, 1}}, {{0, 2}})).count, 0);
  EXPECT_EQ(Game::CountDotSolutions(Game::MakeDotBoard(2, 2, {{0, 1}}, {}, {2, 3})).count, 1);
  // 3 x 2 with colour 0 at 0 and 2, colour 1 at 3 and 5: both straight, or 0 bending through
  // 4? No: 4 is needed by colour 1. One solution; a wall between 3 and 4 leaves none.
  const Game::DotBoard two = Game::MakeDotBoard(3, 2, {{0, 2}, {3, 5}});
  EXPECT_EQ(Game::CountDotSolutions(two).count, 1);
  EXPECT_EQ(Game::CountDotSolutions(Game::MakeDotBoard(3, 2, {{0, 2}, {3, 5}}, {{3, 4}})).count, 0);
}

TEST(Game4Count, RefusesBoardsItCannotSearch) {
  const struct {
    Game::DotBoard board;
    const char* why;
  } cases[] = {
      {Game::MakeDotBoard(3, 3, {}), "no colour"},
      {Game::MakeDotBoard(3, 3, {{0, 0}}), "two dots in one cell"},
      {Game::MakeDotBoard(3, 3, {{0, 9}}), "a dot off the board"},
      {Game::MakeDotBoard(3, 3, {{0, 4}}, {}, {4}), "a dot on a stone"},
      {Game::MakeDotBoard(21, 1, {{0, 1}}), "too wide"},
  };
  for (const auto& c : cases) {
    const Game::DotCount got = Game::CountDotSolutions(c.board);
    EXPECT_NE(got.error, "") << c.why;
    EXPECT_NE(Game::CountDotSolutions(c.board, 2, INT64_MAX, Game::DotProof::kGlance).error, "") << c.why;
    EXPECT_EQ(got.count, 0) << c.why;
  }
}

TEST(Game4Count, StopsAtItsNodeBudget) {
  // An open 6 x 6 board with one colour in two corners of one side has very many solutions.
  const Game::DotCount c = Game::CountDotSolutions(Game::MakeDotBoard(6, 6, {{0, 5}}), 1'000'000, 50);
  EXPECT_TRUE(c.gaveUp);
  EXPECT_LE(c.nodes, 51);
}

}  // namespace
