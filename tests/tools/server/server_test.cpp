#include "tools/server/server.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log.h"

namespace fs = std::filesystem;
using puzzles_server::Options;
using puzzles_server::ParseArgs;
using puzzles_server::Server;

namespace {

// Unix time cut down to whole seconds: 12.9 s gives 12. The time test takes one reading on each
// side of its request.
long long Now() {
  using namespace std::chrono;
  return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

// A raw connection to the server, for clients that misbehave in ways httplib's client cannot.
class RawConnection {
 public:
  explicit RawConnection(int port) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = ::connect(fd_, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0;
  }
  ~RawConnection() { ::close(fd_); }
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;

  bool Connected() const { return connected_; }
  bool Send(std::string_view bytes) const {
    return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
  }
  // Everything the server sends until it closes the connection; nothing when it has not closed
  // it within `limit`, which is only a bound for a broken server, never a measure.
  std::optional<std::string> ReadUntilClosed(std::chrono::milliseconds limit) const {
    std::string got;
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      char buf[4096];
      const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
      if (n <= 0) return got;  // closed (or reset) by the server
      got.append(buf, static_cast<size_t>(n));
    }
    return std::nullopt;
  }

 private:
  int fd_;
  bool connected_ = false;
};

// A served folder with one file, a secret beside it (outside the root) and a data folder.
class ServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep tests running in parallel out of each other's folders.
    dir_ = fs::temp_directory_path() / ("puzzles_server_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "root" / "Android");
    fs::create_directories(dir_ / "data");
    std::ofstream(dir_ / "root" / "Android" / "Version_Android.txt") << "Version:1.0.0\nZar:1\n";
    // One level above root, exactly where /res/../secret.txt would land if the dots were followed.
    std::ofstream(dir_ / "secret.txt") << "do not serve";
  }
  void TearDown() override {
    server_.reset();
    fs::remove_all(dir_);
  }

  Options BaseOptions() const {
    Options o;
    // Port 0 lets the system pick a free port, so tests never compete for a fixed one; the real
    // number is read back from Port().
    o.port = 0;
    o.root = (dir_ / "root").string();
    o.data = (dir_ / "data").string();
    return o;
  }

  // Replaces any earlier server and client. The returned reference belongs to the fixture and
  // dangles after the next call. The checks are EXPECT because ASSERT cannot be used in a function
  // that returns a value.
  httplib::Client& Start(Options o) {
    server_ = std::make_unique<Server>(std::move(o));
    EXPECT_TRUE(server_->Start());
    EXPECT_GT(server_->Port(), 0);
    client_ = std::make_unique<httplib::Client>("127.0.0.1", server_->Port());
    return *client_;
  }

  fs::path dir_;
  std::unique_ptr<Server> server_;
  std::unique_ptr<httplib::Client> client_;
};

TEST_F(ServerTest, AnswersTheTextsTheGameReads) {
  Options o = BaseOptions();
  o.gap = "300,500";
  // An experiment with empty text still exists: it must answer 200 with an empty body, whereas an
  // unknown name answers 404.
  o.experiments = {{"AB_2", R"({"Key":1})"}, {"empty", ""}};
  httplib::Client& c = Start(o);

  struct Case {
    std::string path;
    int status;
    std::string body;
  };
  const std::vector<Case> cases = {
      {"/gap", 200, "300,500"},
      {"/ab/AB_2", 200, R"({"Key":1})"},
      {"/ab/empty", 200, ""},
      {"/ab/nope", 404, "no such experiment"},
      {"/ab/", 404, ""},
      {"/res/Android/Version_Android.txt", 200, "Version:1.0.0\nZar:1\n"},
      {"/res/Android/missing.txt", 404, ""},
      {"/nothing", 404, ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.path);
    auto res = c.Get(k.path.c_str());
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, k.status);
    // A 404 row with an empty body means the body is not checked. A 200 row is compared even when
    // empty, which is what pins down /ab/empty.
    if (k.status == 200 || !k.body.empty()) {
      EXPECT_EQ(res->body, k.body);
    }
  }
}

