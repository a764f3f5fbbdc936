#pragma once
// A file of records, one a line, that only ever holds whole lines: each record is appended with
// one write, and a write that falls short (a full disk) is cut back off, so the next record does
// not end up glued to half of this one.
#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string_view>

namespace puzzles_server {

class LineLog {
 public:
  /// Stands in for write(2): tests make it stop part-way, as a full disk does.
  using Writer = std::function<ssize_t(int fd, const void* data, size_t size)>;

  /// The file is created on the first append; an empty writer means write(2).
  explicit LineLog(std::filesystem::path path, Writer writer = {});

  /// Appends `record` (which holds no newline) and a newline. False, logged, when the file cannot
  /// be opened or not all of the line was written; the file is then cut back to what it held.
  /// Safe to call from several threads.
  bool Append(std::string_view record);

 private:
  std::filesystem::path path_;
  Writer write_;
  std::mutex mutex_;
};

}  // namespace puzzles_server
