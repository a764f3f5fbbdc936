/*
 * Keeps typed values in memory and saves them to a SQLite file. Open loads the readable rows into
 * values_, so getters do not touch the file. Setters change values_ at once and note the change in
 * pending_, which Commit writes as one transaction and keeps for another try if that fails. A
 * corrupt file is moved aside and a fresh one started; a file that cannot be written is only read,
 * and the session goes on in memory.
 */
#include "engine/store/kv_store.h"

#include <sqlite3.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <system_error>

#include "engine/core/log.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

// Stored in the `type` column so that a key read as another type gives the caller's default.
enum ValueType : int { kTypeInt = 1, kTypeFloat = 2, kTypeString = 3 };

// The value column has no declared type, so SQLite keeps each value in the form it was bound;
// LoadAll checks that form against the type column.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) "
    "WITHOUT ROWID";

std::string ErrorText(sqlite3* db, int rc) {
  std::string text = sqlite3_errstr(rc);
  // The connection's message belongs to its latest error, so it is added only if that is the code
  // being reported.
  if (db != nullptr && sqlite3_errcode(db) == rc) {
    const char* detail = sqlite3_errmsg(db);
    if (detail != nullptr && text != detail) text += std::string(" (") + detail + ")";
  }
  return text;
}

bool IsCorruptCode(int rc) {
  // Extended codes carry the primary code in the low byte: SQLITE_CORRUPT_INDEX is 779, and 779 &
  // 0xff is 11, SQLITE_CORRUPT.
  const int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// Steps a statement that returns no rows and resets it; returns the step's result code.
int StepOnce(sqlite3_stmt* stmt) {
  const int rc = sqlite3_step(stmt);
  // The reset makes the statement ready for new bindings and the next run.
  sqlite3_reset(stmt);
  return rc;
}

// Runs `sql` and returns its result code; `first` receives the first column of the first row.
int RunPragma(sqlite3* db, const char* sql, std::string* first) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  if (rc != SQLITE_OK) return rc;
  rc = sqlite3_step(stmt);
  if (rc == SQLITE_ROW && first != nullptr) {
    // The text must be copied now, as SQLite may free it on the next step.
    const unsigned char* text = sqlite3_column_text(stmt, 0);
    *first = text != nullptr ? reinterpret_cast<const char*>(text) : "";
  }
  while (rc == SQLITE_ROW) rc = sqlite3_step(stmt);
  sqlite3_finalize(stmt);
  // A finished statement ends with SQLITE_DONE; callers get SQLITE_OK instead, so they test for
  // one success code.
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

std::string ColumnBytes(sqlite3_stmt* stmt, int col) {
  const void* data = sqlite3_column_blob(stmt, col);
  // The length comes from SQLite and not from a terminator, so strings with embedded zero bytes
  // survive.
  const int size = sqlite3_column_bytes(stmt, col);
  if (data == nullptr || size <= 0) return std::string();
  return std::string(static_cast<const char*>(data), static_cast<size_t>(size));
}

}  // namespace

KvStore::KvStore() = default;

// Close commits first, so changes still pending are written on destruction if the file accepts
// them.
KvStore::~KvStore() { Close(); }

bool KvStore::Open(const std::string& path) {
  // Opening again first saves and drops whatever the previous file had loaded.
  Close();
  std::error_code ec;
  const fs::path file(path);
  if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
  if (ec) {
    saveProblem_ = "cannot create the folder of '" + path + "': " + ec.message();
    LogError("KvStore: " + saveProblem_ + "; values are kept in memory only");
    // False does not disable the store: setters and getters still work on values_, and Commit
    // drops its batch while db_ is null.
    return false;
  }

  std::string error;
  OpenResult result = OpenDatabase(path, &error);
  if (result == OpenResult::Corrupt) {
    // The connection is closed before the rename, so the file is not moved while it is in use
    // here.
    CloseDatabase();
    values_.clear();
    if (!MoveAside(path, error)) {
      saveProblem_ = "'" + path + "' is corrupt and cannot be moved aside";
      return false;
    }
    // Tried once more only. If the fresh file also fails, whatever the reason, the branch below
    // handles it.
    result = OpenDatabase(path, &error);
  }
  if (result != OpenResult::Ok) {
    CloseDatabase();
    values_.clear();
    saveProblem_ = "cannot write '" + path + "': " + error;
    // The player's progress is in there: show it for the session even though nothing can be
    // kept, and leave the file exactly as it is.
    std::string why;
    if (ReadOnly(path, &why)) {
      LogError("KvStore: " + saveProblem_ + "; read its " + std::to_string(values_.size()) +
               " value(s) without changing it, and changes are kept in memory only");
    } else {
      LogError("KvStore: " + saveProblem_ + " (nor read: " + why + "); values are kept in memory only");
    }
    return false;
  }
  path_ = path;
  return true;
}

