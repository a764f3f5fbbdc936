// A frame of 1000 sprites through the world renderer against a raw SDL loop drawing the same
// quads, both on a 540x960 software-rendered surface (no display needed).
//
// Engine: the RenderSystem walks the tree, sorts by order and depth, builds the quads and hands
// them to Gfx in batches. Raw: SDL_RenderClear plus one SDL_RenderCopyExF per sprite, which is
// what a hand-written loop does. Small: the same scenes with 2-pixel sprites, so the fill cost
// all but vanishes and the engine's own overhead shows.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/world.h"
#include "engine/gfx/gfx.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite_renderer.h"

namespace {

constexpr int kW = 540, kH = 960, kSprites = 1000;

struct Quad {
  float x, y, angle;  // world units, degrees
  int order;
};

std::vector<Quad> Layout() {
  std::vector<Quad> q;
  uint32_t s = 12345;
  auto rnd = [&] {
    s = s * 1664525u + 1013904223u;
    return (s >> 8) / 16777216.0f;
  };
  for (int i = 0; i < kSprites; i++)
    q.push_back({rnd() * 10 - 5, rnd() * 18 - 9, rnd() * 360, static_cast<int>(rnd() * 4)});
  return q;
}

struct Target {
  Target() {
    SDL_Init(SDL_INIT_VIDEO);
    surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32);
    renderer = SDL_CreateSoftwareRenderer(surface);
    gfx = std::make_unique<eng::Gfx>(renderer);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 120, 40, 255));
    texture = gfx->TextureFromSurface(s, "tile", false);
    SDL_FreeSurface(s);
  }
  ~Target() {
    texture.reset();
    gfx.reset();
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
  }
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
  std::unique_ptr<eng::Gfx> gfx;
  eng::TexturePtr texture;
};

// pixelsPerUnit 128: a 64-pixel sprite is half a unit, 27 screen pixels at orthographic size 9.6.
void Engine(benchmark::State& state, float ppu) {
  Target t;
  eng::RenderSystem render;
  eng::World world;
  world.SetService(&render);
  eng::GameObject* cam = world.Create("Main Camera");
  cam->SetLocalPosition({0, 0, -10});
  cam->AddComponent<eng::Camera>()->SetOrthographicSize(9.6f);
  eng::SpritePtr sprite = eng::Gfx::WholeSprite(t.texture, ppu);
  for (const Quad& q : Layout()) {
    eng::GameObject* o = world.Create("S");
    o->SetLocalPosition({q.x, q.y, 0});
    o->SetLocalRotation(q.angle);
    auto* r = o->AddComponent<eng::SpriteRenderer>();
    r->SetSprite(sprite);
    r->SetSortingOrder(q.order);
  }
  for (auto _ : state) {
    render.Draw(world, *t.gfx);
    SDL_RenderFlush(t.renderer);
  }
  state.counters["drawCalls"] = t.gfx->DrawCalls() / static_cast<double>(state.iterations());
  for (eng::GameObject* o : world.AllRoots()) world.DestroyImmediate(o);
}

void Raw(benchmark::State& state, float ppu) {
  Target t;
  std::vector<Quad> quads = Layout();
  const float pxPerUnit = kH / (2 * 9.6f);
  const float size = 64 / ppu * pxPerUnit;
  for (auto _ : state) {
    SDL_SetRenderDrawColor(t.renderer, 48, 77, 120, 255);
    SDL_RenderClear(t.renderer);
    for (int order = 0; order < 4; order++)
      for (const Quad& q : quads) {
        if (q.order != order) continue;
        SDL_FRect dst{kW / 2.0f + q.x * pxPerUnit - size / 2, kH / 2.0f - q.y * pxPerUnit - size / 2, size,
                      size};
        SDL_RenderCopyExF(t.renderer, t.texture->Sdl(), nullptr, &dst, -q.angle, nullptr, SDL_FLIP_NONE);
      }
    SDL_RenderFlush(t.renderer);
  }
}

// The same quads as one SDL_RenderGeometry call, the way Gfx hands them over.
void RawGeometry(benchmark::State& state, float ppu) {
  Target t;
  std::vector<Quad> quads = Layout();
  const float pxPerUnit = kH / (2 * 9.6f);
  const float half = 64 / ppu * pxPerUnit / 2;
  std::vector<SDL_Vertex> v;
  for (auto _ : state) {
    SDL_SetRenderDrawColor(t.renderer, 48, 77, 120, 255);
    SDL_RenderClear(t.renderer);
    v.clear();
    for (int order = 0; order < 4; order++)
      for (const Quad& q : quads) {
        if (q.order != order) continue;
        float c = std::cos(q.angle * eng::kDeg2Rad), s = std::sin(q.angle * eng::kDeg2Rad);
        float cx = kW / 2.0f + q.x * pxPerUnit, cy = kH / 2.0f - q.y * pxPerUnit;
        const float corner[4][2] = {{-1, 1}, {1, 1}, {1, -1}, {-1, -1}};
        const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (int k : {0, 1, 2, 0, 2, 3}) {
          float x = corner[k][0] * half, y = corner[k][1] * half;
          v.push_back(
              {{cx + c * x - s * y, cy - (s * x + c * y)}, {255, 255, 255, 255}, {uv[k][0], uv[k][1]}});
        }
      }
    SDL_RenderGeometry(t.renderer, t.texture->Sdl(), v.data(), static_cast<int>(v.size()), nullptr, 0);
    SDL_RenderFlush(t.renderer);
  }
}

void BM_Engine1000Sprites(benchmark::State& s) { Engine(s, 128); }
void BM_RawGeometry1000Sprites(benchmark::State& s) { RawGeometry(s, 128); }
void BM_Raw1000Sprites(benchmark::State& s) { Raw(s, 128); }
void BM_Engine1000SmallSprites(benchmark::State& s) { Engine(s, 1600); }
void BM_Raw1000SmallSprites(benchmark::State& s) { Raw(s, 1600); }

BENCHMARK(BM_Engine1000Sprites)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Raw1000Sprites)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawGeometry1000Sprites)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Engine1000SmallSprites)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Raw1000SmallSprites)->Unit(benchmark::kMicrosecond);

}  // namespace
