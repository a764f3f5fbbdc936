/*
 * Checks PlainPrefs against a KvStore by writing through one and reading through the other, which
 * pins the storage form and not just the round trip. Values go in under the prefix plus the name,
 * and absent or unreadable entries give the caller's default. The singleton tests then cover
 * BaseGamePrefs, where each subclass has its own instance, and show that its store can be swapped
 * while it runs.
 */
#include "common/prefs/base_game_prefs.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"

namespace Common {
namespace {

class PlainPrefsTest : public ::testing::Test {
 protected:
  eng::KvStore store_;
  // Declared after store_, so the store exists before its address is taken and is destroyed after
  // the prefs.
  PlainPrefs prefs_{&store_};
};

TEST_F(PlainPrefsTest, StorageFormOfEachType) {
  prefs_.SetInt("i", -3);
  prefs_.SetFloat("f", 2.5f);
  prefs_.SetString("s", "text");
  prefs_.SetBool("t", true);
  prefs_.SetBool("n", false);
  prefs_.SetLong("l", -5);
  // 9000000000 is above 2147483647, the largest 32-bit integer, which a long kept as text is not
  // bound by.
  prefs_.SetLong("big", 9000000000);
  prefs_.SetObj("o", nlohmann::ordered_json{{"b", 1}, {"a", "x"}});
  prefs_.SetObj("null", nullptr);

  using T = eng::KvStore::Type;
  EXPECT_EQ(store_.TypeOf("i"), T::Int);
  EXPECT_EQ(store_.GetInt("i"), -3);
  EXPECT_EQ(store_.TypeOf("f"), T::Float);
  EXPECT_EQ(store_.GetFloat("f"), 2.5f);
  EXPECT_EQ(store_.GetString("s"), "text");
  EXPECT_EQ(store_.TypeOf("t"), T::Int);
  // The default 7 is neither 0 nor 1, so a missing entry could not pass for a stored bool.
  EXPECT_EQ(store_.GetInt("t", 7), 1);
  EXPECT_EQ(store_.GetInt("n", 7), 0);
  EXPECT_EQ(store_.TypeOf("l"), T::String);
  EXPECT_EQ(store_.GetString("l"), "-5");
  EXPECT_EQ(store_.GetString("big"), "9000000000");
  EXPECT_EQ(store_.GetString("o"), R"({"b":1,"a":"x"})");  // field order kept
  EXPECT_EQ(store_.TypeOf("null"), T::String);
  EXPECT_EQ(store_.GetString("null", "?"), "");

  EXPECT_EQ(prefs_.GetInt("t", 0), 1);
  EXPECT_EQ(prefs_.GetLong("l", 0), -5);
  EXPECT_EQ(prefs_.GetLong("big", 0), 9000000000);
  EXPECT_EQ(prefs_.GetObj("o"), R"({"b":1,"a":"x"})");
  EXPECT_EQ(prefs_.GetFloat("f", 0.f), 2.5f);
  EXPECT_EQ(prefs_.GetString("s", ""), "text");
}

TEST_F(PlainPrefsTest, AbsentEntriesGiveTheDefault) {
  EXPECT_EQ(prefs_.GetInt("x", 9), 9);
  EXPECT_EQ(prefs_.GetFloat("x", 1.25f), 1.25f);
  EXPECT_EQ(prefs_.GetString("x", "d"), "d");
  EXPECT_TRUE(prefs_.GetBool("x", true));
  EXPECT_FALSE(prefs_.GetBool("x", false));
  // The default lies outside the 32-bit range, so narrowing it on the way through would show.
  EXPECT_EQ(prefs_.GetLong("x", -12345678901), -12345678901);
  EXPECT_EQ(prefs_.GetObj("x"), "");
  EXPECT_EQ(store_.PendingCount(), 0);  // reading never writes
}

TEST_F(PlainPrefsTest, BoolIsTrueOnlyForOne) {
  const int stored[] = {0, 1, 2, -1};
  for (int v : stored) {
    store_.SetInt("b", v);
    // The default is true, so the false results for 0, 2 and -1 come from the stored value and not
    // from the fallback.
    EXPECT_EQ(prefs_.GetBool("b", true), v == 1) << v;
  }
}

TEST_F(PlainPrefsTest, NonNumericLongIsLoggedAndGivesTheDefault) {
  // The last text has 20 digits, past the 64-bit maximum of 9223372036854775807. Empty text counts
  // as an error too, unlike an absent entry, which gives the default silently.
  const char* bad[] = {"abc", "", "1.5", "99999999999999999999"};
  for (const char* text : bad) {
    store_.SetString("y", text);
    eng::LogCapture log;
    EXPECT_EQ(prefs_.GetLong("y", 4), 4) << text;
    EXPECT_EQ(log.Errors(), 1) << text;
    EXPECT_TRUE(log.Contains("y")) << log.Text();
  }
}

TEST_F(PlainPrefsTest, PrefixGoesBeforeEveryName) {
  prefs_.Init("P_");
  EXPECT_EQ(prefs_.Key(), "P_");
  prefs_.SetInt("a", 1);
  prefs_.SetLong("b", 2);
  EXPECT_TRUE(store_.HasKey("P_a"));
  EXPECT_TRUE(store_.HasKey("P_b"));
  EXPECT_FALSE(store_.HasKey("a"));
  EXPECT_EQ(prefs_.GetInt("a", 0), 1);
  // Without the prefix the lookup is for "a", which was never stored; the value is still under
  // "P_a".
  prefs_.SetKey("");
  EXPECT_EQ(prefs_.GetInt("a", 0), 0);
}

class FirstSet : public BaseGamePrefs<FirstSet> {
 public:
  void Init(std::string_view key) override {
    ++initCalls;
    // The override has to pass the call on, since the base version is what sets the prefix.
    PlainPrefs::Init(key);
  }
  int initCalls = 0;
};
class SecondSet : public BaseGamePrefs<SecondSet> {};

TEST(BaseGamePrefsTest, OneInstancePerSubclassInitialisedOnce) {
  FirstSet& a = FirstSet::Instance();
  EXPECT_EQ(&a, &FirstSet::Instance());
  // Instance() has run twice by now, but Init ran once, at the first call.
  EXPECT_EQ(a.initCalls, 1);
  EXPECT_EQ(a.Key(), "");
  // The two types are unrelated, so their addresses are compared as void pointers.
  EXPECT_NE(static_cast<void*>(&a), static_cast<void*>(&SecondSet::Instance()));
  // With no engine running the singleton still works, on an in-memory store.
  eng::KvStore own;
  a.SetStore(&own);
  a.SetInt("k", 3);
  EXPECT_EQ(own.GetInt("k"), 3);
  // The singleton outlives this test while own is a local, so the pointer has to be dropped before
  // own goes out of scope. Later writes no longer reach own, which stays at 3.
  a.SetStore(nullptr);
  a.SetInt("k", 4);
  EXPECT_EQ(a.GetInt("k", 0), 4);
  EXPECT_EQ(own.GetInt("k"), 3);
}

}  // namespace
}  // namespace Common
