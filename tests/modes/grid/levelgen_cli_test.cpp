// The grid modes' level generators' command line (grid_tools::ReadArgs): every kind of option
// set from its word, a later word winning, and a refusal for an unknown word or a missing value.
#include "game/modes/grid/tools/levelgen_cli.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Parsed {
  bool ok = false;
  std::string out;
  bool report = false;
  int levels = -1;
  uint32_t seed32 = 0;
  uint64_t seed64 = 0;
};

Parsed Read(std::vector<std::string> words) {
  words.insert(words.begin(), "levelgen");
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  Parsed p;
  p.ok = grid_tools::ReadArgs(static_cast<int>(argv.size()), argv.data(),
                              {{"--out", &p.out},
                               {"--report", &p.report},
                               {"--levels", &p.levels},
                               {"--seed", &p.seed64},
                               {"--seed32", &p.seed32}},
                              "usage: levelgen [--out F] [--report] [--levels N] [--seed N] [--seed32 N]");
  return p;
}

TEST(LevelgenCliTest, OptionsSetTheirVariablesAndBadWordsAreRefused) {
  Parsed p = Read({"--report", "--out", "a/b", "--levels", "12", "--seed", "18446744073709551615", "--seed32",
                   "4294967297", "--out", "c"});
  EXPECT_TRUE(p.ok);
  EXPECT_TRUE(p.report);
  EXPECT_EQ(p.out, "c");  // the later one
  EXPECT_EQ(p.levels, 12);
  EXPECT_EQ(p.seed64, 18446744073709551615ull);
  EXPECT_EQ(p.seed32, 1u);  // read whole, then cut to 32 bits

  p = Read({});
  EXPECT_TRUE(p.ok);
  EXPECT_FALSE(p.report);
  EXPECT_EQ(p.levels, -1);  // untouched

  for (const std::vector<std::string>& bad : {std::vector<std::string>{"--pool"},
                                              {"report"},
                                              {"--out"},
                                              {"--report", "--levels"},
                                              {"--out", "x", "y"}}) {
    SCOPED_TRACE(bad.front());
    EXPECT_FALSE(Read(bad).ok);
  }
}

}  // namespace
