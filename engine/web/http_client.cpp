#include "engine/web/http_client.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "engine/core/log.h"
#include "engine/gfx/image_library.h"
#include "engine/web/curl_library.h"

namespace eng {
namespace {

enum class Kind { Get, Post, Picture, Download };

const char* KindName(Kind k) {
  switch (k) {
    case Kind::Get:
      return "GET";
    case Kind::Post:
      return "POST";
    case Kind::Picture:
      return "GET picture";
    case Kind::Download:
      return "download";
  }
  return "?";
}

// Form encoding as curl_easy_escape does it: every byte but A-Z a-z 0-9 - . _ ~ becomes %XX with
// upper-case hex, so '+' and ' ' cannot be confused and UTF-8 goes byte by byte.
void AppendPercentEncoded(std::string& out, const std::string& s) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (char ch : s) {
    unsigned char c = static_cast<unsigned char>(ch);
    bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                 c == '.' || c == '_' || c == '~';
    if (plain) {
      out += ch;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0x0F];
    }
  }
}

long Millis(float seconds) {
  if (!(seconds > 0.0f)) return 0;
  return std::max(1L, std::lround(static_cast<double>(seconds) * 1000.0));
}

bool HasLineBreak(const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; }

void RemoveQuietly(const std::string& path) {
  if (path.empty()) return;
  std::error_code ec;
  std::filesystem::remove(path, ec);
}

}  // namespace

struct HttpClient::Impl {
  // What the worker hands back to the main thread when a transfer ends.
  struct Finished {
    HttpRequestId id = 0;
    Kind kind = Kind::Get;
    bool transportOk = false;
    long status = 0;
    std::string body;
    std::string error;
    uint64_t bytes = 0;
  };

  // One transfer while the worker owns it. Heap-allocated so curl's pointers into it stay valid.
  struct Job {
    HttpRequestId id = 0;
    Kind kind = Kind::Get;
    std::string url;
    HttpOptions options;
    HttpFields fields;
    std::string destPath;
    std::string userAgent;

    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string postBody;
    std::string body;
    std::string partPath;
    FILE* file = nullptr;
    uint64_t bytes = 0;
    bool tooLarge = false;
    bool writeFailed = false;
    float lastProgress = -1.0f;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    Impl* owner = nullptr;
    // Set by the worker before it makes `easy` or `headers`.
    const CurlLibrary* curl = nullptr;

    ~Job() {
      if (file) std::fclose(file);
      if (headers) curl->slistFreeAll(headers);
      if (easy) curl->easyCleanup(easy);
    }
  };

  // Main-thread bookkeeping of a request that has not reported yet.
  struct Pending {
    Kind kind = Kind::Get;
    std::string url;
    std::string destPath;
    HttpCallback done;
    PictureCallback pictureDone;
    DownloadCallback downloadDone;
    ProgressCallback progress;
    float lastProgress = -1.0f;
  };

  // Main thread only.
  std::unordered_map<HttpRequestId, Pending> pending;
  HttpRequestId nextId = 1;
  std::string userAgent = "puzzles/0.1";

  // The worker opens libcurl and makes the multi handle; until it has, requests wait in
  // `incoming` and cancels in `cancels`. Loading takes milliseconds, which the engine's start
  // must not spend on its own thread.
  enum class State { Loading, Ready, Unavailable };

  CurlLoader loader = nullptr;

  // Shared with the worker, under `mutex`.
  std::mutex mutex;
  std::vector<std::unique_ptr<Job>> incoming;
  std::vector<HttpRequestId> cancels;
  std::vector<Finished> finished;
  std::unordered_map<HttpRequestId, float> progress;
  bool stop = false;
  State state = State::Loading;
  // "web client unavailable: <reason>", the error of every request once Unavailable.
  std::string unavailable;

  // Written once by the worker, under `mutex`, when it turns Ready. The worker then uses them
  // freely; the main thread only under `mutex` and only when Ready, to wake the worker.
  const CurlLibrary* curl = nullptr;
  CURLM* multi = nullptr;

