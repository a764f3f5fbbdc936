// Looks inside packed content:
//   bundle_tool list <bundle>                       one asset (entry) name per line
//   bundle_tool cat <bundle> <asset> [--key K]      one asset, unscrambled
//   bundle_tool cat-file <file> [--key K]           a packaged (Resources) text file, unscrambled
// `--raw` prints an asset as stored instead. The asset is found as the loader finds it: exact
// name, any case, or without its extension. The key defaults to the build's data key. Output is
// the text exactly, with nothing added. Exit code 0 on success, 1 when the bundle, file or asset
// cannot be read, 2 on a usage error.
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "build_settings.h"
#include "common/scramble/text_scramble.h"
#include "engine/bundle/bundle.h"
#include "engine/core/log.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: bundle_tool list <bundle>\n"
               "       bundle_tool cat <bundle> <asset> [--key K] [--raw]\n"
               "       bundle_tool cat-file <file> [--key K] [--raw]\n");
  return 2;
}

void Print(const std::string& bytes) { std::fwrite(bytes.data(), 1, bytes.size(), stdout); }

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args;
  std::string key = BuildSettings::kDataKey;
  bool raw = false;
  for (int i = 1; i < argc; i++) {
    const std::string arg = argv[i];
    if (arg == "--key" && i + 1 < argc) {
      key = argv[++i];
    } else if (arg == "--raw") {
      raw = true;
    } else if (arg.starts_with("--")) {
      return Usage();
    } else {
      args.push_back(arg);
    }
  }
  if (args.empty()) return Usage();
  const std::string& command = args[0];
  auto output = [&](const std::string& stored) {
    Print(raw ? stored : Common::Utils::TextDecrypt_str(stored, key));
    return 0;
  };

  if (command == "cat-file" && args.size() == 2) {
    std::ifstream in(args[1], std::ios::binary);
    if (!in) {
      eng::LogError("bundle_tool: cannot read " + args[1]);
      return 1;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    return output(ss.str());
  }
  if ((command == "list" && args.size() == 2) || (command == "cat" && args.size() == 3)) {
    std::unique_ptr<eng::Bundle> bundle = eng::Bundle::OpenFile(args[1]);
    if (!bundle) return 1;  // the bundle has said why
    if (command == "list") {
      for (const std::string& name : bundle->AssetNames()) std::printf("%s\n", name.c_str());
      return 0;
    }
    const std::optional<std::string> entry = bundle->Find(args[2]);
    if (!entry) {
      eng::LogError("bundle_tool: no asset \"" + args[2] + "\" in " + args[1]);
      return 1;
    }
    const std::optional<std::string> bytes = bundle->Read(*entry);
    if (!bytes) return 1;
    return output(*bytes);
  }
  return Usage();
}
