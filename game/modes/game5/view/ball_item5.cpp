/*
 * Keeps a pooled fruit object in step with a ball of the rules' board. Init resets the state left
 * from earlier use, then Show overwrites flags, place, angle and size from the board, so the board
 * stays the source of truth.
 */
#include "game/modes/game5/view/ball_item5.h"

#include <string>

#include "engine/core/desc.h"
#include "engine/render/sprite_renderer.h"
#include "game/modes/game5/rules/game5_board.h"

namespace Game {

void BallItem5::Load(const eng::DescReader& r) {
  radius = r.Float("radius", radius);
  color = r.GetColor("color", color);
}

void BallItem5::Init(int n, uint32_t ballId) {
  num = n;
  id = ballId;
  isMax = n > kMaxMergeNum;
  isMerge = true;
  isPlatform = false;
  Owner().SetName("Ball " + std::to_string(ballId) + " (" + std::to_string(n) + ")");
  Owner().SetLocalScale({0.9f, 0.9f, 1});
}

void BallItem5::Show(const Game5Ball& ball, eng::Vec2 at, float angle, float scale, bool front) {
  isMerge = ball.isMerge;
  isMax = ball.isMax;
  isPlatform = ball.isPlatform;
  eng::GameObject& o = Owner();
  o.SetLocalPosition({at.x, at.y, 0});
  o.SetLocalRotation(angle);
  o.SetLocalScale({scale, scale, 1});
  if (eng::GameObject* img = o.Find("Img"))
    if (auto* sr = img->GetComponent<eng::SpriteRenderer>())
      sr->SetSortingOrder(front ? kFrontSortingOrder : kSortingOrder);
}

float BallItem5::GetY() const { return Owner().Position().y + radius * Owner().LocalScale().x; }

}  // namespace Game