TEST_F(ServerTest, TimeIsTheClockInWholeSecondsPlusTheOffset) {
  for (long long offset : {0LL, 86400LL, -3600LL}) {
    SCOPED_TRACE(offset);
    Options o = BaseOptions();
    o.timeOffset = offset;
    httplib::Client& c = Start(o);
    const long long before = Now();
    auto res = c.Get("/time");
    const long long after = Now();
    ASSERT_TRUE(res);
    ASSERT_EQ(res->status, 200);
    // The whole body must be a 32-bit decimal: no newline, no spaces.
    size_t used = 0;
    // stoll stops at the first character that is not part of the number and stores how many it
    // consumed: "123\n" gives 3 against a size of 4 and fails.
    const long long t = std::stoll(res->body, &used);
    EXPECT_EQ(used, res->body.size()) << "'" << res->body << "'";
    // Two seconds of slack on each side: with offset -3600 and readings 10000 and 10001, answers
    // from 6398 to 6403 pass.
    EXPECT_GE(t, before + offset - 2);
    EXPECT_LE(t, after + offset + 2);
    EXPECT_LE(t, 2147483647LL);
    // Ends this server before the next round; the assignment in Start would otherwise construct
    // the new one while the old is still alive.
    server_.reset();
  }
}

TEST_F(ServerTest, EachLogPostIsOneLineWithItsFields) {
  httplib::Client& c = Start(BaseOptions());
  // The second entry holds a space, &, =, / and a non-ASCII letter, which must survive form
  // encoding and decoding unchanged.
  const std::vector<std::string> entries = {"GAME_UserType_1wz", "a b&c=d/é"};
  for (const std::string& e : entries) {
    httplib::Params form = {{"action", "Referrer"}, {"Referrer", e}};
    auto res = c.Post("/log", form);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(res->body, "ok");
  }
  // A multipart form is a standard web form too.
  httplib::MultipartFormDataItems items = {{"action", "Referrer", "", ""}, {"Referrer", "multi", "", ""}};
  auto res = c.Post("/log", items);
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);

  // The server is still running here, so a post must be readable in the file by the time its reply
  // arrives.
  std::ifstream in(dir_ / "data" / puzzles_server::kLogPostsFile);
  std::vector<nlohmann::json> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
  ASSERT_EQ(lines.size(), 3u);
  const std::vector<std::string> expected = {entries[0], entries[1], "multi"};
  for (size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(i);
    // Compares the whole object, so an extra field fails as well as a missing one.
    EXPECT_EQ(lines[i]["fields"], (nlohmann::json{{"action", "Referrer"}, {"Referrer", expected[i]}}));
    EXPECT_NEAR(lines[i]["time"].get<double>(), static_cast<double>(Now()), 5.0);
  }
}

TEST_F(ServerTest, PostsArrivingTogetherStayWholeLines) {
  Start(BaseOptions());
  const int port = server_->Port();
  constexpr int kThreads = 8;
  constexpr int kPosts = 20;
  const std::string longEntry(4096, 'x');  // long enough that unsynchronised writes would interleave
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // The port and t are copied because t changes as the loop goes on; longEntry can be a
    // reference because it outlives the joins.
    threads.emplace_back([port, t, &longEntry] {
      httplib::Client c("127.0.0.1", port);
      for (int i = 0; i < kPosts; ++i) {
        c.Post("/log",
               httplib::Params{{"action", "Referrer"},
                               {"Referrer", std::to_string(t) + ":" + std::to_string(i) + longEntry}});
      }
    });
  }
  for (auto& th : threads) th.join();

  std::ifstream in(dir_ / "data" / puzzles_server::kLogPostsFile);
  std::set<std::string> seen;
  for (std::string line; std::getline(in, line);) {
    // The false argument turns a parse error into a discarded value instead of an exception, so
    // the broken line can be printed.
    const auto j = nlohmann::json::parse(line, nullptr, false);
    ASSERT_FALSE(j.is_discarded()) << line.substr(0, 80);
    seen.insert(j["fields"]["Referrer"].get<std::string>());
  }
  // Each entry starts with its own thread and post number, such as "3:7", so the set must reach 8
  // * 20 = 160; a lost post lowers the count.
  EXPECT_EQ(seen.size(), static_cast<size_t>(kThreads * kPosts));
}

TEST_F(ServerTest, LogPostThatCannotBeKeptFails) {
  Options o = BaseOptions();
  // This folder is never created. Start must still succeed, so the problem shows only when a post
  // arrives.
  o.data = (dir_ / "no_such_folder").string();
  httplib::Client& c = Start(o);
  eng::LogCapture capture;
  auto res = c.Post("/log", httplib::Params{{"action", "Referrer"}, {"Referrer", "x"}});
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 500);
  EXPECT_TRUE(capture.Contains("cannot append")) << capture.Text();
}

