#include "engine/runtime/engine.h"

#include <SDL_ttf.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/background.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/whole_file.h"
#include "engine/gfx/image_library.h"
#include "engine/host/desktop_host.h"
#include "engine/render/register.h"
#include "engine/ui/ui_register.h"

namespace eng {

namespace {
Engine* g_engine = nullptr;

// What the build made is read within the content limit and never from a pipe or a device, so a
// damaged folder cannot stop the frame that first shows an atlas.
std::optional<std::string> ReadFile(const std::string& path) {
  std::string why;
  std::optional<std::string> bytes = ReadWholeFile(path, &why);
  if (!bytes) LogError("cannot read '" + path + "': " + why);
  return bytes;
}
}  // namespace

Engine* Engine::Current() { return g_engine; }

Engine::Engine(EngineConfig config) : config_(std::move(config)) {
  if (config_.headless) config_.deterministic = true;
  g_engine = this;
  world_.GetTime().deterministic = config_.deterministic;
  scenes_ = std::make_unique<SceneManager>(world_);
  scenes_->SetSceneDir(config_.contentDir + "/scenes");
  physics_ = std::make_unique<PhysicsWorld>();
  physicsSystem_ = std::make_unique<PhysicsSystem>(*physics_);
}

Engine::~Engine() {
  // Objects go first: their OnDestroy may still use every system.
  for (GameObject* r : world_.AllRoots()) world_.DestroyImmediate(r);
  store_.Close();
  http_.reset();
  textCache_.reset();
  fonts_.reset();
  gfx_.reset();
  audio_.Close();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
  if (window_) SDL_DestroyWindow(window_);
  if (sdlInit_) {
    TTF_Quit();
    QuitImageLibrary();
    SDL_Quit();
  }
  if (g_engine == this) g_engine = nullptr;
}

bool Engine::Init() {
  // Before the libraries that load beside the first frames: a thread made during a load waits.
  StartBackgroundWorkers();
  // The player's store opens (and on a first run is made) while the window and renderer start;
  // every way out of Init waits for it.
  std::future<void> storeOpened;
  if (!config_.dataDir.empty()) {
    storeOpened = RunInBackground([this] {
      std::error_code ec;
      std::filesystem::create_directories(config_.dataDir, ec);
      store_.Open(config_.dataDir + "/prefs.db");
    });
  }
  struct WaitFor {
    std::future<void>& job;
    ~WaitFor() {
      if (job.valid()) job.get();
    }
  } storeReady{storeOpened};
  Uint32 flags = SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_EVENTS;
  if (config_.headless && !SDL_getenv("SDL_VIDEODRIVER")) SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1);
  if (SDL_Init(flags) != 0) {
    LogError(std::string("SDL does not start: ") + SDL_GetError());
    return false;
  }
  sdlInit_ = true;
  if (TTF_Init() != 0) LogError(std::string("fonts do not start: ") + TTF_GetError());

  const int w = config_.renderWidth, h = config_.renderHeight;
  if (config_.headless) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    renderer_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
  } else {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    window_ = SDL_CreateWindow(config_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               config_.windowWidth, config_.windowHeight,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
      LogError(std::string("no window: ") + SDL_GetError());
      return false;
    }
    SDL_SetWindowMinimumSize(window_, 270, 480);
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (!renderer_)
      renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    // The game draws its portrait picture straight into the window, which SDL scales and
    // letter-boxes (no picture of its own to copy over every frame).
    if (renderer_) SDL_RenderSetLogicalSize(renderer_, w, h);
  }
  if (!renderer_) {
    LogError(std::string("no renderer: ") + SDL_GetError());
    return false;
  }
  gfx_ = std::make_unique<Gfx>(renderer_);
  gfx_->SetSize(RenderSize());
  render_.SetRenderSize(RenderSize());
  ui_.SetRenderSize(RenderSize());
  UpdateMapping();

  // Libraries load on workers from here on, one after the other (the window's and renderer's
  // own are in): SDL_image first, for the first screen's pictures; libcurl as the web client's
  // worker starts; SDL_mixer while the first frames draw (sounds asked for meanwhile wait for the
  // device, which AudioSystem::Update opens). Fontconfig starts on a worker too.
  PreloadImageLibrary();
  http_ = std::make_unique<HttpClient>();
  fonts_ = std::make_unique<FontLibrary>();
  if (config_.headless)
    audio_.OpenSilent();
  else
    audio_.OpenInBackground();
  if (storeOpened.valid()) storeOpened.get();
  host_ = std::make_unique<DesktopHost>(config_.dataDir.empty() ? std::filesystem::temp_directory_path()
                                                                : std::filesystem::path(config_.dataDir),
                                        messages_);
  textCache_ = std::make_unique<TextCache>(*fonts_, 512);
  ui_.SetText(fonts_.get(), textCache_.get());

  // Systems are found through the world.
  world_.SetService<Engine>(this);
  world_.SetService<Gfx>(gfx_.get());
  world_.SetService<TweenManager>(&tweens_);
  world_.SetService<PhysicsWorld>(physics_.get());
  world_.SetService<PhysicsSystem>(physicsSystem_.get());
  world_.SetService<AudioSystem>(&audio_);
  world_.SetService<AudioLibrary>(&audioLib_);
  world_.SetService<KvStore>(&store_);
  world_.SetService<HttpClient>(http_.get());
  world_.SetService<RenderSystem>(&render_);
  world_.SetService<SpriteLibrary>(&sprites_);
  world_.SetService<UiSystem>(&ui_);
  world_.SetService<EventSystem>(&events_);
  world_.SetService<FontLibrary>(fonts_.get());
  world_.SetService<TextCache>(textCache_.get());
  events_.SetWorld(&world_);
  tweens_.SetTargetAliveCheck([this](uint64_t key) { return world_.Get(Handle::FromKey(key)) != nullptr; });

  ComponentRegistry& reg = world_.Registry();
  RegisterRenderComponents(reg);
  RegisterUiComponents(reg);
  reg.Register<Rigidbody2D>("Rigidbody2D");
  reg.Register<CircleCollider2D>("CircleCollider2D");
  reg.Register<BoxCollider2D>("BoxCollider2D");
  reg.Register<AudioSource>("AudioSource");
  SetSafeArea(config_.safeTop, config_.safeBottom, config_.safeLeft, config_.safeRight);
  LoadGeneratedContent();
  lastTicks_ = SDL_GetPerformanceCounter();
  return true;
}

