// sound_maker end to end: synthesises the fixture recipe and checks the WAV files it writes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/tools/tool_run.h"

namespace {

namespace fs = std::filesystem;
using tools_test::RunTool;
using tools_test::ScratchDir;

// Built from the source folder set at compile time, so the test does not depend on its working
// directory.
const fs::path kRecipe = fs::path(PUZZLES_SOURCE_DIR) / "tests/tools/fixtures/sounds/recipe.json";
constexpr int kRate = 44100;

// Reads four bytes, lowest first: 44 AC 00 00 in hex is 68 + 172 * 256 = 44100. The unsigned char
// casts keep bytes of 0x80 and above from sign-extending into the higher bits. The caller must
// make sure that at + 3 is inside the string.
uint32_t U32(const std::string& b, size_t at) {
  return static_cast<uint32_t>(static_cast<unsigned char>(b[at])) |
         static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
         static_cast<uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
         static_cast<uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}
uint16_t U16(const std::string& b, size_t at) {
  return static_cast<uint16_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1])
                                                                       << 8);
}

// Reads a WAV written by the tool, checking every header field on the way; empty on any mismatch.
std::vector<int16_t> ReadWav(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  const std::string b = ss.str();
  std::vector<int16_t> samples;
  EXPECT_GE(b.size(), 44u) << p;
  // EXPECT only records the failure, so this return is what keeps the header reads below inside
  // the string.
  if (b.size() < 44) return samples;
  EXPECT_EQ(b.substr(0, 4), "RIFF");
  // The RIFF size leaves out its own tag and size field, 8 bytes. With 5292 samples the data is
  // 10584 bytes, the file 10628 and this field 10620.
  EXPECT_EQ(U32(b, 4), b.size() - 8);
  EXPECT_EQ(b.substr(8, 8), "WAVEfmt ");
  EXPECT_EQ(U32(b, 16), 16u);     // fmt chunk size
  EXPECT_EQ(U16(b, 20), 1);       // PCM
  EXPECT_EQ(U16(b, 22), 1);       // mono
  EXPECT_EQ(U32(b, 24), 44100u);  // sample rate
  EXPECT_EQ(U32(b, 28), 88200u);  // byte rate
  EXPECT_EQ(U16(b, 32), 2);       // block align
  EXPECT_EQ(U16(b, 34), 16);      // bits
  EXPECT_EQ(b.substr(36, 4), "data");
  EXPECT_EQ(U32(b, 40), b.size() - 44);
  samples.resize((b.size() - 44) / 2);
  // The bytes are copied without conversion, which gives the right samples on a little-endian
  // machine.
  std::memcpy(samples.data(), b.data() + 44, samples.size() * 2);
  return samples;
}

// A failed run is recorded but does not stop here: if no file was written, ReadWav adds its own
// failure and returns an empty vector. Callers therefore check the size before indexing.
std::vector<int16_t> Make(const ScratchDir& dir, const std::string& recipe, const std::string& sound) {
  dir.Write("recipe.json", recipe);
  auto r = RunTool(SOUND_MAKER, {(dir.Path() / "recipe.json").string(), (dir.Path() / "out").string()},
                   dir.Path() / "log.txt");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  return ReadWav(dir.Path() / "out" / (sound + ".wav"));
}

// Largest absolute sample in [from, to), with to cut to the length; an empty range gives 0.
// Working in int lets -32768 count as 32768.
int Peak(const std::vector<int16_t>& s, size_t from = 0, size_t to = SIZE_MAX) {
  int peak = 0;
  for (size_t i = from; i < std::min(to, s.size()); i++)
    peak = std::max(peak, std::abs(static_cast<int>(s[i])));
  return peak;
}

