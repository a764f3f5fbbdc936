#pragma once
// Writing a file as a whole: a reader sees the old file or the new one, never a part, and a
// write that fails (a full disk, a folder that is gone) says so instead of leaving a short file.
#include <string>
#include <string_view>

namespace eng {

/// Writes `bytes` to `path`: into a new file beside it, every write and the close checked, then
/// renamed over `path`; on failure the temporary file is removed and `path` is left as it was.
/// A `path` that exists and is not a regular file (a device such as /dev/stdout, a pipe, a link)
/// is written in place, with the same checks. False, with the reason in `error`, on failure.
bool WriteWholeFile(const std::string& path, std::string_view bytes, std::string* error);

}  // namespace eng
