#pragma once
// DotItem: one cell of a Game 4 board, taken from the item pool ("DotItem" of the "Prefab"
// bundle) by GameControl4. It draws what the board (game/modes/game4/rules) says of the cell: its
// tile, its dot or stone, the half-line from its centre towards the next cell of a path, the
// hint mark, the pair highlight and, with the colour-symbol switch on, its colour's symbol. It
// decides nothing about the rules.
//
//   { "type": "Game4.DotItem" }   on the template; children by name:
//       Cell (the tile), DotImg (the dot) with DotImg/DotLight (the highlight), LrLineImg with
//       LrLineImg/Img and UdLineImg with UdLineImg/Img (the two half-lines), Hint, Stone, Mark
//
// The art is drawn for cells 1 unit apart; Init scales every sprite by the board's gap and keeps
// the half-lines' holders unscaled, so their offsets are in world units.
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "game/modes/game4/levels/level_data4.h"
#include "game/modes/game4/rules/game4_types.h"

namespace eng {
class SpriteRenderer;
}

namespace Game {

/// How a cell is dressed: its colour, its dot's sprite and symbol, the board's gap.
struct DotLook {
  float gap = 0.7f;
  eng::Color color = eng::Color(1, 1, 1, 1);
  std::string dotSprite;    ///< "Game4/Dot_3"
  std::string markSprite;   ///< "Game4/Mark_3"; empty: no symbol
  std::string stoneSprite;  ///< "Game4/stone2"
};

class DotItem : public eng::Component {
 public:
  static constexpr float kLightScale = 1.05f;
  static constexpr float kLightTime = 0.2f;
  static constexpr float kClearDelay = 0.1f;

  DotData dotData;
  Point point;
  /// A half-line is shown.
  bool isShow = false;

  const Point& GetPoint() const { return point; }
  bool IsDot() const { return dotData.isDot; }
  bool isStone() const { return dotData.isStone; }
  int32_t LineColor() const { return dotData.lineColor; }
  int32_t Index() const { return dotData.index; }
  const std::vector<std::string>& WallStrs() const { return dotData.wallStrs; }

  /// Names the object "DotItem c_r", shows the dot only on dots and the stone only on stones,
  /// hides both half-lines and the hint mark, makes the highlight transparent and colours the
  /// half-lines and the hint mark (keeping the mark's own alpha).
  void Init(const DotData& data, const Point& p, const DotLook& look);
  /// `None` hides both half-lines; L/R show the horizontal one at (-/+ gap / 2, 0), U/D the
  /// vertical one at (0, +/- gap / 2), in `lineColor`, and hide the other.
  void ShowLine(LineDir lineDir, float gap, eng::Color lineColor);
  void ClearLine();
  /// Shows the hint mark.
  void Hint();
  /// Stops the running fade, scales the light to 1.05 and fades it to opaque white in 0.2 s.
  void HeightLight();
  /// Fades the light to transparent in 0.2 s after 0.1 s.
  void ClearHeightLight();

  LineDir shownDir() const { return shownDir_; }
  eng::GameObject* child(const char* path) const;
  eng::SpriteRenderer* sprite(const char* path) const;

 protected:
  void Awake() override;

 private:
  void Find();
  void FadeLight(float to, float delay);

  eng::ObjectRef cell_, dot_, light_, lr_, lrImg_, ud_, udImg_, hint_, stone_, mark_;
  bool found_ = false;
  LineDir shownDir_ = LineDir::None;
};

}  // namespace Game
