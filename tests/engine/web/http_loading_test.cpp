// The client opens libcurl on its worker thread: requests made before it is ready wait for it,
// and a client without libcurl fails every request through Poll instead of hanging.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include "engine/core/log.h"
#include "engine/core/shared_library.h"
#include "engine/web/curl_library.h"
#include "engine/web/http_client.h"
#include "tests/engine/web/test_server.h"

namespace eng {
namespace {

using test::PollFor;
using test::PollUntil;

// Holds the worker inside its loader until the test opens it, so that "submitted while loading"
// is certain rather than likely. A loader is a plain function pointer, hence the global.
struct LoaderGate {
  std::mutex mutex;
  std::condition_variable cv;
  bool open = false;
  CurlLoader inner = nullptr;

  void Close(CurlLoader next) {
    std::lock_guard<std::mutex> lock(mutex);
    open = false;
    inner = next;
  }
  void Open() {
    std::lock_guard<std::mutex> lock(mutex);
    open = true;
    cv.notify_all();
  }
  static const CurlLibrary* Load(std::string* error) {
    CurlLoader next = nullptr;
    {
      std::unique_lock<std::mutex> lock(Instance().mutex);
      Instance().cv.wait_for(lock, std::chrono::seconds(20), [] { return Instance().open; });
      next = Instance().inner;
    }
    return next(error);
  }
  static LoaderGate& Instance() {
    static LoaderGate gate;
    return gate;
  }
};

const CurlLibrary* MissingLibrary(std::string* error) {
  static CurlLibrary table;
  return BindCurlLibrary("libcurl-missing.so.0", &table, error) ? &table : nullptr;
}

// The real library whose multi handle cannot be made.
const CurlLibrary* NoMultiHandle(std::string* error) {
  static CurlLibrary table;
  const CurlLibrary* shared = SharedCurlLibrary(error);
  if (!shared) return nullptr;
  table = *shared;
  table.multiInit = +[]() -> CURLM* { return nullptr; };
  return &table;
}

TEST(CurlLibrary, SharedCopyLoadsOnceAndBindFailuresSayWhy) {
  std::string error;
  const CurlLibrary* first = SharedCurlLibrary(&error);
  ASSERT_NE(first, nullptr) << error;
  EXPECT_EQ(error, "");
  EXPECT_NE(first->multiPoll, nullptr);
  EXPECT_EQ(SharedCurlLibrary(nullptr), first);

  struct Case {
    const char* file;
    std::string reason;
  };
  const Case cases[] = {
      {"libcurl-missing.so.0", "cannot load libcurl-missing.so.0"},
      {"libm.so.6", "libm.so.6: the library has no curl_global_init"},  // loads, but is no libcurl
  };
  for (const Case& c : cases) {
    CurlLibrary table;
    std::string why;
    EXPECT_FALSE(BindCurlLibrary(c.file, &table, &why)) << c.file;
    EXPECT_EQ(why.rfind(c.reason, 0), 0u) << why;
  }
}

// Form encoding is done without libcurl but must stay byte for byte what curl_easy_escape gives.
TEST(HttpFormEncoding, MatchesCurlEscapeForEveryByte) {
  std::string error;
  const CurlLibrary* curl = SharedCurlLibrary(&error);
  ASSERT_NE(curl, nullptr) << error;
  void* library = OpenSharedLibrary(kCurlLibraryFile, &error);
  decltype(&curl_easy_escape) escape = nullptr;
  decltype(&curl_free) release = nullptr;
  ASSERT_TRUE(BindSharedSymbol(library, escape, "curl_easy_escape", &error) &&
              BindSharedSymbol(library, release, "curl_free", &error))
      << error;

  std::string every;
  for (int b = 255; b >= 0; --b) every += static_cast<char>(b);
  CURL* easy = curl->easyInit();
  ASSERT_NE(easy, nullptr);
  char* escaped = escape(easy, every.data(), static_cast<int>(every.size()));
  ASSERT_NE(escaped, nullptr);
  std::string expected = std::string("k=") + escaped;
  release(escaped);
  curl->easyCleanup(easy);
  EXPECT_EQ(HttpClient::EncodeForm({{"k", every}}), expected);
}

class HttpLoadingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.Get("/hello", [this](const httplib::Request&, httplib::Response& res) {
      hits_++;
      res.set_content("hello world", "text/plain");
    });
    ASSERT_TRUE(runner_.Start());
  }
  void TearDown() override { LoaderGate::Instance().Open(); }

  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(runner_.Port()) + path;
  }

  httplib::Server server_;
  test::ServerRunner runner_{server_};
  std::atomic<int> hits_{0};
};

