/*
 * Translates between SceneType values and their names by searching one table in both directions,
 * so a new scene needs a row there.
 */
#include "game/scene/scene_type.h"

#include <array>
#include <utility>

namespace Game {
namespace {

// The size must match the rows: a spare one would hold None with an empty name, making empty text
// parse as None.
constexpr std::array<std::pair<SceneType, std::string_view>, 10> kScenes{{
    {SceneType::None, "None"},
    {SceneType::Load, "Load"},
    {SceneType::Main, "Main"},
    {SceneType::Game1, "Game1"},
    {SceneType::Game2, "Game2"},
    {SceneType::Game3, "Game3"},
    {SceneType::Game3Guide, "Game3Guide"},
    {SceneType::Game4, "Game4"},
    {SceneType::Game5, "Game5"},
    {SceneType::Game_Conquest, "Game_Conquest"},
}};

}  // namespace

std::string_view SceneTypeName(SceneType type) {
  for (const auto& [t, name] : kScenes)
    if (t == type) return name;
  return {};
}

std::optional<SceneType> SceneTypeFromName(std::string_view name) {
  for (const auto& [t, n] : kScenes)
    if (n == name) return t;
  return std::nullopt;
}

}  // namespace Game