  // Worker only.
  std::unordered_map<HttpRequestId, std::unique_ptr<Job>> active;
  std::thread worker;

  explicit Impl(CurlLoader l) : loader(l) {
    worker = std::thread([this] { Run(); });
  }

  ~Impl() {
    {
      std::lock_guard<std::mutex> lock(mutex);
      stop = true;
      WakeLocked();
    }
    if (worker.joinable()) worker.join();
  }

  // With `mutex` held: the worker sees new work at once instead of at its next poll timeout. A
  // worker that is still loading reads the queues right after it is done.
  void WakeLocked() {
    if (state == State::Ready) curl->multiWakeup(multi);
  }

  static Finished UnavailableResult(HttpRequestId id, Kind kind, const std::string& error) {
    Finished f;
    f.id = id;
    f.kind = kind;
    f.error = error;
    return f;
  }

  HttpRequestId Submit(std::unique_ptr<Job> job, Pending record) {
    HttpRequestId id = nextId++;
    job->id = id;
    job->userAgent = userAgent;
    job->owner = this;
    record.kind = job->kind;
    record.url = job->url;
    record.destPath = job->destPath;
    pending.emplace(id, std::move(record));
    std::lock_guard<std::mutex> lock(mutex);
    if (state == State::Unavailable) {
      finished.push_back(UnavailableResult(id, job->kind, unavailable));
      return id;
    }
    incoming.push_back(std::move(job));
    WakeLocked();
    return id;
  }

  // ---- worker thread ----

  // Opens libcurl and makes the multi handle; false, with every queued request failed and the
  // client turned Unavailable, when either fails.
  bool Open() {
    std::string why;
    const CurlLibrary* lib = loader ? loader(&why) : nullptr;
    CURLM* m = lib ? lib->multiInit() : nullptr;
    if (m) {
      std::lock_guard<std::mutex> lock(mutex);
      curl = lib;
      multi = m;
      state = State::Ready;
      return true;
    }
    if (lib) why = "curl_multi_init failed";
    if (why.empty()) why = "unknown reason";
    std::string error = "web client unavailable: " + why;
    LogError("http: " + error);
    std::lock_guard<std::mutex> lock(mutex);
    state = State::Unavailable;
    unavailable = error;
    for (auto& job : incoming) {
      if (std::find(cancels.begin(), cancels.end(), job->id) == cancels.end())
        finished.push_back(UnavailableResult(job->id, job->kind, error));
    }
    incoming.clear();
    cancels.clear();
    return false;
  }