void Engine::LoadGeneratedContent() {
  // Atlases and sounds the build made; later the bundles of the game's content replace this.
  // Only their names are registered here: each is read on its first use, so start-up does not
  // pay for large atlases or sounds that the first screens never show or play.
  namespace fs = std::filesystem;
  std::error_code ec;
  if (config_.generatedDir.empty()) return;
  fs::path atlases = fs::path(config_.generatedDir) / "atlases";
  for (auto it = fs::directory_iterator(atlases, ec); !ec && it != fs::directory_iterator();
       it.increment(ec)) {
    if (it->path().extension() != ".json") continue;
    const std::string name = it->path().stem().string();
    sprites_.AddAtlasLoader(name, [this, name, atlases, json = it->path()]() -> AtlasPtr {
      auto text = ReadFile(json.string());
      if (!text) return nullptr;
      return gfx_->AtlasFromJson(
          name, *text, [&](const std::string& file) { return ReadFile((atlases / file).string()); });
    });
  }
  fs::path sounds = fs::path(config_.generatedDir) / "sounds";
  for (auto it = fs::directory_iterator(sounds, ec); !ec && it != fs::directory_iterator();
       it.increment(ec)) {
    if (it->path().extension() != ".wav") continue;
    audioLib_.AddFile(it->path().stem().string(), it->path().string());
  }
}

void Engine::SetHost(std::unique_ptr<Host> host) {
  if (host) host_ = std::move(host);
}

void Engine::Fail(const std::string& why) {
  quit_ = true;
  if (!failure_.empty()) return;
  failure_ = why.empty() ? "the game cannot go on" : why;
  LogError(failure_);
  // A player who started the game from a launcher sees no standard error.
  if (window_)
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, config_.title.c_str(), failure_.c_str(), window_);
}

Rect Engine::SafeArea() const { return ui_.SafeArea(); }

void Engine::SetSafeArea(float top, float bottom, float left, float right) {
  config_.safeTop = top;
  config_.safeBottom = bottom;
  config_.safeLeft = left;
  config_.safeRight = right;
  Vec2 s = RenderSize();
  ui_.SetSafeArea({left, top, s.x - left - right, s.y - top - bottom});
}

void Engine::UpdateMapping() {
  PointerMapping m;
  m.renderSize = RenderSize();
  pointer_.SetMapping(m);  // SDL_RenderSetLogicalSize maps mouse and touch into the picture
}

