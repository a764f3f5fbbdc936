/*
 * Tests weighted picks, plain random values and shuffling, partly with exact cases and partly with
 * statistics over many draws. The random source is shared state: SetRandomSeed restarts it, so the
 * seeded tests give the same draws on each run and their tolerances cannot fail by chance now and
 * then. IndexByWeight takes the draw as an argument and needs no seed, while RandomByWeight and
 * Shuffle draw for themselves.
 */
#include "common/utils/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <numeric>
#include <vector>

#include "engine/core/log.h"

namespace Common::Utils {
namespace {

TEST(RandomByWeight, PicksTheFirstIndexWhoseRunningSumPassesTheDraw) {
  struct Case {
    std::vector<int32_t> weights;
    float r;
    int index;
  };
  const Case cases[] = {
      {{0, 5, 0}, 0.0f, 1},    {{0, 5, 0}, 0.5f, 1},
      {{0, 5, 0}, 0.9999f, 1}, {{0, 5, 0}, 1.0f, 2},   // r = 1 passes no running sum: the last index
      {{0, 0, 0}, 0.3f, 2},                            // all zero: the last index
      {{}, 0.5f, -1},                                  // nothing to pick
      {{1, 1, 2}, 0.0f, 0},    {{1, 1, 2}, 0.25f, 1},  // 0.25 × 4 = 1 is not below 1
      {{1, 1, 2}, 0.49f, 1},   {{1, 1, 2}, 0.5f, 2},
      {{7}, 1.0f, 0},          {{2000000000, 2000000000}, 0.75f, 1},  // sums beyond 32 bits
  };
  for (const Case& c : cases) {
    // The draw is scaled by the total and compared with the running sums. For {1, 1, 2} at 0.49
    // that is 1.96, past the sum 1 but below 2, so the index is 1.
    EXPECT_EQ(IndexByWeight(std::span<const int32_t>(c.weights), c.r), c.index)
        << "weights of size " << c.weights.size() << " at r = " << c.r;
    // The same table serves the float overload; even 2000000000 is exact as a float.
    std::vector<float> f(c.weights.begin(), c.weights.end());
    EXPECT_EQ(IndexByWeight(std::span<const float>(f), c.r), c.index) << "as floats, r = " << c.r;
  }
}

TEST(RandomByWeight, DrawsInProportionToTheWeightsAndReplaysFromASeed) {
  SetRandomSeed(1234);
  const std::vector<float> weights{1, 0, 3};
  std::array<int, 3> hits{};
  std::vector<int> first;
  for (int i = 0; i < 4000; i++) {
    int k = RandomByWeight(weights);
    // Must stop the test on -1, since k indexes hits on the next line.
    ASSERT_GE(k, 0);
    hits[k]++;
    if (i < 50) first.push_back(k);
  }
  EXPECT_EQ(hits[1], 0) << "a zero weight is never drawn";
  // The weights 1 and 3 give index 2 a share of 3/4, or 3000 of 4000 draws. The margin of 120
  // draws is more than four standard deviations.
  EXPECT_NEAR(hits[2] / 4000.0, 0.75, 0.03);

  SetRandomSeed(1234);
  std::vector<int> again;
  for (int i = 0; i < 50; i++) again.push_back(RandomByWeight(weights));
  EXPECT_EQ(first, again);
  EXPECT_EQ(RandomByWeight(std::vector<int32_t>{}), -1);
}

TEST(RandomSource, ValuesStayInTheirRanges) {
  SetRandomSeed(7);
  // Starts the wrong way round so that the draws themselves set both bounds.
  float lo = 1, hi = 0;
  for (int i = 0; i < 10000; i++) {
    float v = RandomValue();
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
    lo = std::min(lo, v);
    hi = std::max(hi, v);
    int k = RandomRange(-2, 3);
    ASSERT_GE(k, -2);
    ASSERT_LT(k, 3);
  }
  EXPECT_LT(lo, 0.01f);
  EXPECT_GT(hi, 0.99f);
  // An empty or reversed range gives the first argument back.
  EXPECT_EQ(RandomRange(5, 5), 5);
  EXPECT_EQ(RandomRange(5, 1), 5);
}

TEST(Shuffle, PermutesOnlyThePrefixItIsGiven) {
  SetRandomSeed(99);
  std::vector<int> base(10);
  std::iota(base.begin(), base.end(), 0);
  for (int length : {0, 1}) {
    std::vector<int> v = base;
    Shuffle(v, length);
    EXPECT_EQ(v, base) << "length " << length;
  }
  // One shuffle of four leaves the order unchanged once in 24 times, so movement is asked of
  // twenty rounds together, not of each.
  bool moved = false;
  for (int round = 0; round < 20; round++) {
    std::vector<int> v = base;
    Shuffle(v, 4);
    EXPECT_TRUE(std::equal(v.begin() + 4, v.end(), base.begin() + 4)) << "the tail stays put";
    std::vector<int> head(v.begin(), v.begin() + 4);
    // Sorting removes the order and leaves the question whether each element is still there
    // exactly once.
    std::sort(head.begin(), head.end());
    EXPECT_EQ(head, (std::vector<int>{0, 1, 2, 3}));
    moved |= !std::equal(v.begin(), v.begin() + 4, base.begin());
  }
  EXPECT_TRUE(moved);

  int array[6] = {0, 1, 2, 3, 4, 5};
  Shuffle(std::span<int>(array), -1);  // negative: all of them
  std::vector<int> all(array, array + 6);
  std::sort(all.begin(), all.end());
  EXPECT_EQ(all, (std::vector<int>{0, 1, 2, 3, 4, 5}));

  eng::LogCapture cap;
  std::vector<int> v = base;
  Shuffle(v, 50);  // more than there are: logged, all shuffled, nothing out of bounds
  EXPECT_EQ(cap.Errors(), 1);
  std::sort(v.begin(), v.end());
  EXPECT_EQ(v, base);
}

TEST(Shuffle, ReplaysFromASeedAndReachesEveryOrder) {
  std::vector<int> seen;
  for (int round = 0; round < 2; round++) {
    SetRandomSeed(5);
    std::vector<int> v{1, 2, 3, 4, 5};
    Shuffle(v);
    if (round == 0)
      seen = v;
    else
      EXPECT_EQ(v, seen);
  }
  // Three elements have six orders; a fair shuffle shows each about as often.
  SetRandomSeed(11);
  std::array<int, 6> counts{};
  for (int i = 0; i < 6000; i++) {
    std::vector<int> v{0, 1, 2};
    Shuffle(v);
    std::array<std::vector<int>, 6> orders{
        {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}}};
    // The position in orders is the counter's index; it stays below six as long as v is still a
    // permutation of 0, 1 and 2.
    counts[std::find(orders.begin(), orders.end(), v) - orders.begin()]++;
  }
  // The margin of 120 is about four standard deviations for 6000 draws at one in six.
  for (int c : counts) EXPECT_NEAR(c, 1000, 120);
}

}  // namespace
}  // namespace Common::Utils
