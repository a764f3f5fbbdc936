/*
 * Tests a key-value store that keeps ints, floats and strings in an SQLite file. Changes are
 * readable from the store at once, wait as pending, and reach the file on Commit or Close, so many
 * tests check the same values twice: in the live store and after a reopen. Some look at the file
 * directly through SQLite or as raw bytes, to see what the store itself would not report. The rest
 * cover places that cannot be written, where the store works in memory, and corrupt files, which
 * are moved aside in favour of a fresh store.
 */
#include "engine/store/kv_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <variant>
#include <vector>

#include "engine/core/log.h"
#include "tests/engine/store/temp_dir.h"
#include "tests/engine/store/unwritable_vfs.h"

namespace eng {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

using Value = std::variant<int, float, std::string>;

// Starts at 1, so the string holds the bytes 1 to 255 and no NUL.
std::string AllBytes() {
  std::string s;
  for (int c = 1; c < 256; c++) s += static_cast<char>(c);
  return s;
}

// NaN never equals itself, so two NaNs are matched by kind and their bits may differ. Other values
// are compared bit by bit.
bool SameFloat(float a, float b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  return std::memcmp(&a, &b, sizeof a) == 0;  // keeps -0 apart from +0
}

// Each read passes a default that differs from the wanted value, so a store that falls back to the
// default fails the check instead of passing by luck.
void ExpectValue(const KvStore& store, const std::string& key, const Value& want) {
  SCOPED_TRACE("key '" + key + "'");
  ASSERT_TRUE(store.HasKey(key));
  if (const int* i = std::get_if<int>(&want)) {
    // Flipping the lowest bit gives a different int for any value, without the overflow that
    // adding 1 to the largest int would cause.
    EXPECT_EQ(store.GetInt(key, *i ^ 1), *i);
  } else if (const float* f = std::get_if<float>(&want)) {
    const float got = store.GetFloat(key, 12345.f);
    EXPECT_TRUE(SameFloat(got, *f)) << got << " vs " << *f;
  } else {
    EXPECT_EQ(store.GetString(key, "<default>"), std::get<std::string>(want));
  }
}

// The variant holds one alternative at a time, so exactly one of these setters runs.
void SetValue(KvStore& store, const std::string& key, const Value& v) {
  if (const int* i = std::get_if<int>(&v)) store.SetInt(key, *i);
  if (const float* f = std::get_if<float>(&v)) store.SetFloat(key, *f);
  if (const std::string* s = std::get_if<std::string>(&v)) store.SetString(key, *s);
}

// Number of rows in the file, counted behind the store's back.
int KeysInFile(const std::string& path) {
  // Stays -1 when the file cannot be opened or queried, which no expected row count can equal. The
  // open flags leave out creation, so a missing file is not made by the check.
  sqlite3* db = nullptr;
  int count = -1;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM kv", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW) {
      count = sqlite3_column_int(stmt, 0);
    }
    // Runs after a failed prepare as well; SQLite accepts a null statement here, and the
    // connection is closed even when opening failed.
    sqlite3_finalize(stmt);
  }
  sqlite3_close(db);
  return count;
}

TEST(KvStoreTest, ValuesSurviveReopenByteForByte) {
  TempDir dir;
  const std::string path = dir.File("prefs.db");
  // Covers the ends of the int range, floats that a detour through text or a plain comparison
  // could lose, strings that would break SQL put together by hand, and keys with quotes or
  // wildcard characters.
  const std::vector<std::pair<std::string, Value>> cases = {
      {"zero", 0},
      {"int_min", std::numeric_limits<int>::min()},
      {"int_max", std::numeric_limits<int>::max()},
      {"fraction", 0.1f},
      {"negative_zero", -0.0f},
      {"whole_float", 3.0f},
      {"infinity", std::numeric_limits<float>::infinity()},
      {"minus_infinity", -std::numeric_limits<float>::infinity()},
      {"nan", std::numeric_limits<float>::quiet_NaN()},
      {"denormal", std::numeric_limits<float>::denorm_min()},
      {"float_max", std::numeric_limits<float>::max()},
      {"empty_text", std::string()},
      {"quotes", std::string("it's \"quoted\"")},
      {"injection", std::string("x'); DROP TABLE kv; --")},
      {"unicode", std::string("h\xC3\xA9llo \xE4\xB8\x96\xE7\x95\x8C \xF0\x9F\x8E\xB2")},
      {"every_byte_but_nul", AllBytes()},
      {"large", std::string(200000, 'z')},
      {"'; DELETE FROM kv; --", 1},
      {"\xD0\xBA\xD0\xBB\xD1\x8E\xD1\x87", 2},
      {"", 3},
      {"%_*?", 4},
  };
  {
    KvStore store;
    ASSERT_TRUE(store.Open(path));
    for (const auto& [key, value] : cases) SetValue(store, key, value);
    // Read back before the commit, so this pass checks the pending values; the pass after the
    // reopen checks those loaded from the file.
    for (const auto& [key, value] : cases) ExpectValue(store, key, value);
    EXPECT_TRUE(store.Commit());
  }
  KvStore reopened;
  ASSERT_TRUE(reopened.Open(path));
  for (const auto& [key, value] : cases) ExpectValue(reopened, key, value);
  EXPECT_FALSE(reopened.HasKey("missing"));
  EXPECT_EQ(reopened.GetInt("missing", 42), 42);
}

