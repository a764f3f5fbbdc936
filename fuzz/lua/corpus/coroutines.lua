local co = coroutine.wrap(function(a) local b = coroutine.yield(a + 1) return b * 2 end)
local x = co(1)
return co(x), utf8.char(72, 228), os.time() > 0, string.format("%5.2f|%q", 3.14159, "x\n")