  void Run() {
    if (!Open()) return;
    std::vector<std::unique_ptr<Job>> newJobs;
    std::vector<HttpRequestId> newCancels;
    for (;;) {
      {
        std::lock_guard<std::mutex> lock(mutex);
        if (stop) break;
        newJobs.swap(incoming);
        newCancels.swap(cancels);
      }
      // Cancels first: a download cancelled and started again to the same path must lose its old
      // ".part" before the new one is opened.
      for (HttpRequestId id : newCancels) Drop(id);
      for (auto& job : newJobs) {
        if (std::find(newCancels.begin(), newCancels.end(), job->id) == newCancels.end())
          Start(std::move(job));
      }
      newJobs.clear();
      newCancels.clear();

      int running = 0;
      curl->multiPerform(multi, &running);
      int left = 0;
      while (CURLMsg* msg = curl->multiInfoRead(multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        Job* job = nullptr;
        curl->easyGetinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&job));
        if (job) Finish(job->id, msg->data.result);
      }
      curl->multiPoll(multi, nullptr, 0, 1000, nullptr);
    }
    while (!active.empty()) Drop(active.begin()->first);
    // Only the destructor sets `stop`, and it wakes no one after that, so nothing else can be
    // using the handle now.
    curl->multiCleanup(multi);
  }

  void Report(Finished f) {
    std::lock_guard<std::mutex> lock(mutex);
    finished.push_back(std::move(f));
  }

  void Fail(const Job& job, std::string error) {
    Finished f;
    f.id = job.id;
    f.kind = job.kind;
    f.error = std::move(error);
    Report(std::move(f));
  }

  static size_t OnWrite(char* data, size_t size, size_t count, void* user) {
    Job* job = static_cast<Job*>(user);
    size_t n = size * count;
    if (job->kind == Kind::Download) {
      if (std::fwrite(data, 1, n, job->file) != n) {
        job->writeFailed = true;
        return 0;
      }
      job->bytes += n;
      return n;
    }
    if (job->body.size() + n > job->options.maxBodyBytes) {
      job->tooLarge = true;
      return 0;
    }
    job->body.append(data, n);
    return n;
  }

  static int OnProgress(void* user, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t, curl_off_t) {
    Job* job = static_cast<Job*>(user);
    if (dlTotal <= 0) return 0;
    float p =
        std::clamp(static_cast<float>(static_cast<double>(dlNow) / static_cast<double>(dlTotal)), 0.0f, 1.0f);
    if (p <= job->lastProgress) return 0;
    job->lastProgress = p;
    std::lock_guard<std::mutex> lock(job->owner->mutex);
    job->owner->progress[job->id] = p;
    return 0;
  }

  // Every option whose failure would weaken the request fails it instead.
  bool Configure(Job& job, std::string& error) {
    CURL* e = job.easy;
    const HttpOptions& o = job.options;
    auto set = [&](CURLoption opt, auto value, const char* what) {
      CURLcode rc = curl->easySetopt(e, opt, value);
      if (rc != CURLE_OK && error.empty())
        error = std::string("cannot set ") + what + ": " + curl->easyStrerror(rc);
      return rc == CURLE_OK;
    };
    set(CURLOPT_URL, job.url.c_str(), "address");
    set(CURLOPT_PRIVATE, static_cast<void*>(&job), "private");
    set(CURLOPT_ERRORBUFFER, job.errorBuffer, "error buffer");
    set(CURLOPT_NOSIGNAL, 1L, "nosignal");
    set(CURLOPT_PROTOCOLS_STR, "http,https", "protocols");
    set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https", "redirect protocols");
    set(CURLOPT_FOLLOWLOCATION, 1L, "redirects");
    set(CURLOPT_MAXREDIRS, 5L, "redirect limit");
    set(CURLOPT_SSL_VERIFYPEER, 1L, "peer verification");
    set(CURLOPT_SSL_VERIFYHOST, 2L, "host verification");
    if (!o.caBundlePath.empty()) set(CURLOPT_CAINFO, o.caBundlePath.c_str(), "CA bundle");
    set(CURLOPT_TIMEOUT_MS, Millis(o.timeoutSeconds), "timeout");
    set(CURLOPT_CONNECTTIMEOUT_MS, Millis(o.connectTimeoutSeconds), "connect timeout");
    if (!job.userAgent.empty()) set(CURLOPT_USERAGENT, job.userAgent.c_str(), "user agent");
    set(CURLOPT_WRITEFUNCTION, &Impl::OnWrite, "write function");
    set(CURLOPT_WRITEDATA, static_cast<void*>(&job), "write data");

    for (const auto& [name, value] : o.headers) {
      if (name.empty() || name.find(':') != std::string::npos || HasLineBreak(name) || HasLineBreak(value)) {
        if (error.empty()) error = "refused malformed header \"" + name.substr(0, 40) + "\"";
        return false;
      }
      // "Name;" is curl's way to send a header with an empty value.
      std::string line = value.empty() ? name + ";" : name + ": " + value;
      curl_slist* next = curl->slistAppend(job.headers, line.c_str());
      if (!next) {
        if (error.empty()) error = "out of memory for headers";
        return false;
      }
      job.headers = next;
    }

    if (job.kind == Kind::Post) {
      job.postBody = EncodeForm(job.fields);
      set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(job.postBody.size()), "body size");
      set(CURLOPT_POSTFIELDS, job.postBody.c_str(), "body");
      // Small forms gain nothing from waiting for "100 Continue".
      curl_slist* next = curl->slistAppend(job.headers, "Expect:");
      if (next) job.headers = next;
    }
    if (job.headers) set(CURLOPT_HTTPHEADER, job.headers, "headers");

    if (job.kind == Kind::Download) {
      // Error pages must not land in the file.
      set(CURLOPT_FAILONERROR, 1L, "fail on error");
      set(CURLOPT_NOPROGRESS, 0L, "progress");
      set(CURLOPT_XFERINFOFUNCTION, &Impl::OnProgress, "progress function");
      set(CURLOPT_XFERINFODATA, static_cast<void*>(&job), "progress data");
    } else {
      curl_off_t limit = static_cast<curl_off_t>(std::min<uint64_t>(o.maxBodyBytes, INT64_MAX));
      set(CURLOPT_MAXFILESIZE_LARGE, limit, "size limit");
    }
    return error.empty();
  }

  void Start(std::unique_ptr<Job> job) {
    if (job->url.empty()) return Fail(*job, "empty address");
    job->curl = curl;
    job->easy = curl->easyInit();
    if (!job->easy) return Fail(*job, "curl_easy_init failed");
    if (job->kind == Kind::Download) {
      if (job->destPath.empty()) return Fail(*job, "no destination path");
      job->partPath = job->destPath + ".part";
      job->file = std::fopen(job->partPath.c_str(), "wb");
      if (!job->file) return Fail(*job, "cannot write " + job->partPath);
    }
    std::string error;
    if (!Configure(*job, error)) {
      Cleanup(*job);
      return Fail(*job, error);
    }
    CURLMcode mc = curl->multiAddHandle(multi, job->easy);
    if (mc != CURLM_OK) {
      Cleanup(*job);
      return Fail(*job, std::string("cannot start transfer: ") + curl->multiStrerror(mc));
    }
    HttpRequestId id = job->id;
    active.emplace(id, std::move(job));
  }

  // Closes the file of a job that will not complete and removes its partial download.
  static void Cleanup(Job& job) {
    if (job.file) {
      std::fclose(job.file);
      job.file = nullptr;
    }
    RemoveQuietly(job.partPath);
    job.partPath.clear();
  }

  void Drop(HttpRequestId id) {
    auto it = active.find(id);
    if (it == active.end()) return;
    curl->multiRemoveHandle(multi, it->second->easy);
    Cleanup(*it->second);
    active.erase(it);
  }

  void Finish(HttpRequestId id, CURLcode result) {
    auto it = active.find(id);
    if (it == active.end()) return;
    std::unique_ptr<Job> job = std::move(it->second);
    active.erase(it);
    curl->multiRemoveHandle(multi, job->easy);

    Finished f;
    f.id = job->id;
    f.kind = job->kind;
    f.transportOk = result == CURLE_OK;
    curl->easyGetinfo(job->easy, CURLINFO_RESPONSE_CODE, &f.status);
    if (result == CURLE_HTTP_RETURNED_ERROR) {
      // Downloads fail on error statuses inside curl; the status itself tells the story.
      f.transportOk = true;
    } else if (!f.transportOk) {
      if (job->tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
        f.error = "response larger than " + std::to_string(job->options.maxBodyBytes) + " bytes";
      } else if (job->writeFailed) {
        f.error = "cannot write " + job->partPath;
      } else {
        f.error = job->errorBuffer[0] ? job->errorBuffer : curl->easyStrerror(result);
      }
    }
    f.body = std::move(job->body);
    f.bytes = job->bytes;
    if (job->kind == Kind::Download) {
      bool closedOk = job->file && std::fclose(job->file) == 0;
      job->file = nullptr;
      if (f.transportOk && !closedOk && f.error.empty()) {
        f.transportOk = false;
        f.error = "cannot write " + job->partPath;
      }
      // Renamed here rather than in Poll so that every file operation on a path happens on this
      // thread, in request order.
      if (f.transportOk && f.status >= 200 && f.status < 300) {
        std::error_code ec;
        std::filesystem::rename(job->partPath, job->destPath, ec);
        if (ec) {
          f.transportOk = false;
          f.error = "cannot move download into " + job->destPath + ": " + ec.message();
        }
      }
      if (!f.transportOk || f.status < 200 || f.status >= 300) RemoveQuietly(job->partPath);
      job->partPath.clear();
    }
    Report(std::move(f));
  }

  // ---- main thread ----

  static std::string StatusError(const Finished& f) {
    if (!f.transportOk) return f.error.empty() ? "transfer failed" : f.error;
    if (f.status < 200 || f.status >= 300) return "HTTP " + std::to_string(f.status);
    return {};
  }

  static void Decode(PictureResponse& r) {
    if (r.bytes.size() > static_cast<size_t>(INT32_MAX)) {
      r.error = "not a picture: too large";
      return;
    }
    std::string unavailable;
    const ImageLibrary* img = LoadImageLibrary(&unavailable);
    if (!img) {
      r.error = "not a picture: " + unavailable;
      return;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(r.bytes.data(), static_cast<int>(r.bytes.size()));
    if (!rw) {
      r.error = std::string("not a picture: ") + SDL_GetError();
      return;
    }
    const char* type = img->isPNG(rw) ? "PNG" : img->isJPG(rw) ? "JPG" : nullptr;
    if (!type) {
      SDL_RWclose(rw);
      r.error = "not a picture: the body is neither PNG nor JPEG";
      return;
    }
    r.surface = img->loadTyped_RW(rw, 1, type);
    if (!r.surface) {
      r.error = std::string("not a picture: ") + SDL_GetError();
      return;
    }
    r.width = r.surface->w;
    r.height = r.surface->h;
    r.ok = true;
  }

  int Deliver(Finished& f) {
    auto it = pending.find(f.id);
    if (it == pending.end()) return 0;  // cancelled after the transfer ended
    Pending rec = std::move(it->second);
    pending.erase(it);
    std::string error = StatusError(f);
    int ran = 0;
    switch (rec.kind) {
      case Kind::Get:
      case Kind::Post: {
        HttpResponse r;
        r.status = f.status;
        r.body = std::move(f.body);
        r.ok = error.empty();
        r.error = error;
        if (!r.ok)
          LogError(std::string("http: ") + KindName(rec.kind) + " " + RedactUrl(rec.url) +
                   " failed: " + error);
        if (rec.done) {
          rec.done(r);
          ran = 1;
        }
        break;
      }
      case Kind::Picture: {
        PictureResponse r;
        r.status = f.status;
        r.bytes = std::move(f.body);
        r.error = error;
        if (error.empty()) Decode(r);
        if (!r.ok) LogError("http: picture " + RedactUrl(rec.url) + " failed: " + r.error);
        if (rec.pictureDone) {
          rec.pictureDone(r);
          ran = 1;
        } else if (r.surface) {
          SDL_FreeSurface(r.surface);
        }
        break;
      }
      case Kind::Download: {
        DownloadResult r;
        r.status = f.status;
        r.path = rec.destPath;
        r.bytes = f.bytes;
        r.error = error;
        r.ok = error.empty();
        if (!r.ok) LogError("http: download " + RedactUrl(rec.url) + " failed: " + r.error);
        if (r.ok && rec.progress && rec.lastProgress < 1.0f) {
          rec.progress(1.0f);
          ++ran;
        }
        if (rec.downloadDone) {
          rec.downloadDone(r);
          ++ran;
        }
        break;
      }
    }
    return ran;
  }

  int Poll() {
    std::vector<Finished> done;
    std::unordered_map<HttpRequestId, float> moved;
    {
      std::lock_guard<std::mutex> lock(mutex);
      done.swap(finished);
      moved.swap(progress);
    }
    // A request that also finished in this batch gets its final progress from Deliver instead, so
    // that no request sees two progress calls in one Poll.
    for (const Finished& f : done) moved.erase(f.id);
    int ran = 0;
    for (const auto& [id, value] : moved) {
      auto it = pending.find(id);
      if (it == pending.end() || !it->second.progress || value <= it->second.lastProgress) continue;
      it->second.lastProgress = value;
      // A copy: the callback may start requests, which can move the map's elements.
      ProgressCallback cb = it->second.progress;
      cb(value);
      ++ran;
    }
    for (Finished& f : done) ran += Deliver(f);
    return ran;
  }

  bool Cancel(HttpRequestId id) {
    if (pending.erase(id) == 0) return false;
    std::lock_guard<std::mutex> lock(mutex);
    // Once Unavailable nothing runs; the request's result is dropped in Deliver.
    if (state != State::Unavailable) {
      cancels.push_back(id);
      WakeLocked();
    }
    return true;
  }
};

