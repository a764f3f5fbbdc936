/*
 * Converts between UTF-8 and UTF-16 and XORs the code units with a repeating key. Both directions
 * run the same helper and differ only in the name it puts in its error message; the string variant
 * passes the result on to the UTF-8 writer and warns when that had to replace something. No state
 * is kept between calls, and trouble shows as an empty result or replacement characters, not as an
 * exception of its own.
 */
#include "common/scramble/text_scramble.h"

#include <cstdint>

#include "engine/core/log.h"

namespace Common::Utils {
namespace {

constexpr char16_t kReplacement = 0xFFFD;

bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// Expects a code point the caller has already checked, as surrogates are not refused here. U+20AC
// takes the three-byte branch and becomes E2 82 AC.
void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// XOR shared by both directions; the key is converted the same way as the text.
std::u16string Xor(std::string_view text, std::string_view secretKey, const char* what) {
  std::u16string units = Utf8ToUtf16(text);
  // Tested before the key, so an empty text with an empty key logs no error.
  if (units.empty()) return units;
  const std::u16string key = Utf8ToUtf16(secretKey);
  if (key.empty()) {
    eng::LogError(std::string(what) + ": empty key, the text is left unread");
    return {};
  }
  const size_t k = key.size();
  // With a two-unit key the third unit meets key[0] again. "A" (0x41) under "k" (0x6B) becomes
  // 0x2A, and a second XOR with 0x6B restores 0x41.
  for (size_t i = 0; i < units.size(); i++) units[i] = static_cast<char16_t>(units[i] ^ key[i % k]);
  return units;
}

}  // namespace

std::u16string Utf8ToUtf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  size_t i = 0;
  const size_t n = text.size();
  while (i < n) {
    const auto b0 = static_cast<unsigned char>(text[i]);
    if (b0 < 0x80) {
      out += static_cast<char16_t>(b0);
      i++;
      continue;
    }
    // Length, smallest value (to refuse overlong forms) and the lead byte's payload.
    size_t len = 0;
    uint32_t min = 0;
    uint32_t cp = 0;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
      len = 2, min = 0x80, cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
      len = 3, min = 0x800, cp = b0 & 0x0F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
      len = 4, min = 0x10000, cp = b0 & 0x07;
    }
    bool ok = len != 0 && i + len <= n;
    for (size_t j = 1; ok && j < len; j++) {
      const auto b = static_cast<unsigned char>(text[i + j]);
      if (!IsContinuation(b)) {
        ok = false;
      } else {
        cp = (cp << 6) | (b & 0x3F);
      }
    }
    if (ok && (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
    if (!ok) {
      out += kReplacement;
      // Moves on by one byte, not by len, so that decoding can pick up again at the very next
      // byte.
      i++;
      continue;
    }
    if (cp < 0x10000) {
      out += static_cast<char16_t>(cp);
    } else {
      // U+1F600 leaves 0xF600 here: the upper ten bits, 0x3D, give 0xD83D and the lower ten,
      // 0x200, give 0xDE00.
      cp -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (cp >> 10));
      out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    }
    i += len;
  }
  return out;
}

std::string Utf16ToUtf8(std::u16string_view text, size_t* replaced) {
  std::string out;
  out.reserve(text.size());
  size_t bad = 0;
  for (size_t i = 0; i < text.size(); i++) {
    const char16_t u = text[i];
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      const uint32_t cp = 0x10000 + ((static_cast<uint32_t>(u) - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      AppendUtf8(out, cp);
      // The low half is used up as well; otherwise the next round would count it as unpaired.
      i++;
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      AppendUtf8(out, kReplacement);
      bad++;
    } else {
      AppendUtf8(out, u);
    }
  }
  if (replaced != nullptr) *replaced = bad;
  return out;
}

std::u16string TextEncrypt(std::string_view content, std::string_view secretKey) {
  return Xor(content, secretKey, "TextEncrypt");
}

std::u16string TextDecrypt(std::string_view msg, std::string_view secretKey) {
  return Xor(msg, secretKey, "TextDecrypt");
}

std::string TextDecrypt_str(std::string_view msg, std::string_view secretKey) {
  size_t replaced = 0;
  std::string out = Utf16ToUtf8(TextDecrypt(msg, secretKey), &replaced);
  // Counts unpaired surrogates only. Malformed UTF-8 in msg was already replaced before the XOR
  // and does not show up in this number.
  if (replaced > 0) {
    eng::LogWarning("TextDecrypt_str: " + std::to_string(replaced) +
                    " unpaired surrogates replaced (wrong key or damaged text?)");
  }
  return out;
}

}  // namespace Common::Utils
