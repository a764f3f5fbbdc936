#pragma once
// The two kinds of board object of a Game 1 level, built from the scene's templates by
// GameControl: PointItem (one point with its glow, head effect and hint markers) and BgLineItem
// (one line with its optional double-line and one-way arrow graphics). Both draw what the board
// (game/modes/game1/rules) says; neither decides anything about the rules.
//
//   { "type": "PointItem" }                        on the point template, children found by name:
//       FX, FXHint, FxStarHintBuild (with Fx), Text, NumText, StartPoint, EndPoint, Halo
//   { "type": "BgLineItem", "defmaterial": "Game1/line_dash", "okmaterial": "Game1/line_glow" }
//       on the line template (its LineRenderer is the line), child Glow (the soft under-stroke)
#include <cstdint>
#include <string>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "game/modes/game1/rules/game1_types.h"
#include "game/modes/game1/view/line_look.h"

namespace eng {
class LineRenderer;
class ParticleSystem;
class SpriteRenderer;
class Animation;
}  // namespace eng

namespace Game {

class PointItem : public eng::Component {
 public:
  /// Grid number (also the object's name).
  int32_t num = 0;

  /// Names the object by `num`, places it at (pos, kPointDepth), empties and hides "Text",
  /// writes the record's start into "NumText" and hides both markers.
  void Init(int32_t num, eng::Vec2 pos, const LevelDatas1& levelDatas);
  /// The point's colour: its sprite, its glow, the head effect, the hint build flash.
  void SetColor(eng::Color color);
  /// The sprite's colour (what the hint star takes on).
  eng::Color SpriteColor() const;
  /// The head effect "FX" (and its pulsing halo) plays while the point leads the path.
  void SetFx(bool on);
  bool FxPlaying() const { return fxOn_; }
  /// One burst of "FXHint".
  void PlayFxHint();
  /// The "FxStarHintBuild" flash.
  void PlayStarHintBuild();

  /// Hint markers; both grow in with a small overshoot and stand side by side on one point.
  void SetStartPoint();
  void SetEndPoint();
  void ClearEndPoint();
  bool StartShown() const;
  bool EndShown() const;

 protected:
  void Awake() override;

 private:
  void Find();
  eng::CompRef<eng::SpriteRenderer> sprite_, glow_;
  eng::CompRef<eng::ParticleSystem> fx_, fxHint_;
  eng::CompRef<eng::Animation> fxStarHintBuildAnim_;
  eng::ObjectRef halo_, hintText_, numText_, startPoint_, endPoint_;
  bool found_ = false;
  bool fxOn_ = false;
};

class BgLineItem : public eng::Component {
 public:
  /// Untraced and traced looks: sprite names of the line textures.
  std::string defmaterial = "Game1/line_dash";
  std::string okmaterial = "Game1/line_glow";
  /// How often the untraced texture repeats per world unit.
  float defRepeat = 1.5f;

  /// Keeps the line's record and its graphics (either may be null), lays all of them along the
  /// line and shows what the board's `line` says: the double graphic until the first pass, the
  /// arrow in place of an untraced one-way line, else the own line.
  void Init(const Game1Line& line, eng::GameObject* line2, eng::GameObject* dirGame);
  /// Redraws after a pass; true when the line is now fully traced.
  bool SetColor(const Game1Line& line, eng::Color bgLineColor);
  /// Redraws after an undone pass.
  void SetDefColor(const Game1Line& line);

  int count() const { return count_; }
  /// The colour the template's line starts with (the untraced colour).
  eng::Color defColor() const { return defColor_; }
  eng::LineRenderer* Line() const;
  eng::GameObject* Line2() const { return line2_.get(); }
  eng::GameObject* DirGame() const { return dirGame_.get(); }

  void Load(const eng::DescReader& r) override;

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void Show(const Game1Line& line);
  eng::CompRef<eng::LineRenderer> line_, glow_;
  eng::ObjectRef line2_, dirGame_;
  eng::Color defColor_;
  eng::Color tracedColor_;
  eng::Color glowDefColor_;
  float length_ = 0;
  int count_ = 0;
};

}  // namespace Game
