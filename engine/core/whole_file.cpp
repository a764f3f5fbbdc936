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

std::optional<std::string> ReadWholeFile(const std::string& path, std::string* error, uint64_t limit) {
  // O_NONBLOCK: opening a pipe must not wait for a writer; a regular file ignores it.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    *error = Reason("open");
    return std::nullopt;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    *error = Reason("stat");
    ::close(fd);
    return std::nullopt;
  }
  if (!S_ISREG(st.st_mode)) {
    *error = S_ISDIR(st.st_mode) ? "a folder, not a file" : "not a regular file (a pipe or a device)";
    ::close(fd);
    return std::nullopt;
  }
  const std::string tooLarge =
      "more than " + std::to_string(limit) + " bytes, the most a content file may hold";
  if (static_cast<uint64_t>(st.st_size) > limit) {
    *error = std::to_string(st.st_size) + " bytes, " + tooLarge;
    ::close(fd);
    return std::nullopt;
  }
  std::string bytes;
  bytes.reserve(static_cast<size_t>(st.st_size));
  // Counted as it comes: a file that grows after the stat cannot pass the limit either.
  std::string chunk(size_t{64} << 10, '\0');
  for (;;) {
    const ssize_t n = ::read(fd, chunk.data(), chunk.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      *error = Reason("read");
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    if (bytes.size() + static_cast<uint64_t>(n) > limit) {
      *error = tooLarge;
      ::close(fd);
      return std::nullopt;
    }
    bytes.append(chunk.data(), static_cast<size_t>(n));
  }
  ::close(fd);
  return bytes;
}

}  // namespace eng
