#pragma once
// What the scene controllers of the grid modes share: the finger read as one GridInput a frame,
// the board pieces described in the controller's settings and made from them, the camera kept on
// the fitted size, and the way back to the home screen when a level cannot be played.
//
//   // Load:   templates_.Load(reader, {"point", "notObj"});
//   // Awake:  point_ = templates_.Parse(GetWorld(), "point", "GameControl2");
//   // build:  eng::GameObject* o = MakeFromTemplate(GetWorld(), point_, parent, "point", "GameControl2");
//   // Update: board_.Tick(ReadGridInput(GetWorld()));
#include <cstdint>
#include <initializer_list>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/desc.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "game/modes/grid/grid_game.h"

namespace Game {

/// The pointer of the world's engine as this frame's input, in the main camera's world space;
/// overControl is asked (a walk over every screen control) only on the frame a press begins.
GridInput ReadGridInput(eng::World& world);

/// A level that cannot be played: nothing of the player's progress has been touched; the notice
/// "no_level" says why, the in-game screen closes and the home scene loads.
void LeaveForMissingLevel();

/// On the model event "the camera was refitted" (1000), the main camera takes the fitted size.
void RefitMainCamera(eng::World& world, int32_t code);

/// Moves and zooms the main camera out so that `board` (a world rectangle: every cell with its
/// margin) stands clear of the in-game screen's furniture: below the hanging stars of its
/// countdown, above its buttons and inside the picture's width, centred in the band between.
/// A board that already stands clear keeps the camera as it is; the camera never zooms in.
void FitBoardBetweenBars(eng::World& world, eng::Rect board);
/// The world rectangle from cell centre `topLeft` to cell centre `bottomRight`, `margin` wider
/// on every side.
eng::Rect BoardRect(eng::Vec2 topLeft, eng::Vec2 bottomRight, float margin);

/// The object path `path` below `owner`, else from the scene's roots; nullptr when empty or absent.
eng::GameObject* FindScenePath(const eng::Component& owner, const std::string& path);

/// Board pieces described inline in a controller's settings ("point": { <object description> }).
class SceneTemplates {
 public:
  /// Keeps the descriptions under `keys` (an entry that is not an object is a settings error).
  void Load(const eng::DescReader& r, std::initializer_list<const char*> keys);
  /// The description under `key`, parsed against the world's components; nullopt when absent or
  /// invalid (logged, naming `owner`).
  std::optional<eng::ObjectDesc> Parse(eng::World& world, const std::string& key,
                                       std::string_view owner) const;

 private:
  std::map<std::string, eng::Json> json_;
};

/// A new active object from `desc` under `parent`; nullptr (logged: "<owner>: no <what>
/// template") without a description.
eng::GameObject* MakeFromTemplate(eng::World& world, const std::optional<eng::ObjectDesc>& desc,
                                  eng::GameObject* parent, const char* what, std::string_view owner);

}  // namespace Game
