/*
 * Runs HttpClient against a local httplib server and checks what its callbacks are given for
 * replies, failures, redirects, bad input and cancelled requests. A test starts a request, then
 * polls the client until the callback has stored a result, because callbacks are expected only
 * inside Poll. Route handlers run on the server's threads and pass what they saw back through
 * atomics or through fields under a mutex. Form encoding and URL redaction are checked as plain
 * tables without a server.
 */
#include "engine/web/http_client.h"

#include <gtest/gtest.h>

#include <optional>
#include <thread>

#include "engine/core/log.h"
#include "tests/engine/web/test_server.h"

namespace eng {
namespace {

using test::PollFor;
using test::PollUntil;

class HttpClientTest : public ::testing::Test {
 protected:
  // Routes are set before the server starts. A fatal failure of Start keeps the test body from
  // running.
  void SetUp() override {
    server_.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("hello world", "text/plain");
    });
    server_.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("no such thing", "text/plain");
    });
    // Raises the flag, then holds the reply until the test releases it, so a test can tell that
    // its request has reached the server while no answer is out yet.
    server_.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
      slowStarted_ = true;
      runner_.WaitForRelease();
      res.set_content("late", "text/plain");
    });
    server_.Get("/headers", [this](const httplib::Request& req, httplib::Response& res) {
      requests_++;
      res.set_content(req.get_header_value("X-Token") + "|" + req.get_header_value("User-Agent"),
                      "text/plain");
    });
    server_.Post("/form", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard<std::mutex> lock(mutex_);
      formBody_ = req.body;
      formType_ = req.get_header_value("Content-Type");
      formParams_ = req.params;
      res.set_content("got it", "text/plain");
    });
    server_.Get("/redirect",
                [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/hello"); });
    // Redirects to itself without end, so it takes a limit in the client to stop it.
    server_.Get("/loop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
    server_.Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
      res.set_redirect("file:///etc/passwd");
    });
    ASSERT_TRUE(runner_.Start());
  }

  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(runner_.Port()) + path;
  }

  // Runs one GET to completion.
  std::optional<HttpResponse> FetchNow(const std::string& url, const HttpOptions& options = {}) {
    // Stays empty if PollUntil gives up before the callback runs, which is why callers assert on
    // the result before reading it.
    std::optional<HttpResponse> got;
    client_.Get(url, options, [&](const HttpResponse& r) { got = r; });
    PollUntil(client_, [&] { return got.has_value(); });
    return got;
  }

  httplib::Server server_;
  test::ServerRunner runner_{server_};
  HttpClient client_;
  std::atomic<bool> slowStarted_{false};
  std::atomic<int> requests_{0};
  std::mutex mutex_;
  std::string formBody_, formType_;
  std::multimap<std::string, std::string> formParams_;
};

TEST_F(HttpClientTest, GetReturnsStatusAndBody) {
  auto r = FetchNow(Url("/hello"));
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->ok);
  EXPECT_EQ(r->status, 200);
  EXPECT_EQ(r->body, "hello world");
  EXPECT_EQ(r->error, "");
  EXPECT_EQ(client_.PendingCount(), 0u);
}

TEST_F(HttpClientTest, ErrorStatusIsNotOkAndKeepsBodyAndLogsWithoutQuery) {
  LogCapture log;
  // The query must stay out of the log, while the path stays in to tell which request failed.
  auto r = FetchNow(Url("/missing?token=s3cret"));
  ASSERT_TRUE(r);
  EXPECT_FALSE(r->ok);
  EXPECT_EQ(r->status, 404);
  EXPECT_EQ(r->body, "no such thing");
  EXPECT_EQ(r->error, "HTTP 404");
  EXPECT_TRUE(log.Contains("/missing")) << log.Text();
  EXPECT_FALSE(log.Contains("s3cret")) << log.Text();
}

