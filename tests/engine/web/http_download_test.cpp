// Downloads to disk and pictures decoded on the polling thread.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <optional>

#include "engine/core/log.h"
#include "engine/web/http_client.h"
#include "tests/engine/web/test_server.h"

namespace eng {
namespace {

namespace fs = std::filesystem;
using test::PollUntil;

// Deterministic, non-repeating bytes so a shifted or truncated file cannot pass.
std::string Payload(size_t size) {
  std::string s(size, '\0');
  // The fixed seed gives the same bytes on every run. It must not be zero, because the shifts and
  // xors below map zero to zero and the whole payload would become '\0'.
  uint32_t x = 2463534242u;
  for (char& c : s) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    c = static_cast<char>(x & 0xff);
  }
  return s;
}

// A 16x8 picture, red on the left half and blue on the right (blocks big enough to survive
// JPEG's colour subsampling), encoded as PNG or JPEG.
std::string MakePicture(bool png) {
  // The masks put red in the lowest byte and alpha in the highest of each 32-bit pixel. MapRGBA
  // reads them from the surface format, so the fills below need no byte order of their own.
  SDL_Surface* s = SDL_CreateRGBSurface(0, 16, 8, 32, 0x000000ff, 0x0000ff00, 0x00ff0000, 0xff000000);
  if (!s) return {};
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 0, 0, 255, 255));
  SDL_Rect red{0, 0, 8, 8};
  SDL_FillRect(s, &red, SDL_MapRGBA(s->format, 255, 0, 0, 255));
  std::string buffer(64 * 1024, '\0');
  // The stream writes straight into the string's storage, so the string must not be resized or
  // destroyed before the stream is closed. 64 KiB is ample: the raw picture is only 16 * 8 * 4 =
  // 512 bytes.
  SDL_RWops* rw = SDL_RWFromMem(buffer.data(), static_cast<int>(buffer.size()));
  // The 0 after the stream tells SDL_image not to close it, which keeps it usable for the position
  // query that follows. The 100 is the JPEG quality.
  int rc = png ? IMG_SavePNG_RW(s, rw, 0) : IMG_SaveJPG_RW(s, rw, 0, 100);
  // After encoding, the write position is the encoded length. It has to be read before the close,
  // and the buffer is later cut to it.
  Sint64 size = SDL_RWtell(rw);
  SDL_RWclose(rw);
  SDL_FreeSurface(s);
  // Failure is reported as an empty string, which SetUp turns into a fatal assertion.
  if (rc != 0 || size <= 0) return {};
  buffer.resize(static_cast<size_t>(size));
  return buffer;
}

// Reads one pixel whatever format the decoder chose: the copy is converted to RGBA32, whose bytes
// lie in R, G, B, A order on every platform. Rows are stepped by pitch, not width, since they may
// be padded. If the conversion fails, the result is all zeros, alpha included.
SDL_Color PixelAt(SDL_Surface* surface, int x, int y) {
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_Color c{0, 0, 0, 0};
  if (!rgba) return c;
  const uint8_t* p = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4;
  c = {p[0], p[1], p[2], p[3]};
  SDL_FreeSurface(rgba);
  return c;
}

class HttpDownloadTest : public ::testing::Test {
 protected:
  // Eight chunks of 32 KiB make a payload of 262144 bytes, an exact multiple, so /big goes out in
  // full chunks.
  static constexpr size_t kChunk = 32 * 1024;
  static constexpr size_t kChunks = 8;

