/*
 * Turns a picture file into a PNG of exactly the requested size. MakeScaledPicture runs the whole
 * chain: it checks the file and the size its header declares, decodes it, converts the pixels to
 * RGBA bytes, passes them to ScaleCoverRgba and writes the result. ScaleCoverRgba resamples in two
 * passes, across and then down, with weights that AxisTaps works out once per axis. Cheap checks
 * come first, so an unsuitable file is refused before memory is spent on its pixels.
 */
#include "engine/host/host_picture.h"

#include <SDL.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <memory>

#include "engine/gfx/image_library.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

// One target pixel's share of a run of source pixels along one axis.
struct Tap {
  // weights[k] belongs to source pixel first + k; after AxisTaps the weights add up to 1, give or
  // take rounding.
  int first = 0;
  std::vector<float> weights;
};

// Tent filter of radius max(1, source pixels per target pixel), centred on each target pixel's
// centre inside [cropStart, cropStart + cropLength); edge pixels repeat outside the source.
std::vector<Tap> AxisTaps(int srcSize, double cropStart, double cropLength, int dstSize, int& widest) {
  std::vector<Tap> taps(static_cast<size_t>(dstSize));
  // Source pixels per target pixel. Above 1 (shrinking) the tent widens with it; at 1 or below the
  // radius stays 1, which is plain linear interpolation.
  const double scale = cropLength / dstSize;
  const double support = std::max(1.0, scale);
  widest = 1;
  // Example: 4 source pixels to 2, no crop: scale and support are 2, and target 0 has its centre
  // at 1. Pixels -1, 0, 1 and 2 weigh 0.25, 0.75, 0.75 and 0.25, total 2; pixel -1 folds onto 0,
  // so the stored weights become 0.5, 0.375, 0.125 and 0.
  for (int i = 0; i < dstSize; ++i) {
    const double center = cropStart + (i + 0.5) * scale;
    const int lo = static_cast<int>(std::floor(center - support - 0.5));
    const int hi = static_cast<int>(std::ceil(center + support - 0.5));
    const int first = std::clamp(lo, 0, srcSize - 1);
    const int last = std::clamp(hi, 0, srcSize - 1);
    Tap& tap = taps[static_cast<size_t>(i)];
    tap.first = first;
    tap.weights.assign(static_cast<size_t>(last - first + 1), 0.0f);
    double total = 0;
    for (int j = lo; j <= hi; ++j) {
      double w = 1.0 - std::abs(j + 0.5 - center) / support;
      if (w <= 0) continue;
      // Added, not assigned: near an edge several values of j clamp to the same pixel.
      tap.weights[static_cast<size_t>(std::clamp(j, 0, srcSize - 1) - first)] += static_cast<float>(w);
      total += w;
    }
    // Dividing by the sum keeps an even colour even; the raw sum depends on the scale and on where
    // the centre falls between pixels.
    if (total > 0) {
      for (float& w : tap.weights) w = static_cast<float>(w / total);
    } else {
      tap.weights.assign(1, 1.0f);  // cannot happen with support >= 1; keeps the pixel defined
    }
    // ScaleCoverRgba sizes its ring of rows by this, so it must cover the longest tap.
    widest = std::max(widest, static_cast<int>(tap.weights.size()));
  }
  return taps;
}

// Lets every early return in MakeScaledPicture free the surfaces it holds.
struct SurfaceFree {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFree>;

}  // namespace

// Splits at the first comma, so a second one ends up in the height text and fails there:
// "512,512,3" leaves "512,3", where from_chars stops after 512.
std::optional<PictureSize> ParsePictureRequest(std::string_view arg) {
  size_t comma = arg.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  auto number = [](std::string_view text) -> std::optional<int> {
    // Six characters cannot overflow an int. Leading zeros are accepted: "000512" is 512.
    if (text.empty() || text.size() > 6) return std::nullopt;
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    if (text[0] < '0' || text[0] > '9') return std::nullopt;  // from_chars takes a leading '-'
    if (value < 1 || value > kMaxRequestedSide) return std::nullopt;
    return value;
  };
  auto w = number(arg.substr(0, comma));
  auto h = number(arg.substr(comma + 1));
  if (!w || !h) return std::nullopt;
  return PictureSize{*w, *h};
}

