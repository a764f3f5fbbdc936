// The audio table we ship and the clips the build made from content/sounds/game.json agree, and
// the clips are fit to hear: no clipping, no offset, music that loops without a click, a scale
// that rises.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/table/tbl_audio.h"
#include "engine/audio/audio_clip.h"
#include "engine/bundle/bundle.h"
#include "engine/core/log.h"

namespace Common {
namespace {

constexpr int kRate = 44100;

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

uint32_t U32(const std::string& b, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; i--) v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<size_t>(i)]);
  return v;
}

// The samples of a 16-bit mono 44.1 kHz PCM WAV; empty (with a failure) for anything else.
std::vector<int16_t> Samples(const std::string& name, const std::string& wav) {
  std::vector<int16_t> out;
  if (wav.size() < 12 || wav.compare(0, 4, "RIFF") != 0 || wav.compare(8, 4, "WAVE") != 0) {
    ADD_FAILURE() << name << ": not a WAV";
    return out;
  }
  bool formatOk = false;
  for (size_t at = 12; at + 8 <= wav.size();) {
    const std::string id = wav.substr(at, 4);
    const uint32_t size = U32(wav, at + 4);
    if (id == "fmt " && size >= 16) {
      formatOk = (U32(wav, at + 8) & 0xffff) == 1 && (U32(wav, at + 8) >> 16) == 1 &&
                 U32(wav, at + 12) == kRate && (U32(wav, at + 20) >> 16) == 16;
    } else if (id == "data" && at + 8 + size <= wav.size()) {
      out.resize(size / 2);
      std::memcpy(out.data(), wav.data() + at + 8, out.size() * 2);
    }
    at += 8 + size + (size & 1);
  }
  EXPECT_TRUE(formatOk) << name << ": expected 16-bit mono PCM at 44100 Hz";
  EXPECT_FALSE(out.empty()) << name << ": no samples";
  return out;
}

// Fundamental of a steady stretch by autocorrelation: the shortest lag that matches almost as well
// as the best one (so an octave below is never taken), refined between samples.
double Fundamental(const std::vector<int16_t>& s, size_t from, size_t count) {
  const size_t minLag = kRate / 2500, maxLag = kRate / 80;
  if (s.size() < from + count + maxLag + 1) return 0;
  std::vector<double> r(maxLag + 2, 0.0);
  double best = 0;
  for (size_t lag = minLag; lag <= maxLag + 1; lag++) {
    double sum = 0;
    for (size_t i = from; i < from + count; i++) sum += static_cast<double>(s[i]) * s[i + lag];
    r[lag] = sum;
    if (lag <= maxLag) best = std::max(best, sum);
  }
  for (size_t lag = minLag + 1; lag <= maxLag; lag++) {
    if (r[lag] >= 0.9 * best && r[lag] >= r[lag - 1] && r[lag] >= r[lag + 1]) {
      const double denom = r[lag - 1] - 2 * r[lag] + r[lag + 1];
      const double shift = denom != 0 ? 0.5 * (r[lag - 1] - r[lag + 1]) / denom : 0.0;
      return kRate / (static_cast<double>(lag) + shift);
    }
  }
  return 0;
}

struct Shipped : ::testing::Test {
  TBL_Dic<TBL_AudioData> rows;
  std::unique_ptr<eng::Bundle> bundle;
  std::map<std::string, std::vector<int16_t>> clips;  // by clip name

  void SetUp() override {
    eng::LogCapture log;
    ASSERT_TRUE(
        TBL_Audio::Fill(rows, ReadText(std::string(PUZZLES_SOURCE_DIR) + "/content/tables/TBL_Audio.json")))
        << log.Text();
    bundle =
        eng::Bundle::OpenFile(std::string(PUZZLES_BINARY_DIR) + "/content/StreamingAssets/Android/res/audio");
    ASSERT_NE(bundle, nullptr) << "the build packs the \"Audio\" bundle";
    for (const TBL_AudioData& row : rows) {
      std::optional<std::string> bytes = bundle->Read(row.name + ".wav");
      ASSERT_TRUE(bytes) << "row " << row.Key << ": no clip \"" << row.name << "\" in the bundle";
      EXPECT_NE(eng::AudioClip::FromBytes(row.name,
                                          {reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()}),
                nullptr)
          << row.name;
      clips[row.name] = Samples(row.name, *bytes);
    }
  }
  const std::vector<int16_t>& Clip(int key) { return clips[rows.Find(std::to_string(key))->name]; }
};

