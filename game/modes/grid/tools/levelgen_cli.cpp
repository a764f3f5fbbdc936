/*
 * Reads a generator's options into the variables bound to them and writes its text files, telling
 * failures on stderr and by a false result.
 */
#include "game/modes/grid/tools/levelgen_cli.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace grid_tools {

bool ReadArgs(int argc, char** argv, std::initializer_list<Arg> args, const char* usage) {
  for (int i = 1; i < argc; ++i) {
    const Arg* arg = nullptr;
    for (const Arg& a : args)
      if (std::strcmp(argv[i], a.name) == 0) arg = &a;
    const bool flag = arg && std::holds_alternative<bool*>(arg->value);
    // An option that needs a value fails here as the last word. Options read before the failing
    // word have already set their variables.
    if (!arg || (!flag && i + 1 >= argc)) {
      std::fprintf(stderr, "%s\n", usage);
      return false;
    }
    if (flag) {
      *std::get<bool*>(arg->value) = true;
      continue;
    }
    // The next word is the value whatever it looks like: "--out --report" sets the text to
    // "--report".
    const char* value = argv[++i];
    // get_if gives null for every type but the one held, so just one of these tests stores the
    // value.
    if (auto* text = std::get_if<std::string*>(&arg->value)) **text = value;
    if (auto* number = std::get_if<int*>(&arg->value)) **number = std::atoi(value);
    if (auto* seed = std::get_if<uint32_t*>(&arg->value))
      **seed = static_cast<uint32_t>(std::strtoul(value, nullptr, 10));
    if (auto* seed = std::get_if<uint64_t*>(&arg->value)) **seed = std::strtoull(value, nullptr, 10);
  }
  return true;
}

bool WriteText(const char* tool, const std::string& path, const std::string& text) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << text;
  if (file) return true;
  std::fprintf(stderr, "%s: cannot write %s\n", tool, path.c_str());
  return false;
}

}  // namespace grid_tools
