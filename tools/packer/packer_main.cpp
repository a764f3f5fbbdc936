// packer <manifest.json> <out-dir> [--key K] [--app-version V]
// Packs the manifest's bundles into <out-dir> (see pack.h). The key and the version default to
// the build settings; tests pass their own. Exit code 0 on success, 1 when packing failed (the
// reason, naming the file, is on stderr), 2 on a usage error.
#include <cstdio>
#include <string>
#include <vector>

#include "build_settings.h"
#include "engine/core/log.h"
#include "tools/packer/pack.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: packer <manifest.json> <out-dir> [--key K] [--app-version V]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> positional;
  Packer::PackPlan plan;
  plan.key = BuildSettings::kDataKey;
  plan.appVersion = BuildSettings::kAppVersion;
  for (int i = 1; i < argc; i++) {
    const std::string arg = argv[i];
    if ((arg == "--key" || arg == "--app-version") && i + 1 < argc) {
      (arg == "--key" ? plan.key : plan.appVersion) = argv[++i];
    } else if (arg.starts_with("--")) {
      return Usage();
    } else {
      positional.push_back(arg);
    }
  }
  if (positional.size() != 2) return Usage();

  std::optional<std::vector<Packer::BundleSource>> bundles = Packer::ReadManifest(positional[0]);
  if (!bundles) return 1;
  plan.bundles = std::move(*bundles);
  if (!Packer::Pack(plan, positional[1])) {
    std::fprintf(stderr, "packer: nothing was written to %s\n", positional[1].c_str());
    return 1;
  }
  size_t assets = 0;
  for (const Packer::BundleSource& b : plan.bundles) assets += b.files.size();
  eng::LogInfo("packer: " + std::to_string(plan.bundles.size()) + " bundles, " + std::to_string(assets) +
               " assets into " + positional[1]);
  return 0;
}