TEST_F(Shipped, EveryRowFromOneToSixteenNamesAPackedClipAtAGentleVolume) {
  for (int key = 1; key <= 16; key++) {
    const TBL_AudioData* row = rows.Find(std::to_string(key));
    ASSERT_NE(row, nullptr) << key;
    EXPECT_GE(row->volume, 40) << key;
    EXPECT_LE(row->volume, 100) << key;
    EXPECT_EQ(row->loop, key == 12) << key << ": only the music loops";
    const double seconds = static_cast<double>(Clip(key).size()) / kRate;
    if (key == 12) {
      EXPECT_GE(seconds, 60.0) << "the music runs a minute before it repeats";
    } else {
      EXPECT_LT(seconds, 3.0) << key << ": effects are short";
    }
  }
}

TEST_F(Shipped, ClipsNeitherClipNorCarryAnOffset) {
  for (const auto& [name, s] : clips) {
    int peak = 0;
    double sum = 0, squares = 0;
    for (int16_t v : s) {
      peak = std::max(peak, std::abs(static_cast<int>(v)));
      sum += v;
      squares += static_cast<double>(v) * v;
    }
    const double n = static_cast<double>(s.size());
    EXPECT_LT(peak, 32000) << name << " reaches full scale";
    EXPECT_GT(peak, 4000) << name << " is too quiet to hear";
    EXPECT_LT(std::abs(sum / n), 0.002 * 32768) << name << " sits off zero";
    const double rmsDb = 20 * std::log10(std::sqrt(squares / n) / 32768);
    EXPECT_GT(rmsDb, -35) << name;
  }
}

TEST_F(Shipped, MusicIsQuietAndLoopsWithoutAJumpAtTheSeam) {
  const std::vector<int16_t>& music = Clip(12);
  ASSERT_GT(music.size(), 2u);
  double squares = 0;
  int largestStep = 0;
  for (size_t i = 1; i < music.size(); i++) {
    squares += static_cast<double>(music[i]) * music[i];
    largestStep = std::max(largestStep, std::abs(music[i] - music[i - 1]));
  }
  // Heard at the row's volume, the music stays well under the effects.
  const double rms = std::sqrt(squares / static_cast<double>(music.size())) / 32768;
  const double played = rms * rows.Find("12")->volume / 100.0;
  EXPECT_LT(20 * std::log10(played), -18);
  // The last sample runs into the first as any two neighbours do, and the slope carries on too.
  const int seam = std::abs(music.front() - music.back());
  EXPECT_LE(seam, largestStep);
  EXPECT_LT(seam, 1500);
  const int slopeBefore = music[music.size() - 1] - music[music.size() - 2];
  const int slopeAfter = music[1] - music[0];
  EXPECT_LT(std::abs(slopeAfter - slopeBefore), 600);
  // No silent gap at either end: the loop is full all the way round.
  auto loudness = [&](size_t from) {
    double e = 0;
    for (size_t i = from; i < from + kRate / 10; i++) e += static_cast<double>(music[i]) * music[i];
    return std::sqrt(e / (kRate / 10)) / 32768;
  };
  EXPECT_GT(loudness(0), rms / 8);
  EXPECT_GT(loudness(music.size() - kRate / 10), rms / 8);
}

TEST_F(Shipped, TheEightScaleNotesRiseInPitch) {
  double previous = 0;
  for (int key = 4; key <= 11; key++) {
    const std::vector<int16_t>& note = Clip(key);
    const double hz = Fundamental(note, kRate / 100, kRate / 20);
    EXPECT_GT(hz, 200) << key;
    EXPECT_LT(hz, 2000) << key;
    if (previous > 0) {
      // At least a whole tone above the last one (the scale has no smaller step than that).
      EXPECT_GT(hz / previous, 1.09) << key << ": " << hz << " Hz after " << previous << " Hz";
    }
    previous = hz;
  }
}

}  // namespace
}  // namespace Common
