// Cost of laying out, rendering and fetching cached labels, per script family.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include "engine/text/text_cache.h"
#include "engine/text/text_layout.h"
#include "engine/text/text_render.h"

namespace {

// One SDL video init and font library for the whole run (fonts stay open, as in the game).
eng::FontLibrary& Lib() {
  // Function statics are initialised in order on the first call, so SDL is up before the library
  // is built.
  static bool sdl = SDL_Init(SDL_INIT_VIDEO) == 0;
  static eng::FontLibrary lib;
  (void)sdl;
  return lib;
}

// Runs parallel to kNames: the benchmark argument indexes both, so a new text needs a name at the
// same position.
const char* const kTexts[] = {
    "Level complete! You solved the puzzle in 42 moves.",
    "مرحبا بك في المستوى التالي، لقد حللت اللغز في 42 حركة",
    "恭喜过关！你用了42步解开了这个谜题。",
    "स्तर पूरा हुआ! आपने पहेली को 42 चालों में हल किया।",
};
const char* const kNames[] = {"latin", "arabic", "cjk", "devanagari"};

// The style shared by the three benchmarks; its width limit makes line breaking part of the work.
eng::TextStyle Wrapped() {
  eng::TextStyle s;
  s.size = 28;
  s.maxWidth = 300;
  s.align = eng::kTextAlignCenter;
  return s;
}

void BM_Layout(benchmark::State& state) {
  const char* text = kTexts[state.range(0)];
  eng::TextStyle style = Wrapped();
  eng::LayoutText(Lib(), text, style);  // fonts opened outside the timing
  for (auto _ : state) benchmark::DoNotOptimize(eng::LayoutText(Lib(), text, style));
  state.SetLabel(kNames[state.range(0)]);
}
// DenseRange includes both ends, giving one run per text; it must grow with kTexts.
BENCHMARK(BM_Layout)->DenseRange(0, 3);

void BM_RenderSurface(benchmark::State& state) {
  const char* text = kTexts[state.range(0)];
  eng::TextStyle style = Wrapped();
  for (auto _ : state) {
    SDL_Surface* s = eng::RenderTextSurface(Lib(), text, style);
    benchmark::DoNotOptimize(s);
    // The caller owns the surface, and freeing it each time is part of the measured time.
    SDL_FreeSurface(s);
  }
  state.SetLabel(kNames[state.range(0)]);
}
BENCHMARK(BM_RenderSurface)->DenseRange(0, 3);

void BM_CacheHit(benchmark::State& state) {
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
  {
    // The inner block destroys the cache before the renderer, because SDL textures do not outlive
    // the renderer that made them.
    eng::TextCache cache(Lib(), 64);
    eng::TextStyle style = Wrapped();
    // Every text is fetched once before the timing, so the loop finds them already made.
    for (const char* t : kTexts) cache.Get(renderer, t, style);
    size_t i = 0;
    // Cycles through the four texts, so successive fetches ask for different entries.
    for (auto _ : state) benchmark::DoNotOptimize(cache.Get(renderer, kTexts[i++ % 4], style));
  }
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(target);
}
BENCHMARK(BM_CacheHit);

}  // namespace
