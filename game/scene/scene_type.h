#pragma once
// The scenes of the game and the level-based modes. A scene is loaded by the name of its
// SceneType member ("Main", "Game1", …): content/scenes/<name>.json.
#include <optional>
#include <string_view>

namespace Game {

enum class SceneType {
  None = 0,
  Load = 1,           ///< loading scene: the loading screen
  Main = 2,           ///< home scene
  Game1 = 3,          ///< one-line path puzzle
  Game2 = 4,          ///< grid path puzzle
  Game3 = 5,          ///< number-merge puzzle
  Game3Guide = 6,     ///< number-merge tutorial
  Game4 = 7,          ///< dot-line puzzle
  Game5 = 8,          ///< fruit-merge game
  Game_Conquest = 9,  ///< conquest game
};

/// The level-based modes chosen on the home screen. Game3 is the dot-line mode of the scene
/// Game4; the number-merge scene Game3 has no mode here.
enum class MainGameType {
  Game1 = 0,
  Game2 = 1,
  Game3 = 2,
  Game_Conquest = 3,
};

/// The member's name ("Game_Conquest"); empty for a value outside the enumeration.
std::string_view SceneTypeName(SceneType type);
/// The member named `name` exactly; nullopt for any other text.
std::optional<SceneType> SceneTypeFromName(std::string_view name);

// MainGameTypeName and SceneOf: game/modes/mode_table.h.

}  // namespace Game
