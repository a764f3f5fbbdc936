#pragma once
// Numbers as the preference stores write them as text and read them back. The readers accept
// what the stored format's own readers accepted, so entries written by earlier builds still parse.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Common::PrefText {

/// Decimal integer: leading and trailing white space and one leading sign allowed ("  -12 ").
/// Nothing when the text has anything else or the number does not fit.
std::optional<int32_t> ParseInt(std::string_view text);
std::optional<int64_t> ParseLong(std::string_view text);

/// Floating-point number with a decimal point: white space around, a leading sign, an exponent
/// ("1.5", "-.5e3", " 2 ") and the words NaN / Infinity / -Infinity. Commas are not accepted
/// (callers turn a decimal comma into a point first). Nothing when it does not parse or is out of
/// the type's range.
std::optional<float> ParseFloat(std::string_view text);
std::optional<double> ParseDouble(std::string_view text);

/// Shortest text that reads back to the same value, with `decimalSeparator` in place of the
/// point ("1.5" or "1,5"); NaN, Infinity and -Infinity for the special values.
std::string FormatFloat(float value, std::string_view decimalSeparator = ".");
std::string FormatDouble(double value, std::string_view decimalSeparator = ".");

/// The decimal separator of the C library's current numeric locale ("." unless set otherwise).
std::string DeviceDecimalSeparator();

}  // namespace Common::PrefText
