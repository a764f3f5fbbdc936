#pragma once
// The scripting bridge: one shared, sandboxed Lua 5.4 environment whose modules are the text
// assets of the "lua" bundle.
//
//   ZarResFrame::LuaMgr::GetLuaEnvDoString("UIMy");          // require 'UIMy'
//   ZarResFrame::LuaMgr::LuaEnvDoString("Patch", "patch");     // runs the text of Patch.lua
//
// What a script can reach: the base functions (without dofile and loadfile; load reads text
// chunks only), string, table, math, utf8, coroutine, and os.time / os.clock. No io, no debug,
// no other os function. `require` resolves a module only through the "lua" bundle: module m is
// the text asset m (the entry "m.lua"); there are no search paths and no C modules.
//
// Runaway scripts: each top-level run may execute at most InstructionLimit() VM instructions
// (50 million by default, well under a second) and the environment may hold at most
// MemoryLimit() bytes (64 MiB by default); past either the script fails with a Lua error, which
// is logged like every other script error. String pattern matching (find, match, gmatch, gsub)
// backtracks inside one library call, out of the VM's sight, so its steps are counted against
// the same limit, one step as one instruction (framework/lua/lua_pattern.h says what a step is).
// Nothing is thrown to the caller. Main thread only.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

struct lua_State;
struct lua_Debug;

namespace ZarResFrame {

/// A table kept in the environment's registry; `ref` is a registry reference (-2: none).
struct LuaTable {
  int ref = -2;
  bool IsNone() const { return ref < 0; }
};

/// One sandboxed Lua state.
class LuaEnv {
 public:
  static constexpr int64_t kDefaultInstructionLimit = 50'000'000;
  static constexpr size_t kDefaultMemoryLimit = size_t{64} << 20;

  LuaEnv();
  ~LuaEnv();
  LuaEnv(const LuaEnv&) = delete;
  LuaEnv& operator=(const LuaEnv&) = delete;

  /// The raw state, for code that binds functions; nullptr only if the state could not be made.
  lua_State* State() const { return L_; }

  /// Runs `text` as a text chunk named `chunkName`; with a table given, that table is the chunk's
  /// global environment (_ENV). False (the error and a traceback logged) when the text does not
  /// compile or the run fails.
  bool DoString(std::string_view text, std::string_view chunkName = "chunk", LuaTable luaTable = {});

  /// A new empty table held in the registry until ReleaseTable.
  LuaTable NewTable();
  void ReleaseTable(LuaTable& table);

  /// VM instructions one top-level DoString may run (counted in steps of 1000). The bytes a run
  /// allocates count too, 16 to an instruction: one instruction can build a string as large as
  /// the memory limit (string.rep, ..), so copying is work the instructions alone do not show.
  int64_t InstructionLimit() const { return instructionLimit_; }
  void SetInstructionLimit(int64_t limit) { instructionLimit_ = limit; }
  /// Bytes the state may hold; growth beyond fails as a Lua memory error.
  size_t MemoryLimit() const { return memoryLimit_; }
  void SetMemoryLimit(size_t limit) { memoryLimit_ = limit; }
  size_t MemoryUsed() const { return memoryUsed_; }

  /// Counts `steps` of work a C function did for the running script as that many instructions;
  /// past the limit it raises the limit's Lua error from L (and does not return).
  void ChargeSteps(lua_State* L, int64_t steps);

 private:
  static constexpr int kHookStep = 1000;    ///< instructions between two budget checks
  static constexpr int kBytesPerStep = 16;  ///< bytes allocated that cost one instruction

  static void* Allocate(void* ud, void* ptr, size_t osize, size_t nsize);
  static void CountHook(lua_State* L, lua_Debug* ar);
  /// The budget is spent: every instruction from now on fails, and so does this one.
  void StopRun(lua_State* L, const char* where);
  void OpenSandbox();

  lua_State* L_ = nullptr;
  int64_t instructionLimit_ = kDefaultInstructionLimit;
  int64_t executed_ = 0;
  int depth_ = 0;
  bool spentOnMemory_ = false;  // this run's budget ran out in an allocation
  size_t memoryLimit_ = kDefaultMemoryLimit;
  size_t memoryUsed_ = 0;
};

class LuaMgr {
 public:
  /// The shared environment, created on first use.
  static ZarResFrame::LuaEnv& LuaEnv();
  /// The text of the asset `name` (the entry name + ".lua") in the "lua" bundle, as UTF-8 bytes.
  /// Missing: the error "lua " + name + "    Null" and an empty text.
  static std::string GetLuaText(std::string_view name);
  /// Runs "require '<name>'" in the shared environment and answers the environment.
  static ZarResFrame::LuaEnv& GetLuaEnvDoString(std::string_view name, std::string_view chunkName = "chunk",
                                                LuaTable luaTable = {});
  /// Runs the text of name + ".lua" directly; false when it is missing (logged) or fails.
  static bool LuaEnvDoString(std::string_view name, std::string_view chunkName = "chunk",
                             LuaTable luaTable = {});
  /// Closes the shared environment (the next LuaEnv() makes a fresh one).
  static void Dispose();
  /// True for the module names a script may ask for: letters, digits and "_-." with no "..",
  /// not starting with "."; anything else could walk out of the bundle's folder.
  static bool IsModuleName(std::string_view name);
};

}  // namespace ZarResFrame
