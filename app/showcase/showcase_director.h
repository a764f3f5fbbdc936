#pragma once
// Drives the engine's showcase scene: fills the scroll list, pours the physics balls, runs the
// tween sequence and the routine, and answers the button. Everything random comes from a fixed
// seed, so two runs with the same input end in the same state.
#include <cstdint>
#include <string>

#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/core/routine.h"

namespace app {

class ShowcaseDirector : public eng::Component {
 public:
  void Load(const eng::DescReader& r) override;
  int Clicks() const { return clicks_; }
  int Ticks() const { return ticks_; }

 protected:
  void Start() override;

 private:
  eng::Routine PourBallsIE();
  eng::Routine TickIE();
  void FillList();
  void StartSequence();
  void OnPlay();
  float Random01();

  int balls_ = 100;
  int items_ = 50;
  uint32_t seed_ = 12345;
  int clicks_ = 0;
  int ticks_ = 0;
};

/// Registers the showcase's components.
void RegisterShowcase(eng::ComponentRegistry& registry);

}  // namespace app
