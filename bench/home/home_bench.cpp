// One frame of the home screen while a level list scrolls: the desktop program's start (the
// loading screen, the desktop host's sign-in, the bar) on a headless 1080x1920 engine with the
// shipped content, then, frame after frame, a finger drags the visible level list up and down
// (press, 24 moves of 30 px, release, 16 frames of inertia; the next drag goes the other way).
// A timed iteration is one whole engine frame: input, update, tweens, the list's recycling,
// layout and drawing.
//
//   build/bench/home/home_bench
// Counters: frame_ms, milliseconds per frame; scrolled, how much of its range the list travelled
// (0 would mean the drags missed it). HOME_BENCH_SHOT=<file.png> saves the last frame.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/support/started_game.h"
#include "engine/core/world.h"
#include "engine/runtime/engine.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "framework/res/res_mgr.h"

namespace {

struct Home {
  std::string dataDir;
  std::unique_ptr<eng::Engine> engine;
  eng::ScrollRect* list = nullptr;
  eng::Rect area;

  bool Start(std::string& error) {
    engine = bench_support::StartShippedGame(HOME_CONTENT_DIR, HOME_GENERATED_DIR, 1080, 1920, "home_bench",
                                             dataDir, error);
    if (!engine) return false;
    if (!engine->Scenes().LoadSceneNow("Load")) {
      error = "the Load scene does not load";
      return false;
    }
    // Sign-in, the three-second bar, the fade into the home scene, the home screen's opening.
    for (int i = 0; i < 60 * 10 && engine->GetWorld().ActiveSceneName() != "Main"; i++) engine->Frame();
    for (int i = 0; i < 60 * 2; i++) engine->Frame();
    if (!FindList()) {
      error = "no vertical level list is visible on the home screen";
      return false;
    }
    return true;
  }

  // The visible vertically scrolling list with the largest area.
  bool FindList() {
    list = nullptr;
    float best = 0;
    engine->GetWorld().ForEach(
        [&](eng::GameObject& o) {
          auto* s = o.GetComponent<eng::ScrollRect>();
          auto* rt = o.GetComponent<eng::RectTransform>();
          if (!s || !rt || !s->Vertical() || !s->IsActiveAndEnabled()) return;
          const eng::Rect r = rt->ScreenRect();
          const eng::Rect screen{0, 0, 1080, 1920};
          if (r.x < screen.x || r.y < screen.y || r.x + r.w > screen.w || r.y + r.h > screen.h) return;
          if (r.w * r.h > best) {
            best = r.w * r.h;
            list = s;
            area = r;
          }
        },
        false);
    return list != nullptr;
  }

  ~Home() {
    // Bundles and atlases hold textures of this engine's renderer.
    ZarResFrame::ResMgr::Reset();
    engine.reset();
    std::error_code ec;
    if (!dataDir.empty()) std::filesystem::remove_all(dataDir, ec);
  }
};

void Finger(eng::Engine& engine, eng::PointerEvent::Type type, float x, float y) {
  eng::PointerEvent e;
  e.type = type;
  e.x = x;
  e.y = y;
  engine.GetPointer().Inject(e);
}

void BM_HomeFrameWhileListScrolls(benchmark::State& state) {
  Home home;
  std::string error;
  if (!home.Start(error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  constexpr int kMoves = 24, kCoast = 16, kCycle = 1 + kMoves + 1 + kCoast;
  constexpr float kStep = 30;
  const float x = home.area.x + home.area.w / 2;
  const float top = home.area.y + home.area.h * 0.2f, bottom = home.area.y + home.area.h * 0.8f;
  int frame = 0;
  bool up = true;
  float y = bottom;
  float lowest = home.list->VerticalNormalizedPosition(), highest = lowest;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    const int phase = frame % kCycle;
    if (phase == 0) {
      y = up ? bottom : top;
      Finger(*home.engine, eng::PointerEvent::Type::Press, x, y);
    } else if (phase <= kMoves) {
      y += up ? -kStep : kStep;
      Finger(*home.engine, eng::PointerEvent::Type::Move, x, y);
    } else if (phase == kMoves + 1) {
      Finger(*home.engine, eng::PointerEvent::Type::Release, x, y);
      up = !up;
    }
    home.engine->Frame();
    const float at = home.list->VerticalNormalizedPosition();
    lowest = std::min(lowest, at);
    highest = std::max(highest, at);
    frame++;
  }
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  state.counters["frame_ms"] = ms / std::max<double>(1, static_cast<double>(state.iterations()));
  // How far the list travelled (0..1 of its scroll range): 0 would mean the drags missed it.
  state.counters["scrolled"] = highest - lowest;
  if (const char* shot = std::getenv("HOME_BENCH_SHOT")) home.engine->Screenshot(shot);
}
BENCHMARK(BM_HomeFrameWhileListScrolls)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace
