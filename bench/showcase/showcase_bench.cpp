// The showcase scene's frame cost: a whole engine frame (update, physics, tweens, layout,
// drawing) against a bare SDL loop that draws the same picture and does nothing else.
//
// Both draw with SDL's software renderer into a picture of the same size and format. The bare
// loop's draw list is what reached SDL during one engine frame after the scene settled (240
// frames: the balls are down, the list is filled): every clear, clip, copy and geometry call, with
// the texture state it was made with (see draw_recorder.h). Its textures are its own copies, made
// on its own renderer from the very surfaces the engine made its textures from, text included. So
// the bare loop fills the same pixels from the same texels; the benchmark checks that by comparing
// the two pictures pixel for pixel (counter mismatched_px, expected 0).
//
// BM_RawSdlShowcaseFrame reports raw_ns, engine_ns (engine frames run right after the bare loop,
// as many) and engine_over_raw, the engine's frame over the bare loop's (the goal is at most 1.3). With
// SHOWCASE_BENCH_SHOTS=<dir> set, both pictures are written there as PNG files.
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/showcase/showcase_director.h"
#include "bench/showcase/draw_recorder.h"
#include "engine/core/log.h"
#include "engine/runtime/engine.h"

namespace {

using bench::DrawOp;

constexpr int kSettleFrames = 240;

double NowNs() {
  return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Frees an SDL surface at the end of a scope.
struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// The settled showcase: the engine, the draw list of one of its frames and the bare loop that
// replays it on a renderer of its own.
class Showcase {
 public:
  Showcase(int width, int height) : width_(width), height_(height) { ok_ = Build(); }

  ~Showcase() {
    bench::KeepTextureSurfaces(false);
    for (auto& [from, to] : textures_) __real_SDL_DestroyTexture(to);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
    enginePicture_.reset();
    engine_.reset();
  }

  Showcase(const Showcase&) = delete;
  Showcase& operator=(const Showcase&) = delete;

  bool Ok() const { return ok_; }
  const std::string& Error() const { return error_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  eng::Engine& GetEngine() { return *engine_; }
  const bench::DrawList& List() const { return list_; }
  int TextureCount() const { return static_cast<int>(textures_.size()); }

  // One frame of the bare loop: straight SDL calls, nothing else.
  void DrawRaw() {
    __real_SDL_RenderSetClipRect(renderer_, nullptr);
    const SDL_Vertex* vertices = list_.vertices.data();
    const int* indices = list_.indices.data();
    for (const DrawOp& op : ops_) {
      switch (op.kind) {
        case DrawOp::Kind::Clear:
          __real_SDL_SetRenderDrawColor(renderer_, op.color.r, op.color.g, op.color.b, op.color.a);
          __real_SDL_RenderClear(renderer_);
          break;
        case DrawOp::Kind::Clip:
          __real_SDL_RenderSetClipRect(renderer_, op.hasRect ? &op.rect : nullptr);
          break;
        case DrawOp::Kind::Copy:
          __real_SDL_SetTextureColorMod(op.texture, op.color.r, op.color.g, op.color.b);
          __real_SDL_SetTextureAlphaMod(op.texture, op.color.a);
          __real_SDL_SetTextureBlendMode(op.texture, op.blend);
          __real_SDL_RenderCopyExF(renderer_, op.texture, op.hasSrc ? &op.src : nullptr,
                                   op.hasDst ? &op.dst : nullptr, op.angle,
                                   op.hasCenter ? &op.center : nullptr, op.flip);
          break;
        case DrawOp::Kind::Geometry:
          if (op.texture) {
            __real_SDL_SetTextureColorMod(op.texture, op.color.r, op.color.g, op.color.b);
            __real_SDL_SetTextureAlphaMod(op.texture, op.color.a);
            __real_SDL_SetTextureBlendMode(op.texture, op.blend);
          }
          __real_SDL_RenderGeometry(renderer_, op.texture, vertices + op.firstVertex, op.vertexCount,
                                    op.indexCount > 0 ? indices + op.firstIndex : nullptr, op.indexCount);
          break;
      }
    }
    SDL_RenderFlush(renderer_);  // nothing queued on a surface renderer today; counts it if SDL ever queues
  }

  // Pixels of the bare loop's last picture that differ from the engine's recorded frame; -1 if
  // either picture cannot be read.
  int MismatchedPixels() {
    SurfacePtr raw = RawPicture();
    if (!raw || !enginePicture_) return -1;
    int mismatched = 0;
    for (int y = 0; y < height_; y++) {
      const auto* a = static_cast<const Uint32*>(enginePicture_->pixels) + y * (enginePicture_->pitch / 4);
      const auto* b = static_cast<const Uint32*>(raw->pixels) + y * (raw->pitch / 4);
      for (int x = 0; x < width_; x++) mismatched += a[x] != b[x];
    }
    return mismatched;
  }

  // Writes the engine's recorded frame and the bare loop's last picture as PNG files into `dir`.
  void SavePictures(const std::string& dir) {
    const std::string size = std::to_string(width_) + "x" + std::to_string(height_);
    SurfacePtr raw = RawPicture();
    const std::pair<SDL_Surface*, std::string> shots[] = {{enginePicture_.get(), "engine"},
                                                          {raw.get(), "raw"}};
    for (const auto& [surface, name] : shots) {
      std::string path = dir + "/showcase_" + name + "_" + size + ".png";
      if (!surface || IMG_SavePNG(surface, path.c_str()) != 0)
        eng::LogError("cannot write '" + path + "': " + IMG_GetError());
    }
  }

 private:
  bool Fail(const std::string& why) {
    error_ = why;
    eng::LogError("showcase bench: " + why);
    return false;
  }

  bool Build() {
    bench::KeepTextureSurfaces(true);  // before Init: the atlases and Gfx's own textures are made there
    eng::EngineConfig config;
    config.headless = true;
    config.renderWidth = width_;
    config.renderHeight = height_;
    config.contentDir = SHOWCASE_CONTENT_DIR;
    config.generatedDir = SHOWCASE_GENERATED_DIR;
    engine_ = std::make_unique<eng::Engine>(config);
    if (!engine_->Init()) return Fail("the engine does not start");
    app::RegisterShowcase(engine_->GetWorld().Registry());
    if (!engine_->Scenes().LoadSceneNow("Showcase")) return Fail("the showcase scene does not load");
    for (int i = 0; i < kSettleFrames; i++) engine_->Frame();

    bench::BeginRecording(engine_->GetGfx().Renderer());
    engine_->Frame();
    list_ = bench::EndRecording();
    if (list_.unrecorded > 0)
      return Fail(std::to_string(list_.unrecorded) + " draw calls of a kind the bare loop does not replay");
    enginePicture_.reset(engine_->GetGfx().ReadPixels());
    if (!enginePicture_) return Fail("cannot read the engine's picture");

    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_RGBA32);
    renderer_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
    if (!renderer_) return Fail(std::string("no software renderer: ") + SDL_GetError());
    if (!MakeTextures()) return false;
    bench::KeepTextureSurfaces(false);
    return true;
  }

  // The bare loop's own copy of every texture the list draws with, made from the surface the
  // engine made its texture from, with the same scale mode.
  bool MakeTextures() {
    for (SDL_Texture* t : list_.Textures()) {
      SDL_Surface* source = bench::KeptSurface(t);
      if (!source) return Fail("a texture the engine drew with was not made from a surface");
      SDL_Texture* copy = __real_SDL_CreateTextureFromSurface(renderer_, source);
      if (!copy) return Fail(std::string("cannot copy a texture: ") + SDL_GetError());
      SDL_ScaleMode mode = SDL_ScaleModeNearest;
      SDL_GetTextureScaleMode(t, &mode);
      SDL_SetTextureScaleMode(copy, mode);
      textures_[t] = copy;
    }
    ops_ = list_.ops;
    for (DrawOp& op : ops_)
      if (op.texture) op.texture = textures_[op.texture];
    return true;
  }

  SurfacePtr RawPicture() {
    SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_RGBA32));
    if (!s || SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, s->pixels, s->pitch) != 0)
      return nullptr;
    return s;
  }

  int width_ = 0, height_ = 0;
  bool ok_ = false;
  std::string error_;
  std::unique_ptr<eng::Engine> engine_;
  SurfacePtr enginePicture_;
  bench::DrawList list_;
  std::vector<DrawOp> ops_;                                  // list_.ops with the bare loop's textures
  std::unordered_map<SDL_Texture*, SDL_Texture*> textures_;  // the engine's -> the bare loop's
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
};

