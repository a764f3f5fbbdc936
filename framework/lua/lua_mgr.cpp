#include "framework/lua/lua_mgr.h"

#include <cstdlib>
#include <cstring>
#include <lua.hpp>
#include <memory>

#include "common/appface/app_face.h"
#include "engine/core/log.h"
#include "framework/lua/lua_pattern.h"
#include "framework/res/res_types.h"

// Lua raises errors with longjmp: the C functions below keep every C++ object inside helper
// calls that return before anything can raise, so no destructor is ever jumped over.

namespace ZarResFrame {
namespace {

LuaEnv* EnvOf(lua_State* L) {
  void* ud = nullptr;
  lua_getallocf(L, &ud);
  return static_cast<LuaEnv*>(ud);
}

// print goes to the log, one information line per call.
int LogPrint(lua_State* L) {
  const int n = lua_gettop(L);
  luaL_Buffer b;
  luaL_buffinit(L, &b);
  for (int i = 1; i <= n; i++) {
    if (i > 1) luaL_addchar(&b, '\t');
    luaL_tolstring(L, i, nullptr);
    luaL_addvalue(&b);
  }
  luaL_pushresult(&b);
  eng::LogInfo(std::string("lua: ") + lua_tostring(L, -1));
  return 0;
}

// load(chunk, chunkname, mode, env) with the mode forced to text: precompiled chunks can break
// the VM's memory safety, so none is ever loaded.
int TextOnlyLoad(lua_State* L) {
  lua_settop(L, 4);
  lua_pushliteral(L, "t");
  lua_replace(L, 3);
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_insert(L, 1);
  lua_call(L, 4, LUA_MULTRET);
  return lua_gettop(L);
}

// Loads module `name` from the bundle as a function on the stack; answers the load status
// (an error message on the stack instead when it is not LUA_OK).
int LoadModuleChunk(lua_State* L, const char* name) {
  std::string text = LuaMgr::IsModuleName(name) ? LuaMgr::GetLuaText(name) : std::string();
  if (!LuaMgr::IsModuleName(name)) eng::LogError("lua " + std::string(name) + "    Null");
  const std::string chunkName = "@" + std::string(name) + ".lua";
  return luaL_loadbufferx(L, text.data(), text.size(), chunkName.c_str(), "t");
}

// The one searcher of package.searchers: every module comes from the "lua" bundle. A missing
// module is an empty script (already logged), as the screens expect.
int BundleSearcher(lua_State* L) {
  const char* name = luaL_checkstring(L, 1);
  if (LoadModuleChunk(L, name) != LUA_OK) return lua_error(L);
  lua_pushstring(L, name);
  return 2;
}

// The number of the outermost active level, found in O(log n) calls of lua_getstack (each of
// which walks the levels from the top).
int LastLevel(lua_State* L) {
  lua_Debug ar;
  int li = 1, le = 1;
  while (lua_getstack(L, le, &ar)) {
    li = le;
    le *= 2;
  }
  while (li < le) {
    const int m = (li + le) / 2;
    if (lua_getstack(L, m, &ar)) {
      li = m + 1;
    } else {
      le = m;
    }
  }
  return le - 1;
}

// Pushes one line of the traceback for level `ar`.
void PushLevelLine(lua_State* L, lua_Debug& ar) {
  lua_getinfo(L, "Slnt", &ar);
  if (ar.currentline > 0) {
    lua_pushfstring(L, "\n\t%s:%d: in ", ar.short_src, ar.currentline);
  } else {
    lua_pushfstring(L, "\n\t%s: in ", ar.short_src);
  }
  if (*ar.namewhat != '\0') {
    lua_pushfstring(L, "%s '%s'", ar.namewhat, ar.name);
  } else if (*ar.what == 'm') {
    lua_pushliteral(L, "main chunk");
  } else if (*ar.what != 'C') {
    lua_pushfstring(L, "function <%s:%d>", ar.short_src, ar.linedefined);
  } else {
    lua_pushliteral(L, "?");
  }
  if (ar.istailcall) {
    lua_pushliteral(L, "\n\t(...tail calls...)");
  } else {
    lua_pushliteral(L, "");
  }
  lua_concat(L, 3);
}

// The message and where each active function stood, as luaL_traceback words it: the ten
// innermost levels and the eleven outermost. Built from pushed strings and lua_concat only:
// luaL_traceback's growing buffer is a to-be-closed box, and Lua 5.4.4 loses that box's block
// (2 KiB) when this handler runs as the C stack overflows (a module that requires itself).
int Traceback(lua_State* L) {
  constexpr int kInner = 10, kOuter = 11;
  const char* message = lua_tostring(L, 1);
  if (message == nullptr) message = luaL_tolstring(L, 1, nullptr);
  if (!lua_checkstack(L, 8)) return 1;  // the message alone
  lua_pushstring(L, message);
  lua_pushliteral(L, "\nstack traceback:");
  lua_concat(L, 2);
  const int last = LastLevel(L);  // levels 1 (the function that failed) to last
  const int skipped = last > kInner + kOuter ? last - kInner - kOuter : 0;
  lua_Debug ar;
  for (int level = 1; lua_getstack(L, level, &ar); ++level) {
    if (skipped > 0 && level == kInner + 1) {
      lua_pushfstring(L, "\n\t...\t(skipping %d levels)", skipped);
      level += skipped - 1;
    } else {
      PushLevelLine(L, ar);
    }
    lua_concat(L, 2);
  }
  return 1;
}

// Lua code that runs while the VM has hooks switched off could loop for ever unchecked: a
// message handler called for an error the budget hook raised, and a finalizer. So xpcall calls
// its handler after the failed call has unwound (hooks back on), and no metatable with __gc is
// accepted.
constexpr const char* kPrelude = R"lua(
local pcall, error, rawget, type, setmt = pcall, error, rawget, type, setmetatable
local pack, unpack = table.pack, table.unpack
xpcall = function(f, msgh, ...)
  local r = pack(pcall(f, ...))
  if r[1] then return unpack(r, 1, r.n) end
  return false, msgh(r[2])
end
setmetatable = function(t, mt)
  if type(mt) == 'table' and rawget(mt, '__gc') ~= nil then
    error('__gc metamethods are not allowed in scripts', 2)
  end
  return setmt(t, mt)
end
)lua";

void ChargePatternSteps(lua_State* L, int64_t steps) { EnvOf(L)->ChargeSteps(L, steps); }
constexpr PatternBudget kPatternBudget{&ChargePatternSteps};

// Makes a table and answers its registry reference; run protected, as both steps allocate.
int MakeTableRef(lua_State* L) {
  lua_newtable(L);
  lua_pushinteger(L, luaL_ref(L, LUA_REGISTRYINDEX));
  return 1;
}

}  // namespace

