#pragma once
// Tweens of scene objects: moves, scales, rotations, fades and colours. Each tween targets its
// object, so `KillTweens(object)` stops them and a tween never touches a destroyed object.
#include "engine/core/object.h"
#include "engine/tween/tween_manager.h"

namespace eng {

/// The world's tween manager (the engine registers it as a service).
TweenManager& Tweens();

Tween TweenMove(GameObject* o, Vec3 to, float duration);
Tween TweenMoveX(GameObject* o, float x, float duration);
Tween TweenMoveY(GameObject* o, float y, float duration);
Tween TweenLocalMove(GameObject* o, Vec3 to, float duration);
Tween TweenScale(GameObject* o, Vec3 to, float duration);
Tween TweenScale(GameObject* o, float to, float duration);
Tween TweenScaleY(GameObject* o, float to, float duration);
Tween TweenRotate(GameObject* o, float degrees, float duration);
Tween ShakePosition(GameObject* o, float duration, Vec3 strength, int vibrato = 10);
/// Kills every tween of `o` (with `complete`: they jump to their ends first).
int KillTweens(GameObject* o, bool complete = false);

}  // namespace eng
