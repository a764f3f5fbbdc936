// Bundle opening and reading: any bytes, opened from memory and from a file, either open as a
// bundle whose every entry can be looked up and read (or refused), or are refused with an error.
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "engine/bundle/bundle.h"
#include "fuzz/fuzz_support.h"

namespace {

std::string g_path;

void ReadAll(const eng::Bundle& bundle) {
  for (const std::string& name : bundle.AssetNames()) {
    if (!bundle.Has(name)) fuzz::Broken("a listed entry is not there");
    std::optional<std::string> found = bundle.Find(name);
    if (!found) fuzz::Broken("a listed entry is not found by its own name");
    (void)bundle.Read(name);
    // The lookups in another case and without the extension, as callers ask.
    std::string upper = name;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    (void)bundle.Find(upper);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos) (void)bundle.Find(std::string_view(name).substr(0, dot));
  }
  (void)bundle.Read("missing.txt");
  (void)bundle.Find("");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  g_path = "/tmp/puzzles_fuzz_bundle_" + std::to_string(::getpid()) + ".zip";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(fuzz::AsText(data, size));
  std::unique_ptr<eng::Bundle> fromMemory = eng::Bundle::OpenMemory(bytes, "fuzz");
  if (fromMemory) ReadAll(*fromMemory);

  {
    std::ofstream out(g_path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  std::unique_ptr<eng::Bundle> fromFile = eng::Bundle::OpenFile(g_path);
  if (fromFile) {
    ReadAll(*fromFile);
    if (fromMemory && fromMemory->AssetNames() != fromFile->AssetNames())
      fuzz::Broken("the same archive lists other entries from a file than from memory");
  }
  std::remove(g_path.c_str());
  return 0;
}
