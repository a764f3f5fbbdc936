/*
 * Each append takes the lock, opens the file afresh, notes its size and sends the record in a
 * single write; the noted size locates the last byte and is where a short write is cut back to.
 */
#include "tools/server/line_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

#include "engine/core/log.h"

namespace puzzles_server {

LineLog::LineLog(std::filesystem::path path, Writer writer)
    : path_(std::move(path)), write_(std::move(writer)) {
  if (!write_) write_ = [](int fd, const void* data, size_t size) { return ::write(fd, data, size); };
}

bool LineLog::Append(std::string_view record) {
  const std::lock_guard<std::mutex> lock(mutex_);
  const std::string where = "puzzles_server: cannot append to " + path_.string() + ": ";
  // Write-only access would make the pread below fail.
  const int fd = ::open(path_.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    eng::LogError(where + std::strerror(errno));
    return false;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    eng::LogError(where + std::strerror(errno));
    ::close(fd);
    return false;
  }
  const off_t before = st.st_size;

  // A line left unfinished (the process died mid-write, or a cut back failed) is ended first, so
  // that this record still starts a line of its own.
  std::string line;
  char last = '\n';
  // With "ab" in the file, before is 2 and offset 1 holds 'b', so a newline goes first; an empty
  // file or failed read adds none.
  if (before > 0 && ::pread(fd, &last, 1, before - 1) == 1 && last != '\n') line += '\n';
  line += record;
  line += '\n';

  ssize_t written = -1;
  do {
    written = write_(fd, line.data(), line.size());
  } while (written < 0 && errno == EINTR);
  // Saved now because building the log message may change errno.
  const int writeError = errno;
  bool ok = written == static_cast<ssize_t>(line.size());
  if (!ok) {
    eng::LogError(where + (written < 0 ? std::strerror(writeError) : "the disk took only part of the line"));
    if (written > 0 && ::ftruncate(fd, before) != 0) {
      eng::LogError(where + "a part line stays at the end: " + std::strerror(errno));
    }
  }
  // Close always runs, but its error is logged only if the write succeeded.
  if (::close(fd) != 0 && ok) {
    eng::LogError(where + std::strerror(errno));
    ok = false;
  }
  return ok;
}

}  // namespace puzzles_server
