#pragma once
// The World owns every scene object, runs their lifecycle, keeps the frame time and the routine
// runner, and is the place where the engine's systems are found (`Service<T>()`).
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/time.h"

namespace eng {

class ComponentRegistry;

/// Scene id of objects kept across scene changes.
constexpr int kPersistentScene = -1;

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  /// The world that handles dereference through (the most recently constructed one unless set).
  static World* Current();
  void MakeCurrent();

  // --- objects
  /// Creates an active object under `parent` (nullptr: a root of the active scene).
  GameObject* Create(std::string name, GameObject* parent = nullptr);
  GameObject* Get(Handle h) const;
  /// Destroys at the end of the frame (children too). The handle reads as empty from then on.
  void Destroy(GameObject* o);
  void Destroy(Component* c);
  /// Destroys at once; only for code that owns the object outright (scene unloading, tools).
  void DestroyImmediate(GameObject* o);
  /// Keeps a root object (and its subtree) across scene changes.
  void DontDestroyOnLoad(GameObject* o);
  /// Root objects of a scene in order (kPersistentScene for the kept ones).
  std::vector<GameObject*> Roots(int sceneId) const;
  /// Every root: the active scenes' roots in scene order, then the persistent ones.
  std::vector<GameObject*> AllRoots() const;
  /// An object by its full path from a root ("UIMgr/UICanvas/Layer0"); inactive ones included.
  GameObject* FindByPath(std::string_view path) const;
  /// Depth-first over every object in tree order (roots as AllRoots).
  void ForEach(const std::function<void(GameObject&)>& fn, bool includeInactive = true) const;
  int ObjectCount() const { return liveObjects_; }

  // --- frame phases (the frame loop calls them in this order)
  void StartPending();
  void Update();
  void LateUpdate();
  /// Resumes end-of-frame routines, then destroys what was marked for destruction.
  void EndFrame();
  /// Destroys what was marked for destruction.
  void FlushDestroyed();

  Time& GetTime() { return time_; }
  const Time& GetTime() const { return time_; }
  RoutineRunner& Routines() { return *routines_; }

  // --- scenes (the scene loader builds on these)
  int ActiveScene() const { return activeScene_; }
  const std::string& ActiveSceneName() const { return activeSceneName_; }
  /// Opens a new empty scene and makes it active (new roots go there).
  int BeginScene(const std::string& name);
  /// Destroys every root of `sceneId` at once.
  void UnloadScene(int sceneId);

  // --- services
  template <class T>
  T* Service() const {
    auto it = services_.find(std::type_index(typeid(T)));
    return it == services_.end() ? nullptr : static_cast<T*>(it->second);
  }
  template <class T>
  void SetService(T* s) {
    if (s)
      services_[std::type_index(typeid(T))] = s;
    else
      services_.erase(std::type_index(typeid(T)));
  }
  ComponentRegistry& Registry() { return *registry_; }

  // --- one instance per world
  // Scene controllers and managers that exist once per world (GameMgr, a mode's controller)
  // register here instead of in statics of their own: a second world (a test's fresh engine)
  // starts with none, and a destroyed instance reads as none at once.
  //
  //   void Awake() override { if (!GetWorld().ClaimInstance(this)) { /* a duplicate */ } }
  //   void OnDestroy() override { GetWorld().ReleaseInstance(this); }
  //   static GameMgr* Instance() { return eng::World::CurrentInstance<GameMgr>(); }

  /// The live component registered as this world's `T`, or nullptr.
  template <class T>
  T* Instance() const {
    auto it = instances_.find(std::type_index(typeid(T)));
    return it == instances_.end() ? nullptr : dynamic_cast<T*>(InstanceComponent(it->second));
  }
  /// Registers `c` (a component of this world) as its `T`. False, and nothing changes, while
  /// another live `T` is registered; true when `c` is (or already was) the instance.
  template <class T>
  bool ClaimInstance(T* c) {
    T* held = Instance<T>();
    if (held && held != c) return false;
    instances_[std::type_index(typeid(T))] = {c->OwnerRef().handle, c->Id()};
    return true;
  }
  /// Registers `c` as this world's `T` in place of any other (a new scene's controller taking
  /// over from one still on its way out).
  template <class T>
  void TakeInstance(T* c) {
    if (T* held = Instance<T>(); held && held != c) ReleaseInstance(held);
    instances_[std::type_index(typeid(T))] = {c->OwnerRef().handle, c->Id()};
  }
  /// Forgets `c` as this world's `T`; false, and nothing changes, when `c` was not it.
  template <class T>
  bool ReleaseInstance(const T* c) {
    auto it = instances_.find(std::type_index(typeid(T)));
    if (it == instances_.end() || it->second.id != c->Id()) return false;
    instances_.erase(it);
    return true;
  }
  /// The current world's `T`, or nullptr (no world, or none registered).
  template <class T>
  static T* CurrentInstance() {
    World* w = Current();
    return w ? w->Instance<T>() : nullptr;
  }

  /// Called when a component is enabled, disabled, added or about to be destroyed, so systems
  /// (renderers, colliders) can keep their lists. Rarely needed: most systems walk the tree.
  uint64_t NextComponentId() { return ++componentSerial_; }

 private:
  friend class GameObject;
  friend class Component;
  void Attach(GameObject* o, GameObject* parent);
  void Detach(GameObject* o);
  void RefreshActive(GameObject* o, bool parentActive);
  void ComponentAdded(Component* c);
  void Enable(Component* c);
  void Disable(Component* c);
  void MarkDestroy(GameObject* o);
  void KillObject(GameObject* o);
  void KillComponent(Component* c);
  void Free(GameObject* o);
  std::vector<ObjectRef>& RootList(int sceneId);

  struct Slot {
    std::unique_ptr<GameObject> object;
    uint32_t generation = 0;
  };
  std::vector<Slot> slots_;
  std::vector<uint32_t> freeSlots_;
  int liveObjects_ = 0;
  std::vector<Component*> components_;  // live components in the order they were added
  std::vector<Component*> pendingStart_;
  std::vector<ObjectRef> pendingDestroy_;
  std::vector<Component*> pendingDestroyComponents_;
  bool componentsDirty_ = false;
  std::vector<std::pair<int, std::vector<ObjectRef>>> sceneRoots_;  // scene id -> roots
  int activeScene_ = 0;
  int nextScene_ = 1;
  std::string activeSceneName_;
  Time time_;
  std::unique_ptr<RoutineRunner> routines_;
  std::unique_ptr<ComponentRegistry> registry_;
  std::unordered_map<std::type_index, void*> services_;
  struct InstanceKey {
    Handle object;
    uint64_t id = 0;
  };
  Component* InstanceComponent(const InstanceKey& key) const;
  std::unordered_map<std::type_index, InstanceKey> instances_;
  uint64_t componentSerial_ = 0;
};

}  // namespace eng
