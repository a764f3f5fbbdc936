/*
 * Checks which font the library picks for a script or a character, how it caches open fonts and
 * how it takes in extra font files. Most tests use the suite's one library through Lib(); the
 * fixture turns its shaping on and drops added files before each test. Expected families are
 * written out by name, so the tests need DejaVu Sans, WenQuanYi Micro Hei, Noto Sans Devanagari
 * and Lohit Devanagari installed.
 */
#include "engine/text/font_library.h"

#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>

#include "engine/core/log.h"
#include "tests/engine/text/text_fixture.h"

namespace eng::test {
namespace {

// Tests find font files the way the engine does, through fontconfig.
std::string SystemFontFile(const char* family) {
  // Stays empty when there is no match or the match names no file. FcFontMatch returns the closest
  // font, so a path alone does not prove that the family asked for is installed.
  std::string path;
  FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(family));
  // Both substitutions must come before the match: they apply the configured rules and fill in the
  // properties the pattern leaves open.
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult result;
  if (FcPattern* match = FcFontMatch(nullptr, pat, &result)) {
    FcChar8* file = nullptr;
    // file points into match, so the path is copied out before match is destroyed.
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) path = reinterpret_cast<char*>(file);
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pat);
  return path;
}

class FontLibraryTest : public TextTest {};

// Every run of the laid-out sample must come from the expected family.
TEST_F(FontLibraryTest, ChoosesFontByScript) {
  struct Case {
    const char* text;
    const char* family;
  };
  const Case cases[] = {
      {"Hello, world", "DejaVu Sans"},
      {"Привет", "DejaVu Sans"},
      {"Merhaba dünya, çok güzel", "DejaVu Sans"},
      {"مرحبا", "DejaVu Sans"},
      {"سلام دنیا", "DejaVu Sans"},
      {"中文", "WenQuanYi Micro Hei"},
      {"繁體中文", "WenQuanYi Micro Hei"},
      {"ひらがなカタカナ", "WenQuanYi Micro Hei"},
      {"한국어", "WenQuanYi Micro Hei"},
      {"हिन्दी", "Noto Sans Devanagari"},
  };
  for (const Case& c : cases) {
    TextLayout layout = LayoutText(Lib(), c.text, Style());
    ASSERT_EQ(layout.lines.size(), 1u) << c.text;
    ASSERT_FALSE(layout.lines[0].runs.empty()) << c.text;
    // Going through all runs also catches a space or comma that was sent to another font.
    for (const TextRun& run : layout.lines[0].runs) {
      EXPECT_EQ(Lib().FamilyName(run.font), c.family) << c.text << " run '" << run.text << "'";
    }
  }
}

TEST_F(FontLibraryTest, MixedScriptsGetOneFontEach) {
  TextLayout layout = LayoutText(Lib(), "Level 5 关卡 स्तर", Style());
  ASSERT_EQ(layout.lines.size(), 1u);
  std::set<std::string> families;
  // The set drops repeats, so the number of runs does not matter, but a space or digit drawn in a
  // fourth family would fail the comparison.
  for (const TextRun& run : layout.lines[0].runs) families.insert(Lib().FamilyName(run.font));
  EXPECT_EQ(families, (std::set<std::string>{"DejaVu Sans", "WenQuanYi Micro Hei", "Noto Sans Devanagari"}));
}

