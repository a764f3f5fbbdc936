#pragma once
// The few Unicode properties text layout needs: UTF-8 coding, the script of a character (to pick a
// font and tell the shaper what it shapes), its bidirectional class and where lines may break.
// Tables cover the scripts the game ships and the punctuation around them; anything else falls
// back to sensible defaults (Script::Other, BidiClass::L).
#include <cstdint>
#include <string>
#include <string_view>

namespace eng {

/// Writing systems the font choice and the shaper tell apart. Common (digits, punctuation, spaces)
/// and Inherited (combining marks, joiners) take the script of the text around them.
enum class Script : uint8_t {
  Common,
  Inherited,
  Latin,
  Greek,
  Cyrillic,
  Armenian,
  Hebrew,
  Arabic,
  Devanagari,
  Bengali,
  Thai,
  Georgian,
  Hangul,
  Hiragana,
  Katakana,
  Han,
  Other,
};

/// Script of `c` (Script::Other for scripts the tables do not know).
Script ScriptOf(char32_t c);
/// ISO 15924 tag for the shaper, e.g. "Latn", "Arab", "Deva"; "Zyyy" for Common and Inherited,
/// "Zzzz" for Other.
const char* ScriptTag(Script s);
/// Language fontconfig is asked for when it picks a font for `s` ("en", "ar", "hi", "zh-cn"...).
const char* ScriptLanguage(Script s);
/// A typical letter of `s`, used to check that a font covers the script (0 for Common/Other).
char32_t ScriptSample(Script s);

/// Bidirectional character classes (UAX #9), without the explicit embedding controls, which are
/// reported as BN and ignored.
enum class BidiClass : uint8_t { L, R, AL, EN, ES, ET, AN, CS, NSM, BN, B, S, WS, ON };

/// Bidirectional class of `c` (BidiClass::L when not listed, as Unicode does for most letters).
BidiClass BidiClassOf(char32_t c);

/// True for characters that separate words: space, tab, ideographic space and the typographic
/// spaces (but not the no-break spaces).
bool IsBreakingSpace(char32_t c);
/// True for ideographs, kana and CJK punctuation: lines may break between two of them.
bool IsCjkBreakable(char32_t c);
/// True for closing punctuation and small kana that must not start a line.
bool IsNoBreakBefore(char32_t c);
/// True for opening brackets and quotes that must not end a line.
bool IsNoBreakAfter(char32_t c);
/// True for combining marks and joiners that belong to the character before them.
bool IsClusterContinuation(char32_t c);

/// Decodes UTF-8; every invalid or truncated sequence becomes U+FFFD. `valid`, when given, is
/// set to false if anything had to be replaced.
std::u32string DecodeUtf8(std::string_view text, bool* valid = nullptr);
/// Appends the UTF-8 form of `c` (U+FFFD for surrogates and values above U+10FFFF).
void AppendUtf8(std::string& out, char32_t c);
/// UTF-8 form of a code point sequence.
std::string EncodeUtf8(std::u32string_view text);

}  // namespace eng
