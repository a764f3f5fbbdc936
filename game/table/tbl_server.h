#pragma once
// The server table is the common library's (common/table/tbl_server.h); the game names it as its own.
#include "common/table/tbl_server.h"

namespace Game {
using Common::TBL_Server;
using Common::TBL_ServerData;
}  // namespace Game
