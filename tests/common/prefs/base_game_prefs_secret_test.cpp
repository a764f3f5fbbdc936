/*
 * Writes values through a SecretPrefs, then checks them two ways: as raw entries in the KvStore
 * under their hashed names, and through a second set built on the same store. The second set
 * matters because a set answers from its own cache once it has seen a name. The failure tests put
 * bad text or a bad entry in the store and expect the caller's default plus a log line. The last
 * test goes through the singleton wrapper instead of the fixture's key and store.
 */
#include "common/prefs/base_game_prefs_secret.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "common/prefs/prefs_cipher.h"
#include "engine/core/log.h"

namespace Common {
namespace {

constexpr const char* kKey = "0123456789abcdef0123456789abcdef";
// 24 Base64 characters with two padding signs make 24 / 4 * 3 - 2 = 16 bytes, one AES block, as
// CBC needs for its IV.
constexpr const char* kIv = "ZmVkY2JhOTg3NjU0MzIxMA==";

class SecretPrefsTest : public ::testing::Test {
 protected:
  // The set gets a pointer to the fixture's store, so it must not outlive the test.
  SecretPrefs Fresh() { return SecretPrefs(kKey, kIv, &store_); }
  // The plain text stored under the hashed name of `name`, deciphered independently.
  std::string StoredText(const std::string& name) {
    // The fallback keeps a failed decryption apart from an entry that deciphers to an empty
    // string.
    return PrefsCipher(kKey, kIv).Decrypt(store_.GetString(PrefsCipher::GetHash(name))).value_or("<none>");
  }

