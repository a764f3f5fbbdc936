#pragma once
// Dealing a batch: how many tiles, which volumes they land in, and their colours. Game 3 and its
// tutorial deal alike but for the batch size.
#include <cstdint>
#include <span>
#include <vector>

#include "game/modes/game3/rules/game3_types.h"

namespace Game {

/// Tiles one generation deals into `freePlaces` free places:
/// trunc(S × (0.4 + 0.15 × (1 − min(S / 30, 1)))) in 32-bit floats, at least 1 when S ≥ 1
/// (1, 2, 3 → 1; 5 → 2; 10 → 5; 20 → 9; 30 → 12; 50 → 20).
int BatchSize(int freePlaces);
/// The tutorial's batch: min(S, 10).
int GuideBatchSize(int freePlaces);

/// Base colour weights for `openVolumes` open ordinary volumes: K = max(U − 2, 1) colours,
/// weight K + 4 − j for colour j (the last colour weighs 5).
std::vector<int32_t> BaseColorWeights(int openVolumes);

/// The index a draw `r` in [0, 1] picks: the first i at which r × total < the sum of weights
/// 0..i; the last index when none does; -1 for no weights. A weight of 0 or below is never the
/// first to pass, so it cannot be picked (while any other index can).
int IndexByWeight(std::span<const int32_t> weights, float r);

/// A volume that can take dealt tiles and how many.
struct DealCandidate {
  int volume = 0;
  int free = 0;
};
/// The tiles one volume receives, in the order they were drawn.
struct DealBatchList {
  int volume = 0;
  std::vector<NumData> tiles;
};

/// Places `count` tiles on `candidates` (board order), one uniformly picked candidate at a
/// time, and colours them in order of first pick with the run bonus: after colour c the next
/// draw adds 60 − d to c's weight, d growing by 10 on each repeat and back to 0 on a change.
/// Raises `maxNumIndex` to every colour drawn. The lists come in order of first pick.
std::vector<DealBatchList> DealBatch(std::vector<DealCandidate> candidates, int count, int openVolumes,
                                     Game3Session& session, int32_t& maxNumIndex);

}  // namespace Game