void* LuaEnv::Allocate(void* ud, void* ptr, size_t osize, size_t nsize) {
  auto* env = static_cast<LuaEnv*>(ud);
  const size_t old = ptr != nullptr ? osize : 0;  // without a block, osize names the object kind
  if (nsize == 0) {
    std::free(ptr);
    env->memoryUsed_ -= old;
    return nullptr;
  }
  if (nsize > old && env->memoryUsed_ - old + nsize > env->memoryLimit_) return nullptr;
  if (nsize > old && env->depth_ > 0) {
    env->executed_ += static_cast<int64_t>((nsize - old) / kBytesPerStep);
    if (env->executed_ > env->instructionLimit_) {
      // Nothing may be raised in here: the allocation fails (a Lua memory error, which a script
      // may catch), and the next instruction on the main thread stops the run (a coroutine's
      // at its next budget check), as does every later one.
      env->spentOnMemory_ = true;
      lua_sethook(env->L_, &LuaEnv::CountHook, LUA_MASKCOUNT, 1);
      return nullptr;
    }
  }
  void* block = std::realloc(ptr, nsize);
  if (block != nullptr) env->memoryUsed_ = env->memoryUsed_ - old + nsize;
  return block;
}

void LuaEnv::CountHook(lua_State* L, lua_Debug*) {
  LuaEnv* env = EnvOf(L);
  env->executed_ += kHookStep;
  if (env->executed_ > env->instructionLimit_) env->StopRun(L, "");
}

void LuaEnv::ChargeSteps(lua_State* L, int64_t steps) {
  executed_ += steps;
  if (executed_ > instructionLimit_) StopRun(L, " (string pattern matching)");
}

