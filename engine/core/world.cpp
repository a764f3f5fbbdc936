/*
 * Owns the game objects and drives their components through waking, starting, updating and
 * destruction. Objects live in reusable slots and are reached through handles of index and
 * generation, which Get turns into a pointer or null. RefreshActive and ComponentAdded wake and
 * enable components, StartPending starts them, and Update and LateUpdate run only those that have
 * started. Destroy just marks and queues; FlushDestroyed, called from EndFrame, does the work
 * through KillComponent and KillObject. Callbacks may change the world at almost any point, so the
 * loops here go by index, by copied handles or over swapped-out queues.
 */
#include "engine/core/world.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/registry.h"

namespace eng {

namespace {
World* g_current = nullptr;
}

World::World()
    : routines_(std::make_unique<RoutineRunner>(*this)), registry_(std::make_unique<ComponentRegistry>()) {
  g_current = this;
  sceneRoots_.push_back({kPersistentScene, {}});
  activeScene_ = BeginScene("Untitled");
}

World::~World() {
  World* previous = g_current;
  g_current = this;  // handles must resolve here while the objects go
  for (auto& [id, roots] : sceneRoots_) {
    // Copied because DestroyImmediate takes each root out of the list being walked.
    auto copy = roots;
    for (ObjectRef r : copy)
      if (GameObject* o = Get(r.handle)) DestroyImmediate(o);
  }
  // Only now, since KillObject calls the routine runner for each object destroyed above.
  routines_.reset();
  // Destroying the current world leaves none current, not the one before it: build A, then B,
  // destroy B, and Current() is null until A.MakeCurrent().
  g_current = previous == this ? nullptr : previous;
}

World* World::Current() { return g_current; }
void World::MakeCurrent() { g_current = this; }

// Free and Create each raise the slot's generation, so old handles stop matching. An object in
// slot 5 with generation 7 leaves 8 behind when freed, and the next one there gets 9; handle {5,
// 7} gives null from then on.
GameObject* World::Get(Handle h) const {
  if (h.IsNull() || h.index >= slots_.size()) return nullptr;
  const Slot& s = slots_[h.index];
  return s.generation == h.generation ? s.object.get() : nullptr;
}

std::vector<ObjectRef>& World::RootList(int sceneId) {
  for (auto& [id, roots] : sceneRoots_)
    if (id == sceneId) return roots;
  sceneRoots_.push_back({sceneId, {}});
  return sceneRoots_.back().second;
}

GameObject* World::Create(std::string name, GameObject* parent) {
  uint32_t index;
  if (!freeSlots_.empty()) {
    index = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    index = static_cast<uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  Slot& s = slots_[index];
  // Zero is skipped when the counter wraps, so no object ever carries generation 0.
  if (++s.generation == 0) s.generation = 1;
  s.object.reset(new GameObject(this, Handle{index, s.generation}, std::move(name)));
  GameObject* o = s.object.get();
  liveObjects_++;
  // Set before Attach, which picks a root's list by this id.
  o->sceneId_ = parent ? parent->sceneId_ : activeScene_;
  Attach(o, parent);
  o->activeInHierarchy_ = parent ? parent->ActiveInHierarchy() : true;
  return o;
}

void World::Attach(GameObject* o, GameObject* parent) {
  if (parent) {
    o->parent_ = parent->Ref();
    o->sceneId_ = parent->sceneId_;
    parent->children_.push_back(o->Ref());
  } else {
    o->parent_ = {};
    RootList(o->sceneId_).push_back(o->Ref());
  }
}

// Finds the list through `parent_` and `sceneId_`, so call it before either of them changes.
void World::Detach(GameObject* o) {
  std::vector<ObjectRef>& list = o->Parent() ? o->Parent()->children_ : RootList(o->sceneId_);
  auto it = std::find(list.begin(), list.end(), o->Ref());
  if (it != list.end()) list.erase(it);
  o->parent_ = {};
}

void World::RefreshActive(GameObject* o, bool parentActive) {
  bool now = parentActive && o->activeSelf_;
  // The state of everything below depends on this object only through this flag, so if it stays
  // the same the subtree needs no visit.
  if (now == o->activeInHierarchy_) return;
  o->activeInHierarchy_ = now;
  ObjectRef self = o->Ref();
  if (now) {
    // Index loops: a callback may add components or children.
    for (size_t i = 0; i < o->components_.size(); i++) {
      Component* c = o->components_[i].get();
      if (c->dead_ || c->destroyPending_) continue;
      if (!c->awoken_) {
        c->awoken_ = true;
        c->Awake();
        // A callback may have destroyed or deactivated this object. The handle detects the first,
        // and after the second a nested call has already done the disabling, so going on would
        // enable components again.
        if (!Get(self.handle) || !o->activeInHierarchy_) return;
      }
      Enable(c);
      if (!Get(self.handle) || !o->activeInHierarchy_) return;
    }
  } else {
    for (size_t i = 0; i < o->components_.size(); i++) Disable(o->components_[i].get());
  }
  // Children follow the object's own components, from a copy of the list, because callbacks may
  // add or remove children.
  auto children = o->children_;
  for (ObjectRef c : children)
    if (GameObject* child = Get(c.handle)) RefreshActive(child, o->activeInHierarchy_);
}

void World::ComponentAdded(Component* c) {
  c->listIndex_ = components_.size();
  components_.push_back(c);
  pendingStart_.push_back(c);
  GameObject* o = c->owner_;
  // On an inactive object the component is only registered, and RefreshActive wakes it later.
  // Build relies on this to attach a whole tree before any Awake.
  if (o->activeInHierarchy_) {
    c->awoken_ = true;
    c->Awake();
    if (!c->dead_) Enable(c);
  }
}

void World::Enable(Component* c) {
  if (c->enableCalled_ || c->dead_ || !c->enabled_ || !c->owner_->activeInHierarchy_) return;
  if (!c->awoken_) {
    c->awoken_ = true;
    c->Awake();
  }
  // Set before the callback, so a component that disables itself inside OnEnable still gets its
  // OnDisable.
  c->enableCalled_ = true;
  c->OnEnable();
}

void World::Disable(Component* c) {
  if (!c->enableCalled_) return;
  c->enableCalled_ = false;
  c->OnDisable();
}

void World::Destroy(GameObject* o) {
  if (!o || o->destroyPending_) return;
  MarkDestroy(o);
  // Only the top of the subtree is queued, and as a handle: if it is destroyed in some other way
  // first, FlushDestroyed finds null and skips it.
  pendingDestroy_.push_back(o->Ref());
}

void World::MarkDestroy(GameObject* o) {
  o->destroyPending_ = true;
  for (ObjectRef c : o->children_)
    if (GameObject* child = Get(c.handle)) MarkDestroy(child);
}

void World::Destroy(Component* c) {
  if (!c || c->destroyPending_ || c->dead_) return;
  c->destroyPending_ = true;
  pendingDestroyComponents_.push_back(c);
}

// Runs OnDisable, then OnDestroy if the component ever woke, but does not free it; the caller does
// that.
void World::KillComponent(Component* c) {
  if (c->dead_) return;
  Disable(c);
  if (c->awoken_) c->OnDestroy();
  c->dead_ = true;
  if (c->listIndex_ < components_.size() && components_[c->listIndex_] == c)
    components_[c->listIndex_] = nullptr;
  std::replace(pendingStart_.begin(), pendingStart_.end(), c, static_cast<Component*>(nullptr));
  componentsDirty_ = true;
}

void World::KillObject(GameObject* o) {
  // Every OnDestroy of the subtree runs while the whole subtree still exists.
  std::vector<const GameObject*> subtree;
  o->CollectDepthFirst(subtree, true);
  std::vector<ObjectRef> refs;
  for (const GameObject* g : subtree) refs.push_back(g->Ref());
  for (ObjectRef r : refs)
    if (GameObject* g = Get(r.handle)) {
      g->destroyPending_ = true;
      for (size_t i = 0; i < g->components_.size(); i++) KillComponent(g->components_[i].get());
    }
  routines_->DropOrphans();
  // Only the top object is detached; the child lists below it go away with their owners. This
  // relies on CollectDepthFirst putting the top object first.
  if (GameObject* root = Get(refs.front().handle)) Detach(root);
  for (ObjectRef r : refs)
    if (GameObject* g = Get(r.handle)) Free(g);
}

void World::Free(GameObject* o) {
  Slot& s = slots_[o->handle_.index];
  liveObjects_--;
  freeSlots_.push_back(o->handle_.index);
  // The object is destroyed at the end of this scope, after the generation has changed, so a
  // handle to it already gives null while its destructor runs.
  std::unique_ptr<GameObject> dying = std::move(s.object);
  if (++s.generation == 0) s.generation = 1;
}

void World::DestroyImmediate(GameObject* o) {
  if (o) KillObject(o);
}

void World::DontDestroyOnLoad(GameObject* o) {
  if (!o) return;
  while (o->Parent()) o = o->Parent();
  if (o->sceneId_ == kPersistentScene) return;
  // Detached while `sceneId_` still names the old scene, as that id selects the list to remove it
  // from.
  Detach(o);
  std::vector<const GameObject*> subtree;
  o->CollectDepthFirst(subtree, true);
  for (const GameObject* g : subtree) const_cast<GameObject*>(g)->sceneId_ = kPersistentScene;
  RootList(kPersistentScene).push_back(o->Ref());
}

std::vector<GameObject*> World::Roots(int sceneId) const {
  std::vector<GameObject*> out;
  for (const auto& [id, roots] : sceneRoots_)
    if (id == sceneId)
      for (ObjectRef r : roots)
        if (GameObject* o = Get(r.handle)) out.push_back(o);
  return out;
}

std::vector<GameObject*> World::AllRoots() const {
  std::vector<GameObject*> out;
  for (const auto& [id, roots] : sceneRoots_)
    if (id != kPersistentScene)
      for (ObjectRef r : roots)
        if (GameObject* o = Get(r.handle)) out.push_back(o);
  // Persistent roots come last, so FindByPath prefers an object of a loaded scene to a persistent
  // one of the same name.
  for (GameObject* o : Roots(kPersistentScene)) out.push_back(o);
  return out;
}

GameObject* World::FindByPath(std::string_view path) const {
  // "UI/Panel/Title" looks for a root "UI" and asks it for "Panel/Title". If that root has no such
  // child, later roots named "UI" are tried too.
  size_t slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  for (GameObject* r : AllRoots()) {
    if (r->Name() != first) continue;
    if (rest.empty()) return r;
    if (GameObject* o = r->Find(rest)) return o;
  }
  return nullptr;
}

void World::ForEach(const std::function<void(GameObject&)>& fn, bool includeInactive) const {
  for (GameObject* r : AllRoots()) {
    std::vector<const GameObject*> all;
    r->CollectDepthFirst(all, includeInactive);
    // The pointers collected for a tree are not checked again, so `fn` must not call
    // DestroyImmediate on objects still to come; Destroy only queues them.
    for (const GameObject* o : all) fn(*const_cast<GameObject*>(o));
  }
}

void World::StartPending() {
  if (pendingStart_.empty()) return;
  std::vector<Component*> batch;
  // Components added by a Start go into the emptied queue and wait for the next call.
  batch.swap(pendingStart_);
  for (size_t i = 0; i < batch.size(); i++) {
    Component* c = batch[i];
    if (!c) continue;
    if (!c->IsActiveAndEnabled() || !c->awoken_ || c->destroyPending_) {
      pendingStart_.push_back(c);  // starts once it is enabled
      continue;
    }
    c->started_ = true;
    c->Start();
    // A Start may destroy components that are later in the batch.
    for (size_t j = i + 1; j < batch.size(); j++)
      if (batch[j] && batch[j]->dead_) batch[j] = nullptr;
  }
}

void World::Update() {
  if (componentsDirty_) {
    components_.erase(std::remove(components_.begin(), components_.end(), nullptr), components_.end());
    // The stored index must follow the move, as KillComponent finds its entry by it: in [A, null,
    // C], C goes from 2 to 1.
    for (size_t i = 0; i < components_.size(); i++) components_[i]->listIndex_ = i;
    componentsDirty_ = false;
  }
  // The count is fixed up front, so components added during the loop are not visited in this pass.
  size_t n = components_.size();
  for (size_t i = 0; i < n; i++) {
    Component* c = components_[i];
    if (c && c->started_ && c->IsActiveAndEnabled()) c->Update();
  }
}

void World::LateUpdate() {
  size_t n = components_.size();
  for (size_t i = 0; i < n; i++) {
    Component* c = components_[i];
    if (c && c->started_ && c->IsActiveAndEnabled()) c->LateUpdate();
  }
}

void World::EndFrame() {
  // Routines run first, so what they destroy is gone in the same frame.
  routines_->ResumeEndOfFrame();
  FlushDestroyed();
}

void World::FlushDestroyed() {
  // A destruction may ask for more; keep going until nothing is left.
  for (int guard = 0; guard < 64 && (!pendingDestroy_.empty() || !pendingDestroyComponents_.empty());
       guard++) {
    std::vector<Component*> comps;
    comps.swap(pendingDestroyComponents_);
    for (Component* c : comps) {
      GameObject* o = c->owner_;
      bool alive = false;
      // The component may have gone with its object in the meantime.
      for (const auto& owned : o->components_)
        if (owned.get() == c) alive = true;
      if (!alive || c->dead_) continue;
      KillComponent(c);
      auto& list = o->components_;
      list.erase(std::remove_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; }),
                 list.end());
    }
    std::vector<ObjectRef> objs;
    objs.swap(pendingDestroy_);
    for (ObjectRef r : objs)
      if (GameObject* o = Get(r.handle)) KillObject(o);
  }
}

int World::BeginScene(const std::string& name) {
  // Ids only count up, so the id of an unloaded scene is not handed out again. Earlier scenes stay
  // loaded until UnloadScene.
  int id = nextScene_++;
  sceneRoots_.push_back({id, {}});
  activeScene_ = id;
  activeSceneName_ = name;
  return id;
}

void World::UnloadScene(int sceneId) {
  if (sceneId == kPersistentScene) return;
  auto roots = Roots(sceneId);
  for (GameObject* o : roots) DestroyImmediate(o);
  // Removed after the roots are destroyed, because Detach looks the list up and RootList would
  // create it again.
  sceneRoots_.erase(std::remove_if(sceneRoots_.begin(), sceneRoots_.end(),
                                   [sceneId](const auto& p) { return p.first == sceneId; }),
                    sceneRoots_.end());
}

Component* World::InstanceComponent(const InstanceKey& key) const {
  GameObject* o = Get(key.object);
  Component* c = o ? o->FindComponentById(key.id) : nullptr;
  // A component marked for destruction is gone for everyone asking from now on.
  return c && !c->destroyPending_ && !c->dead_ ? c : nullptr;
}

}  // namespace eng
