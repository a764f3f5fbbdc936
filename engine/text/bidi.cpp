#include "engine/text/bidi.h"

#include <algorithm>

#include "engine/text/unicode.h"

namespace eng {
namespace {

using B = BidiClass;

bool IsStrong(B c) { return c == B::L || c == B::R || c == B::AL; }
bool IsNeutral(B c) { return c == B::WS || c == B::ON || c == B::B || c == B::S; }

// Direction a resolved class counts as when neutrals look at their neighbours (rule N1):
// numbers act as right-to-left there.
B StrongForNeutrals(B c) { return c == B::L ? B::L : B::R; }

}  // namespace

bool IsRtlParagraph(std::u32string_view paragraph) {
  for (char32_t c : paragraph) {
    B b = BidiClassOf(c);
    if (b == B::L) return false;
    if (b == B::R || b == B::AL) return true;
  }
  return false;
}

std::vector<uint8_t> ResolveBidiLevels(std::u32string_view paragraph, bool rtl) {
  const size_t n = paragraph.size();
  const B sos = rtl ? B::R : B::L;
  std::vector<B> t(n);
  for (size_t i = 0; i < n; ++i) t[i] = BidiClassOf(paragraph[i]);

  // W1: marks (and the joiners we keep in place of removed BN) take the class before them.
  for (size_t i = 0; i < n; ++i) {
    if (t[i] == B::NSM || t[i] == B::BN) t[i] = i == 0 ? sos : t[i - 1];
  }
  // W2 and W3: European digits after Arabic letters are Arabic numbers; AL is R from then on.
  B lastStrong = sos;
  for (size_t i = 0; i < n; ++i) {
    if (IsStrong(t[i])) lastStrong = t[i];
    if (t[i] == B::EN && lastStrong == B::AL) t[i] = B::AN;
  }
  for (B& c : t) {
    if (c == B::AL) c = B::R;
  }
  // W4: one separator between two numbers of the same kind joins them.
  for (size_t i = 1; i + 1 < n; ++i) {
    if (t[i - 1] == B::EN && t[i + 1] == B::EN && (t[i] == B::ES || t[i] == B::CS)) t[i] = B::EN;
    if (t[i - 1] == B::AN && t[i + 1] == B::AN && t[i] == B::CS) t[i] = B::AN;
  }
  // W5: terminators (currency, percent) next to European digits become digits.
  for (size_t i = 0; i < n; ++i) {
    if (t[i] != B::ET) continue;
    size_t j = i;
    while (j < n && t[j] == B::ET) ++j;
    bool touchesNumber = (i > 0 && t[i - 1] == B::EN) || (j < n && t[j] == B::EN);
    for (size_t k = i; k < j; ++k) t[k] = touchesNumber ? B::EN : B::ON;
    i = j - 1;
  }
  // W6: remaining separators are plain neutrals.
  for (B& c : t) {
    if (c == B::ES || c == B::CS || c == B::ET) c = B::ON;
  }
  // W7: European digits in left-to-right context are simply left-to-right.
  lastStrong = sos;
  for (size_t i = 0; i < n; ++i) {
    if (t[i] == B::L || t[i] == B::R) lastStrong = t[i];
    if (t[i] == B::EN && lastStrong == B::L) t[i] = B::L;
  }
  // N1 and N2: a run of neutrals between two equal directions takes it, else the paragraph's.
  for (size_t i = 0; i < n; ++i) {
    if (!IsNeutral(t[i])) continue;
    size_t j = i;
    while (j < n && IsNeutral(t[j])) ++j;
    B before = i == 0 ? sos : StrongForNeutrals(t[i - 1]);
    B after = j == n ? sos : StrongForNeutrals(t[j]);
    B resolved = before == after ? before : sos;
    for (size_t k = i; k < j; ++k) t[k] = resolved;
    i = j - 1;
  }
  // I1 and I2.
  std::vector<uint8_t> levels(n, rtl ? 1 : 0);
  for (size_t i = 0; i < n; ++i) {
    if (!rtl) {
      if (t[i] == B::R) levels[i] = 1;
      if (t[i] == B::AN || t[i] == B::EN) levels[i] = 2;
    } else if (t[i] == B::L || t[i] == B::EN || t[i] == B::AN) {
      levels[i] = 2;
    }
  }
  return levels;
}

std::vector<int> VisualOrder(std::span<const uint8_t> levels) {
  const int n = static_cast<int>(levels.size());
  std::vector<int> order(n);
  for (int i = 0; i < n; ++i) order[i] = i;
  if (n == 0) return order;
  uint8_t highest = *std::max_element(levels.begin(), levels.end());
  uint8_t lowestOdd = 255;
  for (uint8_t l : levels) {
    if (l % 2 == 1) lowestOdd = std::min(lowestOdd, l);
  }
  if (lowestOdd == 255) return order;
  // L2: from the highest level down to the lowest odd one, reverse every stretch at or above it.
  for (int level = highest; level >= lowestOdd; --level) {
    for (int i = 0; i < n;) {
      if (levels[order[i]] < level) {
        ++i;
        continue;
      }
      int j = i;
      while (j < n && levels[order[j]] >= level) ++j;
      std::reverse(order.begin() + i, order.begin() + j);
      i = j;
    }
  }
  return order;
}

}  // namespace eng
