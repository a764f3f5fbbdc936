/*
 * Classifies characters for text layout and converts between UTF-8 and code points. Script and
 * bidi class come from two sorted range tables searched by the same Lookup, with a default for
 * characters in the gaps. The line-break and cluster predicates build on these classes and add
 * short lists or ranges where the tables are too coarse. DecodeUtf8 and AppendUtf8 mirror each
 * other and both put U+FFFD in place of what cannot be coded. Nothing here keeps mutable state, so
 * calls may come in any order.
 */
#include "engine/text/unicode.h"

#include <algorithm>

namespace eng {
namespace {

// One table row; lo and hi are both inclusive, so a single character has lo == hi.
template <typename V>
struct Range {
  char32_t lo;
  char32_t hi;
  V value;
};

// Ranges must be sorted and disjoint for the binary search; checked at compile time.
template <typename V, size_t N>
constexpr bool SortedDisjoint(const Range<V> (&table)[N]) {
  for (size_t i = 0; i < N; ++i) {
    if (table[i].lo > table[i].hi) return false;
    // Equal ends count as an overlap because both are inclusive: a range ending at 0x0040 may be
    // followed by one starting at 0x0041, but not at 0x0040. Gaps are allowed and mean "use the
    // fallback".
    if (i > 0 && table[i - 1].hi >= table[i].lo) return false;
  }
  return true;
}

// Finds the value for c in O(log N). upper_bound gives the first range starting after c, so the
// one before it is the only range that can contain c. For 0x0800 in kScripts that is
// 0x0750..0x077F, which ends too early, so the fallback is returned.
template <typename V, size_t N>
V Lookup(const Range<V> (&table)[N], char32_t c, V fallback) {
  const Range<V>* it =
      std::upper_bound(table, table + N, c, [](char32_t v, const Range<V>& r) { return v < r.lo; });
  // Every range starts after c, so there is no earlier one to step back to.
  if (it == table) return fallback;
  --it;
  return c <= it->hi ? it->value : fallback;
}

using S = Script;
// clang-format off
constexpr Range<Script> kScripts[] = {
    {0x0000, 0x0040, S::Common},     {0x0041, 0x005A, S::Latin},      {0x005B, 0x0060, S::Common},
    {0x0061, 0x007A, S::Latin},      {0x007B, 0x00A9, S::Common},     {0x00AA, 0x00AA, S::Latin},
    {0x00AB, 0x00B9, S::Common},     {0x00BA, 0x00BA, S::Latin},      {0x00BB, 0x00BF, S::Common},
    {0x00C0, 0x00D6, S::Latin},      {0x00D7, 0x00D7, S::Common},     {0x00D8, 0x00F6, S::Latin},
    {0x00F7, 0x00F7, S::Common},     {0x00F8, 0x02AF, S::Latin},      {0x02B0, 0x02FF, S::Common},
    {0x0300, 0x036F, S::Inherited},  {0x0370, 0x03FF, S::Greek},      {0x0400, 0x052F, S::Cyrillic},
    {0x0530, 0x058F, S::Armenian},   {0x0590, 0x05FF, S::Hebrew},     {0x0600, 0x06FF, S::Arabic},
    {0x0750, 0x077F, S::Arabic},     {0x08A0, 0x08FF, S::Arabic},     {0x0900, 0x097F, S::Devanagari},
    {0x0980, 0x09FF, S::Bengali},    {0x0E00, 0x0E7F, S::Thai},       {0x10A0, 0x10FF, S::Georgian},
    {0x1100, 0x11FF, S::Hangul},     {0x1AB0, 0x1AFF, S::Inherited},  {0x1CD0, 0x1CFF, S::Devanagari},
    {0x1D00, 0x1DBF, S::Latin},      {0x1DC0, 0x1DFF, S::Inherited},  {0x1E00, 0x1EFF, S::Latin},
    {0x1F00, 0x1FFF, S::Greek},      {0x2000, 0x200B, S::Common},     {0x200C, 0x200D, S::Inherited},
    {0x200E, 0x20CF, S::Common},     {0x20D0, 0x20FF, S::Inherited},  {0x2100, 0x2BFF, S::Common},
    {0x2C60, 0x2C7F, S::Latin},      {0x2DE0, 0x2DFF, S::Cyrillic},   {0x2E00, 0x2E7F, S::Common},
    {0x2E80, 0x2FDF, S::Han},        {0x2FF0, 0x3004, S::Common},     {0x3005, 0x3005, S::Han},
    {0x3006, 0x3006, S::Common},     {0x3007, 0x3007, S::Han},        {0x3008, 0x3020, S::Common},
    {0x3021, 0x3029, S::Han},        {0x302A, 0x302D, S::Inherited},  {0x302E, 0x3037, S::Common},
    {0x3038, 0x303B, S::Han},        {0x303C, 0x303F, S::Common},     {0x3040, 0x3098, S::Hiragana},
    {0x3099, 0x309A, S::Inherited},  {0x309B, 0x309C, S::Common},     {0x309D, 0x309F, S::Hiragana},
    {0x30A0, 0x30A0, S::Common},     {0x30A1, 0x30FA, S::Katakana},   {0x30FB, 0x30FC, S::Common},
    {0x30FD, 0x30FF, S::Katakana},   {0x3130, 0x318F, S::Hangul},     {0x3190, 0x319F, S::Common},
    {0x31C0, 0x31EF, S::Common},     {0x31F0, 0x31FF, S::Katakana},   {0x3200, 0x33FF, S::Common},
    {0x3400, 0x4DBF, S::Han},        {0x4DC0, 0x4DFF, S::Common},     {0x4E00, 0x9FFF, S::Han},
    {0xA640, 0xA69F, S::Cyrillic},   {0xA700, 0xA71F, S::Common},     {0xA720, 0xA7FF, S::Latin},
    {0xA8E0, 0xA8FF, S::Devanagari}, {0xA960, 0xA97F, S::Hangul},     {0xAB30, 0xAB6F, S::Latin},
    {0xAC00, 0xD7FF, S::Hangul},     {0xF900, 0xFAFF, S::Han},        {0xFB00, 0xFB06, S::Latin},
    {0xFB13, 0xFB17, S::Armenian},   {0xFB1D, 0xFB4F, S::Hebrew},     {0xFB50, 0xFDFF, S::Arabic},
    {0xFE00, 0xFE0F, S::Inherited},  {0xFE10, 0xFE1F, S::Common},     {0xFE20, 0xFE2F, S::Inherited},
    {0xFE30, 0xFE6F, S::Common},     {0xFE70, 0xFEFE, S::Arabic},     {0xFEFF, 0xFF20, S::Common},
    {0xFF21, 0xFF3A, S::Latin},      {0xFF3B, 0xFF40, S::Common},     {0xFF41, 0xFF5A, S::Latin},
    {0xFF5B, 0xFF65, S::Common},     {0xFF66, 0xFF6F, S::Katakana},   {0xFF70, 0xFF70, S::Common},
    {0xFF71, 0xFF9D, S::Katakana},   {0xFF9E, 0xFF9F, S::Common},     {0xFFA0, 0xFFDC, S::Hangul},
    {0xFFE0, 0xFFFF, S::Common},     {0x1D400, 0x1D7FF, S::Common},   {0x1F000, 0x1FFFF, S::Common},
    {0x20000, 0x3FFFF, S::Han},      {0xE0000, 0xE007F, S::Common},   {0xE0100, 0xE01EF, S::Inherited},
};
// clang-format on
static_assert(SortedDisjoint(kScripts));

using B = BidiClass;
// Characters not listed are L. Embedding and isolate controls are BN: layout keeps no explicit
// embeddings, so they only must not disturb the resolution around them.
// clang-format off
constexpr Range<BidiClass> kBidi[] = {
    {0x0000, 0x0008, B::BN},   {0x0009, 0x0009, B::S},    {0x000A, 0x000A, B::B},
    {0x000B, 0x000B, B::S},    {0x000C, 0x000C, B::WS},   {0x000D, 0x000D, B::B},
    {0x000E, 0x001B, B::BN},   {0x001C, 0x001E, B::B},    {0x001F, 0x001F, B::S},
    {0x0020, 0x0020, B::WS},   {0x0021, 0x0022, B::ON},   {0x0023, 0x0025, B::ET},
    {0x0026, 0x002A, B::ON},   {0x002B, 0x002B, B::ES},   {0x002C, 0x002C, B::CS},
    {0x002D, 0x002D, B::ES},   {0x002E, 0x002F, B::CS},   {0x0030, 0x0039, B::EN},
    {0x003A, 0x003A, B::CS},   {0x003B, 0x0040, B::ON},   {0x005B, 0x0060, B::ON},
    {0x007B, 0x007E, B::ON},   {0x007F, 0x0084, B::BN},   {0x0085, 0x0085, B::B},
    {0x0086, 0x009F, B::BN},   {0x00A0, 0x00A0, B::CS},   {0x00A1, 0x00A1, B::ON},
    {0x00A2, 0x00A5, B::ET},   {0x00A6, 0x00A9, B::ON},   {0x00AB, 0x00AC, B::ON},
    {0x00AD, 0x00AD, B::BN},   {0x00AE, 0x00AF, B::ON},   {0x00B0, 0x00B1, B::ET},
    {0x00B2, 0x00B3, B::EN},   {0x00B4, 0x00B4, B::ON},   {0x00B6, 0x00B8, B::ON},
    {0x00B9, 0x00B9, B::EN},   {0x00BB, 0x00BF, B::ON},   {0x00D7, 0x00D7, B::ON},
    {0x00F7, 0x00F7, B::ON},   {0x02B9, 0x02BA, B::ON},   {0x02C2, 0x02CF, B::ON},
    {0x02D2, 0x02DF, B::ON},   {0x02E5, 0x02ED, B::ON},   {0x02EF, 0x02FF, B::ON},
    {0x0300, 0x036F, B::NSM},  {0x0374, 0x0375, B::ON},   {0x037E, 0x037E, B::ON},
    {0x0384, 0x0385, B::ON},   {0x0387, 0x0387, B::ON},   {0x03F6, 0x03F6, B::ON},
    {0x0483, 0x0489, B::NSM},  {0x058A, 0x058A, B::ON},   {0x058D, 0x058E, B::ON},
    {0x058F, 0x058F, B::ET},   {0x0590, 0x0590, B::R},    {0x0591, 0x05BD, B::NSM},
    {0x05BE, 0x05BE, B::R},    {0x05BF, 0x05BF, B::NSM},  {0x05C0, 0x05C0, B::R},
    {0x05C1, 0x05C2, B::NSM},  {0x05C3, 0x05C3, B::R},    {0x05C4, 0x05C5, B::NSM},
    {0x05C6, 0x05C6, B::R},    {0x05C7, 0x05C7, B::NSM},  {0x05C8, 0x05FF, B::R},
    {0x0600, 0x0605, B::AN},   {0x0606, 0x0607, B::ON},   {0x0608, 0x0608, B::AL},
    {0x0609, 0x060A, B::ET},   {0x060B, 0x060B, B::AL},   {0x060C, 0x060C, B::CS},
    {0x060D, 0x060D, B::AL},   {0x060E, 0x060F, B::ON},   {0x0610, 0x061A, B::NSM},
    {0x061B, 0x064A, B::AL},   {0x064B, 0x065F, B::NSM},  {0x0660, 0x0669, B::AN},
    {0x066A, 0x066A, B::ET},   {0x066B, 0x066C, B::AN},   {0x066D, 0x066F, B::AL},
    {0x0670, 0x0670, B::NSM},  {0x0671, 0x06D5, B::AL},   {0x06D6, 0x06DC, B::NSM},
    {0x06DD, 0x06DD, B::AN},   {0x06DE, 0x06DE, B::ON},   {0x06DF, 0x06E4, B::NSM},
    {0x06E5, 0x06E6, B::AL},   {0x06E7, 0x06E8, B::NSM},  {0x06E9, 0x06E9, B::ON},
    {0x06EA, 0x06ED, B::NSM},  {0x06EE, 0x06EF, B::AL},   {0x06F0, 0x06F9, B::EN},
    {0x06FA, 0x07BF, B::AL},   {0x07C0, 0x085F, B::R},    {0x0860, 0x08D2, B::AL},
    {0x08D3, 0x08E1, B::NSM},  {0x08E2, 0x08E2, B::AN},   {0x08E3, 0x0902, B::NSM},
    {0x093A, 0x093A, B::NSM},  {0x093C, 0x093C, B::NSM},  {0x0941, 0x0948, B::NSM},
    {0x094D, 0x094D, B::NSM},  {0x0951, 0x0957, B::NSM},  {0x0962, 0x0963, B::NSM},
    {0x0E31, 0x0E31, B::NSM},  {0x0E34, 0x0E3A, B::NSM},  {0x0E3F, 0x0E3F, B::ET},
    {0x0E47, 0x0E4E, B::NSM},  {0x1680, 0x1680, B::WS},   {0x2000, 0x200A, B::WS},
    {0x200B, 0x200D, B::BN},   {0x200E, 0x200E, B::L},    {0x200F, 0x200F, B::R},
    {0x2010, 0x2027, B::ON},   {0x2028, 0x2028, B::WS},   {0x2029, 0x2029, B::B},
    {0x202A, 0x202E, B::BN},   {0x202F, 0x202F, B::CS},   {0x2030, 0x2034, B::ET},
    {0x2035, 0x2043, B::ON},   {0x2044, 0x2044, B::CS},   {0x2045, 0x205E, B::ON},
    {0x205F, 0x205F, B::WS},   {0x2060, 0x206F, B::BN},   {0x2070, 0x2070, B::EN},
    {0x2074, 0x2079, B::EN},   {0x207A, 0x207B, B::ES},   {0x207C, 0x207E, B::ON},
    {0x2080, 0x2089, B::EN},   {0x208A, 0x208B, B::ES},   {0x208C, 0x208E, B::ON},
    {0x20A0, 0x20CF, B::ET},   {0x20D0, 0x20F0, B::NSM},  {0x2100, 0x215F, B::ON},
    {0x2189, 0x2211, B::ON},   {0x2212, 0x2212, B::ES},   {0x2213, 0x2213, B::ET},
    {0x2214, 0x2487, B::ON},   {0x2488, 0x249B, B::EN},   {0x24EA, 0x2BFF, B::ON},
    {0x2CE5, 0x2CEA, B::ON},   {0x2CF9, 0x2CFF, B::ON},   {0x2E00, 0x2FFF, B::ON},
    {0x3000, 0x3000, B::WS},   {0x3001, 0x3004, B::ON},   {0x3008, 0x3020, B::ON},
    {0x302A, 0x302D, B::NSM},  {0x3030, 0x3030, B::ON},   {0x3036, 0x3037, B::ON},
    {0x303D, 0x303F, B::ON},   {0x3099, 0x309A, B::NSM},  {0x309B, 0x309C, B::ON},
    {0x30A0, 0x30A0, B::ON},   {0x30FB, 0x30FB, B::ON},   {0x31C0, 0x31E3, B::ON},
    {0x4DC0, 0x4DFF, B::ON},   {0xA8E0, 0xA8F1, B::NSM},  {0xFB1D, 0xFB1D, B::R},
    {0xFB1E, 0xFB1E, B::NSM},  {0xFB1F, 0xFB28, B::R},    {0xFB29, 0xFB29, B::ES},
    {0xFB2A, 0xFB4F, B::R},    {0xFB50, 0xFD3D, B::AL},   {0xFD3E, 0xFD3F, B::ON},
    {0xFD40, 0xFDFF, B::AL},   {0xFE00, 0xFE0F, B::NSM},  {0xFE10, 0xFE19, B::ON},
    {0xFE20, 0xFE2F, B::NSM},  {0xFE30, 0xFE4F, B::ON},   {0xFE50, 0xFE50, B::CS},
    {0xFE51, 0xFE51, B::ON},   {0xFE52, 0xFE52, B::CS},   {0xFE54, 0xFE54, B::ON},
    {0xFE55, 0xFE55, B::CS},   {0xFE56, 0xFE5E, B::ON},   {0xFE5F, 0xFE5F, B::ET},
    {0xFE60, 0xFE61, B::ON},   {0xFE62, 0xFE63, B::ES},   {0xFE64, 0xFE66, B::ON},
    {0xFE68, 0xFE68, B::ON},   {0xFE69, 0xFE6A, B::ET},   {0xFE6B, 0xFE6B, B::ON},
    {0xFE70, 0xFEFE, B::AL},   {0xFEFF, 0xFEFF, B::BN},   {0xFF01, 0xFF02, B::ON},
    {0xFF03, 0xFF05, B::ET},   {0xFF06, 0xFF0A, B::ON},   {0xFF0B, 0xFF0B, B::ES},
    {0xFF0C, 0xFF0C, B::CS},   {0xFF0D, 0xFF0D, B::ES},   {0xFF0E, 0xFF0F, B::CS},
    {0xFF10, 0xFF19, B::EN},   {0xFF1A, 0xFF1A, B::CS},   {0xFF1B, 0xFF20, B::ON},
    {0xFF3B, 0xFF40, B::ON},   {0xFF5B, 0xFF65, B::ON},   {0xFFE0, 0xFFE1, B::ET},
    {0xFFE2, 0xFFE4, B::ON},   {0xFFE5, 0xFFE6, B::ET},   {0xFFE8, 0xFFEE, B::ON},
    {0xFFF9, 0xFFFD, B::ON},   {0x10800, 0x10CFF, B::R},  {0x10D00, 0x10D3F, B::AL},
    {0x10D40, 0x10EBF, B::R},  {0x10EC0, 0x10EFF, B::AL}, {0x10F00, 0x10F2F, B::R},
    {0x10F30, 0x10F6F, B::AL}, {0x10F70, 0x10FFF, B::R},  {0x1E800, 0x1EDFF, B::R},
    {0x1EE00, 0x1EEFF, B::AL}, {0x1EF00, 0x1EFFF, B::R},  {0x1F000, 0x1F0FF, B::ON},
    {0x1F100, 0x1F10A, B::EN}, {0x1F10B, 0x1F10F, B::ON}, {0x1F300, 0x1FBEF, B::ON},
    {0x1FBF0, 0x1FBF9, B::EN}, {0xE0001, 0xE007F, B::BN}, {0xE0100, 0xE01EF, B::NSM},
};
// clang-format on
static_assert(SortedDisjoint(kBidi));

// Plain linear search, so unlike the range tables the lists passed in need no particular order.
bool InList(std::u32string_view list, char32_t c) { return list.find(c) != std::u32string_view::npos; }

}  // namespace

// Gaps in kScripts read as Other: 0x0700 lies between the ranges ending at 0x06FF and starting at
// 0x0750.
Script ScriptOf(char32_t c) { return Lookup(kScripts, c, Script::Other); }

// The switch has no default label, so a compiler that warns about unhandled enumerators can point
// out a script added without a tag. Values outside the enum fall through to "Zzzz" as well.
const char* ScriptTag(Script s) {
  switch (s) {
    case Script::Common:
    case Script::Inherited:
      return "Zyyy";
    case Script::Latin:
      return "Latn";
    case Script::Greek:
      return "Grek";
    case Script::Cyrillic:
      return "Cyrl";
    case Script::Armenian:
      return "Armn";
    case Script::Hebrew:
      return "Hebr";
    case Script::Arabic:
      return "Arab";
    case Script::Devanagari:
      return "Deva";
    case Script::Bengali:
      return "Beng";
    case Script::Thai:
      return "Thai";
    case Script::Georgian:
      return "Geor";
    case Script::Hangul:
      return "Hang";
    case Script::Hiragana:
      return "Hira";
    case Script::Katakana:
      return "Kana";
    case Script::Han:
      return "Hani";
    case Script::Other:
      break;
  }
  return "Zzzz";
}

// The answer depends on the script alone, not on the surrounding text. Japanese text that mixes
// kana and ideographs therefore yields "ja" for the kana and "zh-cn" for the ideographs.
const char* ScriptLanguage(Script s) {
  switch (s) {
    case Script::Greek:
      return "el";
    case Script::Cyrillic:
      return "ru";
    case Script::Armenian:
      return "hy";
    case Script::Hebrew:
      return "he";
    case Script::Arabic:
      return "ar";
    case Script::Devanagari:
      return "hi";
    case Script::Bengali:
      return "bn";
    case Script::Thai:
      return "th";
    case Script::Georgian:
      return "ka";
    case Script::Hangul:
      return "ko";
    case Script::Hiragana:
    case Script::Katakana:
      return "ja";
    case Script::Han:
      return "zh-cn";
    // Covers Latin, but also Common, Inherited and Other, which have no language of their own. A
    // new script lands here silently until it gets a case.
    default:
      break;
  }
  return "en";
}

// Inherited also gives 0, so a caller has to treat 0 as "no sample to test" and not as a character
// to look for in a font.
char32_t ScriptSample(Script s) {
  switch (s) {
    case Script::Latin:
      return U'A';
    case Script::Greek:
      return 0x03B1;
    case Script::Cyrillic:
      return 0x0416;
    case Script::Armenian:
      return 0x0531;
    case Script::Hebrew:
      return 0x05D0;
    case Script::Arabic:
      return 0x0628;
    case Script::Devanagari:
      return 0x0915;
    case Script::Bengali:
      return 0x0995;
    case Script::Thai:
      return 0x0E01;
    case Script::Georgian:
      return 0x10D0;
    case Script::Hangul:
      return 0xAC00;
    case Script::Hiragana:
      return 0x3042;
    case Script::Katakana:
      return 0x30A2;
    case Script::Han:
      return 0x4E2D;
    default:
      break;
  }
  return 0;
}

// The letter 'A' (0x0041) falls in the gap between the ranges ending at 0x0040 and starting at
// 0x005B and so becomes L. A right-to-left block left out of kBidi would be read as left-to-right
// in the same way.
BidiClass BidiClassOf(char32_t c) { return Lookup(kBidi, c, BidiClass::L); }

// U+2007, the figure space, is cut out of the typographic range because it is a no-break space;
// U+00A0 and U+202F are absent for the same reason. Line feed and carriage return give false too:
// in kBidi they are class B, paragraph separators, not spaces.
bool IsBreakingSpace(char32_t c) {
  return c == U' ' || c == U'\t' || c == 0x1680 || (c >= 0x2000 && c <= 0x200A && c != 0x2007) ||
         c == 0x205F || c == 0x3000;
}

// The script test catches ideographs and kana, including halfwidth katakana. Hangul is not among
// the scripts tested, so Korean syllables give false.
bool IsCjkBreakable(char32_t c) {
  Script s = ScriptOf(c);
  if (s == Script::Han || s == Script::Hiragana || s == Script::Katakana) return true;
  // These ranges are needed because much CJK punctuation is Common in kScripts and would fail the
  // test above, such as U+3001 and the katakana middle dot U+30FB. The first range starts just
  // after U+3000, the ideographic space, which IsBreakingSpace handles.
  return (c >= 0x3001 && c <= 0x303F) || (c >= 0x30FB && c <= 0x30FC) || (c >= 0xFE30 && c <= 0xFE4F) ||
         (c >= 0xFF01 && c <= 0xFF60);
}

// Complements IsCjkBreakable, which is true for marks like U+3002, the ideographic full stop. Such
// a mark is breakable by class but must stay with the text before it, so both answers count when a
// break position is chosen.
bool IsNoBreakBefore(char32_t c) {
  static constexpr std::u32string_view kList =
      U"!%),.:;?]}\u00B0\u2019\u201D\u2026\u2025\u3001\u3002\u3005\u3009\u300B\u300D\u300F"
      U"\u3011\u3015\u3017\u3019\u301B\u301E\u3041\u3043\u3045\u3047\u3049\u3063\u3083\u3085"
      U"\u3087\u308E\u3095\u3096\u309D\u309E\u30A1\u30A3\u30A5\u30A7\u30A9\u30C3\u30E3\u30E5"
      U"\u30E7\u30EE\u30F5\u30F6\u30FB\u30FC\u30FD\u30FE\uFF01\uFF05\uFF09\uFF0C\uFF0E\uFF1A"
      U"\uFF1B\uFF1F\uFF3D\uFF5D\uFF60\uFF61\uFF63\uFF64\uFF70";
  // Cluster continuations are included so that a line never starts with a combining mark torn from
  // its base character.
  return InList(kList, c) || IsClusterContinuation(c);
}

// The counterpart for the character before a possible break: U+300C, an opening corner bracket,
// passes IsCjkBreakable yet has to stay with what follows. Straight quotes are in neither list,
// since the same character opens and closes.
bool IsNoBreakAfter(char32_t c) {
  static constexpr std::u32string_view kList =
      U"([{\u2018\u201C\u3008\u300A\u300C\u300E\u3010\u3014\u3016\u3018\u301A\u301D\uFF08\uFF3B"
      U"\uFF5B\uFF5F\uFF62";
  return InList(kList, c);
}

// Combines several sources, as no single table marks every continuation. The Devanagari ranges are
// tested as whole blocks, and U+093D, which lies inside 0x093A..0x094F, is taken out again: it is
// a letter of its own (avagraha) and starts a cluster.
bool IsClusterContinuation(char32_t c) {
  BidiClass b = BidiClassOf(c);
  if (b == BidiClass::NSM) return true;
  // The zero width non-joiner and joiner have class BN in kBidi, so the NSM test does not catch
  // them.
  if (c == 0x200C || c == 0x200D) return true;
  // Dependent vowel signs and the virama of Devanagari are letters to the bidi tables but never
  // start a cluster.
  if ((c >= 0x0900 && c <= 0x0903) || (c >= 0x093A && c <= 0x094F) || (c >= 0x0951 && c <= 0x0957) ||
      (c >= 0x0962 && c <= 0x0963))
    return c != 0x093D;
  // Picks up marks that kBidi does not list. U+1AB0, for example, defaults to class L there but is
  // Inherited in kScripts, so it still joins the character before it.
  return ScriptOf(c) == Script::Inherited;
}

// Walks the bytes with i at the start of the next sequence. The lead byte fixes the length and the
// smallest legal value, the following bytes add six bits each, and only a sequence that passes
// every check advances i by its full length. Empty text gives an empty string and counts as valid.
std::u32string DecodeUtf8(std::string_view text, bool* valid) {
  std::u32string out;
  // One code point per byte is the upper limit, since each pass consumes at least one byte and
  // appends one character, so the string never grows beyond this.
  out.reserve(text.size());
  bool ok = true;
  size_t i = 0;
  const size_t n = text.size();
  while (i < n) {
    const auto b0 = static_cast<unsigned char>(text[i]);
    if (b0 < 0x80) {
      out.push_back(b0);
      ++i;
      continue;
    }
    int len = 0;
    char32_t cp = 0;
    // Smallest code point that really needs this many bytes; anything lower is an overlong form
    // and is rejected below.
    char32_t min = 0;
    // Lead bytes outside these three ranges leave len at 0 and fail: stray continuation bytes
    // 0x80..0xBF, 0xC0 and 0xC1, which could only begin overlong forms, and 0xF5 upwards, which
    // would exceed U+10FFFF.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
      len = 2, cp = b0 & 0x1F, min = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
      len = 3, cp = b0 & 0x0F, min = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
      len = 4, cp = b0 & 0x07, min = 0x10000;
    }
    // Must come before the loop, which reads text[i + k] without a bounds check of its own.
    bool good = len > 0 && i + len <= n;
    for (int k = 1; good && k < len; ++k) {
      const auto b = static_cast<unsigned char>(text[i + k]);
      if ((b & 0xC0) != 0x80) good = false;
      // For E2 82 AC the lead byte gives 0x2, then 0x82, then 0x20AC, the euro sign. A bad byte is
      // mixed in too, but cp is then discarded.
      cp = (cp << 6) | (b & 0x3F);
    }
    // Catches sequences that are well formed byte by byte but not legal: E0 80 80 gives 0, below
    // the minimum 0x800; ED A0 80 gives the surrogate 0xD800; F4 90 80 80 gives 0x110000, past the
    // last code point.
    if (good && (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) good = false;
    // E2 82 41 becomes U+FFFD, U+FFFD, 'A': the lead byte fails, 0x82 then fails as a lead byte,
    // and the letter survives.
    if (!good) {
      // One replacement per bad lead byte; the bytes after it are looked at again, so a
      // truncated sequence does not swallow the valid character that follows.
      out.push_back(0xFFFD);
      ok = false;
      ++i;
      continue;
    }
    out.push_back(cp);
    i += len;
  }
  // Written in both cases, so the caller need not initialise it. It also tells a replaced
  // character from a U+FFFD that was properly encoded in the input.
  if (valid) *valid = ok;
  return out;
}

void AppendUtf8(std::string& out, char32_t c) {
  // Replaced before the length is chosen, so U+FFFD goes through the three-byte branch as EF BF
  // BD. Output is therefore well-formed UTF-8 for every input value.
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    // The lead byte holds the top four bits and the others six each: 0x20AC splits into 0x2, 0x02
    // and 0x2C and becomes E2 82 AC.
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    // Four bytes carry 3 + 6 + 6 + 6 bits; 0x1F600 becomes F0 9F 98 80.
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

std::string EncodeUtf8(std::u32string_view text) {
  std::string out;
  // Exact for pure ASCII and only a lower bound otherwise, as a code point takes up to four bytes;
  // the string grows as needed.
  out.reserve(text.size());
  for (char32_t c : text) AppendUtf8(out, c);
  return out;
}

}  // namespace eng
