#pragma once
// The game's one random source, and the routines that draw from it: weighted choice and
// shuffles.
//
// Everything that wants "a random number" in the common library and above draws from this one
// generator (a 32-bit Mersenne Twister, whose sequence the C++ standard fixes exactly), so a
// seed replays a run on any platform. It is seeded from the system's entropy on first use;
// tests and the deterministic automation mode call SetRandomSeed. Main thread only.
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/log.h"

namespace Common::Utils {

/// Restarts the random source from `seed`.
void SetRandomSeed(uint32_t seed);
/// A uniform number in [0, 1], both ends included.
float RandomValue();
/// A uniform integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
int RandomRange(int minInclusive, int maxExclusive);

/// The index that a draw `r` in [0, 1] picks from `weights`: the first index i at which
/// r × (sum of all weights) < (sum of weights 0..i); the last index when none does (r = 1, or
/// every weight 0); -1 for no weights. Integer weights are summed in 64 bits.
int IndexByWeight(std::span<const int32_t> weights, float r);
int IndexByWeight(std::span<const float> weights, float r);

/// An index drawn with chances in proportion to `weights` (see IndexByWeight). -1 when empty.
int RandomByWeight(std::span<const int32_t> weights);
int RandomByWeight(std::span<const float> weights);
inline int RandomByWeight(const std::vector<float>& weights) {
  return RandomByWeight(std::span<const float>(weights));
}
inline int RandomByWeight(const std::vector<int32_t>& weights) {
  return RandomByWeight(std::span<const int32_t>(weights));
}

/// Shuffles the first `length` elements in place (negative: all of them); the rest stay put.
/// A `length` above the element count is logged and taken as the count.
template <class T>
void Shuffle(std::span<T> items, int length = -1) {
  const int count = static_cast<int>(items.size());
  if (length < 0) length = count;
  if (length > count) {
    eng::LogError("Shuffle: length " + std::to_string(length) + " is more than the " + std::to_string(count) +
                  " elements");
    length = count;
  }
  while (length > 1) {
    int j = RandomRange(0, length);
    length--;
    using std::swap;
    swap(items[j], items[length]);
  }
}
template <class T>
void Shuffle(std::vector<T>& items, int length = -1) {
  Shuffle(std::span<T>(items), length);
}

}  // namespace Common::Utils
