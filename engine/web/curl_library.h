#pragma once
// libcurl opened at run time: linked to the program it would bring some twenty libraries of its
// own (TLS, Kerberos, LDAP, SSH, HTTP/2 ...) into every start, long before the first request.
// <curl/curl.h> is still included for its types; the functions are reached through this table.
#include <curl/curl.h>

#include <string>

namespace eng {

/// The libcurl functions the web client calls, bound from one loaded copy of the library.
struct CurlLibrary {
  decltype(&curl_global_init) globalInit = nullptr;
  decltype(&curl_easy_init) easyInit = nullptr;
  decltype(&curl_easy_cleanup) easyCleanup = nullptr;
  decltype(&curl_easy_setopt) easySetopt = nullptr;
  decltype(&curl_easy_getinfo) easyGetinfo = nullptr;
  decltype(&curl_easy_strerror) easyStrerror = nullptr;
  decltype(&curl_slist_append) slistAppend = nullptr;
  decltype(&curl_slist_free_all) slistFreeAll = nullptr;
  decltype(&curl_multi_init) multiInit = nullptr;
  decltype(&curl_multi_cleanup) multiCleanup = nullptr;
  decltype(&curl_multi_add_handle) multiAddHandle = nullptr;
  decltype(&curl_multi_remove_handle) multiRemoveHandle = nullptr;
  decltype(&curl_multi_perform) multiPerform = nullptr;
  decltype(&curl_multi_poll) multiPoll = nullptr;
  decltype(&curl_multi_wakeup) multiWakeup = nullptr;
  decltype(&curl_multi_info_read) multiInfoRead = nullptr;
  decltype(&curl_multi_strerror) multiStrerror = nullptr;
};

/// The soname the web client loads.
inline constexpr const char* kCurlLibraryFile = "libcurl.so.4";

/// The process's libcurl: the first call opens kCurlLibraryFile, binds the table and runs
/// curl_global_init, all on the calling thread (it takes a few milliseconds, so call it off the
/// main thread); every later call, from any thread, returns the kept result at once. Null when
/// the library cannot be loaded, lacks a function or fails to initialise, with the reason in
/// `error` (every call reports the same reason).
const CurlLibrary* SharedCurlLibrary(std::string* error);

/// Opens `file` and binds `table` from it, nothing more: no curl_global_init and nothing kept.
/// False with the loader's reason, or the first missing function, in `error`. For checking the
/// failure reports with a file that does not exist.
bool BindCurlLibrary(const char* file, CurlLibrary* table, std::string* error);

}  // namespace eng
