#pragma once
// The generic web client: text GET, form POST, picture GET and the network time reading, each
// returning a promise that resolves once, later, on the main loop:
//
//   Game::ServerMgr::Instance().WebGet(url).Then([](bool ok, const std::string& text) { ... });
//
// Requests go through the engine's HttpClient (its 30 s transfer and 10 s connect limits stay in
// force, so a request that never ends cannot hold up the start-up); results arrive inside
// HttpClient::Poll(). Anything that fails before a request exists (an empty or non-http(s)
// address) is reported from a routine of the world instead, so a caller that adds Then after the
// call still hears about it. A failure is the error line "Web失败 <address> <why>" and
// (false, "Error") — (false, null) for a picture.
//
// Main thread only.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/core/promise.h"
#include "engine/gfx/gfx.h"

namespace eng {
class HttpClient;
class World;
}  // namespace eng

namespace Common {

/// Named text fields of a form post, sent URL-encoded in this order.
using WebForm = std::vector<std::pair<std::string, std::string>>;

/// What every web control shares; BaseWebControl<T> adds the singleton.
class WebControl {
 public:
  WebControl() = default;
  virtual ~WebControl() = default;
  WebControl(const WebControl&) = delete;
  WebControl& operator=(const WebControl&) = delete;

  /// Called once, right after the singleton is made; nothing here.
  virtual void Init() {}

  /// GET `url`: (true, body) on a 2xx answer, else (false, "Error").
  Promise<bool, std::string> WebGet(std::string_view url);
  /// POST `form` to `url` as application/x-www-form-urlencoded; answers as WebGet.
  Promise<bool, std::string> WebPost(std::string_view url, const WebForm& form);
  /// GET a PNG or JPEG picture and make it a texture: (true, texture) or (false, null). Needs a
  /// renderer (the running engine's, or SetGfx).
  Promise<bool, eng::TexturePtr> WebGetTexture2D(std::string_view url);

  /// Takes a clock reading for TimeMgr. `isLocalTime`: the device clock, no request. Otherwise
  /// GETs `url`, whose whole answer must be a 32-bit signed decimal count of seconds since
  /// 1970-01-01 00:00 UTC ("1717171717"; no blanks, sign only "-", no decimal point). Resolves
  /// true when a reading was taken; TimeMgr::TimeConfirm() runs after the promise in every case.
  Promise<bool> SyncNewTime(std::string_view url, bool isLocalTime);

  /// The client requests go through; nullptr (usual) is the running engine's. For tests.
  static void SetHttpClient(eng::HttpClient* client);
  /// The renderer pictures become textures through; nullptr (usual) is the running engine's.
  static void SetGfx(eng::Gfx* gfx);

  /// True for an address this client will send: "http://…" or "https://…" (any letter case)
  /// with something after the scheme.
  static bool IsWebUrl(std::string_view url);
  /// Parses a network time answer as described at SyncNewTime; false for anything else.
  static bool ParseTimeAnswer(std::string_view text, int32_t& seconds);
};

/// `T` is the control class itself (`class ServerMgr : public BaseWebControl<ServerMgr>`); it
/// needs a default constructor reachable from here.
template <class T>
class BaseWebControl : public WebControl {
 public:
  /// The one control of class T, made on first use (which calls its Init) and kept for the run.
  static T& Instance() {
    static T* instance = [] {
      T* made = new T();  // never deleted: requests in flight may still refer to it at exit
      static_cast<WebControl*>(made)->Init();
      return made;
    }();
    return *instance;
  }

 protected:
  BaseWebControl() = default;
};

}  // namespace Common
