#pragma once
// VolumeObject: one volume of a Game 3 board in the scene, a child of the controller's
// volumeParent. Its settings are the volume's kind (what the rules start it as); its children
// are the art of the atlas "Game3" (content/art/Game3/README.md); its tiles are NumItem objects
// that it lays out, flies in, lifts with the selection and merges. The rules (Game3Volume)
// decide; this class only shows, in the order the controller tells it.
//
//   { "type": "Game3.VolumeObject", "islock": true, "unlockNum": 5 }   beside a BoxCollider2D;
//   children: Select (glow), Hint (ready), RunSelect (run frame), Unlock (lock overlay, with
//   Unlock/Num for a default-locked volume's number), Flash (merge burst)
//
// The tutorial's volumes are VolumeObjectGuide, whose settings are named "isUnlock" (closed) and
// "isAdUnlock" (advert-locked).
#include <functional>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/tween/tween.h"
#include "game/modes/game3/rules/game3_types.h"
#include "game/modes/game3/view/num_item.h"

namespace eng {
class BoxCollider2D;
class SpriteRenderer;
}  // namespace eng

namespace Game {

class VolumeObject : public eng::Component {
 public:
  static constexpr float kSelectScale = 1.2f;
  static constexpr float kSelectTime = 0.2f;
  static constexpr float kCancelTime = 0.1f;
  static constexpr float kFlyTime = 0.2f;
  static constexpr float kFlyStep = 0.07f;
  static constexpr float kMergeStep = 0.05f;
  static constexpr float kFlashTime = 0.35f;
  static constexpr float kUnlockFade = 0.15f;

  // --- scene settings
  bool islock = false;
  bool isCoinlock = false;
  bool isAdlock = false;
  int32_t unlockNum = 0;
  int32_t adUnlockRound = 0;
  float hight = 1.6f;
  float gap = 0.145f;
  float numHight = 0.28f;
  int totalLength = kVolumeCapacity;

  /// The tiles, first placed first; the last is the top tile.
  std::vector<eng::CompRef<NumItem>> numItems;

  /// The volume's kind as the rules take it.
  VolumeSetting Setting() const;
  /// Finds the children, hides the hint and the selection, shows the overlay exactly when
  /// closed and puts the opening number on a default-locked volume's plate.
  void Init();

  /// Where tile `i` rests, in the volume's own space; the top slot is tile 0's.
  eng::Vec3 SlotPos(int i) const;
  eng::Vec3 TopSlotWorld() const;
  /// Whether the world point hits the volume (its collider).
  eng::BoxCollider2D* Collider() const;

  // --- selection feedback; `run` is the top run the selection would move
  void Select(int run);
  void CancelSelect();
  void MergeClearSelect();
  void NoSwap();
  bool Selected() const { return selected_; }

  // --- tiles
  /// Appends `tiles` (re-parented here, local scale 1, where they stand); while a merge runs
  /// they stay out of sight until it has ended.
  void Append(const std::vector<NumItem*>& tiles);
  /// Takes `count` tiles off the top, in removal order.
  std::vector<NumItem*> TakeTop(int count);
  /// The fly animation: every tile away from its slot moves there, top slot first, one every
  /// 0.07 s; `landed` runs at the end. A new call replaces a running one. While a merge runs it
  /// waits for the merge to end.
  void FlyIn(std::function<void()> landed);
  bool Flying() const;

  /// The merge: the tiles now held (ten of one number) vanish last first, 0.05 s apart; the burst
  /// plays in the colour of the new number; tiles appended meanwhile show and fly in after it.
  /// `ended` runs when the old tiles are gone, `landed` when the new ones have landed.
  void Merge(eng::Color burst, std::function<void()> ended, std::function<void()> landed);
  bool Merging() const { return merging_; }

  // --- overlays
  void ShowHint(bool shown);
  /// Closed: the overlay shows (and any pulse stops); open: it fades out.
  void ShowLock(bool locked);
  /// The threshold is reached: the overlay pulses until the volume opens.
  void DefCanUnlock();
  bool Pulsing() const;

  eng::GameObject* child(const char* path) const;

  void Load(const eng::DescReader& r) override;

 protected:
  void Awake() override;
  void OnDestroy() override;
  virtual void LoadLocks(const eng::DescReader& r);

 private:
  eng::Routine FlyAnimIE(std::function<void()> landed);
  eng::Routine MergeAnimIE(std::vector<eng::CompRef<NumItem>> taken, eng::Color burst,
                           std::function<void()> ended, std::function<void()> landed);
  void ScaleTo(float scale, float time);
  void ShowSelection(bool shown, int run);
  void StopPulse();

  eng::ObjectRef hint_, unlock_, select_, run_, flash_;
  eng::Tween selectTweener_, canUnlockCor_, unlockFade_;
  eng::RoutineId flyCor_, mergeCor_;
  bool found_ = false;
  bool selected_ = false;
  bool merging_ = false;
  std::function<void()> pendingLanded_;
};

class VolumeObjectGuide : public VolumeObject {
 protected:
  void LoadLocks(const eng::DescReader& r) override;
};

}  // namespace Game
