#pragma once
// Shared by the packer tests: the fixture levels, reading an output tree back as a whole.
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace packer_test {

inline std::filesystem::path FixtureLevels() {
  return std::filesystem::path(PUZZLES_SOURCE_DIR) / "tests/fixtures/levels/game1";
}

inline std::vector<std::filesystem::path> FixtureLevelFiles() {
  std::vector<std::filesystem::path> files;
  for (const char* name :
       {"Level_1.json", "Level_2.json", "Level_3.json", "Level_10.json", "Level_99.json"}) {
    files.push_back(FixtureLevels() / name);
  }
  return files;
}

inline std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

/// Every file below `root`, by relative path, with its bytes.
inline std::map<std::string, std::string> Tree(const std::filesystem::path& root) {
  std::map<std::string, std::string> out;
  if (!std::filesystem::exists(root)) return out;
  for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
    if (e.is_regular_file())
      out[std::filesystem::relative(e.path(), root).generic_string()] = ReadFile(e.path());
  }
  return out;
}

}  // namespace packer_test