// A disk that fills up takes part of a line; the post fails and the file keeps whole lines only,
// so the next post is a line of its own.
TEST_F(ServerTest, AWriteThatFallsShortLeavesNoPartLine) {
  Options o = BaseOptions();
  std::atomic<int> writes{0};
  o.logWriter = [&writes](int fd, const void* data, size_t size) -> ssize_t {
    if (writes++ == 1) return ::write(fd, data, size / 2);  // the second post meets a full disk
    return ::write(fd, data, size);
  };
  httplib::Client& c = Start(o);
  eng::LogCapture capture;
  const std::vector<std::pair<std::string, int>> posts = {{"first", 200}, {"cut", 500}, {"after", 200}};
  for (const auto& [entry, status] : posts) {
    auto res = c.Post("/log", httplib::Params{{"action", "Referrer"}, {"Referrer", entry}});
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, status) << entry;
  }
  EXPECT_TRUE(capture.Contains("cannot append")) << capture.Text();

  std::ifstream in(dir_ / "data" / puzzles_server::kLogPostsFile, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> referrers;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    const auto j = nlohmann::json::parse(line, nullptr, false);
    ASSERT_FALSE(j.is_discarded()) << line;
    referrers.push_back(j["fields"]["Referrer"]);
  }
  EXPECT_EQ(referrers, (std::vector<std::string>{"first", "after"}));
  EXPECT_EQ(text.back(), '\n');
}

// A line left unfinished by an earlier run (a crash mid-write) is ended before the next record.
TEST(LineLogTest, ARecordNeverJoinsAnUnfinishedLine) {
  const fs::path file = fs::temp_directory_path() / ("line_log_" + std::to_string(::getpid()) + ".jsonl");
  std::ofstream(file, std::ios::binary) << "{\"whole\":1}\n{\"cut";
  puzzles_server::LineLog log(file);
  EXPECT_TRUE(log.Append(R"({"next":2})"));
  EXPECT_TRUE(log.Append(R"({"next":3})"));
  std::ifstream in(file, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "{\"whole\":1}\n{\"cut\n{\"next\":2}\n{\"next\":3}\n");
  fs::remove(file);
}

TEST_F(ServerTest, RefusesPathsOutsideTheStaticFolder) {
  httplib::Client& c = Start(BaseOptions());
  // Climbs out with plain dots, from inside a real subfolder, with encoded dots and with an
  // encoded slash.
  for (const char* path : {"/res/../secret.txt", "/res/Android/../../secret.txt", "/res/%2e%2e/secret.txt",
                           "/res/..%2fsecret.txt"}) {
    SCOPED_TRACE(path);
    auto res = c.Get(path);
    ASSERT_TRUE(res);
    EXPECT_NE(res->status, 200);
    EXPECT_EQ(res->body.find("do not serve"), std::string::npos);
  }
}

// Links inside the root are followed only as far as the root: what they name must lie inside it.
TEST_F(ServerTest, ServesOnlyFilesWhoseRealPathIsInsideTheRoot) {
  const fs::path root = dir_ / "root";
  fs::create_symlink(dir_ / "secret.txt", root / "secret_link.txt");
  fs::create_symlink("../../secret.txt", root / "Android" / "relative_link.txt");
  fs::create_symlink("/etc/passwd", root / "passwd");
  fs::create_directory_symlink(dir_, root / "outside");
  fs::create_symlink(root / "Android" / "Version_Android.txt", root / "inside_link.txt");
  fs::create_directory_symlink(root / "Android", root / "AndroidLink");
  httplib::Client& c = Start(BaseOptions());

  for (const char* path :
       {"/res/secret_link.txt", "/res/Android/relative_link.txt", "/res/passwd", "/res/outside/secret.txt"}) {
    SCOPED_TRACE(path);
    auto res = c.Get(path);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 404);
    EXPECT_EQ(res->body.find("do not serve"), std::string::npos);
    EXPECT_EQ(res->body.find("root:"), std::string::npos);
  }
  // What the links resolve to decides, not the way there; directories are not files.
  for (const char* path : {"/res/inside_link.txt", "/res/AndroidLink/Version_Android.txt",
                           "/res/outside/root/Android/Version_Android.txt"}) {
    SCOPED_TRACE(path);
    auto res = c.Get(path);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(res->body, "Version:1.0.0\nZar:1\n");
  }
  auto dirRes = c.Get("/res/Android");
  ASSERT_TRUE(dirRes);
  EXPECT_EQ(dirRes->status, 404);
}