TEST(SoundMaker, FixtureRecipeGivesCleanWavesOfTheRightLength) {
  ScratchDir dir;
  auto r = RunTool(SOUND_MAKER, {kRecipe.string(), (dir.Path() / "out").string()}, dir.Path() / "log.txt");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  struct Expect {
    const char* name;
    double seconds;  // sum of the segment durations plus the tail
  };
  // The tone lasts 0.25 s, about 11025 samples, and the hiss 0.45 s, about 19845. Two samples of
  // tolerance leave room for rounding.
  for (const Expect& e : {Expect{"tone", 0.1 + 0.05 + 0.1}, Expect{"hiss", 0.2 + 0.15 + 0.1}}) {
    SCOPED_TRACE(e.name);
    std::vector<int16_t> s = ReadWav(dir.Path() / "out" / (std::string(e.name) + ".wav"));
    // Must stop the test when empty: front() would be invalid and size() - 16 would wrap round.
    ASSERT_FALSE(s.empty());
    EXPECT_NEAR(static_cast<double>(s.size()), e.seconds * kRate, 2.0);
    // Loud enough to be heard, never at full scale (-32768 would be the one value past it).
    EXPECT_GT(Peak(s), 8000);
    EXPECT_LT(Peak(s), 32000);
    // Silence at both ends, fading rather than jumping.
    EXPECT_EQ(s.front(), 0);
    EXPECT_LT(Peak(s, 0, 16), 600);
    EXPECT_LT(Peak(s, s.size() - 16), 600);
  }
}

TEST(SoundMaker, SegmentJointsAndRestsAreSilentNotClicks) {
  ScratchDir dir;
  // Two full-level squares back to back: without the guard ramps the joint would be a hard edge.
  auto s = Make(dir, R"({"sounds": {"s": {"segments": [
      {"wave": "square", "from": 200, "duration": 0.05, "attack": 0, "decay": 0, "sustain": 1, "release": 0},
      {"wave": "rest", "duration": 0.02},
      {"wave": "square", "from": 300, "duration": 0.05, "attack": 0, "decay": 0, "sustain": 1, "release": 0}]}}})",
                "s");
  ASSERT_EQ(s.size(), static_cast<size_t>(0.12 * kRate));
  // The joints fall near samples 2205 and 3087. Attack and release are 0 in the recipe, so the
  // recipe's own envelope does nothing to soften these edges.
  const size_t joint1 = static_cast<size_t>(0.05 * kRate), joint2 = static_cast<size_t>(0.07 * kRate);
  EXPECT_GT(Peak(s, joint1 / 2 - 100, joint1 / 2 + 100), 20000);  // full level mid-segment
  EXPECT_LT(Peak(s, joint1 - 3, joint1 + 3), 1500);
  // Starts and ends one sample inside the rest, so a joint rounded to the neighbouring sample does
  // not count as sound.
  EXPECT_EQ(Peak(s, joint1 + 1, joint2 - 1), 0);  // the rest is silent
  EXPECT_LT(Peak(s, joint2 - 3, joint2 + 3), 1500);
}

TEST(SoundMaker, NoteNamesAndHzGiveThePitch) {
  struct Case {
    const char* pitch;
    double hz;
  };
  // The pitch is pasted into the recipe as raw JSON, so note names carry their own quotes while
  // 660 goes in as a number.
  const Case cases[] = {
      {"\"A4\"", 440.0}, {"\"C5\"", 523.25}, {"\"F#3\"", 185.0}, {"\"Bb5\"", 932.33}, {"660", 660.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pitch);
    ScratchDir dir;
    auto s = Make(dir,
                  std::string(R"({"sounds": {"n": {"segments": [{"wave": "sine", "duration": 1, "sustain": 1,
                      "from": )") +
                      c.pitch + "}]}}}",
                  "n");
    ASSERT_EQ(s.size(), static_cast<size_t>(kRate));
    int crossings = 0;
    // A pure tone changes sign twice per cycle. Over exactly one second, half the count is the
    // pitch: 880 changes mean 440 Hz.
    for (size_t i = 1; i < s.size(); i++) crossings += (s[i - 1] < 0) != (s[i] < 0);
    EXPECT_NEAR(crossings / 2.0, c.hz, 2.0);
  }
}