HttpClient::HttpClient() : HttpClient(&SharedCurlLibrary) {}
HttpClient::HttpClient(CurlLoader loader) : impl_(std::make_unique<Impl>(loader)) {}
HttpClient::~HttpClient() = default;

HttpRequestId HttpClient::Get(const std::string& url, const HttpOptions& options, HttpCallback done) {
  auto job = std::make_unique<Impl::Job>();
  job->kind = Kind::Get;
  job->url = url;
  job->options = options;
  Impl::Pending rec;
  rec.done = std::move(done);
  return impl_->Submit(std::move(job), std::move(rec));
}

HttpRequestId HttpClient::PostForm(const std::string& url, const HttpFields& fields,
                                   const HttpOptions& options, HttpCallback done) {
  auto job = std::make_unique<Impl::Job>();
  job->kind = Kind::Post;
  job->url = url;
  job->options = options;
  job->fields = fields;
  Impl::Pending rec;
  rec.done = std::move(done);
  return impl_->Submit(std::move(job), std::move(rec));
}

HttpRequestId HttpClient::GetPicture(const std::string& url, const HttpOptions& options,
                                     PictureCallback done) {
  auto job = std::make_unique<Impl::Job>();
  job->kind = Kind::Picture;
  job->url = url;
  job->options = options;
  Impl::Pending rec;
  rec.pictureDone = std::move(done);
  return impl_->Submit(std::move(job), std::move(rec));
}