TEST_F(FontLibraryTest, MissingGlyphFallsBackToAFontThatHasIt) {
  FontHandle latin = Lib().FontForScript(Script::Latin, 24);
  ASSERT_TRUE(latin.IsValid());
  // U+3010 is punctuation (script Common), so after a Latin word it starts in the Latin font.
  ASSERT_FALSE(Lib().HasGlyph(latin, 0x3010)) << "fixture assumption: DejaVu lacks U+3010";
  FontHandle fallback = Lib().FontForChar(0x3010, latin);
  EXPECT_TRUE(Lib().HasGlyph(fallback, 0x3010));
  EXPECT_EQ(Lib().FamilyName(fallback), "WenQuanYi Micro Hei");
  // Equal heights show that the fallback was opened at the 24 of the handle passed in, not at some
  // default.
  EXPECT_EQ(TTF_FontHeight(Lib().Font(fallback)),
            TTF_FontHeight(Lib().Font(Lib().FontForScript(Script::Han, 24))))
      << "fallback keeps the size";

  TextLayout layout = LayoutText(Lib(), "Hi\u3010x\u3011", Style(24));
  ASSERT_EQ(layout.lines.size(), 1u);
  for (const TextRun& run : layout.lines[0].runs) {
    // The x between the brackets must go back to DejaVu Sans instead of staying with the fallback,
    // so each bracket has to be a run of its own.
    bool bracket = run.text == "\u3010" || run.text == "\u3011";
    EXPECT_EQ(Lib().FamilyName(run.font), bracket ? "WenQuanYi Micro Hei" : "DejaVu Sans") << run.text;
  }
  // A character no font has stays with the preferred font (it draws its missing-glyph box).
  EXPECT_EQ(Lib().FontForChar(0x10FFFD, latin), latin);
}

TEST_F(FontLibraryTest, BoldUsesTheRealFaceOrSynthesises) {
  // A fresh library that sees the bold requests first: the face style must not depend on what
  // was asked for before.
  FontLibrary lib;
  // Both fonts of a pair are prepared with the same arguments, so a difference in width comes from
  // the face or the emboldening.
  auto width = [&](FontHandle h, const char* text) {
    int w = 0, ht = 0;
    lib.PrepareShaping(lib.Font(h), Script::Latin, false);
    TTF_SizeUTF8(lib.Font(h), text, &w, &ht);
    return w;
  };
  FontHandle cjkBold = lib.FontForScript(Script::Han, 40, true);
  FontHandle latinBold = lib.FontForScript(Script::Latin, 40, true);
  FontHandle cjk = lib.FontForScript(Script::Han, 40);
  FontHandle latin = lib.FontForScript(Script::Latin, 40);
  ASSERT_TRUE(cjkBold.IsValid() && latinBold.IsValid() && cjk.IsValid() && latin.IsValid());

  EXPECT_STREQ(TTF_FontFaceStyleName(lib.Font(latinBold)), "Bold");
  // DejaVu Sans calls its regular face Book, so this shows that the plain request did not get the
  // bold face opened just before.
  EXPECT_STREQ(TTF_FontFaceStyleName(lib.Font(latin)), "Book");
  EXPECT_GT(width(latinBold, "Hello"), width(latin, "Hello"));
  // WenQuanYi has no bold face: the regular one is emboldened, which widens every glyph a little.
  EXPECT_STREQ(TTF_FontFaceStyleName(lib.Font(cjkBold)), "Regular");
  EXPECT_GT(width(cjkBold, "中文中文"), width(cjk, "中文中文"));
}

TEST_F(FontLibraryTest, CachesBySizeAndStyleAndClampsSizes) {
  FontHandle a = Lib().FontForScript(Script::Latin, 18);
  EXPECT_EQ(Lib().FontForScript(Script::Cyrillic, 18), a) << "same face, same size: one open font";
  EXPECT_NE(Lib().FontForScript(Script::Latin, 19), a);
  // Style has to be part of the cache key as size is, or this request would get the plain font
  // back.
  EXPECT_NE(Lib().FontForScript(Script::Latin, 18, false, true), a);
  // Size 0 gives the handle of size 1, and 1 << 20 (1048576) that of kMaxPixelSize: sizes are
  // clamped before a font is looked up, so out-of-range requests open no extra fonts.
  EXPECT_EQ(Lib().FontForScript(Script::Latin, 0), Lib().FontForScript(Script::Latin, 1));
  EXPECT_EQ(Lib().FontForScript(Script::Latin, 1 << 20),
            Lib().FontForScript(Script::Latin, FontLibrary::kMaxPixelSize));
}

