/*
 * Resolves object handles, does the 2D transform arithmetic, and changes parent links, sibling
 * order and activity of scene objects. Parents and children are held as handles, so each walk
 * through the tree goes through the World's lookup. World transforms are not cached: they are
 * recomputed from the local values up the parent chain at each call. Changes of activity, parent
 * or components are passed on to the World, which does the follow-up work.
 */
#include "engine/core/object.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace eng {

GameObject* ObjectRef::get() const {
  if (handle.IsNull()) return nullptr;
  World* w = World::Current();
  return w ? w->Get(handle) : nullptr;
}

// Applies o first, then this. If this scales by 2 and moves x by 5, and o moves x by 3, tx is 2 *
// 3 + 5 = 11.
Affine Affine::operator*(const Affine& o) const {
  Affine r;
  r.a = a * o.a + c * o.b;
  r.b = b * o.a + d * o.b;
  r.c = a * o.c + c * o.d;
  r.d = b * o.c + d * o.d;
  r.tx = a * o.tx + c * o.ty + tx;
  r.ty = b * o.tx + d * o.ty + ty;
  r.sz = sz * o.sz;
  r.tz = sz * o.tz + tz;
  return r;
}

Affine Affine::Inverse() const {
  Affine r;
  float det = a * d - b * c;
  if (std::fabs(det) < 1e-12f) {
    // A collapsed transform has no inverse; undo the translation only.
    r.tx = -tx;
    r.ty = -ty;
    r.tz = -tz;
    return r;
  }
  r.a = d / det;
  r.b = -b / det;
  r.c = -c / det;
  r.d = a / det;
  // The inverse translation is the old one run through the inverse linear part and negated. Scale
  // 2 with tx 10 gives r.a 0.5 and r.tx -5, so 12 maps back to 1.
  r.tx = -(r.a * tx + r.c * ty);
  r.ty = -(r.b * tx + r.d * ty);
  r.sz = std::fabs(sz) < 1e-12f ? 1 : 1 / sz;
  r.tz = -tz * r.sz;
  return r;
}

Affine Affine::TRS(Vec3 t, float rotZDeg, Vec3 s) {
  Affine m;
  float cs = 1, sn = 0;
  if (rotZDeg != 0) {
    cs = std::cos(rotZDeg * kDeg2Rad);
    sn = std::sin(rotZDeg * kDeg2Rad);
  }
  // (a, b) is the rotated x axis times s.x and (c, d) the rotated y axis times s.y: 90 degrees
  // with scale (2, 3) gives about (0, 2) and (-3, 0).
  m.a = cs * s.x;
  m.b = sn * s.x;
  m.c = -sn * s.y;
  m.d = cs * s.y;
  m.tx = t.x;
  m.ty = t.y;
  m.tz = t.z;
  m.sz = s.z;
  return m;
}

// --- Component

ObjectRef Component::OwnerRef() const { return owner_ ? owner_->Ref() : ObjectRef(); }
World& Component::GetWorld() const { return owner_->GetWorld(); }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // Without an owner, or once dead, only the flag changes and the World is not told.
  if (!owner_ || dead_) return;
  if (enabled)
    owner_->GetWorld().Enable(this);
  else
    owner_->GetWorld().Disable(this);
}

bool Component::IsActiveAndEnabled() const {
  return enabled_ && !dead_ && owner_ && owner_->ActiveInHierarchy();
}

// --- GameObject

GameObject::GameObject(World* world, Handle handle, std::string name)
    : world_(world), handle_(handle), name_(std::move(name)) {}

GameObject::~GameObject() = default;

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  GameObject* p = Parent();
  world_->RefreshActive(this, p ? p->ActiveInHierarchy() : true);
}

GameObject* GameObject::Parent() const {
  return parent_.handle.IsNull() ? nullptr : world_->Get(parent_.handle);
}

GameObject* GameObject::Child(int index) const {
  if (index < 0 || index >= ChildCount()) return nullptr;
  return world_->Get(children_[index].handle);
}

bool GameObject::IsChildOf(const GameObject* ancestor) const {
  for (const GameObject* p = Parent(); p; p = p->Parent())
    if (p == ancestor) return true;
  return false;
}

void GameObject::SetParent(GameObject* parent, bool worldPositionStays) {
  if (parent == this || (parent && parent->IsChildOf(this))) {
    LogError("cannot parent '" + name_ + "' under itself or its own descendant");
    return;
  }
  // Taken before Detach, because WorldMatrix walks the current parent chain.
  Affine world = WorldMatrix();
  world_->Detach(this);
  world_->Attach(this, parent);
  if (worldPositionStays) {
    Affine local = parent ? parent->WorldMatrix().Inverse() * world : world;
    localPosition_ = {local.tx, local.ty, local.tz};
    float sx = std::sqrt(local.a * local.a + local.b * local.b);
    // sx is never negative, so det / sx puts any mirroring into the y scale: a local scale of (-1,
    // 1) comes back as 180 degrees and (1, -1). Shear has no place in these fields and is dropped.
    float det = local.a * local.d - local.b * local.c;
    localRotation_ = std::atan2(local.b, local.a) * kRad2Deg;
    localScale_ = {sx, sx > 1e-12f ? det / sx : 0, local.sz};
  }
  world_->RefreshActive(this, parent ? parent->ActiveInHierarchy() : true);
}