// Reads every value of a store that cannot be written, through a read-only connection. When no
// journal beside the file holds changes it does not have yet, the file is read as immutable:
// exact then, and it needs nothing beside the file (a read-only folder or a full disk could not
// make the shared-memory file a reader of a journal needs), so nothing is made there either.
bool KvStore::ReadOnly(const std::string& path, std::string* error) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) {
    *error = "there is no store file";
    return false;
  }
  std::string uri = "file:";
  // The path goes into a URI, so other bytes are escaped: "a b?.db" becomes "a%20b%3F.db". A bare
  // '?' would start the URI's parameters.
  for (unsigned char c : path) {
    if (std::isalnum(c) || std::strchr("/-_.~", c) != nullptr) {
      uri += static_cast<char>(c);
    } else {
      // Room for '%', two hex digits and the terminator.
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      uri += hex;
    }
  }
  // A missing journal sets ec, which counts as holding no changes.
  const std::uintmax_t journal = fs::file_size(path + "-wal", ec);
  const bool journalHoldsChanges = !ec && journal > 0;
  for (const bool immutable : {true, false}) {
    // An immutable read ignores the journal, so with changes in it the result would be out of
    // date. The ordinary read-only connection is then the only try.
    if (immutable && journalHoldsChanges) continue;
    const std::string name = immutable ? uri + "?immutable=1" : path;
    int rc = sqlite3_open_v2(name.c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    if (rc == SQLITE_OK) {
      sqlite3_extended_result_codes(db_, 1);
      sqlite3_busy_timeout(db_, 2000);
      sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
      if (LoadAll(&rc, error)) {
        CloseDatabase();
        return true;
      }
    } else {
      *error = ErrorText(db_, rc);
    }
    // SQLite usually hands out a connection even when opening fails, so it is closed here too.
    // Values from a half-finished load go before the next try.
    CloseDatabase();
    values_.clear();
  }
  return false;
}

