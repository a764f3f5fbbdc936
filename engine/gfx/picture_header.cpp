/*
 * Reads the pixel size of a PNG or JPEG from the file's first bytes, without decoding.
 * PeekPictureSize tells the format by its signature and hands the same bytes to that format's
 * reader, which relies on that check having passed. A header that is cut short, malformed or
 * declares a zero side gives an empty result.
 */
#include "engine/gfx/picture_header.h"

#include <cstdint>

namespace eng {
namespace {

uint32_t HeaderBe32(const unsigned char* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}
int HeaderBe16(const unsigned char* p) { return (p[0] << 8) | p[1]; }

std::optional<PictureSize> PngHeaderSize(std::string_view head) {
  // After the 8-byte signature come a 4-byte length and the chunk type at offset 12, then the
  // width at 16 and the height at 20, hence 24 bytes. Width bytes 00 00 02 80 give 640.
  if (head.size() < 24 || head.substr(12, 4) != "IHDR") return std::nullopt;
  const auto* p = reinterpret_cast<const unsigned char*>(head.data());
  uint32_t w = HeaderBe32(p + 16), h = HeaderBe32(p + 20);
  // Beyond int the size is nonsense for us anyway; callers refuse anything past their limit.
  if (w == 0 || h == 0 || w > 0x7fffffff || h > 0x7fffffff) return std::nullopt;
  return PictureSize{static_cast<int>(w), static_cast<int>(h)};
}

std::optional<PictureSize> JpegHeaderSize(std::string_view head) {
  const auto* p = reinterpret_cast<const unsigned char*>(head.data());
  size_t i = 2, n = head.size();
  while (i + 1 < n) {
    if (p[i] != 0xFF) return std::nullopt;  // segments follow each other; anything else is broken
    unsigned char marker = p[i + 1];
    if (marker == 0xFF) {  // fill byte
      ++i;
      continue;
    }
    i += 2;
    if (marker == 0xD9 || marker == 0xDA) return std::nullopt;           // image data before any frame header
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) continue;  // no length
    if (i + 2 > n) return std::nullopt;
    int length = HeaderBe16(p + i);
    if (length < 2) return std::nullopt;
    // C4, C8 and CC lie inside the frame range but are not frame headers, so they are skipped by
    // length.
    bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      if (length < 7 || i + 7 > n) return std::nullopt;
      int h = HeaderBe16(p + i + 3), w = HeaderBe16(p + i + 5);
      if (w == 0 || h == 0) return std::nullopt;
      return PictureSize{w, h};
    }
    // The length counts its own two bytes, and i stands on them, so this lands on the next marker:
    // a length of 16 skips 14 bytes of content.
    i += static_cast<size_t>(length);
  }
  return std::nullopt;
}

}  // namespace

bool IsPngHeader(std::string_view head) {
  return head.size() >= 8 && head.substr(0, 8) == "\x89PNG\r\n\x1a\n";
}

bool IsJpegHeader(std::string_view head) {
  return head.size() >= 3 && static_cast<unsigned char>(head[0]) == 0xFF &&
         static_cast<unsigned char>(head[1]) == 0xD8 && static_cast<unsigned char>(head[2]) == 0xFF;
}

std::optional<PictureSize> PeekPictureSize(std::string_view head) {
  if (IsPngHeader(head)) return PngHeaderSize(head);
  if (IsJpegHeader(head)) return JpegHeaderSize(head);
  return std::nullopt;
}

}  // namespace eng