void Engine::ToggleFullscreen() {
  if (!window_) return;
  bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void Engine::PressBack() {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.state = SDL_PRESSED;
  e.key.keysym.scancode = SDL_SCANCODE_AC_BACK;
  e.key.keysym.sym = SDLK_AC_BACK;
  if (SDL_PushEvent(&e) < 0) LogError(std::string("cannot press the back key: ") + SDL_GetError());
}

void Engine::PollEvents() {
  backPressed_ = false;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        quit_ = true;
        break;
      case SDL_KEYDOWN:
        if (e.key.repeat) break;
        if ((e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) && !host_->Back())
          backPressed_ = true;
        if (e.key.keysym.sym == SDLK_F11) ToggleFullscreen();
        break;
      case SDL_MOUSEWHEEL:
        events_.Scroll(pointer_.Position(), {static_cast<float>(e.wheel.x), static_cast<float>(e.wheel.y)});
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) pointer_.Reset();
        break;
      default:
        pointer_.HandleEvent(e);
        break;
    }
  }
}

void Engine::Frame(double realSeconds) {
  world_.MakeCurrent();  // handles resolve in this engine's world
  uint64_t now = SDL_GetPerformanceCounter();
  double measured =
      static_cast<double>(now - lastTicks_) / static_cast<double>(SDL_GetPerformanceFrequency());
  lastTicks_ = now;
  Time& time = world_.GetTime();
  time.Advance(realSeconds >= 0 ? realSeconds : measured);

  PollEvents();
  pointer_.BeginFrame();
  messages_.Deliver([this](const std::string& m, const std::string& a) {
    if (hostReceiver_) hostReceiver_(m, a);
  });
  host_->Update(time.unscaledDeltaTime);
  http_->Poll();

  if (config_.deterministic)
    physicsSystem_->Step(world_);  // one fixed step per fixed frame: replays exactly
  else
    physicsSystem_->Advance(world_, time.deltaTime);

  world_.StartPending();
  PointerSample sample;
  sample.position = pointer_.Position();
  sample.down = pointer_.IsDown();
  sample.pressed = pointer_.PressedThisFrame();
  sample.released = pointer_.ReleasedThisFrame();
  events_.Process(sample);
  world_.Update();
  world_.Routines().ResumeAfterUpdate();
  tweens_.Update(time.deltaTime, time.unscaledDeltaTime);
  world_.LateUpdate();
  render_.Animate(world_);
  Draw();
  world_.EndFrame();
  scenes_->EndFrame();
  store_.Commit();
  audio_.Update(time.unscaledDeltaTime);
  time.frameCount++;
  Present();
}

void Engine::Draw() {
  gfx_->Clear(Color::Black());
  render_.Draw(world_, *gfx_);
  ui_.Draw(world_, *gfx_);
  gfx_->Flush();
}

void Engine::Present() {
  if (window_) SDL_RenderPresent(renderer_);
}

namespace {

// True when `target` names the store file at `store` or one of its journals, through any path.
bool IsStoreFile(const std::string& target, const std::string& store) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path want = fs::weakly_canonical(target, ec);
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
    const std::string file = store + suffix;
    std::error_code same;
    if (fs::equivalent(target, file, same) && !same) return true;
    std::error_code canon;
    const fs::path have = fs::weakly_canonical(file, canon);
    if (!ec && !canon && want == have) return true;
  }
  return false;
}

}  // namespace

bool Engine::Screenshot(const std::string& pngPath, std::string* error) {
  // The player's progress is in the store and its journal: no picture is ever written over them.
  if (!config_.dataDir.empty() && IsStoreFile(pngPath, config_.dataDir + "/prefs.db")) {
    const std::string why = "that is the player's store; a screenshot never replaces it";
    LogError("cannot save a screenshot to '" + pngPath + "': " + why);
    if (error) *error = why;
    return false;
  }
  if (!window_) return gfx_->SavePng(pngPath, error);
  // The window holds the picture scaled to its size: a screenshot is the picture itself, drawn
  // again into a texture of the render size.
  const Vec2 size = RenderSize();
  SDL_Texture* picture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_TARGET,
                                           static_cast<int>(size.x), static_cast<int>(size.y));
  if (!picture || SDL_SetRenderTarget(renderer_, picture) != 0) {
    LogError(std::string("cannot take a screenshot: ") + SDL_GetError());
    if (error) *error = std::string("cannot draw the picture: ") + SDL_GetError();
    if (picture) SDL_DestroyTexture(picture);
    return false;
  }
  Draw();
  const bool saved = gfx_->SavePng(pngPath, error);
  SDL_SetRenderTarget(renderer_, nullptr);
  SDL_DestroyTexture(picture);
  return saved;
}

void Engine::Run() {
  const double frame = 1.0 / std::max(1, world_.GetTime().targetFrameRate);
  while (!quit_) {
    uint64_t start = SDL_GetPerformanceCounter();
    Frame();
    double spent = static_cast<double>(SDL_GetPerformanceCounter() - start) /
                   static_cast<double>(SDL_GetPerformanceFrequency());
    if (spent < frame) SDL_Delay(static_cast<Uint32>((frame - spent) * 1000.0));
  }
}

}  // namespace eng