// The result decides the fate of the file: Corrupt lets Open move it aside, Failed leaves it in
// place. On failure db_ may still be open, and the caller closes it.
KvStore::OpenResult KvStore::OpenDatabase(const std::string& path, std::string* error) {
  int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    *error = ErrorText(db_, rc);
    return OpenResult::Failed;
  }
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, 2000);
  // Closing checkpoints a journal into the file and deletes it, even on a file found broken: that
  // would change the file before it is moved aside and lose its journal. Enabled once checked.
  sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  // SQLite can open a write-protected file read-only and still report success, so this is asked
  // separately.
  if (sqlite3_db_readonly(db_, "main") == 1) {
    *error = "the file is read-only";
    return OpenResult::Failed;
  }

  // Everything is checked before the first write, so a file that is moved aside is left as found.
  // The first read of the file: a file that is not a database fails here.
  std::string check;
  rc = RunPragma(db_, "PRAGMA quick_check", &check);
  if (rc != SQLITE_OK || check != "ok") {
    *error = rc != SQLITE_OK ? ErrorText(db_, rc) : "integrity check failed: " + check;
    // SQLITE_OK here means the check ran and found damage. A lock or a read error says nothing
    // about the content, so it must not get the file moved.
    return rc == SQLITE_OK || IsCorruptCode(rc) ? OpenResult::Corrupt : OpenResult::Failed;
  }
  std::string tables;
  rc = RunPragma(db_, "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = 'kv'", &tables);
  if (rc == SQLITE_OK && tables == "1") {
    sqlite3_stmt* probe = nullptr;
    // Preparing is enough to learn whether the columns exist; no row is read.
    rc = sqlite3_prepare_v2(db_, "SELECT key, type, value FROM kv", -1, &probe, nullptr);
    sqlite3_finalize(probe);
    if (rc != SQLITE_OK) {
      // A table "kv" without our columns: the file belongs to something else.
      *error = "not a key-value store: " + ErrorText(db_, rc);
      // SQLITE_ERROR is what a missing column gives.
      return rc == SQLITE_ERROR || IsCorruptCode(rc) ? OpenResult::Corrupt : OpenResult::Failed;
    }
  } else if (rc != SQLITE_OK) {
    *error = ErrorText(db_, rc);
    return IsCorruptCode(rc) ? OpenResult::Corrupt : OpenResult::Failed;
  }

  // The file has passed the checks, so closing may again fold the journal into it.
  sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);

  std::string mode;
  rc = RunPragma(db_, "PRAGMA journal_mode=WAL", &mode);
  if (rc != SQLITE_OK) {
    *error = ErrorText(db_, rc);
    return IsCorruptCode(rc) ? OpenResult::Corrupt : OpenResult::Failed;
  }
  // SQLite answers with the mode now in force and may keep the old one without an error, so the
  // answer is compared.
  if (mode != "wal") {
    *error = "journal mode is '" + mode + "', not 'wal'";
    return OpenResult::Failed;
  }
  // In WAL mode, FULL syncs the journal on each commit, so a committed batch survives a power
  // loss.
  rc = RunPragma(db_, "PRAGMA synchronous=FULL", nullptr);
  if (rc != SQLITE_OK) {
    *error = ErrorText(db_, rc);
    return OpenResult::Failed;
  }

  rc = RunPragma(db_, kCreateTable, nullptr);
  if (rc != SQLITE_OK) {
    *error = ErrorText(db_, rc);
    return IsCorruptCode(rc) ? OpenResult::Corrupt : OpenResult::Failed;
  }

  struct Statement {
    sqlite3_stmt** stmt;
    const char* sql;
  };
  // Each entry points at the member that receives the statement; CloseDatabase finalizes those
  // members, including after a failure halfway through.
  const Statement statements[] = {
      {&begin_, "BEGIN"},
      {&commit_, "COMMIT"},
      {&rollback_, "ROLLBACK"},
      {&upsert_, "INSERT OR REPLACE INTO kv(key, type, value) VALUES(?1, ?2, ?3)"},
      {&delete_, "DELETE FROM kv WHERE key = ?1"},
      {&clear_, "DELETE FROM kv"},
  };
  for (const Statement& s : statements) {
    rc = sqlite3_prepare_v3(db_, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.stmt, nullptr);
    if (rc != SQLITE_OK) {
      *error = ErrorText(db_, rc);
      return IsCorruptCode(rc) ? OpenResult::Corrupt : OpenResult::Failed;
    }
  }

  rc = SQLITE_OK;
  if (!LoadAll(&rc, error)) return IsCorruptCode(rc) ? OpenResult::Corrupt : OpenResult::Failed;
  return OpenResult::Ok;
}

// On false, values_ may hold part of the rows, and the callers clear it.
bool KvStore::LoadAll(int* rc, std::string* error) {
  values_.clear();
  sqlite3_stmt* select = nullptr;
  *rc = sqlite3_prepare_v2(db_, "SELECT key, type, value FROM kv", -1, &select, nullptr);
  if (*rc != SQLITE_OK) {
    *error = ErrorText(db_, *rc);
    return false;
  }
  int skipped = 0;
  while ((*rc = sqlite3_step(select)) == SQLITE_ROW) {
    std::string key = ColumnBytes(select, 0);
    const int column = sqlite3_column_type(select, 2);
    const sqlite3_int64 type = sqlite3_column_int64(select, 1);
    if (type == kTypeInt && column == SQLITE_INTEGER) {
      const sqlite3_int64 v = sqlite3_column_int64(select, 2);
      // SQLite integers have 64 bits. A value such as 3000000000 does not fit an int and is
      // skipped instead of cut down.
      if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()) {
        values_.emplace(std::move(key), Value(static_cast<int>(v)));
        continue;
      }
    } else if (type == kTypeFloat && (column == SQLITE_FLOAT || column == SQLITE_INTEGER)) {
      values_.emplace(std::move(key), Value(static_cast<float>(sqlite3_column_double(select, 2))));
      continue;
    } else if (type == kTypeFloat && column == SQLITE_NULL) {
      // SQLite stores a NaN as NULL.
      values_.emplace(std::move(key), Value(std::numeric_limits<float>::quiet_NaN()));
      continue;
    } else if (type == kTypeString && (column == SQLITE_TEXT || column == SQLITE_BLOB)) {
      values_.emplace(std::move(key), Value(ColumnBytes(select, 2)));
      continue;
    }
    // A skipped key reads as absent, but its row stays in the file until a Set of that key or a
    // DeleteAll replaces it.
    skipped++;
  }
  if (*rc != SQLITE_DONE) *error = ErrorText(db_, *rc);
  sqlite3_finalize(select);
  if (*rc != SQLITE_DONE) return false;
  *rc = SQLITE_OK;
  if (skipped > 0) {
    LogWarning("KvStore: skipped " + std::to_string(skipped) + " unreadable value(s) in '" +
               std::string(sqlite3_db_filename(db_, "main")) + "'");
  }
  return true;
}

