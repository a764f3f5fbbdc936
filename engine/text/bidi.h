#pragma once
// A small bidirectional algorithm for labels: the paragraph direction comes from the first strong
// character, and the weak/neutral rules of UAX #9 resolve levels so that Latin words and numbers
// inside Arabic keep their left-to-right order. Explicit embeddings, overrides and isolates are
// not supported (their controls are ignored).
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace eng {

/// True when the first strong character of `paragraph` is right-to-left (Arabic, Hebrew, RLM);
/// false for a left-to-right one or when there is none.
bool IsRtlParagraph(std::u32string_view paragraph);

/// Embedding level of every character of one paragraph (no line breaks inside): 0 or 2 for
/// left-to-right text, 1 for right-to-left. The paragraph level is 1 when `rtl`, else 0.
std::vector<uint8_t> ResolveBidiLevels(std::u32string_view paragraph, bool rtl);

/// Visual order of items with the given levels, leftmost first, as indices into `levels`
/// (runs at odd levels read right to left; higher levels nest inside lower ones).
std::vector<int> VisualOrder(std::span<const uint8_t> levels);

}  // namespace eng
