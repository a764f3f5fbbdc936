#pragma once
// The cipher of the enciphered preference store: AES-256-CBC with zero padding, Base64 text and
// MD5 entry names. Values written by earlier builds must keep reading back, so every step follows
// the stored format byte for byte.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Common {

class PrefsCipher {
 public:
  /// `keyText`: 32 ASCII characters whose bytes are the AES-256 key. `ivBase64`: Base64 of the
  /// 16-byte initialisation vector (24 characters). A key or IV of another size is logged and
  /// leaves the cipher invalid: Encrypt and Decrypt then return nothing.
  PrefsCipher(std::string_view keyText, std::string_view ivBase64);

  /// True when the key and IV had the right sizes.
  bool Valid() const { return valid_; }

  /// Base64 of the AES-CBC cipher text of the UTF-8 bytes of `raw`, zero-padded to whole
  /// 16-byte blocks (nothing added when already whole; "" enciphers to ""). Nothing when invalid.
  std::optional<std::string> Encrypt(std::string_view raw) const;
  /// The inverse of Encrypt: trailing NUL characters are removed, malformed UTF-8 becomes U+FFFD.
  /// Text that is not Base64 or not whole 16-byte blocks is logged and gives nothing.
  std::optional<std::string> Decrypt(std::string_view enc) const;

  /// MD5 of the UTF-8 bytes of `key` as 32 lower-case hex digits ("" gives d41d8cd9...427e).
  static std::string GetHash(std::string_view key);

  /// Standard Base64 with "=" padding.
  static std::string Base64Encode(const std::vector<uint8_t>& bytes);
  /// Decodes standard Base64; white space between characters is ignored. Nothing when the text
  /// has other characters, a length that is not a multiple of four, or misplaced padding.
  static std::optional<std::vector<uint8_t>> Base64Decode(std::string_view text);

 private:
  std::vector<uint8_t> key_;
  std::vector<uint8_t> iv_;
  bool valid_ = false;
};

}  // namespace Common
