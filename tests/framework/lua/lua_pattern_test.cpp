// String patterns in the sandbox: the same answers as Lua's own string library, and room in the
// budget for ordinary text work. Runaway matches are stopped in lua_mgr_test's runaway scripts.
#include <gtest/gtest.h>

#include <cstring>
#include <lua.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "framework/lua/lua_mgr.h"

namespace {

using ZarResFrame::LuaEnv;

// No limit is set here, so the script runs under the environment's default budget. Each unit is
// 'word' plus two spaces and a tab, 7 bytes, so the text is 140000 bytes long; squeezing each run
// of blanks to one space leaves 5 bytes a unit, which gives the asserted 100000. The last assert
// counts characters rather than bytes: the two accented letters take two bytes each, so 13 bytes
// make 11 matches. A failed assert makes DoString return false, and the captured log is printed
// with it.
TEST(LuaPatternTest, OrdinaryTextWorkFitsTheDefaultBudget) {
  LuaEnv env;
  eng::LogCapture log;
  EXPECT_TRUE(env.DoString(R"lua(
    local text = ('word  \t'):rep(20000)
    local squeezed, n = text:gsub('%s+', ' ')
    assert(n == 20000 and #squeezed == 100000)
    local words = 0
    for w in text:gmatch('%a+') do words = words + 1 end
    assert(words == 20000)
    assert(('  padded  '):match('^%s*(.-)%s*$') == 'padded')
    local t = {}
    for k, v in ('a=1, bb=22, ccc=333'):gmatch('(%w+)=(%w+)') do t[k] = tonumber(v) end
    assert(t.a == 1 and t.bb == 22 and t.ccc == 333)
    assert(select(2, ('héllo wörld'):gsub(utf8.charpattern, '')) == 11)
  )lua"))
      << log.Text();
}

// The script gives every pattern function a table of cases and a few thousand random patterns,
// and writes one line for each answer or error; the sandbox and a plain Lua state must write the
// same lines.
constexpr const char* kCompare = R"lua(
local function show(...)
  local t = table.pack(...)
  for i = 1, t.n do t[i] = type(t[i]) .. ':' .. tostring(t[i]) end
  return table.concat(t, ',', 1, t.n)
end
local function try(f, ...)
  local r = table.pack(pcall(f, ...))
  if not r[1] then return 'error:' .. tostring(r[2]) end
  return show(table.unpack(r, 2, r.n))
end
local function all(s, p, init)
  local r = {}
  for a, b, c in string.gmatch(s, p, init) do r[#r + 1] = show(a, b, c) end
  return table.concat(r, ';')
end
local out = {}
local function add(line) out[#out + 1] = line end
local cases = {
  {'hello world', 'o'}, {'hello world', 'o', 6}, {'hello world', 'o', -3}, {'hello world', 'o', 100},
  {'hello world', 'l+'}, {'hello world', '^h'}, {'hello world', '^w'}, {'hello world', 'd$'},
  {'hello world', '(h)(e)(l)'}, {'hello world', '()ll()'}, {'hello world', '%w+'}, {'a.b.c', '.'},
  {'a.b.c', '%.'}, {'a+b', 'a+b'}, {'a+b', 'a%+b'}, {'  trim me  ', '^%s*(.-)%s*$'},
  {'key = value', '(%w+)%s*=%s*(%w+)'}, {'f(a(b)c)d', '%b()'}, {'THE (quick) fox', '%f[%a]%a+'},
  {'abcabc', '(abc)%1'}, {'xyzzy', 'z*'}, {'xyzzy', 'z-y'}, {'xyzzy', 'zz?y'}, {'', ''}, {'', '.*'},
  {'abc', ''}, {'abc', '()'}, {'[x]', '[]x[]+'}, {'a-b', '[a-]'}, {'a]b', '[]]'}, {'^$', '[%^%$]'},
  {'AbC 12', '[%u%d]+'}, {'AbC 12', '[^%l ]+'}, {'tab\there', '%c'}, {'x\0y', '%z'}, {'x\0y', '\0'},
  {'x\0y', 'y', 1, true}, {'a.b', '.', 1, true}, {'caf\195\169', '[\128-\255]+'},
  {'aaa', 'a-', 2}, {'one two', '(%a+) (%a+)'}, {'%', '%%'}, {'date 2024-01-31', '(%d+)-(%d+)-(%d+)'},
  -- malformed patterns and bad captures
  {'abc', '%'}, {'abc', '[a'}, {'abc', '[a%'}, {'abc', '%b'}, {'abc', '%ba'}, {'abc', '%f'},
  {'abc', '(a'}, {'abc', 'a)'}, {'abc', '%1'}, {'abc', '(a)%2'}, {'abc', '(a%1)'},
  {('a'):rep(40), ('(a)'):rep(33)}, {('a'):rep(300), ('a?'):rep(250)}, {('a'):rep(300), ('(a)'):rep(32)},
}
for _, c in ipairs(cases) do
  local s, p, init, plain = c[1], c[2], c[3], c[4]
  add(try(string.find, s, p, init, plain))
  add(try(string.match, s, p, init))
  add(try(string.find, s, p, init, true))
  add(try(all, s, p, init))
  add(try(string.gsub, s, p, '<%0>'))
  add(try(string.gsub, s, p, '[%1]'))
  add(try(string.gsub, s, p, '%2'))
  add(try(string.gsub, s, p, '%%%x'))
  add(try(string.gsub, s, p, 7))
  add(try(string.gsub, s, p, {a = 'A', l = false, ll = 1.5, h = {}}))
  add(try(string.gsub, s, p, function(...) return select('#', ...) .. '' end))
  add(try(string.gsub, s, p, function() return nil end))
  add(try(string.gsub, s, p, 'x', 1))
  add(try(string.gsub, s, p, 'x', -1))
  add(try(string.gsub, s, p))
  add(try(string.find, s))
  add(try(string.match, 12345, 3))
end
math.randomseed(7)
local atoms = {'a', 'b', '.', '%a', '%d', '%s', '%w', '%p', '%A', '[ab]', '[^a]', '[a-c]', '[%d%-]', '%b()',
  '%f[%w]', '%f[%W]', '(', ')', '()', '%1', '%2', '^', '$', '*', '+', '-', '?', '%', '[', ']', '%x', 'c'}
local subjects = {'', 'a', 'ab', 'aab(ba)', 'abc 123', '((a)(b))', 'a.b-c', 'xyz\0a', 'cabbac'}
for i = 1, 3000 do
  local p = {}
  for k = 1, math.random(1, 6) do p[k] = atoms[math.random(#atoms)] end
  p = table.concat(p)
  local s = subjects[math.random(#subjects)]
  local init = math.random(-3, 4)
  add(p .. ' | ' .. try(string.find, s, p, init) .. ' | ' .. try(string.match, s, p) .. ' | ' ..
      try(string.gsub, s, p, '<%0%1>') .. ' | ' .. try(all, s, p, init))
end
result = table.concat(out, '\n')
)lua";

// Reads the global the script leaves behind and cuts it at line ends. A result that is missing or
// not a string gives an empty list, which the size checks in the test then catch.
std::vector<std::string> Lines(lua_State* L) {
  lua_getglobal(L, "result");
  size_t size = 0;
  // The pointer belongs to the Lua string, so the bytes are copied into the stream while the value
  // is still on the stack, and only then is it popped. The pop also leaves the stack as it was
  // found.
  const char* text = lua_tolstring(L, -1, &size);
  std::istringstream in(text != nullptr ? std::string(text, size) : std::string());  // the lines hold NULs
  lua_pop(L, 1);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Both runs must produce comparable text line by line. The script seeds its generator with a fixed
// number before building the random patterns, so both states have to draw the same patterns,
// subjects and start positions; a difference in the random sequence would show up as mismatches
// too.
TEST(LuaPatternTest, AnswersAsTheStandardLibraryDoes) {
  LuaEnv env;
  env.SetInstructionLimit(1'000'000'000);  // thousands of patterns in one run; the answers are what counts
  eng::LogCapture log;
  ASSERT_TRUE(env.DoString(kCompare, "compare")) << log.Text();
  const std::vector<std::string> sandboxed = Lines(env.State());

  // The reference answers come from a bare state with the full standard libraries and no budget.
  // The chunk name matches the sandbox run, so a message that quotes it reads alike on both sides.
  // The state can be closed once Lines has copied the text out.
  lua_State* plain = luaL_newstate();
  luaL_openlibs(plain);
  ASSERT_EQ(luaL_loadbuffer(plain, kCompare, std::strlen(kCompare), "compare"), LUA_OK);
  ASSERT_EQ(lua_pcall(plain, 0, 0, 0), LUA_OK) << lua_tostring(plain, -1);
  const std::vector<std::string> standard = Lines(plain);
  lua_close(plain);

  // The random part alone writes 3000 lines and each table case adds 17, so a larger count shows
  // that both parts ran.
  ASSERT_GT(standard.size(), 3000u);
  // This has to be a fatal check: the loop below runs to the size of one list and indexes both.
  ASSERT_EQ(sandboxed.size(), standard.size());
  int shown = 0;
  for (size_t i = 0; i < standard.size() && shown < 10; ++i) {
    if (sandboxed[i] != standard[i]) {
      ADD_FAILURE() << "line " << i + 1 << "\n  sandbox:  " << sandboxed[i]
                    << "\n  standard: " << standard[i];
      ++shown;
    }
  }
}

}  // namespace
