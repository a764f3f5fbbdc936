#pragma once
// Star_Hint: one hint star of the Game 1 scene. Launched by GameControl::NextHintStar, it rises
// from the first revealed point, flies from point to point along the revealed solution (points
// revealed during its flight included), sinks onto the last one and hands over to the next star.
//
//   { "type": "Star_Hint", "u": 1, "speed": 5, "turnSpeed": 150, "riseTime": 1, "sinkTime": 1 }
//   on an (inactive) object with a SpriteRenderer and optionally a TrailRenderer.
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace Game {

class Star_Hint : public eng::Component {
 public:
  /// Height above each point the star flies at.
  float u = 1.f;
  /// Flight speed in world units per second.
  float speed = 5.f;
  /// Greatest turn in degrees per second.
  float turnSpeed = 150.f;
  float riseTime = 1.f;
  float sinkTime = 1.f;

  enum class Phase { Idle, Rise, Wait, Fly, Sink };

  /// Starts at the first revealed point; with none it stays hidden.
  void MoveStart();
  /// On to the next revealed point, or End when there is none.
  void Move();
  /// Sinks onto the current point, hides, and starts the next star.
  void End();

  Phase phase() const { return phase_; }
  /// Place in the revealed points of the point flown to.
  int index() const { return index_; }
  bool isMove() const { return phase_ == Phase::Fly; }
  /// Spin towards which the star turns, in degrees (see Move).
  float lr() const { return lr_; }
  eng::Vec3 pointPos() const { return pointPos_; }

  void Load(const eng::DescReader& r) override;

 protected:
  void Update() override;

 private:
  int index_ = 0;
  Phase phase_ = Phase::Idle;
  float lr_ = 0;
  eng::Vec3 pointPos_;
  int32_t pointNum_ = -1;
};

}  // namespace Game
