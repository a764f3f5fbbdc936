#pragma once
// What the header of a PNG or JPEG file says, read without decoding it: the host checks a picked
// picture by it, and DecodePicture refuses by it what would only exhaust memory.
#include <optional>
#include <string_view>

namespace eng {

struct PictureSize {
  int width = 0;
  int height = 0;
  bool operator==(const PictureSize&) const = default;
};

/// True when `head` starts with the PNG signature, or with a JPEG's start-of-image marker.
bool IsPngHeader(std::string_view head);
bool IsJpegHeader(std::string_view head);

/// Width and height from the header of a PNG or JPEG file (`head` holds the file's first bytes;
/// 64 KiB is plenty), without decoding. Empty for other formats or a broken header.
std::optional<PictureSize> PeekPictureSize(std::string_view head);

}  // namespace eng