TEST(KvStoreTest, ReadingAnotherTypeGivesTheDefault) {
  TempDir dir;
  const std::string path = dir.File("prefs.db");
  KvStore store;
  ASSERT_TRUE(store.Open(path));
  store.SetInt("i", 5);
  store.SetFloat("f", 1.5f);
  // A text that looks like a number must still not be readable as an int or a float.
  store.SetString("s", "12");
  store.SetInt("changes", 1);
  store.SetString("changes", "now a text");
  ASSERT_TRUE(store.Commit());
  store.Close();
  ASSERT_TRUE(store.Open(path));
  // The first pass reads what came from the file. At its end the keys \"i\" and \"f\" are given
  // each other's type and then their own values again, so the second pass checks that a change of
  // type in memory leaves nothing of the other type behind.
  for (int pass = 0; pass < 2; pass++) {
    SCOPED_TRACE(pass == 0 ? "after reopen" : "in memory");
    EXPECT_EQ(store.GetFloat("i", -1.f), -1.f);
    EXPECT_EQ(store.GetString("i", "d"), "d");
    EXPECT_EQ(store.GetInt("f", -1), -1);
    EXPECT_EQ(store.GetString("f", "d"), "d");
    EXPECT_EQ(store.GetInt("s", -1), -1);
    EXPECT_EQ(store.GetFloat("s", -1.f), -1.f);
    EXPECT_EQ(store.GetInt("changes", -1), -1);
    EXPECT_EQ(store.GetString("changes"), "now a text");
    EXPECT_TRUE(store.HasKey("i") && store.HasKey("f") && store.HasKey("s"));
    EXPECT_EQ(store.TypeOf("i"), KvStore::Type::Int);
    EXPECT_EQ(store.TypeOf("f"), KvStore::Type::Float);
    EXPECT_EQ(store.TypeOf("s"), KvStore::Type::String);
    EXPECT_EQ(store.TypeOf("absent"), KvStore::Type::None);
    store.SetFloat("i", 2.5f);
    store.SetInt("f", 9);
    store.SetInt("i", 5);
    store.SetFloat("f", 1.5f);
  }
}

