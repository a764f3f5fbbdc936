local ok, e = pcall(require, "absent")
local s = string.rep("ab", 10)
local n = select("#", s:find("(a)(b)", 3))
return { ok = ok, n = n, f = load("return 1 + 1")() }
