#pragma once
// Frame time. In deterministic mode every frame lasts exactly `fixedFrameTime` of both game and
// real time, so runs with the same input replay exactly.
#include <cstdint>

namespace eng {

struct Time {
  float deltaTime = 0;          ///< game seconds of the current frame (scaled)
  float unscaledDeltaTime = 0;  ///< real seconds of the current frame
  float timeScale = 1;          ///< 0 pauses game time; routines and tweens on real time go on
  double time = 0;              ///< game seconds since start (sum of deltaTime)
  double unscaledTime = 0;      ///< real seconds since start (sum of unscaledDeltaTime)
  int64_t frameCount = 0;       ///< frames completed since start
  bool deterministic = false;   ///< fixed frame time instead of the wall clock
  float fixedFrameTime = 1.0f / 60.0f;
  float maxDeltaTime = 1.0f / 3.0f;  ///< a long stall counts as at most this much game time
  int targetFrameRate = 60;

  /// Advances by one frame of `realSeconds` (ignored in deterministic mode).
  void Advance(double realSeconds) {
    float real = deterministic ? fixedFrameTime : static_cast<float>(realSeconds);
    if (real < 0) real = 0;
    unscaledDeltaTime = real;
    float clamped = real > maxDeltaTime ? maxDeltaTime : real;
    deltaTime = clamped * timeScale;
    time += deltaTime;
    unscaledTime += unscaledDeltaTime;
  }
};

}  // namespace eng
