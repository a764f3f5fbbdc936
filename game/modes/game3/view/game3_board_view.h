#pragma once
// What the Game 3 scene and its tutorial share: the volumes found under the volume parent, the
// tiles made from the item pool, the tap that hits a volume, and everything the rules report
// drawn on them (selection, tiles flying in and moving, merges, hints, locks). GameControl3 and
// GameControl3Guide add their own board, screen and buttons.
//
//   settings: "volumeParent": "Volumes" (the object whose children are the volumes, in board
//   order), "numItem": "NumItem" (the tile template), "colors": the twelve tile colours (the
//   merge burst takes the new number's)
#include <string>
#include <vector>

#include "common/core/base_model_event.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "game/modes/game3/rules/game3_types.h"
#include "game/modes/game3/rules/game3_volume_set.h"
#include "game/modes/game3/view/volume_object.h"

namespace Game {

class Game3BoardView : public eng::Component, public Game3BoardListener, public Common::BaseModelEvent {
 public:
  std::string volumeParentPath = "Volumes";
  std::string numItemName = "NumItem";
  std::vector<eng::Color> colors;

  const std::vector<eng::CompRef<VolumeObject>>& VolumeObjects() const { return volumeObjects_; }
  VolumeObject* GetVolume(int i) const;
  /// The volume whose collider holds the world point, or -1.
  int HitVolume(eng::Vec2 world) const;
  /// Where dealt and restored tiles fly in from.
  virtual eng::Vec3 GeneratePos() const = 0;

  /// The camera was refitted (1000): the main camera takes the fitted size.
  void UpdateData(int32_t code) override;
  using Common::BaseModelEvent::UpdateData;

  void Load(const eng::DescReader& r) override;

 protected:
  virtual Game3VolumeSet& Set() = 0;
  /// The volumes under the volume parent, each Init-ed; their settings as the rules' layout.
  Game3Layout BuildVolumes();
  /// This frame's tap: true, with the world point, when the pointer went down outside the
  /// screen's controls.
  bool ReadTap(eng::Vec2& world) const;
  void RegisterEvents();
  void UnregisterEvents();

  // --- Game3BoardListener
  void OnSelect(int v) override;
  void OnCancelSelect(int v) override;
  void OnMergeClearSelect(int v) override;
  void OnNoSwap(int v) override;
  void OnFlyIn(int v, int firstIndex, FlyFrom from) override;
  void OnSwap(int from, int to, int count) override;
  void OnMerge(int v, int count, int32_t color) override;
  void OnHint(int v, bool shown) override;
  void OnLock(int v, bool locked) override;
  void OnCanUnlock(int v) override;

 private:
  void Fly(int v);

  std::vector<eng::CompRef<VolumeObject>> volumeObjects_;
};

}  // namespace Game
