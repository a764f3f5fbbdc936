// The scramble decoder: any stored bytes unscramble without fault under any key, the UTF-8 and
// UTF-16 conversions are total, and scrambling undoes itself for well-formed text.
#include <string>

#include "common/scramble/text_scramble.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text = fuzz::AsText(data, size);
  // The first byte says how long the key is (taken from the front of the rest); the shipped
  // key is five ASCII characters, but any key must be handled.
  const size_t keyLength = fuzz::TakeSelector(text) % 9;
  const std::string_view key = text.substr(0, keyLength);
  const std::string_view msg = text.substr(key.size());

  const std::u16string wide = Common::Utils::Utf8ToUtf16(msg);
  size_t replaced = 0;
  const std::string narrow = Common::Utils::Utf16ToUtf8(wide, &replaced);
  if (replaced != 0) fuzz::Broken("UTF-8 read in gave unpaired surrogates");
  if (Common::Utils::Utf8ToUtf16(narrow) != wide) fuzz::Broken("UTF-8 conversion does not round-trip");

  const std::u16string decrypted = Common::Utils::TextDecrypt(msg, key);
  const std::string plain = Common::Utils::TextDecrypt_str(msg, key);
  if (!key.empty() && decrypted.size() != wide.size()) fuzz::Broken("unscrambling changed the length");
  // With an ASCII key the scramble is its own inverse on the UTF-16 text.
  bool asciiKey = !key.empty();
  for (char c : key) asciiKey = asciiKey && static_cast<unsigned char>(c) < 0x80;
  if (asciiKey) {
    const std::u16string back = Common::Utils::TextEncrypt(plain, key);
    if (back != wide) fuzz::Broken("scrambling does not undo unscrambling under an ASCII key");
  }
  return 0;
}
