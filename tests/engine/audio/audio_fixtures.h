#pragma once
// Sound files built in memory, so the tests need no binary fixtures: a tone, a valid FLAC stream
// (verbatim subframes, which every FLAC decoder must support) and bare OGG pages.
#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace eng::test {

inline std::vector<int16_t> Tone(double seconds, int rate = 44100) {
  std::vector<int16_t> s(static_cast<size_t>(std::lround(seconds * rate)));
  for (size_t i = 0; i < s.size(); ++i)
    s[i] = static_cast<int16_t>(8000 * std::sin(i * 2 * 3.14159265 * 440 / rate));
  return s;
}

inline void PutBe(std::vector<uint8_t>& out, uint64_t v, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.push_back(i < 8 ? static_cast<uint8_t>(v >> (8 * i)) : 0);
}
inline void PutLe(std::vector<uint8_t>& out, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(i < 8 ? static_cast<uint8_t>(v >> (8 * i)) : 0);
}

inline uint8_t Crc8(std::span<const uint8_t> b) {
  uint8_t crc = 0;
  for (uint8_t byte : b) {
    crc ^= byte;
    for (int i = 0; i < 8; ++i) crc = static_cast<uint8_t>(crc & 0x80 ? (crc << 1) ^ 0x07 : crc << 1);
  }
  return crc;
}
inline uint16_t Crc16(std::span<const uint8_t> b) {
  uint16_t crc = 0;
  for (uint8_t byte : b) {
    crc ^= static_cast<uint16_t>(byte << 8);
    for (int i = 0; i < 8; ++i) crc = static_cast<uint16_t>(crc & 0x8000 ? (crc << 1) ^ 0x8005 : crc << 1);
  }
  return crc;
}

/// 16-bit mono FLAC, rate <= 65535 Hz, at most 127 blocks of 4096 frames. `declaredFrames` < 0
/// writes the true count into STREAMINFO; 0 says "unknown".
inline std::vector<uint8_t> Flac(std::span<const int16_t> mono, int rate, int64_t declaredFrames = -1) {
  constexpr size_t kBlock = 4096;
  std::vector<uint8_t> out{'f', 'L', 'a', 'C', 0x80, 0, 0, 34};  // last metadata block: STREAMINFO
  PutBe(out, kBlock, 2);
  PutBe(out, kBlock, 2);
  PutBe(out, 0, 3);  // frame sizes unknown
  PutBe(out, 0, 3);
  const uint64_t total = declaredFrames < 0 ? mono.size() : static_cast<uint64_t>(declaredFrames);
  const uint64_t r = static_cast<uint64_t>(rate);
  // 20 bits rate, 3 bits channels-1 (0), 5 bits bits-per-sample-1 (15), 36 bits frame count.
  PutBe(out, (r << 44) | (uint64_t{15} << 36) | (total & 0xFFFFFFFFFull), 8);
  out.insert(out.end(), 16, 0);  // no MD5
  for (size_t start = 0, frame = 0; start < mono.size(); start += kBlock, ++frame) {
    const size_t n = std::min(kBlock, mono.size() - start);
    const size_t begin = out.size();
    out.insert(out.end(), {0xFF, 0xF8, 0x7D, 0x08, static_cast<uint8_t>(frame)});
    PutBe(out, n - 1, 2);
    PutBe(out, r, 2);
    out.push_back(Crc8(std::span(out).subspan(begin)));
    out.push_back(0x02);  // verbatim subframe
    for (size_t i = 0; i < n; ++i) PutBe(out, static_cast<uint16_t>(mono[start + i]), 2);
    PutBe(out, Crc16(std::span(out).subspan(begin)), 2);
  }
  return out;
}

/// One OGG page holding one packet (< 255 * 255 bytes); CRCs are left 0, as readers of length
/// alone do not check them.
inline std::vector<uint8_t> OggPage(uint32_t serial, uint64_t granule, const std::string& packet) {
  std::vector<uint8_t> out{'O', 'g', 'g', 'S', 0, 0};
  PutLe(out, granule, 8);
  PutLe(out, serial, 4);
  PutLe(out, 0, 4);  // sequence
  PutLe(out, 0, 4);  // CRC
  std::vector<uint8_t> lacing(packet.size() / 255, 255);
  lacing.push_back(static_cast<uint8_t>(packet.size() % 255));
  out.push_back(static_cast<uint8_t>(lacing.size()));
  out.insert(out.end(), lacing.begin(), lacing.end());
  out.insert(out.end(), packet.begin(), packet.end());
  return out;
}

inline std::string VorbisIdPacket(int rate, int channels) {
  std::string p("\x01vorbis", 7);
  std::vector<uint8_t> rest;
  PutLe(rest, 0, 4);  // version
  rest.push_back(static_cast<uint8_t>(channels));
  PutLe(rest, static_cast<uint32_t>(rate), 4);
  PutLe(rest, 0, 12);    // bitrates
  rest.push_back(0xB8);  // block sizes
  rest.push_back(1);     // framing
  return p + std::string(rest.begin(), rest.end());
}

inline std::string OpusHeadPacket(int channels, int preSkip) {
  std::string p("OpusHead", 8);
  std::vector<uint8_t> rest{1, static_cast<uint8_t>(channels)};
  PutLe(rest, static_cast<uint32_t>(preSkip), 2);
  PutLe(rest, 48000, 4);
  PutLe(rest, 0, 3);  // gain, mapping family
  return p + std::string(rest.begin(), rest.end());
}

inline std::vector<uint8_t> Concat(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

}  // namespace eng::test
