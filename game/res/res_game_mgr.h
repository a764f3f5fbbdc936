#pragma once
// ResGameMgr: the pooled factory of the item objects boards are built from (Game 4's cells and
// walls, the number-merge tiles, the fruit-merge balls). Templates come from the "Prefab" bundle
// (content/prefabs/*.prefab) and are kept once loaded; objects handed back are parked, inactive,
// under the manager and handed out again oldest first. The manager is a scene object named
// "ResGameMgr", made on first use and kept across scene changes, so its templates and parked
// objects live for the run.
//
//   eng::GameObject* o = Game::ResGameMgr::Instance()->GetItem("DotItem", "");
//   if (o) { o->SetParent(board); o->SetActive(true); }   // a parked object comes inactive
//   Game::ResGameMgr::Instance()->RecoveryItem("DotItem", o);
//
// Tiles (GetNumItem) and every other item (GetItem) keep separate maps under the same rules.
// Main thread only.
#include <deque>
#include <map>
#include <string>
#include <string_view>

#include "common/appface/asset_types.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"

namespace Game {

class ResGameMgr : public eng::Component {
 public:
  static constexpr const char* kObjectName = "ResGameMgr";
  /// The bundle path every template is read from ("Prefab" + the caller's path).
  static constexpr const char* kBundle = "Prefab";

  /// The manager of the current world, made (and kept across scene changes) on first use;
  /// nullptr, with an error, only when there is no world.
  static ResGameMgr* Instance();

  /// An object of the template `name` of bundle "Prefab" + `path`: a parked one when the pool
  /// holds one (still inactive and under the manager), else a new one at the scene's root.
  /// nullptr for an empty name or a template that cannot be loaded (logged; not remembered, so
  /// a later call tries again).
  eng::GameObject* GetItem(const std::string& name, const std::string& path = "");
  /// The same for the tile family.
  eng::GameObject* GetNumItem(const std::string& name, const std::string& path = "");
  /// Parks `obj` (nullptr is ignored): under the manager, inactive, last in the pool of `name`.
  void RecoveryItem(const std::string& name, eng::GameObject* obj);
  void RecoveryNumItem(const std::string& name, eng::GameObject* obj);
  /// Objects parked for `name`.
  size_t Parked(const std::string& name) const;

  /// The template `abName` of bundle `resPathObj` through ResMgr; nullptr when missing.
  static Common::AssetPtr<eng::ObjectDesc> LoadAb(std::string_view resPathObj, std::string_view abName);

 protected:
  void OnDestroy() override;

 private:
  struct Family {
    std::map<std::string, Common::AssetPtr<eng::ObjectDesc>> templates;
    std::map<std::string, std::deque<eng::ObjectRef>> pools;
  };
  eng::GameObject* Get(Family& family, const std::string& name, const std::string& path);
  void Recover(Family& family, const std::string& name, eng::GameObject* obj);

  Family items_, numItems_;
};

}  // namespace Game
