#pragma once
// UIGame3: the screen over the Game 3 board: the undo, merge and generate buttons, the pause
// button, the coin count and the level bar of five threshold points (5, 6, 7, 9, 10) that light
// as new highest numbers are merged in this visit. The buttons call the running GameControl3.
//
//   ZarResFrame::UIMgr::GetUI<Game::UIGame3>().Open({5, 6, 7, 9, 10});
#include <vector>

#include "common/core/base_model_event.h"
#include "engine/core/math.h"
#include "engine/ui/graphic.h"
#include "engine/ui/label.h"
#include "framework/ui/ui_base.h"

namespace eng {
class Animation;
}

namespace Game {

/// One point of the level bar: its children "Cur" (the animation "LevelClose" / "LevelCur"),
/// "Img" (locked or reached) and "UIText" (its number).
class UIGame3LevelItem {
 public:
  void Init(eng::GameObject* viewObject, int num, bool setImg);
  /// Every visit starts unlit: the locked look, the close animation.
  void Show();
  /// Reached: the lit look and its animation.
  void Select();
  void CloseAnim();

  int Num() const { return num_; }
  bool IsUnlock() const { return isUnlock_; }
  eng::GameObject* viewObject() const { return view_.get(); }

 private:
  eng::ObjectRef view_;
  eng::CompRef<eng::Animation> anim_;
  eng::CompRef<eng::Image> img_;
  eng::CompRef<eng::Label> text_;
  int num_ = 0;
  bool setImg_ = true;
  bool isUnlock_ = false;
};

class UIGame3 : public ZarResFrame::UIBase, public Common::BaseModelEvent {
 public:
  ZAR_UI_CLASS(UIGame3)
  ZarResFrame::UILayer UILayer() const override { return ZarResFrame::UILayer::Meun; }

  /// Stores the thresholds, clears the gift flag and opens the screen.
  void Open(std::vector<int> levelUnlockNums);
  using ZarResFrame::UIBase::Open;

  // --- buttons
  void WithdrawBt();
  void MergeBt();
  void LicensingBt();
  /// Opens the pause screen, whose home and restart close this screen.
  void PauseBt();

  void RefreshCoin();
  /// The generate button's centre in the main camera's world; tiles fly in from there.
  eng::Vec3 GetGeneratePos() const;
  /// Point `point` is reached: it lights, every other point plays its close animation.
  void LightPoint(int point);

  bool IsGetGift() const { return isGetGift; }
  void SetIsGetGift(bool v) { isGetGift = v; }
  const std::vector<UIGame3LevelItem>& LevelItems() const { return uIGame3LevelItems; }

  /// Coins changed (GameModel's RefreshCoins): the coin count follows.
  void UpdateData(int32_t code) override;
  using Common::BaseModelEvent::UpdateData;

 protected:
  void OnInit() override;
  void OnShow() override;
  void OnClose() override;

 private:
  void RefreshFill();

  std::vector<UIGame3LevelItem> uIGame3LevelItems;
  std::vector<int> levelUnlockNums;
  bool isGetGift = false;
  eng::CompRef<eng::Label> coinText;
  eng::CompRef<eng::Image> fill_;
};

}  // namespace Game
