#pragma once
// The engine: one object that owns the window (or the off-screen picture), the world and every
// system, and runs the frame loop. The desktop program, the tests and the tools all start here.
//
// Frame order: time; input events; host messages and web completions; physics steps; Start of
// new components; screen events; Update; routines; tweens; LateUpdate; animation; layout and
// drawing; end-of-frame routines; destruction; scene switches; the key-value store's commit.
#include <functional>
#include <memory>
#include <string>

#include "engine/audio/audio_system.h"
#include "engine/core/math.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/gfx/gfx.h"
#include "engine/host/host.h"
#include "engine/host/host_messages.h"
#include "engine/input/pointer.h"
#include "engine/physics/physics_world.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite_library.h"
#include "engine/runtime/audio_source.h"
#include "engine/runtime/physics_components.h"
#include "engine/store/kv_store.h"
#include "engine/text/font_library.h"
#include "engine/text/text_cache.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_system.h"
#include "engine/web/http_client.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Window;

namespace eng {

struct EngineConfig {
  int renderWidth = 1080;  ///< the picture the game draws, in pixels (portrait)
  int renderHeight = 1920;
  /// Safe-area insets in render pixels (a phone's notch and rounded corners).
  float safeTop = 0, safeBottom = 0, safeLeft = 0, safeRight = 0;
  bool headless = false;       ///< no window: an off-screen picture, no sound device
  bool deterministic = false;  ///< fixed 1/60 s frames (headless implies it)
  std::string title = "Puzzles";
  std::string contentDir = "content";  ///< scene descriptions under <contentDir>/scenes
  std::string generatedDir;            ///< what the build made: <dir>/atlases, <dir>/sounds
  std::string dataDir;                 ///< the player's data; empty: no store file (memory only)
  int windowWidth = 540, windowHeight = 960;
};

class Engine {
 public:
  explicit Engine(EngineConfig config);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  /// Opens SDL, the window or off-screen picture, audio, the store and every system.
  bool Init();
  /// Runs one frame. `realSeconds` < 0 measures the wall clock.
  void Frame(double realSeconds = -1);
  /// Interactive loop at the target frame rate until Quit or the window closes.
  void Run();
  void Quit() { quit_ = true; }
  bool QuitRequested() const { return quit_; }
  /// Quits because the game cannot go on (a screen it cannot do without does not load): logs
  /// `why` as an error and, with a window, shows it in a message box. The program then exits with
  /// status 1. The first reason given is kept.
  void Fail(const std::string& why);
  /// The reason given to Fail, or "" while nothing failed.
  const std::string& Failure() const { return failure_; }

  const EngineConfig& Config() const { return config_; }
  World& GetWorld() { return world_; }
  SceneManager& Scenes() { return *scenes_; }
  Gfx& GetGfx() { return *gfx_; }
  Pointer& GetPointer() { return pointer_; }
  TweenManager& Tweens() { return tweens_; }
  PhysicsWorld& Physics() { return *physics_; }
  PhysicsSystem& PhysicsSys() { return *physicsSystem_; }
  AudioSystem& Audio() { return audio_; }
  AudioLibrary& Sounds() { return audioLib_; }
  KvStore& Store() { return store_; }
  HttpClient& Http() { return *http_; }
  HostMessages& Messages() { return messages_; }
  /// The native host (the desktop host unless one is set).
  Host& GetHost() { return *host_; }
  void SetHost(std::unique_ptr<Host> host);
  /// Receives the host's messages on the main loop.
  void SetHostReceiver(std::function<void(const std::string&, const std::string&)> r) {
    hostReceiver_ = std::move(r);
  }
  RenderSystem& Render() { return render_; }
  SpriteLibrary& Sprites() { return sprites_; }
  UiSystem& Ui() { return ui_; }
  EventSystem& Events() { return events_; }
  FontLibrary& Fonts() { return *fonts_; }

  /// Esc (or the phone's back key) went down this frame and the host did not take it (an advert
  /// card does, Host::Back). The screen manager answers it for the screen in front
  /// (ZarResFrame::UIMgrCore::Back).
  bool BackPressed() const { return backPressed_; }
  /// Puts a press of the phone's back key into the event queue, where the window puts its keys:
  /// the next frame reads it. The automation console's `back`.
  void PressBack();
  /// Draws the current state into the picture without running a frame.
  void Draw();
  /// Saves the last drawn picture as a PNG; false (logged, the reason also in `error` when
  /// given) when it cannot be written, and then a file already at `pngPath` is left as it was.
  bool Screenshot(const std::string& pngPath, std::string* error = nullptr);
  Vec2 RenderSize() const {
    return {static_cast<float>(config_.renderWidth), static_cast<float>(config_.renderHeight)};
  }
  /// Safe area in render pixels, origin top left.
  Rect SafeArea() const;
  void SetSafeArea(float top, float bottom, float left, float right);
  void ToggleFullscreen();

  static Engine* Current();

 private:
  void PollEvents();
  void LoadGeneratedContent();
  void Present();
  void UpdateMapping();

  EngineConfig config_;
  World world_;
  std::unique_ptr<SceneManager> scenes_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Surface* surface_ = nullptr;  // the picture, when headless
  std::unique_ptr<Gfx> gfx_;
  Pointer pointer_;
  TweenManager tweens_;
  std::unique_ptr<PhysicsWorld> physics_;
  std::unique_ptr<PhysicsSystem> physicsSystem_;
  AudioSystem audio_;
  AudioLibrary audioLib_;
  KvStore store_;
  std::unique_ptr<HttpClient> http_;
  HostMessages messages_;
  std::unique_ptr<Host> host_;
  std::function<void(const std::string&, const std::string&)> hostReceiver_;
  std::unique_ptr<FontLibrary> fonts_;
  std::unique_ptr<TextCache> textCache_;
  SpriteLibrary sprites_;
  RenderSystem render_;
  UiSystem ui_;
  EventSystem events_;
  uint64_t lastTicks_ = 0;
  bool quit_ = false;
  std::string failure_;
  bool backPressed_ = false;
  bool sdlInit_ = false;
};

}  // namespace eng
