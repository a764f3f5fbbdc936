#pragma once
// The device's key-value store: integers, floats and texts that survive a crash of the game.
// Reads are served from memory; writes are batched and written to SQLite in one transaction per
// frame by Commit(), so a value is durable once the frame that set it has ended.
//
// Not thread-safe: use one KvStore from one thread (the main thread).
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace eng {

class KvStore {
 public:
  /// A store that is not backed by a file yet: every call works, in memory only, until Open().
  KvStore();
  /// Commits what is pending and closes the file.
  ~KvStore();
  KvStore(const KvStore&) = delete;
  KvStore& operator=(const KvStore&) = delete;

  /// Opens (or creates, with its folders) the store file at `path` and loads every value.
  /// A file that is not a database or fails its integrity check is moved aside to
  /// "<path>.corrupt-<unix time>" (logged as an error) and a fresh store is started.
  /// Returns false when no file can be written: the failure is logged and the store keeps
  /// working in memory only, and SaveProblem() says why. A file that can be read but not written
  /// (a read-only file or folder, a full disk) is still read, changing nothing in or beside it:
  /// its values are kept, and changes last until the program ends. An already open store is
  /// committed and closed first.
  bool Open(const std::string& path);
  /// Why changes will not outlive the program, after an Open that could not write its file; ""
  /// after a successful Open (and before any).
  const std::string& SaveProblem() const { return saveProblem_; }
  /// Commits what is pending, closes the file and forgets every value. Safe to call twice.
  void Close();
  /// True while the values are backed by a file (false before Open and in memory-only mode).
  bool IsPersistent() const { return db_ != nullptr; }
  /// The path given to the last successful Open, or "" when not backed by a file.
  const std::string& Path() const { return path_; }

  /// The value of `key`, or `def` when the key is missing or holds another type.
  int GetInt(std::string_view key, int def = 0) const;
  float GetFloat(std::string_view key, float def = 0.f) const;
  std::string GetString(std::string_view key, const std::string& def = "") const;

  /// Sets `key` (any previous value and type is replaced). Visible to reads at once; written to
  /// the file by the next Commit(). Texts are stored byte for byte.
  void SetInt(std::string_view key, int value);
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string_view value);

  /// True when `key` holds a value of any type.
  bool HasKey(std::string_view key) const;
  enum class Type { None, Int, Float, String };
  /// The type a key is stored with (None when absent).
  Type TypeOf(std::string_view key) const;
  /// Removes `key` (nothing happens when it is missing).
  void DeleteKey(std::string_view key);
  /// Removes every key.
  void DeleteAll();

  /// Writes the pending batch in one transaction; nothing is done when the batch is empty.
  /// Called by the engine at the end of every frame. Returns false when the write failed: the
  /// batch is kept and retried by the next Commit (the failure is logged once per streak).
  /// In memory-only mode the batch is dropped and true is returned.
  bool Commit();
  /// Number of keys changed since the last successful Commit (0 usually).
  int PendingCount() const { return static_cast<int>(pending_.size()) + (pending_clear_ ? 1 : 0); }

 private:
  using Value = std::variant<int, float, std::string>;
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  using Map = std::unordered_map<std::string, Value, Hash, std::equal_to<>>;
  // nullopt marks a deletion.
  using PendingMap = std::unordered_map<std::string, std::optional<Value>, Hash, std::equal_to<>>;

  void Set(std::string_view key, Value value);
  const Value* Lookup(std::string_view key) const;

  enum class OpenResult { Ok, Corrupt, Failed };
  OpenResult OpenDatabase(const std::string& path, std::string* error);
  bool LoadAll(int* rc, std::string* error);
  bool ReadOnly(const std::string& path, std::string* error);
  bool MoveAside(const std::string& path, const std::string& reason);
  void CloseDatabase();
  bool WriteBatch(std::string* error);

  sqlite3* db_ = nullptr;
  sqlite3_stmt* begin_ = nullptr;
  sqlite3_stmt* commit_ = nullptr;
  sqlite3_stmt* rollback_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
  sqlite3_stmt* clear_ = nullptr;
  std::string path_;
  std::string saveProblem_;
  Map values_;
  PendingMap pending_;
  bool pending_clear_ = false;
  bool commit_failing_ = false;
};

}  // namespace eng
