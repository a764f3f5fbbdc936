#pragma once
// Libraries the program opens while it runs instead of at start: the big optional ones (sound,
// the web client) each bring in tens of libraries of their own, and every library linked to the
// program is mapped and relocated before its first frame.
#include <string>

namespace eng {

/// Opens the shared library `file` (a name such as "libcurl.so.4", searched as the dynamic
/// loader searches) for the rest of the process: it is never closed, since the libraries opened
/// this way start threads and register exit handlers. Null, with the loader's reason in `error`,
/// when it cannot be loaded.
void* OpenSharedLibrary(const char* file, std::string* error);

/// The address of the function `name` in `library`; null, with the reason in `error`, when it
/// has none.
void* SharedLibrarySymbol(void* library, const char* name, std::string* error);

/// Binds `fn` to the function `name` of `library`. False (and the reason in `error`, unless an
/// earlier failure already put one there) when the library lacks it, so a whole table can be
/// bound with `ok = Bind(...) && ok` and report the first missing name.
template <class F>
bool BindSharedSymbol(void* library, F*& fn, const char* name, std::string* error) {
  std::string why;
  fn = reinterpret_cast<F*>(SharedLibrarySymbol(library, name, &why));
  if (!fn && error && error->empty()) *error = why;
  return fn != nullptr;
}

/// Binds a table of functions from one library: opens `file` (see OpenSharedLibrary), then one
/// Bind per function. Ok() is false from the first failure on, and Error() names the library and
/// what failed (the first missing function).
///   SharedLibraryBinder lib("libzip.so.4");
///   lib.Bind(t.open, "zip_open").Bind(t.close, "zip_close");
///   if (!lib.Ok()) error = lib.Error();
class SharedLibraryBinder {
 public:
  explicit SharedLibraryBinder(const char* file);
  template <class F>
  SharedLibraryBinder& Bind(F*& fn, const char* name) {
    fn = nullptr;
    if (library_ && !BindSharedSymbol(library_, fn, name, &missing_)) failed_ = true;
    return *this;
  }
  bool Ok() const { return library_ && !failed_; }
  /// Empty while Ok().
  std::string Error() const;

 private:
  std::string file_;
  std::string openError_;
  std::string missing_;
  void* library_ = nullptr;
  bool failed_ = false;
};

}  // namespace eng
