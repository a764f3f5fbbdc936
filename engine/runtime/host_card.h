#pragma once
// The desktop host's advert cards drawn with screen controls: a canvas above every screen
// (sorting order kSortingOrder) whose full-screen backdrop takes every touch while it is up.
//
// Object names are fixed so the automation console can press and read them:
//   HostCard/Root                      the backdrop
//   HostCard/Root/Panel/Title          "Rewarded advert" or "Advert"
//   HostCard/Root/Panel/Placement      the placement name
//   HostCard/Root/Panel/Message        the countdown, then "Reward earned!"
//   HostCard/Root/Panel/Progress/Fill  the countdown's bar (fill amount)
//   HostCard/Root/CloseBt              the close button (Label below it)
#include <functional>
#include <memory>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/host/host_card_presenter.h"
#include "engine/ui/graphic.h"
#include "engine/ui/label.h"
#include "engine/ui/selectable.h"

namespace eng {

class Engine;

class WorldHostCards final : public HostCardPresenter {
 public:
  /// Builds cards in `world`, which must outlive this presenter; sprites come from the world's
  /// SpriteLibrary ("Showcase/panel" and friends) when it has them, plain colours otherwise.
  explicit WorldHostCards(World& world);
  ~WorldHostCards() override;
  WorldHostCards(const WorldHostCards&) = delete;
  WorldHostCards& operator=(const WorldHostCards&) = delete;

  void Show(const HostCardView& view, std::function<void()> onClose) override;
  void Refresh(const HostCardView& view) override;
  void Hide() override;

  /// The card's root object while it is up (nullptr otherwise).
  GameObject* Root() const { return root_.get(); }

  static constexpr int kSortingOrder = 30000;
  static constexpr const char* kRootName = "HostCard";

 private:
  void Build(const HostCardView& view);

  World& world_;
  ObjectRef root_;
  CompRef<Label> title_, placement_, message_, closeLabel_;
  CompRef<Image> art_, fill_, closeImage_;
  CompRef<Button> close_;
  // Shared with the close button's listener, which may outlive this presenter inside the world.
  std::shared_ptr<std::function<void()>> onClose_;
};

/// Gives the engine's host cards drawn in the engine's world, when that host is the desktop
/// host. Call once after Engine::Init. Returns whether the host took them.
bool InstallHostCards(Engine& engine);

}  // namespace eng
