#include "engine/text/font_library.h"

#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <limits>

#include "engine/core/background.h"
#include "engine/core/log.h"

namespace eng {
namespace {

constexpr uint32_t kFailedFont = std::numeric_limits<uint32_t>::max();
// Sizes are pixels: at 72 dpi SDL_ttf's point size is the em size in pixels.
constexpr unsigned kDpi = 72;
constexpr int kProbeSize = 16;

// FcInit is not reference-counted: the last library alive releases fontconfig's configuration.
int gFontconfigUsers = 0;

int StyleBits(bool bold, bool italic) { return (bold ? 1 : 0) | (italic ? 2 : 0); }

// Reads file, face index and family of a fontconfig pattern; false if it has no file. The style
// is not taken from here: a match reports the weight that was asked for even when the face has
// none and fontconfig means to embolden it.
bool ReadPattern(FcPattern* p, std::string& file, int& index, std::string& family) {
  FcChar8* f = nullptr;
  if (FcPatternGetString(p, FC_FILE, 0, &f) != FcResultMatch || !f) return false;
  file = reinterpret_cast<const char*>(f);
  index = 0;
  FcPatternGetInteger(p, FC_INDEX, 0, &index);
  FcChar8* fam = nullptr;
  family = FcPatternGetString(p, FC_FAMILY, 0, &fam) == FcResultMatch && fam
               ? reinterpret_cast<const char*>(fam)
               : "";
  return true;
}

FcPattern* SansPattern(const char* family) {
  FcPattern* pat = FcPatternCreate();
  if (!pat) return nullptr;
  FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  // SDL_ttf needs outlines; bitmap-only fonts would fail to open at arbitrary sizes.
  FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
  return pat;
}

// The face each script's screens are laid out and measured with, where the machine has it, so
// that text looks and fits the same whatever fontconfig would prefer: one sans-serif family for
// Latin, Greek, Cyrillic and Arabic, and a sans-serif Devanagari beside it (Debian's default for
// Hindi has a serif-like stroke). Scripts without one, or whose face is missing, take fontconfig's
// sans-serif for their language.
const char* DesignedFamily(Script script) {
  switch (script) {
    case Script::Common:
    case Script::Inherited:
    case Script::Latin:
    case Script::Greek:
    case Script::Cyrillic:
    case Script::Arabic:
      return "DejaVu Sans";
    case Script::Devanagari:
      return "Noto Sans Devanagari";
    default:
      return nullptr;
  }
}

}  // namespace

FontLibrary::FontLibrary() {
  if (TTF_Init() != 0) {
    LogError(std::string("text: SDL_ttf failed to initialise: ") + TTF_GetError());
  } else {
    ttfReady_ = true;
  }
  // Reading fontconfig's configuration and caches takes milliseconds that the window's set-up
  // and the first scene can hide: it runs on a worker until the first lookup of a system font.
  // Counted from here, so no other library's FcFini can run while it starts.
  ++gFontconfigUsers;
  fcStart_ = RunInBackground([] { return FcInit() == FcTrue; });
  scriptMissingLogged_.assign(static_cast<size_t>(Script::Other) + 1, false);
}

FontLibrary::~FontLibrary() {
  CloseAll();
  if (ttfReady_) TTF_Quit();
  FontconfigReady();
  if (--gFontconfigUsers == 0) FcFini();
}

bool FontLibrary::FontconfigReady() {
  if (fcStart_.valid()) {
    fcReady_ = fcStart_.get();
    if (!fcReady_) LogError("text: fontconfig failed to initialise; only added font files can be used");
  }
  return fcReady_;
}

void FontLibrary::CloseAll() {
  for (OpenFont& f : fonts_) {
    if (f.font) TTF_CloseFont(f.font);
  }
  fonts_.clear();
  fontByKey_.clear();
}

void FontLibrary::ClearCache() {
  CloseAll();
  ++generation_;
  ++revision_;
}

bool FontLibrary::AddFontFile(const std::string& path) {
  if (!ttfReady_) {
    LogError("text: cannot add font file " + path + ": SDL_ttf is not initialised");
    return false;
  }
  TTF_Font* probe = TTF_OpenFontDPI(path.c_str(), kProbeSize, kDpi, kDpi);
  if (!probe) {
    LogError("text: cannot add font file " + path + ": " + TTF_GetError());
    return false;
  }
  const char* fam = TTF_FontFaceFamilyName(probe);
  int face = FaceIndex(path, 0, fam ? fam : "");
  // Right after opening, SDL_ttf reports the face's own style.
  faces_[face].boldFace = (TTF_GetFontStyle(probe) & TTF_STYLE_BOLD) != 0;
  faces_[face].italicFace = (TTF_GetFontStyle(probe) & TTF_STYLE_ITALIC) != 0;
  TTF_CloseFont(probe);
  if (std::find(userFaces_.begin(), userFaces_.end(), face) == userFaces_.end()) userFaces_.push_back(face);
  faceByScript_.clear();
  ++revision_;
  return true;
}

void FontLibrary::ClearFontFiles() {
  userFaces_.clear();
  faceByScript_.clear();
  ++revision_;
}

void FontLibrary::SetShapingEnabled(bool enabled) {
  if (enabled == shapingEnabled_) return;
  shapingEnabled_ = enabled;
  ++revision_;
}

int FontLibrary::FaceIndex(const std::string& path, int index, const std::string& family) {
  for (size_t i = 0; i < faces_.size(); ++i) {
    if (faces_[i].path == path && faces_[i].index == index) return static_cast<int>(i);
  }
  faces_.push_back({path, index, family, false, false});
  return static_cast<int>(faces_.size()) - 1;
}

int FontLibrary::MatchSystemFace(Script script, bool bold, bool italic) {
  if (!FontconfigReady()) return -1;
  if (const char* designed = DesignedFamily(script)) {
    const int face = MatchFamily(designed, script, bold, italic);
    if (face >= 0) return face;
  }
  return MatchFamily(nullptr, script, bold, italic);
}

int FontLibrary::MatchFamily(const char* family, Script script, bool bold, bool italic) {
  FcPattern* pat = SansPattern(family ? family : "sans-serif");
  if (!pat) return -1;
  FcPatternAddString(pat, FC_LANG, reinterpret_cast<const FcChar8*>(ScriptLanguage(script)));
  FcPatternAddInteger(pat, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pat, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pat, &result);
  int face = -1;
  std::string file, found;
  int index = 0;
  // A named family counts only when the machine has it: fontconfig answers its nearest face.
  if (match && ReadPattern(match, file, index, found) && (!family || found == family))
    face = FaceIndex(file, index, found);
  if (match) FcPatternDestroy(match);
  FcPatternDestroy(pat);
  return face;
}

int FontLibrary::SystemFaceForChar(char32_t c) {
  auto cached = systemFaceByChar_.find(c);
  if (cached != systemFaceByChar_.end()) return cached->second;
  int face = -1;
  if (FontconfigReady()) {
    FcPattern* pat = SansPattern("sans-serif");
    FcCharSet* want = FcCharSetCreate();
    if (pat && want) {
      FcCharSetAddChar(want, c);
      FcPatternAddCharSet(pat, FC_CHARSET, want);
      FcConfigSubstitute(nullptr, pat, FcMatchPattern);
      FcDefaultSubstitute(pat);
      FcResult result = FcResultNoMatch;
      FcFontSet* set = FcFontSort(nullptr, pat, FcTrue, nullptr, &result);
      for (int i = 0; set && i < set->nfont && face < 0; ++i) {
        FcCharSet* has = nullptr;
        if (FcPatternGetCharSet(set->fonts[i], FC_CHARSET, 0, &has) != FcResultMatch || !has) continue;
        if (!FcCharSetHasChar(has, c)) continue;
        std::string file, family;
        int index = 0;
        if (ReadPattern(set->fonts[i], file, index, family)) face = FaceIndex(file, index, family);
      }
      if (set) FcFontSetDestroy(set);
    }
    if (want) FcCharSetDestroy(want);
    if (pat) FcPatternDestroy(pat);
  }
  systemFaceByChar_[c] = face;
  return face;
}

int FontLibrary::UserFaceFor(char32_t sample, bool bold, bool italic) {
  int covering = -1;
  for (int face : userFaces_) {
    FontHandle probe = OpenFace(face, kProbeSize, false, false);
    if (!HasGlyph(probe, sample)) continue;
    if (faces_[face].boldFace == bold && faces_[face].italicFace == italic) return face;
    if (covering < 0) covering = face;
  }
  return covering;
}

void FontLibrary::CheckShaping(TTF_Font* font) {
  if (shapingChecked_) return;
  shapingChecked_ = true;
  if (TTF_SetFontScriptName(font, "Latn") != 0 || TTF_SetFontDirection(font, TTF_DIRECTION_LTR) != 0) {
    shapingAvailable_ = false;
    LogWarning("text: SDL_ttf has no HarfBuzz; Arabic, Persian and Hindi are drawn unshaped");
  }
}

FontHandle FontLibrary::OpenFace(int face, int pixelSize, bool bold, bool italic) {
  if (face < 0 || face >= static_cast<int>(faces_.size())) return {};
  auto key = std::make_tuple(face, pixelSize, StyleBits(bold, italic));
  auto it = fontByKey_.find(key);
  if (it != fontByKey_.end()) {
    return it->second == kFailedFont ? FontHandle{} : FontHandle{it->second, generation_};
  }
  const Face& f = faces_[face];
  TTF_Font* font = TTF_OpenFontIndexDPI(f.path.c_str(), pixelSize, f.index, kDpi, kDpi);
  if (!font) {
    // Remembered as failed so a broken file is reported once, not on every label.
    LogError("text: cannot open font " + f.path + ": " + TTF_GetError());
    fontByKey_[key] = kFailedFont;
    return {};
  }
  // SDL_ttf only emboldens or slants faces that are not bold or italic already.
  TTF_SetFontStyle(font, (bold ? TTF_STYLE_BOLD : 0) | (italic ? TTF_STYLE_ITALIC : 0));
  CheckShaping(font);
  auto index = static_cast<uint32_t>(fonts_.size());
  fonts_.push_back({face, pixelSize, bold, italic, font});
  fontByKey_[key] = index;
  return {index, generation_};
}

FontHandle FontLibrary::FontForScript(Script script, int pixelSize, bool bold, bool italic) {
  if (!ttfReady_) return {};
  pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
  // Digits, punctuation and unknown scripts start from the Latin font; the characters it lacks
  // go through FontForChar.
  if (ScriptSample(script) == 0) script = Script::Latin;
  auto key = std::make_tuple(static_cast<int>(script), StyleBits(bold, italic));
  auto it = faceByScript_.find(key);
  int face = -1;
  if (it != faceByScript_.end()) {
    face = it->second;
  } else {
    face = UserFaceFor(ScriptSample(script), bold, italic);
    if (face < 0) face = MatchSystemFace(script, bold, italic);
    faceByScript_[key] = face;
  }
  if (face < 0) {
    auto s = static_cast<size_t>(script);
    if (!scriptMissingLogged_[s]) {
      scriptMissingLogged_[s] = true;
      LogError(std::string("text: no font found for script ") + ScriptTag(script));
    }
    return {};
  }
  return OpenFace(face, pixelSize, bold, italic);
}

FontHandle FontLibrary::FontForChar(char32_t c, FontHandle preferred) {
  if (!Font(preferred) || HasGlyph(preferred, c)) return preferred;
  const OpenFont rec = fonts_[preferred.index];
  for (int face : userFaces_) {
    if (face == rec.face) continue;
    FontHandle h = OpenFace(face, rec.pixelSize, rec.bold, rec.italic);
    if (HasGlyph(h, c)) return h;
  }
  int face = SystemFaceForChar(c);
  if (face >= 0 && face != rec.face) {
    FontHandle h = OpenFace(face, rec.pixelSize, rec.bold, rec.italic);
    if (HasGlyph(h, c)) return h;
  }
  return preferred;
}

TTF_Font* FontLibrary::Font(FontHandle font) const {
  if (font.generation != generation_ || font.index >= fonts_.size()) return nullptr;
  return fonts_[font.index].font;
}

std::string FontLibrary::FamilyName(FontHandle font) const {
  TTF_Font* f = Font(font);
  const char* name = f ? TTF_FontFaceFamilyName(f) : nullptr;
  return name ? name : "";
}

bool FontLibrary::HasGlyph(FontHandle font, char32_t c) const {
  TTF_Font* f = Font(font);
  return f && TTF_GlyphIsProvided32(f, c) != 0;
}

void FontLibrary::PrepareShaping(TTF_Font* font, Script script, bool rtl) const {
  if (!font || !shapingAvailable_) return;
  if (shapingEnabled_) {
    TTF_SetFontScriptName(font, ScriptTag(script));
    TTF_SetFontDirection(font, rtl ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
  } else {
    // "Common" selects HarfBuzz's default shaper: no joining, no reordering, cmap glyphs only.
    TTF_SetFontScriptName(font, "Zyyy");
    TTF_SetFontDirection(font, TTF_DIRECTION_LTR);
  }
}

}  // namespace eng
