#pragma once
// LoadControl: the controller of the start-up scene ("Load"). When the scene starts it, in this
// order, installs the game's façades, sets 60 frames per second, opens the loading screen, tells
// the host that the game view is up and calls GameMgr::Init(false).
#include "engine/core/object.h"

namespace Game {

class LoadControl : public eng::Component {
 public:
  static constexpr int kFrameRate = 60;

 protected:
  void Start() override;
};

}  // namespace Game
