/*
 * Draws what the level list model answers for a level or panel onto a prebuilt object tree, and
 * turns clicks back into level numbers. A panel's Init asks the model for the panel, then hands
 * each of its buttons a level number and state; a button stores these and shows, hides or
 * recolours its children to match. Buttons and panels are re-filled many times while the list
 * scrolls, so Init has to undo whatever an earlier level or a running win animation left behind.
 * Children are held as references that may turn empty, and the small helpers at the top quietly
 * skip those.
 */
#include "game/ui/lists/level_items.h"

#include <algorithm>
#include <utility>

#include "common/appface/app_face.h"
#include "common/components/ui_button.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/sprite_library.h"
#include "engine/runtime/object_tweens.h"

namespace Game {

namespace {

// A missing child is logged with its full path and yields an empty reference. Show, Shown and Comp
// accept such a reference, so a template lacking one part still works without that part.
eng::ObjectRef Child(eng::GameObject& root, const std::string& path) {
  eng::GameObject* o = root.Find(path);
  if (!o) eng::LogError("level list: no \"" + path + "\" below " + root.FullPath());
  return o ? o->Ref() : eng::ObjectRef{};
}

void Show(const eng::ObjectRef& ref, bool on) {
  if (eng::GameObject* o = ref.get()) o->SetActive(on);
}

// Reads the object's own flag, not its parents'. A child below a hidden parent can therefore count
// as shown, which is why several getters below test the parent as well.
bool Shown(const eng::ObjectRef& ref) {
  eng::GameObject* o = ref.get();
  return o && o->ActiveSelf();
}

// Null when the object is gone or has no such component, so callers need a single check for both.
template <class T>
T* Comp(const eng::ObjectRef& ref) {
  eng::GameObject* o = ref.get();
  return o ? o->GetComponent<T>() : nullptr;
}

// The icon's sprite reference, or the placeholder when its atlas lacks it (the level icons are
// made from the level files at build time; a level without a picture still gets a button face).
std::string IconRef(const eng::World& world, const std::string& atlas, const std::string& icon) {
  if (atlas.empty() || icon.empty()) return kLevelIconPlaceholder;
  // The reference has the form atlas/icon: atlas "Level2" with icon "LevelCur" gives
  // "Level2/LevelCur".
  const std::string ref = atlas + "/" + icon;
  const auto* lib = world.Service<eng::SpriteLibrary>();
  // Without a sprite library service nothing can be looked up, and the placeholder is used as
  // well.
  return lib && lib->TryFind(ref) ? ref : std::string(kLevelIconPlaceholder);
}

void SetIcon(const eng::ObjectRef& ref, const std::string& spriteRef) {
  auto* img = Comp<eng::Image>(ref);
  // Re-filling a button with the same picture skips the set call; this happens on each forced
  // redraw of an unchanged panel.
  if (img && img->SpriteName() != spriteRef) img->SetSpriteName(spriteRef);
}

// A click on the button calls `press`; the button's own sound plays through its UIButton.
void WireClick(eng::GameObject& root, std::function<void()> press) {
  // The listeners given here capture the item's address, so an item has to stay where it is
  // (copying is deleted) and must remove the listener in its destructor.
  if (auto* bt = root.GetComponent<eng::Button>()) {
    bt->OnClick().AddListener(std::move(press));
  } else {
    eng::LogError("level list: " + root.FullPath() + " has no button");
  }
}

// Children named `pattern` with {0} = 0, 1, … as long as they exist.
std::vector<eng::GameObject*> Numbered(eng::GameObject& root, const std::string& pattern) {
  std::vector<eng::GameObject*> out;
  // The three characters of {0} are swapped for the number: "LevelItem ({0})" looks for "LevelItem
  // (0)", then "LevelItem (1)". The first gap ends the search, so buttons numbered after a gap are
  // not found.
  const size_t at = pattern.find("{0}");
  for (int j = 0;; ++j) {
    std::string name = pattern;
    if (at != std::string::npos) name.replace(at, 3, std::to_string(j));
    eng::GameObject* o = root.Find(name);
    if (!o) break;
    out.push_back(o);
  }
  return out;
}

// Removes all click listeners of the button, not just the one added by WireClick. Does nothing
// when the button object has already gone.
void Unwire(const eng::ObjectRef& root) {
  if (auto* bt = Comp<eng::Button>(root)) bt->OnClick().RemoveAllListeners();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// LevelItem

LevelItem::LevelItem(eng::GameObject& r, std::function<void(int)> press)
    : root(r.Ref()), onPress(std::move(press)) {
  icon = Child(r, "Icon");
  starBackGround = Child(r, "Stars");
  // The array counts from 0 but the objects from 1: stars[0] is "Stars/Star1".
  for (int i = 0; i < 3; ++i) stars[i] = Child(r, "Stars/Star" + std::to_string(i + 1));
  unlock = Child(r, "Unlock");
  ad = Child(r, "Ad");
  // Decorations are optional, so they are looked up without an error. Their position in the vector
  // picks the turning angle in Win.
  for (int i = 1; i <= 3; ++i)
    if (eng::GameObject* d = r.Find("Image" + std::to_string(i))) decorations.push_back(d->Ref());
  WireClick(r, [this] { Click(); });
}

LevelItem::~LevelItem() { Unwire(root); }

// The number and flags are stored before the object is checked, so GetLevel and Click agree with
// the last Init even when there is nothing to draw on.
void LevelItem::Init(int lv, const LevelState& state) {
  level = lv;
  exists = state.exists;
  // True means the lock overlay is up, so the level is still closed, whatever the name suggests.
  isUnlock = state.lockOverlay;
  eng::GameObject* r = root.get();
  if (!r) return;
  r->SetActive(state.exists);
  if (!state.exists) return;
  // A win celebration may have left decorations visible, and the button may now stand for another
  // level.
  for (const eng::ObjectRef& d : decorations) Show(d, false);
  // A locked button shows the overlay alone. The star images keep their old flags below the hidden
  // background, so StarsShown has to test the background first.
  if (state.lockOverlay) {
    Show(icon, false);
    Show(starBackGround, false);
    Show(ad, false);
    Show(unlock, true);
    return;
  }
  Show(icon, true);
  SetIcon(icon, IconRef(r->GetWorld(), state.atlas, state.icon));
  if (auto* img = Comp<eng::Image>(icon)) img->SetColor(state.tinted ? unlockColor : eng::Color::White());
  Show(starBackGround, true);
  for (int i = 0; i < 3; ++i) {
    // With state.stars at 2, stars 0 and 1 are shown and star 2 is hidden.
    Show(stars[i], i < state.stars);
    if (eng::GameObject* s = stars[i].get()) {
      // Win may have been cut short with a star still at scale 0; without stopping its tween and
      // resetting the scale, the star would be active yet invisible or keep growing.
      eng::KillTweens(s);
      s->SetLocalScale({1, 1, 1});
    }
  }
  Show(ad, state.adBadge);
  Show(unlock, false);
}

bool LevelItem::AdShown() const { return exists && Shown(ad); }
bool LevelItem::LockShown() const { return exists && Shown(unlock); }

int LevelItem::StarsShown() const {
  if (!exists || !Shown(starBackGround)) return 0;
  int n = 0;
  for (const eng::ObjectRef& s : stars) n += Shown(s);
  return n;
}

std::string LevelItem::IconSprite() const {
  auto* img = Comp<eng::Image>(icon);
  return exists && Shown(icon) && img ? img->SpriteName() : std::string();
}

eng::Color LevelItem::IconColor() const {
  auto* img = Comp<eng::Image>(icon);
  return img ? img->Color() : eng::Color::White();
}

// Levels behind a lock overlay or advert badge are reported too; the list's Press asks the model
// what such a press means.
void LevelItem::Click() {
  if (exists && onPress) onPress(level);
}

void LevelItem::Win(int count, eng::GameObject* starFx) {
  // Keeps the index inside the three star references.
  count = std::clamp(count, 0, 3);
  for (int i = 0; i < count; ++i) {
    eng::GameObject* s = stars[i].get();
    if (!s) continue;
    s->SetActive(true);
    eng::KillTweens(s);
    // The scale drops to zero at once, so the star stays invisible during the tween's delay
    // instead of showing at full size first.
    s->SetLocalScale({0, 0, 1});
    eng::TweenScale(s, eng::Vec3{1, 1, 1}, 0.2f).SetDelay(0.5f);
  }
  static constexpr float kThree[] = {-60.f, 90.f, -90.f};
  static constexpr float kTwo[] = {60.f, -60.f};
  // Picks the angle table and, below, the matching loop limit, so the index stays inside the
  // table: four decorations turn the first three, a single one turns by 60 degrees.
  const bool three = decorations.size() >= 3;
  for (size_t i = 0; i < decorations.size() && i < (three ? 3u : 2u); ++i) {
    eng::GameObject* d = decorations[i].get();
    if (!d) continue;
    eng::KillTweens(d);
    d->SetActive(true);
    d->SetLocalRotation(0);
    // The callback keeps a reference, not the pointer, because the decoration may be destroyed
    // before the turn ends.
    const eng::ObjectRef ref = d->Ref();
    eng::TweenRotate(d, three ? kThree[i] : kTwo[i], 1.f).OnComplete([ref] {
      if (eng::GameObject* g = ref.get()) g->SetActive(false);
    });
  }
  eng::GameObject* r = root.get();
  if (!starFx || !r) return;
  // The list passes the same effect object for each win, so a burst still running elsewhere has to
  // stop before it is moved here.
  eng::KillTweens(starFx);
  starFx->SetActive(true);
  starFx->SetPosition(r->Position());
  starFx->SetLocalScale({0.2f, 0.2f, 1});
  starFx->SetLocalRotation(0);
  eng::TweenRotate(starFx, 120.f, 0.9f).SetDelay(0.45f);
  const eng::ObjectRef fx = starFx->Ref();
  // Turn and growth both finish after 0.45 + 0.9 = 1.35 s, so hiding the effect from this one
  // callback cuts neither short.
  eng::TweenScale(starFx, eng::Vec3{1.4f, 1.4f, 1}, 0.9f).SetDelay(0.45f).OnComplete([fx] {
    if (eng::GameObject* g = fx.get()) g->SetActive(false);
  });
}

// ---------------------------------------------------------------------------------------------
// LevelItem2

LevelItem2::LevelItem2(eng::GameObject& r, std::function<void(int)> press)
    : root(r.Ref()), onPress(std::move(press)) {
  icon = Child(r, "Icon");
  text = Child(r, "LevelText");
  for (int i = 0; i < 3; ++i) stars[i] = Child(r, "Star" + std::to_string(i + 1));
  WireClick(r, [this] { Click(); });
}

LevelItem2::~LevelItem2() { Unwire(root); }

void LevelItem2::Init(int lv, const LevelState& state) {
  level = lv;
  exists = state.exists;
  // A button without a level counts as locked too.
  locked = state.locked || !state.exists;
  eng::GameObject* r = root.get();
  if (!r) return;
  r->SetActive(state.exists);
  if (!state.exists) return;
  // Play animates the button object itself. Stopping that and restoring scale and rotation keeps a
  // half-finished pulse or wobble from sticking to the next level shown here.
  eng::KillTweens(r);
  r->SetLocalScale({1, 1, 1});
  r->SetLocalRotation(0);
  // Keeps the name the model asked for, even when IconRef falls back to the placeholder.
  iconName = state.icon;
  SetIcon(icon, IconRef(r->GetWorld(), state.atlas, state.icon));
  if (auto* label = Comp<eng::Label>(text)) label->SetText(state.numberText);
  for (int i = 0; i < 3; ++i) {
    Show(stars[i], i < state.stars);
    if (eng::GameObject* s = stars[i].get()) {
      eng::KillTweens(s);
      s->SetLocalScale({1, 1, 1});
    }
  }
}

std::string LevelItem2::NumberText() const {
  auto* label = Comp<eng::Label>(text);
  return label ? label->Text() : std::string();
}

int LevelItem2::StarsShown() const {
  int n = 0;
  for (const eng::ObjectRef& s : stars) n += Shown(s);
  return exists ? n : 0;
}

void LevelItem2::Click() {
  // Unlike LevelItem, a locked button swallows the press here, before the list hears of it.
  if (exists && !locked && onPress) onPress(level);
}

void LevelItem2::Play(const std::string& anim) {
  eng::GameObject* r = root.get();
  if (!r) return;
  if (anim == "Level2WinHint" || anim == "Level2WinPassHint") {
    // A pulse: a first win swells more than a replay.
    const float peak = anim == "Level2WinHint" ? 1.25f : 1.12f;
    eng::KillTweens(r);
    r->SetLocalScale({1, 1, 1});
    // Two yoyo loops go up to the peak and back, so the pulse ends at scale 1 after 2 × 0.2 = 0.4
    // s.
    eng::TweenScale(r, eng::Vec3{peak, peak, 1}, 0.2f)
        .SetLoops(2, eng::LoopType::Yoyo)
        .SetEase(eng::Ease::OutQuad);
  } else if (anim == "Level2Win") {
    // The stars the level holds drop in one after another.
    for (int i = 0; i < 3; ++i) {
      eng::GameObject* s = stars[i].get();
      // Stars the level has not earned were hidden by Init and stay so. The delay follows the
      // star's index: 0, 0.15 and 0.3 s.
      if (!s || !s->ActiveSelf()) continue;
      eng::KillTweens(s);
      s->SetLocalScale({0, 0, 1});
      eng::TweenScale(s, eng::Vec3{1, 1, 1}, 0.3f)
          .SetDelay(0.15f * static_cast<float>(i))
          .SetEase(eng::Ease::OutBack);
    }
  } else if (anim == "Level2WinPass") {
    // Stops the tweens of the whole button, including a hint pulse. The list starts this 0.5 s
    // after the hint, when the 0.4 s pulse is over; started earlier, it would freeze the button
    // half swollen.
    eng::KillTweens(r);
    r->SetLocalRotation(0);
    // An even number of yoyo loops brings the rotation back to 0, here after 4 × 0.08 = 0.32 s.
    eng::TweenRotate(r, 8.f, 0.08f).SetLoops(4, eng::LoopType::Yoyo).SetEase(eng::Ease::InOutQuad);
  } else {
    // Leaves before lastAnim is set, so an unknown name does not replace the last one played.
    return;
  }
  lastAnim = anim;
}

// ---------------------------------------------------------------------------------------------
// Panels

bool LevelPanelBase::Refresh(int index) {
  // Compares the index alone and does not notice that stars, locks or badges have changed; after
  // such a change call Init.
  if (index == num) return shown;
  return Init(index);
}

void LevelPanelBase::SetPosY(float y) {
  // The x position is read back and kept.
  if (auto* rt = Comp<eng::RectTransform>(root)) rt->SetAnchoredPosition({rt->AnchoredPosition().x, y});
}

namespace {
float AnchoredY(eng::GameObject* o) {
  auto* rt = o ? o->GetComponent<eng::RectTransform>() : nullptr;
  return rt ? rt->AnchoredPosition().y : 0.f;
}
}  // namespace

LevelPanelItem::LevelPanelItem(eng::GameObject& r, LevelListModel& m, std::function<void(int)> onPress)
    : LevelPanelBase(r, m) {
  // The buttons are kept behind pointers, so they do not move when the vector grows and their
  // click listeners stay valid.
  for (eng::GameObject* o : Numbered(r, m.Config().itemName))
    levelItems.push_back(std::make_unique<LevelItem>(*o, onPress));
  if (GetCount() != m.Config().levelsPerPanel)
    eng::LogError("level list: the panel template has " + std::to_string(GetCount()) +
                  " buttons, the list wants " + std::to_string(m.Config().levelsPerPanel));
  top = Child(r, "Top");
  panelTitleText = Child(r, "Top/PanelTitleText");
  line = Child(r, "Top/Image");
  fill = Child(r, "Top/Fill");
  fillImg = Child(r, "Top/Fill/FillImg");
  fillText = Child(r, "Top/Fill/Text");
  range = Child(r, "Range");
}

bool LevelPanelItem::Init(int index) {
  // Stored even when the panel turns out not to exist, so a later Refresh with the same index
  // returns false without asking the model again.
  num = index;
  const PanelState p = model->Panel(index);
  shown = p.exists;
  Show(root, p.exists);
  if (!p.exists) return false;
  Show(top, p.showLine);
  Show(line, p.showLine);
  Show(fill, p.locked);
  if (auto* img = Comp<eng::Image>(fillImg)) img->SetFillAmount(p.fill);
  if (auto* label = Comp<eng::Label>(fillText)) label->SetText(p.fillText);
  // The text is cleared when there is no title key, because the copy may still hold the title of
  // the panel it showed before.
  if (auto* label = Comp<eng::Label>(panelTitleText)) {
    label->SetText(p.titleKey.empty() ? std::string()
                                      : Common::AppFace::Instance().GetLanguage(p.titleKey, {p.titleArg}));
  }
  // An open panel names its levels where a locked one shows what it needs.
  Show(range, !p.locked);
  // First level 19 with 18 levels reads 19 – 36.
  if (auto* label = Comp<eng::Label>(range))
    label->SetText(std::to_string(p.firstLevel) + " \u2013 " +
                   std::to_string(p.firstLevel + p.levelCount - 1));
  for (int j = 0; j < GetCount(); ++j) {
    const int level = p.firstLevel + j;
    // The last panel may be partly filled: with levelCount 5, buttons 0 to 4 ask the model and the
    // rest get a default state.
    levelItems[j]->Init(level, j < p.levelCount ? model->Level(level) : LevelState{});
  }
  return true;
}

float LevelPanelItem::ButtonY(int j) const {
  return j >= 0 && j < GetCount() ? AnchoredY(levelItems[j]->Root()) : 0.f;
}

LevelItem* LevelPanelItem::ItemOf(int level) {
  // Init leaves the buttons untouched when the panel does not exist, so a hidden copy still
  // carries the level numbers of its former panel.
  if (!shown) return nullptr;
  for (auto& item : levelItems)
    if (item->GetLevel() == level && item->Root() && item->Root()->ActiveSelf()) return item.get();
  return nullptr;
}

std::string LevelPanelItem::TitleText() const {
  auto* label = Comp<eng::Label>(panelTitleText);
  // The label can hold text while its parent is hidden, hence the test on top.
  return label && Shown(top) ? label->Text() : std::string();
}
bool LevelPanelItem::BarShown() const { return Shown(top) && Shown(fill); }
float LevelPanelItem::BarFill() const {
  auto* img = Comp<eng::Image>(fillImg);
  return img ? img->FillAmount() : 0.f;
}
std::string LevelPanelItem::BarText() const {
  auto* label = Comp<eng::Label>(fillText);
  return label && BarShown() ? label->Text() : std::string();
}
bool LevelPanelItem::LineShown() const { return Shown(top) && Shown(line); }

LevelPanelItem2::LevelPanelItem2(eng::GameObject& r, LevelListModel& m, std::function<void(int)> onPress)
    : LevelPanelBase(r, m) {
  for (eng::GameObject* o : Numbered(r, m.Config().itemName))
    levelItems.push_back(std::make_unique<LevelItem2>(*o, onPress));
  if (GetCount() != m.Config().levelsPerPanel)
    eng::LogError("level list: the panel template has " + std::to_string(GetCount()) +
                  " buttons, the list wants " + std::to_string(m.Config().levelsPerPanel));
}

bool LevelPanelItem2::Init(int index) {
  num = index;
  const PanelState p = model->Panel(index);
  shown = p.exists;
  Show(root, p.exists);
  if (!p.exists) return false;
  for (int j = 0; j < GetCount(); ++j) {
    const int level = p.firstLevel + j;
    // Numbers run on past the panel's last level for the unused buttons; ItemOf therefore also
    // tests that the button is active.
    levelItems[j]->Init(level, j < p.levelCount ? model->Level(level) : LevelState{});
  }
  return true;
}

float LevelPanelItem2::ButtonY(int j) const {
  return j >= 0 && j < GetCount() ? AnchoredY(levelItems[j]->Root()) : 0.f;
}

LevelItem2* LevelPanelItem2::ItemOf(int level) {
  if (!shown) return nullptr;
  for (auto& item : levelItems)
    if (item->GetLevel() == level && item->Root() && item->Root()->ActiveSelf()) return item.get();
  return nullptr;
}

}  // namespace Game
