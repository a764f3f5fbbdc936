// puzzles_server: the game's web services on one local port. See docs/server.md.
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "tools/server/server.h"

// Turns the arguments into options, starts the server and blocks until its thread ends. It exits
// with 2 on bad arguments and 1 when starting fails. The logged port comes from the server, since
// port 0 means any free one.
int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const auto options = puzzles_server::ParseArgs(args);
  if (!options) {
    eng::LogError(
        "usage: puzzles_server --port N --root DIR --data DIR [--gap TEXT] "
        "[--experiment NAME=TEXT ...] [--time-offset SECONDS] [--time-text TEXT] [--host ADDR]");
    return 2;
  }
  puzzles_server::Server server(*options);
  if (!server.Start()) return 1;
  eng::LogInfo("puzzles_server: listening on http://" + options->host + ":" + std::to_string(server.Port()));
  server.Wait();
  return 0;
}
