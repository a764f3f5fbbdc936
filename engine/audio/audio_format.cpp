#include "engine/audio/audio_format.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstring>
#include <limits>

namespace eng {
namespace {

// Anything longer is a corrupt header, not a sound a game would ship.
constexpr double kMaxSeconds = 24.0 * 3600.0;

uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Le32(const uint8_t* p) {
  // Each byte is widened before its shift: as a plain int, a top byte of 0x80 or more would be
  // shifted into the sign bit.
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint64_t Le64(const uint8_t* p) { return Le32(p) | (static_cast<uint64_t>(Le32(p + 4)) << 32); }
uint32_t Be32(const uint8_t* p) {
  return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
         (static_cast<uint32_t>(p[2]) << 8) | static_cast<uint32_t>(p[3]);
}

// The size test comes before the compare, so an offset near or past the end gives false instead of
// an outside read. The parsers rely on this when probing short input.
bool StartsWith(std::span<const uint8_t> b, size_t at, const char* magic) {
  const size_t n = std::strlen(magic);
  return b.size() >= at + n && std::memcmp(b.data() + at, magic, n) == 0;
}

// Returns the empty result so a parser can report and leave in one statement; a null `error` just
// drops the reason.
std::optional<AudioStreamInfo> Fail(std::string* error, std::string reason) {
  if (error) *error = std::move(reason);
  return std::nullopt;
}

// Plain PCM and float WAVs, nearly all a game ships, are measured from their chunk headers; the
// music is megabytes, and SDL's parser would copy every sample to say how long it is.
std::optional<AudioStreamInfo> ProbePlainWav(std::span<const uint8_t> b, uint64_t fileSize) {
  if (!StartsWith(b, 0, "RIFF")) return std::nullopt;  // RF64 keeps its sizes elsewhere
  uint16_t tag = 0, channels = 0, blockAlign = 0, bits = 0;
  uint32_t rate = 0;
  bool haveFormat = false;
  // Starts behind the 12-byte RIFF header and goes on only while a chunk's id and size, 8 bytes
  // together, are inside the buffer.
  for (size_t at = 12; at + 8 <= b.size();) {
    const uint32_t size = Le32(b.data() + at + 4);
    const size_t body = at + 8;
    if (StartsWith(b, at, "fmt ")) {
      // The declared size and the bytes really present are both checked, since the reads below
      // reach 16 bytes into the body.
      if (size < 16 || body + 16 > b.size()) return std::nullopt;
      const uint8_t* f = b.data() + body;
      tag = Le16(f);
      channels = Le16(f + 2);
      rate = Le32(f + 4);
      blockAlign = Le16(f + 12);
      bits = Le16(f + 14);
      // WAVE_FORMAT_EXTENSIBLE names the real encoding in its sub-format.
      if (tag == 0xFFFE && size >= 40 && body + 26 <= b.size()) tag = Le16(f + 24);
      haveFormat = true;
    } else if (StartsWith(b, at, "data")) {
      const bool pcm = tag == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
      const bool real = tag == 3 && bits == 32;
      // The block-align test also guards the division below: with channels and bits nonzero, a
      // matching value cannot be zero. 16-bit stereo must give 2 * (16 / 8) = 4.
      if (!haveFormat || !(pcm || real) || channels == 0 || rate == 0 || blockAlign != channels * (bits / 8))
        return std::nullopt;
      // The declared size may exceed what the file holds, so the smaller counts. With a body at 44
      // in a 1044-byte file, a declared 5000 becomes 1000. The subtraction cannot wrap because the
      // body lies within `b`, which is never larger than `fileSize`.
      const uint64_t dataBytes = std::min<uint64_t>(size, fileSize - body);
      AudioStreamInfo info;
      info.format = "WAV";
      info.sampleRate = static_cast<int>(std::min<uint32_t>(rate, std::numeric_limits<int>::max()));
      info.channels = channels;
      // Whole frames only: 1003 bytes at 4 per frame count as 250, and the odd 3 are dropped.
      info.seconds = static_cast<double>(dataBytes / blockAlign) / rate;
      return info;
    }
    at = body + size + (size & 1);  // chunks are padded to even sizes
  }
  return std::nullopt;
}

// SDL's WAV parser allocates as many bytes as a chunk header declares before it reads them, so
// a few hundred bytes that declare a 2 GB chunk cost 2 GB. A copy of `b` in which every chunk
// declaring more bytes than follow it declares just those, which is all SDL could read anyway;
// empty when no chunk needs it.
std::vector<uint8_t> ClampWavChunks(std::span<const uint8_t> b) {
  std::vector<uint8_t> out;
  auto clamp = [&](size_t field, uint64_t declared, uint64_t available) {
    if (declared <= available) return;
    if (out.empty()) out.assign(b.begin(), b.end());
    const auto v = static_cast<uint32_t>(available);
    for (int i = 0; i < 4; i++) out[field + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  clamp(4, Le32(b.data() + 4), b.size() - 8);
  for (size_t at = 12; at + 8 <= b.size();) {
    const uint32_t size = Le32(b.data() + at + 4);
    const size_t body = at + 8;
    clamp(at + 4, size, b.size() - body);
    at = body + size + (size & 1);
  }
  return out;
}

std::optional<AudioStreamInfo> ProbeWav(std::span<const uint8_t> b, std::string* error) {
  if (auto plain = ProbePlainWav(b, b.size())) return plain;
  const std::vector<uint8_t> clamped = ClampWavChunks(b);
  if (!clamped.empty()) b = clamped;
  // SDL's own parser knows every other WAV variant SDL_mixer plays (ADPCM, RF64...) and says
  // what is wrong with a broken one.
  SDL_RWops* rw = SDL_RWFromConstMem(b.data(), static_cast<int>(b.size()));
  if (!rw) return Fail(error, SDL_GetError());
  SDL_AudioSpec wav{};
  Uint8* data = nullptr;
  Uint32 length = 0;
  if (!SDL_LoadWAV_RW(rw, 1, &wav, &data, &length)) return Fail(error, std::string("WAV: ") + SDL_GetError());
  SDL_FreeWAV(data);
  const int frameBytes = SDL_AUDIO_BITSIZE(wav.format) / 8 * wav.channels;
  if (wav.freq <= 0 || frameBytes <= 0) return Fail(error, "WAV: bad format header");
  AudioStreamInfo info;
  info.format = "WAV";
  info.sampleRate = wav.freq;
  info.channels = wav.channels;
  info.seconds = static_cast<double>(length / static_cast<Uint32>(frameBytes)) / wav.freq;
  return info;
}

std::optional<AudioStreamInfo> ProbeOgg(std::span<const uint8_t> b, std::string* error) {
  if (b.size() < 28) return Fail(error, "OGG: truncated first page");
  if (b[4] != 0) return Fail(error, "OGG: unknown page version");
  const size_t segments = b[26];
  const size_t body = 27 + segments;
  if (body > b.size()) return Fail(error, "OGG: truncated first page");
  // A packet's length is the sum of its segment sizes up to the first below 255; sizes 255 and 45
  // make a packet of 300 bytes.
  size_t packet = 0;
  for (size_t i = 0; i < segments; ++i) {
    packet += b[27 + i];
    if (b[27 + i] < 255) break;
  }
  if (body + packet > b.size()) return Fail(error, "OGG: truncated first packet");
  const uint8_t* p = b.data() + body;
  AudioStreamInfo info;
  uint64_t preSkip = 0;
  // The minimum packet sizes keep the fixed-offset reads below inside the packet, which was
  // already checked against the buffer.
  if (packet >= 30 && std::memcmp(p, "\x01vorbis", 7) == 0) {
    info.format = "OGG Vorbis";
    info.channels = p[11];
    info.sampleRate = static_cast<int>(std::min<uint32_t>(Le32(p + 12), std::numeric_limits<int>::max()));
  } else if (packet >= 19 && std::memcmp(p, "OpusHead", 8) == 0) {
    info.format = "OGG Opus";
    info.channels = p[9];
    preSkip = Le16(p + 10);
    info.sampleRate = 48000;  // Opus granules always count 48 kHz frames
  } else {
    return Fail(error, "OGG: stream is neither Vorbis nor Opus");
  }
  if (info.channels <= 0 || info.sampleRate <= 0) return Fail(error, "OGG: bad identification header");

  // The last page of the stream carries the total frame count as its granule position; pages whose
  // granule is -1 end no packet and say nothing.
  const uint32_t serial = Le32(b.data() + 14);
  uint64_t granule = 0;
  // Searches backwards from the last offset where a 27-byte page header still fits; the size check
  // at the top keeps this from wrapping. Pages with another serial belong to other streams and are
  // passed over.
  for (size_t i = b.size() - 27 + 1; i-- > 0;) {
    if (b[i] != 'O' || std::memcmp(b.data() + i, "OggS", 4) != 0 || Le32(b.data() + i + 14) != serial)
      continue;
    const uint64_t g = Le64(b.data() + i + 6);
    if (g == ~uint64_t{0}) continue;
    granule = g;
    break;
  }
  // Pre-skip frames are decoded but not heard: granule 48312 with a pre-skip of 312 leaves 48000
  // frames, one second. A granule below the pre-skip gives 0 rather than wrapping.
  info.seconds = static_cast<double>(granule > preSkip ? granule - preSkip : 0) / info.sampleRate;
  if (info.seconds > kMaxSeconds) return Fail(error, "OGG: implausible length");
  return info;
}

std::optional<AudioStreamInfo> ProbeFlac(std::span<const uint8_t> b, std::string* error) {
  size_t at = 0;
  if (StartsWith(b, 0, "ID3")) {
    if (b.size() < 10) return Fail(error, "FLAC: truncated ID3 tag");
    // ID3 sizes hold 7 bits per byte and leave out the 10-byte header: bytes 0, 0, 2, 1 mean 2 *
    // 128 + 1 = 257, so the audio starts at 267.
    at = 10 + ((static_cast<size_t>(b[6] & 0x7f) << 21) | (static_cast<size_t>(b[7] & 0x7f) << 14) |
               (static_cast<size_t>(b[8] & 0x7f) << 7) | static_cast<size_t>(b[9] & 0x7f));
    if (b[5] & 0x10) at += 10;  // footer
  }
  if (!StartsWith(b, at, "fLaC")) return Fail(error, "not FLAC after the ID3 tag (MP3 needs an open device)");
  if (b.size() < at + 8 + 34) return Fail(error, "FLAC: truncated STREAMINFO");
  const uint8_t* h = b.data() + at + 4;
  const uint32_t blockLength = (static_cast<uint32_t>(h[1]) << 16) | (h[2] << 8) | h[3];
  // The mask removes the flag marking the last metadata block, leaving the block type.
  if ((h[0] & 0x7f) != 0 || blockLength < 34) return Fail(error, "FLAC: first block is not STREAMINFO");
  const uint8_t* s = h + 4;
  AudioStreamInfo info;
  info.format = "FLAC";
  // The rate is 20 bits across three bytes: 0x0A, 0xC4, 0x42 give 0xAC44, or 44100. The last
  // byte's next three bits hold channels minus one, here 1, so stereo.
  info.sampleRate = static_cast<int>((static_cast<uint32_t>(s[10]) << 12) | (s[11] << 4) | (s[12] >> 4));
  info.channels = ((s[12] >> 1) & 7) + 1;
  const uint64_t frames = (static_cast<uint64_t>(s[13] & 0x0f) << 32) | Be32(s + 14);
  if (info.sampleRate <= 0) return Fail(error, "FLAC: bad sample rate");
  info.seconds = static_cast<double>(frames) / info.sampleRate;  // 0 frames means "unknown"
  if (info.seconds > kMaxSeconds) return Fail(error, "FLAC: implausible length");
  return info;
}

void PutLe16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void PutLe32(std::vector<uint8_t>& out, uint32_t v) {
  PutLe16(out, static_cast<uint16_t>(v));
  PutLe16(out, static_cast<uint16_t>(v >> 16));
}
void PutTag(std::vector<uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

}  // namespace

std::optional<AudioStreamInfo> ProbeAudio(std::span<const uint8_t> bytes, std::string* error) {
  if (bytes.empty()) return Fail(error, "no bytes");
  // SDL takes the buffer size as an int, so ProbeWav's cast depends on this limit.
  if (bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max())) return Fail(error, "too large");
  if ((StartsWith(bytes, 0, "RIFF") || StartsWith(bytes, 0, "RF64")) && StartsWith(bytes, 8, "WAVE")) {
    return ProbeWav(bytes, error);
  }
  if (StartsWith(bytes, 0, "OggS")) return ProbeOgg(bytes, error);
  if (StartsWith(bytes, 0, "fLaC") || StartsWith(bytes, 0, "ID3")) return ProbeFlac(bytes, error);
  return Fail(error, "unknown sound format (expected WAV, OGG or FLAC)");
}

std::optional<AudioStreamInfo> ProbePlainWavHead(std::span<const uint8_t> head, uint64_t fileSize) {
  // Without this, the walk's remaining-bytes subtraction could wrap.
  if (fileSize < head.size()) return std::nullopt;
  return ProbePlainWav(head, fileSize);
}

std::vector<uint8_t> EncodeWavPcm16(std::span<const int16_t> mono, int sampleRate) {
  // The limit keeps the RIFF size, 36 plus the data bytes, within 32 bits. No samples is allowed
  // and yields a bare 44-byte header.
  if (sampleRate <= 0 || mono.size() > (std::numeric_limits<uint32_t>::max() - 36u) / 2u) return {};
  const uint32_t dataBytes = static_cast<uint32_t>(mono.size() * 2);
  std::vector<uint8_t> out;
  out.reserve(44 + dataBytes);
  PutTag(out, "RIFF");
  PutLe32(out, 36 + dataBytes);
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  PutLe32(out, 16);
  PutLe16(out, 1);  // PCM
  PutLe16(out, 1);  // mono
  PutLe32(out, static_cast<uint32_t>(sampleRate));
  PutLe32(out, static_cast<uint32_t>(sampleRate) * 2);  // bytes per second
  PutLe16(out, 2);                                      // bytes per frame
  PutLe16(out, 16);                                     // bits per sample
  PutTag(out, "data");
  PutLe32(out, dataBytes);
  for (int16_t s : mono) PutLe16(out, static_cast<uint16_t>(s));
  return out;
}

}  // namespace eng
