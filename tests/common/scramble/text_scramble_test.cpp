#include "common/scramble/text_scramble.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "build_settings.h"
#include "engine/core/log.h"

namespace Common::Utils {
namespace {

// Texts in several scripts; every one must survive a round trip under every key.
const std::vector<std::string> kTexts = {
    "",
    "a",
    R"([{"startingGridPosition":11,"endGridPositon":15,"solutionPosition":1}])",
    "\xE4\xB8\xAD\xE6\x96\x87\xE5\x85\xB3\xE5\x8D\xA1",                      // 中文关卡
    "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7",                              // مرحبا
    "\xF0\x9F\x98\x80\xF0\x9F\x8E\xB2 ok \xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD",  // emoji, a skin tone
    "caf\xC3\xA9 \xE2\x82\xAC \xC3\x9F",                                     // é € ß: two and three bytes
    std::string("nul\0inside", 10),
};
const std::vector<std::string> kKeys = {"AB", "K", "Lx7Qz", "a much longer key than five",
                                        "\xC3\xA9t\xC3\xA9"};

TEST(TextScramble, RoundTripsEveryTextUnderEveryKey) {
  for (const std::string& key : kKeys) {
    for (const std::string& text : kTexts) {
      SCOPED_TRACE("key '" + key + "' text '" + text + "'");
      const std::u16string scrambled = TextEncrypt(text, key);
      EXPECT_EQ(scrambled.size(), Utf8ToUtf16(text).size());  // nothing added
      const std::string stored = Utf16ToUtf8(scrambled);
      EXPECT_EQ(TextDecrypt_str(stored, key), text);
      EXPECT_EQ(TextDecrypt(stored, key), Utf8ToUtf16(text));
    }
  }
}

TEST(TextScramble, AsciiKeyKeepsTheUtf8LengthOfEveryCharacter) {
  for (const std::string& text : kTexts) {
    size_t replaced = 99;
    const std::string stored = Utf16ToUtf8(TextEncrypt(text, "Lx7Qz"), &replaced);
    EXPECT_EQ(replaced, 0u);
    EXPECT_EQ(stored.size(), text.size()) << text;
  }
}

TEST(TextScramble, KnownVectors) {
  struct Case {
    std::string text, key;
    std::u16string expected;
  };
  const std::vector<Case> cases = {
      {"abc", "AB", u"\x0020\x0020\x0022"},                 // a^A, b^B, c^A: the key wraps
      {"{}", "Lx7Qz", u"\x0037\x0005"},                     // shorter than the key: L and x only
      {"abc", "K", u"\x002A\x0029\x0028"},                  // one-character key
      {"\xE4\xB8\xAD\xE6\x96\x87", "AB", u"\x4E6C\x65C5"},  // 中 U+4E2D ^ 0x41, 文 U+6587 ^ 0x42
      {"\xF0\x9F\x98\x80", "AB", u"\xD87C\xDE42"},          // U+1F600 = D83D DE00, halves stay halves
      {"", "Lx7Qz", u""},
      {"", "", u""},  // an empty text needs no key
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TextEncrypt(c.text, c.key), c.expected) << c.text << " / " << c.key;
    EXPECT_EQ(TextDecrypt(Utf16ToUtf8(c.expected), c.key), Utf8ToUtf16(c.text)) << c.text;
  }
}

TEST(TextScramble, EmptyKeyWithTextIsAnErrorAndAnEmptyResult) {
  eng::LogCapture log;
  EXPECT_TRUE(TextEncrypt("{}", "").empty());
  EXPECT_TRUE(TextDecrypt("{}", "").empty());
  EXPECT_EQ(TextDecrypt_str("{}", ""), "");
  EXPECT_EQ(log.Errors(), 3);
  EXPECT_TRUE(log.Contains("empty key"));
}

TEST(TextScramble, WrongAsciiKeyGivesOtherTextOfTheSameShape) {
  const std::string plain = kTexts[2];
  const std::string stored = Utf16ToUtf8(TextEncrypt(plain, "Lx7Qz"));
  const std::string wrong = TextDecrypt_str(stored, "Qz7xL");
  EXPECT_NE(wrong, plain);
  EXPECT_EQ(wrong.size(), plain.size());
}

TEST(TextScramble, KeyOutsideAsciiCanSplitSurrogatePairsWithoutHarm) {
  // 0x0400 moves a high half into the low range and back: both halves end up unpaired.
  const std::string key = "\xD0\x80";  // U+0400
  const std::string emoji = "\xF0\x9F\x98\x80";
  const std::u16string scrambled = TextEncrypt(emoji, key);
  ASSERT_EQ(scrambled, (std::u16string{0xDC3D, 0xDA00}));
  size_t replaced = 0;
  EXPECT_EQ(Utf16ToUtf8(scrambled, &replaced), "\xEF\xBF\xBD\xEF\xBF\xBD");
  EXPECT_EQ(replaced, 2u);

  // Unscrambling a good asset with that key: garbage, a warning, no crash.
  eng::LogCapture log;
  const std::string stored = Utf16ToUtf8(TextEncrypt(emoji, "AB"));
  const std::string out = TextDecrypt_str(stored, key);
  EXPECT_NE(out, emoji);
  EXPECT_TRUE(log.Contains("unpaired surrogates"));
}

TEST(TextScramble, MalformedUtf8BecomesReplacementCharacters) {
  struct Case {
    std::string in;
    std::u16string out;
  };
  const std::vector<Case> cases = {
      {"\x80", u"\xFFFD"},                                // stray continuation byte
      {"\xC0\xAF", u"\xFFFD\xFFFD"},                      // overlong "/"
      {"\xE0\x80\xAF", u"\xFFFD\xFFFD\xFFFD"},            // overlong, three bytes
      {"\xED\xA0\x80", u"\xFFFD\xFFFD\xFFFD"},            // an encoded surrogate
      {"\xF4\x90\x80\x80", u"\xFFFD\xFFFD\xFFFD\xFFFD"},  // past U+10FFFF
      {"\xE4\xB8"
       "a",
       u"\xFFFD\xFFFD"
       "a"},                    // cut short
      {"ok\xE4", u"ok\xFFFD"},  // cut at the end
      {"\xFF\xFE", u"\xFFFD\xFFFD"},
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8ToUtf16(c.in), c.out);
  // A damaged asset still unscrambles, rather than failing: the bad byte reads as U+FFFD, which
  // the key then scrambles like any other code unit.
  EXPECT_EQ(TextDecrypt("\xFF", "AB"), std::u16string(1, static_cast<char16_t>(0xFFFD ^ 'A')));
}

TEST(TextScramble, RandomUnicodeRoundTrips) {
  std::mt19937 rng(1234);
  std::uniform_int_distribution<uint32_t> plane(0, 3);
  for (int round = 0; round < 200; round++) {
    std::u16string units;
    const int n = static_cast<int>(rng() % 64);
    for (int i = 0; i < n; i++) {
      uint32_t cp = 0;
      switch (plane(rng)) {
        case 0:
          cp = rng() % 0x80;
          break;
        case 1:
          cp = 0x80 + rng() % (0xD800 - 0x80);
          break;
        case 2:
          cp = 0xE000 + rng() % (0x10000 - 0xE000);
          break;
        default:
          cp = 0x10000 + rng() % 0x100000;
          break;
      }
      if (cp < 0x10000) {
        units += static_cast<char16_t>(cp);
      } else {
        units += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
        units += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
      }
    }
    const std::string text = Utf16ToUtf8(units);
    ASSERT_EQ(Utf8ToUtf16(text), units);
    const std::string stored = Utf16ToUtf8(TextEncrypt(text, BuildSettings::kDataKey));
    ASSERT_EQ(stored.size(), text.size());
    ASSERT_EQ(TextDecrypt_str(stored, BuildSettings::kDataKey), text);
  }
}

}  // namespace
}  // namespace Common::Utils
