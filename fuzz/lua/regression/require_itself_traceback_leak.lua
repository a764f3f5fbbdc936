lM = {  }
M.wing = require "Wing"
loadedMy = tlocalMtp.ra