/*
 * Splits a deal into two passes: DealBatch first draws a volume for every tile, then draws the
 * colours list by list through BaseColorWeights and IndexByWeight. All volume draws come before
 * the first colour draw, so a seeded session replays the same board only while that order holds.
 */
#include "game/modes/game3/rules/game3_deal.h"

#include <algorithm>

namespace Game {

int BatchSize(int freePlaces) {
  if (freePlaces <= 0) return 0;
  // Kept in 32-bit floats, step by step: the examples (10 → 5, 30 → 12) sit on the truncation.
  const float s = static_cast<float>(freePlaces);
  const float share = std::min(s / 30.f, 1.f);
  const float factor = 0.4f + 0.15f * (1.f - share);
  const int n = static_cast<int>(s * factor);
  return std::max(n, 1);
}

int GuideBatchSize(int freePlaces) { return std::clamp(freePlaces, 0, 10); }

std::vector<int32_t> BaseColorWeights(int openVolumes) {
  // Five open volumes give three colours weighing 7, 6 and 5; three or fewer give one colour
  // weighing 5.
  const int colors = std::max(openVolumes - 2, 1);
  std::vector<int32_t> weights(colors);
  for (int j = 0; j < colors; ++j) weights[j] = colors + 4 - j;
  return weights;
}

int IndexByWeight(std::span<const int32_t> weights, float r) {
  int64_t total = 0;
  for (int32_t w : weights) total += w;
  const float target = r * static_cast<float>(total);
  int64_t running = 0;
  const int count = static_cast<int>(weights.size());
  for (int i = 0; i < count; ++i) {
    running += weights[i];
    if (target < static_cast<float>(running)) return i;
  }
  // Reached when r is 1: the target then equals the total and is not below any running sum.
  return count - 1;
}

std::vector<DealBatchList> DealBatch(std::vector<DealCandidate> candidates, int count, int openVolumes,
                                     Game3Session& session, int32_t& maxNumIndex) {
  std::vector<DealBatchList> lists;
  for (int i = 0; i < count && !candidates.empty(); ++i) {
    const int pick = session.RandomRange(0, static_cast<int>(candidates.size()));
    DealCandidate& c = candidates[pick];
    auto list = std::find_if(lists.begin(), lists.end(),
                             [&](const DealBatchList& l) { return l.volume == c.volume; });
    if (list == lists.end()) list = lists.insert(lists.end(), DealBatchList{c.volume, {}});
    list->tiles.push_back({});
    // `c` refers into `candidates`, so it must not be used after this erase.
    if (--c.free <= 0) candidates.erase(candidates.begin() + pick);
  }

  const std::vector<int32_t> base = BaseColorWeights(openVolumes);
  std::vector<int32_t> raised;
  // Colour and repeat carry over from one list to the next, so a run can continue into another
  // volume.
  int32_t color = -1;
  int32_t repeat = 0;
  for (DealBatchList& list : lists) {
    for (NumData& tile : list.tiles) {
      if (color < 0) {
        color = IndexByWeight(base, session.RandomValue());
      } else {
        raised = base;
        // Starts from a fresh copy of the base, so bonuses never add up. With weights 6 and 5,
        // colour 0 gets 66, then 56 after one repeat; after seven repeats the bonus is -10, its
        // weight is -4, and the other colour must follow.
        raised[color] += 60 - repeat;
        const int32_t drawn = IndexByWeight(raised, session.RandomValue());
        repeat = drawn == color ? repeat + 10 : 0;
        color = drawn;
      }
      tile.color = color;
      maxNumIndex = std::max(maxNumIndex, color);
    }
  }
  return lists;
}

}  // namespace Game