  // Pictures and payload are built before the server starts, because the handlers read these
  // members from server threads without a lock. They must stay unchanged while it runs.
  void SetUp() override {
    payload_ = Payload(kChunk * kChunks);
    png_ = MakePicture(true);
    jpeg_ = MakePicture(false);
    ASSERT_FALSE(png_.empty()) << IMG_GetError();
    ASSERT_FALSE(jpeg_.empty()) << IMG_GetError();

    // Sent in pauses so that progress has something to report in between.
    server_.Get("/big", [this](const httplib::Request&, httplib::Response& res) {
      res.set_content_provider(payload_.size(), "application/octet-stream",
                               [this](size_t offset, size_t length, httplib::DataSink& sink) {
                                 // The pause comes before each chunk, so the whole body takes at
                                 // least 8 * 15 = 120 ms, long enough for many polls.
                                 std::this_thread::sleep_for(std::chrono::milliseconds(15));
                                 // Here length is what remains of the body: at offset 229376 it is
                                 // 32768, the last chunk.
                                 size_t n = std::min(length, kChunk);
                                 sink.write(payload_.data() + offset, n);
                                 return true;
                               });
    });
    // Sends a first chunk, then holds the connection until released.
    server_.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
      res.set_content_provider(payload_.size(), "application/octet-stream",
                               [this](size_t offset, size_t, httplib::DataSink& sink) {
                                 // The response promises 262144 bytes but delivers only the first
                                 // 32768, so the client can neither finish nor fail by itself
                                 // while the handler waits. Returning false after the release ends
                                 // the response early.
                                 if (offset > 0) {
                                   runner_.WaitForRelease();
                                   return false;
                                 }
                                 sink.write(payload_.data(), kChunk);
                                 return true;
                               });
    });
    server_.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
      // The error reply carries a body on purpose, so a client that saved it would leave a file
      // the tests can detect.
      res.status = 404;
      res.set_content("error page", "text/html");
    });
    server_.Get("/png", [this](const httplib::Request&, httplib::Response& res) {
      res.set_content(png_, "image/png");
    });
    server_.Get("/jpeg", [this](const httplib::Request&, httplib::Response& res) {
      res.set_content(jpeg_, "image/jpeg");
    });
    server_.Get("/text", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("<html>not a picture</html>", "image/png");  // a lying content type
    });
    ASSERT_TRUE(runner_.Start());
  }

  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(runner_.Port()) + path;
  }

  // Starts a download and polls until its completion callback has run. The optional stays empty if
  // PollUntil reaches its deadline, so callers assert on it before reading the result.
  std::optional<DownloadResult> DownloadNow(const std::string& path, const std::string& dest,
                                            std::vector<float>* progress = nullptr) {
    std::optional<DownloadResult> got;
    client_.Download(
        Url(path), dest, {},
        [&](float p) {
          if (progress) progress->push_back(p);
        },
        [&](const DownloadResult& r) { got = r; });
    PollUntil(client_, [&] { return got.has_value(); });
    return got;
  }

  std::string payload_, png_, jpeg_;
  httplib::Server server_;
  // Declared after the server and the payload, hence destroyed before them: its destructor
  // releases a stalled handler and joins the listening thread while everything the handlers use
  // still exists.
  test::ServerRunner runner_{server_};
  test::TempFolder temp_;
  // Declared last so that it is destroyed first, ending its transfers while the server and the
  // temporary folder are still there.
  HttpClient client_;
};

// Runs its own loop instead of PollUntil because it has to count the progress callbacks made
// within each single Poll call.
TEST_F(HttpDownloadTest, DownloadWritesTheFileAndProgressReachesOne) {
  const std::string dest = temp_.File("big.bin");
  std::vector<float> progress;
  std::optional<DownloadResult> got;
  int mostInOnePoll = 0;
  int inThisPoll = 0;
  client_.Download(
      Url("/big"), dest, {},
      [&](float p) {
        progress.push_back(p);
        ++inThisPoll;
      },
      [&](const DownloadResult& r) { got = r; });
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!got && std::chrono::steady_clock::now() < deadline) {
    // Reset before every Poll, so the maximum taken afterwards is per call and not a running
    // total.
    inThisPoll = 0;
    client_.Poll();
    mostInOnePoll = std::max(mostInOnePoll, inThisPoll);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(got);
  EXPECT_TRUE(got->ok) << got->error;
  EXPECT_EQ(got->status, 200);
  EXPECT_EQ(got->path, dest);
  EXPECT_EQ(got->bytes, payload_.size());
  // Compared inside EXPECT_TRUE so that a mismatch does not print two 256 KiB binary strings.
  EXPECT_TRUE(test::ReadFile(dest) == payload_);
  EXPECT_FALSE(fs::exists(dest + ".part"));

  ASSERT_GE(progress.size(), 2u) << "the paced body should report progress before the end";
  EXPECT_EQ(progress.back(), 1.0f);
  for (size_t i = 0; i < progress.size(); ++i) {
    EXPECT_GE(progress[i], 0.0f);
    EXPECT_LE(progress[i], 1.0f);
    if (i > 0) {
      // Strictly greater: reporting the same fraction twice fails as well as going backwards.
      EXPECT_GT(progress[i], progress[i - 1]);
    }
  }
  // Exactly one means that progress did arrive and that several chunks received between two polls
  // were merged into one callback.
  EXPECT_EQ(mostInOnePoll, 1);
}