void LuaEnv::StopRun(lua_State* L, const char* where) {
  // From now on every instruction fails, on this thread and the main one: with a fixed step,
  // a loop around pcall could otherwise always be caught at the same place inside the pcall.
  lua_sethook(L, &LuaEnv::CountHook, LUA_MASKCOUNT, 1);
  lua_sethook(L_, &LuaEnv::CountHook, LUA_MASKCOUNT, 1);
  luaL_error(L, "script stopped: more than %d million instructions%s",
             static_cast<int>(instructionLimit_ / 1'000'000), where);
}

LuaEnv::LuaEnv() {
  L_ = lua_newstate(&LuaEnv::Allocate, this);
  if (L_ == nullptr) {
    eng::LogError("lua: the script environment could not be created");
    return;
  }
  OpenSandbox();
  lua_sethook(L_, &LuaEnv::CountHook, LUA_MASKCOUNT, kHookStep);
}

LuaEnv::~LuaEnv() {
  if (L_ != nullptr) lua_close(L_);
}

void LuaEnv::OpenSandbox() {
  lua_State* L = L_;
  // The libraries a script may use; io, os and debug are not among them.
  const luaL_Reg opened[] = {{LUA_GNAME, luaopen_base},          {LUA_LOADLIBNAME, luaopen_package},
                             {LUA_COLIBNAME, luaopen_coroutine}, {LUA_TABLIBNAME, luaopen_table},
                             {LUA_STRLIBNAME, luaopen_string},   {LUA_MATHLIBNAME, luaopen_math},
                             {LUA_UTF8LIBNAME, luaopen_utf8}};
  for (const luaL_Reg& lib : opened) {
    luaL_requiref(L, lib.name, lib.func, 1);
    lua_pop(L, 1);
  }

  // Pattern matching whose backtracking counts against the budget.
  lua_getglobal(L, LUA_STRLIBNAME);
  OpenCountedPatterns(L, &kPatternBudget);
  lua_pop(L, 1);

  // os: only the clocks. The full library stays out of reach (not global, not in package.loaded).
  luaopen_os(L);             // full os table
  lua_createtable(L, 0, 2);  // restricted os
  lua_getfield(L, -2, "time");
  lua_setfield(L, -2, "time");
  lua_getfield(L, -2, "clock");
  lua_setfield(L, -2, "clock");
  lua_pushvalue(L, -1);
  lua_setglobal(L, "os");
  luaL_getsubtable(L, LUA_REGISTRYINDEX, LUA_LOADED_TABLE);
  lua_insert(L, -2);
  lua_setfield(L, -2, "os");  // require 'os' answers the restricted table
  lua_pop(L, 2);              // LOADED, full os

  // Base functions that reach files, and load limited to text.
  lua_pushnil(L);
  lua_setglobal(L, "dofile");
  lua_pushnil(L);
  lua_setglobal(L, "loadfile");
  lua_getglobal(L, "load");
  lua_pushcclosure(L, TextOnlyLoad, 1);
  lua_setglobal(L, "load");
  lua_pushcfunction(L, LogPrint);
  lua_setglobal(L, "print");

  // package: one searcher, no paths, no C libraries.
  lua_getglobal(L, LUA_LOADLIBNAME);
  lua_createtable(L, 1, 0);
  lua_pushcfunction(L, BundleSearcher);
  lua_rawseti(L, -2, 1);
  lua_setfield(L, -2, "searchers");
  for (const char* key : {"loadlib", "searchpath"}) {
    lua_pushnil(L);
    lua_setfield(L, -2, key);
  }
  lua_pushliteral(L, "");
  lua_setfield(L, -2, "path");
  lua_pushliteral(L, "");
  lua_setfield(L, -2, "cpath");
  lua_pop(L, 1);

  if (luaL_loadbufferx(L, kPrelude, std::strlen(kPrelude), "=sandbox", "t") != LUA_OK ||
      lua_pcall(L, 0, 0, 0) != LUA_OK) {
    eng::LogError(std::string("lua: sandbox set-up failed: ") + lua_tostring(L, -1));
    lua_pop(L, 1);
  }
}

