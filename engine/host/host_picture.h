#pragma once
// Pictures the desktop host hands the game for camera and gallery requests: a PNG or JPEG file
// checked before it is decoded, scaled to the size the game asked for, written as PNG.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/gfx/picture_header.h"

namespace eng {

/// Limits on what the player may pick: larger pictures are refused before they are decoded.
inline constexpr int kMaxPictureSide = 8192;
inline constexpr uint64_t kMaxPictureFileBytes = 64ull * 1024 * 1024;
/// Largest size a request may ask for, per side.
inline constexpr int kMaxRequestedSide = 4096;

/// Parses a request's "x,y" ("512,512"): two decimal numbers from 1 to kMaxRequestedSide, no
/// signs, spaces or anything else. Empty when the text is not that.
std::optional<PictureSize> ParsePictureRequest(std::string_view arg);

/// Scales the RGBA picture `src` (sw × sh, `srcPitch` bytes a row) to dw × dh, filling the
/// whole target: the source is cropped around its centre to the target's aspect and resampled
/// with a tent filter that widens when shrinking, so large photos do not alias. Colours are
/// filtered premultiplied by alpha. Returns dw × dh × 4 bytes, empty for sizes that are not
/// positive.
std::vector<uint8_t> ScaleCoverRgba(const uint8_t* src, int sw, int sh, int srcPitch, int dw, int dh);

/// Reads `source` (a regular PNG or JPEG file within the limits above), scales it to `size`
/// with ScaleCoverRgba and writes a PNG to `target` (through a temporary file beside it, so a
/// reader never sees half a file). False with `error` set when anything fails.
bool MakeScaledPicture(const std::filesystem::path& source, PictureSize size,
                       const std::filesystem::path& target, std::string& error);

}  // namespace eng