bool KvStore::MoveAside(const std::string& path, const std::string& reason) {
  std::error_code ec;
  const std::string base = path + ".corrupt-" + std::to_string(static_cast<long long>(std::time(nullptr)));
  std::string aside = base;
  // Two moves within one second would get the same name, and a rename can replace an existing
  // file, so "-1", "-2" and so on are tried until neither the file nor its journal exists.
  for (int n = 1; fs::exists(aside, ec) || fs::exists(aside + "-wal", ec); n++) {
    aside = base + "-" + std::to_string(n);
  }
  fs::rename(path, aside, ec);
  if (ec) {
    LogError("KvStore: store file '" + path + "' is corrupt (" + reason + ") and cannot be moved to '" +
             aside + "': " + ec.message() + "; values are kept in memory only");
    return false;
  }
  // The journal files belong to the broken file: keep them next to it, never next to the new one.
  for (const char* suffix : {"-wal", "-shm"}) {
    if (!fs::exists(path + suffix, ec)) continue;
    fs::rename(path + suffix, aside + suffix, ec);
    // A journal that cannot be moved is deleted, since SQLite would pair it with the new file of
    // the same name.
    if (ec) fs::remove(path + suffix, ec);
  }
  LogError("KvStore: store file '" + path + "' is corrupt (" + reason + "); moved it to '" + aside +
           "' and started a fresh store");
  return true;
}

void KvStore::CloseDatabase() {
  // Statements go first: sqlite3_close refuses to close a connection that still has some.
  for (sqlite3_stmt** stmt : {&begin_, &commit_, &rollback_, &upsert_, &delete_, &clear_}) {
    sqlite3_finalize(*stmt);
    *stmt = nullptr;
  }
  if (db_ != nullptr) {
    const int rc = sqlite3_close(db_);
    if (rc != SQLITE_OK) LogError("KvStore: closing '" + path_ + "' failed: " + ErrorText(db_, rc));
    db_ = nullptr;
  }
}

void KvStore::Close() {
  // Commit needs the statements and path_, so it runs before anything is torn down. Changes it
  // cannot write are dropped below.
  if (db_ != nullptr) Commit();
  CloseDatabase();
  values_.clear();
  pending_.clear();
  pending_clear_ = false;
  commit_failing_ = false;
  path_.clear();
  saveProblem_.clear();
}

const KvStore::Value* KvStore::Lookup(std::string_view key) const {
  auto it = values_.find(key);
  return it == values_.end() ? nullptr : &it->second;
}

int KvStore::GetInt(std::string_view key, int def) const {
  const Value* v = Lookup(key);
  // The type must match exactly: after SetInt of 3, GetFloat returns the caller's default, not
  // 3.0.
  const int* i = v != nullptr ? std::get_if<int>(v) : nullptr;
  return i != nullptr ? *i : def;
}

float KvStore::GetFloat(std::string_view key, float def) const {
  const Value* v = Lookup(key);
  const float* f = v != nullptr ? std::get_if<float>(v) : nullptr;
  return f != nullptr ? *f : def;
}

std::string KvStore::GetString(std::string_view key, const std::string& def) const {
  const Value* v = Lookup(key);
  const std::string* s = v != nullptr ? std::get_if<std::string>(v) : nullptr;
  return s != nullptr ? *s : def;
}

bool KvStore::HasKey(std::string_view key) const { return Lookup(key) != nullptr; }

KvStore::Type KvStore::TypeOf(std::string_view key) const {
  const Value* v = Lookup(key);
  if (!v) return Type::None;
  // The numbers follow the order of the alternatives in Value and must change with it.
  return v->index() == 0 ? Type::Int : v->index() == 1 ? Type::Float : Type::String;
}

void KvStore::SetInt(std::string_view key, int value) { Set(key, Value(value)); }
void KvStore::SetFloat(std::string_view key, float value) { Set(key, Value(value)); }
void KvStore::SetString(std::string_view key, std::string_view value) { Set(key, Value(std::string(value))); }