// Goes through five failures: a 404 to a new path, a 404 over an existing file, a refused
// connection, a folder that does not exist and an empty path. The log capture spans them all, and
// the error count at the end expects five.
TEST_F(HttpDownloadTest, FailedDownloadsLeaveNoFileAndKeepTheOldOne) {
  LogCapture log;
  const std::string fresh = temp_.File("fresh.bin");
  auto missing = DownloadNow("/missing", fresh);
  ASSERT_TRUE(missing);
  EXPECT_FALSE(missing->ok);
  EXPECT_EQ(missing->status, 404);
  EXPECT_EQ(missing->error, "HTTP 404");
  EXPECT_FALSE(fs::exists(fresh));
  EXPECT_FALSE(fs::exists(fresh + ".part"));

  const std::string old = temp_.File("old.bin");
  // The old content must survive, which rules out opening or truncating the destination before the
  // download has succeeded.
  test::WriteFile(old, "previous version");
  auto refused = DownloadNow("/missing", old);
  ASSERT_TRUE(refused);
  EXPECT_FALSE(refused->ok);
  EXPECT_EQ(test::ReadFile(old), "previous version");
  EXPECT_FALSE(fs::exists(old + ".part"));

  std::string closed = "http://127.0.0.1:" + std::to_string(test::ClosedPort()) + "/x";
  std::optional<DownloadResult> unreachable;
  client_.Download(closed, fresh, {}, {}, [&](const DownloadResult& r) { unreachable = r; });
  ASSERT_TRUE(PollUntil(client_, [&] { return unreachable.has_value(); }));
  EXPECT_FALSE(unreachable->ok);
  // Status 0 means that no HTTP response arrived, unlike the 404 above.
  EXPECT_EQ(unreachable->status, 0);
  EXPECT_FALSE(fs::exists(fresh));
  EXPECT_FALSE(fs::exists(fresh + ".part"));

  auto noFolder = DownloadNow("/big", temp_.File("no/such/folder/file.bin"));
  ASSERT_TRUE(noFolder);
  EXPECT_FALSE(noFolder->ok);
  EXPECT_NE(noFolder->error.find("cannot write"), std::string::npos) << noFolder->error;

  auto noPath = DownloadNow("/big", "");
  ASSERT_TRUE(noPath);
  EXPECT_FALSE(noPath->ok);
  EXPECT_EQ(log.Errors(), 5);
}

