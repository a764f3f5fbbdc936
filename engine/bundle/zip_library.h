#pragma once
// libzip opened at run time: linked to the program it would bring libcrypto, libbz2 and more into
// every start, though the first frames open no bundle. <zip.h> is still included for its types;
// every libzip call of engine/bundle goes through this table.
#include <zip.h>

#include <string>

namespace eng {

/// The libzip functions the bundles call, one pointer each, named after the function without its
/// "zip_" prefix.
struct ZipLibrary {
  decltype(&::zip_open) open = nullptr;
  decltype(&::zip_open_from_source) openFromSource = nullptr;
  decltype(&::zip_close) close = nullptr;
  decltype(&::zip_discard) discard = nullptr;
  decltype(&::zip_strerror) strerror = nullptr;
  decltype(&::zip_get_num_entries) getNumEntries = nullptr;
  decltype(&::zip_get_name) getName = nullptr;
  decltype(&::zip_stat_init) statInit = nullptr;
  decltype(&::zip_stat_index) statIndex = nullptr;
  decltype(&::zip_fopen_index) fopenIndex = nullptr;
  decltype(&::zip_fread) fread = nullptr;
  decltype(&::zip_fclose) fclose = nullptr;
  decltype(&::zip_file_strerror) fileStrerror = nullptr;
  decltype(&::zip_file_add) fileAdd = nullptr;
  decltype(&::zip_set_file_compression) setFileCompression = nullptr;
  decltype(&::zip_file_set_mtime) fileSetMtime = nullptr;
  decltype(&::zip_error_init) errorInit = nullptr;
  decltype(&::zip_error_init_with_code) errorInitWithCode = nullptr;
  decltype(&::zip_error_strerror) errorStrerror = nullptr;
  decltype(&::zip_error_fini) errorFini = nullptr;
  decltype(&::zip_source_buffer) sourceBuffer = nullptr;
  decltype(&::zip_source_buffer_create) sourceBufferCreate = nullptr;
  decltype(&::zip_source_keep) sourceKeep = nullptr;
  decltype(&::zip_source_free) sourceFree = nullptr;
  decltype(&::zip_source_stat) sourceStat = nullptr;
  decltype(&::zip_source_open) sourceOpen = nullptr;
  decltype(&::zip_source_read) sourceRead = nullptr;
  decltype(&::zip_source_close) sourceClose = nullptr;
  decltype(&::zip_source_error) sourceError = nullptr;
};

/// The soname LoadZipLibrary opens: "libzip.so.4", unless the build names another file.
extern const char* const kZipLibraryFile;

/// The process's libzip: the first call opens kZipLibraryFile for good and binds the table
/// (libcrypto and libbz2 come with it); every later call returns that same result at once. Any thread may
/// call it: callers that arrive during the load wait for it. Null when the library cannot be loaded or lacks
/// a function, with the reason, naming the file, in `error` (the same text on every call).
const ZipLibrary* LoadZipLibrary(std::string* error = nullptr);

/// Binds `table` to the library `file`, opening it for good, and keeps nothing (LoadZipLibrary
/// is the program's way in; this is for checking the failure reports). False, with the reason
/// naming `file` in `error`, when the library does not load or lacks one of the functions; `table`
/// then holds what could be bound.
bool BindZipLibrary(const char* file, ZipLibrary* table, std::string* error);

}  // namespace eng
