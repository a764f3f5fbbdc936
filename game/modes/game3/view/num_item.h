#pragma once
// NumItem: the scene object of one Game 3 tile, made from the item template "NumItem" of the
// "Prefab" bundle (ResGameMgr's tile family). It shows its number's colour on the child "Img"
// and the figure on "Img/Num"; the volume it stands in places it and orders it in depth.
//
//   { "type": "Game3.NumItem" }   on the template; children Img (colour) and Img/Num (figure)
//
// The tutorial's tiles are NumItemGuide, template "NumItemGuide": the same tile.
#include <string>

#include "engine/core/object.h"
#include "game/modes/game3/rules/game3_types.h"

namespace eng {
class SpriteRenderer;
}

namespace Game {

class NumItem : public eng::Component {
 public:
  /// Sprites of a colour index: "Game3/NumItem" + k and "Game3/Num" + k for k = index + 1,
  /// clamped to the twelve colours and the twenty figures.
  static std::string ColorSprite(int32_t color);
  static std::string NumSprite(int32_t color);

  NumData numData;

  int32_t Color() const { return numData.color; }
  const NumData& GetNumData() const { return numData; }

  /// Takes `data` and shows its sprites.
  void Init(const NumData& data);
  /// Tile `i` of its volume: "Img" at local z −0.1 (i + 1), so every later tile is in front.
  void SetLayer(int i);
  /// Destroys the tile (merged tiles are not parked).
  void Close();

  eng::SpriteRenderer* sr() const;
  eng::SpriteRenderer* numSr() const;

 protected:
  void Awake() override;

 private:
  void Find();
  eng::ObjectRef img_, num_;
};

class NumItemGuide : public NumItem {};

}  // namespace Game
