#include "tools/server/static_folder.h"

#include <fcntl.h>
#include <httplib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <system_error>

namespace puzzles_server {
namespace {

namespace fs = std::filesystem;

// The types the game and a browser care about; anything else is plain bytes.
const char* ContentType(const fs::path& path) {
  const std::string ext = path.extension().string();
  if (ext == ".txt") return "text/plain; charset=utf-8";
  if (ext == ".json") return "application/json";
  if (ext == ".html" || ext == ".htm") return "text/html; charset=utf-8";
  if (ext == ".png") return "image/png";
  if (ext == ".jpg" || ext == ".jpeg") return "image/jpeg";
  if (ext == ".zip") return "application/zip";
  return "application/octet-stream";
}

// ".." segments are refused outright rather than resolved: no resource name needs one. Nor
// does one need a control byte, and a NUL would end the name early at the file system, opening
// another file than the one checked.
bool IsAcceptableName(std::string_view name) {
  for (const char c : name) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
  }
  size_t start = 0;
  while (start <= name.size()) {
    const size_t end = std::min(name.find('/', start), name.size());
    if (name.substr(start, end - start) == "..") return false;
    start = end + 1;
  }
  return true;
}

bool IsInside(const fs::path& path, const fs::path& root) {
  const auto [r, p] = std::mismatch(root.begin(), root.end(), path.begin(), path.end());
  return r == root.end() && p != path.end();
}

// Reads the whole regular file at `path`; O_NOFOLLOW so that a link put in place of the checked
// file after the check is not followed.
bool ReadRegularFile(const fs::path& path, std::string& out) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  if (ok) {
    out.resize(static_cast<size_t>(st.st_size));
    size_t done = 0;
    while (done < out.size()) {
      const ssize_t n = ::read(fd, out.data() + done, out.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    out.resize(done);  // a file that shrank meanwhile is answered as it now is
  }
  ::close(fd);
  return ok;
}

}  // namespace

StaticFolder::StaticFolder(const std::string& root) {
  std::error_code ec;
  fs::path real = fs::canonical(root, ec);
  if (!ec && fs::is_directory(real, ec)) root_ = std::move(real);
}

std::optional<fs::path> StaticFolder::Resolve(std::string_view subPath) const {
  if (!Valid()) return std::nullopt;
  // Joined as text: a leading '/' must not make the path absolute.
  std::error_code ec;
  fs::path real = fs::canonical(root_.native() + "/" + std::string(subPath), ec);
  if (ec || !IsInside(real, root_) || !fs::is_regular_file(real, ec)) return std::nullopt;
  return real;
}

void StaticFolder::Serve(std::string_view subPath, const httplib::Request&, httplib::Response& res) const {
  if (!IsAcceptableName(subPath)) {
    res.status = 400;
    res.set_content("bad path", "text/plain; charset=utf-8");
    return;
  }
  const std::optional<fs::path> file = Resolve(subPath);
  std::string body;
  if (!file || !ReadRegularFile(*file, body)) {
    res.status = 404;
    return;
  }
  res.body = std::move(body);
  res.set_header("Content-Type", ContentType(*file));
}

}  // namespace puzzles_server