// One showcase at a time: each engine owns SDL (it quits SDL when it goes), so a new size
// replaces the last one. Benchmarks of one size are registered next to each other.
std::unique_ptr<Showcase>& CurrentShowcase() {
  static std::unique_ptr<Showcase> current;
  return current;
}

Showcase* ShowcaseOf(int width, int height) {
  std::unique_ptr<Showcase>& current = CurrentShowcase();
  if (!current || current->Width() != width || current->Height() != height) {
    current.reset();
    current = std::make_unique<Showcase>(width, height);
  }
  return current.get();
}

double MeasureEngineFrames(eng::Engine& engine, int frames) {
  double start = NowNs();
  for (int i = 0; i < frames; i++) engine.Frame();
  return (NowNs() - start) / frames;
}

void BM_EngineShowcaseFrame(benchmark::State& state) {
  Showcase* show = ShowcaseOf(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  if (!show->Ok()) {
    state.SkipWithError(show->Error().c_str());
    return;
  }
  eng::Engine& engine = show->GetEngine();
  double start = NowNs();
  for (auto _ : state) engine.Frame();
  double ns = (NowNs() - start) / static_cast<double>(state.iterations());
  state.counters["frame_ns"] = ns;
  state.counters["renderers"] = engine.Render().DrawnRenderers();
}

void BM_RawSdlShowcaseFrame(benchmark::State& state) {
  Showcase* show = ShowcaseOf(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  if (!show->Ok()) {
    state.SkipWithError(show->Error().c_str());
    return;
  }
  double start = NowNs();
  for (auto _ : state) show->DrawRaw();
  double rawNs = (NowNs() - start) / static_cast<double>(state.iterations());

  // The engine's side of the ratio is measured right after, over as many frames: machine load
  // drifts, and comparing with a figure from another run would mostly measure that.
  double engineNs =
      MeasureEngineFrames(show->GetEngine(), static_cast<int>(std::max<int64_t>(state.iterations(), 10)));
  const bench::DrawList& list = show->List();
  state.counters["raw_ns"] = rawNs;
  state.counters["engine_ns"] = engineNs;
  state.counters["engine_over_raw"] = rawNs > 0 ? engineNs / rawNs : 0;
  state.counters["copies"] = list.Count(DrawOp::Kind::Copy);
  state.counters["geometry"] = list.Count(DrawOp::Kind::Geometry);
  state.counters["vertices"] = static_cast<double>(list.vertices.size());
  state.counters["clips"] = list.Count(DrawOp::Kind::Clip);
  state.counters["textures"] = show->TextureCount();
  state.counters["mismatched_px"] = show->MismatchedPixels();
  if (const char* dir = std::getenv("SHOWCASE_BENCH_SHOTS"); dir && *dir) show->SavePictures(dir);
}

// Engine and bare loop of one size side by side, so each size settles its scene once.
BENCHMARK(BM_EngineShowcaseFrame)->Args({1080, 1920})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawSdlShowcaseFrame)->Args({1080, 1920})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EngineShowcaseFrame)->Args({540, 960})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawSdlShowcaseFrame)->Args({540, 960})->Unit(benchmark::kMicrosecond);

}  // namespace

// Our own main, so the last engine goes before static destruction starts: the engine's objects
// unregister from registries that are function statics themselves.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  CurrentShowcase().reset();
  benchmark::Shutdown();
  return 0;
}
