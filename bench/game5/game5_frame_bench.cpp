// A whole Game 5 frame with 150 fruit in the container: the desktop program's start on a
// headless 1080x1920 engine with the shipped content, the Game 5 scene (its box widened so 150
// balls fit), and a pile of 150 balls of the numbers 1 to 3 put in the box (Game5Board::Place)
// on a lattice whose neighbours differ in number, settled for half a second, then 60 frames timed while the
// finger drops a fruit every half second. A frame is the engine's whole frame: input, the rules' tick and
// physics, the balls' objects, tweens, the screens' layout and the drawing.
//
// BM_Game5Frame: frame_ms (a whole frame), rules_ms (the same frames' Game5Board::Update alone,
// on an identical pile, no engine frame), engine_ms = frame_ms - rules_ms and engine_share, and
// balls, the average number of balls in play over the timed frames (fusing takes a few); and
// draw_ms, Engine::Draw alone on the last state.
//
//   build/bench/game5/game5_frame_bench       GAME5_BENCH_SHOT=<file.png> saves the last frame
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>

#include "bench/support/started_game.h"
#include "engine/input/pointer.h"
#include "engine/render/camera.h"
#include "engine/runtime/engine.h"
#include "framework/res/res_mgr.h"
#include "game/modes/game5/view/game_control5.h"

namespace {

constexpr int kBalls = 150;
constexpr int kFrames = 60;

struct Running {
  std::string dataDir;
  std::unique_ptr<eng::Engine> engine;

  bool Start(std::string& error) {
    engine = bench_support::StartShippedGame(GAME5_CONTENT_DIR, GAME5_GENERATED_DIR, 1080, 1920,
                                             "game5_bench", dataDir, error);
    if (!engine) return false;
    UseWideBox();
    return true;
  }
  ~Running() {
    ZarResFrame::ResMgr::Reset();
    engine.reset();
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
  }

  // The shipped scene in a wider, deeper box (7.8 x 12 where the game has 5.4 x 10): 150 balls
  // of the shipped box's sizes do not fit in it without a fuse. The camera fits the box to the
  // same part of the screen, so the picture's cost is the game's.
  void UseWideBox() {
    std::ifstream in(std::string(GAME5_CONTENT_DIR) + "/scenes/Game5.json");
    nlohmann::json scene = nlohmann::json::parse(in);
    for (nlohmann::json& o : scene["objects"])
      if (o["name"] == "GameControl5") o["components"][0]["boundsExtents"] = {3.9f, 6.0f};
    const std::string text = scene.dump();
    engine->Scenes().SetSource(
        [text](const std::string& name, std::string& file) -> std::optional<std::string> {
          file = name;
          if (name == "Game5") return text;
          std::ifstream f(std::string(GAME5_CONTENT_DIR) + "/scenes/" + name + ".json");
          if (!f) return std::nullopt;
          std::stringstream t;
          t << f.rdbuf();
          return t.str();
        });
  }

  // A fresh scene with the pile: 150 balls on a triangular lattice 0.7 apart, 11 a row, the
  // numbers 1 to 3 coloured so that no two neighbours start equal (axial q - r mod 3).
  Game::GameControl5* Fresh() {
    engine->Scenes().LoadSceneNow("Game5");
    for (int i = 0; i < 3; ++i) engine->Frame();
    Game::GameControl5* gc = Game::GameControl5::Instance();
    if (!gc || !gc->Board()) return nullptr;
    for (int i = 0; i < kBalls; ++i) {
      const int row = i / 8, col = i % 8;
      const float x =
          -2.45f + 0.7f * static_cast<float>(col) + (row % 2 ? 0.35f : 0.0f) * (col < 7 ? 1.f : 0.f);
      gc->Board()->Place((col + 2 * row) % 3 + 1, {x, -4.6f + 0.62f * static_cast<float>(row)});
    }
    for (int i = 0; i < 30; ++i) engine->Frame();
    return gc;
  }

  // One frame, the finger tapping the box every half second.
  void Finger(int frame, bool engineFrame, Game::GameControl5& gc) {
    eng::Camera* cam = eng::Camera::Main(engine->GetWorld());
    const float x = -2.0f + 0.5f * static_cast<float>(frame / 30 % 8);
    const eng::Vec2 px = cam ? cam->WorldToScreen({x, 4, 0}) : eng::Vec2{540, 400};
    if (engineFrame) {
      if (frame % 30 == 0) engine->GetPointer().Inject({eng::PointerEvent::Type::Press, px.x, px.y});
      if (frame % 30 == 1) engine->GetPointer().Inject({eng::PointerEvent::Type::Release, px.x, px.y});
      engine->Frame();
      return;
    }
    Game::Game5Pointer p;
    p.x = x;
    p.pressed = frame % 30 == 0;
    p.released = frame % 30 == 1;
    p.held = p.pressed || p.released;
    gc.Board()->Update(1.0f / 60.0f, p);
  }
};

void BM_Game5Frame(benchmark::State& state) {
  Running game;
  std::string error;
  if (!game.Start(error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  double frameMs = 0, rulesMs = 0, balls = 0;
  int64_t frames = 0;
  for (auto _ : state) {
    Game::GameControl5* gc = game.Fresh();
    if (!gc) {
      state.SkipWithError("the Game 5 scene does not start");
      return;
    }
    // The frames on the rules alone first, then the same frames whole on an identical pile.
    auto t0 = std::chrono::steady_clock::now();
    for (int f = 0; f < kFrames; ++f) game.Finger(f, false, *gc);
    const double rules =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    gc = game.Fresh();
    t0 = std::chrono::steady_clock::now();
    for (int f = 0; f < kFrames; ++f) {
      game.Finger(f, true, *gc);
      balls += gc->Board()->BallsInPlay();
    }
    const double whole =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    frameMs += whole;
    rulesMs += rules;
    frames += kFrames;
    state.SetIterationTime(whole * 1e-3);
  }
  // The picture alone on the last state: the scene walk, the geometry and the rasteriser.
  const auto d0 = std::chrono::steady_clock::now();
  for (int i = 0; i < 10; ++i) game.engine->Draw();
  state.counters["draw_ms"] =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - d0).count() / 10;
  if (const char* shot = std::getenv("GAME5_BENCH_SHOT")) game.engine->Screenshot(shot);
  const double n = static_cast<double>(frames);
  state.counters["frame_ms"] = frameMs / n;
  state.counters["rules_ms"] = rulesMs / n;
  state.counters["engine_ms"] = (frameMs - rulesMs) / n;
  state.counters["engine_share"] = frameMs > 0 ? (frameMs - rulesMs) / frameMs : 0;
  state.counters["balls"] = balls / n;
}
BENCHMARK(BM_Game5Frame)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace
