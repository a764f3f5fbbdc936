#pragma once
// Asynchronous HTTP on libcurl. Transfers run on one worker thread driving a curl multi handle;
// their results wait in a queue until the main loop calls HttpClient::Poll(), so every callback
// runs on the game's own thread and game code never has to lock anything.
//
// Security is not configurable: TLS peers and host names are always verified, only http and
// https are allowed (redirects included), and at most 5 redirects are followed.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct SDL_Surface;

namespace eng {

struct CurlLibrary;  // engine/web/curl_library.h

/// Where a client gets libcurl from: called once, on the client's worker thread; the function
/// table, or null with the reason in `error`. The default is SharedCurlLibrary.
using CurlLoader = const CurlLibrary* (*)(std::string* error);

/// Identifies one request of one HttpClient. Ids are never reused; 0 is never a valid id.
using HttpRequestId = uint64_t;

/// Name/value pairs: request headers and form fields.
using HttpFields = std::vector<std::pair<std::string, std::string>>;

/// Per-request settings. The defaults suit a game talking to its own servers.
struct HttpOptions {
  /// Limit for the whole transfer, in seconds; <= 0 means no limit. Usual: 30.
  float timeoutSeconds = 30.0f;
  /// Limit for name lookup plus connection (and TLS handshake), in seconds; <= 0 means curl's own
  /// default of 300. Usual: 10.
  float connectTimeoutSeconds = 10.0f;
  /// Extra request headers ("Authorization", "Bearer ..."). A name or value holding CR or LF, or a
  /// name holding ':' or nothing, fails the request rather than being sent.
  HttpFields headers;
  /// Bodies kept in memory (Get, PostForm, GetPicture) larger than this fail the request; Download
  /// writes to disk and ignores it. Usual: 32 MiB.
  size_t maxBodyBytes = size_t{32} << 20;
  /// When set, the server's chain must end at a certificate of this PEM file instead of the system
  /// store (pinned servers, tests). Verification itself cannot be turned off.
  std::string caBundlePath;
};

/// The answer to Get and PostForm.
struct HttpResponse {
  /// The transfer succeeded and the status is 2xx.
  bool ok = false;
  /// HTTP status of the last response (after redirects); 0 when none arrived.
  long status = 0;
  /// The response body, also for non-2xx answers (servers explain errors there).
  std::string body;
  /// Why ok is false ("HTTP 404", curl's explanation of a transport failure); empty when ok.
  std::string error;
};

/// The answer to GetPicture.
struct PictureResponse {
  /// The transfer succeeded, the status is 2xx and the body decoded as a PNG or JPEG picture.
  bool ok = false;
  long status = 0;
  /// The encoded picture as received.
  std::string bytes;
  /// Decoded size in pixels; 0 when not decoded.
  int width = 0;
  int height = 0;
  /// The decoded picture, or null. The callback owns it and must SDL_FreeSurface it.
  SDL_Surface* surface = nullptr;
  std::string error;
};

/// The answer to Download.
struct DownloadResult {
  /// The transfer succeeded, the status is 2xx and the file is in place at `path`.
  bool ok = false;
  long status = 0;
  /// The destination path the request was made with.
  std::string path;
  /// Bytes written to the file.
  uint64_t bytes = 0;
  std::string error;
};

using HttpCallback = std::function<void(const HttpResponse&)>;
using PictureCallback = std::function<void(const PictureResponse&)>;
using DownloadCallback = std::function<void(const DownloadResult&)>;
/// Download progress in [0, 1]; only called when the server announced the size, and always once
/// with 1 right before a successful DownloadCallback.
using ProgressCallback = std::function<void(float)>;

/// Runs HTTP requests off the main thread and hands results back in Poll(). Call every method
/// from one thread (the main loop); the class is not meant to be shared between threads.
/// Every request reports exactly once through its callback unless it is cancelled, and a
/// callback never runs anywhere but inside Poll(). Failures are also logged, with the query
/// part of the address left out so that tokens stay out of the log.
class HttpClient {
 public:
  /// Returns at once: libcurl is opened on the worker thread, and requests made before it is
  /// ready wait for it. When it cannot be opened every request fails with "web client
  /// unavailable: <reason>".
  HttpClient();
  /// A client on another source of libcurl (tests of the unavailable path).
  explicit HttpClient(CurlLoader loader);
  /// Stops the worker; pending requests are cancelled and their callbacks never run. Partial
  /// download files are removed.
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  /// GET `url`; `done` receives status and body.
  HttpRequestId Get(const std::string& url, const HttpOptions& options, HttpCallback done);

  /// POST `fields` to `url` as application/x-www-form-urlencoded (names and values are
  /// percent-encoded; UTF-8 goes byte by byte). Form encoding rather than multipart because our
  /// servers take small text fields and it is what every backend parses out of the box.
  HttpRequestId PostForm(const std::string& url, const HttpFields& fields, const HttpOptions& options,
                         HttpCallback done);

  /// GET a PNG or JPEG picture; the body is decoded with SDL_image on the Poll() thread (SDL's
  /// surfaces are not for worker threads). Any other body gives ok = false and an error.
  HttpRequestId GetPicture(const std::string& url, const HttpOptions& options, PictureCallback done);

  /// GET `url` into the file `destPath`. Bytes go to `destPath + ".part"`, which is renamed over
  /// `destPath` on success and removed on failure or cancellation, so `destPath` only ever holds
  /// a whole file (a download cancelled after its transfer ended keeps its finished file). The
  /// folder must exist. `progress` may be empty; it runs at most once per Poll(). A download may be
  /// cancelled and started again to the same path; two running at once to one path may not.
  HttpRequestId Download(const std::string& url, const std::string& destPath, const HttpOptions& options,
                         ProgressCallback progress, DownloadCallback done);

  /// Drops a request: its callbacks never run and its transfer is stopped. Returns false when the
  /// id is unknown or has already reported (also when called from its own callback).
  bool Cancel(HttpRequestId id);

  /// Runs the callbacks of every request that progressed or finished since the last call, on the
  /// calling thread. Callbacks may start and cancel requests. Returns the number of callbacks run.
  int Poll();

  /// Requests whose done callback has not run yet (and that were not cancelled).
  size_t PendingCount() const;
  bool IsPending(HttpRequestId id) const;

  /// The User-Agent header of requests started from now on. Usual: "puzzles/0.1".
  const std::string& UserAgent() const;
  void SetUserAgent(std::string userAgent);

  /// The form body PostForm sends for `fields` ("a=1&b=x%20y").
  static std::string EncodeForm(const HttpFields& fields);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

/// `url` without user name, password, query and fragment: the form safe to write in a log.
std::string RedactUrl(const std::string& url);

}  // namespace eng
