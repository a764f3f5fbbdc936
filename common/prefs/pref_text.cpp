/*
 * Converts numbers to text and back. Both readers trim the text, take off one sign, check what
 * remains against their own grammar and then call std::from_chars, which ignores the locale; a
 * refusal comes back as an empty optional. The writer lets std::to_chars choose the digits and
 * swaps its point for the caller's separator. The public functions only fix the number type, and
 * the separator lookup at the end is the one place that asks the C locale.
 */
#include "common/prefs/pref_text.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <limits>
#include <system_error>

namespace Common::PrefText {
namespace {

// The range covers tab, line feed, vertical tab, form feed and carriage return. Unlike
// std::isspace this does not depend on the locale, and negative char values are fine.
bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
  return s;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const char x = (a[i] >= 'A' && a[i] <= 'Z') ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
    const char y = (b[i] >= 'A' && b[i] <= 'Z') ? static_cast<char>(b[i] - 'A' + 'a') : b[i];
    if (x != y) return false;
  }
  return true;
}

template <class Int>
std::optional<Int> ParseInteger(std::string_view text) {
  std::string_view s = Trim(text);
  bool negative = false;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  // Blank text and a lone sign both end here.
  if (s.empty()) return std::nullopt;
  for (char c : s) {
    if (!IsDigit(c)) return std::nullopt;
  }
  // Read as the unsigned magnitude so that the most negative value parses too.
  using U = std::make_unsigned_t<Int>;
  U magnitude = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), magnitude);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  // The negative side reaches one further: for int32_t, "-2147483648" has the magnitude 2147483648
  // and passes, while the same digits without the sign exceed 2147483647 and give nothing.
  const U limit = negative ? U(std::numeric_limits<Int>::max()) + 1 : U(std::numeric_limits<Int>::max());
  if (magnitude > limit) return std::nullopt;
  if (!negative) return static_cast<Int>(magnitude);
  // The lowest value is returned directly, because its magnitude has no positive counterpart in
  // Int and negating it would overflow.
  return magnitude == limit ? std::numeric_limits<Int>::min()
                            : static_cast<Int>(-static_cast<Int>(magnitude));
}

template <class Real>
std::optional<Real> ParseReal(std::string_view text) {
  std::string_view s = Trim(text);
  bool negative = false;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  if (EqualsNoCase(s, "infinity")) {
    return negative ? -std::numeric_limits<Real>::infinity() : std::numeric_limits<Real>::infinity();
  }
  // A sign before this word is accepted and dropped.
  if (EqualsNoCase(s, "nan")) return std::numeric_limits<Real>::quiet_NaN();
  // Check the grammar here: from_chars alone would also take "inf", hex and a trailing rest.
  size_t i = 0;
  // Counts the digits on both sides of the point together, so "5." and ".5" pass while "." alone
  // does not.
  size_t digits = 0;
  while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
  }
  if (digits == 0) return std::nullopt;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    const size_t start = i;
    while (i < s.size() && IsDigit(s[i])) ++i;
    // An exponent mark needs at least one digit: "1e" and "1e+" are refused.
    if (i == start) return std::nullopt;
  }
  if (i != s.size()) return std::nullopt;
  Real value = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (ec == std::errc::result_out_of_range) {
    // Too small reads as zero, too large does not fit. Which one: a negative exponent, or no
    // exponent and a zero integer part, can only be too small.
    const size_t e = s.find_first_of("eE");
    const bool tiny = e != std::string_view::npos
                          ? (e + 1 < s.size() && s[e + 1] == '-')
                          : s.substr(0, s.find('.')).find_first_not_of('0') == std::string_view::npos;
    if (!tiny) return std::nullopt;
    value = 0;
  } else if (ec != std::errc() || end != s.data() + s.size()) {
    return std::nullopt;
  }
  // Applying the sign last keeps negative zero: "-0" reads as -0.0, which FormatReal writes as
  // "-0" again.
  return negative ? -value : value;
}

template <class Real>
std::string FormatReal(Real value, std::string_view separator) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
  char buffer[64] = {};
  // Without a format argument to_chars takes the shorter of fixed and scientific notation, so
  // 100000 becomes "1e+05", a form ParseReal accepts. It writes no terminating NUL, hence the loop
  // that stops at end.
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  if (ec != std::errc()) return "0";
  std::string out;
  for (const char* p = buffer; p != end; ++p) {
    if (*p == '.') {
      out += separator;
    } else {
      out.push_back(*p);
    }
  }
  return out;
}

}  // namespace

std::optional<int32_t> ParseInt(std::string_view text) { return ParseInteger<int32_t>(text); }
std::optional<int64_t> ParseLong(std::string_view text) { return ParseInteger<int64_t>(text); }
std::optional<float> ParseFloat(std::string_view text) { return ParseReal<float>(text); }
std::optional<double> ParseDouble(std::string_view text) { return ParseReal<double>(text); }

std::string FormatFloat(float value, std::string_view decimalSeparator) {
  return FormatReal(value, decimalSeparator);
}
std::string FormatDouble(double value, std::string_view decimalSeparator) {
  return FormatReal(value, decimalSeparator);
}

std::string DeviceDecimalSeparator() {
  const std::lconv* conv = std::localeconv();
  if (conv == nullptr || conv->decimal_point == nullptr || conv->decimal_point[0] == '\0') return ".";
  // Returned as a copy, since a later localeconv or setlocale call may overwrite what the pointer
  // refers to.
  return conv->decimal_point;
}

}  // namespace Common::PrefText
