// sound_maker beyond one segment list: layers mixed together, chords, notes that ring on over
// what follows, and loops whose end runs straight into their start.
#include <gtest/gtest.h>

#include <algorithm>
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

constexpr int kRate = 44100;

std::vector<int16_t> ReadSamples(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  const std::string b = ss.str();
  std::vector<int16_t> s;
  if (b.size() < 44) return s;
  s.resize((b.size() - 44) / 2);
  std::memcpy(s.data(), b.data() + 44, s.size() * 2);
  return s;
}

tools_test::RunResult RunMaker(const ScratchDir& dir, const std::string& recipe) {
  dir.Write("recipe.json", recipe);
  return RunTool(SOUND_MAKER, {(dir.Path() / "recipe.json").string(), (dir.Path() / "out").string()},
                 dir.Path() / "log.txt");
}

std::vector<int16_t> Make(const ScratchDir& dir, const std::string& recipe, const std::string& sound) {
  auto r = RunMaker(dir, recipe);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  return ReadSamples(dir.Path() / "out" / (sound + ".wav"));
}

size_t At(double seconds) { return static_cast<size_t>(seconds * kRate); }

int Peak(const std::vector<int16_t>& s, size_t from, size_t to) {
  int peak = 0;
  for (size_t i = from; i < std::min(to, s.size()); i++)
    peak = std::max(peak, std::abs(static_cast<int>(s[i])));
  return peak;
}

// Sign changes per second over [from, to): twice the pitch of a pure tone.
double Pitch(const std::vector<int16_t>& s, size_t from, size_t to) {
  int crossings = 0;
  for (size_t i = from + 1; i < to; i++) crossings += (s[i - 1] < 0) != (s[i] < 0);
  return crossings / 2.0 / (static_cast<double>(to - from) / kRate);
}

int LargestStep(const std::vector<int16_t>& s) {
  int step = 0;
  for (size_t i = 1; i < s.size(); i++) step = std::max(step, std::abs(s[i] - s[i - 1]));
  return step;
}

TEST(SoundMakerLayers, LayersSoundTogetherFromTheirOwnStartTimes) {
  ScratchDir dir;
  auto s = Make(dir, R"({"sounds": {"two": {"layers": [
      {"segments": [{"from": 440, "duration": 0.4, "sustain": 1}]},
      {"start": 0.2, "volume": 1, "segments": [{"from": 1320, "duration": 0.4, "sustain": 1}]}]}}})",
                "two");
  ASSERT_NEAR(static_cast<double>(s.size()), 0.6 * kRate, 2) << "as long as the layer that ends last";
  EXPECT_NEAR(Pitch(s, At(0.02), At(0.18)), 440, 10) << "the first layer alone";
  EXPECT_NEAR(Pitch(s, At(0.42), At(0.58)), 1320, 10) << "the second alone";
  // Both at once: louder than either alone, and not a tone of either pitch.
  EXPECT_GT(Peak(s, At(0.22), At(0.38)), Peak(s, At(0.02), At(0.18)) * 1.3);
}

TEST(SoundMakerLayers, ChordsAndRingsOverlapWhatFollows) {
  ScratchDir dir;
  // The chord rings on for 0.2 s over the rest that follows it; without "ring" the rest is silent.
  auto s = Make(dir, R"({"sounds": {"c": {"segments": [
      {"from": ["C4", "E4", "G4"], "duration": 0.2, "ring": 0.2, "sustain": 1, "release": 0.15, "detune": 6},
      {"wave": "rest", "duration": 0.2}]}}})",
                "c");
  ASSERT_NEAR(static_cast<double>(s.size()), 0.4 * kRate, 2);
  EXPECT_GT(Peak(s, At(0.22), At(0.3)), 3000) << "still ringing inside the rest";
  EXPECT_LT(Peak(s, s.size() - 16, s.size()), 600) << "and faded by the end";

  // A ring past the last segment makes the sound longer, since it is heard.
  auto t =
      Make(dir, R"({"sounds": {"t": {"segments": [{"from": 440, "duration": 0.1, "ring": 0.3}]}}})", "t");
  EXPECT_NEAR(static_cast<double>(t.size()), 0.4 * kRate, 2);
}

