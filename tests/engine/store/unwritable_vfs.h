#pragma once
// A SQLite file system that cannot be written, put in as the process's default for a scope:
// what a store meets in a read-only file or folder or on a full disk, without needing one (tests
// may run as root, whom permissions do not stop). It wraps the real file system and refuses, as
// the real one would there: a read-only file opens read-only; a read-only folder lets no file be
// made or removed in it (the shared-memory file beside a database among them); a full disk takes
// no byte.
#include <sqlite3.h>

#include <cstring>

namespace eng::test {

enum class Unwritable { ReadOnlyFile, ReadOnlyFolder, FullDisk };

class UnwritableVfs {
 public:
  explicit UnwritableVfs(Unwritable how) {
    real_ = sqlite3_vfs_find(nullptr);
    how_ = how;
    vfs_ = *real_;
    vfs_.zName = "unwritable";
    vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
    vfs_.pAppData = nullptr;
    vfs_.xOpen = Open;
    vfs_.xDelete = Delete;
    sqlite3_vfs_register(&vfs_, 1);
  }
  ~UnwritableVfs() {
    sqlite3_vfs_unregister(&vfs_);
    sqlite3_vfs_register(real_, 1);
  }
  UnwritableVfs(const UnwritableVfs&) = delete;
  UnwritableVfs& operator=(const UnwritableVfs&) = delete;

 private:
  struct File {
    sqlite3_file base;
    sqlite3_file* real;  // the real file system's file, just after this struct
  };
  static sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

  static int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    File* file = reinterpret_cast<File*>(f);
    file->base.pMethods = nullptr;
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    int exists = 0;
    if (name != nullptr) real_->xAccess(real_, name, SQLITE_ACCESS_EXISTS, &exists);
    if (how_ == Unwritable::ReadOnlyFolder && (flags & SQLITE_OPEN_CREATE) && !exists) return SQLITE_CANTOPEN;
    if (how_ == Unwritable::ReadOnlyFile && (flags & SQLITE_OPEN_MAIN_DB) && (flags & SQLITE_OPEN_READWRITE))
      flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
    const int rc = real_->xOpen(real_, name, file->real, flags, outFlags);
    if (file->real->pMethods == nullptr) return rc;
    methods_ = *file->real->pMethods;
    methods_.xClose = Close;
    methods_.xRead = [](sqlite3_file* f, void* p, int n, sqlite3_int64 at) {
      return Real(f)->pMethods->xRead(Real(f), p, n, at);
    };
    methods_.xWrite = [](sqlite3_file* f, const void* p, int n, sqlite3_int64 at) {
      return how_ == Unwritable::FullDisk ? SQLITE_FULL : Real(f)->pMethods->xWrite(Real(f), p, n, at);
    };
    methods_.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) {
      return how_ == Unwritable::FullDisk ? SQLITE_FULL : Real(f)->pMethods->xTruncate(Real(f), size);
    };
    methods_.xSync = [](sqlite3_file* f, int flags) { return Real(f)->pMethods->xSync(Real(f), flags); };
    methods_.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) {
      return Real(f)->pMethods->xFileSize(Real(f), size);
    };
    methods_.xLock = [](sqlite3_file* f, int lock) { return Real(f)->pMethods->xLock(Real(f), lock); };
    methods_.xUnlock = [](sqlite3_file* f, int lock) { return Real(f)->pMethods->xUnlock(Real(f), lock); };
    methods_.xCheckReservedLock = [](sqlite3_file* f, int* out) {
      return Real(f)->pMethods->xCheckReservedLock(Real(f), out);
    };
    methods_.xFileControl = [](sqlite3_file* f, int op, void* arg) {
      return Real(f)->pMethods->xFileControl(Real(f), op, arg);
    };
    methods_.xSectorSize = [](sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); };
    methods_.xDeviceCharacteristics = [](sqlite3_file* f) {
      return Real(f)->pMethods->xDeviceCharacteristics(Real(f));
    };
    // The shared memory beside a database is a file of its own: a read-only folder cannot have
    // it made, a full disk cannot grow it.
    methods_.xShmMap = [](sqlite3_file* f, int region, int size, int extend, void volatile** out) {
      if (how_ == Unwritable::ReadOnlyFolder || (how_ == Unwritable::FullDisk && extend))
        return SQLITE_CANTOPEN;
      return Real(f)->pMethods->xShmMap(Real(f), region, size, extend, out);
    };
    methods_.xShmLock = [](sqlite3_file* f, int offset, int n, int flags) {
      return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
    };
    methods_.xShmBarrier = [](sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); };
    methods_.xShmUnmap = [](sqlite3_file* f, int del) { return Real(f)->pMethods->xShmUnmap(Real(f), del); };
    methods_.xFetch = [](sqlite3_file* f, sqlite3_int64 at, int n, void** out) {
      return Real(f)->pMethods->xFetch(Real(f), at, n, out);
    };
    methods_.xUnfetch = [](sqlite3_file* f, sqlite3_int64 at, void* p) {
      return Real(f)->pMethods->xUnfetch(Real(f), at, p);
    };
    file->base.pMethods = &methods_;
    return rc;
  }
  static int Close(sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); }
  static int Delete(sqlite3_vfs*, const char* name, int syncDir) {
    if (how_ == Unwritable::ReadOnlyFolder) return SQLITE_IOERR_DELETE;
    return real_->xDelete(real_, name, syncDir);
  }

  static inline sqlite3_vfs* real_ = nullptr;
  static inline Unwritable how_ = Unwritable::FullDisk;
  static inline sqlite3_io_methods methods_{};
  sqlite3_vfs vfs_{};
};

}  // namespace eng::test
