#pragma once
// Finds, opens and caches the fonts text is drawn with. Fonts come from fontconfig, asked by the
// language of each script ("sans-serif:lang=hi"), never from fixed paths; files added with
// AddFontFile are tried before them. A character the chosen font lacks is looked up in the added
// files, then in every system font that covers it.
//
// The engine owns one FontLibrary; it is not thread-safe. Create it after SDL_Init; it keeps
// SDL_ttf initialised (TTF_Init is reference-counted) for its own lifetime.
#include <cstdint>
#include <future>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "engine/text/unicode.h"

typedef struct _TTF_Font TTF_Font;

namespace eng {

/// Refers to one open font (face, pixel size, style) of a FontLibrary. Stale after ClearCache()
/// or once the library is gone; a default handle is invalid.
struct FontHandle {
  uint32_t index = 0;
  uint32_t generation = 0;
  bool IsValid() const { return generation != 0; }
  bool operator==(const FontHandle&) const = default;
};

class FontLibrary {
 public:
  /// Upper bound for pixel sizes; larger requests are clamped to it.
  static constexpr int kMaxPixelSize = 1000;

  FontLibrary();
  ~FontLibrary();
  FontLibrary(const FontLibrary&) = delete;
  FontLibrary& operator=(const FontLibrary&) = delete;

  /// False when SDL_ttf could not be initialised; every lookup then fails.
  bool Ok() const { return ttfReady_; }

  /// Adds a font file (.ttf/.otf, first face) that is preferred over the system fonts for every
  /// script it covers; files added earlier win. Returns false (logged) for a missing or unreadable
  /// file. Layouts made before keep their fonts; new ones see the change.
  bool AddFontFile(const std::string& path);
  /// Forgets every added file; system fonts are used again.
  void ClearFontFiles();

  /// Font for text in `script` at `pixelSize` (em size in pixels, clamped to 1..kMaxPixelSize).
  /// Bold and italic use the family's own faces when fontconfig has them, else SDL_ttf's
  /// synthetic styles. Invalid handle (logged once per script) when no font can be found.
  FontHandle FontForScript(Script script, int pixelSize, bool bold = false, bool italic = false);
  /// A font with a glyph for `c`, same size and style as `preferred`: `preferred` itself when it
  /// has one, else the first added file, else the best system font covering `c`. Returns
  /// `preferred` when no font has the glyph (it then draws its missing-glyph box).
  FontHandle FontForChar(char32_t c, FontHandle preferred);

  /// The SDL_ttf font behind a handle, or nullptr when the handle is stale or invalid.
  TTF_Font* Font(FontHandle font) const;
  /// Family name of the font's face, e.g. "DejaVu Sans" (empty for a stale handle).
  std::string FamilyName(FontHandle font) const;
  /// Whether `font` has a real glyph for `c`.
  bool HasGlyph(FontHandle font, char32_t c) const;

  /// True when SDL_ttf can shape (was built with HarfBuzz); checked on the first font opened.
  bool ShapingAvailable() const { return shapingAvailable_; }
  /// Shaping on (default) or off. Off draws every character in its isolated form, in visual order;
  /// this is also what happens when HarfBuzz is missing. Bumps Revision().
  void SetShapingEnabled(bool enabled);
  bool ShapingEnabled() const { return shapingEnabled_ && shapingAvailable_; }
  /// Tells SDL_ttf how to shape the next text drawn or measured with `font`: the script (ISO 15924
  /// tag from ScriptTag) and the direction. With shaping off it selects plain left-to-right
  /// placement instead.
  void PrepareShaping(TTF_Font* font, Script script, bool rtl) const;

  /// Changes whenever fonts may be chosen differently (files added, shaping switched, cache
  /// cleared); caches of rendered text compare it to know when to drop their content.
  uint32_t Revision() const { return revision_; }
  /// Closes every open font; existing handles become stale.
  void ClearCache();
  /// Number of fonts currently open (for tests and statistics).
  size_t OpenFontCount() const { return fonts_.size(); }

 private:
  struct Face {
    std::string path;
    int index = 0;
    std::string family;
    bool boldFace = false;  // known for added files only; system faces are chosen by fontconfig
    bool italicFace = false;
  };
  struct OpenFont {
    int face = -1;
    int pixelSize = 0;
    bool bold = false;
    bool italic = false;
    TTF_Font* font = nullptr;
  };

  int FaceIndex(const std::string& path, int index, const std::string& family);
  int MatchSystemFace(Script script, bool bold, bool italic);
  /// The face fontconfig matches for `family` (nullptr: sans-serif) in the script's language; -1
  /// when a named family is not on the machine.
  int MatchFamily(const char* family, Script script, bool bold, bool italic);
  int UserFaceFor(char32_t sample, bool bold, bool italic);
  int SystemFaceForChar(char32_t c);
  FontHandle OpenFace(int face, int pixelSize, bool bold, bool italic);
  void CheckShaping(TTF_Font* font);
  void CloseAll();
  // Waits for fontconfig's start (see the constructor); true when it can be asked.
  bool FontconfigReady();

  bool ttfReady_ = false;
  std::future<bool> fcStart_;
  bool fcReady_ = false;
  bool shapingChecked_ = false;
  bool shapingAvailable_ = true;
  bool shapingEnabled_ = true;
  uint32_t generation_ = 1;
  uint32_t revision_ = 1;
  std::vector<Face> faces_;
  std::vector<int> userFaces_;
  std::vector<OpenFont> fonts_;
  std::map<std::tuple<int, int, int>, uint32_t> fontByKey_;  // (face, size, style) -> fonts_
  std::map<std::tuple<int, int>, int> faceByScript_;         // (script, style) -> face or -1
  std::unordered_map<char32_t, int> systemFaceByChar_;       // char -> face or -1
  std::vector<bool> scriptMissingLogged_;
};

}  // namespace eng