TEST_F(HttpDownloadTest, CancelledOrAbandonedDownloadsRemoveThePartFile) {
  const std::string dest = temp_.File("stalled.bin");
  const std::string part = dest + ".part";
  bool ran = false;
  HttpRequestId id = client_.Download(
      Url("/stall"), dest, {}, [&](float) { ran = true; }, [&](const DownloadResult&) { ran = true; });
  // Waiting for a part file with bytes in it proves that the transfer is really under way, so the
  // cancel does not merely drop a queued request.
  ASSERT_TRUE(PollUntil(client_, [&] { return fs::exists(part) && fs::file_size(part) > 0; }));
  ran = false;  // progress for the first chunk is fine; nothing may come after the cancel
  EXPECT_TRUE(client_.Cancel(id));
  // The removal is polled for, since the file may still exist for a moment after Cancel returns.
  EXPECT_TRUE(PollUntil(client_, [&] { return !fs::exists(part); }));
  EXPECT_FALSE(fs::exists(dest));
  EXPECT_FALSE(ran);

  // Cancel and start again to the same path at once: the old transfer must not spoil the new one.
  id = client_.Download(Url("/stall"), dest, {}, {}, [&](const DownloadResult&) { ran = true; });
  ASSERT_TRUE(PollUntil(client_, [&] { return fs::exists(part) && fs::file_size(part) > 0; }));
  EXPECT_TRUE(client_.Cancel(id));
  // No wait for the old part file here: both transfers use the same destination and the same part
  // name, so a late cleanup of the first could delete or corrupt the second's data.
  auto again = DownloadNow("/big", dest);
  ASSERT_TRUE(again);
  EXPECT_TRUE(again->ok) << again->error;
  EXPECT_TRUE(test::ReadFile(dest) == payload_);
  EXPECT_FALSE(fs::exists(part));
  EXPECT_FALSE(ran);

  const std::string abandoned = temp_.File("abandoned.bin");
  {
    // The inner scope makes the client's destructor run before the checks below it.
    HttpClient client;
    client.Download(Url("/stall"), abandoned, {}, {}, [&](const DownloadResult&) { ran = true; });
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    // This loop never calls Poll, so the part file has to be written without the polling thread's
    // help. Existence is tested first because file_size throws for a missing file.
    while (!(fs::exists(abandoned + ".part") && fs::file_size(abandoned + ".part") > 0) &&
           std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Separates success from an expired deadline; without it, the absence check after the scope
    // could pass although nothing was ever written.
    ASSERT_TRUE(fs::exists(abandoned + ".part"));
  }
  // Checked at once with no polling: the destructor must have removed the file by the time it
  // returns.
  EXPECT_FALSE(fs::exists(abandoned + ".part"));
  EXPECT_FALSE(fs::exists(abandoned));
  EXPECT_FALSE(ran);
}

TEST_F(HttpDownloadTest, PicturesDecodeOnThePollingThread) {
  for (const char* path : {"/png", "/jpeg"}) {
    std::optional<PictureResponse> got;
    std::thread::id thread;
    client_.GetPicture(Url(path), {}, [&](const PictureResponse& r) {
      got = r;
      // Recorded inside the callback and later compared with the test's own thread, the one that
      // calls Poll.
      thread = std::this_thread::get_id();
    });
    ASSERT_TRUE(PollUntil(client_, [&] { return got.has_value(); })) << path;
    EXPECT_EQ(thread, std::this_thread::get_id());
    ASSERT_TRUE(got->ok) << path << ": " << got->error;
    EXPECT_EQ(got->status, 200);
    EXPECT_EQ(got->width, 16);
    EXPECT_EQ(got->height, 8);
    EXPECT_EQ(got->bytes, std::string(path) == "/png" ? png_ : jpeg_);
    ASSERT_NE(got->surface, nullptr);
    // Column 2 lies in the red half and column 13 in the blue half, both well away from the edge
    // at x = 8 where JPEG may blend the colours.
    SDL_Color red = PixelAt(got->surface, 2, 3), blue = PixelAt(got->surface, 13, 6);
    // JPEG is lossy; PNG must match exactly.
    const int tolerance = std::string(path) == "/png" ? 0 : 40;
    EXPECT_NEAR(red.r, 255, tolerance) << path;
    EXPECT_NEAR(red.b, 0, tolerance) << path;
    EXPECT_NEAR(blue.r, 0, tolerance) << path;
    EXPECT_NEAR(blue.b, 255, tolerance) << path;
    // The surface outlives the callback and is released here, once per picture.
    SDL_FreeSurface(got->surface);
  }
}

// The two routes fail differently: /text answers successfully with bytes that do not decode, while
// /missing is a 404. Both must yield a null surface, zero width and an error text, with one logged
// error each.
TEST_F(HttpDownloadTest, BodiesThatAreNotPicturesFail) {
  LogCapture log;
  for (const char* path : {"/text", "/missing"}) {
    std::optional<PictureResponse> got;
    client_.GetPicture(Url(path), {}, [&](const PictureResponse& r) { got = r; });
    ASSERT_TRUE(PollUntil(client_, [&] { return got.has_value(); })) << path;
    EXPECT_FALSE(got->ok) << path;
    EXPECT_EQ(got->surface, nullptr) << path;
    EXPECT_EQ(got->width, 0);
    EXPECT_FALSE(got->error.empty());
  }
  EXPECT_TRUE(log.Contains("not a picture")) << log.Text();
  EXPECT_EQ(log.Errors(), 2);
}

}  // namespace
}  // namespace eng
