/*
 * Turns text GETs, form posts and picture GETs into promises, and hands clock readings to TimeMgr.
 * A request first checks its address and client: a failed check is logged at once and resolved by
 * a world routine a frame later, while a sent request resolves from the client's callback. The
 * time sync is built on the text GET, so both failure routes reach it too. The only shared state
 * is two static override pointers, for client and renderer, which win over the running engine's.
 */
#include "common/web/base_web_control.h"

#include <SDL.h>

#include <cctype>
#include <charconv>
#include <functional>

#include "common/web/time_mgr.h"
#include "engine/core/log.h"
#include "engine/core/routine.h"
#include "engine/core/world.h"
#include "engine/runtime/engine.h"
#include "engine/web/http_client.h"

namespace Common {

namespace {

eng::HttpClient*& TestClient() {
  static eng::HttpClient* client = nullptr;
  return client;
}

eng::Gfx*& TestGfx() {
  static eng::Gfx* gfx = nullptr;
  return gfx;
}

// Looked up afresh for every request, so an override set later affects only requests started after
// it. Null when there is neither an override nor a running engine; callers must check.
eng::HttpClient* Client() {
  if (TestClient()) return TestClient();
  eng::Engine* engine = eng::Engine::Current();
  return engine ? &engine->Http() : nullptr;
}

eng::Gfx* Renderer() {
  if (TestGfx()) return TestGfx();
  eng::Engine* engine = eng::Engine::Current();
  // The world is asked for the service first, so GetGfx() is reached only when a renderer is
  // there.
  return engine && engine->GetWorld().Service<eng::Gfx>() ? &engine->GetGfx() : nullptr;
}

// Addresses go into the log without their query part, which may carry tokens.
void LogWebFailure(std::string_view url, const std::string& why) {
  eng::LogError("Web失败 " + eng::RedactUrl(std::string(url)) + " " + why);
}

// `action` is taken by value so that it lives in the coroutine's frame across the wait; a
// reference could dangle by the time it runs.
eng::Routine NextFrameIE(std::function<void()> action) {
  co_await eng::NextFrame{};
  action();
}

// Runs `action` after the next frame's Update on the current world, never inside this call, so
// a caller that adds Then after starting a request still sees the outcome. False (logged) when
// there is no world: nothing would ever run it.
bool RunNextFrame(std::function<void()> action) {
  eng::World* world = eng::World::Current();
  if (!world) {
    eng::LogError("web control: no world to report on; the request is dropped");
    return false;
  }
  world->Routines().Start({}, NextFrameIE(std::move(action)));
  return true;
}

// The failures found before any request: reported one frame later, exactly like a failed one.
template <class Payload>
void FailLater(Promise<bool, Payload> promise, std::string_view url, const std::string& why,
               Payload payload) {
  LogWebFailure(url, why);
  RunNextFrame([promise, payload]() mutable { promise.Resolve(false, payload); });
}

std::string WhyNotSent(std::string_view url) {
  return url.empty() ? "empty address" : "not an http(s) address";
}

// Text GET and form POST share the answer handling.
eng::HttpCallback TextAnswer(Promise<bool, std::string> promise, std::string url) {
  // The callback owns its copy of the address, because the view given to WebGet or WebPost may be
  // gone when the answer arrives.
  return [promise, url = std::move(url)](const eng::HttpResponse& res) mutable {
    if (!res.ok) {
      LogWebFailure(url, res.error.empty() ? "failed" : res.error);
      promise.Resolve(false, std::string("Error"));
      return;
    }
    promise.Resolve(true, res.body);
  };
}

}  // namespace

void WebControl::SetHttpClient(eng::HttpClient* client) { TestClient() = client; }
void WebControl::SetGfx(eng::Gfx* gfx) { TestGfx() = gfx; }

bool WebControl::IsWebUrl(std::string_view url) {
  auto startsWith = [url](std::string_view scheme) {
    if (url.size() <= scheme.size()) return false;
    for (size_t i = 0; i < scheme.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
    return true;
  };
  return startsWith("http://") || startsWith("https://");
}

bool WebControl::ParseTimeAnswer(std::string_view text, int32_t& seconds) {
  // from_chars takes no blanks and no '+', and stops at a '.', which the end test then refuses.
  int32_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Empty text and values beyond 32 bits, such as "2147483648", set `ec`. `seconds` is written
  // only after both tests pass, so a refused answer leaves the caller's value alone.
  if (ec != std::errc() || end != text.data() + text.size()) return false;
  seconds = value;
  return true;
}

Promise<bool, std::string> WebControl::WebGet(std::string_view url) {
  Promise<bool, std::string> promise;
  eng::HttpClient* client = Client();
  if (!IsWebUrl(url) || !client) {
    // A missing client is the reason logged even when the address is bad as well.
    FailLater(promise, url, client ? WhyNotSent(url) : "no web client", std::string("Error"));
    return promise;
  }
  client->Get(std::string(url), eng::HttpOptions{}, TextAnswer(promise, std::string(url)));
  return promise;
}

Promise<bool, std::string> WebControl::WebPost(std::string_view url, const WebForm& form) {
  Promise<bool, std::string> promise;
  eng::HttpClient* client = Client();
  if (!IsWebUrl(url) || !client) {
    FailLater(promise, url, client ? WhyNotSent(url) : "no web client", std::string("Error"));
    return promise;
  }
  client->PostForm(std::string(url), form, eng::HttpOptions{}, TextAnswer(promise, std::string(url)));
  return promise;
}

Promise<bool, eng::TexturePtr> WebControl::WebGetTexture2D(std::string_view url) {
  Promise<bool, eng::TexturePtr> promise;
  eng::HttpClient* client = Client();
  if (!IsWebUrl(url) || !client) {
    FailLater(promise, url, client ? WhyNotSent(url) : "no web client", eng::TexturePtr());
    return promise;
  }
  client->GetPicture(std::string(url), eng::HttpOptions{},
                     [promise, url = std::string(url)](const eng::PictureResponse& res) mutable {
                       // A null `texture` marks failure from here on; `why` starts with the
                       // transfer's error and is replaced when a later step fails.
                       eng::TexturePtr texture;
                       std::string why = res.error.empty() ? "failed" : res.error;
                       if (res.ok && res.surface) {
                         if (eng::Gfx* gfx = Renderer()) {
                           texture = gfx->TextureFromSurface(res.surface, eng::RedactUrl(url));
                           if (!texture) why = "the picture could not become a texture";
                         } else {
                           why = "no renderer for the picture";
                         }
                       }
                       // The callback must release the surface on success and failure alike, and
                       // only after TextureFromSurface has read it.
                       if (res.surface) SDL_FreeSurface(res.surface);
                       if (!texture) {
                         LogWebFailure(url, why);
                         promise.Resolve(false, eng::TexturePtr());
                         return;
                       }
                       promise.Resolve(true, texture);
                     });
  return promise;
}

Promise<bool> WebControl::SyncNewTime(std::string_view url, bool isLocalTime) {
  Promise<bool> promise;
  if (isLocalTime) {
    eng::LogInfo("使用本地时间");
    // The clock is read and stored during this call; only the promise and the confirmation wait
    // for the next frame.
    TimeMgr::Instance().SyncTime(DateTime::Now(), false);
    RunNextFrame([promise]() mutable {
      promise.Resolve(true);
      TimeMgr::Instance().TimeConfirm();
    });
    return promise;
  }
  WebGet(url).Then([promise](bool ok, const std::string& text) mutable {
    bool synced = false;
    if (!ok) {
      eng::LogError("获取网络时间失败");
    } else {
      int32_t seconds = 0;
      if (ParseTimeAnswer(text, seconds)) {
        // The count is added to the epoch: "86400" gives 1970-01-02 00:00:00 UTC.
        DateTime reading = DateTime::FromParts(1970, 1, 1, 0, 0, 0, 0, DateTimeKind::Utc).AddSeconds(seconds);
        TimeMgr::Instance().SyncTime(reading, false);
        synced = true;
      } else {
        // The answer may be anything (an error page): only its length goes into the log.
        eng::LogError("获取网络时间失败 the answer is not a whole number of seconds (" +
                      std::to_string(text.size()) + " bytes)");
      }
    }
    // Resolved before TimeConfirm() on failure too, so start-up code waiting for the confirmation
    // is not held up by a bad answer.
    promise.Resolve(synced);
    TimeMgr::Instance().TimeConfirm();
  });
  return promise;
}

}  // namespace Common
