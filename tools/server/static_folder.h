#pragma once
// The folder served under /res/. A file is answered only when its real path, every link
// resolved, lies inside the real root: a link inside the root may name another file of the root,
// never one outside it.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace httplib {
struct Request;
struct Response;
}  // namespace httplib

namespace puzzles_server {

class StaticFolder {
 public:
  /// Resolves `root` once; Valid() is false when it is not an existing folder.
  explicit StaticFolder(const std::string& root);
  bool Valid() const { return !root_.empty(); }

  /// The real path of the regular file `subPath` (decoded, relative to the root), or nothing when
  /// there is no such file inside the root.
  std::optional<std::filesystem::path> Resolve(std::string_view subPath) const;

  /// Answers a GET or HEAD of `subPath`: the file, or the few disjoint parts of it that a Range
  /// header asks for (the whole file for any other Range, 416 when none of it is there); 404 when
  /// Resolve finds no file.
  void Serve(std::string_view subPath, const httplib::Request& req, httplib::Response& res) const;

 private:
  std::filesystem::path root_;  ///< canonical; empty when the folder is missing
};

}  // namespace puzzles_server
