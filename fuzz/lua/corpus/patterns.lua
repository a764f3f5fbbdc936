local t = {}
for w in string.gmatch("one two three", "%a+") do t[#t + 1] = w:upper() end
return table.concat(t, ",")
