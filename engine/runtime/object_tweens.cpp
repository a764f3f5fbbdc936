/*
 * Builds tweens that read and write a scene object's transform through its handle. The move, scale
 * and rotate functions hand a getter and setter pair to Make, which wraps both in a check that the
 * object still exists and registers the tween with the manager. ShakePosition does the same by
 * hand because it goes through Shake instead of To. The handle's key is set as the target in both
 * cases, and KillTweens uses that same key to find them.
 */
#include "engine/runtime/object_tweens.h"

#include "engine/core/world.h"

namespace eng {

// Needs a current world with a TweenManager registered; neither is checked.
TweenManager& Tweens() { return *World::Current()->Service<TweenManager>(); }

namespace {
// Getter and setter through the handle: a destroyed object reads as its last value and is
// never written (the manager also drops tweens of dead targets before they run).
template <class T, class Get, class Set>
Tween Make(GameObject* o, T to, float duration, Get get, Set set) {
  // The lambdas hold the handle, not the pointer, as they run long after this call. The object
  // must be non-null here.
  ObjectRef ref = o->Ref();
  return Tweens()
      .To<T>(
          [ref, get]() {
            GameObject* g = ref.get();
            return g ? get(*g) : T{};
          },
          [ref, set](T v) {
            if (GameObject* g = ref.get()) set(*g, v);
          },
          to, duration)
      .SetTarget(ref.Key());
}
}  // namespace

Tween TweenMove(GameObject* o, Vec3 to, float d) {
  return Make<Vec3>(
      o, to, d, [](GameObject& g) { return g.Position(); }, [](GameObject& g, Vec3 v) { g.SetPosition(v); });
}
Tween TweenMoveX(GameObject* o, float x, float d) {
  return Make<float>(
      o, x, d, [](GameObject& g) { return g.Position().x; },
      [](GameObject& g, float v) {
        // The position is read afresh on each write and only x is replaced, so a TweenMoveY
        // running at the same time keeps its y.
        Vec3 p = g.Position();
        p.x = v;
        g.SetPosition(p);
      });
}
Tween TweenMoveY(GameObject* o, float y, float d) {
  return Make<float>(
      o, y, d, [](GameObject& g) { return g.Position().y; },
      [](GameObject& g, float v) {
        Vec3 p = g.Position();
        p.y = v;
        g.SetPosition(p);
      });
}
Tween TweenLocalMove(GameObject* o, Vec3 to, float d) {
  return Make<Vec3>(
      o, to, d, [](GameObject& g) { return g.LocalPosition(); },
      [](GameObject& g, Vec3 v) { g.SetLocalPosition(v); });
}
Tween TweenScale(GameObject* o, Vec3 to, float d) {
  return Make<Vec3>(
      o, to, d, [](GameObject& g) { return g.LocalScale(); },
      [](GameObject& g, Vec3 v) { g.SetLocalScale(v); });
}
Tween TweenScale(GameObject* o, float to, float d) { return TweenScale(o, Vec3{to, to, to}, d); }
Tween TweenScaleY(GameObject* o, float to, float d) {
  return Make<float>(
      o, to, d, [](GameObject& g) { return g.LocalScale().y; },
      [](GameObject& g, float v) {
        // Same pattern as in TweenMoveX: x and z keep whatever they hold now.
        Vec3 s = g.LocalScale();
        s.y = v;
        g.SetLocalScale(s);
      });
}
// The angle is passed on as a plain float and not wrapped here: 350 to 10 is a change of -340, not
// +20.
Tween TweenRotate(GameObject* o, float deg, float d) {
  return Make<float>(
      o, deg, d, [](GameObject& g) { return g.LocalRotation(); },
      [](GameObject& g, float v) { g.SetLocalRotation(v); });
}
Tween ShakePosition(GameObject* o, float duration, Vec3 strength, int vibrato) {
  ObjectRef ref = o->Ref();
  return Tweens()
      .Shake<Vec3>(
          [ref]() {
            GameObject* g = ref.get();
            return g ? g->LocalPosition() : Vec3{};
          },
          [ref](Vec3 v) {
            if (GameObject* g = ref.get()) g->SetLocalPosition(v);
          },
          duration, strength, vibrato)
      .SetTarget(ref.Key());
}
// Unlike the tween makers, this accepts null and then returns 0.
int KillTweens(GameObject* o, bool complete) { return o ? Tweens().Kill(o->Ref().Key(), complete) : 0; }

}  // namespace eng
