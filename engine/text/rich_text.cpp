/*
 * Turns a marked-up label into spans of uniform look, and a tag's colour value into a Color. The
 * scanner gathers plain text in a pending buffer and hands the inside of a bracket pair to
 * ParseTag, which accepts or rejects it. An accepted tag changes a stack of open tags, from which
 * the current look is rebuilt. Pending text has to be flushed before that rebuild, because a span
 * takes the look in force at the moment of the flush.
 */
#include "engine/text/rich_text.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <iterator>

namespace eng {
namespace {

constexpr float kMaxTagSize = 1000.0f;

enum class TagKind { Color, Size, Bold, Italic };

struct OpenTag {
  TagKind kind = TagKind::Color;
  Color color;
  float size = 0;
};

// Result of ParseTag. `color` and `size` carry a value only for an opening tag of that kind. After
// a false return the fields may be half filled, so the caller makes a fresh Tag for each '<'.
struct Tag {
  bool closing = false;
  TagKind kind = TagKind::Color;
  Color color;
  float size = 0;
};

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // tolower is undefined for negative values other than EOF, and a plain char holding a UTF-8
    // byte above 0x7F may be negative, hence the casts.
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool ParseSize(std::string_view v, float& out) {
  // Plain decimal only: no sign, no exponent, no spaces, so "<size=1e3>" or "<size= 5>" stay text.
  if (v.empty()) return false;
  for (char c : v) {
    if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.')) return false;
  }
  float value = 0;
  auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), value, std::chars_format::fixed);
  // from_chars stops at the first character it can't use, so the end check is what rejects
  // "1.2.3", where it reads 1.2 and leaves ".3".
  if (ec != std::errc() || end != v.data() + v.size()) return false;
  if (!std::isfinite(value) || value <= 0 || value > kMaxTagSize) return false;
  out = value;
  return true;
}

// Reads the inside of "<...>" (without the brackets) as a known tag.
bool ParseTag(std::string_view body, Tag& tag) {
  if (body.empty()) return false;
  if (body[0] == '/') {
    tag.closing = true;
    body.remove_prefix(1);
    if (EqualsNoCase(body, "color"))
      tag.kind = TagKind::Color;
    else if (EqualsNoCase(body, "size"))
      tag.kind = TagKind::Size;
    else if (EqualsNoCase(body, "b"))
      tag.kind = TagKind::Bold;
    else if (EqualsNoCase(body, "i"))
      tag.kind = TagKind::Italic;
    else
      return false;
    return true;
  }
  if (EqualsNoCase(body, "b")) {
    tag.kind = TagKind::Bold;
    return true;
  }
  if (EqualsNoCase(body, "i")) {
    tag.kind = TagKind::Italic;
    return true;
  }
  size_t eq = body.find('=');
  if (eq == std::string_view::npos) return false;
  std::string_view name = body.substr(0, eq);
  std::string_view value = body.substr(eq + 1);
  if (EqualsNoCase(name, "color")) {
    tag.kind = TagKind::Color;
    return ParseTextColor(value, tag.color);
  }
  if (EqualsNoCase(name, "size")) {
    tag.kind = TagKind::Size;
    return ParseSize(value, tag.size);
  }
  return false;
}

struct NamedColor {
  const char* name;
  Color color;
};

constexpr NamedColor kNamedColors[] = {
    {"white", Color::FromBytes(255, 255, 255)}, {"black", Color::FromBytes(0, 0, 0)},
    {"red", Color::FromBytes(255, 0, 0)},       {"green", Color::FromBytes(0, 200, 0)},
    {"blue", Color::FromBytes(0, 0, 255)},      {"yellow", Color::FromBytes(255, 235, 0)},
    {"orange", Color::FromBytes(255, 165, 0)},  {"grey", Color::FromBytes(128, 128, 128)},
    {"gray", Color::FromBytes(128, 128, 128)},  {"purple", Color::FromBytes(128, 0, 128)},
    {"pink", Color::FromBytes(255, 105, 180)},  {"cyan", Color::FromBytes(0, 255, 255)},
    {"magenta", Color::FromBytes(255, 0, 255)}, {"brown", Color::FromBytes(139, 69, 19)},
    {"gold", Color::FromBytes(255, 215, 0)},
};

}  // namespace

