/*
 * Builds sound files byte by byte in memory and checks that probing them reports the format, rate,
 * channels and length their headers work out to, or an error text when they are no usable sound.
 * Wav and AdpcmWav write RIFF chunks through Put and patch the total size in last, while the
 * shared fixtures supply FLAC and Ogg data. The tests go from good input through damaged input and
 * partial file heads to a chunk declaring far more than it holds, where SDL's allocator is swapped
 * to watch the largest request.
 */
#include "engine/audio/audio_format.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/engine/audio/audio_fixtures.h"

namespace eng {
namespace {

using test::Concat;
using test::OggPage;

std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// Appends the low `bytes` bytes of `v`, lowest first, as RIFF stores its fields: Put(out, 44100,
// 4) adds 44 AC 00 00. `bytes` must not exceed 4, since shifting a 32-bit value by 32 or more is
// undefined.
void Put(std::vector<uint8_t>& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; i++) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A WAV of `frames` silent frames in the given encoding (1 PCM, 3 float), with an odd-sized
// chunk of other data before the samples when `listChunk`.
std::vector<uint8_t> Wav(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits, uint32_t frames,
                         bool listChunk) {
  const uint32_t dataBytes = frames * channels * (bits / 8);
  std::vector<uint8_t> out = Bytes("RIFF");
  Put(out, 0, 4);  // filled in below
  for (char c : std::string("WAVEfmt ")) out.push_back(static_cast<uint8_t>(c));
  // Size of the fmt body that follows: 2 + 2 + 4 + 4 + 2 + 2 = 16 bytes.
  Put(out, 16, 4);
  Put(out, tag, 2);
  Put(out, channels, 2);
  Put(out, rate, 4);
  // Bytes a second, then bytes a frame: 16-bit stereo at 44100 Hz gives 176400 and 4.
  Put(out, rate * channels * (bits / 8), 4);
  Put(out, channels * (bits / 8), 2);
  Put(out, bits, 2);
  if (listChunk) {
    for (char c : std::string("LIST")) out.push_back(static_cast<uint8_t>(c));
    // The declared size leaves out the pad byte, so a reader has to step over 6 bytes to land on
    // the data chunk.
    Put(out, 5, 4);
    for (char c : std::string("abcde")) out.push_back(static_cast<uint8_t>(c));
    out.push_back(0);  // the pad byte of an odd chunk
  }
  for (char c : std::string("data")) out.push_back(static_cast<uint8_t>(c));
  Put(out, dataBytes, 4);
  // 8-bit WAV samples are unsigned with silence in the middle, at 0x80; the wider encodings are
  // silent at zero.
  out.resize(out.size() + dataBytes, bits == 8 ? 0x80 : 0);
  // The RIFF size counts what follows the first 8 bytes, which is known once the samples are in
  // place.
  const uint32_t riff = static_cast<uint32_t>(out.size() - 8);
  for (int i = 0; i < 4; i++) out[4 + i] = static_cast<uint8_t>(riff >> (8 * i));
  return out;
}

TEST(ProbeAudio, ReadsLengthFromHeaders) {
  const std::vector<int16_t> half = test::Tone(0.5, 22050);
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    std::string format;
    int rate, channels;
    double seconds;
  };
  // Lengths are frames over rate: 2000 / 8000 = 0.25 s for the 8-bit WAV, 48000 / 32000 = 1.5 s
  // for Vorbis. Opus granules count at 48 kHz and include the pre-skip, so (24312 - 312) / 48000 =
  // 0.5 s. A FLAC total of 0 means unknown and reads as 0 s, not as a failure.
  const Case cases[] = {
      {"wav", EncodeWavPcm16(half, 22050), "WAV", 22050, 1, 0.5},
      {"empty wav", EncodeWavPcm16({}, 8000), "WAV", 8000, 1, 0.0},
      {"stereo wav with a chunk before its samples", Wav(1, 2, 44100, 16, 22050, true), "WAV", 44100, 2, 0.5},
      {"8-bit wav", Wav(1, 1, 8000, 8, 2000, false), "WAV", 8000, 1, 0.25},
      {"24-bit wav", Wav(1, 2, 48000, 24, 12000, true), "WAV", 48000, 2, 0.25},
      {"float wav", Wav(3, 1, 32000, 32, 8000, false), "WAV", 32000, 1, 0.25},
      {"flac", test::Flac(half, 22050), "FLAC", 22050, 1, 0.5},
      {"flac behind an ID3 tag",
       Concat({{'I', 'D', '3', 4, 0, 0, 0, 0, 0, 3, 'a', 'b', 'c'}, test::Flac(half, 22050)}), "FLAC", 22050,
       1, 0.5},
      {"flac of unknown length", test::Flac(half, 22050, 0), "FLAC", 22050, 1, 0.0},
      // The last page with a granule gives the length; a trailing page ending no packet (-1) and
      // a page of another stream are skipped.
      {"vorbis",
       Concat({OggPage(7, 0, test::VorbisIdPacket(32000, 2)), OggPage(7, 48000, "audio"),
               OggPage(7, ~uint64_t{0}, "tail"), OggPage(9, 999999, "other stream")}),
       "OGG Vorbis", 32000, 2, 1.5},
      {"opus minus pre-skip", Concat({OggPage(3, 0, test::OpusHeadPacket(1, 312)), OggPage(3, 24312, "x")}),
       "OGG Opus", 48000, 1, 0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    const auto info = ProbeAudio(c.bytes, &error);
    ASSERT_TRUE(info) << error;
    EXPECT_EQ(info->format, c.format);
    EXPECT_EQ(info->sampleRate, c.rate);
    EXPECT_EQ(info->channels, c.channels);
    EXPECT_NEAR(info->seconds, c.seconds, 1e-6);
  }
}

TEST(ProbeAudio, RejectsWhatIsNotASound) {
  const std::vector<uint8_t> flac = test::Flac(test::Tone(0.1), 44100);
  std::vector<uint8_t> zeroRateFlac = flac;
  // STREAMINFO keeps the rate in 20 bits: bytes 18 and 19 and the high half of byte 20. The mask
  // keeps the low half, which belongs to the channel count and sample size, so the rate alone is
  // broken.
  zeroRateFlac[18] = zeroRateFlac[19] = 0;
  zeroRateFlac[20] &= 0x0f;
  std::vector<uint8_t> wav = EncodeWavPcm16(test::Tone(0.1), 44100);
  std::vector<uint8_t> zeroChannelWav = wav;
  // Low byte of the channel count; the high byte is already 0 in this mono file.
  zeroChannelWav[22] = 0;
  std::string unknownCodec = test::VorbisIdPacket(44100, 1);
  // Byte 0 is the packet type and the codec's name starts at byte 1, so this spoils the signature.
  unknownCodec[1] = 'X';
  const std::vector<uint8_t> vorbisPage = OggPage(1, 100, test::VorbisIdPacket(44100, 1));
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  // The WAV cut at 20 bytes ends right after the fmt chunk's header, before its body. The MP3
  // string passes its length, 12, because its zero bytes would otherwise end it after four
  // characters.
  const Case cases[] = {
      {"nothing", {}},
      {"text", Bytes("this is not a sound file at all")},
      {"wav header cut short", std::vector<uint8_t>(wav.begin(), wav.begin() + 20)},
      {"wav with no channels", zeroChannelWav},
      {"wav of 16-bit floats", Wav(3, 1, 8000, 16, 100, false)},
      {"wav of rate 0", Wav(1, 1, 0, 16, 100, false)},
      {"ogg magic only", Bytes("OggS")},
      {"ogg page cut short", std::vector<uint8_t>(vorbisPage.begin(), vorbisPage.begin() + 30)},
      {"ogg of an unknown codec", OggPage(1, 100, unknownCodec)},
      {"vorbis of rate 0", OggPage(1, 100, test::VorbisIdPacket(0, 1))},
      {"ogg of implausible length", OggPage(1, ~uint64_t{0} - 1, test::VorbisIdPacket(8000, 1))},
      {"flac cut in STREAMINFO", std::vector<uint8_t>(flac.begin(), flac.begin() + 20)},
      {"flac of rate 0", zeroRateFlac},
      {"mp3 behind an ID3 tag", Bytes(std::string("ID3\x04\0\0\0\0\0\0\xff\xfb", 12))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    EXPECT_FALSE(ProbeAudio(c.bytes, &error));
    EXPECT_FALSE(error.empty());
  }
}

TEST(ProbeAudio, PlainWavHeadsGiveTheWholeFilesLength) {
  const std::vector<uint8_t> wav = Wav(1, 2, 44100, 16, 44100, true);  // one second, 176 KB of samples
  const std::span<const uint8_t> head(wav.data(), 4096);
  const auto info = ProbePlainWavHead(head, wav.size());
  ASSERT_TRUE(info);
  EXPECT_NEAR(info->seconds, 1.0, 1e-6);
  // The samples start at byte 58, so half of the 176458-byte file holds 88171 bytes of them, or
  // 0.4998 s at 176400 bytes a second; hence the looser tolerance.
  EXPECT_NEAR(ProbePlainWavHead(head, wav.size() / 2)->seconds, 0.5, 1e-3)
      << "a cut file lasts what it holds";
  EXPECT_FALSE(ProbePlainWavHead(std::span<const uint8_t>(wav.data(), 40), wav.size()))
      << "the samples' chunk header is not in the head";
  EXPECT_FALSE(ProbePlainWavHead(head, 100)) << "a file smaller than its head";
  const std::vector<uint8_t> flac = test::Flac(test::Tone(0.1), 44100);
  // The whole file is given here, so it is refused for not being a WAV, not for being cut.
  EXPECT_FALSE(ProbePlainWavHead(flac, flac.size()));
}

// A mono IMA ADPCM WAV (a format only SDL's parser reads) of `blocks` silent 36-byte blocks of 65
// frames each, whose samples' chunk declares `declared` bytes (0: what it holds).
std::vector<uint8_t> AdpcmWav(uint32_t blocks, uint32_t declared) {
  std::vector<uint8_t> out = Bytes("RIFF");
  Put(out, 0, 4);
  for (char c : std::string("WAVEfmt ")) out.push_back(static_cast<uint8_t>(c));
  // The 16 usual bytes plus 4: the extra size field and the frames a block.
  Put(out, 20, 4);
  Put(out, 0x11, 2);  // IMA ADPCM
  Put(out, 1, 2);
  Put(out, 8000, 4);
  Put(out, 8000 * 36 / 65, 4);
  Put(out, 36, 2);  // block size
  Put(out, 4, 2);   // bits a sample
  Put(out, 2, 2);   // extra format bytes
  // A mono block opens with a 4-byte header carrying one sample; the other 32 bytes hold two 4-bit
  // samples each, so 1 + 64 = 65.
  Put(out, 65, 2);  // frames a block
  for (char c : std::string("data")) out.push_back(static_cast<uint8_t>(c));
  Put(out, declared != 0 ? declared : blocks * 36, 4);
  out.resize(out.size() + blocks * 36, 0);
  // Taken from the real size, so the data chunk's declared length is the one field that can lie.
  const uint32_t riff = static_cast<uint32_t>(out.size() - 8);
  for (int i = 0; i < 4; i++) out[4 + i] = static_cast<uint8_t>(riff >> (8 * i));
  return out;
}

// The largest block SDL was asked for while installed (SDL's allocator, passed through).
struct LargestSdlAllocation {
  // The hooks are captureless lambdas, so the saved functions live in statics and one instance may
  // exist at a time: a second would save the hooks themselves and make them call each other
  // without end. Blocks still come from the saved allocator, so they can be freed after the swap
  // is undone.
  LargestSdlAllocation() {
    SDL_GetMemoryFunctions(&malloc_, &calloc_, &realloc_, &free_);
    SDL_SetMemoryFunctions([](size_t n) { return Note(n), malloc_(n); },
                           [](size_t n, size_t m) { return Note(n * m), calloc_(n, m); },
                           [](void* p, size_t n) { return Note(n), realloc_(p, n); },
                           [](void* p) { free_(p); });
  }
  ~LargestSdlAllocation() { SDL_SetMemoryFunctions(malloc_, calloc_, realloc_, free_); }
  // Runs before the request is forwarded, so a request that fails is counted too.
  static void Note(size_t n) { largest = std::max(largest, n); }
  static inline size_t largest = 0;
  static inline SDL_malloc_func malloc_ = nullptr;
  static inline SDL_calloc_func calloc_ = nullptr;
  static inline SDL_realloc_func realloc_ = nullptr;
  static inline SDL_free_func free_ = nullptr;
};

// SDL's parser reserves what a chunk declares before reading it: a cut (or forged) file that
// declares gigabytes is read as the bytes it holds, as plain WAVs are, without asking for more.
TEST(ProbeAudio, ChunksLongerThanTheFileAreReadAsWhatItHolds) {
  LargestSdlAllocation watch;
  std::string error;
  const auto whole = ProbeAudio(AdpcmWav(4, 0), &error);
  ASSERT_TRUE(whole) << error;
  EXPECT_EQ(whole->sampleRate, 8000);
  // 4 blocks of 65 frames are 260 frames, 0.0325 s at 8000 Hz.
  EXPECT_NEAR(whole->seconds, 4 * 65 / 8000.0, 1e-6);
  // Declares almost 2 GiB over a chunk that holds 144 bytes.
  const auto forged = ProbeAudio(AdpcmWav(4, 0x7FFFFF00u), &error);
  ASSERT_TRUE(forged) << error;
  EXPECT_EQ(forged->sampleRate, whole->sampleRate);
  EXPECT_EQ(forged->channels, whole->channels);
  EXPECT_NEAR(forged->seconds, whole->seconds, 1e-6);
  EXPECT_LT(LargestSdlAllocation::largest, size_t{1} << 20);
}

TEST(EncodeWavPcm16, RejectsBadRate) {
  // An empty vector is the failure signal; a WAV without samples still has its header, as the
  // "empty wav" case above shows.
  EXPECT_TRUE(EncodeWavPcm16(test::Tone(0.01), 0).empty());
  EXPECT_TRUE(EncodeWavPcm16(test::Tone(0.01), -44100).empty());
}

}  // namespace
}  // namespace eng
