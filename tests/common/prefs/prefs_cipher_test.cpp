#include "common/prefs/prefs_cipher.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"

namespace Common {
namespace {

// A key and IV of the tests' own; the expected cipher texts come from `openssl enc -nopad` over
// the zero-padded bytes, so they pin the stored format, not just a round trip.
constexpr const char* kKey = "0123456789abcdef0123456789abcdef";
constexpr const char* kIv = "ZmVkY2JhOTg3NjU0MzIxMA==";  // "fedcba9876543210"

TEST(PrefsCipherTest, HashIsLowerCaseMd5OfUtf8) {
  struct Case {
    const char* key;
    const char* hash;
  } cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"CoinCount", "d05cc258b16fce64d0070541fe52533d"},
  };
  for (const Case& c : cases) EXPECT_EQ(PrefsCipher::GetHash(c.key), c.hash) << c.key;
}

TEST(PrefsCipherTest, EncryptMatchesZeroPaddedAesCbc) {
  const PrefsCipher cipher(kKey, kIv);
  ASSERT_TRUE(cipher.Valid());
  struct Case {
    const char* plain;
    const char* enc;
  } cases[] = {
      {"", ""},
      {"hello", "9tB988iMhQj7We3XGhBIXA=="},
      {"0123456789abcdef", "9E7Ti56IJCxF5VJXx8nSSQ=="},  // a whole block gets no padding block
      {"\xE9\x87\x91\xE5\xB8\x81 coins", "l+gHiV76LdyJJIJs/mIuDA=="},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cipher.Encrypt(c.plain).value_or("<none>"), c.enc) << c.plain;
    EXPECT_EQ(cipher.Decrypt(c.enc).value_or("<none>"), c.plain) << c.enc;
  }
}

TEST(PrefsCipherTest, RoundTripsLongTextAndLosesTrailingNuls) {
  const PrefsCipher cipher(kKey, kIv);
  const std::string longText(1000, 'x');
  EXPECT_EQ(cipher.Decrypt(*cipher.Encrypt(longText)), longText);
  EXPECT_EQ(cipher.Decrypt(*cipher.Encrypt(std::string("ab\0\0", 4))), "ab");
  EXPECT_EQ(cipher.Decrypt(*cipher.Encrypt(std::string("a\0b", 3))), std::string("a\0b", 3));
}

TEST(PrefsCipherTest, DamagedTextGivesNothingWithAnError) {
  const PrefsCipher cipher(kKey, kIv);
  const char* cases[] = {
      "not base64!",               // foreign characters
      "9tB988iMhQj7We3XGhBIXA=",   // length not a multiple of four
      "9tB988iMhQj7We3XGhBIX===",  // three padding characters
      "=tB988iMhQj7We3XGhBIXA==",  // padding before the end
      "AAAA",                      // three bytes: not a whole block
      "9tB988iMhQj7We3XGhBIXAA=",  // seventeen bytes
  };
  for (const char* enc : cases) {
    eng::LogCapture log;
    EXPECT_FALSE(cipher.Decrypt(enc).has_value()) << enc;
    EXPECT_EQ(log.Errors(), 1) << enc;
  }
}

TEST(PrefsCipherTest, Base64IgnoresWhiteSpaceAndTrimsPadding) {
  struct Case {
    const char* text;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"", {}},
      {"QQ==", {'A'}},
      {"QUI=", {'A', 'B'}},
      {"QUJD", {'A', 'B', 'C'}},
      {" QU\r\nJD\t", {'A', 'B', 'C'}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PrefsCipher::Base64Decode(c.text), c.bytes) << c.text;
    if (std::string(c.text).find_first_of(" \r\n\t") == std::string::npos) {
      EXPECT_EQ(PrefsCipher::Base64Encode(c.bytes), c.text);
    }
  }
}

TEST(PrefsCipherTest, WrongKeyOrIvSizeIsInvalid) {
  struct Case {
    const char* key;
    const char* iv;
  } cases[] = {
      {"short", kIv},
      {kKey, "QUJD"},  // 3-byte IV
      {kKey, "not base64 at all"},
  };
  for (const Case& c : cases) {
    eng::LogCapture log;
    const PrefsCipher cipher(c.key, c.iv);
    EXPECT_FALSE(cipher.Valid());
    EXPECT_EQ(log.Errors(), 1);
    EXPECT_FALSE(cipher.Encrypt("x").has_value());
    EXPECT_FALSE(cipher.Decrypt("9tB988iMhQj7We3XGhBIXA==").has_value());
  }
}

TEST(PrefsCipherTest, AnotherKeyGivesOtherTextButNeverACrash) {
  const PrefsCipher mine(kKey, kIv);
  const PrefsCipher other("abcdefghijklmnopqrstuvwxyz012345", kIv);
  const std::string enc = *mine.Encrypt("some secret value");
  const auto plain = other.Decrypt(enc);
  ASSERT_TRUE(plain.has_value());
  EXPECT_NE(*plain, "some secret value");
  // Garbage bytes come back as valid UTF-8 (malformed sequences replaced).
  EXPECT_TRUE(nlohmann::json(*plain).dump().size() > 0);
}

}  // namespace
}  // namespace Common
