#include "engine/bundle/zip_library.h"

#include "engine/core/shared_library.h"

// A build may load libzip under another name (a bundled copy, or one that is not there to check
// the failure path end to end).
#ifndef PUZZLES_ZIP_LIBRARY_FILE
#define PUZZLES_ZIP_LIBRARY_FILE "libzip.so.4"
#endif

namespace eng {

const char* const kZipLibraryFile = PUZZLES_ZIP_LIBRARY_FILE;

bool BindZipLibrary(const char* file, ZipLibrary* table, std::string* error) {
  std::string why;
  void* library = OpenSharedLibrary(file, &why);
  bool ok = library != nullptr;
  if (ok) {
    ZipLibrary& t = *table;
    ok = BindSharedSymbol(library, t.open, "zip_open", &why) && ok;
    ok = BindSharedSymbol(library, t.openFromSource, "zip_open_from_source", &why) && ok;
    ok = BindSharedSymbol(library, t.close, "zip_close", &why) && ok;
    ok = BindSharedSymbol(library, t.discard, "zip_discard", &why) && ok;
    ok = BindSharedSymbol(library, t.strerror, "zip_strerror", &why) && ok;
    ok = BindSharedSymbol(library, t.getNumEntries, "zip_get_num_entries", &why) && ok;
    ok = BindSharedSymbol(library, t.getName, "zip_get_name", &why) && ok;
    ok = BindSharedSymbol(library, t.statInit, "zip_stat_init", &why) && ok;
    ok = BindSharedSymbol(library, t.statIndex, "zip_stat_index", &why) && ok;
    ok = BindSharedSymbol(library, t.fopenIndex, "zip_fopen_index", &why) && ok;
    ok = BindSharedSymbol(library, t.fread, "zip_fread", &why) && ok;
    ok = BindSharedSymbol(library, t.fclose, "zip_fclose", &why) && ok;
    ok = BindSharedSymbol(library, t.fileStrerror, "zip_file_strerror", &why) && ok;
    ok = BindSharedSymbol(library, t.fileAdd, "zip_file_add", &why) && ok;
    ok = BindSharedSymbol(library, t.setFileCompression, "zip_set_file_compression", &why) && ok;
    ok = BindSharedSymbol(library, t.fileSetMtime, "zip_file_set_mtime", &why) && ok;
    ok = BindSharedSymbol(library, t.errorInit, "zip_error_init", &why) && ok;
    ok = BindSharedSymbol(library, t.errorInitWithCode, "zip_error_init_with_code", &why) && ok;
    ok = BindSharedSymbol(library, t.errorStrerror, "zip_error_strerror", &why) && ok;
    ok = BindSharedSymbol(library, t.errorFini, "zip_error_fini", &why) && ok;
    ok = BindSharedSymbol(library, t.sourceBuffer, "zip_source_buffer", &why) && ok;
    ok = BindSharedSymbol(library, t.sourceBufferCreate, "zip_source_buffer_create", &why) && ok;
    ok = BindSharedSymbol(library, t.sourceKeep, "zip_source_keep", &why) && ok;
    ok = BindSharedSymbol(library, t.sourceFree, "zip_source_free", &why) && ok;
    ok = BindSharedSymbol(library, t.sourceStat, "zip_source_stat", &why) && ok;
    ok = BindSharedSymbol(library, t.sourceOpen, "zip_source_open", &why) && ok;
    ok = BindSharedSymbol(library, t.sourceRead, "zip_source_read", &why) && ok;
    ok = BindSharedSymbol(library, t.sourceClose, "zip_source_close", &why) && ok;
    ok = BindSharedSymbol(library, t.sourceError, "zip_source_error", &why) && ok;
    if (!ok) why = std::string(file) + ": " + why;
  }
  if (!ok && error) *error = why;
  return ok;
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
    Loaded l;
    l.ok = BindZipLibrary(kZipLibraryFile, &l.table, &l.error);
    return l;
  }();
  if (!loaded.ok && error) *error = loaded.error;
  return loaded.ok ? &loaded.table : nullptr;
}

}  // namespace eng
