// One frame of the game's saves: a KvStore write (SetInt + Commit, one key per frame) against the
// bare SQLite write it is built on (same table, WAL, synchronous=FULL, prepared INSERT OR REPLACE in
// a transaction). Both wait for the disk, so wall time is measured. Goal: KvStore / bare <= 1.2.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "engine/store/kv_store.h"

namespace {

// Owns a temporary folder for one benchmark run. mkdtemp replaces the X's of its argument in
// place, so path_ takes the string after the call. If it fails, path_ stays empty and the
// destructor removes nothing.
class BenchDir {
 public:
  BenchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "puzzles-kv-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~BenchDir() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  std::string File(const char* name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

void BM_KvStoreSetIntCommit(benchmark::State& state) {
  // Declared before the store, so it is destroyed after it and the folder goes last.
  BenchDir dir;
  eng::KvStore store;
  if (!store.Open(dir.File("kv.db"))) {
    state.SkipWithError("cannot open the store");
    return;
  }
  int frame = 0;
  for (auto _ : state) {
    // The value rises by one each frame, so no commit repeats the number already stored.
    store.SetInt("frame", ++frame);
    if (!store.Commit()) {
      state.SkipWithError("commit failed");
      break;
    }
  }
}
// Wall time also decides the iteration count; CPU time would leave out the wait for the disk.
BENCHMARK(BM_KvStoreSetIntCommit)->UseRealTime();

void BM_BareSqliteSetIntCommit(benchmark::State& state) {
  BenchDir dir;
  sqlite3* db = nullptr;
  sqlite3_stmt* begin = nullptr;
  sqlite3_stmt* insert = nullptr;
  sqlite3_stmt* commit = nullptr;
  const std::string path = dir.File("bare.db");
  // The chain stops at the first failure, so later statements stay null and sqlite3_errmsg still
  // describes the step that failed.
  bool ok =
      sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK &&
      sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr) == SQLITE_OK &&
      sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr) == SQLITE_OK &&
      sqlite3_exec(db,
                   "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) "
                   "WITHOUT ROWID",
                   nullptr, nullptr, nullptr) == SQLITE_OK &&
      sqlite3_prepare_v2(db, "BEGIN", -1, &begin, nullptr) == SQLITE_OK &&
      sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO kv(key, type, value) VALUES(?1, ?2, ?3)", -1, &insert,
                         nullptr) == SQLITE_OK &&
      sqlite3_prepare_v2(db, "COMMIT", -1, &commit, nullptr) == SQLITE_OK;
  if (!ok) state.SkipWithError(sqlite3_errmsg(db));
  int frame = 0;
  while (ok && state.KeepRunning()) {
    sqlite3_step(begin);
    sqlite3_reset(begin);
    sqlite3_bind_text(insert, 1, "frame", 5, SQLITE_STATIC);
    sqlite3_bind_int(insert, 2, 1);
    sqlite3_bind_int(insert, 3, ++frame);
    const int rc = sqlite3_step(insert);
    // A stepped statement must be reset before it can be bound again, so the step's result is kept
    // in rc first.
    sqlite3_reset(insert);
    // A failed insert short-circuits the test, and COMMIT is not run.
    if (rc != SQLITE_DONE || sqlite3_step(commit) != SQLITE_DONE) {
      state.SkipWithError("write failed");
      break;
    }
    sqlite3_reset(commit);
  }
  // Finalizing a null statement does nothing, so this also cleans up after a partial setup. It
  // comes before sqlite3_close, which refuses while statements remain.
  sqlite3_finalize(begin);
  sqlite3_finalize(insert);
  sqlite3_finalize(commit);
  sqlite3_close(db);
}
BENCHMARK(BM_BareSqliteSetIntCommit)->UseRealTime();

}  // namespace
