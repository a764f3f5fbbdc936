#include "tools/server/server.h"

#include <httplib.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <thread>
#include <utility>

#include "engine/core/log.h"
#include "tools/server/line_log.h"
#include "tools/server/static_folder.h"

namespace puzzles_server {
namespace {

constexpr const char* kText = "text/plain; charset=utf-8";

template <typename T>
bool ParseNumber(const std::string& s, T& out) {
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, out);
  return ec == std::errc() && p == end && !s.empty();
}

long long NowSeconds() {
  using namespace std::chrono;
  return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

// A request's path as a log line may show it: control bytes (decoded from %XX) escaped again, so
// that no request can end the line or forge another.
std::string Printable(const std::string& path) {
  std::string out;
  for (const char c : path) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7f) {
      static constexpr char kHex[] = "0123456789ABCDEF";
      out += '%';
      out += kHex[b >> 4];
      out += kHex[b & 15];
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

std::optional<Options> ParseArgs(const std::vector<std::string>& args) {
  Options o;
  bool haveRoot = false;
  bool haveData = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& flag = args[i];
    if (i + 1 >= args.size()) {
      eng::LogError("puzzles_server: " + flag + " needs a value (or is unknown)");
      return std::nullopt;
    }
    const std::string& value = args[++i];
    if (flag == "--port") {
      if (!ParseNumber(value, o.port) || o.port < 0 || o.port > 65535) {
        eng::LogError("puzzles_server: --port wants 0..65535, got '" + value + "'");
        return std::nullopt;
      }
    } else if (flag == "--host") {
      o.host = value;
    } else if (flag == "--root") {
      o.root = value;
      haveRoot = true;
    } else if (flag == "--data") {
      o.data = value;
      haveData = true;
    } else if (flag == "--gap") {
      o.gap = value;
    } else if (flag == "--time-offset") {
      if (!ParseNumber(value, o.timeOffset)) {
        eng::LogError("puzzles_server: --time-offset wants whole seconds, got '" + value + "'");
        return std::nullopt;
      }
    } else if (flag == "--time-text") {
      o.timeText = value;
    } else if (flag == "--experiment") {
      const size_t eq = value.find('=');
      if (eq == std::string::npos || eq == 0) {
        eng::LogError("puzzles_server: --experiment wants NAME=TEXT, got '" + value + "'");
        return std::nullopt;
      }
      o.experiments[value.substr(0, eq)] = value.substr(eq + 1);
    } else {
      eng::LogError("puzzles_server: unknown option " + flag);
      return std::nullopt;
    }
  }
  if (!haveRoot || !haveData) {
    eng::LogError("puzzles_server: --root DIR and --data DIR are required");
    return std::nullopt;
  }
  return o;
}

struct Server::Impl {
  explicit Impl(const ConnectionLimits& limits) : http(limits) {}
  GuardedHttp http;
  std::thread thread;
  std::atomic<bool> loopEnded{false};
};

Server::Server(Options options) : options_(std::move(options)) {}

Server::~Server() { Stop(); }

bool Server::Start() {
  if (impl_) {
    eng::LogError("puzzles_server: already running");
    return false;
  }
  auto impl = std::make_unique<Impl>(options_.connection);
  GuardedHttp& http = impl->http;
  const size_t workers = std::max<size_t>(options_.workers, 1);
  http.new_task_queue = [workers] { return new httplib::ThreadPool(workers); };

  if (!options_.root.empty()) {
    auto folder = std::make_shared<const StaticFolder>(options_.root);
    if (!folder->Valid()) {
      eng::LogError("puzzles_server: static folder not found: " + options_.root);
      return false;
    }
    // [\s\S]: a decoded newline must reach the handler to be refused, not fall through to 404.
    http.Get(R"(/res/([\s\S]+))", [folder](const httplib::Request& req, httplib::Response& res) {
      folder->Serve(req.matches[1].str(), req, res);
    });
  }

  // The game parses the whole body as a number, so no newline follows it.
  const long long offset = options_.timeOffset;
  const std::optional<std::string> timeText = options_.timeText;
  http.Get("/time", [offset, timeText](const httplib::Request&, httplib::Response& res) {
    res.set_content(timeText ? *timeText : std::to_string(NowSeconds() + offset), kText);
  });

  const std::string gap = options_.gap;
  http.Get("/gap", [gap](const httplib::Request&, httplib::Response& res) { res.set_content(gap, kText); });

  // An unknown name is a failed request, so the game keeps its shipped default.
  const auto experiments = options_.experiments;
  http.Get(R"(/ab/([^/]+))", [experiments](const httplib::Request& req, httplib::Response& res) {
    const auto it = experiments.find(req.matches[1].str());
    if (it == experiments.end()) {
      res.status = 404;
      res.set_content("no such experiment", kText);
      return;
    }
    res.set_content(it->second, kText);
  });

  // Handlers run on a pool; the log keeps each post's line whole.
  auto posts =
      std::make_shared<LineLog>(std::filesystem::path(options_.data) / kLogPostsFile, options_.logWriter);
  http.Post("/log", [posts](const httplib::Request& req, httplib::Response& res) {
    nlohmann::json fields = nlohmann::json::object();
    for (const auto& [name, value] : req.params) {
      if (!fields.contains(name)) fields[name] = value;  // a repeated field keeps its first value
    }
    for (const auto& [name, file] : req.files) {  // multipart forms carry their fields here
      if (!fields.contains(name)) fields[name] = file.content;
    }
    nlohmann::json line = {{"time", NowSeconds()}, {"fields", fields}};
    // Bytes that are not UTF-8 must not stop the post from being kept.
    const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (!posts->Append(text)) {
      res.status = 500;
      res.set_content("not recorded", kText);
      return;
    }
    res.set_content("ok", kText);
  });

  // Only SO_REUSEADDR: the library's default also sets SO_REUSEPORT, which would let a second
  // server share a taken port silently instead of failing.
  http.set_socket_options([](socket_t sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const void*>(&yes), sizeof(yes));
  });

  http.set_logger([](const httplib::Request& req, const httplib::Response& res) {
    eng::LogInfo(req.method + " " + Printable(req.path) + " " + std::to_string(res.status));
  });

  const int port = options_.port == 0
                       ? http.bind_to_any_port(options_.host)
                       : (http.bind_to_port(options_.host, options_.port) ? options_.port : -1);
  if (port <= 0) {
    eng::LogError("puzzles_server: cannot bind " + options_.host + ":" + std::to_string(options_.port));
    return false;
  }
  port_ = port;
  http.WidenBacklog();
  // The socket already listens, so clients may connect before this thread accepts.
  impl->thread = std::thread([i = impl.get()] {
    i->http.listen_after_bind();
    i->loopEnded = true;
  });
  // The library's stop() does nothing until its loop has begun, so a quick Stop() after Start()
  // would hang; wait for the loop (it begins at once unless the machine is stalled).
  while (!impl->http.is_running() && !impl->loopEnded) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  impl_ = std::move(impl);
  return true;
}

void Server::Wait() {
  if (impl_ && impl_->thread.joinable()) impl_->thread.join();
}

void Server::Stop() {
  if (!impl_) return;
  impl_->http.Interrupt();
  impl_->http.stop();
  if (impl_->thread.joinable()) impl_->thread.join();
  impl_.reset();
  port_ = 0;
}

}  // namespace puzzles_server
