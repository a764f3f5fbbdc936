// Game 1 while the player traces.
//
// BM_Game1FrameWhileDragging: the desktop program's services on a headless engine with the
// shipped content, the Game 1 scene on the largest shipped level (most points, then most lines,
// then the lowest number; found in content/levels/game1 at start), a finger pressed on the first
// point of the solution and then dragged round and round over the whole board, one injected move
// a frame, the drag line following it. The drag keeps clear of the points the pressed point is
// joined to, so no line is traced and every frame does the same work. A timed iteration is one
// whole engine frame (input, the board's tick, update, tweens, layout, drawing). Arguments: the
// picture's size; 108 x 192 leaves little to the software rasteriser and shows the engine's own
// cost.
//
// BM_NearestPointSearch: Game1Board::ChooseNearPoint on the same level, and on a made-up level
// with a point on every one of the 117 cells (the most the board holds), with the path's head
// on a point and 4096 fixed pseudo-random finger positions over the board. As in the frame
// bench, positions that would take a point are left out, so the board never changes: each
// query is the full search plus, when a point is within reach, the check for a line to it.
//
//   build/bench/game1/game1_bench
// Counters: frame_ms (milliseconds per frame), draw_ms (Engine::Draw alone on the last state:
// the scene walk and the rasteriser), taken (points the drag took: must stay 0); ns per
// query (the benchmark's own time), in_reach (share of the queries with a point within reach).
// GAME1_BENCH_SHOT=<file.png> saves the last frame of the 1080 x 1920 run.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "bench/support/started_game.h"
#include "common/audio/audio_mgr.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/runtime/engine.h"
#include "engine/store/kv_store.h"
#include "framework/res/res_mgr.h"
#include "game/modes/game1/rules/game1_board.h"
#include "game/modes/game1/view/game_control.h"
#include "game/modes/level_mgr.h"
#include "game/prefs/game_prefs.h"
#include "game/shell/game_mgr.h"
#include "game/ui/ingame/ui_game.h"

namespace {

namespace fs = std::filesystem;

// --- the level

struct LargestLevel {
  Game::LevelData1Ptr data;
  int points = 0;
  std::string label;
};

int PointCount(const Game::LevelData1& level) {
  std::set<int32_t> nums;
  for (const Game::LevelDatas1& r : level.levelDatas) {
    nums.insert(r.startingGridPosition);
    nums.insert(r.endGridPositon);
  }
  return static_cast<int>(nums.size());
}

// The shipped level with the most points, then the most lines, then the lowest number. Read once
// from the plain level files the bundle is packed from.
const LargestLevel& Largest() {
  static const LargestLevel largest = [] {
    LargestLevel best;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(fs::path(GAME1_CONTENT_DIR) / "levels" / "game1", ec)) {
      const std::string name = entry.path().stem().string();
      if (name.rfind("Level_", 0) != 0 || entry.path().extension() != ".json") continue;
      const int number = std::atoi(name.c_str() + 6);
      std::ifstream in(entry.path(), std::ios::binary);
      std::stringstream text;
      text << in.rdbuf();
      Game::LevelData1Ptr level = Game::LevelMgr::ParseLevel1(number, text.str());
      if (!level) continue;
      const int points = PointCount(*level);
      const size_t lines = level->levelDatas.size();
      const bool better =
          !best.data || points > best.points ||
          (points == best.points && (lines > best.data->levelDatas.size() ||
                                     (lines == best.data->levelDatas.size() && number < best.data->level)));
      if (better) {
        best.data = level;
        best.points = points;
      }
    }
    if (best.data) {
      best.label = "level " + std::to_string(best.data->level) + ": " + std::to_string(best.points) +
                   " points, " + std::to_string(best.data->levelDatas.size()) + " lines";
    }
    return best;
  }();
  return largest;
}

// A point on every cell, joined row by row in a snake: 117 points, 116 lines.
Game::LevelData1Ptr FullGrid() {
  std::vector<int32_t> order;
  for (int row = 0; row < 13; row++) {
    for (int i = 0; i < 9; i++) order.push_back(row * 10 + (row % 2 ? 8 - i : i));
  }
  std::string text = "[";
  for (size_t i = 1; i < order.size(); i++) {
    text += (i > 1 ? "," : "") + std::string("{\"startingGridPosition\":") + std::to_string(order[i - 1]) +
            ",\"endGridPositon\":" + std::to_string(order[i]) + ",\"solutionPosition\":" + std::to_string(i) +
            ",\"pathTag\":1,\"direction\":1,\"solutions\":\"\"}";
  }
  return Game::LevelMgr::ParseLevel1(9001, text + "]");
}

