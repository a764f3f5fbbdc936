/*
 * Resolves libcurl's functions by name into a table of pointers and keeps one initialised table
 * for the process. SharedCurlLibrary goes through Load, which binds with BindCurlLibrary and then
 * runs the global init; a failure at either step is kept as text for later callers.
 */
#include "engine/web/curl_library.h"

#include "engine/core/shared_library.h"

namespace eng {

bool BindCurlLibrary(const char* file, CurlLibrary* table, std::string* error) {
  CurlLibrary& t = *table;
  SharedLibraryBinder lib(file);
  lib.Bind(t.globalInit, "curl_global_init")
      .Bind(t.easyInit, "curl_easy_init")
      .Bind(t.easyCleanup, "curl_easy_cleanup")
      .Bind(t.easySetopt, "curl_easy_setopt")
      .Bind(t.easyGetinfo, "curl_easy_getinfo")
      .Bind(t.easyStrerror, "curl_easy_strerror")
      .Bind(t.slistAppend, "curl_slist_append")
      .Bind(t.slistFreeAll, "curl_slist_free_all")
      .Bind(t.multiInit, "curl_multi_init")
      .Bind(t.multiCleanup, "curl_multi_cleanup")
      .Bind(t.multiAddHandle, "curl_multi_add_handle")
      .Bind(t.multiRemoveHandle, "curl_multi_remove_handle")
      .Bind(t.multiPerform, "curl_multi_perform")
      .Bind(t.multiPoll, "curl_multi_poll")
      .Bind(t.multiWakeup, "curl_multi_wakeup")
      .Bind(t.multiInfoRead, "curl_multi_info_read")
      .Bind(t.multiStrerror, "curl_multi_strerror");
  // `error` may be null and is left untouched on success, so test the return value, not the text.
  if (!lib.Ok() && error) *error = lib.Error();
  return lib.Ok();
}

namespace {

struct Loaded {
  CurlLibrary table;
  bool ok = false;
  std::string error;
};

Loaded Load() {
  Loaded l;
  l.ok = BindCurlLibrary(kCurlLibraryFile, &l.table, &l.error);
  // A failed bind can leave globalInit null, so the call below must not be reached.
  if (!l.ok) return l;
  // Once per process and before any other curl call: it is not safe to run beside one.
  CURLcode rc = l.table.globalInit(CURL_GLOBAL_DEFAULT);
  if (rc != CURLE_OK) {
    // The table is bound by now, but clearing ok makes SharedCurlLibrary return null.
    l.ok = false;
    l.error = std::string("curl_global_init failed: ") + l.table.easyStrerror(rc);
  }
  return l;
}

}  // namespace

const CurlLibrary* SharedCurlLibrary(std::string* error) {
  // A function-local static: C++ runs its initialiser once, and other callers wait for it.
  static const Loaded loaded = Load();
  if (!loaded.ok && error) *error = loaded.error;
  // Points into the static, so callers share it and must not free it.
  return loaded.ok ? &loaded.table : nullptr;
}

}  // namespace eng