// The changes of one frame, in the order made, must reach the file with the same outcome.
TEST(KvStoreTest, OneFrameOfChangesCommitsWithTheirOrderKept) {
  // A frame of changes applied to a store that already holds old = 9 in its file. The wanted map
  // is the whole content expected afterwards, not just the keys the frame touched.
  struct Case {
    const char* name;
    std::function<void(KvStore&)> frame;
    std::map<std::string, Value> want;
  };
  const std::vector<Case> cases = {
      {"set then delete",
       [](KvStore& s) {
         s.SetInt("a", 1);
         s.DeleteKey("a");
       },
       {{"old", 9}}},
      {"delete then set",
       [](KvStore& s) {
         s.DeleteKey("old");
         s.SetInt("old", 2);
       },
       {{"old", 2}}},
      {"delete all then set",
       [](KvStore& s) {
         s.SetInt("a", 1);
         s.SetInt("b", 2);
         // Has to drop both the pending \"a\" and \"b\" and the stored \"old\", yet spare the
         // \"c\" set after it, so one row is left.
         s.DeleteAll();
         s.SetInt("c", 3);
       },
       {{"c", 3}}},
      {"delete all alone", [](KvStore& s) { s.DeleteAll(); }, {}},
      {"set after delete all then delete",
       [](KvStore& s) {
         s.DeleteAll();
         s.SetInt("old", 1);
         s.DeleteKey("old");
       },
       {}},
      {"last set wins",
       [](KvStore& s) {
         s.SetInt("old", 1);
         // The later set also changes the type, so the int written before it must not survive
         // beside the text.
         s.SetString("old", "two");
       },
       {{"old", "two"}}},
      {"delete missing", [](KvStore& s) { s.DeleteKey("nothing"); }, {{"old", 9}}},
      {"set back to the stored value",
       [](KvStore& s) {
         // The key is changed and put back within one frame, so the file must end up with the 9 it
         // already had.
         s.SetInt("old", 1);
         s.SetInt("old", 9);
       },
       {{"old", 9}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir.File("prefs.db");
    KvStore store;
    ASSERT_TRUE(store.Open(path));
    store.SetInt("old", 9);
    ASSERT_TRUE(store.Commit());
    c.frame(store);
    // Checked three times: here before the commit, then as a row count in the file, then through a
    // second store.
    for (const auto& [key, value] : c.want) ExpectValue(store, key, value);
    ASSERT_TRUE(store.Commit());
    EXPECT_EQ(store.PendingCount(), 0);
    store.Close();
    // Comparing values alone would miss a key that should have been deleted; the row count catches
    // it.
    EXPECT_EQ(KeysInFile(path), static_cast<int>(c.want.size()));
    KvStore check;
    ASSERT_TRUE(check.Open(path));
    for (const auto& [key, value] : c.want) ExpectValue(check, key, value);
  }
}

TEST(KvStoreTest, WritesReachTheFileOnlyOnCommit) {
  TempDir dir;
  const std::string path = dir.File("prefs.db");
  KvStore writer;
  ASSERT_TRUE(writer.Open(path));
  writer.SetInt("level", 3);
  writer.SetString("name", "ann");
  // One pending change for each key set.
  EXPECT_EQ(writer.PendingCount(), 2);
  {
    // Opened while the writer is still open, so it sees only what has reached the file.
    KvStore other;
    ASSERT_TRUE(other.Open(path));
    EXPECT_FALSE(other.HasKey("level"));
  }
  ASSERT_TRUE(writer.Commit());
  EXPECT_EQ(writer.PendingCount(), 0);
  EXPECT_TRUE(writer.Commit());  // an empty frame
  {
    KvStore other;
    ASSERT_TRUE(other.Open(path));
    EXPECT_EQ(other.GetInt("level"), 3);
    EXPECT_EQ(other.GetString("name"), "ann");
  }
  // Setting what is already stored is not a change; Close commits what is left.
  writer.SetInt("level", 3);
  // The value equals the committed 3, so nothing becomes pending. The 4 set next is left for Close
  // to write.
  EXPECT_EQ(writer.PendingCount(), 0);
  writer.SetInt("level", 4);
  writer.Close();
  KvStore other;
  ASSERT_TRUE(other.Open(path));
  EXPECT_EQ(other.GetInt("level"), 4);
}

TEST(KvStoreTest, OpenCreatesMissingFolders) {
  TempDir dir;
  const std::string path = dir.File("a/b/c/prefs.db");
  KvStore store;
  ASSERT_TRUE(store.Open(path));
  EXPECT_TRUE(store.IsPersistent());
  EXPECT_EQ(store.Path(), path);
  store.SetInt("x", 1);
  ASSERT_TRUE(store.Commit());
  store.Close();
  EXPECT_TRUE(fs::is_regular_file(path));
  EXPECT_EQ(KeysInFile(path), 1);
}

TEST(KvStoreTest, UnusablePlaceFallsBackToMemory) {
  TempDir dir;
  WriteBytes(dir.File("plain-file"), "not a folder");
  // The first path needs a folder where a plain file stands; the second names an existing folder
  // as the store file.
  const std::string paths[] = {dir.File("plain-file/prefs.db"), dir.Path().string()};
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    LogCapture log;
    KvStore store;
    EXPECT_FALSE(store.Open(path));
    EXPECT_EQ(log.Errors(), 1);
    EXPECT_TRUE(log.Contains(path)) << log.Text();
    EXPECT_FALSE(store.IsPersistent());
    store.SetInt("x", 7);
    store.SetString("y", "why");
    // Commit succeeds and clears the pending changes even without a file, so callers need no
    // special case; IsPersistent tells the two situations apart.
    EXPECT_TRUE(store.Commit());
    EXPECT_EQ(store.GetInt("x"), 7);
    EXPECT_EQ(store.GetString("y"), "why");
    EXPECT_EQ(store.PendingCount(), 0);
  }
  EXPECT_EQ(ReadBytes(dir.File("plain-file")), "not a folder");
}

std::vector<std::string> FilesIn(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  // Directory iteration has no defined order, so the names are sorted to make lists comparable.
  std::sort(names.begin(), names.end());
  return names;
}

// The player's progress is in a store the program cannot write: it is read and shown, the file
// is left exactly as it was, and the store says that changes will not be kept.
TEST(KvStoreTest, AStoreThatCannotBeWrittenIsReadAndLeftAsItWas) {
  const std::pair<test::Unwritable, const char*> cases[] = {
      {test::Unwritable::ReadOnlyFile, "a read-only file"},
      {test::Unwritable::ReadOnlyFolder, "a read-only folder"},
      {test::Unwritable::FullDisk, "a full disk"},
  };
  for (const auto& [how, name] : cases) {
    SCOPED_TRACE(name);
    TempDir dir;
    const std::string path = dir.File("prefs.db");
    {
      KvStore store;
      ASSERT_TRUE(store.Open(path));
      store.SetInt("LevelStar1_1", 3);
      store.SetString("name", "Ada");
      ASSERT_TRUE(store.Commit());
    }
    // Taken after the store has closed. The next check makes sure that no journal files are left
    // over, so whatever appears later comes from the unwritable session.
    const std::string bytes = ReadBytes(path);
    ASSERT_EQ(FilesIn(dir.Path()), std::vector<std::string>{"prefs.db"});
    {
      // Declared before the store so that it outlives it. It ends with this block, and the reopen
      // below is back to normal writing.
      test::UnwritableVfs vfs(how);
      LogCapture log;
      KvStore store;
      EXPECT_FALSE(store.Open(path));
      EXPECT_FALSE(store.IsPersistent());
      EXPECT_NE(store.SaveProblem().find("cannot write '" + path + "'"), std::string::npos)
          << store.SaveProblem();
      EXPECT_EQ(log.Errors(), 1);
      // The count matches the two values saved above.
      EXPECT_TRUE(log.Contains("read its 2 value(s) without changing it")) << log.Text();
      EXPECT_EQ(store.GetInt("LevelStar1_1"), 3) << "the progress shows for the session";
      EXPECT_EQ(store.GetString("name"), "Ada");
      store.SetInt("LevelStar1_1", 1);
      // Reports success although the change stays in memory; the byte comparison after this block
      // proves that neither this set nor the DeleteAll reached the file.
      EXPECT_TRUE(store.Commit());
      EXPECT_EQ(store.GetInt("LevelStar1_1"), 1);
      store.DeleteAll();
      EXPECT_TRUE(store.Commit());
    }
    EXPECT_EQ(ReadBytes(path), bytes) << "never overwritten";
    // Nothing is moved aside or journalled; a full disk may leave the empty journal files that
    // the attempt to open it for writing made.
    for (const std::string& f : FilesIn(dir.Path())) {
      const bool journal = f == "prefs.db-wal" || f == "prefs.db-shm";
      EXPECT_TRUE(f == "prefs.db" || (journal && how == test::Unwritable::FullDisk)) << f;
    }
    if (fs::exists(path + "-wal")) {
      // A journal with content would mean that some change had been written after all.
      EXPECT_EQ(fs::file_size(path + "-wal"), 0u);
    }
    KvStore again;
    ASSERT_TRUE(again.Open(path));
    EXPECT_EQ(again.SaveProblem(), "");
    // The saved 3 is back, not the 1 set during the session or the empty store left by DeleteAll.
    EXPECT_EQ(again.GetInt("LevelStar1_1"), 3);
  }
}

TEST(KvStoreTest, NoFileAndNoWayToMakeOneIsSaidToo) {
  TempDir dir;
  test::UnwritableVfs vfs(test::Unwritable::ReadOnlyFolder);
  LogCapture log;
  KvStore store;
  // With no file there is nothing to read either, so the message has to give both reasons, and the
  // failed attempt must not leave a file behind.
  EXPECT_FALSE(store.Open(dir.File("prefs.db")));
  EXPECT_NE(store.SaveProblem(), "");
  EXPECT_TRUE(log.Contains("nor read: there is no store file")) << log.Text();
  EXPECT_FALSE(fs::exists(dir.File("prefs.db")));
}

TEST(KvStoreTest, UnreadableRowsAreSkippedWithAWarning) {
  TempDir dir;
  const std::string path = dir.File("prefs.db");
  {
    KvStore store;
    ASSERT_TRUE(store.Open(path));
    // No Commit here: the store going out of scope writes the value, as the read of 7 below shows.
    store.SetInt("good", 7);
  }
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  // Adds four rows that SQLite accepts but the store cannot use: text and a number beyond the int
  // range (1099511627776 is 2 to the power 40) under type 1, a type code it does not know, and a
  // blob under type 2.
  ASSERT_EQ(sqlite3_exec(db,
                         "INSERT INTO kv VALUES('text_as_int', 1, 'abc'), ('too_big', 1, 1099511627776),"
                         " ('unknown_type', 99, 5), ('blob_as_float', 2, x'00ff')",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);

  LogCapture log;
  KvStore store;
  ASSERT_TRUE(store.Open(path));
  // Bad rows are no error: the file stays in use and its good rows are loaded.
  EXPECT_EQ(log.Errors(), 0);
  EXPECT_TRUE(log.Contains("skipped 4")) << log.Text();
  EXPECT_EQ(store.GetInt("good"), 7);
  for (const char* key : {"text_as_int", "too_big", "unknown_type", "blob_as_float"}) {
    EXPECT_FALSE(store.HasKey(key)) << key;
  }
  store.SetInt("too_big", 1);  // a good value replaces the unreadable one
  store.Close();
  ASSERT_TRUE(store.Open(path));
  EXPECT_EQ(store.GetInt("too_big"), 1);
}

// --- Corrupt files -------------------------------------------------------------------------------

// A real store with enough rows to span many pages.
std::string MakeRealStore(const TempDir& dir) {
  const std::string path = dir.File("real.db");
  KvStore store;
  EXPECT_TRUE(store.Open(path));
  // 400 values of 300 bytes are 120000 bytes of text, well above the 40000 that the corruption
  // test requires.
  for (int i = 0; i < 400; i++) store.SetString("key" + std::to_string(i), std::string(300, 'a' + i % 26));
  EXPECT_TRUE(store.Commit());
  // Closing first puts the committed pages into the main file, so the bytes returned are a
  // complete store without its journal.
  store.Close();
  return ReadBytes(path);
}

std::vector<fs::path> AsideFiles(const TempDir& dir, const std::string& name) {
  std::vector<fs::path> out;
  for (const auto& e : fs::directory_iterator(dir.Path())) {
    const std::string f = e.path().filename().string();
    // Matches names that begin with the prefix and leaves out journal companions, so each file
    // moved aside counts once.
    if (f.rfind(name + ".corrupt-", 0) == 0 && f.find("-wal") == std::string::npos &&
        f.find("-shm") == std::string::npos) {
      out.push_back(e.path());
    }
  }
  return out;
}

// A sound SQLite file whose table has the store's name but other columns, so only a look at the
// table's layout can reject it.
std::string OtherAppDatabase(const TempDir& dir) {
  const std::string path = dir.File("other.db");
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_exec(db, "CREATE TABLE kv(id INTEGER PRIMARY KEY, blob BLOB); INSERT INTO kv VALUES(1, x'01');",
               nullptr, nullptr, nullptr);
  sqlite3_close(db);
  return ReadBytes(path);
}

TEST(KvStoreTest, CorruptFileIsMovedAsideAndAFreshStoreUsed) {
  TempDir dir;
  const std::string real = MakeRealStore(dir);
  // Makes sure the damage lands inside the file: the overwritten bytes end at 8704, and half of
  // the file is still more than 20000 bytes.
  ASSERT_GT(real.size(), 40000u);
  std::string garbage;
  // A fixed formula keeps the garbage the same on each run. It begins with byte 13, while an
  // SQLite file begins with the letter S.
  for (int i = 0; i < 8192; i++) garbage += static_cast<char>((i * 7919 + 13) % 251);
  std::string bad_page = real;  // a b-tree page overwritten in place
  for (size_t i = 8192; i < 8192 + 512; i++) bad_page[i] = static_cast<char>(0xA5);
  const std::pair<const char*, std::string> cases[] = {
      {"garbage", garbage},
      {"truncated to half", real.substr(0, real.size() / 2)},
      {"truncated inside the header", real.substr(0, 60)},
      {"damaged page", bad_page},
      {"another program's table", OtherAppDatabase(dir)},
  };
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    // The cases share one folder, so each has its own file name and AsideFiles finds only the copy
    // made for that case.
    const std::string path = dir.File(std::string(name) + ".db");
    const std::string file = fs::path(path).filename().string();
    WriteBytes(path, bytes);
    LogCapture log;
    KvStore store;
    // Open succeeds here, unlike for a place that cannot be written: the fresh store at the same
    // path is persistent.
    ASSERT_TRUE(store.Open(path));
    EXPECT_TRUE(store.IsPersistent());
    // The real store had this key, so finding it would mean that old content had been carried
    // over.
    EXPECT_FALSE(store.HasKey("key1"));
    const std::vector<fs::path> aside = AsideFiles(dir, file);
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_TRUE(ReadBytes(aside[0].string()) == bytes) << "the broken file was changed";
    EXPECT_EQ(log.Errors(), 1) << log.Text();
    EXPECT_TRUE(log.Contains("'" + path + "'")) << log.Text();
    EXPECT_TRUE(log.Contains("'" + aside[0].string() + "'")) << log.Text();

    store.SetInt("fresh", 1);
    store.Close();
    // Opening the replacement again must log nothing, which shows that the recovery left a valid
    // store behind.
    LogCapture quiet;
    ASSERT_TRUE(store.Open(path));
    EXPECT_EQ(store.GetInt("fresh"), 1);
    EXPECT_EQ(quiet.Errors(), 0) << quiet.Text();
  }
}

TEST(KvStoreTest, EarlierCorruptCopyIsNeverOverwritten) {
  TempDir dir;
  const std::string path = dir.File("prefs.db");
  const std::string first(5000, 'x'), second(7000, 'y'), third(300, 'q');
  // Each round overwrites the fresh store of the round before with new garbage. The rounds run
  // back to back, so copies made in quick succession still need names of their own.
  for (const std::string* bytes : {&first, &second, &third}) {
    WriteBytes(path, *bytes);
    LogCapture log;
    KvStore store;
    ASSERT_TRUE(store.Open(path));
    EXPECT_EQ(log.Errors(), 1);
  }
  std::vector<std::string> kept;
  for (const fs::path& p : AsideFiles(dir, "prefs.db")) kept.push_back(ReadBytes(p.string()));
  // Sorting by content makes the order of the copies irrelevant: q comes before x, and x before y.
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(kept, (std::vector<std::string>{third, first, second}));
}

// A broken file's journal holds its newest pages: it goes aside with the file (for a later rescue)
// and must not be checkpointed into the broken file nor left next to the fresh one.
TEST(KvStoreTest, CorruptFileTakesItsJournalAlong) {
  TempDir dir;
  const std::string path = dir.File("prefs.db");
  {
    KvStore store;
    ASSERT_TRUE(store.Open(path));
    store.SetString("from_wal", "old");
  }
  std::string wal;
  {
    KvStore store;
    ASSERT_TRUE(store.Open(path));
    store.SetString("from_wal", "new");  // same size: only the table's page goes to the journal
    ASSERT_TRUE(store.Commit());
    wal = ReadBytes(path + "-wal");  // checkpointed away only on close
  }
  ASSERT_FALSE(wal.empty());
  // Read after the store has closed, so the main file is complete before its header is destroyed.
  std::string main = ReadBytes(path);
  for (int i = 0; i < 100; i++) main[i] = '\x7f';  // the header, which the journal does not hold
  WriteBytes(path, main);
  // Puts the saved journal back beside the broken file, as if the program had died before the
  // checkpoint.
  WriteBytes(path + "-wal", wal);

  LogCapture log;
  KvStore store;
  ASSERT_TRUE(store.Open(path));
  EXPECT_EQ(log.Errors(), 1);
  EXPECT_FALSE(store.HasKey("from_wal"));
  const std::vector<fs::path> aside = AsideFiles(dir, "prefs.db");
  ASSERT_EQ(aside.size(), 1u);
  // Equal bytes show that the journal was not merged into the broken file on the way.
  EXPECT_TRUE(ReadBytes(aside[0].string()) == main);
  EXPECT_TRUE(ReadBytes(aside[0].string() + "-wal") == wal);
  store.SetInt("fresh", 1);
  store.Close();
  // Only \"fresh\" is in the new file; a row from the old journal would raise the count.
  EXPECT_EQ(KeysInFile(path), 1);
}

}  // namespace
}  // namespace eng
