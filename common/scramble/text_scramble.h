#pragma once
// The scrambled text format of level and table assets: the text's UTF-16 code units, each XOR-ed
// with the key's code unit at the same position modulo the key length. Nothing else is added, so
// the scrambled text has as many code units as the plain one, and the routine undoes itself.
//
// Our texts are UTF-8; the XOR works on UTF-16 code units, so every routine converts UTF-8 to
// UTF-16 first (and back for the text forms). With an ASCII key (every key the game uses) code
// units stay within their block of 128 values, so surrogate pairs stay pairs and each character
// keeps its UTF-8 length. Invalid UTF-8 in, or unpaired surrogates out (a wrong, non-ASCII key),
// become U+FFFD instead of failing.
#include <string>
#include <string_view>

namespace Common::Utils {

/// `content` (UTF-8) scrambled with `secretKey` (UTF-8, usually BuildSettings::kDataKey), as
/// UTF-16 code units. An empty key with a non-empty text cannot scramble anything: logs an error
/// and returns an empty result. An empty text gives an empty result for any key.
std::u16string TextEncrypt(std::string_view content, std::string_view secretKey);

/// The same XOR applied to the scrambled text `msg` (UTF-8, as stored in the asset): undoes
/// TextEncrypt with the same key. Errors as TextEncrypt.
std::u16string TextDecrypt(std::string_view msg, std::string_view secretKey);

/// TextDecrypt returned as UTF-8 text: what every reader of a scrambled asset calls. Unpaired
/// surrogates in the result (only possible with a key outside ASCII or a damaged asset) become
/// U+FFFD and log a warning.
std::string TextDecrypt_str(std::string_view msg, std::string_view secretKey);

/// UTF-8 to UTF-16. Each byte that does not start a well-formed sequence (stray continuation
/// bytes, overlong forms, encoded surrogates, values past U+10FFFF, cut-off sequences) becomes
/// one U+FFFD.
std::u16string Utf8ToUtf16(std::string_view text);

/// UTF-16 to UTF-8. Unpaired surrogates become U+FFFD; `replaced`, when given, receives how
/// many did.
std::string Utf16ToUtf8(std::u16string_view text, size_t* replaced = nullptr);

}  // namespace Common::Utils
