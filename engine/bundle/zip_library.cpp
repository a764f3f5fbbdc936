/*
 * Fills a table of libzip function pointers from a shared library and shares one copy with the
 * process. BindZipLibrary opens the named library and looks up each function; LoadZipLibrary calls
 * it once with kZipLibraryFile and keeps the outcome, so the bundle code can ask for the table at
 * each use without loading again.
 */
#include "engine/bundle/zip_library.h"

#include "engine/core/shared_library.h"

// A build may load libzip under another name (a bundled copy, or one that is not there to check
// the failure path end to end).
#ifndef PUZZLES_ZIP_LIBRARY_FILE
#define PUZZLES_ZIP_LIBRARY_FILE "libzip.so.4"
#endif

namespace eng {

// The header's extern declaration gives this constant external linkage; without it a const at
// namespace scope would be private to this source file.
const char* const kZipLibraryFile = PUZZLES_ZIP_LIBRARY_FILE;

bool BindZipLibrary(const char* file, ZipLibrary* table, std::string* error) {
  ZipLibrary& t = *table;
  SharedLibraryBinder lib(file);
  lib.Bind(t.open, "zip_open")
      .Bind(t.openFromSource, "zip_open_from_source")
      .Bind(t.close, "zip_close")
      .Bind(t.discard, "zip_discard")
      .Bind(t.strerror, "zip_strerror")
      .Bind(t.getNumEntries, "zip_get_num_entries")
      .Bind(t.getName, "zip_get_name")
      .Bind(t.statInit, "zip_stat_init")
      .Bind(t.statIndex, "zip_stat_index")
      .Bind(t.fopenIndex, "zip_fopen_index")
      .Bind(t.fread, "zip_fread")
      .Bind(t.fclose, "zip_fclose")
      .Bind(t.fileStrerror, "zip_file_strerror")
      .Bind(t.fileAdd, "zip_file_add")
      .Bind(t.setFileCompression, "zip_set_file_compression")
      .Bind(t.fileSetMtime, "zip_file_set_mtime")
      .Bind(t.errorInit, "zip_error_init")
      .Bind(t.errorInitWithCode, "zip_error_init_with_code")
      .Bind(t.errorStrerror, "zip_error_strerror")
      .Bind(t.errorFini, "zip_error_fini")
      .Bind(t.sourceBuffer, "zip_source_buffer")
      .Bind(t.sourceBufferCreate, "zip_source_buffer_create")
      .Bind(t.sourceKeep, "zip_source_keep")
      .Bind(t.sourceFree, "zip_source_free")
      .Bind(t.sourceStat, "zip_source_stat")
      .Bind(t.sourceOpen, "zip_source_open")
      .Bind(t.sourceRead, "zip_source_read")
      .Bind(t.sourceClose, "zip_source_close")
      .Bind(t.sourceError, "zip_source_error");
  // The reason is written only on failure, so a caller's string is untouched after success, and a
  // null error is accepted.
  if (!lib.Ok() && error) *error = lib.Error();
  return lib.Ok();
}

namespace {

struct Loaded {
  ZipLibrary table;
  bool ok = false;
  std::string error;
};

}  // namespace

const ZipLibrary* LoadZipLibrary(std::string* error) {
  // A function-local static: C++ runs its initialiser once, and other callers wait for it.
  static const Loaded loaded = [] {
    // Failure is remembered like success: the load is not tried again, and the stored text answers
    // later callers.
    Loaded l;
    l.ok = BindZipLibrary(kZipLibraryFile, &l.table, &l.error);
    return l;
  }();
  if (!loaded.ok && error) *error = loaded.error;
  return loaded.ok ? &loaded.table : nullptr;
}

}  // namespace eng