// The points joined to `num` by a line still to be traced: a finger near one of them would take it.
std::set<int32_t> Joined(const Game::Game1Board& board, int32_t num) {
  std::set<int32_t> joined;
  for (const Game::Game1Line& line : board.Lines()) {
    if (!board.pp_LineDic().count(line.key)) continue;
    const int32_t a = line.levelDatas.startingGridPosition, b = line.levelDatas.endGridPositon;
    if (a == num) joined.insert(b);
    if (b == num) joined.insert(a);
  }
  return joined;
}

// The point ChooseNearPoint would look at for `at` (the nearest, ties to the first), when it
// lies within reach; nullptr otherwise.
const Game::Game1Point* InReach(const Game::Game1Board& board, eng::Vec2 at) {
  const Game::Game1Point* best = nullptr;
  double bestD2 = 0;
  for (const Game::Game1Point& p : board.Points()) {
    const double dx = static_cast<double>(at.x) - p.pos.x, dy = static_cast<double>(at.y) - p.pos.y;
    const double d2 = dx * dx + dy * dy;
    if (!best || d2 < bestD2) {
      best = &p;
      bestD2 = d2;
    }
  }
  const double near = board.nearDis;
  return best && bestD2 < near * near ? best : nullptr;
}

// --- the scene

struct Game1Scene {
  std::string dataDir;
  std::unique_ptr<eng::Engine> engine;
  Game::GameControl* control = nullptr;

  bool Start(int width, int height, int level, std::string& error) {
    // As the desktop program starts, then straight into the Game 1 scene.
    engine = bench_support::StartShippedGame(GAME1_CONTENT_DIR, GAME1_GENERATED_DIR, width, height,
                                             "game1_bench", dataDir, error);
    if (!engine) return false;
    Game::LevelMgr::Instance().levelData1 = nullptr;
    Game::GamePrefs::Instance().chooseLevel = level;
    if (!engine->Scenes().LoadSceneNow("Game1")) {
      error = "the Game1 scene does not load";
      return false;
    }
    for (int i = 0; i < 60; i++) engine->Frame();  // the in-game screen's opening
    control = Game::GameControl::Instance();
    if (!control || control->LevelMissing() || control->Board().Level() != level) {
      error = "the Game1 scene did not build level " + std::to_string(level);
      return false;
    }
    return true;
  }

  eng::Vec2 Screen(eng::Vec2 world) const {
    eng::Camera* cam = eng::Camera::Main(engine->GetWorld());
    return cam ? cam->WorldToScreen({world.x, world.y, 0}) : eng::Vec2{};
  }

  ~Game1Scene() {
    Game::UIGame::SetActiveGame(nullptr);
    Game::LevelMgr::Instance().levelData1 = nullptr;
    Common::AudioMgr::Reset();
    // Bundles and atlases hold textures of this engine's renderer.
    ZarResFrame::ResMgr::Reset();
    engine.reset();
    Game::GameMgr::ResetStatics();
    std::error_code ec;
    if (!dataDir.empty()) fs::remove_all(dataDir, ec);
  }
};

void Finger(eng::Engine& engine, eng::PointerEvent::Type type, eng::Vec2 at) {
  eng::PointerEvent e;
  e.type = type;
  e.x = at.x;
  e.y = at.y;
  engine.GetPointer().Inject(e);
}

// The press point: where the level's solution starts.
int32_t FirstPoint(const Game::LevelData1& level) {
  const Game::LevelDatas1* first = &level.levelDatas.front();
  for (const Game::LevelDatas1& r : level.levelDatas) {
    if (r.solutionPosition > 0 && r.solutionPosition < first->solutionPosition) first = &r;
  }
  return first->startingGridPosition;
}

// One loop of the finger over the board, in world space: a Lissajous figure (3 across, 2 down)
// reaching a cell beyond the outer points, in `steps` moves, without the positions where a point
// joined to `pressed` would be taken.
std::vector<eng::Vec2> DragLoop(const Game::Game1Board& board, int32_t pressed, int steps) {
  const std::set<int32_t> joined = Joined(board, pressed);
  const eng::Vec2 a = board.GetPos(0, 0), b = board.GetPos(board.width - 1, board.height - 1);
  const float cx = (a.x + b.x) / 2, cy = (a.y + b.y) / 2;
  const float rx = std::abs(b.x - a.x) / 2 + board.wGap * 0.5f,
              ry = std::abs(b.y - a.y) / 2 + board.hGap * 0.5f;
  std::vector<eng::Vec2> loop;
  for (int i = 0; i < steps; i++) {
    const float t = 6.2831853f * static_cast<float>(i) / static_cast<float>(steps);
    const eng::Vec2 at{cx + rx * std::sin(3 * t), cy + ry * std::sin(2 * t + 0.7f)};
    const Game::Game1Point* p = InReach(board, at);
    if (p && joined.count(p->num)) continue;
    loop.push_back(at);
  }
  return loop;
}