TEST_F(FontLibraryTest, ClearCacheMakesHandlesStale) {
  FontHandle h = Lib().FontForScript(Script::Latin, 22);
  ASSERT_NE(Lib().Font(h), nullptr);
  const uint32_t revision = Lib().Revision();
  Lib().ClearCache();
  // A stale handle is answered with null, an empty name or false, so a caller that kept one must
  // ask for the font again.
  EXPECT_EQ(Lib().Font(h), nullptr);
  EXPECT_EQ(Lib().FamilyName(h), "");
  EXPECT_FALSE(Lib().HasGlyph(h, U'A'));
  EXPECT_EQ(Lib().OpenFontCount(), 0u);
  // The revision moves when handles go stale, so code that keeps them can compare it to notice.
  EXPECT_NE(Lib().Revision(), revision);
  FontHandle again = Lib().FontForScript(Script::Latin, 22);
  EXPECT_NE(Lib().Font(again), nullptr);
  EXPECT_EQ(Lib().Font(FontHandle{}), nullptr);
}

TEST_F(FontLibraryTest, AddedFontFileIsPreferredWhereItHasGlyphs) {
  const std::string lohit = SystemFontFile("Lohit Devanagari");
  ASSERT_FALSE(lohit.empty());
  const uint32_t revision = Lib().Revision();
  ASSERT_TRUE(Lib().AddFontFile(lohit));
  EXPECT_NE(Lib().Revision(), revision);
  // Lohit has Latin letters, so it now draws English too; it has no ideographs.
  EXPECT_EQ(Lib().FamilyName(Lib().FontForScript(Script::Latin, 20)), "Lohit Devanagari");
  EXPECT_EQ(Lib().FamilyName(Lib().FontForScript(Script::Han, 20)), "WenQuanYi Micro Hei");
  // The same script and size was answered with Lohit just above, so clearing the files must also
  // undo choices already made.
  Lib().ClearFontFiles();
  EXPECT_EQ(Lib().FamilyName(Lib().FontForScript(Script::Latin, 20)), "DejaVu Sans");
}

TEST_F(FontLibraryTest, BadFontFilesAreRejectedWithAnError) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path();
  // The process id keeps test runs that share the temp folder from overwriting each other's file.
  const std::filesystem::path garbage = dir / ("text_test_garbage_" + std::to_string(::getpid()) + ".ttf");
  {
    // The inner block closes the stream, so the bytes are written out before the library opens the
    // file.
    std::ofstream out(garbage, std::ios::binary);
    out << "this is not a font file at all";
  }
  const std::string cases[] = {garbage.string(), (dir / "no_such_font_file.ttf").string(), dir.string(), ""};
  for (const std::string& path : cases) {
    // A new capture for each path ties the single expected error to that path.
    LogCapture log;
    EXPECT_FALSE(Lib().AddFontFile(path)) << path;
    EXPECT_EQ(log.Errors(), 1) << path;
    EXPECT_TRUE(log.Contains("cannot add font file")) << log.Text();
  }
  std::filesystem::remove(garbage);
  // Refused files must leave the choice of fonts as it was.
  EXPECT_EQ(Lib().FamilyName(Lib().FontForScript(Script::Latin, 20)), "DejaVu Sans");
}

TEST_F(FontLibraryTest, ShapingIsAvailable) {
  // Debian's SDL_ttf is built with HarfBuzz; without it Arabic and Hindi would be unreadable.
  Lib().FontForScript(Script::Latin, 20);
  EXPECT_TRUE(Lib().ShapingAvailable());
  EXPECT_TRUE(Lib().ShapingEnabled());
  // Can be left off at the end, since SetUp turns shaping on again before the next test.
  Lib().SetShapingEnabled(false);
  EXPECT_FALSE(Lib().ShapingEnabled());
}

}  // namespace
}  // namespace eng::test