// A decoded NUL would cut the name short and open another file; other control bytes have no
// place in a resource name either.
TEST_F(ServerTest, RefusesPathsWithControlBytes) {
  httplib::Client& c = Start(BaseOptions());
  eng::LogCapture capture;
  for (const char* path : {"/res/Android/Version_Android.txt%00.zip", "/res/Android/Version_Android.txt%00",
                           "/res/Android%00/Version_Android.txt", "/res/Android/Version_Android.txt%0a",
                           "/res/Android/Version_Android.txt%0d", "/res/Android/Version_Android%1f.txt",
                           "/res/Android/Version_Android.txt%7f"}) {
    SCOPED_TRACE(path);
    auto res = c.Get(path);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 400);
    EXPECT_EQ(res->body.find("Version:"), std::string::npos);
  }
  // The log line shows such a path escaped, so that it cannot break the line.
  EXPECT_TRUE(capture.Contains("GET /res/Android/Version_Android.txt%0A 400")) << capture.Text();
  EXPECT_TRUE(capture.Contains("GET /res/Android/Version_Android.txt%00.zip 400")) << capture.Text();
  // Names outside ASCII are fine.
  std::ofstream(dir_ / "root" / "Android" / "\xC3\xA9t\xC3\xA9.txt") << "summer";
  auto res = c.Get("/res/Android/%C3%A9t%C3%A9.txt");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
  EXPECT_EQ(res->body, "summer");
}

