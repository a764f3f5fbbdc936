#pragma once
// Checked handles: an index into a pool plus the generation of the slot. A handle whose slot has
// been freed (generation moved on) reads as empty, so code can hold one across frames safely.
#include <cstdint>
#include <functional>

namespace eng {

struct Handle {
  uint32_t index = 0;
  uint32_t generation = 0;  // 0 is never a live generation: a default handle is empty
  constexpr bool IsNull() const { return generation == 0; }
  constexpr uint64_t Key() const { return (static_cast<uint64_t>(generation) << 32) | index; }
  static constexpr Handle FromKey(uint64_t key) {
    return {static_cast<uint32_t>(key & 0xffffffffu), static_cast<uint32_t>(key >> 32)};
  }
  constexpr bool operator==(const Handle&) const = default;
};

}  // namespace eng

template <>
struct std::hash<eng::Handle> {
  size_t operator()(const eng::Handle& h) const noexcept { return std::hash<uint64_t>()(h.Key()); }
};