std::vector<uint8_t> ScaleCoverRgba(const uint8_t* src, int sw, int sh, int srcPitch, int dw, int dh) {
  if (!src || sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0 || srcPitch < sw * 4) return {};
  // Cover: the larger of the two scales, the rest of the source cropped evenly off both sides.
  const double scale = std::max(static_cast<double>(dw) / sw, static_cast<double>(dh) / sh);
  // The part of the source that stays visible, in source pixels. For 400x200 to 100x100 the scales
  // are 0.25 and 0.5; 0.5 wins, the crop is 200x200 and starts at x = 100, y = 0.
  const double cropW = dw / scale, cropH = dh / scale;
  int widestX = 1, widestY = 1;
  const std::vector<Tap> xs = AxisTaps(sw, (sw - cropW) / 2, cropW, dw, widestX);
  const std::vector<Tap> ys = AxisTaps(sh, (sh - cropH) / 2, cropH, dh, widestY);

  // Rows filtered across, premultiplied, kept in a ring: the rows a target row needs form a
  // window that only moves down, so each source row is filtered once.
  const size_t rowFloats = static_cast<size_t>(dw) * 4;
  const int ringSize = widestY;
  std::vector<float> ring(rowFloats * static_cast<size_t>(ringSize));
  // The source row each slot holds. -1 means none yet and matches no real row, since AxisTaps
  // clamps rows to 0 and up.
  std::vector<int> ringRow(static_cast<size_t>(ringSize), -1);
  // Returns source row y filtered to the target width, reusing it if its slot still holds it. The
  // rows of one tap are consecutive and no more than ringSize, so they never share a slot: with 4
  // slots, rows 2 to 5 use 2, 3, 0 and 1. The pointer is good only until another row takes the
  // slot.
  auto filteredRow = [&](int y) -> const float* {
    const size_t slot = static_cast<size_t>(y % ringSize);
    float* out = ring.data() + slot * rowFloats;
    if (ringRow[slot] == y) return out;
    ringRow[slot] = y;
    const uint8_t* row = src + static_cast<size_t>(y) * static_cast<size_t>(srcPitch);
    for (int x = 0; x < dw; ++x) {
      const Tap& tap = xs[static_cast<size_t>(x)];
      float r = 0, g = 0, b = 0, a = 0;
      for (size_t k = 0; k < tap.weights.size(); ++k) {
        const uint8_t* px = row + static_cast<size_t>(tap.first + static_cast<int>(k)) * 4;
        // Weighting by alpha keeps the hidden colour of transparent pixels from bleeding into
        // visible edges.
        const float wa = tap.weights[k] * px[3];
        r += px[0] * wa;
        g += px[1] * wa;
        b += px[2] * wa;
        a += wa;
      }
      float* o = out + static_cast<size_t>(x) * 4;
      o[0] = r;
      o[1] = g;
      o[2] = b;
      o[3] = a;
    }
    return out;
  };

  std::vector<uint8_t> dst(rowFloats * static_cast<size_t>(dh));
  std::vector<float> acc(rowFloats);
  auto toByte = [](float v) { return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)); };
  for (int y = 0; y < dh; ++y) {
    const Tap& tap = ys[static_cast<size_t>(y)];
    std::fill(acc.begin(), acc.end(), 0.0f);
    for (size_t k = 0; k < tap.weights.size(); ++k) {
      const float* row = filteredRow(tap.first + static_cast<int>(k));
      const float w = tap.weights[k];
      for (size_t i = 0; i < rowFloats; ++i) acc[i] += row[i] * w;
    }
    // rowFloats also serves as the byte length of a target row: four channels, one byte each.
    uint8_t* out = dst.data() + static_cast<size_t>(y) * rowFloats;
    for (int x = 0; x < dw; ++x) {
      const float* p = acc.data() + static_cast<size_t>(x) * 4;
      const float a = p[3];
      uint8_t* o = out + static_cast<size_t>(x) * 4;
      // Nothing visible contributed, and dividing by a zero alpha would give no usable colour.
      if (a <= 0.0f) {
        o[0] = o[1] = o[2] = o[3] = 0;
        continue;
      }
      // Undoes the premultiplication; alpha itself was only averaged and is already in 0..255.
      o[0] = toByte(p[0] / a);
      o[1] = toByte(p[1] / a);
      o[2] = toByte(p[2] / a);
      o[3] = toByte(a);
    }
  }
  return dst;
}