TEST_F(HttpClientTest, PostFormFieldsArriveEscaped) {
  HttpFields fields = {{"name", "a b"}, {"query", "x&y=z"},     {"plus", "1+1"}, {"unicode", "héllo ✓ 世界"},
                       {"empty", ""},   {"key with space", "v"}};
  std::optional<HttpResponse> got;
  client_.PostForm(Url("/form"), fields, {}, [&](const HttpResponse& r) { got = r; });
  ASSERT_TRUE(PollUntil(client_, [&] { return got.has_value(); }));
  EXPECT_TRUE(got->ok) << got->error;
  EXPECT_EQ(got->body, "got it");

  std::lock_guard<std::mutex> lock(mutex_);
  EXPECT_EQ(formType_, "application/x-www-form-urlencoded");
  // Comparing the raw body with EncodeForm ties the request to the encoding table below; the loop
  // then checks that the server decodes each field back to its value.
  EXPECT_EQ(formBody_, HttpClient::EncodeForm(fields));
  for (const auto& [name, value] : fields) {
    auto it = formParams_.find(name);
    ASSERT_NE(it, formParams_.end()) << name;
    EXPECT_EQ(it->second, value) << name;
  }
  // Catches split fields: an unescaped & would turn "x&y=z" into two fields and make seven of the
  // six.
  EXPECT_EQ(formParams_.size(), fields.size());
}

TEST(HttpFormEncoding, EscapesEverythingButUnreservedCharacters) {
  struct Case {
    HttpFields fields;
    std::string encoded;
  };
  // Each byte outside letters, digits and - . _ ~ becomes % and two upper-case hex digits, so é,
  // two bytes in UTF-8, gives %C3%A9 and a space gives %20. The control-byte case passes its
  // length of 4, since its first byte is NUL and would end a plain C string at once.
  const Case cases[] = {
      {{}, ""},
      {{{"a", "1"}}, "a=1"},
      {{{"a", "x y"}, {"b", "&="}}, "a=x%20y&b=%26%3D"},
      {{{"p", "1+1"}}, "p=1%2B1"},  // '+' would read back as a space
      {{{"e", "é"}}, "e=%C3%A9"},
      {{{"k", ""}}, "k="},
      {{{"-._~", "AZaz09"}}, "-._~=AZaz09"},
      {{{"a b", "c d"}, {"&", "="}}, "a%20b=c%20d&%26=%3D"},  // names are encoded too
      {{{"u", "✓ 世"}}, "u=%E2%9C%93%20%E4%B8%96"},
      {{{"s", "/?#%*!'()"}}, "s=%2F%3F%23%25%2A%21%27%28%29"},
      {{{"c", std::string("\0\x1f\x7f\xff", 4)}}, "c=%00%1F%7F%FF"},
  };
  for (const Case& c : cases) EXPECT_EQ(HttpClient::EncodeForm(c.fields), c.encoded);
}

