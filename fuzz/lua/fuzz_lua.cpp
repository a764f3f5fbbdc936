// The Lua sandbox's module loader: `require` of a module whose text is the input, in a fresh
// sandbox with a small budget. Any text compiles and runs or fails with a Lua error, within the
// instruction and memory limits, and never reaches the caller as a fault.
#include <memory>
#include <string>

#include "common/appface/app_face.h"
#include "framework/lua/lua_mgr.h"
#include "fuzz/fuzz_support.h"

namespace {

// The "lua" bundle of this run: every module is the input, but "absent" is missing.
class ModuleFace : public Common::BuiltInAppFace {
 public:
  Common::AssetPtr<Common::TextAsset> LoadAbText(std::string_view bundle, std::string_view name) override {
    if (bundle != "lua") fuzz::Broken("a module was asked of another bundle than \"lua\"");
    if (!ZarResFrame::LuaMgr::IsModuleName(name)) fuzz::Broken("a bad module name reached the bundle");
    if (name == "absent") return nullptr;
    auto asset = std::make_shared<Common::TextAsset>();
    asset->name = std::string(name);
    asset->text = text;
    return asset;
  }
  std::string text;
};

ModuleFace g_face;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  Common::AppFace::AssembleAppFace(&g_face);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  g_face.text.assign(fuzz::AsText(data, size));
  ZarResFrame::LuaEnv& env = ZarResFrame::LuaMgr::LuaEnv();
  // A small budget keeps each run short; the limits themselves are what is being tried.
  env.SetInstructionLimit(200'000);
  env.SetMemoryLimit(size_t{16} << 20);
  ZarResFrame::LuaMgr::GetLuaEnvDoString("m");
  if (env.MemoryUsed() > env.MemoryLimit()) fuzz::Broken("the sandbox holds more than its limit");
  ZarResFrame::LuaMgr::LuaEnvDoString("m", "direct");
  ZarResFrame::LuaMgr::Dispose();
  return 0;
}
