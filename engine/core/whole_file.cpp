#include "engine/core/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace eng {
namespace {

std::string Reason(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

// Writes every byte and closes `fd`; false with the reason when a write or the close fails.
bool WriteAndClose(int fd, std::string_view bytes, std::string* error) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      *error = Reason("write");
      ::close(fd);
      return false;
    }
    done += static_cast<size_t>(n);
  }
  // Space a file system reserves lazily (NFS, quotas) can still run out at the close.
  if (::close(fd) != 0) {
    *error = Reason("close");
    return false;
  }
  return true;
}

}  // namespace

bool WriteWholeFile(const std::string& path, std::string_view bytes, std::string* error) {
  std::string ignored;
  if (error == nullptr) error = &ignored;
  struct stat st;
  if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    // Renaming over a device or a link would replace it instead of writing to it.
    const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) {
      *error = Reason("open");
      return false;
    }
    return WriteAndClose(fd, bytes, error);
  }
  static std::atomic<unsigned> counter{0};
  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; attempt++) {
    temp = path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    *error = Reason("cannot create a file beside it");
    return false;
  }
  if (!WriteAndClose(fd, bytes, error)) {
    ::unlink(temp.c_str());
    return false;
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    *error = Reason("rename");
    ::unlink(temp.c_str());
    return false;
  }
  return true;
}

}  // namespace eng