HttpRequestId HttpClient::Download(const std::string& url, const std::string& destPath,
                                   const HttpOptions& options, ProgressCallback progress,
                                   DownloadCallback done) {
  auto job = std::make_unique<Impl::Job>();
  job->kind = Kind::Download;
  job->url = url;
  job->destPath = destPath;
  job->options = options;
  Impl::Pending rec;
  rec.progress = std::move(progress);
  rec.downloadDone = std::move(done);
  return impl_->Submit(std::move(job), std::move(rec));
}

bool HttpClient::Cancel(HttpRequestId id) { return impl_->Cancel(id); }
int HttpClient::Poll() { return impl_->Poll(); }
size_t HttpClient::PendingCount() const { return impl_->pending.size(); }
bool HttpClient::IsPending(HttpRequestId id) const { return impl_->pending.count(id) != 0; }
const std::string& HttpClient::UserAgent() const { return impl_->userAgent; }
void HttpClient::SetUserAgent(std::string userAgent) { impl_->userAgent = std::move(userAgent); }

std::string HttpClient::EncodeForm(const HttpFields& fields) {
  std::string out;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i) out += '&';
    AppendPercentEncoded(out, fields[i].first);
    out += '=';
    AppendPercentEncoded(out, fields[i].second);
  }
  return out;
}

std::string RedactUrl(const std::string& url) {
  std::string out = url.substr(0, url.find_first_of("?#"));
  size_t scheme = out.find("://");
  size_t hostStart = scheme == std::string::npos ? 0 : scheme + 3;
  size_t hostEnd = out.find('/', hostStart);
  size_t at = out.rfind('@', hostEnd == std::string::npos ? std::string::npos : hostEnd);
  if (at != std::string::npos && at >= hostStart) out.erase(hostStart, at + 1 - hostStart);
  return out;
}

}  // namespace eng
