#pragma once
// Guide: the tutorial animations of a game scene, reachable through Instance() while the scene
// lives. PlayGuide(1) plays the clip "Guide1"; a track set beforehand bends the clip's hand onto
// a line of the board: the clip's position keys of "Hand" (and "Ripple") are authored as 0..1
// along the track. A track of several points (a path with turns) is followed corner by corner,
// each leg taking its share of the time by its length.
//
//   { "type": "Guide" }  beside an Animation with the clips "Guide1", …; children Hand, Ripple.
#include <map>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/render/animation_clip.h"

namespace Game {

class Guide : public eng::Component {
 public:
  /// The guide of the current scene, or nullptr.
  static Guide* Instance();

  /// Lays the track of the next clip from `from` to `to` (world positions).
  void SetTrack(eng::Vec2 from, eng::Vec2 to) { SetTrack(std::vector<eng::Vec2>{from, to}); }
  /// Lays it along `points` (at least two; fewer clears the track).
  void SetTrack(std::vector<eng::Vec2> points);
  /// Plays "Guide" + i / "Guide" + name, looping as the clip says; false for an unknown clip.
  bool PlayGuide(int i);
  bool PlayGuide(const std::string& name);
  /// Stops the clip and hides the guide.
  void Stop();
  bool IsPlaying() const;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  inline static eng::CompRef<Guide> instance_;
  std::vector<eng::Vec2> track_;
  std::map<std::string, eng::ClipPtr> originals_;  // authored clips, by name, once laid on a track
};

}  // namespace Game
