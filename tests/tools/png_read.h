#pragma once
// Reads a PNG the content tools wrote back into memory, for pixel checks.
#include <cairo.h>

#include <cstdint>
#include <filesystem>
#include <vector>

namespace tools_test {

/// Pixels as cairo gives them: premultiplied 0xAARRGGBB (equal to straight colour where opaque).
/// An unreadable file gives a 0 × 0 image.
struct Image {
  int w = 0, h = 0;
  std::vector<uint32_t> px;
  uint32_t At(int x, int y) const { return px[static_cast<size_t>(y) * w + x]; }
};

inline Image LoadPng(const std::filesystem::path& p) {
  Image img;
  cairo_surface_t* s = cairo_image_surface_create_from_png(p.c_str());
  if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
    img.w = cairo_image_surface_get_width(s);
    img.h = cairo_image_surface_get_height(s);
    int stride = cairo_image_surface_get_stride(s);
    const unsigned char* d = cairo_image_surface_get_data(s);
    for (int y = 0; y < img.h; y++) {
      const uint32_t* row = reinterpret_cast<const uint32_t*>(d + static_cast<size_t>(y) * stride);
      img.px.insert(img.px.end(), row, row + img.w);
    }
  }
  cairo_surface_destroy(s);
  return img;
}

}  // namespace tools_test
