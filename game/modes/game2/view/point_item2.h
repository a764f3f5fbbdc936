#pragma once
// PointItem2: one open cell of a Game 2 level, built from the scene's point template by
// GameControl2. It draws what the board (game/modes/game2/rules) says about the cell: its tile,
// the line of the player's path that leaves it, the hint line that leaves it, and the star of the
// level's last cell. It decides nothing about the rules.
//
//   { "type": "Game2.PointItem2" }   on the point template; children by name:
//       Tile (the cell; lit while on the path), Node (the path's round joint on a reached cell),
//       Line, LineHint (square sprites one line wide: the drawn and the hint line, stretched),
//       Star (with an Animation holding the clip "Get")
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "game/modes/game2/rules/game2_types.h"

namespace eng {
class SpriteRenderer;
}

namespace Game {

class PointItem2 : public eng::Component {
 public:
  static constexpr float kLineTime = 0.08f;
  static constexpr float kHintLineTime = 0.1f;

  /// The cell's place in the level's path and its column and row.
  int index = 0;
  int x = 0, y = 0;
  /// Tile colours at rest and while the cell is on the player's path.
  eng::Color tileColor = eng::Color(0.13f, 0.2f, 0.31f, 1.f);
  eng::Color tileOnPathColor = eng::Color(0.2f, 0.42f, 0.47f, 1.f);

  /// Names the object "Point (<index>)", places it at the cell, resets it (SetDef) and shows the
  /// star only on the level's last cell.
  void Init(const Game2Cell& cell, float depth);
  /// Stops the cell's line animations; the start cell shows "Line" as a dot on itself, every
  /// other cell hides it.
  void SetDef();
  /// The cell is on the player's path or not: its tile lights and its node dot shows.
  void SetOnPath(bool on);
  /// Grows "Line" towards the neighbour `toward` away (world offset): turned horizontal or
  /// vertical, stretched from a 1 x 1 dot to the distance between the two cells' centres and
  /// moved from the cell to the midpoint, over 0.08 s.
  void SetNextLine(eng::Vec2 toward);
  /// The same for "LineHint", over 0.1 s.
  void SetHintLine(eng::Vec2 toward);
  /// "LineHint" as a dot on the cell.
  void SetHintDot();
  /// The star's "Get".
  void PlayStarGet();

  eng::SpriteRenderer* lineSr() const;
  eng::SpriteRenderer* lineHintSr() const;
  eng::GameObject* star() const { return star_.get(); }
  bool OnPath() const { return onPath_; }

  void Load(const eng::DescReader& r) override;

 protected:
  void Awake() override;

 private:
  void Find();
  void Grow(const eng::ObjectRef& line, eng::Vec2 toward, float duration);
  void Dot(const eng::ObjectRef& line, float turn, float scale);

  eng::ObjectRef tile_, node_, line_, lineHint_, star_;
  bool found_ = false;
  bool onPath_ = false;
  bool isStart_ = false;
};

}  // namespace Game
