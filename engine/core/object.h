#pragma once
// Scene objects, their transforms and their components.
//
// Objects live in the World's pool and are named by checked handles (ObjectRef): once an object
// is destroyed its handle reads as empty, so code never follows a dangling pointer. Destruction
// is deferred to the end of the frame, like the phone engines the game was written for.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace eng {

class GameObject;
class Component;
class World;
class DescReader;

/// A checked handle of a scene object. Dereferences through the current World.
struct ObjectRef {
  Handle handle;
  constexpr ObjectRef() = default;
  constexpr explicit ObjectRef(Handle h) : handle(h) {}
  /// The object, or nullptr once destroyed (or for an empty handle).
  GameObject* get() const;
  GameObject* operator->() const { return get(); }
  GameObject& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  constexpr uint64_t Key() const { return handle.Key(); }
  constexpr bool operator==(const ObjectRef&) const = default;
};

/// A 2D affine map (rotation about z, scale, translation) plus a depth offset.
struct Affine {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;  // x' = a x + c y + tx; y' = b x + d y + ty
  float tz = 0, sz = 1;
  Vec3 Apply(Vec3 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty, sz * p.z + tz}; }
  Vec2 ApplyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
  Affine operator*(const Affine& o) const;  // this after o
  Affine Inverse() const;
  static Affine TRS(Vec3 t, float rotZDeg, Vec3 s);
};

/// Scene-object lifecycle callbacks, in the usual order: Awake when the object first becomes
/// active in the hierarchy (or at once when added to an active object), OnEnable/OnDisable as
/// it is enabled and disabled, Start before its first Update, Update and LateUpdate once per
/// frame while active and enabled, OnDestroy when destroyed (only if it was awoken).
class Component {
 public:
  Component() = default;
  virtual ~Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  GameObject& Owner() const { return *owner_; }
  ObjectRef OwnerRef() const;
  World& GetWorld() const;
  /// Unique id of this component for the run (component handles use it).
  uint64_t Id() const { return id_; }

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  /// Enabled and its object active in the hierarchy.
  bool IsActiveAndEnabled() const;

  /// Reads authored settings; called before Awake, on any thread, touching nothing but `this`.
  virtual void Load(const DescReader&) {}

 protected:
  virtual void Awake() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

 private:
  friend class World;
  friend class GameObject;
  GameObject* owner_ = nullptr;
  uint64_t id_ = 0;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enableCalled_ = false;  // OnEnable ran and OnDisable has not
  bool destroyPending_ = false;
  bool dead_ = false;
  size_t listIndex_ = 0;  // position in the world's component list
};

/// A checked handle of a component: the object's handle plus the component's id.
template <class T>
struct CompRef {
  ObjectRef object;
  uint64_t id = 0;
  CompRef() = default;
  CompRef(const T* c) {  // NOLINT: implicit on purpose, like assigning a pointer
    if (c) {
      object = c->OwnerRef();
      id = c->Id();
    }
  }
  T* get() const;
  T* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const CompRef&) const = default;
};

class GameObject {
 public:
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  ~GameObject();

  ObjectRef Ref() const { return ObjectRef(handle_); }
  World& GetWorld() const { return *world_; }
  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  int Layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer; }
  const std::string& Tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }

  // --- activity
  bool ActiveSelf() const { return activeSelf_; }
  bool ActiveInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);
  /// True from Destroy until the end of the frame.
  bool IsDestroying() const { return destroyPending_; }

  // --- hierarchy
  GameObject* Parent() const;
  ObjectRef ParentRef() const { return parent_; }
  const std::vector<ObjectRef>& Children() const { return children_; }
  int ChildCount() const { return static_cast<int>(children_.size()); }
  GameObject* Child(int index) const;
  /// Re-parents under `parent` (nullptr: a root of this object's scene), appended last. With
  /// `worldPositionStays` the world position, rotation and scale are kept.
  void SetParent(GameObject* parent, bool worldPositionStays = false);
  int SiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling();
  void SetAsFirstSibling();
  /// The descendant at a relative path such as "Root/Bts/AdBt" (inactive ones included).
  GameObject* Find(std::string_view path) const;
  /// "Scene root name/…/name".
  std::string FullPath() const;
  bool IsChildOf(const GameObject* ancestor) const;
  /// Scene this object belongs to (the persistent scene once kept across scene changes).
  int SceneId() const { return sceneId_; }

  // --- transform (rotation is about z in degrees; x and y rotations are not used in 2D)
  Vec3 LocalPosition() const { return localPosition_; }
  void SetLocalPosition(Vec3 p) { localPosition_ = p; }
  float LocalRotation() const { return localRotation_; }
  void SetLocalRotation(float degrees) { localRotation_ = degrees; }
  Vec3 LocalScale() const { return localScale_; }
  void SetLocalScale(Vec3 s) { localScale_ = s; }
  Vec3 Position() const;
  void SetPosition(Vec3 world);
  float Rotation() const;
  void SetRotation(float worldDegrees);
  /// Product of the scales up the chain.
  Vec3 LossyScale() const;
  Affine LocalMatrix() const { return Affine::TRS(localPosition_, localRotation_, localScale_); }
  Affine WorldMatrix() const;
  Vec3 TransformPoint(Vec3 local) const { return WorldMatrix().Apply(local); }
  Vec3 InverseTransformPoint(Vec3 world) const { return WorldMatrix().Inverse().Apply(world); }

  // --- components
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    AttachComponent(std::move(c));
    return raw;
  }
  /// Adds an already loaded component (scene building uses it).
  Component* AttachComponent(std::unique_ptr<Component> c);
  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (!c->dead_ && !c->destroyPending_)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (!c->dead_ && !c->destroyPending_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  /// Depth-first over this object and its descendants.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const {
    for (const GameObject* o = this; o; o = o->Parent())
      if (auto* t = o->GetComponent<T>()) return t;
    return nullptr;
  }
  Component* FindComponentById(uint64_t id) const;
  const std::vector<std::unique_ptr<Component>>& AllComponents() const { return components_; }

 private:
  friend class World;
  GameObject(World* world, Handle handle, std::string name);
  void CollectDepthFirst(std::vector<const GameObject*>& out, bool includeInactive) const;

  World* world_ = nullptr;
  Handle handle_;
  std::string name_;
  std::string tag_;
  int layer_ = 0;
  int sceneId_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;  // set by the world when attached
  bool destroyPending_ = false;
  ObjectRef parent_;
  std::vector<ObjectRef> children_;
  Vec3 localPosition_;
  float localRotation_ = 0;
  Vec3 localScale_{1, 1, 1};
  std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  std::vector<const GameObject*> all;
  CollectDepthFirst(all, includeInactive);
  for (const GameObject* o : all)
    if (auto* t = o->GetComponent<T>()) return t;
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  std::vector<const GameObject*> all;
  CollectDepthFirst(all, includeInactive);
  for (const GameObject* o : all)
    for (T* t : o->GetComponents<T>()) out.push_back(t);
  return out;
}

template <class T>
T* CompRef<T>::get() const {
  GameObject* o = object.get();
  if (!o) return nullptr;
  return dynamic_cast<T*>(o->FindComponentById(id));
}

}  // namespace eng
