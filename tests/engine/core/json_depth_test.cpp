/*
 * Checks the bracket depth count, and the parser that uses a depth limit to refuse deeply nested
 * text with a reason.
 */
#include "engine/core/json_depth.h"

#include <gtest/gtest.h>

namespace eng {
namespace {

// In the third case the depth goes 1, 2, 3 at "b", falls back to 1, and reaches 2 at "c", so the
// answer is the peak of 3.
TEST(JsonDepth, CountsBracketsOutsideStringsOnly) {
  const struct {
    const char* text;
    int depth;
  } cases[] = {
      {"7", 0},
      {"[]", 1},
      {R"({"a": [1, {"b": 2}], "c": {}})", 3},
      {R"("[[[{{")", 0},
      {R"(["\"[[", "\\", [0]])", 2},  // an escaped quote does not end the string; "\\" does
      {"[[[", 3},                     // not JSON, but as deep as it goes
  };
  for (const auto& c : cases) EXPECT_EQ(JsonNestingDepth(c.text), c.depth) << c.text;
}

TEST(JsonDepth, ParsesUpToTheLimitAndRefusesBeyondItWithAReason) {
  auto nested = [](int n) { return std::string(n, '[') + std::string(n, ']'); };
  std::string error;
  // The limit is inclusive: 256 levels parse and 257 are refused.
  EXPECT_FALSE(ParseJsonWithin<nlohmann::json>(nested(kMaxJsonDepth), &error).is_discarded());
  EXPECT_EQ(error, "");
  EXPECT_TRUE(ParseJsonWithin<nlohmann::ordered_json>(nested(kMaxJsonDepth + 1), &error).is_discarded());
  EXPECT_EQ(error, "nested deeper than 256 levels");
  EXPECT_TRUE(ParseJsonWithin<nlohmann::json>(nested(100000), &error).is_discarded());
  EXPECT_TRUE(ParseJsonWithin<nlohmann::json>("{\"a\":", &error).is_discarded());
  EXPECT_EQ(error, "not valid JSON");
  // The last argument replaces the default limit; "[[1]]" has depth 2, over a limit of 1.
  EXPECT_TRUE(ParseJsonWithin<nlohmann::json>("[[1]]", &error, 1).is_discarded());
}

}  // namespace
}  // namespace eng
