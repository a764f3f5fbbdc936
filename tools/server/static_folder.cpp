#include "tools/server/static_folder.h"

#include <fcntl.h>
#include <httplib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <random>
#include <system_error>
#include <vector>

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

// A client may ask for parts of a file, but never for more than the file: at most a few parts,
// none overlapping another. Anything else is answered with the whole file once (which a Range
// header always allows), so no request can make the answer larger than the file.
constexpr size_t kMaxRanges = 4;

struct ByteRange {
  size_t first = 0;
  size_t last = 0;  // inclusive
};

enum class RangePlan { Whole, Parts, Unsatisfiable };

RangePlan PlanRanges(const httplib::Request& req, size_t size, std::vector<ByteRange>& parts) {
  httplib::Ranges asked;
  // Without validators no If-Range can match, so the whole file is what it asks for.
  if (!req.has_header("Range") || req.has_header("If-Range") ||
      !httplib::detail::parse_range_header(req.get_header_value("Range"), asked)) {
    return RangePlan::Whole;
  }
  for (const auto& [first, last] : asked) {
    if (first < 0 && last < 0) return RangePlan::Whole;  // "bytes=-" names no range
    if (size == 0) continue;
    if (first < 0) {  // the last `last` bytes
      if (last == 0) continue;
      parts.push_back({size - std::min(static_cast<size_t>(last), size), size - 1});
    } else if (static_cast<size_t>(first) < size) {  // parts past the end are left out
      parts.push_back(
          {static_cast<size_t>(first), last < 0 ? size - 1 : std::min(static_cast<size_t>(last), size - 1)});
    }
  }
  if (parts.empty()) return RangePlan::Unsatisfiable;
  if (parts.size() > kMaxRanges) return RangePlan::Whole;
  std::vector<ByteRange> sorted = parts;
  std::sort(sorted.begin(), sorted.end(),
            [](const ByteRange& a, const ByteRange& b) { return a.first < b.first; });
  for (size_t i = 1; i < sorted.size(); ++i) {
    if (sorted[i].first <= sorted[i - 1].last) return RangePlan::Whole;
  }
  return RangePlan::Parts;
}

std::string ContentRange(const ByteRange& r, size_t size) {
  return "bytes " + std::to_string(r.first) + "-" + std::to_string(r.last) + "/" + std::to_string(size);
}

std::string NewBoundary() {
  thread_local std::mt19937_64 random{std::random_device{}()};
  static constexpr char kHex[] = "0123456789abcdef";
  std::string b = "puzzles_";
  for (uint64_t v = random(), i = 0; i < 16; ++i, v >>= 4) b += kHex[v & 15];
  return b;
}

// The file, or the parts of it the Range header asks for.
void AnswerFile(std::string body, const char* type, const httplib::Request& req, httplib::Response& res) {
  const size_t size = body.size();
  std::vector<ByteRange> parts;
  switch (PlanRanges(req, size, parts)) {
    case RangePlan::Whole:
      res.status = 200;
      res.body = std::move(body);
      res.set_header("Content-Type", type);
      break;
    case RangePlan::Unsatisfiable:
      res.status = 416;
      res.set_header("Content-Range", "bytes */" + std::to_string(size));
      break;
    case RangePlan::Parts:
      res.status = 206;
      if (parts.size() == 1) {
        res.body = body.substr(parts[0].first, parts[0].last - parts[0].first + 1);
        res.set_header("Content-Type", type);
        res.set_header("Content-Range", ContentRange(parts[0], size));
        break;
      }
      const std::string boundary = NewBoundary();
      for (const ByteRange& r : parts) {
        res.body += "--" + boundary + "\r\nContent-Type: " + type +
                    "\r\nContent-Range: " + ContentRange(r, size) + "\r\n\r\n";
        res.body.append(body, r.first, r.last - r.first + 1);
        res.body += "\r\n";
      }
      res.body += "--" + boundary + "--\r\n";
      res.set_header("Content-Type", "multipart/byteranges; boundary=" + boundary);
      break;
  }
  res.set_header("Accept-Ranges", "bytes");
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

void StaticFolder::Serve(std::string_view subPath, const httplib::Request& req,
                         httplib::Response& res) const {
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
  AnswerFile(std::move(body), ContentType(*file), req, res);
}

}  // namespace puzzles_server
