/*
 * Looks up child objects, turns hex text into colours, and sorts and parses numbers, keeping no
 * state between calls. The parsing helpers report failure by return value alone; the public
 * functions log the caller's original text and hand back a null, default or zero result.
 */
#include "common/utils/utils.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include "engine/core/log.h"

namespace Common::Utils {

eng::GameObject* Find(const eng::GameObject* go, std::string_view path) {
  if (!go) {
    eng::LogError("Find: no object to look under for \"" + std::string(path) + "\"");
    return nullptr;
  }
  eng::GameObject* child = go->Find(path);
  if (!child) eng::LogError("Find: \"" + go->FullPath() + "\" has no child \"" + std::string(path) + "\"");
  return child;
}

namespace {
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The byte at text[at], text[at + 1]; -1 when either is not a hex digit.
int HexByte(const std::string& text, size_t at) {
  // Reads two characters without a bounds check, so the caller must make sure at + 1 lies inside
  // the text. "80" gives 8 * 16 + 0 = 128.
  int hi = HexDigit(text[at]), lo = HexDigit(text[at + 1]);
  return hi < 0 || lo < 0 ? -1 : hi * 16 + lo;
}

// `what` must not be empty: an empty string is found at any position and erases nothing, so the
// loop would not end.
void RemoveAll(std::string& s, std::string_view what) {
  for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at)) s.erase(at, what.size());
}

std::string_view Trim(std::string_view s) {
  const char* blanks = " \t\r\n\v\f";
  size_t b = s.find_first_not_of(blanks);
  // Blank text has no first character to keep, and substr(npos) would throw.
  if (b == std::string_view::npos) return {};
  size_t e = s.find_last_not_of(blanks);
  return s.substr(b, e - b + 1);
}

// Integer text: blanks around, an optional sign, then digits only.
template <class I>
bool ParseInteger(std::string_view text, I& out) {
  std::string_view s = Trim(text);
  if (!s.empty() && s.front() == '+') {
    // from_chars accepts a leading '-' but not '+', so the plus is dropped here; the next test
    // keeps "+-5" from passing as -5.
    s.remove_prefix(1);
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) return false;
  }
  if (s.empty()) return false;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size();
}

void ReportNumber(std::string_view text, const char* kind) {
  eng::LogError("\"" + std::string(text) + "\" is not " + kind);
}
}  // namespace

eng::Color HexToColor(std::string_view hex) {
  std::string s(hex);
  RemoveAll(s, "0x");
  RemoveAll(s, "#");
  if (s.size() < 6) {
    eng::LogError("HexToColor: \"" + std::string(hex) + "\" is too short for a colour");
    return {};
  }
  int r = HexByte(s, 0), g = HexByte(s, 2), b = HexByte(s, 4);
  // "#FF8000" leaves FF8000, so r is 255, g 128, b 0, and a is 255 for want of a fourth pair.
  int a = s.size() == 8 ? HexByte(s, 6) : 255;
  if (r < 0 || g < 0 || b < 0 || a < 0) {
    eng::LogError("HexToColor: \"" + std::string(hex) + "\" is not hexadecimal");
    return {};
  }
  return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

std::string SetTextHexColor(std::string_view str, std::string_view hex) {
  std::string out = "<color=";
  out.append(hex);
  out += '>';
  out.append(str);
  out += "</color>";
  return out;
}

void Sort(std::vector<SortData>& list) {
  const size_t n = list.size();
  // A pass carries the largest remaining key to the end, so the inner loop shrinks by i: 3, 1, 2
  // becomes 1, 2, 3 in one pass. With i < n - 1 the unsigned n - 1 would wrap for an empty list.
  for (size_t i = 0; i + 1 < n; i++)
    for (size_t j = 0; j + 1 < n - i; j++)
      if (list[j].num > list[j + 1].num) std::swap(list[j], list[j + 1]);
}

void Sort(std::span<int32_t> values) {
  // Same result as the bubble sort above for integers, without its quadratic cost.
  std::stable_sort(values.begin(), values.end());
}

int32_t ToInt(std::string_view text) {
  int32_t v = 0;
  if (ParseInteger(text, v)) return v;
  ReportNumber(text, "a 32-bit integer");
  return 0;
}

int64_t Tolong(std::string_view text) {
  int64_t v = 0;
  if (ParseInteger(text, v)) return v;
  ReportNumber(text, "a 64-bit integer");
  return 0;
}

float ToFloat(std::string_view text) {
  std::string_view s = Trim(text);
  bool signed_ = false;
  if (!s.empty() && s.front() == '+') {
    s.remove_prefix(1);
    signed_ = true;
  }
  float v = 0;
  if (!s.empty() && !(signed_ && (s.front() == '+' || s.front() == '-'))) {
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
    if (ec == std::errc() && end == s.data() + s.size()) return v;
  }
  ReportNumber(text, "a number");
  return 0;
}

float GetMathfDis(float a, float b) { return std::fabs(a - b); }

// A bar 200 wide at f = 0.25 gives -150; f = 1.2 would give 40 and is held at 0.
float GetFillX(float width, float f) {
  float x = (f - 1) * width;
  return x > 0 ? 0 : x;
}

}  // namespace Common::Utils
