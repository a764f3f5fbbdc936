// The secret store's entry decoder: any stored entry text deciphers to a value or to nothing,
// never a fault, and what is enciphered deciphers back.
#include <string>

#include "build_settings.h"
#include "common/prefs/prefs_cipher.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const Common::PrefsCipher cipher(BuildSettings::kSecretKey, BuildSettings::kSecretIv);
  if (!cipher.Valid()) fuzz::Broken("the build's key does not make a cipher");
  const std::string_view text = fuzz::AsText(data, size);

  if (auto bytes = Common::PrefsCipher::Base64Decode(text)) {
    const std::string canonical = Common::PrefsCipher::Base64Encode(*bytes);
    if (Common::PrefsCipher::Base64Decode(canonical) != bytes) fuzz::Broken("Base64 does not round-trip");
  }
  if (auto plain = cipher.Decrypt(text)) {
    // A deciphered value is valid UTF-8 without trailing NULs, and stores back to itself.
    if (!plain->empty() && plain->back() == '\0') fuzz::Broken("a trailing NUL was kept");
    auto again = cipher.Encrypt(*plain);
    if (!again || cipher.Decrypt(*again) != plain) fuzz::Broken("a deciphered value does not store back");
  }
  // A value of any bytes stores and reads back (malformed UTF-8 aside, which reads as U+FFFD).
  if (auto enc = cipher.Encrypt(text)) {
    if (!cipher.Decrypt(*enc)) fuzz::Broken("an enciphered value does not decipher");
  } else {
    fuzz::Broken("a valid cipher refused to encipher");
  }
  return 0;
}
