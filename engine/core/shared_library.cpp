#include "engine/core/shared_library.h"

#include <dlfcn.h>

namespace eng {

void* OpenSharedLibrary(const char* file, std::string* error) {
  // RTLD_LAZY binds each of the library's own calls on first use, as for a linked library (binding
  // all of them now costs tens of milliseconds for SDL_mixer's codecs). RTLD_LOCAL: its symbols
  // serve only the calls bound through it, never other libraries.
  void* library = dlopen(file, RTLD_LAZY | RTLD_LOCAL);
  if (!library && error) {
    const char* why = dlerror();
    *error = std::string("cannot load ") + file + ": " + (why ? why : "unknown reason");
  }
  return library;
}

void* SharedLibrarySymbol(void* library, const char* name, std::string* error) {
  if (!library) {
    if (error) *error = std::string("no library to find ") + name + " in";
    return nullptr;
  }
  dlerror();  // clears an older report
  void* symbol = dlsym(library, name);
  if (!symbol && error) {
    const char* why = dlerror();
    *error = std::string("the library has no ") + name + (why ? std::string(" (") + why + ")" : "");
  }
  return symbol;
}

SharedLibraryBinder::SharedLibraryBinder(const char* file) : file_(file) {
  library_ = OpenSharedLibrary(file, &openError_);
}

std::string SharedLibraryBinder::Error() const {
  if (!library_) return openError_;
  return failed_ ? file_ + ": " + missing_ : std::string();
}

}  // namespace eng
