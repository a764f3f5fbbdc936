#pragma once
// Shared set-up for text tests: SDL video (offscreen driver), one FontLibrary per test suite,
// and small helpers to read rendered pixels.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/text/font_library.h"
#include "engine/text/text_layout.h"

namespace eng::test {

class TextTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    lib_ = std::make_unique<FontLibrary>();
    ASSERT_TRUE(lib_->Ok());
  }
  static void TearDownTestSuite() {
    lib_.reset();
    SDL_Quit();
  }
  void SetUp() override {
    // Tests that switch shaping off or add fonts must not leak that into the next test.
    lib_->SetShapingEnabled(true);
    lib_->ClearFontFiles();
  }

  static FontLibrary& Lib() { return *lib_; }

  static TextStyle Style(float size = 32, float maxWidth = 0) {
    TextStyle s;
    s.size = size;
    s.maxWidth = maxWidth;
    return s;
  }

  /// Concatenated run texts of a line in visual order.
  static std::string LineText(const TextLine& line) {
    std::string s;
    for (const TextRun& r : line.runs) s += r.text;
    return s;
  }

  static inline std::unique_ptr<FontLibrary> lib_;
};

/// ARGB8888 pixel at (x, y).
inline uint32_t PixelAt(SDL_Surface* s, int x, int y) {
  return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch)[x];
}
inline int AlphaOf(uint32_t p) { return static_cast<int>(p >> 24); }

/// Horizontal extent of pixels with alpha above `threshold` within rows [y0, y1).
struct InkSpan {
  int minX = -1, maxX = -1;
  bool Any() const { return maxX >= 0; }
};
inline InkSpan InkColumns(SDL_Surface* s, int y0, int y1, int threshold = 128) {
  InkSpan span;
  for (int y = std::max(0, y0); y < std::min(s->h, y1); ++y) {
    for (int x = 0; x < s->w; ++x) {
      if (AlphaOf(PixelAt(s, x, y)) > threshold) {
        if (span.minX < 0 || x < span.minX) span.minX = x;
        span.maxX = std::max(span.maxX, x);
      }
    }
  }
  return span;
}

}  // namespace eng::test
