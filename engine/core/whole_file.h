#pragma once
// Writing a file as a whole: a reader sees the old file or the new one, never a part, and a
// write that fails (a full disk, a folder that is gone) says so instead of leaving a short file.
// Reading a file as a whole, within a limit: content the program reads from its folders (pictures,
// scenes, packaged assets) is never a pipe that blocks the read or a device that never ends.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace eng {

/// Writes `bytes` to `path`: into a new file beside it, every write and the close checked, then
/// renamed over `path`; on failure the temporary file is removed and `path` is left as it was.
/// A `path` that exists and is not a regular file (a device such as /dev/stdout, a pipe, a link)
/// is written in place, with the same checks. False, with the reason in `error`, on failure.
bool WriteWholeFile(const std::string& path, std::string_view bytes, std::string* error);

/// The most a content file may hold: the same as a bundle's asset limit, far above any shipped
/// file (the music, 5.6 MB).
constexpr uint64_t kMaxContentFileBytes = uint64_t{64} << 20;

/// The bytes of the regular file at `path` (a link is followed). nullopt, with the reason in
/// `error`, when there is no such file, it is not a regular file (a folder, a pipe, a device),
/// it holds more than `limit` bytes (counted as it is read, so a file that grows meanwhile is
/// refused too) or a read fails. Never blocks on a pipe and never takes more than `limit` bytes.
std::optional<std::string> ReadWholeFile(const std::string& path, std::string* error,
                                         uint64_t limit = kMaxContentFileBytes);

}  // namespace eng
