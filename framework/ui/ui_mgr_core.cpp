/*
 * Keeps the books of a screen manager: which screens exist, who owns them, where their views go
 * and which one answers the back key. Bind must succeed before views, routines or canvas queries
 * work; until then these log an error or return neutral values. Owning pointers sit in allUI_ and
 * manyOwned_, while allMany_ and manyPool_ hold raw pointers into manyOwned_. DestroyUI moves an
 * object to retired_, Tick frees it on a later frame, and Release empties everything when the
 * manager goes.
 */
#include "framework/ui/ui_mgr_core.h"

#include <algorithm>
#include <utility>

#include "engine/core/desc.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/runtime/engine.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "framework/res/res_mgr.h"

namespace ZarResFrame {

namespace {
bool IsMany(const IUI& ui) { return ui.UIType() == UIType::Many; }
}  // namespace

void LoadUIMgrLayers(const eng::DescReader& r, std::vector<std::string>& out) {
  if (r.Has("layers")) out = r.Strings("layers");
}

IUI& UIMgrCore::GetNormal(std::string_view name, Factory make) {
  auto it = allUI_.find(name);
  // The factory runs only on a miss, so repeated requests for a name return the same object.
  if (it == allUI_.end()) it = allUI_.emplace(std::string(name), make()).first;
  return *it->second;
}

IUI& UIMgrCore::GetMany(std::string_view name, IsClass isClass, Factory make) {
  IUI* found = nullptr;
  for (IUI* ui : manyPool_)
    if (isClass(*ui) && !ui->IsShow()) {
      found = ui;
      break;
    }
  if (!found) {
    manyOwned_.push_back(make());
    found = manyOwned_.back().get();
  }
  // Indexing creates the class's list on first use; the search below keeps a screen from being
  // listed twice.
  std::vector<IUI*>& list = allMany_[std::string(name)];
  if (std::find(list.begin(), list.end(), found) == list.end()) list.push_back(found);
  return *found;
}

IUI* UIMgrCore::FindForClose(std::string_view name, bool many) const {
  if (!many) {
    auto it = allUI_.find(name);
    return it == allUI_.end() ? nullptr : it->second.get();
  }
  auto it = allMany_.find(name);
  if (it == allMany_.end()) return nullptr;
  // Walks from the newest entry back: with A and B showing and C, listed last, not showing, B is
  // returned.
  for (auto r = it->second.rbegin(); r != it->second.rend(); ++r)
    if ((*r)->IsShow()) return *r;
  return nullptr;
}

// Unlike FindForClose, this ignores IsShow and takes the last listed screen. A Many screen that
// CloseUI has moved to the pool is no longer listed, so it is not found.
IUI* UIMgrCore::FindForDestroy(std::string_view name, bool many) const {
  if (!many) return FindForClose(name, false);
  auto it = allMany_.find(name);
  return it == allMany_.end() || it->second.empty() ? nullptr : it->second.back();
}

// Normal screens are left alone and stay in allUI_ for the next open. A Many screen only changes
// lists; manyOwned_ still owns it.
void UIMgrCore::CloseUI(IUI* iui) {
  if (!iui || !IsMany(*iui)) return;
  auto it = allMany_.find(iui->ClassName());
  if (it != allMany_.end()) std::erase(it->second, iui);
  manyPool_.push_back(iui);
}

void UIMgrCore::DestroyUI(IUI* iui) {
  if (!iui) return;
  if (IsMany(*iui)) {
    // The raw pointers go first, so neither the pool nor the class list can hand out a screen that
    // is about to be freed.
    std::erase(manyPool_, iui);
    auto it = allMany_.find(iui->ClassName());
    if (it != allMany_.end()) std::erase(it->second, iui);
    for (auto& owned : manyOwned_)
      if (owned.get() == iui) {
        // Ownership moves instead of ending here because the caller may be a method of this very
        // screen, which still has to return.
        retired_.push_back(std::move(owned));
        break;
      }
    // The move left a null slot behind; this removes it.
    std::erase(manyOwned_, nullptr);
  }
  // Only the class's own entry goes: a stray object of the class must not evict the listed one.
  auto it = allUI_.find(iui->ClassName());
  if (it != allUI_.end() && it->second.get() == iui) {
    retired_.push_back(std::move(it->second));
    allUI_.erase(it);
  }
}

eng::GameObject* UIMgrCore::LoadView(IUI* iui) const {
  if (!iui) return nullptr;
  const std::string name(iui->ClassName());
  if (!owner_) {
    eng::LogError(settings_.name + ": no screen manager in the scene, the screen " + name +
                  " cannot be made");
    return nullptr;
  }
  eng::GameObject* parent = LayerRoot(iui->UILayer());
  if (!parent) {
    eng::LogError(settings_.name + ": no container for the layer of " + name);
    return nullptr;
  }
  Common::AssetPtr<eng::ObjectDesc> desc = ResMgr::LoadAb<eng::ObjectDesc>(ABType::UI, name);
  if (!desc) {
    eng::LogError(settings_.name + ": no template " + name + " in the UI bundle");
    return nullptr;
  }
  eng::GameObject* view = eng::Instantiate(owner_->GetWorld(), *desc, parent);
  if (view) view->SetName(name);
  return view;
}

void UIMgrCore::RefreshLanguage() {
  // Screens are walked from a snapshot; destroyed ones stay allocated until the next tick.
  std::vector<IUI*> all;
  for (auto& [name, ui] : allUI_) all.push_back(ui.get());
  for (auto& [name, list] : allMany_) all.insert(all.end(), list.begin(), list.end());
  for (IUI* ui : all) ui->OnLanguage();
}

IUI* UIMgrCore::BackScreen() const {
  IUI* front = nullptr;
  // Pairs compare the layer first and the sibling index second: Top (3) at index 0 beats Middle
  // (2) at index 5.
  auto consider = [&front](IUI* ui) {
    eng::GameObject* view = ui->game();
    if (!ui->IsShow() || !ui->TakesBack() || !view || !view->ActiveInHierarchy()) return;
    // Showing a screen puts its view last in its layer's container, in front of the others.
    if (!front || std::pair(ui->UILayer(), view->SiblingIndex()) >
                      std::pair(front->UILayer(), front->game()->SiblingIndex()))
      front = ui;
  };
  for (auto& [name, ui] : allUI_) consider(ui.get());
  for (auto& [name, list] : allMany_)
    for (IUI* ui : list) consider(ui);
  return front;
}

// Each lookup passes nullptr on to the next, so a missing manager, screen, button or event system
// ends in false.
bool UIMgrCore::Back() {
  IUI* screen = owner_ ? BackScreen() : nullptr;
  eng::GameObject* button = screen ? screen->BackButton() : nullptr;
  auto* events = button ? owner_->GetWorld().Service<eng::EventSystem>() : nullptr;
  return events && events->Tap(*button);
}

eng::RoutineId UIMgrCore::StartCor(eng::Routine routine) const {
  if (!owner_) {
    eng::LogError(settings_.name + ": no screen manager to run a routine on");
    return {};
  }
  return owner_->GetWorld().Routines().Start(owner_->OwnerRef(), std::move(routine));
}

void UIMgrCore::StopCor(eng::RoutineId cor) const {
  if (cor.IsNull() || !owner_) return;
  owner_->GetWorld().Routines().Stop(cor);
}

eng::Vec2 UIMgrCore::GetUiSizeDelta() const {
  eng::Canvas* c = GetCanvas();
  if (!c) return {};
  eng::UiSystem* ui = c->GetWorld().Service<eng::UiSystem>();
  if (!ui) return c->Size();
  // From the render size now: the canvas itself is laid out only when drawn.
  eng::Vec2 render = ui->RenderSize();
  float s = GetUiScaleFactor();
  // Render pixels divided by pixels per canvas unit: 1920 x 1080 at a scale of 1.5 gives 1280 x
  // 720.
  return {render.x / s, render.y / s};
}

eng::Rect UIMgrCore::GetUiRect() const {
  eng::Vec2 size = GetUiSizeDelta();
  // The origin is the canvas centre, so a 1280 x 720 canvas starts at (-640, -360).
  return {-size.x / 2, -size.y / 2, size.x, size.y};
}

float UIMgrCore::GetUiScaleFactor() const {
  eng::Canvas* c = GetCanvas();
  if (!c) return 1;
  eng::UiSystem* ui = c->GetWorld().Service<eng::UiSystem>();
  if (!ui) return c->ScaleFactor();
  return eng::Canvas::ComputeScaleFactor(ui->RenderSize(), c->ReferenceResolution(), c->MatchWidthOrHeight());
}

eng::GameObject* UIMgrCore::LayerRoot(ZarResFrame::UILayer layer) const {
  // A negative layer value turns into a huge unsigned index, so the single upper bound check
  // rejects it too.
  const size_t i = static_cast<size_t>(layer);
  if (!owner_ || i >= uiLayerDic_.size()) return nullptr;
  return uiLayerDic_[i].get();
}

eng::Component* UIMgrCore::EnsureInstance() {
  if (owner_) return owner_;
  eng::World* world = eng::World::Current();
  if (!world) return nullptr;
  Common::AssetPtr<eng::ObjectDesc> desc =
      ResMgr::LoadAb<eng::ObjectDesc>(ABType::UI, settings_.rootTemplate);
  if (!desc) {
    eng::LogError(settings_.name + ": no template " + settings_.rootTemplate + " in the UI bundle");
    return nullptr;
  }
  eng::Instantiate(*world, *desc, nullptr);
  // Instantiate's result is not used: owner_ is set by Bind when the new manager wakes, and stays
  // nullptr if the template holds no manager that does.
  return owner_;
}

bool UIMgrCore::Bind(eng::Component& self, const std::vector<std::string>& layers,
                     std::string_view cameraPath) {
  // The false result leaves the duplicate's inCharge_ unset, so its Update and OnDestroy never
  // tick or release the state of the manager in charge.
  if (owner_ && owner_ != &self) {
    self.GetWorld().Destroy(&self.Owner());
    return false;
  }
  owner_ = &self;
  eng::GameObject& root = self.Owner();
  if (settings_.keepAcrossScenes) self.GetWorld().DontDestroyOnLoad(&root);
  // A wrong count is only logged; LayerRoot then returns nullptr for layers past the end of the
  // list.
  if (static_cast<int>(layers.size()) != kUILayerCount)
    eng::LogError(settings_.name + ": expected " + std::to_string(kUILayerCount) + " layers, got " +
                  std::to_string(layers.size()));
  uiLayerDic_.clear();
  for (const std::string& path : layers) {
    eng::GameObject* o = eng::FindRelative(root, path);
    if (!o) eng::LogError(settings_.name + ": no layer container at " + path);
    // A missing container still takes a slot. Skipping it would shift the later layers: without
    // Middle's entry, Top (3) would look up Guide's container.
    uiLayerDic_.push_back(o ? o->Ref() : eng::ObjectRef{});
  }
  eng::GameObject* canvas = root.Find(settings_.canvas);
  canvas_ = canvas ? canvas->GetComponent<eng::Canvas>() : nullptr;
  if (!canvas_) eng::LogError(settings_.name + ": no canvas at " + settings_.canvas);
  eng::GameObject* cam = root.Find(cameraPath);
  cam_ = cam ? cam->GetComponent<eng::Camera>() : nullptr;
  return true;
}

void UIMgrCore::Tick() {
  // Must come before this frame's callbacks: screens destroyed by Back or OnUpdate below then stay
  // allocated until the next tick.
  retired_.clear();
  if (eng::Engine* engine = eng::Engine::Current(); settings_.backKey && engine && engine->BackPressed())
    Back();
  // OnUpdate may open or destroy screens and so change allUI_; the copy keeps the loop valid, and
  // destroyed screens are still allocated in retired_.
  std::vector<IUI*> normal;
  for (auto& [name, ui] : allUI_) normal.push_back(ui.get());
  for (IUI* ui : normal)
    if (ui->IsShow() && ui->IsUpdate()) ui->OnUpdate();
}

void UIMgrCore::Release() {
  // Cleared first, so code that runs while the screens are freed finds no manager in charge.
  owner_ = nullptr;
  allMany_.clear();
  manyPool_.clear();
  uiLayerDic_.clear();
  canvas_ = nullptr;
  cam_ = nullptr;
  // Screens are gathered here and freed when the function returns, after every container is empty.
  // A destructor that reaches back into the manager then meets no half-cleared map or dangling
  // pointer.
  std::vector<std::unique_ptr<IUI>> gone;
  for (auto& [name, ui] : allUI_) gone.push_back(std::move(ui));
  for (auto& ui : manyOwned_) gone.push_back(std::move(ui));
  for (auto& ui : retired_) gone.push_back(std::move(ui));
  allUI_.clear();
  manyOwned_.clear();
  retired_.clear();
}

}  // namespace ZarResFrame