// Only the last value of a key waits in pending_, so three sets between commits cost one write. A
// NaN never equals itself, so setting it again queues it again.
void KvStore::Set(std::string_view key, Value value) {
  auto it = values_.find(key);
  if (it == values_.end()) {
    values_.emplace(std::string(key), value);
  } else if (it->second == value) {
    // Games set the same value every frame: memory already matches the file plus the batch.
    return;
  } else {
    it->second = value;
  }
  auto pending = pending_.find(key);
  if (pending == pending_.end()) {
    pending_.emplace(std::string(key), std::move(value));
  } else {
    pending->second = std::move(value);
  }
}

void KvStore::DeleteKey(std::string_view key) {
  auto it = values_.find(key);
  // A key that is not in values_ queues nothing.
  if (it == values_.end()) return;
  values_.erase(it);
  auto pending = pending_.find(key);
  if (pending == pending_.end()) {
    // An empty optional stands for a delete. It also replaces a set still waiting, because the
    // file may hold an older value of the key.
    pending_.emplace(std::string(key), std::nullopt);
  } else {
    pending->second = std::nullopt;
  }
}

void KvStore::DeleteAll() {
  values_.clear();
  // Earlier changes no longer matter once the table is emptied. Sets made after this call collect
  // in pending_ again and are written after the clear.
  pending_.clear();
  pending_clear_ = true;
}

bool KvStore::WriteBatch(std::string* error) {
  int rc = StepOnce(begin_);
  if (rc != SQLITE_DONE) {
    *error = ErrorText(db_, rc);
    return false;
  }
  // The clear has to run before the upserts, or it would wipe values set after DeleteAll.
  if (pending_clear_) rc = StepOnce(clear_);
  // The first failure ends the loop, and the commit below is skipped.
  for (auto it = pending_.begin(); it != pending_.end() && rc == SQLITE_DONE; ++it) {
    const std::string& key = it->first;
    if (!it->second) {
      // SQLITE_STATIC means SQLite does not copy the bytes; the key stays in pending_ until the
      // batch is done.
      sqlite3_bind_text(delete_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
      rc = StepOnce(delete_);
      continue;
    }
    const Value& value = *it->second;
    sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (const int* i = std::get_if<int>(&value)) {
      sqlite3_bind_int(upsert_, 2, kTypeInt);
      sqlite3_bind_int(upsert_, 3, *i);
    } else if (const float* f = std::get_if<float>(&value)) {
      sqlite3_bind_int(upsert_, 2, kTypeFloat);
      // Each finite float fits a double exactly, so LoadAll gets the same number back.
      sqlite3_bind_double(upsert_, 3, static_cast<double>(*f));
    } else {
      const std::string& s = std::get<std::string>(value);
      sqlite3_bind_int(upsert_, 2, kTypeString);
      sqlite3_bind_text(upsert_, 3, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
    }
    rc = StepOnce(upsert_);
  }
  if (rc == SQLITE_DONE) rc = StepOnce(commit_);
  // The batch's bytes are freed after a successful commit: no statement may point at them.
  sqlite3_clear_bindings(upsert_);
  sqlite3_clear_bindings(delete_);
  if (rc == SQLITE_DONE) return true;
  *error = ErrorText(db_, rc);
  // Some errors make SQLite roll back by itself. Autocommit is then on again, and a ROLLBACK would
  // fail.
  if (!sqlite3_get_autocommit(db_)) StepOnce(rollback_);
  return false;
}

bool KvStore::Commit() {
  if (pending_.empty() && !pending_clear_) return true;
  // With no file the batch is dropped and reported as done, so pending_ does not grow through the
  // session.
  if (db_ == nullptr) {
    pending_.clear();
    pending_clear_ = false;
    return true;
  }
  std::string error;
  if (!WriteBatch(&error)) {
    // Logged only on the first failure in a row, as the caller may try again every frame.
    if (!commit_failing_) {
      LogError("KvStore: writing " + std::to_string(PendingCount()) + " change(s) to '" + path_ +
               "' failed: " + error + "; retrying every frame");
    }
    commit_failing_ = true;
    // The batch is kept, and later sets and deletes merge into it before the next try.
    return false;
  }
  if (commit_failing_) LogInfo("KvStore: writes to '" + path_ + "' work again");
  commit_failing_ = false;
  pending_.clear();
  pending_clear_ = false;
  return true;
}

}  // namespace eng
