#pragma once
// The committed level sources the content tests compare with: content/levels/<mode>/Level_<n>.json.
#include <fstream>
#include <sstream>
#include <string>

namespace content_test {

inline std::string LevelSourcePath(const std::string& mode, int n) {
  return std::string(PUZZLES_SOURCE_DIR) + "/content/levels/" + mode + "/Level_" + std::to_string(n) +
         ".json";
}

/// The file's bytes; empty when it cannot be read.
inline std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace content_test
