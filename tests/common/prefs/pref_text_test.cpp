/*
 * Pins the text grammar that stored numbers are read with and the text they are written as. Tables
 * of input and expected value drive the parsers, with an empty optional standing for refused text;
 * the last test then feeds the formatters' output back into the matching parser. The tests share
 * no state, so they can run in any order.
 */
#include "common/prefs/pref_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace Common::PrefText {
namespace {

TEST(PrefTextTest, ParseIntAcceptsSignAndWhiteSpaceOnly) {
  struct Case {
    const char* text;
    std::optional<int32_t> value;
  } cases[] = {
      {"0", 0},
      {"42", 42},
      {"-5", -5},
      {"+7", 7},
      {" \t12\n", 12},
      {"007", 7},
      {"2147483647", 2147483647},
      {"-2147483648", std::numeric_limits<int32_t>::min()},
      {"2147483648", {}},
      {"", {}},
      {"-", {}},
      {"abc", {}},
      {"1.5", {}},
      {"1 2", {}},
      {"--1", {}},
      {"0x10", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseInt(c.text), c.value) << '"' << c.text << '"';
}

TEST(PrefTextTest, ParseLongCoversSixtyFourBits) {
  EXPECT_EQ(ParseLong("-9223372036854775808"), std::numeric_limits<int64_t>::min());
  EXPECT_EQ(ParseLong("9223372036854775807"), std::numeric_limits<int64_t>::max());
  // One past the largest 64-bit value gives nothing; it neither wraps round to a negative number
  // nor sticks at the maximum.
  EXPECT_EQ(ParseLong("9223372036854775808"), std::nullopt);
  EXPECT_EQ(ParseLong("12345678901"), 12345678901);
}

TEST(PrefTextTest, ParseFloatGrammar) {
  struct Case {
    const char* text;
    std::optional<float> value;
  } cases[] = {
      {"1.5", 1.5f},   {"-0.25", -0.25f},    {" 2 ", 2.f},   {"+3", 3.f}, {".5", 0.5f},    {"5.", 5.f},
      {"1e3", 1000.f}, {"-1.5E-2", -0.015f}, {"1e-60", 0.f}, {"1,5", {}}, {"1.000.5", {}}, {"", {}},
      {".", {}},       {"e5", {}},           {"1e", {}},     {"inf", {}}, {"0x1p3", {}},   {"1e60", {}},
      {"1.5x", {}},
  };
  // Underflow and overflow differ: "1e-60" is too small for a float and reads as 0, while "1e60"
  // is too large and is refused.
  for (const Case& c : cases) EXPECT_EQ(ParseFloat(c.text), c.value) << '"' << c.text << '"';
  EXPECT_EQ(ParseFloat("Infinity"), std::numeric_limits<float>::infinity());
  EXPECT_EQ(ParseFloat("-Infinity"), -std::numeric_limits<float>::infinity());
  // NaN compares unequal even to itself, so EXPECT_EQ could not check this value.
  EXPECT_TRUE(std::isnan(*ParseFloat("NaN")));
  EXPECT_EQ(ParseDouble("1e60"), 1e60);
}

TEST(PrefTextTest, FormatReadsBackExactly) {
  const float floats[] = {0.f, 1.5f, -0.1f, 1.f / 3.f, 16777216.f, 1e-30f, 3.4e38f};
  // There is no tolerance, so the formatter must write enough digits: 1/3 cut to "0.333" would
  // read back as another float.
  for (float f : floats) EXPECT_EQ(ParseFloat(FormatFloat(f)), f) << FormatFloat(f);
  const double doubles[] = {0.1, -2.5e-300, 1.0 / 7.0};
  for (double d : doubles) EXPECT_EQ(ParseDouble(FormatDouble(d)), d) << FormatDouble(d);
  EXPECT_EQ(FormatFloat(1.5f, ","), "1,5");
  EXPECT_EQ(FormatFloat(-std::numeric_limits<float>::infinity()), "-Infinity");
  EXPECT_EQ(FormatDouble(std::nan("")), "NaN");
}

}  // namespace
}  // namespace Common::PrefText
