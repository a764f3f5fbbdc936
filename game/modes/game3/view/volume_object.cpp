/*
 * Shows one volume of the board: its tiles, selection, lock and hint. Calls change the tile list
 * at once, while coroutines and tweens let the picture catch up. Append adds tiles and FlyIn moves
 * them to their slots; Merge removes the old tiles one by one, and tiles that arrive meanwhile
 * stay hidden until it is over. Two flags carry this: merging_ delays flights, and pendingLanded_
 * keeps the callback for the flight that follows. Tweens hold object references, not raw pointers,
 * so they survive the loss of their object.
 */
#include "game/modes/game3/view/volume_object.h"

#include <cmath>

#include "engine/core/desc.h"
#include "engine/core/world.h"
#include "engine/render/sprite_renderer.h"
#include "engine/runtime/object_tweens.h"
#include "engine/runtime/physics_components.h"

namespace Game {

namespace {

// Tiles fly this much nearer the camera than the ones at rest.
constexpr float kFlyDepth = -2.f;
// A tile nearer its slot than this is left where it is.
constexpr float kAtSlot = 0.1f;
// The run frame's room round the run (the art's 9-slice frame).
constexpr float kRunWidth = 1.04f;
// Added to the frame's height in total, so half of it shows above the run and half below.
constexpr float kRunPad = 0.16f;
// The lock pulse: warm gold and back.
const eng::Color kPulse(253.f / 255.f, 1.f, 170.f / 255.f, 1.f);
// One cycle is 0.8 s to gold, 1.1 s held, 0.8 s back to white and 1.0 s of rest, 3.7 s in all.
constexpr float kPulseTime = 0.8f;
constexpr float kPulseHold = 1.1f;
constexpr float kPulseRest = 1.0f;

eng::SpriteRenderer* SpriteOf(const eng::ObjectRef& r) {
  eng::GameObject* o = r.get();
  return o ? o->GetComponent<eng::SpriteRenderer>() : nullptr;
}

void Shown(const eng::ObjectRef& r, bool shown) {
  if (eng::GameObject* o = r.get()) o->SetActive(shown);
}

// Changes only alpha and keeps the colour, so a fade doesn't disturb a tint set earlier.
void SetAlpha(const eng::ObjectRef& r, float a) {
  if (eng::SpriteRenderer* s = SpriteOf(r)) {
    eng::Color c = s->Color();
    c.a = a;
    s->SetColor(c);
  }
}

}  // namespace

void VolumeObject::Load(const eng::DescReader& r) {
  LoadLocks(r);
  unlockNum = r.Int("unlockNum", unlockNum);
  adUnlockRound = r.Int("adUnlockRound", adUnlockRound);
  hight = r.Float("hight", hight);
  gap = r.Float("gap", gap);
  numHight = r.Float("numHight", numHight);
  totalLength = r.Int("totalLength", totalLength);
}

void VolumeObject::LoadLocks(const eng::DescReader& r) {
  islock = r.Bool("islock", islock);
  isCoinlock = r.Bool("isCoinlock", isCoinlock);
  isAdlock = r.Bool("isAdlock", isAdlock);
}

void VolumeObjectGuide::LoadLocks(const eng::DescReader& r) {
  islock = r.Bool("isUnlock", islock);
  isAdlock = r.Bool("isAdUnlock", isAdlock);
}

VolumeSetting VolumeObject::Setting() const {
  return {islock, isCoinlock, isAdlock, unlockNum, adUnlockRound};
}

void VolumeObject::Awake() { Init(); }

// The pulse repeats until it is killed, so it has to be ended with the volume.
void VolumeObject::OnDestroy() { StopPulse(); }

eng::GameObject* VolumeObject::child(const char* path) const { return Owner().Find(path); }

// The children are looked up once, but the overlays are reset on every call: all are hidden except
// the lock, which follows islock.
void VolumeObject::Init() {
  if (!found_) {
    found_ = true;
    auto find = [this](const char* name, eng::ObjectRef& out) {
      if (eng::GameObject* o = Owner().Find(name)) out = o->Ref();
    };
    find("Hint", hint_);
    find("Unlock", unlock_);
    find("Select", select_);
    find("RunSelect", run_);
    find("Flash", flash_);
  }
  Shown(hint_, false);
  Shown(select_, false);
  Shown(run_, false);
  Shown(flash_, false);
  Shown(unlock_, islock);
  if (eng::GameObject* plate = Owner().Find("Unlock/Num")) {
    // The number plate is only for locks opened by reaching a number, not for coin or advert
    // locks. Sprites go by index, hence the -1: unlockNum 7 asks for index 6 and shows
    // "Game3/Num7".
    const bool numbered = islock && !isAdlock && !isCoinlock && unlockNum > 0;
    plate->SetActive(numbered);
    if (numbered)
      if (auto* s = plate->GetComponent<eng::SpriteRenderer>())
        s->SetSpriteName(NumItem::NumSprite(unlockNum - 1));
  }
}

// Slot 0 is at the top and each further slot is one gap lower, measured from the volume's centre.
// With hight 6, numHight 1 and gap 0.5, slot 0 is at y 2.5 and slot 3 at y 1.0.
eng::Vec3 VolumeObject::SlotPos(int i) const {
  return {0, (hight - numHight) / 2 - gap * static_cast<float>(i), 0};
}

// Slot 0 in world space. The offset is scaled by the volume's world scale, so it stays right while
// a selection is scaling the volume; rotation is not taken into account.
eng::Vec3 VolumeObject::TopSlotWorld() const {
  const eng::Vec3 p = Owner().Position();
  return {p.x, p.y + (hight - numHight) / 2 * Owner().LossyScale().y, p.z};
}

eng::BoxCollider2D* VolumeObject::Collider() const { return Owner().GetComponent<eng::BoxCollider2D>(); }

// --- selection

void VolumeObject::ScaleTo(float scale, float time) {
  // Ends the previous scale tween first, so that two of them never pull the volume towards
  // different sizes.
  selectTweener_.Kill();
  selectTweener_ = eng::TweenScale(&Owner(), scale, time);
}

void VolumeObject::ShowSelection(bool shown, int run) {
  selected_ = shown;
  Shown(select_, shown);
  Shown(run_, shown && run > 0);
  if (!shown) return;
  // Starts from invisible, so the glow fades in instead of flashing at full strength.
  SetAlpha(select_, 0.f);
  eng::ObjectRef glow = select_;
  eng::Tweens()
      .Value<float>(0.f, 1.f, kSelectTime, [glow](float a) { SetAlpha(glow, a); })
      .SetTarget(glow.Key());
  if (eng::SpriteRenderer* frame = SpriteOf(run_); frame && run > 0) {
    const int count = static_cast<int>(numItems.size());
    // The run is the last `run` tiles of the list. With 5 tiles and a run of 3, the frame spans
    // slots 2 to 4.
    const eng::Vec3 first = SlotPos(count - run), last = SlotPos(count - 1);
    // The gaps between the run's slots plus one tile and the padding: numHight 1, gap 0.5 and a
    // run of 3 give 1 + 1.0 + 0.16 = 2.16.
    const float height = numHight + gap * static_cast<float>(run - 1) + kRunPad;
    frame->SetSize({kRunWidth, height});
    // The middle between the run's top and bottom edges. The frame's own depth is kept below.
    const float y = (first.y + numHight / 2 + last.y - numHight / 2) / 2;
    eng::GameObject* o = run_.get();
    o->SetLocalPosition({0, y, o->LocalPosition().z});
  }
}

// Selecting an already selected volume restarts the scaling only; the glow and run frame stay as
// they are. To show another run, cancel the selection first.
void VolumeObject::Select(int run) {
  ScaleTo(kSelectScale, kSelectTime);
  if (!selected_) ShowSelection(true, run);
}

void VolumeObject::CancelSelect() {
  ScaleTo(1.f, kCancelTime);
  ShowSelection(false, 0);
}

// Unlike CancelSelect this sets the scale back at once, with no tween left running.
void VolumeObject::MergeClearSelect() {
  selectTweener_.Kill();
  Owner().SetLocalScale({1, 1, 1});
  ShowSelection(false, 0);
}

// Drops the selection and shakes the volume's rotation while a tween returns the scale to 1. The
// two can run together because they change different properties.
void VolumeObject::NoSwap() {
  ShowSelection(false, 0);
  selectTweener_.Kill();
  eng::GameObject* self = &Owner();
  eng::ObjectRef ref = self->Ref();
  eng::Tweens()
      .Shake<float>([ref] { return ref.get() ? ref.get()->LocalRotation() : 0.f; },
                    [ref](float deg) {
                      if (eng::GameObject* o = ref.get()) o->SetLocalRotation(deg);
                    },
                    0.3f, 15.f, 10, 90.f, true)
      .SetTarget(ref.Key());
  selectTweener_ = eng::TweenScale(self, 1.f, kCancelTime);
}

// --- tiles

void VolumeObject::Append(const std::vector<NumItem*>& tiles) {
  for (NumItem* t : tiles) {
    // Scale and rotation are reset after the change of parent, so the tile follows this volume
    // alone. Its position is left as it is, because FlyIn starts from there.
    if (!t) continue;
    t->Owner().SetParent(&Owner(), true);
    t->Owner().SetLocalScale({1, 1, 1});
    t->Owner().SetLocalRotation(0);
    // During a merge the old tiles are still vanishing, so new ones wait unseen until MergeAnimIE
    // shows them.
    if (merging_) t->Owner().SetActive(false);
    numItems.emplace_back(t);
  }
}

// Gives the topmost tile first: taking 2 from a, b, c, d returns d, c. It stops early when the
// volume runs empty. A tile already destroyed uses up one of the count but is not in the result.
std::vector<NumItem*> VolumeObject::TakeTop(int count) {
  std::vector<NumItem*> out;
  while (count-- > 0 && !numItems.empty()) {
    if (NumItem* t = numItems.back().get()) out.push_back(t);
    numItems.pop_back();
  }
  return out;
}

bool VolumeObject::Flying() const { return GetWorld().Routines().IsRunning(flyCor_); }

void VolumeObject::FlyIn(std::function<void()> landed) {
  if (merging_) {
    // The merge flies everything in once its tiles are gone.
    pendingLanded_ = std::move(landed);
    return;
  }
  // A new flight replaces the one under way and checks all tiles again, so tiles still in the air
  // are sent on to their slots.
  GetWorld().Routines().Stop(flyCor_);
  flyCor_ = GetWorld().Routines().Start(Owner().Ref(), FlyAnimIE(std::move(landed)));
}

// Sends tiles off one after another, kFlyStep apart. Tiles already at their slot are snapped into
// place without a delay, so only moving tiles cost time. The callback is taken by value because it
// must live as long as the coroutine.
eng::Routine VolumeObject::FlyAnimIE(std::function<void()> landed) {
  for (size_t i = 0; i < numItems.size(); ++i) {
    NumItem* t = numItems[i].get();
    if (!t) continue;
    eng::GameObject& o = t->Owner();
    o.SetName("NumItem (" + std::to_string(i) + ")");
    t->SetLayer(static_cast<int>(i));
    const eng::Vec3 slot = SlotPos(static_cast<int>(i));
    const eng::Vec3 at = o.LocalPosition();
    // Only x and y are compared. A tile lifted to kFlyDepth but already above its slot counts as
    // arrived and is put back to rest depth.
    if (std::hypot(at.x - slot.x, at.y - slot.y) <= kAtSlot) {
      o.SetLocalPosition(slot);
      continue;
    }
    // Ends any earlier move before the new one starts from the tile's present position.
    eng::KillTweens(&o);
    o.SetLocalPosition({at.x, at.y, kFlyDepth});
    eng::TweenLocalMove(&o, slot, kFlyTime);
    co_await eng::WaitForSeconds{kFlyStep};
  }
  // The last tile's move is still under way.
  co_await eng::WaitForSeconds{kFlyTime - kFlyStep};
  if (landed) landed();
}

// The old tiles move into a list of their own, so numItems is empty at once and can take the
// merge's results while the old ones vanish. The flight is stopped because it would go on steering
// tiles that are being removed.
void VolumeObject::Merge(eng::Color burst, std::function<void()> ended, std::function<void()> landed) {
  std::vector<eng::CompRef<NumItem>> taken = std::move(numItems);
  numItems.clear();
  merging_ = true;
  pendingLanded_ = std::move(landed);
  GetWorld().Routines().Stop(flyCor_);
  GetWorld().Routines().Stop(mergeCor_);
  mergeCor_ = GetWorld().Routines().Start(Owner().Ref(),
                                          MergeAnimIE(std::move(taken), burst, std::move(ended), nullptr));
}

eng::Routine VolumeObject::MergeAnimIE(std::vector<eng::CompRef<NumItem>> taken, eng::Color burst,
                                       std::function<void()> ended, std::function<void()> /*landed*/) {
  // Removes tiles from the top of the pile down, one every kMergeStep.
  for (auto it = taken.rbegin(); it != taken.rend(); ++it) {
    if (NumItem* t = it->get()) t->Close();
    co_await eng::WaitForSeconds{kMergeStep};
  }
  if (eng::GameObject* f = flash_.get()) {
    eng::KillTweens(f);
    f->SetActive(true);
    // The flash sits at the first slot, where the first of the new tiles will land.
    const eng::Vec3 slot = SlotPos(0);
    f->SetLocalPosition({slot.x, slot.y, f->LocalPosition().z});
    f->SetLocalScale({0.6f, 0.6f, 1});
    if (eng::SpriteRenderer* s = f->GetComponent<eng::SpriteRenderer>()) s->SetColor(burst);
    eng::TweenScale(f, 1.3f, kFlashTime);
    eng::ObjectRef ref = flash_;
    eng::Tweens()
        .Value<float>(1.f, 0.f, kFlashTime, [ref](float a) { SetAlpha(ref, a); })
        .SetTarget(ref.Key())
        .OnComplete([ref] { Shown(ref, false); });
  }
  // Must be cleared before FlyIn below, which would otherwise only put the callback away again and
  // never start the flight.
  merging_ = false;
  for (auto& t : numItems)
    if (NumItem* n = t.get()) n->Owner().SetActive(true);
  if (ended) ended();
  // Taken at the end and not at the start, because a FlyIn call during the merge may have replaced
  // it.
  std::function<void()> landed = std::move(pendingLanded_);
  pendingLanded_ = nullptr;
  FlyIn(std::move(landed));
}

// --- overlays

void VolumeObject::ShowHint(bool shown) { Shown(hint_, shown); }

// Leaves the lock in whatever colour the pulse had reached; ShowLock(true) sets it back to white.
void VolumeObject::StopPulse() {
  canUnlockCor_.Kill();
  canUnlockCor_ = {};
}

bool VolumeObject::Pulsing() const { return canUnlockCor_.IsActive(); }

void VolumeObject::ShowLock(bool locked) {
  islock = locked;
  eng::GameObject* o = unlock_.get();
  if (!o) return;
  // Ends a fade still running, so it can't go on dimming a lock that has just been shown again.
  unlockFade_.Kill();
  if (locked) {
    o->SetActive(true);
    if (eng::SpriteRenderer* s = SpriteOf(unlock_)) s->SetColor(eng::Color::White());
    return;
  }
  // The pulse writes the whole colour, alpha included, and would undo the fade.
  StopPulse();
  // A quick fade reads as the lock opening.
  eng::ObjectRef ref = unlock_;
  unlockFade_ = eng::Tweens()
                    .Value<float>(1.f, 0.f, kUnlockFade, [ref](float a) { SetAlpha(ref, a); })
                    .SetTarget(ref.Key())
                    .OnComplete([ref] {
                      // Once hidden, the lock gets its full alpha back, so it is visible the next
                      // time it is switched on.
                      Shown(ref, false);
                      SetAlpha(ref, 1.f);
                    });
}

void VolumeObject::DefCanUnlock() {
  // Stopping first means a repeated call restarts the pulse instead of running two on the same
  // sprite.
  StopPulse();
  eng::ObjectRef ref = unlock_;
  eng::SpriteRenderer* s = SpriteOf(ref);
  if (!s) return;
  auto get = [ref] {
    eng::SpriteRenderer* sr = SpriteOf(ref);
    return sr ? sr->Color() : eng::Color::White();
  };
  auto set = [ref](eng::Color c) {
    if (eng::SpriteRenderer* sr = SpriteOf(ref)) sr->SetColor(c);
  };
  eng::TweenManager& tw = eng::Tweens();
  eng::Tween seq = tw.Sequence();
  tw.Append(seq, tw.To<eng::Color>(get, set, kPulse, kPulseTime));
  tw.AppendInterval(seq, kPulseHold);
  tw.Append(seq, tw.To<eng::Color>(get, set, eng::Color::White(), kPulseTime));
  tw.AppendInterval(seq, kPulseRest);
  seq.SetLoops(-1).SetTarget(ref.Key());
  canUnlockCor_ = seq;
}

}  // namespace Game