// Connections that never finish their request are dropped at the deadline, so that they cannot
// hold every worker while others wait.
TEST_F(ServerTest, IdleAndTricklingClientsAreDroppedAndOthersServed) {
  Options o = BaseOptions();
  o.connection.requestDeadline = std::chrono::milliseconds(200);
  o.connection.ioTimeout = std::chrono::seconds(2);  // longer than the deadline: only it can act
  o.workers = 4;                                     // fewer than the clients that stall
  httplib::Client& c = Start(o);
  const int port = server_->Port();
  constexpr int kIdle = 8;
  constexpr int kTrickling = 8;
  std::vector<std::unique_ptr<RawConnection>> idle, trickling;
  for (int i = 0; i < kIdle; ++i) idle.push_back(std::make_unique<RawConnection>(port));
  for (int i = 0; i < kTrickling; ++i) {
    trickling.push_back(std::make_unique<RawConnection>(port));
    trickling.back()->Send("GET /time HTTP/1.1\r\nHost: x\r\n");
  }
  // One header byte every 20 ms: never quiet long enough for a read timeout.
  std::atomic<bool> stop{false};
  std::thread trickler([&] {
    for (int round = 0; round < 250 && !stop; ++round) {
      for (auto& t : trickling) t->Send("x");
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  });

  // Served meanwhile, several requests on one kept-alive connection.
  c.set_read_timeout(std::chrono::seconds(5));
  c.set_keep_alive(true);
  for (int i = 0; i < 3; ++i) {
    auto res = c.Get("/time");
    EXPECT_TRUE(res && res->status == 200);
  }

  for (auto* group : {&idle, &trickling}) {
    for (auto& conn : *group) {
      ASSERT_TRUE(conn->Connected());
      EXPECT_TRUE(conn->ReadUntilClosed(std::chrono::seconds(3)).has_value());
    }
  }
  stop = true;
  trickler.join();
}

// A Range answer never carries more than the file: a few disjoint ranges are answered as asked,
// anything that would repeat or multiply the file is answered with the whole file once.
TEST_F(ServerTest, RangesAreLimitedToAFewDisjointOnes) {
  constexpr size_t kSize = 64 * 1024;
  std::string file(kSize, '\0');
  for (size_t i = 0; i < kSize; ++i) file[i] = static_cast<char>('a' + i % 26);
  std::ofstream(dir_ / "root" / "big.bin", std::ios::binary) << file;
  httplib::Client& c = Start(BaseOptions());

  auto repeat = [](const std::string& range, int n) {
    std::string h = "bytes=" + range;
    for (int i = 1; i < n; ++i) h += "," + range;
    return h;
  };
  std::string distinct = "bytes=0-0";
  for (int i = 1; i < 300; ++i) distinct += "," + std::to_string(2 * i) + "-" + std::to_string(2 * i);

  struct Case {
    std::string range;
    int status;
    std::string body;          // the whole answer, when one part
    std::string contentRange;  // "" when there is none
  };
  const std::string size = std::to_string(kSize);
  const std::vector<Case> cases = {
      {repeat("0-" + std::to_string(kSize - 1), 300), 200, file, ""},
      {repeat("-" + size, 300), 200, file, ""},
      {distinct, 200, file, ""},
      {"bytes=0-9,5-14", 200, file, ""},             // overlapping
      {"bytes=0-0,2-2,4-4,6-6,8-8", 200, file, ""},  // more than a few
      {"bytes=-", 200, file, ""},                    // no range at all
      {"bytes=0-9", 206, file.substr(0, 10), "bytes 0-9/" + size},
      {"bytes=-5", 206, file.substr(kSize - 5),
       "bytes " + std::to_string(kSize - 5) + "-" + std::to_string(kSize - 1) + "/" + size},
      {"bytes=65530-", 206, file.substr(65530), "bytes 65530-65535/" + size},
      {"bytes=65530-9999999", 206, file.substr(65530), "bytes 65530-65535/" + size},
      {"bytes=0-", 206, file, "bytes 0-65535/" + size},
      {"bytes=70000-", 416, "", "bytes */" + size},
      {"bytes=70000-,0-3", 206, file.substr(0, 4), "bytes 0-3/" + size},  // the unsatisfiable one is left out
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.range.substr(0, 60));
    auto res = c.Get("/res/big.bin", {{"Range", k.range}});
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, k.status);
    EXPECT_LE(res->body.size(), kSize);
    EXPECT_TRUE(res->body == k.body) << res->body.size() << " bytes";
    EXPECT_EQ(res->get_header_value("Content-Range"), k.contentRange);
  }

  // Two disjoint ranges: one multipart answer holding each part once.
  auto res = c.Get("/res/big.bin", {{"Range", "bytes=0-9,100-109"}});
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 206);
  EXPECT_EQ(res->get_header_value("Content-Type").rfind("multipart/byteranges; boundary=", 0), 0u);
  EXPECT_NE(res->body.find("Content-Range: bytes 0-9/" + size + "\r\n\r\n" + file.substr(0, 10) + "\r\n"),
            std::string::npos);
  EXPECT_NE(
      res->body.find("Content-Range: bytes 100-109/" + size + "\r\n\r\n" + file.substr(100, 10) + "\r\n"),
      std::string::npos);
  EXPECT_LT(res->body.size(), 1000u);
}

// A log record is a few hundred bytes; a request far larger is refused before it is held whole.
TEST_F(ServerTest, OversizedRequestsAreRefused) {
  httplib::Client& c = Start(BaseOptions());
  const std::string huge(1 << 20, 'x');
  httplib::MultipartFormDataItems items = {{"action", "Referrer", "", ""}, {"Referrer", huge, "", ""}};
  auto multipart = c.Post("/log", items);
  ASSERT_TRUE(multipart);
  EXPECT_EQ(multipart->status, 413);
  auto form = c.Post("/log", httplib::Params{{"action", "Referrer"}, {"Referrer", huge}});
  ASSERT_TRUE(form);
  EXPECT_EQ(form->status, 413);

  // A body without a length, in chunks, is not taken at all.
  RawConnection chunked(server_->Port());
  ASSERT_TRUE(
      chunked.Send("POST /log HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n"
                   "Content-Type: application/x-www-form-urlencoded\r\n\r\n"));
  const std::string chunk = "4000\r\n" + std::string(0x4000, 'y') + "\r\n";
  for (int i = 0; i < 64 && chunked.Send(chunk); ++i) {
  }
  const auto chunkedAnswer = chunked.ReadUntilClosed(std::chrono::seconds(5));
  ASSERT_TRUE(chunkedAnswer);
  EXPECT_EQ(chunkedAnswer->rfind("HTTP/1.1 411", 0), 0u) << chunkedAnswer->substr(0, 80);

  // Endless headers are cut off too.
  RawConnection headers(server_->Port());
  ASSERT_TRUE(headers.Send("GET /time HTTP/1.1\r\nHost: x\r\n"));
  const std::string line = "X-Pad: " + std::string(1000, 'z') + "\r\n";
  for (int i = 0; i < 1000 && headers.Send(line); ++i) {
  }
  const auto headersAnswer = headers.ReadUntilClosed(std::chrono::seconds(5));
  ASSERT_TRUE(headersAnswer);
  EXPECT_EQ(headersAnswer->find("HTTP/1.1 200"), std::string::npos);

  // A long but real record is kept, and none of the refused ones.
  const std::string longEntry(32 * 1024, 'e');
  items = {{"action", "Referrer", "", ""}, {"Referrer", longEntry, "", ""}};
  auto ok = c.Post("/log", items);
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->status, 200);
  std::ifstream in(dir_ / "data" / puzzles_server::kLogPostsFile);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(nlohmann::json::parse(lines[0])["fields"]["Referrer"], longEntry);
}