bool ParseTextColor(std::string_view value, Color& out) {
  if (!value.empty() && value[0] == '#') {
    std::string_view hex = value.substr(1);
    // A length of 6 or 8 is even, which keeps hex[i + 1] in range below. "FFD700" fills the bytes
    // with 255, 215, 0 and leaves the preset 255 as alpha.
    if (hex.size() != 6 && hex.size() != 8) return false;
    int bytes[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < hex.size(); i += 2) {
      int hi = HexDigit(hex[i]);
      int lo = HexDigit(hex[i + 1]);
      if (hi < 0 || lo < 0) return false;
      bytes[i / 2] = hi * 16 + lo;
    }
    out = Color::FromBytes(bytes[0], bytes[1], bytes[2], bytes[3]);
    return true;
  }
  for (const NamedColor& named : kNamedColors) {
    if (EqualsNoCase(value, named.name)) {
      out = named.color;
      return true;
    }
  }
  return false;
}

std::vector<TextSpan> ParseRichText(std::string_view text, Color baseColor, float baseSize, bool baseBold,
                                    float sizeScale) {
  std::vector<TextSpan> spans;
  // One stack for every kind keeps the order tags were opened in; a closer removes the latest
  // entry of its kind wherever it sits, and the current look is the topmost entry of each kind.
  std::vector<OpenTag> open;
  TextSpan current{"", baseColor, baseSize, baseBold, false};
  std::string pending;

  // Moves the pending text into the span list. In "a<b></b>c" nothing is pending at </b>, and "c"
  // looks the same as "a", so it is appended there and the result is the single span "ac".
  auto flush = [&]() {
    if (pending.empty()) return;
    if (!spans.empty() && spans.back().color == current.color && spans.back().size == current.size &&
        spans.back().bold == current.bold && spans.back().italic == current.italic) {
      spans.back().text += pending;
    } else {
      TextSpan span = current;
      span.text = pending;
      spans.push_back(std::move(span));
    }
    pending.clear();
  };
  // Rebuilds the look from the base values, walking the stack bottom to top so that a later tag
  // overrides an earlier one. Starting afresh brings the outer colour or size back when an inner
  // tag closes. Only tag sizes are scaled: with a base of 20 and a scale of 2, <size=15> gives 30.
  auto recompute = [&]() {
    current.color = baseColor;
    current.size = baseSize;
    current.bold = baseBold;
    current.italic = false;
    for (const OpenTag& t : open) {
      switch (t.kind) {
        case TagKind::Color:
          current.color = t.color;
          break;
        case TagKind::Size:
          current.size = t.size * sizeScale;
          break;
        case TagKind::Bold:
          current.bold = true;
          break;
        case TagKind::Italic:
          current.italic = true;
          break;
      }
    }
  };

  size_t i = 0;
  while (i < text.size()) {
    if (text[i] != '<') {
      size_t next = text.find('<', i);
      if (next == std::string_view::npos) next = text.size();
      pending.append(text.substr(i, next - i));
      i = next;
      continue;
    }
    size_t close = text.find('>', i + 1);
    // Another '<' before the next '>' makes the current one literal: in "a < b <i>" the first
    // bracket is kept as text and <i> still works.
    size_t nextOpen = text.find('<', i + 1);
    Tag tag;
    bool isTag = close != std::string_view::npos &&
                 (nextOpen == std::string_view::npos || close < nextOpen) &&
                 ParseTag(text.substr(i + 1, close - i - 1), tag);
    if (isTag && tag.closing) {
      auto it =
          std::find_if(open.rbegin(), open.rend(), [&](const OpenTag& t) { return t.kind == tag.kind; });
      if (it == open.rend()) {
        isTag = false;  // a closer with nothing to close is shown as typed
      } else {
        flush();
        // base() of a reverse iterator points one element past it, so stepping once more gives the
        // forward iterator of the very entry found.
        open.erase(std::next(it).base());
        recompute();
      }
    } else if (isTag) {
      flush();
      open.push_back({tag.kind, tag.color, tag.size});
      recompute();
    }
    if (isTag) {
      i = close + 1;
    } else {
      // Just the bracket is consumed; the characters after it are scanned again as ordinary text.
      pending.push_back('<');
      ++i;
    }
  }
  flush();
  return spans;
}

}  // namespace eng
