#pragma once
// What the grid modes' level generators share: their command line, each option bound to the
// variable it sets, and writing the level files.
//
//   std::string out;
//   bool report = false;
//   if (!grid_tools::ReadArgs(argc, argv, {{"--out", &out}, {"--report", &report}, {"--seed",
//   &options.seed}},
//                             "usage: levelgen2 --out <folder> [--report] [--seed N]"))
//     return 2;
//   if (!out.empty() && !grid_tools::WriteLevelFolder("levelgen2", out, set, [](const auto& g) { ... }))
//     return 1;
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <system_error>
#include <variant>

namespace grid_tools {

/// One option: a flag (`bool`, set when present) or an option followed by its value: a text, a
/// whole number (`int`, as atoi reads it) or a seed (`uint32_t`, `uint64_t`).
struct Arg {
  const char* name;
  std::variant<bool*, std::string*, int*, uint32_t*, uint64_t*> value;
};

/// Sets the variables of the options on the command line (a later one wins). False, after
/// printing `usage` and a new line on stderr, at a word that is no option or an option whose
/// value is missing.
bool ReadArgs(int argc, char** argv, std::initializer_list<Arg> args, const char* usage);

/// Writes `text` to the file `path`, replacing it. False, after printing "<tool>: cannot write
/// <path>" on stderr, when it cannot.
bool WriteText(const char* tool, const std::string& path, const std::string& text);

/// Makes `folder` and writes `text(g)` of every level `g` of `set` to "Level_<g.number>.json" in
/// it, in order; false at the first file that cannot be written (said as WriteText says it).
template <typename Set, typename Text>
bool WriteLevelFolder(const char* tool, const std::string& folder, const Set& set, Text text) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  for (const auto& g : set)
    if (!WriteText(tool, folder + "/Level_" + std::to_string(g.number) + ".json", text(g))) return false;
  return true;
}

}  // namespace grid_tools
