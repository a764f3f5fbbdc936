local M = { title = "UIMy" }
M.part = require "Part"
loadedMy = true
return M