TEST_F(ServerTest, StartFailsCleanly) {
  Options missingRoot = BaseOptions();
  missingRoot.root = (dir_ / "absent").string();
  Server a(missingRoot);
  eng::LogCapture capture;
  EXPECT_FALSE(a.Start());
  EXPECT_TRUE(capture.Contains("static folder not found"));

  // A port already taken by another server.
  httplib::Client& c = Start(BaseOptions());
  (void)c;
  Options same = BaseOptions();
  // Takes the port the running server was given, so the second bind must fail and leave Port() at
  // 0.
  same.port = server_->Port();
  Server b(same);
  EXPECT_FALSE(b.Start());
  EXPECT_EQ(b.Port(), 0);
  EXPECT_TRUE(capture.Contains("cannot bind"));
}

TEST(ServerArgsTest, ReadsTheCommandLine) {
  const auto o = ParseArgs({"--port", "9000", "--root", "/r", "--data", "/d", "--gap", "60", "--experiment",
                            "AB_2={\"a\":1}", "--experiment", "x=", "--experiment", "k=a=b", "--time-offset",
                            "-120", "--host", "0.0.0.0"});
  ASSERT_TRUE(o);
  EXPECT_EQ(o->port, 9000);
  EXPECT_EQ(o->root, "/r");
  EXPECT_EQ(o->data, "/d");
  EXPECT_EQ(o->gap, "60");
  EXPECT_EQ(o->timeOffset, -120);
  EXPECT_EQ(o->host, "0.0.0.0");
  // The name ends at the first '=': "k=a=b" gives k with text "a=b", and "x=" gives x with empty
  // text.
  EXPECT_EQ(o->experiments,
            (std::map<std::string, std::string>{{"AB_2", "{\"a\":1}"}, {"x", ""}, {"k", "a=b"}}));

  const auto defaults = ParseArgs({"--root", "/r", "--data", "/d"});
  ASSERT_TRUE(defaults);
  EXPECT_EQ(defaults->host, "127.0.0.1");
  EXPECT_EQ(defaults->port, 8080);
  EXPECT_EQ(defaults->gap, "60");
  EXPECT_EQ(defaults->timeOffset, 0);
}

TEST(ServerArgsTest, RejectsBadArguments) {
  const std::vector<std::vector<std::string>> bad = {
      {"--root", "/r"},                                       // no --data
      {"--data", "/d"},                                       // no --root
      {"--root", "/r", "--data", "/d", "--port"},             // missing value
      {"--root", "/r", "--data", "/d", "--port", "70000"},    // out of range
      {"--root", "/r", "--data", "/d", "--port", "80x"},      // not a number
      {"--root", "/r", "--data", "/d", "--time-offset", ""},  // empty number
      {"--root", "/r", "--data", "/d", "--experiment", "novalue"},
      {"--root", "/r", "--data", "/d", "--experiment", "=text"},
      {"--root", "/r", "--data", "/d", "--bogus", "1"},
  };
  for (const auto& args : bad) {
    // A fresh capture for each row, so an error logged for an earlier row cannot satisfy this one.
    eng::LogCapture capture;
    EXPECT_FALSE(ParseArgs(args));
    EXPECT_GE(capture.Errors(), 1);
  }
}

}  // namespace
