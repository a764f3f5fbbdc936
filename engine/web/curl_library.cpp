#include "engine/web/curl_library.h"

#include "engine/core/shared_library.h"

namespace eng {

bool BindCurlLibrary(const char* file, CurlLibrary* table, std::string* error) {
  std::string why;
  void* library = OpenSharedLibrary(file, &why);
  bool ok = library != nullptr;
  if (ok) {
    CurlLibrary& t = *table;
    ok = BindSharedSymbol(library, t.globalInit, "curl_global_init", &why) && ok;
    ok = BindSharedSymbol(library, t.easyInit, "curl_easy_init", &why) && ok;
    ok = BindSharedSymbol(library, t.easyCleanup, "curl_easy_cleanup", &why) && ok;
    ok = BindSharedSymbol(library, t.easySetopt, "curl_easy_setopt", &why) && ok;
    ok = BindSharedSymbol(library, t.easyGetinfo, "curl_easy_getinfo", &why) && ok;
    ok = BindSharedSymbol(library, t.easyStrerror, "curl_easy_strerror", &why) && ok;
    ok = BindSharedSymbol(library, t.slistAppend, "curl_slist_append", &why) && ok;
    ok = BindSharedSymbol(library, t.slistFreeAll, "curl_slist_free_all", &why) && ok;
    ok = BindSharedSymbol(library, t.multiInit, "curl_multi_init", &why) && ok;
    ok = BindSharedSymbol(library, t.multiCleanup, "curl_multi_cleanup", &why) && ok;
    ok = BindSharedSymbol(library, t.multiAddHandle, "curl_multi_add_handle", &why) && ok;
    ok = BindSharedSymbol(library, t.multiRemoveHandle, "curl_multi_remove_handle", &why) && ok;
    ok = BindSharedSymbol(library, t.multiPerform, "curl_multi_perform", &why) && ok;
    ok = BindSharedSymbol(library, t.multiPoll, "curl_multi_poll", &why) && ok;
    ok = BindSharedSymbol(library, t.multiWakeup, "curl_multi_wakeup", &why) && ok;
    ok = BindSharedSymbol(library, t.multiInfoRead, "curl_multi_info_read", &why) && ok;
    ok = BindSharedSymbol(library, t.multiStrerror, "curl_multi_strerror", &why) && ok;
  }
  if (!ok && error) *error = why;
  return ok;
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
  if (!l.ok) return l;
  // Once per process and before any other curl call: it is not safe to run beside one.
  CURLcode rc = l.table.globalInit(CURL_GLOBAL_DEFAULT);
  if (rc != CURLE_OK) {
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
  return loaded.ok ? &loaded.table : nullptr;
}

}  // namespace eng