TEST_F(HttpLoadingTest, RequestsAndCancelsMadeWhileLoadingApplyOnceReady) {
  LoaderGate::Instance().Close(&SharedCurlLibrary);
  HttpClient client(&LoaderGate::Load);
  std::optional<HttpResponse> kept;
  bool cancelledRan = false;
  HttpRequestId dropped = client.Get(Url("/hello"), {}, [&](const HttpResponse&) { cancelledRan = true; });
  client.Get(Url("/hello"), {}, [&](const HttpResponse& r) { kept = r; });
  EXPECT_TRUE(client.Cancel(dropped));

  PollFor(client, 0.1);
  EXPECT_FALSE(kept.has_value());
  EXPECT_EQ(client.PendingCount(), 1u);
  EXPECT_EQ(hits_, 0);

  LoaderGate::Instance().Open();
  ASSERT_TRUE(PollUntil(client, [&] { return kept.has_value(); }));
  EXPECT_TRUE(kept->ok) << kept->error;
  EXPECT_EQ(kept->body, "hello world");
  PollFor(client, 0.1);
  EXPECT_FALSE(cancelledRan);
  EXPECT_EQ(hits_, 1) << "the request cancelled while loading must never be sent";
}

TEST_F(HttpLoadingTest, WithoutLibcurlEveryRequestFailsThroughPoll) {
  struct Case {
    CurlLoader loader;
    std::string error;  // the start of every request's error
  };
  const Case cases[] = {
      {&MissingLibrary, "web client unavailable: cannot load libcurl-missing.so.0"},
      {&NoMultiHandle, "web client unavailable: curl_multi_init failed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    LogCapture log;
    test::TempFolder temp;
    LoaderGate::Instance().Close(c.loader);
    HttpClient client(&LoaderGate::Load);
    std::vector<std::string> errors;
    bool progressRan = false, cancelledRan = false;
    auto note = [&](bool ok, long status, const std::string& error) {
      EXPECT_FALSE(ok);
      EXPECT_EQ(status, 0);
      errors.push_back(error);
    };
    // Queued while the worker is still loading.
    client.Get(Url("/hello"), {}, [&](const HttpResponse& r) { note(r.ok, r.status, r.error); });
    client.PostForm(Url("/hello"), {{"a", "1"}}, {},
                    [&](const HttpResponse& r) { note(r.ok, r.status, r.error); });
    client.GetPicture(Url("/hello"), {}, [&](const PictureResponse& r) {
      EXPECT_EQ(r.surface, nullptr);
      note(r.ok, r.status, r.error);
    });
    client.Download(
        Url("/hello"), temp.File("f.txt"), {}, [&](float) { progressRan = true; },
        [&](const DownloadResult& r) { note(r.ok, r.status, r.error); });
    HttpRequestId dropped = client.Get(Url("/hello"), {}, [&](const HttpResponse&) { cancelledRan = true; });
    EXPECT_TRUE(client.Cancel(dropped));
    LoaderGate::Instance().Open();
    ASSERT_TRUE(PollUntil(client, [&] { return errors.size() == 4; }));

    // Made after the failure is known: still reported through Poll, never from inside Get.
    client.Get(Url("/hello"), {}, [&](const HttpResponse& r) { note(r.ok, r.status, r.error); });
    HttpRequestId late = client.Get(Url("/hello"), {}, [&](const HttpResponse&) { cancelledRan = true; });
    EXPECT_EQ(errors.size(), 4u);
    EXPECT_TRUE(client.Cancel(late));
    ASSERT_TRUE(PollUntil(client, [&] { return errors.size() == 5; }));
    PollFor(client, 0.05);

    for (const std::string& e : errors) EXPECT_EQ(e.rfind(c.error, 0), 0u) << e;
    EXPECT_FALSE(progressRan);
    EXPECT_FALSE(cancelledRan);
    EXPECT_EQ(client.PendingCount(), 0u);
    EXPECT_TRUE(std::filesystem::is_empty(temp.Path()));
    EXPECT_TRUE(log.Contains(c.error)) << log.Text();
  }
  EXPECT_EQ(hits_, 0);
}

// Destroyed while the worker is still loading, or just after, with or without requests: run
// under ASan this shows that nothing leaks, nothing is touched after it is freed, and nothing hangs.
TEST_F(HttpLoadingTest, DestroyedRightAfterConstructionOrSubmit) {
  LogCapture log;  // the clients without libcurl say so
  bool ran = false;
  for (int i = 0; i < 20; ++i) {
    { HttpClient client; }
    {
      HttpClient client;
      client.Get(Url("/hello"), {}, [&](const HttpResponse&) { ran = true; });
    }
    {
      HttpClient client;
      HttpRequestId id = client.Get(Url("/hello"), {}, [&](const HttpResponse&) { ran = true; });
      client.Cancel(id);
    }
    {
      HttpClient client(&MissingLibrary);
      client.Get(Url("/hello"), {}, [&](const HttpResponse&) { ran = true; });
    }
  }
  EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace eng