void BM_Game1FrameWhileDragging(benchmark::State& state) {
  const LargestLevel& level = Largest();
  if (!level.data) {
    state.SkipWithError("no Game 1 level in content/levels/game1");
    return;
  }
  Game1Scene scene;
  std::string error;
  if (!scene.Start(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), level.data->level,
                   error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  const Game::Game1Board& board = scene.control->Board();
  const int32_t pressed = FirstPoint(*level.data);
  const std::vector<eng::Vec2> loop = DragLoop(board, pressed, 480);
  eng::Engine& engine = *scene.engine;

  Finger(engine, eng::PointerEvent::Type::Press, scene.Screen(board.GetGridDicPos(pressed)));
  engine.Frame();
  if (!board.curPointItem() || board.curPointItem()->num != pressed) {
    state.SkipWithError("the press did not take the first point");
    return;
  }
  const size_t stepsBefore = board.stepDatas().size();
  size_t at = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    Finger(engine, eng::PointerEvent::Type::Move, scene.Screen(loop[at]));
    at = (at + 1) % loop.size();
    engine.Frame();
  }
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  const double frames = std::max<double>(1, static_cast<double>(state.iterations()));
  state.counters["frame_ms"] = ms / frames;
  state.counters["taken"] = static_cast<double>(board.stepDatas().size() - stepsBefore);

  // Drawing alone, on the state the drag left: at least 8 pictures and a fifth of a second.
  int draws = 0;
  double drawMs = 0;
  const auto drawStart = std::chrono::steady_clock::now();
  while (draws < state.iterations() && (draws < 8 || drawMs < 200)) {
    engine.Draw();
    draws++;
    drawMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - drawStart).count();
  }
  state.counters["draw_ms"] = drawMs / std::max(1, draws);
  state.SetLabel(level.label);
  if (const char* shot = std::getenv("GAME1_BENCH_SHOT"); shot && state.range(0) == 1080)
    engine.Screenshot(shot);
}
BENCHMARK(BM_Game1FrameWhileDragging)
    ->Args({1080, 1920})
    ->Args({108, 192})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3.0);

// --- the search alone

// A small deterministic generator: the same finger positions on every machine.
struct Lcg {
  uint64_t s = 0x9E3779B97F4A7C15ull;
  float Next01() {
    s = s * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<float>(s >> 40) / static_cast<float>(1 << 24);
  }
};

void BM_NearestPointSearch(benchmark::State& state) {
  const bool fullGrid = state.range(0) == 1;
  Game::LevelData1Ptr level = fullGrid ? FullGrid() : Largest().data;
  if (!level) {
    state.SkipWithError("no level");
    return;
  }
  {
    // The rules alone: no view, no session (nothing stored, nothing played).
    Game::Game1Board board;
    board.InitGame(level);
    // The head of the path on a point in the middle of the board, or the level's first point.
    const int32_t head = fullGrid ? 64 : FirstPoint(*level);
    board.ChooseNearPoint(board.GetGridDicPos(head));
    const std::set<int32_t> joined = Joined(board, head);

    const eng::Vec2 a = board.GetPos(-1, -1), b = board.GetPos(board.width, board.height);
    Lcg rng;
    std::vector<eng::Vec2> fingers;
    int inReach = 0;
    while (fingers.size() < 4096) {
      const eng::Vec2 at{a.x + (b.x - a.x) * rng.Next01(), a.y + (b.y - a.y) * rng.Next01()};
      const Game::Game1Point* p = InReach(board, at);
      if (p && joined.count(p->num)) continue;
      inReach += p ? 1 : 0;
      fingers.push_back(at);
    }
    const size_t stepsBefore = board.stepDatas().size();
    size_t i = 0;
    for (auto _ : state) {
      benchmark::DoNotOptimize(board.ChooseNearPoint(fingers[i]));
      i = (i + 1) & (fingers.size() - 1);
    }
    if (board.stepDatas().size() != stepsBefore) state.SkipWithError("a query took a point");
    state.counters["in_reach"] = static_cast<double>(inReach) / static_cast<double>(fingers.size());
    state.SetLabel(fullGrid ? "full grid: 117 points, 116 lines" : Largest().label);
  }
}
BENCHMARK(BM_NearestPointSearch)->Arg(0)->Arg(1)->Unit(benchmark::kNanosecond);

}  // namespace
