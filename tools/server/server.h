#pragma once
// The local stand-in for the game's web services: network time, the interstitial gap text, named
// experiment texts, the log form post and a static folder for resource updates. The tool and the
// tests run the same server; tests start it on a free loopback port.
#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tools/server/guarded_http.h"
#include "tools/server/line_log.h"

namespace puzzles_server {

/// What the server answers. Usual values are those of the tool's command line defaults.
struct Options {
  std::string host = "127.0.0.1";  ///< Loopback unless the operator asks for more.
  int port = 8080;                 ///< 0 picks a free port (see Server::Port).
  std::string root;                ///< Folder served under /res/; empty serves nothing.
  std::string data;                ///< Folder of log_posts.jsonl; must exist for posts to be kept.
  std::string gap = "60";          ///< Body of /gap, answered as is (the game reads "N[,…]").
  std::map<std::string, std::string> experiments;  ///< /ab/<name> → text.
  long long timeOffset = 0;                        ///< Seconds added to the clock /time answers.
  /// When set, /time answers this text as is instead of the clock (fixed readings, bad answers).
  std::optional<std::string> timeText;
  /// Deadlines and time-outs for each connection; tests shorten them.
  ConnectionLimits connection;
  /// Connections served at once: enough that a few clients that stall until their deadline leave
  /// the game and a browser room.
  size_t workers = 64;
  /// Stands in for write(2) when a log post is appended (tests make it fail part-way); empty:
  /// write(2).
  LineLog::Writer logWriter;
};

/// Reads the tool's arguments (without the program name):
/// --port N --root DIR --data DIR [--gap TEXT] [--experiment NAME=TEXT ...] [--time-offset S]
/// [--time-text TEXT] [--host ADDR]. Logs the first problem and returns nothing on bad or missing arguments.
std::optional<Options> ParseArgs(const std::vector<std::string>& args);

/// Name of the file, inside Options::data, that collects the log posts (one JSON object a line).
inline constexpr const char* kLogPostsFile = "log_posts.jsonl";

/// One running server. Start() binds and serves on a background thread; Stop() (or the
/// destructor) ends it. Not copyable.
class Server {
 public:
  explicit Server(Options options);
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  /// Binds host:port and starts serving. False (logged) when the address cannot be bound, the
  /// static folder is missing, or the server already runs.
  bool Start();
  /// The bound port once started (the chosen one when Options::port is 0), else 0.
  int Port() const { return port_; }
  /// Blocks until the server stops.
  void Wait();
  /// Stops serving and joins the thread; harmless when not running.
  void Stop();

 private:
  struct Impl;
  Options options_;
  int port_ = 0;
  std::unique_ptr<Impl> impl_;
};

}  // namespace puzzles_server
