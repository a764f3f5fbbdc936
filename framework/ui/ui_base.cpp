/*
 * Carries a screen through its life: the first opening has the manager load the view, gathers its
 * labels and runs the set-up hooks, and later openings only show it again. Closing hides the view
 * and destroying drops it, and both stop the routines the screen started. The manager runs those
 * routines; the screen keeps their ids so that it can stop them together.
 */
#include "framework/ui/ui_base.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "common/appface/app_face.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/ui_system.h"
#include "framework/ui/ui_mgr.h"
#include "framework/ui/ui_mgr_core.h"

namespace ZarResFrame {

// The false keeps one routine list across views, so building a second view does not forget
// recorded routines.
UIBase::UIBase() : UIScreen(UIMgr::Core(), false) {}

UIScreen::~UIScreen() {
  // Without a manager in charge the views are going with it (or already gone).
  if (!Mgr().Owner()) return;
  StopAllCors();
  if (eng::GameObject* view = game()) view->GetWorld().Destroy(view);
}

std::function<void(const std::string&, const std::string&)>& UIScreen::LuaDoString() {
  static std::function<void(const std::string&, const std::string&)> hook;
  return hook;
}

// The view stays inactive during set-up. OnLanguage runs after OnInit, so labels that OnInit adds
// through FindText are translated too.
bool UIScreen::MakeView() {
  eng::GameObject* view = Mgr().LoadView(this);
  if (!view) return false;
  m_ViewObject = view->Ref();
  view->SetActive(false);
  if (freshCorList_ || !hasCoroutines) {
    coroutines.clear();
    hasCoroutines = true;
  }
  // Every label of the view, hidden ones included, so a language change reaches them all.
  uITexts.clear();
  uITextPros.clear();
  for (Common::UIText* t : view->GetComponentsInChildren<Common::UIText>(true)) uITexts.emplace_back(t);
  for (Common::UITextPro* t : view->GetComponentsInChildren<Common::UITextPro>(true))
    uITextPros.emplace_back(t);
  OnLuaInit();
  OnInit();
  OnLanguage();
  if (eng::GameObject* root = view->Find("Root"))
    if (auto* rt = root->GetComponent<eng::RectTransform>()) AdjustSafeArea(rt);
  return true;
}

void UIScreen::Open() {
  // A failed load returns before any flag changes, so a later Open tries again.
  if (!game() && !MakeView()) return;
  isInit = true;
  Show();
}

void UIScreen::Show() {
  isShow = true;
  eng::GameObject* view = game();
  if (!view) return;
  view->SetActive(true);
  view->SetAsLastSibling();
  // Runs last, so the override finds the view active and in front.
  OnShow();
}

void UIScreen::Close() {
  eng::GameObject* view = game();
  if (!view) return;
  // Cleared before the manager and OnClose are called, so both see the screen as not shown.
  isShow = false;
  view->SetActive(false);
  StopAllCors();
  Mgr().CloseUI(this);
  OnClose();
}

// OnDestroy runs while the view still exists, so overrides can reach its controls. Members are
// used after DestroyUI, so the manager must not free the screen inside that call. Emptying
// m_ViewObject makes the next Open build a new view.
void UIScreen::Destroy() {
  StopAllCors();
  Mgr().DestroyUI(this);
  OnDestroy();
  if (eng::GameObject* view = game()) view->GetWorld().Destroy(view);
  m_ViewObject = {};
  isShow = false;
}

// Labels destroyed since they were gathered are skipped, and those without a key keep their text.
void UIScreen::OnLanguage() {
  Common::IAppFace& face = Common::AppFace::Instance();
  for (const auto& ref : uITexts)
    if (Common::UIText* t = ref.get(); t && !t->key.empty()) t->SetText(face.GetLanguage(t->key));
  for (const auto& ref : uITextPros)
    if (Common::UITextPro* t = ref.get(); t && !t->key.empty()) t->SetText(face.GetLanguage(t->key));
}

void UIScreen::OnLuaInit() {
  if (!IsLua()) return;
  // For a class named UIShop the chunk is "require 'UIShop'".
  const std::string chunk = "require '" + std::string(ClassName()) + "'";
  if (auto& run = LuaDoString())
    run(chunk, "chunk");
  else
    eng::LogError("UIBase: no script bridge for " + std::string(ClassName()));
}

void UIScreen::AdjustSafeArea(eng::RectTransform* rt) {
  if (!rt) return;
  eng::World& world = rt->GetWorld();
  eng::UiSystem* ui = world.Service<eng::UiSystem>();
  if (!ui) return;
  const float s = Mgr().GetUiScaleFactor();
  // Written this way round to turn away NaN as well as zero and negative scales, before the
  // divisions below.
  if (!(s > 0)) return;
  const eng::Vec2 screen = ui->RenderSize();
  const eng::Rect safe = ui->SafeArea();  // render pixels, origin top left
  // The offsets are measured from the bottom left, y up, like the rectangle's.
  const float xMin = safe.x, yMin = screen.y - (safe.y + safe.h);
  // Render pixels become UI units through s. With a 1000x2000 screen, a safe area at y 100 of size
  // 1000x1850 and s = 2, yMin is 50, the lower offset 25 and the upper one (50 + 1850 - 2000) / 2
  // = -50.
  rt->SetOffsetMin({xMin / s, yMin / s});
  rt->SetOffsetMax({(xMin + safe.w - screen.x) / s, (yMin + safe.h - screen.y) / s});
}

eng::GameObject* UIScreen::BackButton() const {
  for (std::string_view path : kBackButtons)
    if (eng::GameObject* o = FindQuiet(game(), path)) return o;
  return nullptr;
}

eng::GameObject* UIScreen::FindQuiet(eng::GameObject* go, std::string_view url) {
  return go ? go->Find(url) : nullptr;
}

eng::GameObject* UIScreen::Find(std::string_view url) const { return Find(game(), url, false); }

eng::GameObject* UIScreen::Find(eng::GameObject* go, std::string_view url, bool ignoreError) const {
  eng::GameObject* o = FindQuiet(go, url);
  if (!o && !ignoreError) eng::LogError("找不到该控件! " + std::string(url));
  return o;
}

void UIScreen::MissingObject(std::string_view url) { eng::LogError("找不到改控件! " + std::string(url)); }

void UIScreen::MissingComponent(const std::string& typeName) {
  eng::LogError("没有组件! <" + typeName + ">");
}

std::string UIScreen::ShortTypeName(const char* mangled) {
  int status = 0;
  // The demangled text is allocated with malloc, hence std::free. If demangling fails, the mangled
  // name is used.
  std::unique_ptr<char, void (*)(void*)> d(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                           std::free);
  std::string name = status == 0 && d ? d.get() : mangled;
  size_t colon = name.rfind("::");
  return colon == std::string::npos ? name : name.substr(colon + 2);
}

eng::RoutineId UIScreen::StartCor(eng::Routine routine) {
  eng::RoutineId id = Mgr().StartCor(std::move(routine));
  // An id stays listed after its routine ends by itself, until StopCor or a clearing of the list
  // removes it.
  if (!id.IsNull()) coroutines.push_back(id);
  return id;
}

eng::RoutineId UIScreen::StopCor(eng::RoutineId cor) {
  if (cor.IsNull()) return {};
  Mgr().StopCor(cor);
  std::erase(coroutines, cor);
  // Lets a caller stop a routine and clear its own id in one assignment.
  return {};
}

namespace {
// Parameters are taken by value because the routine outlives the call to Wait; references could
// dangle by the time it resumes.
eng::Routine WaitIE(float duration, std::function<void()> action) {
  co_await eng::WaitForSeconds{duration};
  if (action) action();
}
}  // namespace

eng::RoutineId UIScreen::Wait(float duration, std::function<void()> action) {
  // Going through StartCor ties the delay to the screen: closing it first means the action does
  // not run.
  return StartCor(WaitIE(duration, std::move(action)));
}

void UIScreen::StopAllCors() {
  // A copy: stopping may run from inside one of these routines.
  std::vector<eng::RoutineId> running;
  // The swap empties the member before anything is stopped, so a nested call finds nothing left to
  // stop and a routine started meanwhile is recorded in the new list.
  running.swap(coroutines);
  for (eng::RoutineId id : running) Mgr().StopCor(id);
}

}  // namespace ZarResFrame