  // GoogleTest builds a new fixture for each test, so entries do not carry over from one test to
  // the next.
  eng::KvStore store_;
};

TEST_F(SecretPrefsTest, EveryTypeIsStoredAsEncipheredTextUnderTheHash) {
  SecretPrefs writer(kKey, kIv, &store_);
  // Pins the separator, since the texts "1.5" and "0.1" below depend on it.
  writer.SetDecimalSeparator(".");
  writer.SetInt("i", -42);
  writer.SetLong("l", -9000000000);
  writer.SetFloat("f", 1.5f);
  writer.SetDouble("d", 0.1);
  writer.SetBool("t", true);
  writer.SetBool("n", false);
  writer.SetString("s", "\xE9\x87\x91 gold");
  writer.SetObj("o", nlohmann::ordered_json{{"z", 1}, {"a", true}});
  // A null object is stored as empty text, not as the JSON word null.
  writer.SetObj("null", nullptr);

  struct Case {
    const char* name;
    const char* text;
  } cases[] = {
      {"i", "-42"},
      {"l", "-9000000000"},
      {"f", "1.5"},
      {"d", "0.1"},
      {"t", "1"},
      {"n", "0"},
      {"s", "\xE9\x87\x91 gold"},
      {"o", R"({"z":1,"a":true})"},
      {"null", ""},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(store_.HasKey(c.name)) << c.name;  // the plain name never appears
    EXPECT_EQ(store_.TypeOf(PrefsCipher::GetHash(c.name)), eng::KvStore::Type::String) << c.name;
    EXPECT_EQ(StoredText(c.name), c.text) << c.name;
  }

  // A second set on the same store has an empty cache: it reads the store itself.
  SecretPrefs reader = Fresh();
  EXPECT_EQ(reader.GetInt("i", 0), -42);
  EXPECT_EQ(reader.GetLong("l", 0), -9000000000);
  EXPECT_EQ(reader.GetFloat("f", 0.f), 1.5f);
  // Exact comparison holds because the text "0.1" parses back to the very double that was written.
  EXPECT_EQ(reader.GetDouble("d", 0.0), 0.1);
  EXPECT_TRUE(reader.GetBool("t", false));
  // The default is the opposite of the stored value, so falling back to it would fail the check.
  EXPECT_FALSE(reader.GetBool("n", true));
  EXPECT_EQ(reader.GetString("s", ""), "\xE9\x87\x91 gold");
  EXPECT_EQ(reader.GetObj("o"), R"({"z":1,"a":true})");
  EXPECT_EQ(reader.GetObj("null"), "");
  EXPECT_TRUE(reader.HasKey("i"));
  EXPECT_FALSE(reader.HasKey("absent"));
}

TEST_F(SecretPrefsTest, DecimalCommaIsWrittenAndReadBack) {
  SecretPrefs writer = Fresh();
  writer.SetDecimalSeparator(",");
  writer.SetFloat("f", 1.5f);
  writer.SetDouble("d", -2.25);
  EXPECT_EQ(StoredText("f"), "1,5");
  EXPECT_EQ(StoredText("d"), "-2,25");
  SecretPrefs reader = Fresh();
  // The reader is set to a point yet must read "1,5" as 1.5, so stored data survives a change of
  // separator.
  reader.SetDecimalSeparator(".");
  EXPECT_EQ(reader.GetFloat("f", 0.f), 1.5f);
  EXPECT_EQ(reader.GetDouble("d", 0.0), -2.25);
}

TEST_F(SecretPrefsTest, UnparsableNumbersAreLoggedAndGiveTheDefault) {
  struct Case {
    const char* text;
    const char* intLine;
  } cases[] = {{"abc", "int.TryParse:k:abc"}, {"1.5", "int.TryParse:k:1.5"}, {"", "int.TryParse:k:"}};
  for (const Case& c : cases) {
    // A temporary set does the writing, so the reader below starts without a cached value and has
    // to parse the text.
    Fresh().SetString("k", c.text);
    eng::LogCapture log;
    SecretPrefs reader = Fresh();
    EXPECT_EQ(reader.GetInt("k", 7), 7) << c.text;
    EXPECT_TRUE(log.Contains(c.intLine)) << log.Text();
  }
  Fresh().SetString("k", "1,000.5");  // thousands separator: does not read back
  {
    eng::LogCapture log;
    SecretPrefs reader = Fresh();
    EXPECT_EQ(reader.GetLong("k", 3), 3);
    EXPECT_EQ(reader.GetFloat("k", 2.f), 2.f);
    EXPECT_EQ(reader.GetDouble("k", 1.0), 1.0);
    EXPECT_TRUE(log.Contains("long.TryParse:k:1,000.5")) << log.Text();
    // Reading a fraction turns the comma into a point first, so "1,000.5" becomes "1.000.5", whose
    // two points make it unparsable. The integer message above shows the text unchanged.
    EXPECT_TRUE(log.Contains("float.TryParse:k:1.000.5")) << log.Text();
    EXPECT_TRUE(log.Contains("double.TryParse:k:1.000.5")) << log.Text();
  }
}

TEST_F(SecretPrefsTest, DefaultOfTheFirstReadIsCached) {
  SecretPrefs prefs = Fresh();
  EXPECT_EQ(prefs.GetString("k", "a"), "a");
  // The first call cached "a", so the new default is ignored.
  EXPECT_EQ(prefs.GetString("k", "b"), "a");
  EXPECT_FALSE(prefs.HasKey("k"));  // the cached default is not stored
  EXPECT_EQ(prefs.GetInt("n", 5), 5);
  EXPECT_EQ(prefs.GetInt("n", 6), 5);
}

TEST_F(SecretPrefsTest, CacheDoesNotSeeChangesBehindItsBack) {
  SecretPrefs prefs = Fresh();
  prefs.SetInt("k", 1);
  Fresh().SetInt("k", 2);
  // The first set answers 1 from its cache although the store already holds 2; a new set sees the
  // 2.
  EXPECT_EQ(prefs.GetInt("k", 0), 1);
  EXPECT_EQ(Fresh().GetInt("k", 0), 2);
}

TEST_F(SecretPrefsTest, PrefixIsPartOfTheHashedName) {
  SecretPrefs prefs = Fresh();
  prefs.Init("P_");
  prefs.SetInt("a", 9);
  EXPECT_TRUE(store_.HasKey(PrefsCipher::GetHash("P_a")));
  EXPECT_FALSE(store_.HasKey(PrefsCipher::GetHash("a")));
  // GetStringSecret takes the full name, prefix included, and gives the integer as its text.
  EXPECT_EQ(prefs.GetStringSecret("P_a", "x"), "9");
}

TEST_F(SecretPrefsTest, DamagedEntriesGiveTheDefaultWithAnError) {
  const std::string hash = PrefsCipher::GetHash("k");
  // The entries fail at different stages: foreign characters, 23 characters where Base64 needs a
  // multiple of four, 6 decoded bytes where AES needs whole blocks of 16, and an entry that is not
  // a string.
  struct Case {
    const char* what;
    std::function<void(eng::KvStore&)> damage;
  } cases[] = {
      {"not Base64", [&](eng::KvStore& s) { s.SetString(hash, "%%% not base64 %%%"); }},
      {"odd length", [&](eng::KvStore& s) { s.SetString(hash, "9tB988iMhQj7We3XGhBIXA="); }},
      {"part of a block", [&](eng::KvStore& s) { s.SetString(hash, "AAAAAAAA"); }},
      {"an integer entry", [&](eng::KvStore& s) { s.SetInt(hash, 5); }},
  };
  for (const Case& c : cases) {
    c.damage(store_);
    eng::LogCapture log;
    SecretPrefs reader = Fresh();
    EXPECT_EQ(reader.GetInt("k", 11), 11) << c.what;
    EXPECT_GE(log.Errors(), 1) << c.what;
    // A second set is needed because the first may answer "k" from what it cached during GetInt.
    SecretPrefs other = Fresh();
    EXPECT_EQ(other.GetString("k", "fallback"), "fallback") << c.what;
  }
}

TEST_F(SecretPrefsTest, UnusableCipherKeepsValuesInMemoryOnly) {
  eng::LogCapture log;
  SecretPrefs prefs("too short", kIv, &store_);
  prefs.SetInt("k", 3);
  EXPECT_EQ(prefs.GetInt("k", 0), 3);
  // Nothing was queued for the store, so the 3 read above can come only from the cache.
  EXPECT_EQ(store_.PendingCount(), 0);
  EXPECT_GE(log.Errors(), 2);  // the bad key, then the value that could not be stored
}

// The class passes itself as the template argument, which gives it a singleton of its own.
class SomeSecretSet : public BaseGamePrefsSecret<SomeSecretSet> {};

TEST(BaseGamePrefsSecretTest, SingletonUsesTheBuildKey) {
  SomeSecretSet& set = SomeSecretSet::Instance();
  EXPECT_EQ(&set, &SomeSecretSet::Instance());
  EXPECT_EQ(set.Key(), "");
  const auto enc = set.Encrypt("value");
  // ASSERT stops the test here, because the next line dereferences the optional.
  ASSERT_TRUE(enc.has_value());
  EXPECT_EQ(set.Decrypt(*enc), "value");
}

}  // namespace
}  // namespace Common
