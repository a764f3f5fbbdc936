/*
 * Plays whole games by feeding a board made-up pointer frames, one Tick at a time, and inspects
 * the balls after each. PlayGame presses, holds and releases at random positions until game over
 * or the time limit, then gathers the board's counters and the check's findings into a report.
 * FaultCheck carries its overlap runs from one call to the next, so it needs a fresh instance for
 * each game and one call per tick.
 */
#include "game/modes/game5/tools/player/player.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace game5player {

namespace {

constexpr float kDeepShare = 0.1f;
constexpr int kDeepTicksAllowed = 60;

bool Finite(eng::Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// The order of the two ids does not matter: (7, 3) and (3, 7) both give 3 in the upper half and 7
// in the lower.
uint64_t PairKey(uint32_t a, uint32_t b) {
  return (static_cast<uint64_t>(std::min(a, b)) << 32) | std::max(a, b);
}

struct Placed {
  uint32_t id;
  eng::Vec2 at;
  float r;
};

}  // namespace

void FaultCheck::Check(const Game::Game5Board& board) {
  const Game::Game5Settings& s = board.Settings();
  const eng::Vec2 lo = s.boundsCentre - s.boundsHalfExtents, hi = s.boundsCentre + s.boundsHalfExtents;
  std::vector<Placed> placed;
  next_.clear();
  const auto deep = [&](uint64_t key, float depth, float r) {
    deepest_ = std::max(deepest_, depth / r);
    if (depth <= kDeepShare * r) return;
    const auto it = deep_.find(key);
    const int ticks = it == deep_.end() ? 1 : it->second + 1;
    // Equality counts a run once, on its 61st tick, however long it lasts. A pair that is not deep
    // this tick is missing from next_, so its run starts over.
    if (ticks == kDeepTicksAllowed + 1) ++faults_.overlaps;
    longest_ = std::max(longest_, ticks);
    next_[key] = ticks;
  };
  for (const Game::Game5Ball& b : board.Balls()) {
    const eng::Vec2 at = board.Position(b);
    if (!Finite(at) || !std::isfinite(board.Angle(b))) {
      ++faults_.nan;
      continue;
    }
    if (b.stage != Game::BallStage::Dropped) continue;
    if (!Finite(board.Physics().Velocity(b.body))) {
      ++faults_.nan;
      continue;
    }
    // Tests the centre only; a ball whose edge alone crosses a wall is measured as an overlap
    // below.
    if (at.x < lo.x || at.x > hi.x || at.y < lo.y || at.y > hi.y) {
      ++faults_.outside;
      continue;
    }
    // Wall keys: the ball's id against 1 ... 4 in the upper half (no ball id comes near it).
    const float walls[] = {at.x - b.radius - lo.x, hi.x - at.x - b.radius, at.y - b.radius - lo.y,
                           hi.y - at.y - b.radius};
    for (uint32_t w = 0; w < 4; ++w)
      if (walls[w] < 0.0f) deep(PairKey(b.id, 0xFFFFFFF0u + w), -walls[w], b.radius);
    placed.push_back({b.id, at, b.radius});
  }
  // Sweep along x: only balls whose spans overlap are compared.
  std::sort(placed.begin(), placed.end(),
            [](const Placed& a, const Placed& b) { return a.at.x - a.r < b.at.x - b.r; });
  for (size_t i = 0; i < placed.size(); ++i) {
    const Placed& a = placed[i];
    // Sorted by left edge, so the first ball starting beyond a's right edge ends the search for a.
    for (size_t j = i + 1; j < placed.size() && placed[j].at.x - placed[j].r < a.at.x + a.r; ++j) {
      const Placed& b = placed[j];
      const float depth = a.r + b.r - eng::Vec2::Distance(a.at, b.at);
      if (depth > 0.0f) deep(PairKey(a.id, b.id), depth, std::min(a.r, b.r));
    }
  }
  deep_.swap(next_);
}

GameReport PlayGame(const Game::Game5Settings& settings, uint32_t seed, double maxSeconds) {
  Game::Game5Session session;
  session.SeedRandom(seed);
  Game::Game5Board board(settings, &session);
  // A generator apart from the session's, so the player's choices do not use up the board's draws.
  std::mt19937 rng(seed ^ 0x9E3779B9u);
  const float ex = settings.boundsHalfExtents.x, cx = settings.boundsCentre.x;
  std::uniform_real_distribution<float> xs(cx - ex, cx + ex);
  std::uniform_int_distribution<int> pause(0, 24);

  GameReport report;
  FaultCheck check;
  board.Start(cx);
  // The cast truncates: 3600 s gives 215999 ticks, because the float tick is slightly longer than
  // 1/60.
  const int64_t maxTicks = static_cast<int64_t>(maxSeconds / Game::kGame5Tick);
  int wait = -1;    // ticks left before the next press (-1: no ball waiting yet)
  int holding = 0;  // ticks the pointer has been held
  float x = cx;
  while (!board.IsEnd() && board.Ticks() < maxTicks) {
    Game::Game5Pointer p;
    p.x = x;
    if (holding > 0) {
      p.held = true;
      // A press lasts four ticks: the press, two held ticks and the release, which still reports
      // held.
      if (++holding > 3) {
        p.released = true;
        holding = 0;
        wait = -1;
        ++report.drops;
      }
    } else if (board.CurBall()) {
      if (wait < 0) {
        wait = pause(rng);
        x = xs(rng);
      }
      if (wait-- == 0) {
        // x may have been drawn just above, after p.x was filled, when the pause is 0.
        p.x = x;
        p.pressed = p.held = true;
        holding = 1;
      }
    }
    board.Tick(p);
    check.Check(board);
    for (const Game::Game5Ball& b : board.Balls()) report.highest = std::max(report.highest, b.num);
  }
  report.ended = board.IsEnd();
  report.ballsAtEnd = board.BallsInPlay();
  report.fuses = board.Fuses();
  report.maxCount = board.MaxCount();
  report.seconds = static_cast<double>(board.Ticks()) * Game::kGame5Tick;
  report.faults = check.Found();
  report.deepestShare = check.DeepestShare();
  report.longestDeepTicks = check.LongestDeepTicks();
  return report;
}

std::vector<GameReport> Play(const PlayerOptions& options) {
  std::vector<GameReport> reports;
  // Game g can be replayed alone by passing seed + g with a single game.
  for (int g = 0; g < options.games; ++g)
    reports.push_back(
        PlayGame(options.settings, options.seed + static_cast<uint32_t>(g), options.maxSeconds));
  return reports;
}

}  // namespace game5player
