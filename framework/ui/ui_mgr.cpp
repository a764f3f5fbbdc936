#include "framework/ui/ui_mgr.h"

#include <algorithm>

#include "common/components/components.h"
#include "engine/core/desc.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "framework/res/res_mgr.h"

namespace ZarResFrame {

namespace {

// The screens outlive scene changes with the manager; they are kept here, beside it, so a screen
// asked for while no manager is in charge is still an object (its Open then fails cleanly).
struct State {
  UIMgr* instance = nullptr;
  std::map<std::string, std::unique_ptr<IUI>, std::less<>> allUI;    // m_AllUIDict
  std::map<std::string, std::vector<IUI*>, std::less<>> allMany;     // m_AllManyDict
  std::vector<IUI*> manyPool;                                        // m_ManyDicPool
  std::vector<std::unique_ptr<IUI>> manyOwned;                       // every live Many screen
  std::vector<std::unique_ptr<IUI>> retired;                         // destroyed, freed next frame
};

State& S() {
  static State s;
  return s;
}

bool IsMany(const IUI& ui) { return ui.UIType() == UIType::Many; }

}  // namespace

UIMgr* UIMgr::Instance() { return S().instance; }

const std::map<std::string, std::unique_ptr<IUI>, std::less<>>& UIMgr::AllUI() { return S().allUI; }
const std::map<std::string, std::vector<IUI*>, std::less<>>& UIMgr::AllMany() { return S().allMany; }
const std::vector<IUI*>& UIMgr::ManyPool() { return S().manyPool; }

IUI& UIMgr::GetNormal(std::string_view name, Factory make) {
  State& s = S();
  auto it = s.allUI.find(name);
  if (it == s.allUI.end()) it = s.allUI.emplace(std::string(name), make()).first;
  return *it->second;
}

IUI& UIMgr::GetMany(std::string_view name, IsClass isClass, Factory make) {
  State& s = S();
  IUI* found = nullptr;
  for (IUI* ui : s.manyPool)
    if (isClass(*ui) && !ui->IsShow()) {
      found = ui;
      break;
    }
  if (!found) {
    s.manyOwned.push_back(make());
    found = s.manyOwned.back().get();
  }
  std::vector<IUI*>& list = s.allMany[std::string(name)];
  if (std::find(list.begin(), list.end(), found) == list.end()) list.push_back(found);
  return *found;
}

IUI* UIMgr::FindForClose(std::string_view name, bool many) {
  State& s = S();
  if (!many) {
    auto it = s.allUI.find(name);
    return it == s.allUI.end() ? nullptr : it->second.get();
  }
  auto it = s.allMany.find(name);
  if (it == s.allMany.end()) return nullptr;
  for (auto r = it->second.rbegin(); r != it->second.rend(); ++r)
    if ((*r)->IsShow()) return *r;
  return nullptr;
}

IUI* UIMgr::FindForDestroy(std::string_view name, bool many) {
  State& s = S();
  if (!many) return FindForClose(name, false);
  auto it = s.allMany.find(name);
  return it == s.allMany.end() || it->second.empty() ? nullptr : it->second.back();
}

void UIMgr::CloseUI(IUI* iui) {
  if (!iui || !IsMany(*iui)) return;
  State& s = S();
  auto it = s.allMany.find(iui->ClassName());
  if (it != s.allMany.end()) std::erase(it->second, iui);
  s.manyPool.push_back(iui);
}

void UIMgr::DestroyUI(IUI* iui) {
  if (!iui) return;
  State& s = S();
  if (IsMany(*iui)) {
    std::erase(s.manyPool, iui);
    auto it = s.allMany.find(iui->ClassName());
    if (it != s.allMany.end()) std::erase(it->second, iui);
    for (auto& owned : s.manyOwned)
      if (owned.get() == iui) {
        s.retired.push_back(std::move(owned));
        break;
      }
    std::erase(s.manyOwned, nullptr);
  }
  // Only the class's own entry goes: a stray object of the class must not evict the listed one.
  auto it = s.allUI.find(iui->ClassName());
  if (it != s.allUI.end() && it->second.get() == iui) {
    s.retired.push_back(std::move(it->second));
    s.allUI.erase(it);
  }
}

eng::GameObject* UIMgr::LoadView(IUI* iui) {
  if (!iui) return nullptr;
  const std::string name(iui->ClassName());
  UIMgr* mgr = Instance();
  if (!mgr) {
    eng::LogError("UIMgr: no screen manager in the scene, the screen " + name + " cannot be made");
    return nullptr;
  }
  eng::GameObject* parent = LayerRoot(iui->UILayer());
  if (!parent) {
    eng::LogError("UIMgr: no container for the layer of " + name);
    return nullptr;
  }
  Common::AssetPtr<eng::ObjectDesc> desc = ResMgr::LoadAb<eng::ObjectDesc>(ABType::UI, name);
  if (!desc) {
    eng::LogError("UIMgr: no template " + name + " in the UI bundle");
    return nullptr;
  }
  eng::GameObject* view = eng::Instantiate(mgr->GetWorld(), *desc, parent);
  if (view) view->SetName(name);
  return view;
}

void UIMgr::RefreshLanguage() {
  State& s = S();
  // Screens are walked from a snapshot; destroyed ones stay allocated until the next frame.
  std::vector<IUI*> all;
  for (auto& [name, ui] : s.allUI) all.push_back(ui.get());
  for (auto& [name, list] : s.allMany) all.insert(all.end(), list.begin(), list.end());
  for (IUI* ui : all) ui->OnLanguage();
}

eng::RoutineId UIMgr::StartCor(eng::Routine routine) {
  UIMgr* mgr = Instance();
  if (!mgr) {
    eng::LogError("UIMgr: no screen manager to run a routine on");
    return {};
  }
  return mgr->GetWorld().Routines().Start(mgr->OwnerRef(), std::move(routine));
}

void UIMgr::StopCor(eng::RoutineId cor) {
  if (cor.IsNull()) return;
  if (UIMgr* mgr = Instance()) mgr->GetWorld().Routines().Stop(cor);
}

eng::Canvas* UIMgr::GetCanvas() {
  UIMgr* mgr = Instance();
  return mgr ? mgr->canvas_.get() : nullptr;
}

eng::Vec2 UIMgr::GetUiSizeDelta() {
  eng::Canvas* c = GetCanvas();
  if (!c) return {};
  eng::World& w = c->GetWorld();
  eng::UiSystem* ui = w.Service<eng::UiSystem>();
  if (!ui) return c->Size();
  // From the render size now: the canvas itself is laid out only when drawn.
  eng::Vec2 render = ui->RenderSize();
  float s = GetUiScaleFactor();
  return {render.x / s, render.y / s};
}

eng::Rect UIMgr::GetUiRect() {
  eng::Vec2 size = GetUiSizeDelta();
  return {-size.x / 2, -size.y / 2, size.x, size.y};
}

float UIMgr::GetUiScaleFactor() {
  eng::Canvas* c = GetCanvas();
  if (!c) return 1;
  eng::UiSystem* ui = c->GetWorld().Service<eng::UiSystem>();
  if (!ui) return c->ScaleFactor();
  return eng::Canvas::ComputeScaleFactor(ui->RenderSize(), c->ReferenceResolution(), c->MatchWidthOrHeight());
}

eng::Camera* UIMgr::GetCamera() {
  UIMgr* mgr = Instance();
  return mgr ? mgr->cam_.get() : nullptr;
}

eng::GameObject* UIMgr::LayerRoot(ZarResFrame::UILayer layer) {
  UIMgr* mgr = Instance();
  const size_t i = static_cast<size_t>(layer);
  if (!mgr || i >= mgr->uiLayerDic_.size()) return nullptr;
  return mgr->uiLayerDic_[i].get();
}

UIMgr* UIMgr::EnsureInstance() {
  if (UIMgr* mgr = Instance()) return mgr;
  eng::World* world = eng::World::Current();
  if (!world) return nullptr;
  Common::AssetPtr<eng::ObjectDesc> desc = ResMgr::LoadAb<eng::ObjectDesc>(ABType::UI, "UIMgrRoot");
  if (!desc) {
    eng::LogError("UIMgr: no template UIMgrRoot in the UI bundle");
    return nullptr;
  }
  eng::Instantiate(*world, *desc, nullptr);
  return Instance();
}

void UIMgr::Load(const eng::DescReader& r) {
  if (r.Has("layers")) layers = r.Strings("layers");
}

void UIMgr::Awake() {
  State& s = S();
  if (s.instance && s.instance != this) {
    GetWorld().Destroy(&Owner());
    return;
  }
  s.instance = this;
  inCharge_ = true;
  GetWorld().DontDestroyOnLoad(&Owner());
  if (static_cast<int>(layers.size()) != kUILayerCount)
    eng::LogError("UIMgr: expected " + std::to_string(kUILayerCount) + " layers, got " +
                  std::to_string(layers.size()));
  uiLayerDic_.clear();
  for (const std::string& path : layers) {
    eng::GameObject* o = eng::FindRelative(Owner(), path);
    if (!o) eng::LogError("UIMgr: no layer container at " + path);
    uiLayerDic_.push_back(o ? o->Ref() : eng::ObjectRef{});
  }
  eng::GameObject* canvas = Owner().Find("UICanvas");
  canvas_ = canvas ? canvas->GetComponent<eng::Canvas>() : nullptr;
  if (!canvas_) eng::LogError("UIMgr: no canvas at UICanvas");
  eng::GameObject* cam = Owner().Find("UICamera");
  cam_ = cam ? cam->GetComponent<eng::Camera>() : nullptr;
}

void UIMgr::Update() {
  State& s = S();
  s.retired.clear();
  std::vector<IUI*> normal;
  for (auto& [name, ui] : s.allUI) normal.push_back(ui.get());
  for (IUI* ui : normal)
    if (ui->IsShow() && ui->IsUpdate()) ui->OnUpdate();
}

void UIMgr::OnDestroy() {
  if (!inCharge_) return;
  // The views go with this object; so do the screens that own them.
  State& s = S();
  s.instance = nullptr;
  s.allMany.clear();
  s.manyPool.clear();
  std::vector<std::unique_ptr<IUI>> gone;
  for (auto& [name, ui] : s.allUI) gone.push_back(std::move(ui));
  for (auto& ui : s.manyOwned) gone.push_back(std::move(ui));
  for (auto& ui : s.retired) gone.push_back(std::move(ui));
  s.allUI.clear();
  s.manyOwned.clear();
  s.retired.clear();
}

void UIMgrBoot::Awake() { UIMgr::EnsureInstance(); }

void RegisterUIComponents(eng::ComponentRegistry& registry) {
  Common::RegisterComponents(registry);
  registry.Register<UIMgr>("UIMgr");
  registry.Register<UIMgrBoot>("UIMgrBoot");
}

}  // namespace ZarResFrame
