#pragma once
// Colour checks of the shipped art: sRGB colours, contrast ratios, CIE L*a*b* distances, palette
// files and sprites read back from a built atlas.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/tools/png_read.h"

namespace art_test {

struct Rgb {
  double r = 0, g = 0, b = 0;  // 0 … 1, sRGB
};

inline Rgb FromHex(const std::string& hex) {
  auto part = [&](int i) { return std::stoi(hex.substr(1 + 2 * i, 2), nullptr, 16) / 255.0; };
  return {part(0), part(1), part(2)};
}

inline double Linear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }
inline double Luminance(const Rgb& c) {
  return 0.2126 * Linear(c.r) + 0.7152 * Linear(c.g) + 0.0722 * Linear(c.b);
}
inline double Contrast(const Rgb& a, const Rgb& b) {
  double la = Luminance(a), lb = Luminance(b);
  if (la < lb) std::swap(la, lb);
  return (la + 0.05) / (lb + 0.05);
}

// Distance in CIE L*a*b* (D65): about 2 is a just visible step.
inline double LabDistance(const Rgb& x, const Rgb& y) {
  auto lab = [](const Rgb& c, double out[3]) {
    double r = Linear(c.r), g = Linear(c.g), b = Linear(c.b);
    double v[3] = {(0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047, 0.2126 * r + 0.7152 * g + 0.0722 * b,
                   (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883};
    for (double& t : v) t = t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116.0;
    out[0] = 116 * v[1] - 16;
    out[1] = 500 * (v[0] - v[1]);
    out[2] = 200 * (v[1] - v[2]);
  };
  double a[3], b[3];
  lab(x, a);
  lab(y, b);
  return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
}

// A JSON array of "#RRGGBB" texts; anything else in it comes back as an empty text.
inline std::vector<std::string> ReadPalette(const std::filesystem::path& file) {
  std::ifstream in(file);
  nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
  std::vector<std::string> out;
  if (doc.is_array()) {
    for (const nlohmann::json& e : doc) out.push_back(e.is_string() ? e.get<std::string>() : std::string());
  }
  return out;
}

// The index of the palette colour nearest to c, and its distance.
inline int NearestColour(const Rgb& c, const std::vector<std::string>& palette, double& distance) {
  int nearest = -1;
  distance = 1e9;
  for (size_t j = 0; j < palette.size(); j++) {
    const double d = LabDistance(c, FromHex(palette[j]));
    if (d < distance) distance = d, nearest = static_cast<int>(j);
  }
  return nearest;
}

// One sprite of a built atlas, straight (not premultiplied) colour, rows from the top.
struct Sprite {
  int w = 0, h = 0;
  std::vector<Rgb> rgb;
  std::vector<double> alpha;
  bool Ink(size_t i) const { return alpha[i] > 0.5; }
  // Mean colour of the mostly opaque pixels.
  Rgb Mean() const {
    Rgb m;
    int n = 0;
    for (size_t i = 0; i < rgb.size(); i++) {
      if (!Ink(i)) continue;
      m.r += rgb[i].r, m.g += rgb[i].g, m.b += rgb[i].b;
      n++;
    }
    if (n) m.r /= n, m.g /= n, m.b /= n;
    return m;
  }
};

// The sprite `name` of an atlas's description `doc` and texture `png`; a missing one fails the
// test and comes back empty.
inline Sprite GetSprite(const nlohmann::json& doc, const tools_test::Image& png, const std::string& name) {
  Sprite s;
  if (!doc.is_object() || !doc["sprites"].contains(name)) {
    ADD_FAILURE() << "no sprite " << name;
    return s;
  }
  const nlohmann::json& r = doc["sprites"][name]["rect"];
  const int x0 = r[0], y0 = r[1];
  s.w = r[2];
  s.h = r[3];
  for (int y = 0; y < s.h; y++) {
    for (int x = 0; x < s.w; x++) {
      const uint32_t p = png.At(x0 + x, y0 + y);
      const double a = (p >> 24) / 255.0;
      auto ch = [&](int shift) { return a > 0 ? ((p >> shift) & 0xFF) / 255.0 / a : 0.0; };
      s.rgb.push_back({ch(16), ch(8), ch(0)});
      s.alpha.push_back(a);
    }
  }
  return s;
}

}  // namespace art_test