TEST(HttpRedactUrl, DropsCredentialsQueryAndFragment) {
  struct Case {
    std::string in, out;
  };
  // An @ marks credentials only ahead of the path: user:pw@ goes, but mail@me after the slash
  // stays.
  const Case cases[] = {
      {"https://example.com/a/b", "https://example.com/a/b"},
      {"https://example.com/a?token=1", "https://example.com/a"},
      {"https://example.com/a#frag", "https://example.com/a"},
      {"https://user:pw@example.com/a", "https://example.com/a"},
      {"https://user:pw@example.com", "https://example.com"},
      {"https://example.com/mail@me", "https://example.com/mail@me"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(RedactUrl(c.in), c.out) << c.in;
}

TEST_F(HttpClientTest, TimeoutFailsWithoutStatus) {
  LogCapture log;
  HttpOptions options;
  options.timeoutSeconds = 0.3f;
  auto r = FetchNow(Url("/slow"), options);
  ASSERT_TRUE(r);
  // Shows that the server had the request, so it was the wait for the reply that ran out, not the
  // connecting. Status 0 stands for no HTTP status received.
  EXPECT_TRUE(slowStarted_);
  EXPECT_FALSE(r->ok);
  EXPECT_EQ(r->status, 0);
  EXPECT_NE(r->error.find("timed out"), std::string::npos) << r->error;
  EXPECT_EQ(log.Errors(), 1);
}

TEST_F(HttpClientTest, TransportFailuresAreCleanErrors) {
  LogCapture log;
  const int closed = test::ClosedPort();
  ASSERT_GT(closed, 0);
  const std::string urls[] = {
      "http://127.0.0.1:" + std::to_string(closed) + "/",   // connection refused
      "https://127.0.0.1:" + std::to_string(closed) + "/",  // same over TLS
      "file:///etc/passwd",                                 // only http and https
      "ftp://127.0.0.1:" + std::to_string(closed) + "/",
      "not a url",
      "",
  };
  // Malformed addresses have to fail the way network errors do: through the callback, with status
  // 0 and an error text, and with one logged error each, so six in total.
  for (const std::string& url : urls) {
    auto r = FetchNow(url);
    ASSERT_TRUE(r) << url;
    EXPECT_FALSE(r->ok) << url;
    EXPECT_EQ(r->status, 0) << url;
    EXPECT_FALSE(r->error.empty()) << url;
    EXPECT_EQ(r->body, "") << url;
  }
  EXPECT_EQ(log.Errors(), static_cast<int>(std::size(urls)));
}

TEST_F(HttpClientTest, RedirectsAreFollowedWithinLimitsAndOnlyToWebSchemes) {
  LogCapture log;
  auto followed = FetchNow(Url("/redirect"));
  ASSERT_TRUE(followed);
  EXPECT_TRUE(followed->ok);
  EXPECT_EQ(followed->body, "hello world");

  auto loop = FetchNow(Url("/loop"));
  ASSERT_TRUE(loop);
  EXPECT_FALSE(loop->ok);
  EXPECT_FALSE(loop->error.empty());

  auto toFile = FetchNow(Url("/to-file"));
  ASSERT_TRUE(toFile);
  EXPECT_FALSE(toFile->ok);
  EXPECT_EQ(toFile->body.find("root:"), std::string::npos);
}

TEST_F(HttpClientTest, SendsHeadersAndUserAgentAndRefusesInjectedHeaders) {
  client_.SetUserAgent("puzzles-test/2");
  EXPECT_EQ(client_.UserAgent(), "puzzles-test/2");
  HttpOptions options;
  options.headers = {{"X-Token", "abc"}};
  auto r = FetchNow(Url("/headers"), options);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->body, "abc|puzzles-test/2");
  EXPECT_EQ(requests_, 1);

  LogCapture log;
  // A line break in the value, a line break in the name, a colon in the name and an empty name.
  // Sent as it is, the first would add a second header line.
  const HttpFields bad[] = {
      {{"X-Token", "abc\r\nX-Evil: 1"}}, {{"X-Bad\n", "1"}}, {{"X:Bad", "1"}}, {{"", "1"}}};
  for (const HttpFields& headers : bad) {
    options.headers = headers;
    auto refused = FetchNow(Url("/headers"), options);
    ASSERT_TRUE(refused);
    EXPECT_FALSE(refused->ok);
    EXPECT_NE(refused->error.find("header"), std::string::npos) << refused->error;
  }
  EXPECT_EQ(requests_, 1) << "a malformed header must stop the request before it is sent";
}

TEST_F(HttpClientTest, BodyOverTheLimitFails) {
  LogCapture log;
  HttpOptions options;
  // The reply "hello world" has 11 bytes, well over this limit.
  options.maxBodyBytes = 4;
  auto r = FetchNow(Url("/hello"), options);
  ASSERT_TRUE(r);
  EXPECT_FALSE(r->ok);
  EXPECT_NE(r->error.find("larger than 4 bytes"), std::string::npos) << r->error;
}

TEST_F(HttpClientTest, CallbacksRunOnlyInsidePollOnThePollingThread) {
  std::vector<std::thread::id> threads;
  int ran = 0;
  // Writes to plain variables without a lock, which works only as long as callbacks stay on the
  // polling thread.
  auto note = [&] {
    threads.push_back(std::this_thread::get_id());
    ++ran;
  };
  test::TempFolder temp;
  client_.Get(Url("/hello"), {}, [&](const HttpResponse&) { note(); });
  client_.PostForm(Url("/form"), {{"a", "1"}}, {}, [&](const HttpResponse&) { note(); });
  client_.GetPicture(Url("/hello"), {}, [&](const PictureResponse& r) {
    EXPECT_EQ(r.surface, nullptr);
    note();
  });
  client_.Download(
      Url("/hello"), temp.File("hello.txt"), {}, [&](float) { note(); },
      [&](const DownloadResult&) { note(); });
  EXPECT_EQ(client_.PendingCount(), 4u);

  // Give the worker ample time to finish everything; nothing may surface without Poll.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_EQ(ran, 0);

  LogCapture log;  // the picture request fails: "hello world" is no picture
  ASSERT_TRUE(PollUntil(client_, [&] { return client_.PendingCount() == 0; }));
  // Four requests end once each, and the download's progress callback may add more calls, so the
  // count is a lower bound.
  EXPECT_GE(ran, 4);
  for (std::thread::id id : threads) EXPECT_EQ(id, std::this_thread::get_id());
}

TEST_F(HttpClientTest, CallbackMayStartTheNextRequest) {
  std::vector<std::string> bodies;
  // The second request starts while Poll is still inside the first callback, so the client must
  // accept new requests during delivery.
  client_.Get(Url("/hello"), {}, [&](const HttpResponse& first) {
    bodies.push_back(first.body);
    client_.Get(Url("/headers"), {}, [&](const HttpResponse& second) { bodies.push_back(second.body); });
  });
  ASSERT_TRUE(PollUntil(client_, [&] { return bodies.size() == 2; }));
  EXPECT_EQ(bodies[0], "hello world");
  // No X-Token was sent, so nothing stands before the bar, and the default user agent follows it.
  EXPECT_EQ(bodies[1], "|puzzles/0.1");
}

TEST_F(HttpClientTest, CancelledRequestsNeverReport) {
  bool inFlightRan = false, finishedRan = false;
  HttpRequestId slow = client_.Get(Url("/slow"), {}, [&](const HttpResponse&) { inFlightRan = true; });
  ASSERT_NE(slow, 0u);
  ASSERT_TRUE(PollUntil(client_, [&] { return slowStarted_.load(); }));
  EXPECT_TRUE(client_.IsPending(slow));
  EXPECT_TRUE(client_.Cancel(slow));
  EXPECT_FALSE(client_.IsPending(slow));
  // A second cancel of the same id finds nothing and returns false, as an unknown id does at the
  // end.
  EXPECT_FALSE(client_.Cancel(slow));
  // Lets the held reply go out, so a client that ignored the cancel would now report it.
  runner_.Release();

  // Cancelled after the transfer ended but before Poll handed it over.
  HttpRequestId done = client_.Get(Url("/hello"), {}, [&](const HttpResponse&) { finishedRan = true; });
  // Without Poll the finished transfer waits inside the client and still counts as pending, so
  // Cancel must return true.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_TRUE(client_.Cancel(done));

  PollFor(client_, 0.5);
  EXPECT_FALSE(inFlightRan);
  EXPECT_FALSE(finishedRan);
  EXPECT_EQ(client_.PendingCount(), 0u);
  EXPECT_FALSE(client_.Cancel(12345));
}

TEST_F(HttpClientTest, DestroyingTheClientDropsPendingRequestsWithoutWaiting) {
  // Declared outside the block so that a callback run by the client's destructor would still be
  // seen.
  bool ran = false;
  {
    HttpClient client;
    client.Get(Url("/slow"), {}, [&](const HttpResponse&) { ran = true; });
    client.Get(Url("/hello"), {}, [&](const HttpResponse&) { ran = true; });
    // The request has to reach the server without any Poll; the loop gives up after 5000 short
    // waits.
    for (int i = 0; i < 5000 && !slowStarted_; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(slowStarted_);
  }
  // The slow handler is still held, so the destructor did not wait for the server.
  EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace eng