bool LuaEnv::DoString(std::string_view text, std::string_view chunkName, LuaTable luaTable) {
  if (L_ == nullptr) return false;
  lua_State* L = L_;
  const int top = lua_gettop(L);
  lua_pushcfunction(L, Traceback);
  const std::string name(chunkName);
  if (luaL_loadbufferx(L, text.data(), text.size(), name.c_str(), "t") != LUA_OK) {
    eng::LogError(std::string("lua: ") + lua_tostring(L, -1));
    lua_settop(L, top);
    return false;
  }
  if (!luaTable.IsNone()) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, luaTable.ref);
    if (lua_istable(L, -1)) {
      if (lua_setupvalue(L, -2, 1) == nullptr) lua_pop(L, 1);  // a chunk's first upvalue is _ENV
    } else {
      lua_pop(L, 1);
      eng::LogError("lua: " + name + ": the given environment is not a table; globals are used");
    }
  }
  if (depth_ == 0) {  // the budget is per top-level run
    executed_ = 0;
    spentOnMemory_ = false;
    lua_sethook(L, &LuaEnv::CountHook, LUA_MASKCOUNT, kHookStep);
  }
  depth_++;
  const int status = lua_pcall(L, 0, 0, top + 1);
  depth_--;
  if (status != LUA_OK) {
    const char* message = lua_tostring(L, -1);
    std::string line = message != nullptr ? message : "error without a message";
    // A run whose budget ran out in an allocation ends on the memory error that allocation
    // raised; the log names the budget.
    if (depth_ == 0 && spentOnMemory_ && line.find("script stopped") == std::string::npos)
      line = "script stopped: more than " + std::to_string(instructionLimit_ / 1'000'000) +
             " million instructions (memory work): " + line;
    eng::LogError("lua: " + line);
  }
  lua_settop(L, top);
  return status == LUA_OK;
}

LuaTable LuaEnv::NewTable() {
  if (L_ == nullptr) return {};
  lua_pushcfunction(L_, MakeTableRef);
  if (lua_pcall(L_, 0, 1, 0) != LUA_OK) {
    eng::LogError(std::string("lua: no table could be made: ") + lua_tostring(L_, -1));
    lua_pop(L_, 1);
    return {};
  }
  const LuaTable table{static_cast<int>(lua_tointeger(L_, -1))};
  lua_pop(L_, 1);
  return table;
}

void LuaEnv::ReleaseTable(LuaTable& table) {
  if (L_ != nullptr && !table.IsNone()) luaL_unref(L_, LUA_REGISTRYINDEX, table.ref);
  table = {};
}

namespace {
std::unique_ptr<LuaEnv>& Shared() {
  static std::unique_ptr<LuaEnv> env;
  return env;
}
}  // namespace

LuaEnv& LuaMgr::LuaEnv() {
  if (!Shared()) Shared() = std::make_unique<ZarResFrame::LuaEnv>();
  return *Shared();
}

void LuaMgr::Dispose() { Shared().reset(); }

bool LuaMgr::IsModuleName(std::string_view name) {
  if (name.empty() || name.front() == '.' || name.find("..") != std::string_view::npos) return false;
  for (char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                    c == '-' || c == '.';
    if (!ok) return false;
  }
  return true;
}

std::string LuaMgr::GetLuaText(std::string_view name) {
  // The asset is the entry "<name>.lua" without its extension, as every asset is named.
  Common::AssetPtr<Common::TextAsset> asset =
      IsModuleName(name) ? Common::AppFace::Instance().LoadAb<Common::TextAsset>(ToString(ABType::lua), name)
                         : nullptr;
  if (!asset) {
    eng::LogError("lua " + std::string(name) + "    Null");
    return "";
  }
  std::string text = asset->text;
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);  // editors' byte-order mark
  return text;
}

LuaEnv& LuaMgr::GetLuaEnvDoString(std::string_view name, std::string_view chunkName, LuaTable luaTable) {
  ZarResFrame::LuaEnv& env = LuaEnv();
  if (!IsModuleName(name)) {
    eng::LogError("lua " + std::string(name) + "    Null");
    return env;
  }
  env.DoString("require '" + std::string(name) + "'", chunkName, luaTable);
  return env;
}

bool LuaMgr::LuaEnvDoString(std::string_view name, std::string_view chunkName, LuaTable luaTable) {
  const std::string text = GetLuaText(name);
  if (text.empty()) return false;
  return LuaEnv().DoString(text, chunkName, luaTable);
}

}  // namespace ZarResFrame
