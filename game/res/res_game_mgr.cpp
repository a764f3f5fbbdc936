/*
 * Hands out board items by name, reusing parked objects before instantiating a template. The item
 * and tile calls share Get and Recover and differ only in the Family they pass, so an object
 * should go back through the call of its own family, under the name it was requested by. Recover
 * appends to the pool and Get takes from its front.
 */
#include "game/res/res_game_mgr.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "framework/res/res_mgr.h"

namespace Game {

ResGameMgr* ResGameMgr::Instance() {
  eng::World* world = eng::World::Current();
  if (!world) {
    eng::LogError("ResGameMgr: there is no world to make items in");
    return nullptr;
  }
  ResGameMgr* mgr = world->Instance<ResGameMgr>();
  // A manager that is already being destroyed is passed over, and the new one made below takes its
  // place.
  if (mgr && !mgr->Owner().IsDestroying()) return mgr;
  eng::GameObject* o = world->Create(kObjectName);
  world->DontDestroyOnLoad(o);
  mgr = o->AddComponent<ResGameMgr>();
  world->TakeInstance(mgr);
  return mgr;
}

void ResGameMgr::OnDestroy() { GetWorld().ReleaseInstance(this); }

Common::AssetPtr<eng::ObjectDesc> ResGameMgr::LoadAb(std::string_view resPathObj, std::string_view abName) {
  return ZarResFrame::ResMgr::LoadAb<eng::ObjectDesc>(resPathObj, abName);
}

eng::GameObject* ResGameMgr::GetItem(const std::string& name, const std::string& path) {
  return Get(items_, name, path);
}

eng::GameObject* ResGameMgr::GetNumItem(const std::string& name, const std::string& path) {
  return Get(numItems_, name, path);
}

void ResGameMgr::RecoveryItem(const std::string& name, eng::GameObject* obj) { Recover(items_, name, obj); }

void ResGameMgr::RecoveryNumItem(const std::string& name, eng::GameObject* obj) {
  Recover(numItems_, name, obj);
}

// Counts the stored references of the item family only; those whose object has since been
// destroyed still count until Get drops them.
size_t ResGameMgr::Parked(const std::string& name) const {
  auto it = items_.pools.find(name);
  return it == items_.pools.end() ? 0 : it->second.size();
}

eng::GameObject* ResGameMgr::Get(Family& family, const std::string& name, const std::string& path) {
  if (name.empty()) return nullptr;
  if (auto pool = family.pools.find(name); pool != family.pools.end()) {
    // A parked object destroyed with its scene (re-parented, then its scene unloaded) reads empty.
    while (!pool->second.empty()) {
      eng::ObjectRef ref = pool->second.front();
      pool->second.pop_front();
      if (eng::GameObject* o = ref.get(); o && !o->IsDestroying()) return o;
    }
  }
  // Templates are keyed by name alone, so path matters only until the first successful load. The
  // lookup inserts an empty entry, which the failure branch erases again.
  Common::AssetPtr<eng::ObjectDesc>& desc = family.templates[name];
  if (!desc) desc = LoadAb(std::string(kBundle) + path, name);
  if (!desc) {
    family.templates.erase(name);
    eng::LogError("ResGameMgr: no item template " + name + " in " + kBundle + path);
    return nullptr;
  }
  return eng::Instantiate(GetWorld(), *desc, nullptr);
}

void ResGameMgr::Recover(Family& family, const std::string& name, eng::GameObject* obj) {
  if (!obj) return;
  obj->SetParent(&Owner());
  obj->SetActive(false);
  family.pools[name].push_back(obj->Ref());
}

}  // namespace Game
