/*
 * Builds a level list from a UI template and covers a long scroll area with just two panel copies.
 * Scroll changes and forced redraws end in Place, which asks the placer which copy shows which
 * panel and where. Show carries out the model's plan: it scrolls, celebrates a won level and may
 * open the rating prompt, while button presses come back through Press. Scroll, press, delay and
 * advert callbacks hold a weak token to the list, so they fall silent once it is destroyed. The
 * classes at the end differ in the mode they pass.
 */
#include "game/ui/lists/ui_scr_panel.h"

#include <algorithm>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/runtime/object_tweens.h"
#include "engine/ui/ui_system.h"
#include "framework/res/res_mgr.h"
#include "game/appface/app_face_mgr.h"
#include "game/shell/game_mgr.h"
#include "game/ui/side/side_screens.h"
#include "platform/ads/ad_types.h"

namespace Game {

namespace {

// Duration of the animated scroll in ToLevel.
constexpr float kToLevelSeconds = 0.5f;
// A won level of the other lists: the second animation follows the first after this long.
constexpr float kSecondAnimDelay = 0.5f;

// Looks at direct children only. The result points into the parent's own child list, so it is
// valid no longer than the loaded description.
const eng::ObjectDesc* ChildDesc(const eng::ObjectDesc& parent, const std::string& name) {
  for (const eng::ObjectDesc& c : parent.children)
    if (c.name == name) return &c;
  return nullptr;
}

eng::RectTransform* Rt(eng::GameObject* o) { return o ? o->GetComponent<eng::RectTransform>() : nullptr; }

}  // namespace

// One opener shared by all lists, returned by reference so that it can be replaced. An empty
// function turns the prompt off, as Show tests it before calling.
std::function<void()>& UIScrPanelBase::OpenRate() {
  static std::function<void()> open = [] { UIRateUs::NewOpen(); };
  return open;
}

UIScrPanelBase::UIScrPanelBase(eng::GameObject& panelRoot, std::function<void(int)> startLevel,
                               const ModeInfo& mode, GamePrefs* prefs, const TBL_Level* levels)
    : model(LevelListConfig::For(mode), prefs, levels),
      start(std::move(startLevel)),
      self(std::make_shared<UIScrPanelBase*>(this)) {
  // The token has to exist by now, because Build hands weak copies of it to the scroll listener
  // and the buttons.
  Build(panelRoot, std::string(mode.list.templateName));
}

UIScrPanelBase::~UIScrPanelBase() {
  // Callbacks still queued (scroll changes, delayed scrolls, advert results) see the token gone.
  self.reset();
  // The tweens target the list's objects; with those gone (or the world), they are gone too.
  eng::GameObject* v = view.get();
  // The panel copies are members, so they are released after this early return too; their buttons
  // find their objects gone and have nothing to unhook.
  if (!v) return;
  if (toLevelTweener.IsActive()) toLevelTweener.Kill();
  for (eng::Tween& t : pending)
    if (t.IsActive()) t.Kill();
  // The list's objects go with it (the page it sat in stays).
  levelPanelItems[0].reset();
  // Dropping the copies runs the button destructors, which remove their click listeners while the
  // button objects still exist. Destroying the view first would reverse that order.
  levelPanelItems[1].reset();
  v->SetActive(false);
  v->GetWorld().Destroy(v);
}

void UIScrPanelBase::Build(eng::GameObject& panelRoot, const std::string& templateName) {
  Common::AssetPtr<eng::ObjectDesc> desc =
      ZarResFrame::ResMgr::LoadAb<eng::ObjectDesc>(ZarResFrame::ABType::UI, templateName);
  // Each early return in Build leaves built false. Alive then fails and the public calls turn into
  // no-ops, so a broken template gives an empty list rather than a crash.
  if (!desc) {
    eng::LogError("level list: no template " + templateName + " in the UI bundle");
    return;
  }
  const eng::ObjectDesc* scrollDesc = ChildDesc(*desc, "ScrollRect");
  const eng::ObjectDesc* layoutDesc = scrollDesc ? ChildDesc(*scrollDesc, "Layout") : nullptr;
  const eng::ObjectDesc* panelDesc = layoutDesc ? ChildDesc(*layoutDesc, "LevelPanelItem") : nullptr;
  // One test covers all three levels, since a missing parent makes the lookups below it null.
  if (!panelDesc) {
    eng::LogError(std::string("level list: ") + templateName + " has no ScrollRect/Layout/LevelPanelItem");
    return;
  }
  eng::World& world = panelRoot.GetWorld();
  eng::GameObject* v = eng::Instantiate(world, *desc, &panelRoot);
  if (!v) return;
  view = v->Ref();
  if (auto* rt = Rt(v)) {
    // Stretches the view over the whole page: the anchors sit in opposite corners and the size
    // adds nothing to them.
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetPivot({0.5f, 0.5f});
    rt->SetSizeDelta({0, 0});
    rt->SetAnchoredPosition({0, 0});
  }
  eng::GameObject* scrollObj = v->Find("ScrollRect");
  eng::GameObject* layoutObj = v->Find("ScrollRect/Layout");
  eng::GameObject* tpl = v->Find("ScrollRect/Layout/LevelPanelItem");
  scrollRect = scrollObj ? scrollObj->GetComponent<eng::ScrollRect>() : nullptr;
  layout = Rt(layoutObj);
  if (!scrollRect || !layout || !tpl || !Rt(tpl)) {
    eng::LogError(std::string("level list: ") + templateName + " lacks its scroll view, content or panel");
    return;
  }
  // Has to be read before the template object is destroyed below; its height is the spacing
  // between panels.
  panelItemRectSizeDelta = Rt(tpl)->SizeDelta();
  // The template only shows where the copies go; they are built from its description so that
  // the two copies start alike whatever the template object went through.
  tpl->SetActive(false);
  world.Destroy(tpl);
  for (int i = 0; i < 2; ++i) {
    eng::GameObject* copy = eng::Instantiate(world, *panelDesc, layoutObj);
    if (!copy) return;
    copy->SetName("LevelPanelItem (" + std::to_string(i) + ")");
    levelPanelItems[i] = MakePanel(*copy);
  }
  if (eng::GameObject* fx = v->Find("ScrollRect/Layout/StarFX")) {
    starFX = fx->Ref();
    fx->SetAsLastSibling();  // drawn over the panels
    fx->SetActive(false);
  }
  panelHeight = panelItemRectSizeDelta.y;
  totalHeight = model.TotalHeight(panelHeight);
  // The content is sized for all panels although two exist, so the scroll range matches the full
  // list. The extra height comes on top and is not part of totalHeight, which the placer works
  // with.
  layout->SetSizeDelta({layout->SizeDelta().x, totalHeight + model.Config().extraHeight});

  std::weak_ptr<UIScrPanelBase*> weak = self;
  scrollRect->OnValueChanged().AddListener([weak](eng::Vec2 value) {
    if (auto s = weak.lock()) (*s)->ScrollRectValueChanged(value);
  });
  // Must be set before Place, which returns at once while Alive is false.
  built = true;
  Place(true);
}

std::unique_ptr<LevelPanelBase> UIScrPanelBase::MakePanel(eng::GameObject& copy) {
  std::weak_ptr<UIScrPanelBase*> weak = self;
  auto press = [weak](int level) {
    if (auto s = weak.lock()) (*s)->Press(level);
  };
  // The mode decides the kind of panel, and Celebrate later tells the two apart by a dynamic cast.
  if (model.Config().mode->list.starList) return std::make_unique<LevelPanelItem>(copy, model, press);
  return std::make_unique<LevelPanelItem2>(copy, model, press);
}

void UIScrPanelBase::ScrollRectValueChanged(eng::Vec2 v) { ScrollRectValueChanged_(v, false); }

// The scroll value is ignored; Place reads the content's anchored position itself.
void UIScrPanelBase::ScrollRectValueChanged_(eng::Vec2, bool isInit) { Place(isInit); }

// Covers both a Build that gave up halfway and objects destroyed from outside, for example
// together with the page.
bool UIScrPanelBase::Alive() const {
  return built && view.get() && scrollRect.get() && layout.get() && levelPanelItems[0] && levelPanelItems[1];
}

void UIScrPanelBase::Place(bool force) {
  if (!Alive()) return;
  // Without a result the copies stay as they are. Otherwise copy is 0 or 1, k is the panel index
  // for it and y its position; the other copy takes the panel after it.
  const std::optional<PanelPlacement> p =
      placer.Place(layout->AnchoredPosition().y, panelHeight, totalHeight, force);
  if (!p) return;
  LevelPanelBase& at = *levelPanelItems[p->copy];
  LevelPanelBase& next = *levelPanelItems[1 - p->copy];
  // A forced pass redraws a panel even when its index is unchanged, which is needed after stars,
  // locks or badges have changed. Plain scrolling goes through Refresh and skips that work.
  force ? at.Init(p->k) : at.Refresh(p->k);
  at.SetPosY(p->y);
  if (p->hasNext) {
    force ? next.Init(p->k + 1) : next.Refresh(p->k + 1);
    // Positions fall going down: with a panel height of 1000, a copy at -2000 has its neighbour at
    // -3000.
    next.SetPosY(p->y - panelHeight);
  } else {
    next.Init(-1);  // nothing below the last panel
  }
}

// The scroll target depends on this height, so a viewport still at height 0 is laid out on the
// spot. Returns 0 when there is no viewport.
float UIScrPanelBase::ViewHeight() const {
  eng::ScrollRect* sr = scrollRect.get();
  eng::RectTransform* port = sr ? sr->Viewport() : nullptr;
  if (!port) return 0.f;
  if (port->Size().y <= 0.f) {
    // Not laid out yet (the home screen was just built): lay the canvas out now.
    eng::World& world = sr->GetWorld();
    if (auto* ui = world.Service<eng::UiSystem>()) ui->Layout(world);
  }
  return port->Size().y;
}

void UIScrPanelBase::ToLevel(int level, bool isAnim) {
  if (!Alive()) return;
  // An earlier scroll still running would keep pulling the list towards its old target.
  Down();
  const int perPanel = model.Config().levelsPerPanel;
  // Level 0 becomes 1 and a number past the end becomes the last level. The inner max keeps the
  // clamp's bounds in order should the last level be 0.
  level = std::clamp(level, 1, std::max(1, model.Config().lastLevel));
  const float viewHeight = ViewHeight();
  // Both copies are built from the same description, so copy 0 can answer for a button in
  // whichever panel holds the level. With 18 levels per panel, level 20 gives (20 - 1) % 18 = 1,
  // the second button.
  const float buttonY = levelPanelItems[0]->ButtonY((level - 1) % perPanel);
  // Before the first layout the content's size may still be 0; the size set in Build stands in for
  // it.
  const float contentHeight = layout->Size().y > 0.f ? layout->Size().y : layout->SizeDelta().y;
  const float target =
      ToLevelScrollValue(level, perPanel, panelItemRectSizeDelta.y, buttonY, contentHeight, viewHeight);
  eng::ScrollRect* sr = scrollRect.get();
  // Ends leftover momentum from a swipe, which would carry the list past the target.
  sr->StopMovement();
  if (!isAnim) {
    sr->SetVerticalNormalizedPosition(target);
    // Puts the copies in place right away instead of relying on a scroll event for it.
    Place(false);
    return;
  }
  // The tween holds a reference to the scroll view and checks it on each step, so it needs neither
  // the list nor the token.
  eng::CompRef<eng::ScrollRect> ref = scrollRect;
  toLevelTweener = eng::Tweens()
                       .To<float>(
                           [ref] {
                             eng::ScrollRect* s = ref.get();
                             return s ? s->VerticalNormalizedPosition() : 0.f;
                           },
                           [ref](float value) {
                             if (eng::ScrollRect* s = ref.get()) {
                               // Repeated on each step so that a flick during the scroll does not
                               // work against the tween.
                               s->StopMovement();
                               s->SetVerticalNormalizedPosition(value);
                             }
                           },
                           target, kToLevelSeconds)
                       .SetEase(eng::Ease::OutQuad)
                       .SetTarget(view.Key());
}

void UIScrPanelBase::Down() {
  if (toLevelTweener.IsActive()) toLevelTweener.Kill();
  toLevelTweener = {};
}

bool UIScrPanelBase::IsMoving() const { return toLevelTweener.IsActive(); }

eng::Tween UIScrPanelBase::Later(float seconds, std::function<void()> fn) {
  // Finished calls are dropped here, so the vector does not grow with each Show.
  std::erase_if(pending, [](const eng::Tween& t) { return !t.IsActive(); });
  std::weak_ptr<UIScrPanelBase*> weak = self;
  eng::Tween t = eng::Tweens()
                     .DelayedCall(seconds,
                                  [weak, fn = std::move(fn)] {
                                    // The functions passed in capture the list's bare address, so
                                    // this token check must come before the call.
                                    if (weak.lock()) fn();
                                  })
                     .SetTarget(view.Key());
  // Kept so that the destructor can kill calls that have not fired yet.
  pending.push_back(t);
  return t;
}

void UIScrPanelBase::Show(bool isOneShow) {
  if (!Alive()) return;
  // Progress may have changed since the last visit without the panel index changing, so the panels
  // are drawn anew.
  Place(true);
  // The model gets the current flags before they are cleared below; clearing them first would lose
  // the win and the target level.
  const ShowPlan plan = model.Show(isOneShow, {GameMgr::mainGameType, GameMgr::isWin, GameMgr::toLevel});
  if (plan.clearIsWin) GameMgr::isWin = false;
  if (plan.clearToLevel) GameMgr::toLevel = 0;
  if (plan.scrollTo > 0) {
    if (plan.delay > 0.f) {
      // The plan is local to this call, so the delayed function copies the two values it needs.
      Later(plan.delay, [this, level = plan.scrollTo, anim = plan.animate] { ToLevel(level, anim); });
    } else {
      ToLevel(plan.scrollTo, plan.animate);
    }
  }
  // Starts at once, even when the scroll above is delayed. A won level that neither copy shows at
  // this moment gets no celebration.
  if (plan.wonLevel > 0) Celebrate(plan);
  if (plan.openRate && OpenRate()) OpenRate()();
}

void UIScrPanelBase::Celebrate(const ShowPlan& plan) {
  const int won = plan.wonLevel;
  for (auto& copy : levelPanelItems) {
    // Star lists play one combined celebration with the shared star effect; the other lists play a
    // hint and then a second animation.
    if (auto* panel = dynamic_cast<LevelPanelItem*>(copy.get())) {
      if (LevelItem* item = panel->ItemOf(won)) item->Win(plan.wonStars, starFX.get());
    } else if (auto* panel2 = dynamic_cast<LevelPanelItem2*>(copy.get())) {
      LevelItem2* item = panel2->ItemOf(won);
      // This copy shows another panel; the loop goes on to the other one.
      if (!item) continue;
      item->Play(plan.hintAnim);
      // Found again when it plays: the copy may show another panel by then.
      Later(kSecondAnimDelay, [this, won, anim = plan.winAnim] {
        for (auto& c : levelPanelItems)
          if (auto* p = dynamic_cast<LevelPanelItem2*>(c.get()))
            if (LevelItem2* i = p->ItemOf(won)) i->Play(anim);
      });
    }
  }
}

void UIScrPanelBase::Press(int level) {
  switch (model.Press(level)) {
    case LevelPress::WatchAdvert: {
      // The advert may finish after the list has been closed, so its result must not reach the
      // list through a bare pointer.
      std::weak_ptr<UIScrPanelBase*> weak = self;
      AppFaceMgr::Instance().PlayRewardedAd(static_cast<int>(ZarPlatform::AdRewardedType::UnlockLevel),
                                            [weak, level](bool ok) {
                                              auto s = weak.lock();
                                              if (!s) return;
                                              (*s)->model.AdvertResult(level, ok);
                                              (*s)->Place(true);  // the badge goes
                                            });
      break;
    }
    case LevelPress::Start:
      if (start) start(level);
      break;
    case LevelPress::None:
      break;
  }
}

namespace {
// A mode that is not registered falls back to Game 1, so the constructors below have a valid mode
// to build from.
const ModeInfo& ListMode(MainGameType type) {
  const ModeInfo* m = Modes::Find(type);
  return m ? *m : Modes::Game1();
}
}  // namespace

UIScrPanel1::UIScrPanel1(eng::GameObject& panelRoot, std::function<void(int)> start, GamePrefs* prefs,
                         const TBL_Level* levels)
    : UIScrPanelBase(panelRoot, std::move(start), ListMode(MainGameType::Game1), prefs, levels) {}
UIScrPanel2::UIScrPanel2(eng::GameObject& panelRoot, std::function<void(int)> start, GamePrefs* prefs,
                         const TBL_Level* levels)
    : UIScrPanelBase(panelRoot, std::move(start), ListMode(MainGameType::Game2), prefs, levels) {}
UIScrPanel3::UIScrPanel3(eng::GameObject& panelRoot, std::function<void(int)> start, GamePrefs* prefs,
                         const TBL_Level* levels)
    : UIScrPanelBase(panelRoot, std::move(start), ListMode(MainGameType::Game3), prefs, levels) {}
// The 4 in the class name is not a mode number: this list runs the conquest mode.
UIScrPanel4::UIScrPanel4(eng::GameObject& panelRoot, std::function<void(int)> start, GamePrefs* prefs,
                         const TBL_Level* levels)
    : UIScrPanelBase(panelRoot, std::move(start), ListMode(MainGameType::Game_Conquest), prefs, levels) {}

}  // namespace Game