bool MakeScaledPicture(const fs::path& source, PictureSize size, const fs::path& target, std::string& error) {
  if (size.width < 1 || size.height < 1 || size.width > kMaxRequestedSide ||
      size.height > kMaxRequestedSide) {
    error = "the requested size is out of range";
    return false;
  }
  std::error_code ec;
  // Regular files only: a device or a pipe would never end or never answer.
  if (!fs::is_regular_file(source, ec)) {
    error = "not a readable file";
    return false;
  }
  const uintmax_t bytes = fs::file_size(source, ec);
  if (ec) {
    error = "cannot read its size: " + ec.message();
    return false;
  }
  if (bytes > kMaxPictureFileBytes) {
    error = "the file is larger than " + std::to_string(kMaxPictureFileBytes >> 20) + " MB";
    return false;
  }
  std::string data(static_cast<size_t>(bytes), '\0');
  {
    std::ifstream in(source, std::ios::binary);
    // A file that shrank since its size was taken fails here. One that grew is read only up to the
    // size checked above.
    if (!in.read(data.data(), static_cast<std::streamsize>(data.size()))) {
      error = "cannot read the file";
      return false;
    }
  }
  // A small file can declare huge dimensions, so the header is checked before decoding allocates
  // for them; at the limit, 8192 x 8192 x 4 bytes is 256 MB.
  const std::optional<PictureSize> declared = PeekPictureSize(data);
  if (!declared) {
    error = "not a PNG or JPEG picture";
    return false;
  }
  if (declared->width > kMaxPictureSide || declared->height > kMaxPictureSide) {
    error = "the picture is " + std::to_string(declared->width) + "x" + std::to_string(declared->height) +
            ", more than " + std::to_string(kMaxPictureSide) + " px a side";
    return false;
  }

  std::string unavailable;
  const ImageLibrary* img = LoadImageLibrary(&unavailable);
  if (!img) {
    error = "cannot decode it: " + unavailable;
    return false;
  }
  // Reads straight from `data`, which must therefore stay untouched until decoding is done. The
  // size limit above keeps the cast to int in range.
  SDL_RWops* rw = SDL_RWFromConstMem(data.data(), static_cast<int>(data.size()));
  SurfacePtr decoded(rw ? img->loadTyped_RW(rw, 1, IsPngHeader(data) ? "PNG" : "JPG") : nullptr);
  if (!decoded) {
    error = std::string("cannot decode it: ") + SDL_GetError();
    return false;
  }
  data.clear();
  data.shrink_to_fit();
  // The side limit was tested on the header's numbers, so it holds for the pixels only if both
  // agree.
  if (decoded->w != declared->width || decoded->h != declared->height) {
    error = "its header and its pixels disagree on the size";
    return false;
  }
  // RGBA32 means the bytes R, G, B, A in memory order on any machine, which is how ScaleCoverRgba
  // indexes them.
  SurfacePtr rgba(SDL_ConvertSurfaceFormat(decoded.get(), SDL_PIXELFORMAT_RGBA32, 0));
  decoded.reset();
  if (!rgba) {
    error = std::string("cannot convert its pixels: ") + SDL_GetError();
    return false;
  }
  std::vector<uint8_t> scaled = ScaleCoverRgba(static_cast<const uint8_t*>(rgba->pixels), rgba->w, rgba->h,
                                               rgba->pitch, size.width, size.height);
  rgba.reset();
  // This surface borrows the memory of `scaled` and does not free it, so `scaled` must outlive it
  // and must not be resized.
  SurfacePtr out(SDL_CreateRGBSurfaceWithFormatFrom(scaled.data(), size.width, size.height, 32,
                                                    size.width * 4, SDL_PIXELFORMAT_RGBA32));
  if (scaled.empty() || !out) {
    error = "cannot hold the scaled picture";
    return false;
  }
  // The return value is also false when the directory already exists, so only ec tells of a
  // failure.
  fs::create_directories(target.parent_path(), ec);
  if (ec) {
    error = "cannot create " + target.parent_path().string() + ": " + ec.message();
    return false;
  }
  // The suffix goes after the full name ("a.png" gives "a.png.part"), which keeps both files in
  // one directory and makes the last step a plain rename.
  const fs::path partial = fs::path(target).concat(".part");
  if (img->savePNG(out.get(), partial.string().c_str()) != 0) {
    error = std::string("cannot write the PNG: ") + SDL_GetError();
    fs::remove(partial, ec);
    return false;
  }
  fs::rename(partial, target, ec);
  if (ec) {
    // The message is built before the cleanup, because fs::remove overwrites ec.
    error = "cannot move the PNG into place: " + ec.message();
    fs::remove(partial, ec);
    return false;
  }
  return true;
}

}  // namespace eng