TEST(SoundMaker, LoudRecipesAreLimitedBelowFullScale) {
  ScratchDir dir;
  // The echo stacks repeats on a full-level square: far past full scale before the limiter.
  auto s = Make(dir, R"({"sounds": {"loud": {"volume": 1, "echo": {"delay": 0.01, "feedback": 0.9, "mix": 1},
      "segments": [{"wave": "square", "from": 100, "duration": 0.3, "sustain": 1}]}}})",
                "loud");
  ASSERT_FALSE(s.empty());
  EXPECT_LE(Peak(s), 29500);
  // The lower bound matters too: a limiter that squashed the sound far below the ceiling would
  // pass the check above.
  EXPECT_GT(Peak(s), 25000);
}

TEST(SoundMaker, BadRecipesFailNamingTheProblemAndWriteNothing) {
  struct Case {
    const char* what;
    const char* recipe;
    const char* message;
  };
  const Case cases[] = {
      {"not json", "{\"sounds\": {", "expected JSON"},
      {"no sounds", "{\"sounds\": {}}", "expected JSON"},
      {"unknown wave", R"({"sounds": {"a": {"segments": [{"wave": "saw", "from": 440, "duration": 1}]}}})",
       "unknown wave \"saw\""},
      {"no duration", R"({"sounds": {"a": {"segments": [{"from": 440}]}}})", "\"duration\""},
      {"negative duration", R"({"sounds": {"a": {"segments": [{"from": 440, "duration": -1}]}}})",
       "\"duration\""},
      {"bad note", R"({"sounds": {"a": {"segments": [{"from": "H4", "duration": 1}]}}})", "note name"},
      {"pitch above nyquist", R"({"sounds": {"a": {"segments": [{"from": 30000, "duration": 1}]}}})",
       "pitch"},
      {"no pitch", R"({"sounds": {"a": {"segments": [{"wave": "sine", "duration": 1}]}}})", "\"from\""},
      {"sustain above one",
       R"({"sounds": {"a": {"segments": [{"from": 440, "duration": 1, "sustain": 2}]}}})", "\"sustain\""},
      {"name with a path", R"({"sounds": {"../a": {"segments": [{"from": 440, "duration": 1}]}}})",
       "names may"},
      {"empty segments", R"({"sounds": {"a": {"segments": []}}})", "segments"},
      {"echo feedback runaway",
       R"({"sounds": {"a": {"echo": {"delay": 0.1, "feedback": 1.5}, "segments": [{"from": 440, "duration": 1}]}}})",
       "\"feedback\""},
      {"too long",
       R"({"sounds": {"a": {"segments": [{"from": 440, "duration": 30}, {"from": 440, "duration": 30},
          {"from": 440, "duration": 1}]}}})",
       "longer than"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new folder for each case, so output left by one cannot be mistaken for output of the next.
    ScratchDir dir;
    // A good sound first: a bad one later in the recipe must still leave no output at all.
    std::string recipe = c.recipe;
    const std::string head = "{\"sounds\": {\"";
    // Asks whether the recipe starts with head. The broken JSON and the empty "sounds" object do
    // not, so they run unchanged.
    if (recipe.rfind(head, 0) == 0) {  // "A0" sorts before every bad name used here
      // The position is just before the quote that opens the first name, so {"sounds": {"a":
      // becomes {"sounds": {"A0": {...}, "a": and stays valid JSON.
      recipe.insert(head.size() - 1, R"("A0": {"segments": [{"from": 440, "duration": 0.01}]}, )");
    }
    dir.Write("recipe.json", recipe);
    auto r = RunTool(SOUND_MAKER, {(dir.Path() / "recipe.json").string(), (dir.Path() / "out").string()},
                     dir.Path() / "log.txt");
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
    // Not even the output folder may appear, so the tool has to find the error before it creates
    // anything.
    EXPECT_FALSE(fs::exists(dir.Path() / "out"));
  }
  ScratchDir dir;
  auto r = RunTool(SOUND_MAKER, {(dir.Path() / "missing.json").string(), (dir.Path() / "out").string()},
                   dir.Path() / "log.txt");
  EXPECT_NE(r.exitCode, 0);
  // A recipe file that does not exist must be named in the message, not just reported through the
  // exit code.
  EXPECT_NE(r.output.find("missing.json"), std::string::npos) << r.output;
}

}  // namespace
