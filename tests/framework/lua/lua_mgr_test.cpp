// The script environment: what a script can reach, modules from the "lua" bundle, and scripts
// that would never end.
#include "framework/lua/lua_mgr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <lua.hpp>
#include <string>

#include "common/appface/app_face.h"
#include "common/appface/asset_files.h"
#include "engine/core/log.h"

namespace {

namespace fs = std::filesystem;
using ZarResFrame::LuaEnv;
using ZarResFrame::LuaMgr;

// A packaged-asset folder with a small "lua" bundle, in force for one test.
class LuaTest : public ::testing::Test {
 protected:
  // Each test gets a folder named after itself, so MemoryIsCapped works in lua_test_MemoryIsCapped
  // under the system temp folder. The tree is written before the packaged root is switched to it,
  // and it holds one file per case the tests need: a module that requires another, a bare script,
  // a syntax error and a file outside the bundle.
  void SetUp() override {
    root_ = fs::temp_directory_path() /
            ("lua_test_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::create_directories(root_ / "lua");
    Write("lua/UIMy.lua",
          "local M = { title = 'UIMy' }\nM.part = require 'Part'\nloadedMy = true\nreturn M\n");
    // The three leading bytes are a UTF-8 byte order mark. The escape ends at the "r" of "return"
    // because that is no hex digit.
    Write("lua/Part.lua", "\xEF\xBB\xBFreturn { n = 42 }\n");
    // Counts its own runs in a global: 1 after the first, 2 after the second, so a test can tell a
    // rerun from a cached module.
    Write("lua/Patch.lua", "patched = (patched or 0) + 1\n");
    Write("lua/Broken.lua", "this is not lua");
    // Lies beside the lua folder, not in it. Running it would set `leaked`, which is how an escape
    // from the bundle would show.
    Write("secret.lua", "leaked = true\n");
    previousRoot_ = Common::AssetFiles::PackagedRoot();
    Common::AssetFiles::SetPackagedRoot(root_.string());
  }
  // The packaged root is process-wide and outlives the fixture: unless it is put back, later tests
  // would look in a deleted folder. Dispose comes first, while the bundle is still in place.
  void TearDown() override {
    LuaMgr::Dispose();
    Common::AssetFiles::SetPackagedRoot(previousRoot_);
    fs::remove_all(root_);
  }
  // The parent folder must exist, as ofstream creates none. Binary mode keeps the bytes as given,
  // and the temporary stream closes at the end of the statement, so the file is complete before a
  // script loads it.
  void Write(const std::string& path, const std::string& text) {
    std::ofstream(root_ / path, std::ios::binary) << text;
  }

  fs::path root_;
  std::string previousRoot_;
};

// Each script asserts what a sandboxed script must (not) see; a failed assert fails the run.
TEST_F(LuaTest, ScriptReachesOnlyTheSafeLibraries) {
  const char* checks[] = {
      "assert(io == nil)",
      "assert(debug == nil)",
      "assert(os.execute == nil and os.remove == nil and os.getenv == nil and os.exit == nil)",
      "assert(type(os.time()) == 'number' and type(os.clock()) == 'number')",
      "assert(require('os') == os)",
      "assert(dofile == nil and loadfile == nil)",
      "assert(package.loadlib == nil and package.searchpath == nil and #package.searchers == 1)",
      "assert(string.format('%d', 3) == '3' and table.concat({1, 2}, ',') == '1,2')",
      "assert(math.floor(2.5) == 2 and utf8.char(72) == 'H')",
      "assert(coroutine.wrap(function() coroutine.yield(7) end)() == 7)",
      "assert(load('return 1 + 1')() == 2)",
      "local f, e = load(string.dump(function() return 1 end)); assert(f == nil and e:find('binary'))",
      "local f = load(function() return nil end, 'x', 'b'); assert(f ~= nil)",  // empty text is fine
      "local m = require 'io'; assert(type(m) ~= 'table')",
      "assert(not pcall(setmetatable, {}, {__gc = function() end}))",
      "assert(getmetatable(setmetatable({}, {__index = {v = 1}})).__index.v == 1)",
      ("local ok, e = xpcall(error, function(m) return 'handled ' .. m end, 'x'); assert(not ok and e == "
       "'handled x')"),
      "assert(select('#', xpcall(function() return 1, nil, 3 end, print)) == 4)",
      "local ok = pcall(require, 'socket.core'); assert(ok and package.loaded['socket.core'] == true)",
  };
  // One environment runs every check, so a global set by one script would be seen by the next; the
  // checks keep to locals.
  LuaEnv env;
  for (const char* check : checks) {
    eng::LogCapture log;
    EXPECT_TRUE(env.DoString(check)) << check << "\n" << log.Text();
  }
  eng::LogCapture log;
  // The counter-check: if DoString returned true for a failed assert, the whole loop above would
  // pass without proving anything.
  EXPECT_FALSE(env.DoString("assert(false, 'the checks can fail')"));
  EXPECT_TRUE(log.Contains("the checks can fail")) << log.Text();
}

TEST_F(LuaTest, RequireOfAnUnknownModuleLogsAndYieldsAnEmptyScript) {
  LuaEnv env;
  eng::LogCapture log;
  // A missing module does not raise an error. It acts like a script that returns nothing, for
  // which Lua's require gives true.
  EXPECT_TRUE(env.DoString("local m = require 'io'; assert(m == true)"));
  EXPECT_TRUE(log.Contains("E: lua io    Null")) << log.Text();
}

TEST_F(LuaTest, ModuleNamesCannotLeaveTheBundle) {
  LuaEnv env;
  eng::LogCapture log;
  for (const char* name : {"../secret", "lua/../secret", "/etc/passwd", ".hidden", "a b", ""}) {
    EXPECT_FALSE(LuaMgr::IsModuleName(name)) << name;
    // For "../secret" a file does exist at that path, so the empty text comes from refusing the
    // name and not from a failed lookup.
    EXPECT_EQ(LuaMgr::GetLuaText(name), "") << name;
  }
  EXPECT_TRUE(env.DoString("require '../secret'; assert(leaked == nil)")) << log.Text();
  EXPECT_TRUE(log.Contains("E: lua ../secret    Null")) << log.Text();
  EXPECT_TRUE(LuaMgr::IsModuleName("UI_My-2.part"));
}

TEST_F(LuaTest, RequireLoadsModulesFromTheBundleOnce) {
  eng::LogCapture log;
  // Runs the module through require, hence the package.loaded entries checked below, and returns
  // the shared environment rather than a new one.
  LuaEnv& env = LuaMgr::GetLuaEnvDoString("UIMy", "chunk");
  EXPECT_EQ(&env, &LuaMgr::LuaEnv());
  EXPECT_TRUE(env.DoString("assert(loadedMy and package.loaded.UIMy.title == 'UIMy')")) << log.Text();
  EXPECT_TRUE(env.DoString("assert(package.loaded.UIMy.part.n == 42)")) << log.Text();   // BOM skipped
  // Clearing the global first makes a rerun visible: the module's text would set loadedMy to true
  // again.
  EXPECT_TRUE(env.DoString("loadedMy = nil; require 'UIMy'; assert(loadedMy == nil)"));  // cached
  EXPECT_EQ(log.Errors(), 0) << log.Text();
  EXPECT_EQ(LuaMgr::GetLuaText("Part"), "return { n = 42 }\n");
}

TEST_F(LuaTest, MissingModuleLogsTheNullLine) {
  eng::LogCapture log;
  LuaMgr::GetLuaEnvDoString("UINotThere");
  EXPECT_TRUE(log.Contains("E: lua UINotThere    Null")) << log.Text();
  EXPECT_TRUE(LuaMgr::LuaEnv().DoString("assert(package.loaded.UINotThere == true)"));
  EXPECT_EQ(LuaMgr::GetLuaText("UINotThere"), "");
  // Unlike the require route above, which carries on with an empty script, asking to run the text
  // of a missing module reports failure.
  EXPECT_FALSE(LuaMgr::LuaEnvDoString("UINotThere"));
}

TEST_F(LuaTest, DoStringRunsAModuleTextEachTimeAndLogsFaults) {
  // Runs the text directly, without require's cache, so two calls leave `patched` at 2.
  EXPECT_TRUE(LuaMgr::LuaEnvDoString("Patch"));
  EXPECT_TRUE(LuaMgr::LuaEnvDoString("Patch", "again"));
  EXPECT_TRUE(LuaMgr::LuaEnv().DoString("assert(patched == 2)"));

  eng::LogCapture log;
  EXPECT_FALSE(LuaMgr::LuaEnvDoString("Broken", "broken"));
  EXPECT_TRUE(log.Contains("E: lua: [string \"broken\"]:1:")) << log.Text();
  EXPECT_FALSE(LuaMgr::LuaEnv().DoString("local t = nil; return t.x", "nilindex"));
  EXPECT_TRUE(log.Contains("attempt to index a nil value")) << log.Text();
  EXPECT_TRUE(log.Contains("stack traceback")) << log.Text();
}

TEST_F(LuaTest, AModuleThatRequiresItselfEndsWithAShortTraceback) {
  // Each require nests a C call until the C stack's limit; the error's traceback shows the ten
  // innermost and the eleven outermost levels and says how many it skipped.
  Write("lua/Wing.lua", "lM = {  }\nM.wing = require \"Wing\"\nloadedMy = tlocalMtp.ra");
  eng::LogCapture log;
  LuaMgr::GetLuaEnvDoString("Wing");
  const std::string text = log.Text();
  EXPECT_TRUE(log.Contains("C stack overflow")) << text;
  EXPECT_TRUE(log.Contains(
      "\nstack traceback:\n\t[C]: in ?\n\t[C]: in global 'require'\n\tWing.lua:2: in main chunk"))
      << text;
  EXPECT_TRUE(log.Contains("\n\t...\t(skipping ")) << text;
  EXPECT_TRUE(log.Contains("\n\t[C]: in global 'require'\n\t[string \"chunk\"]:1: in main chunk")) << text;
  // The first traceback (the message is handled once more on its way out: a second follows).
  const size_t from = text.find("stack traceback:");
  // Cuts from the first header up to the next one. With no second header, find gives npos and
  // substr runs to the end of the text.
  const std::string first = text.substr(from, text.find("stack traceback:", from + 1) - from);
  const auto skip = first.begin() + static_cast<std::ptrdiff_t>(first.find("\t...\t(skipping "));
  // Ten levels plus the header line make 11 line breaks before the skip line.
  EXPECT_EQ(std::count(first.begin(), skip, '\n'), 10 + 1) << first;
  // The skip line plus eleven levels make 12; the last break is the one before the second
  // traceback.
  EXPECT_EQ(std::count(skip, first.end(), '\n'), 11 + 1) << first;
  EXPECT_TRUE(LuaMgr::LuaEnv().DoString("x = 1")) << "the environment stays usable";
}

TEST_F(LuaTest, TableGivenIsTheChunksGlobals) {
  LuaEnv env;
  ZarResFrame::LuaTable table = env.NewTable();
  ASSERT_FALSE(table.IsNone());
  EXPECT_TRUE(env.DoString("y = 5", "chunk", table));
  EXPECT_TRUE(env.DoString("assert(y == nil)"));
  lua_State* L = env.State();
  // Pushes the table, then its field y, so two values are popped below to leave the stack as it
  // was.
  lua_rawgeti(L, LUA_REGISTRYINDEX, table.ref);
  lua_getfield(L, -1, "y");
  EXPECT_EQ(lua_tointeger(L, -1), 5);
  lua_pop(L, 2);
  // Without the globals in that table, require is not there either.
  EXPECT_FALSE(env.DoString("require 'Patch'", "chunk", table));
  env.ReleaseTable(table);
  EXPECT_TRUE(table.IsNone());
}

TEST_F(LuaTest, RunawayScriptsAreStoppedAndTheEnvironmentStaysUsable) {
  // The first pattern case shows the scale: four lazy runs over 200 letters can be split in about
  // 70 million ways from the first start position alone, all within one call to find.
  const char* runaways[] = {
      "while true do end",
      "while true do pcall(function() while true do end end) end",
      "coroutine.wrap(function() while true do end end)()",
      "local co = coroutine.create(function() while true do end end) while true do coroutine.resume(co) end",
      "while true do xpcall(function() while true do end end, function() while true do end end) end",
      "local function f() return f() end f()",  // a proper tail call never overflows
      "local t = {} while true do t[1] = 1 end",
      // Pattern matching backtracks or scans inside one library call, out of the VM's count: the
      // standard library takes seconds to minutes over each of these.
      "local s = ('a'):rep(200); s:find(('a-'):rep(4) .. 'b')",
      "local s = ('a'):rep(200); s:match(('a*'):rep(4) .. 'b')",
      "local s = ('a'):rep(300); for x in s:gmatch('(.-)(.-)(.-)b') do end",
      "local s = ('a'):rep(200); s:gsub(('a-'):rep(4) .. 'b', 'x')",
      "local s = ('('):rep(50000); s:find('%b()')",
      "local s = ('a'):rep(3000); s:find('(.*)%1%1b')",
      "local s = ('a'):rep(100000); s:find(('a'):rep(5000) .. 'b', 1, true)",
      "local s, p = ('a'):rep(200), ('a-'):rep(4) .. 'b' while true do pcall(string.find, s, p) end",
      // One instruction can copy as many bytes as the memory limit allows.
      "for i = 1, 1e9 do local s = ('x'):rep(4e6) end",
      "local s = ('x'):rep(4e6) for i = 1, 1e9 do local t = s .. i end",
      "local s = ('x'):rep(4e6) for i = 1, 1e9 do pcall(string.rep, s, 2) end",
      "local t = {('x'):rep(1e6), ('y'):rep(1e6)} for i = 1, 1e9 do local u = table.concat(t) end",
      "coroutine.wrap(function() local s = ('x'):rep(4e6) for i = 1, 1e9 do local t = s .. i end end)()",
  };
  LuaEnv env;
  // Must agree with the "2 million" in the message expected below.
  env.SetInstructionLimit(2'000'000);
  for (const char* script : runaways) {
    eng::LogCapture log;
    // False is also required of the scripts that loop around pcall, xpcall or coroutine.resume, so
    // catching the stop must not let a script carry on.
    EXPECT_FALSE(env.DoString(script)) << script;
    EXPECT_TRUE(log.Contains("script stopped: more than 2 million instructions")) << script << "\n"
                                                                                  << log.Text();
    EXPECT_TRUE(env.DoString("x = 1")) << "budget not renewed after: " << script;
  }
}

TEST_F(LuaTest, MemoryIsCapped) {
  LuaEnv env;
  // 8 MiB, or 8,388,608 bytes. The first script asks for eight times that in one string; the
  // second gets there by growing a table step by step.
  env.SetMemoryLimit(size_t{8} << 20);
  eng::LogCapture log;
  EXPECT_FALSE(env.DoString("local s = string.rep('x', 64 * 1024 * 1024)"));
  EXPECT_FALSE(env.DoString("local t = {} for i = 1, 1e8 do t[i] = i end"));
  EXPECT_TRUE(log.Contains("not enough memory")) << log.Text();
  EXPECT_LE(env.MemoryUsed(), env.MemoryLimit());
  // The big table was local to the failed chunk, so it can be collected, and small allocations
  // must work again.
  EXPECT_TRUE(env.DoString("collectgarbage(); x = {1, 2, 3}"));
}

}  // namespace