TEST(SoundMakerLayers, LoopsWrapWhatRingsPastTheEndIntoTheStart) {
  ScratchDir dir;
  // A note at the very end whose ring and echo run over the seam: they must come back at the start.
  auto s = Make(dir, R"({"sounds": {"l": {"loop": true, "echo": {"delay": 0.3, "feedback": 0.3, "mix": 0.4},
      "lowpass": 6000, "segments": [
      {"wave": "rest", "duration": 0.6},
      {"from": 220, "duration": 0.4, "ring": 0.3, "sustain": 1, "release": 0.3}]}}})",
                "l");
  ASSERT_EQ(s.size(), At(1.0)) << "a loop is exactly as long as its segments";
  EXPECT_GT(Peak(s, 0, At(0.05)), 2000) << "the ring carries on at the start";
  EXPECT_GT(Peak(s, At(0.4), At(0.55)), 1000) << "the echo of the wrapped note comes round";
  // Nothing fades at the ends: the seam is as smooth as any step inside.
  EXPECT_GT(std::abs(static_cast<int>(s.back())) + std::abs(static_cast<int>(s.front())), 0);
  EXPECT_LE(std::abs(s.front() - s.back()), LargestStep(s));
  double sum = 0;
  for (int16_t v : s) sum += v;
  EXPECT_LT(std::abs(sum / static_cast<double>(s.size())), 20) << "no offset";

  // Loops may run past the one-shot limit of 60 s.
  auto longLoop = Make(dir, R"({"sounds": {"m": {"loop": true, "segments": [
      {"wave": "rest", "duration": 30}, {"wave": "rest", "duration": 30}, {"from": 300, "duration": 5}]}}})",
                       "m");
  EXPECT_EQ(longLoop.size(), At(65.0));
}

TEST(SoundMakerLayers, BadLayersChordsAndLoopsFailNamingTheField) {
  struct Case {
    const char* what;
    const char* recipe;
    const char* message;
  };
  const Case cases[] = {
      {"loop with a tail",
       R"({"sounds": {"a": {"loop": true, "tail": 1, "segments": [{"from": 440, "duration": 1}]}}})",
       "\"tail\""},
      {"loop not a flag", R"({"sounds": {"a": {"loop": 1, "segments": [{"from": 440, "duration": 1}]}}})",
       "\"loop\""},
      {"chord with a sweep",
       R"({"sounds": {"a": {"segments": [{"from": ["C4", "E4"], "to": "G4", "duration": 1}]}}})", "chord"},
      {"empty chord", R"({"sounds": {"a": {"segments": [{"from": [], "duration": 1}]}}})", "chord"},
      {"bad chord note", R"({"sounds": {"a": {"segments": [{"from": ["C4", "X9"], "duration": 1}]}}})",
       "pitch"},
      {"layers not a list", R"({"sounds": {"a": {"layers": {"segments": []}}}})", "\"layers\""},
      {"layer without segments", R"({"sounds": {"a": {"layers": [{"volume": 1}]}}})", "layer 1"},
      {"layer volume",
       R"({"sounds": {"a": {"layers": [{"volume": 2, "segments": [{"from": 440, "duration": 1}]}]}}})",
       "\"volume\""},
      {"negative ring", R"({"sounds": {"a": {"segments": [{"from": 440, "duration": 1, "ring": -1}]}}})",
       "\"ring\""},
      {"ring past the one-shot limit",
       R"({"sounds": {"a": {"segments": [{"from": 440, "duration": 30}, {"from": 440, "duration": 29, "ring": 2}]}}})",
       "longer than 60"},
      {"loop too long",
       R"({"sounds": {"a": {"loop": true, "layers": [{"start": 170, "segments": [{"from": 440, "duration": 11}]}]}}})",
       "longer than 180"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    auto r = RunMaker(dir, c.recipe);
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
    EXPECT_FALSE(fs::exists(dir.Path() / "out"));
  }
}

}  // namespace
