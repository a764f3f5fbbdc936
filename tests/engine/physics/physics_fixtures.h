#pragma once
// Small scene builders and an event checker shared by the physics tests.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "engine/physics/physics_world.h"

namespace eng::physics_test {

constexpr float kDt = 1.0f / 60.0f;

inline uint64_t Pack(ColliderId c) { return (uint64_t{c.index} << 32) | c.generation; }

struct Thing {
  BodyId body;
  ColliderId collider;
};

/// A static box whose top face is at y = top.
inline Thing Ground(PhysicsWorld& w, float top = 0.0f, float width = 20.0f, uint64_t key = 1) {
  BodyDef bd;
  bd.position = {0.0f, top - 0.5f};
  bd.userKey = key;
  Thing t;
  t.body = w.CreateBody(bd);
  ColliderDef cd;
  cd.size = {width, 1.0f};
  cd.userKey = key * 10;
  t.collider = w.CreateCollider(t.body, cd);
  return t;
}

inline Thing Ball(PhysicsWorld& w, Vec2 at, float radius = 0.5f, uint64_t key = 2, ColliderDef cd = {}) {
  BodyDef bd;
  bd.type = BodyType::Dynamic;
  bd.position = at;
  bd.userKey = key;
  Thing t;
  t.body = w.CreateBody(bd);
  cd.shape = ShapeType::Circle;
  cd.radius = radius;
  if (cd.userKey == 0) cd.userKey = key * 10;
  t.collider = w.CreateCollider(t.body, cd);
  return t;
}

inline void StepFor(PhysicsWorld& w, float seconds) {
  for (int i = 0, n = static_cast<int>(seconds / kDt + 0.5f); i < n; ++i) w.Step(kDt);
}

/// Follows every reported pair: a begin must open a pair that is not open, an end must close an
/// open one (same for enter/exit). Anything else is recorded as a problem.
class PairChecker {
 public:
  /// Ends first: within one step's lists they happened before the begins.
  void Read(const PhysicsWorld& w) {
    for (const ContactEvent& e : w.ContactEnds()) Close(solid_, e, "end");
    for (const ContactEvent& e : w.TriggerExits()) Close(trigger_, e, "exit");
    for (const ContactEvent& e : w.ContactBegins()) Open(solid_, e, "begin");
    for (const ContactEvent& e : w.TriggerEnters()) Open(trigger_, e, "enter");
  }
  size_t OpenSolid() const { return solid_.size(); }
  size_t OpenTrigger() const { return trigger_.size(); }
  int Opened() const { return opened_; }
  const std::string& Problems() const { return problems_; }

 private:
  using Key = std::pair<uint64_t, uint64_t>;
  void Open(std::map<Key, int>& m, const ContactEvent& e, const char* what) {
    ++opened_;
    if (!m.emplace(KeyOf(e), 1).second) problems_ += std::string(what) + " of an open pair " + Name(e) + "; ";
  }
  void Close(std::map<Key, int>& m, const ContactEvent& e, const char* what) {
    if (m.erase(KeyOf(e)) == 0)
      problems_ += std::string(what) + " of a pair that is not open " + Name(e) + "; ";
  }
  static std::string Name(const ContactEvent& e) {
    return "(" + std::to_string(e.colliderKeyA) + ", " + std::to_string(e.colliderKeyB) + ")";
  }
  static Key KeyOf(const ContactEvent& e) { return {Pack(e.colliderA), Pack(e.colliderB)}; }

  std::map<Key, int> solid_, trigger_;
  int opened_ = 0;
  std::string problems_;
};

}  // namespace eng::physics_test
