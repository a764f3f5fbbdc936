// Dealing a batch: its size, the colour weights and the weighted pick, and the placement and
// colours of one batch with scripted chance.
#include "game/modes/game3/rules/game3_deal.h"

#include <gtest/gtest.h>

#include "tests/modes/game3/rules/game3_test_support.h"

namespace {

using Game::BaseColorWeights;
using Game::BatchSize;
using Game::DealBatch;
using Game::IndexByWeight;

TEST(Game3Deal, BatchSizeFollowsTheFormulaAndItsExamples) {
  const struct {
    int free, batch;
  } cases[] = {{0, 0}, {1, 1}, {2, 1}, {3, 1}, {5, 2}, {10, 5}, {20, 9}, {30, 12}, {50, 20}, {100, 40}};
  for (const auto& c : cases) EXPECT_EQ(BatchSize(c.free), c.batch) << c.free << " free places";
  EXPECT_EQ(Game::GuideBatchSize(0), 0);
  EXPECT_EQ(Game::GuideBatchSize(7), 7);
  EXPECT_EQ(Game::GuideBatchSize(30), 10);
}

TEST(Game3Deal, WeightsGiveTwoFewerColoursThanOpenVolumes) {
  EXPECT_EQ(BaseColorWeights(4), (std::vector<int32_t>{6, 5}));
  EXPECT_EQ(BaseColorWeights(7), (std::vector<int32_t>{9, 8, 7, 6, 5}));
  // Three open volumes or fewer: one colour, so every dealt tile is a 1.
  for (int open : {0, 1, 3}) EXPECT_EQ(BaseColorWeights(open), (std::vector<int32_t>{5})) << open;
}

TEST(Game3Deal, WeightedPickNeverTakesAWeightAtOrBelowZero) {
  EXPECT_EQ(IndexByWeight({}, 0.5f), -1);
  const std::vector<std::vector<int32_t>> lists{{6, -4, 5}, {6, 0, 5}, {-3, 5}, {5, -9}};
  for (const auto& w : lists) {
    for (int step = 0; step <= 100; ++step) {
      const int pick = IndexByWeight(w, step / 100.f);
      ASSERT_GE(pick, 0);
      EXPECT_GT(w[pick], 0) << "r " << step / 100.f;
    }
  }
  // A lone colour is taken even when its raised weight has run below zero.
  EXPECT_EQ(IndexByWeight(std::vector<int32_t>{-5}, 0.3f), 0);
  // Ends of the range: r = 0 takes the first positive weight, r = 1 the last index.
  EXPECT_EQ(IndexByWeight(std::vector<int32_t>{6, 5}, 0.f), 0);
  EXPECT_EQ(IndexByWeight(std::vector<int32_t>{6, 5}, 1.f), 1);
}

TEST(Game3Deal, PlacesInFirstPickOrderAndDrawsWithTheRunBonus) {
  game3test::Session session;
  // Candidates: volume 2 with 2 free places, volume 5 with 3. Picks: 1 (volume 5), 0 (volume 2),
  // 0 (volume 2, now full: it leaves), 0 (volume 5).
  session.ranges = {1, 0, 0, 0};
  // Four open volumes: weights {6, 5}. First draw 0 → colour 0. Then {66, 5}: 0.92 × 71 = 65.3 →
  // colour 0 again (d = 10). Then {56, 5}: 0.92 × 61 = 56.1 → colour 1 (d = 0). Then {6, 65}:
  // 0.05 × 71 = 3.6 → colour 0.
  session.values = {0.f, 0.92f, 0.92f, 0.05f};
  int32_t maxNumIndex = 0;
  const auto lists = DealBatch({{2, 2}, {5, 3}}, 4, 4, session, maxNumIndex);
  ASSERT_EQ(lists.size(), 2u);
  EXPECT_EQ(lists[0].volume, 5);
  EXPECT_EQ(lists[0].tiles, game3test::Nums({1, 1}));
  EXPECT_EQ(lists[1].volume, 2);
  EXPECT_EQ(lists[1].tiles, game3test::Nums({2, 1}));
  EXPECT_EQ(maxNumIndex, 1);
  EXPECT_TRUE(session.ranges.empty());
  EXPECT_TRUE(session.values.empty());
}

TEST(Game3Deal, ALongRunEndsOnceItsWeightRunsOut) {
  // Draws at the very top always take the last index, unless the raised colour holds it: with
  // {6, 5}, colour 1 repeats while 5 + 60 − d is positive (d = 0 … 60), then colour 0 follows.
  game3test::Session session;
  session.values = std::deque<float>(12, 1.f);
  int32_t maxNumIndex = 0;
  const auto lists = DealBatch({{0, 10}, {1, 2}}, 12, 4, session, maxNumIndex);
  std::vector<int32_t> colors;
  for (const auto& l : lists)
    for (const auto& t : l.tiles) colors.push_back(t.color);
  ASSERT_EQ(colors.size(), 12u);
  // The first draw and seven repeats (bonus 60, 50, …, 0), then 5 − 10 < 0 stops the run; after
  // one tile of colour 0, colour 1 is free again.
  EXPECT_EQ(colors, (std::vector<int32_t>{1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1}));
}

}  // namespace
