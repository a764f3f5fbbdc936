#include "common/utils/random.h"

#include <optional>
#include <random>

namespace Common::Utils {

namespace {
std::optional<std::mt19937>& Source() {
  static std::optional<std::mt19937> source;
  return source;
}

std::mt19937& Generator() {
  auto& g = Source();
  if (!g) g.emplace(std::random_device{}());
  return *g;
}

template <class W, class Sum>
int PickIndex(std::span<const W> weights, float r) {
  const int count = static_cast<int>(weights.size());
  Sum total = 0;
  for (W w : weights) total += w;
  const float target = r * static_cast<float>(total);
  Sum running = 0;
  for (int i = 0; i < count; i++) {
    running += weights[i];
    if (target < static_cast<float>(running)) return i;
  }
  return count - 1;
}
}  // namespace

void SetRandomSeed(uint32_t seed) { Source().emplace(seed); }

float RandomValue() {
  // All 2^32 outputs mapped onto [0, 1] with both ends reachable.
  return static_cast<float>(static_cast<double>(Generator()()) / 4294967295.0);
}

int RandomRange(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
  // Multiply-shift keeps the result the same on every platform (the standard distributions do not).
  const uint64_t pick = (static_cast<uint64_t>(Generator()()) * span) >> 32;
  return static_cast<int>(minInclusive + static_cast<int64_t>(pick));
}

int IndexByWeight(std::span<const int32_t> weights, float r) {
  return PickIndex<int32_t, int64_t>(weights, r);
}
int IndexByWeight(std::span<const float> weights, float r) { return PickIndex<float, float>(weights, r); }

// Every call draws once, even with no weights, so the sequence after it does not depend on that.
int RandomByWeight(std::span<const int32_t> weights) { return IndexByWeight(weights, RandomValue()); }
int RandomByWeight(std::span<const float> weights) { return IndexByWeight(weights, RandomValue()); }

}  // namespace Common::Utils