int GameObject::SiblingIndex() const {
  const std::vector<ObjectRef>* list = nullptr;
  if (GameObject* p = Parent()) {
    list = &p->children_;
  } else {
    auto roots = world_->Roots(sceneId_);
    for (size_t i = 0; i < roots.size(); i++)
      if (roots[i] == this) return static_cast<int>(i);
    return 0;
  }
  for (size_t i = 0; i < list->size(); i++)
    if ((*list)[i].handle == handle_) return static_cast<int>(i);
  return 0;
}

void GameObject::SetSiblingIndex(int index) {
  std::vector<ObjectRef>& list = Parent() ? Parent()->children_ : world_->RootList(sceneId_);
  auto it = std::find(list.begin(), list.end(), Ref());
  if (it == list.end()) return;
  list.erase(it);
  // Clamped after the erase, so index counts positions without this object: moving A to 1 in [A,
  // B, C] gives [B, A, C].
  index = std::clamp(index, 0, static_cast<int>(list.size()));
  list.insert(list.begin() + index, Ref());
}

void GameObject::SetAsLastSibling() { SetSiblingIndex(1 << 30); }
void GameObject::SetAsFirstSibling() { SetSiblingIndex(0); }

GameObject* GameObject::Find(std::string_view path) const {
  const GameObject* cur = this;
  while (!path.empty() && cur) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    // Leading, doubled and trailing slashes are ignored, and an empty path returns this object.
    if (part.empty()) continue;
    const GameObject* next = nullptr;
    for (const ObjectRef& c : cur->children_) {
      GameObject* o = world_->Get(c.handle);
      if (o && o->name_ == part) {
        next = o;
        // The first child with the name wins and the search does not go back: if only a second "A"
        // has a child "B", "A/B" finds nothing.
        break;
      }
    }
    cur = next;
  }
  return const_cast<GameObject*>(cur);
}

std::string GameObject::FullPath() const {
  std::string path = name_;
  for (const GameObject* p = Parent(); p; p = p->Parent()) path = p->name_ + "/" + path;
  return path;
}

Affine GameObject::WorldMatrix() const {
  Affine m = LocalMatrix();
  for (const GameObject* p = Parent(); p; p = p->Parent()) m = p->LocalMatrix() * m;
  return m;
}

Vec3 GameObject::Position() const {
  Affine m = WorldMatrix();
  return {m.tx, m.ty, m.tz};
}

void GameObject::SetPosition(Vec3 world) {
  GameObject* p = Parent();
  localPosition_ = p ? p->WorldMatrix().Inverse().Apply(world) : world;
}

// Sums the angles without wrapping, so 270 under a parent at 180 reads as 450.
float GameObject::Rotation() const {
  float r = localRotation_;
  for (const GameObject* p = Parent(); p; p = p->Parent()) r += p->localRotation_;
  return r;
}

void GameObject::SetRotation(float worldDegrees) {
  GameObject* p = Parent();
  localRotation_ = worldDegrees - (p ? p->Rotation() : 0);
}

Vec3 GameObject::LossyScale() const {
  Vec3 s = localScale_;
  for (const GameObject* p = Parent(); p; p = p->Parent()) s = Vec3::Scale(s, p->localScale_);
  return s;
}

Component* GameObject::AttachComponent(std::unique_ptr<Component> c) {
  if (!c) return nullptr;
  Component* raw = c.get();
  // Owner and id are set before ComponentAdded, so the World receives a component that can already
  // reach its object.
  raw->owner_ = this;
  raw->id_ = world_->NextComponentId();
  components_.push_back(std::move(c));
  world_->ComponentAdded(raw);
  return raw;
}

// A component marked dead or pending destruction counts as gone, so a CompRef reads as empty while
// components_ still holds the object.
Component* GameObject::FindComponentById(uint64_t id) const {
  for (const auto& c : components_)
    if (c->id_ == id && !c->dead_ && !c->destroyPending_) return c.get();
  return nullptr;
}

void GameObject::CollectDepthFirst(std::vector<const GameObject*>& out, bool includeInactive) const {
  // An inactive object cuts off its whole subtree. Otherwise parents come before their children,
  // starting with this object.
  if (!includeInactive && !activeInHierarchy_) return;
  out.push_back(this);
  for (const ObjectRef& c : children_)
    if (GameObject* o = world_->Get(c.handle)) o->CollectDepthFirst(out, includeInactive);
}

}  // namespace eng
