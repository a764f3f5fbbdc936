/*
 * Shows the coin count and the level bar over the board and hands button presses to the running
 * controller. OnShow builds the bar's points when their number doesn't match the thresholds, then
 * resets them for the visit. Later the controller calls LightPoint, which lights a point and
 * redraws the fill from the points' unlock flags. The coin text follows the model's notices
 * between OnShow and OnClose.
 */
#include "game/modes/game3/view/ui_game3.h"

#include <algorithm>

#include "common/components/ui_button.h"
#include "engine/core/log.h"
#include "engine/render/animation.h"
#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"
#include "framework/ui/ui_mgr.h"
#include "game/core/game_model.h"
#include "game/modes/game3/view/game_control3.h"
#include "game/modes/game3/view/ui_pause_game3.h"
#include "game/prefs/game_prefs.h"

namespace Game {

// --- level bar points

void UIGame3LevelItem::Init(eng::GameObject* viewObject, int num, bool setImg) {
  // A missing view object leaves the component references empty, and the later calls test them.
  // The point still keeps its number and unlock flag, so it counts towards the bar's fill.
  view_ = viewObject ? viewObject->Ref() : eng::ObjectRef();
  num_ = num;
  setImg_ = setImg;
  if (!viewObject) return;
  if (eng::GameObject* cur = viewObject->Find("Cur")) anim_ = cur->GetComponent<eng::Animation>();
  if (eng::GameObject* img = viewObject->Find("Img")) img_ = img->GetComponent<eng::Image>();
  if (eng::GameObject* text = viewObject->Find("UIText")) text_ = text->GetComponent<eng::Label>();
  if (eng::Label* t = text_.get()) t->SetText(std::to_string(num));
}

// Clears the unlock flag as well as the look; RefreshFill reads that flag, so a visit starts with
// an empty bar.
void UIGame3LevelItem::Show() {
  isUnlock_ = false;
  if (eng::Image* img = img_.get(); img && setImg_) img->SetSpriteName("Game3/LevelLock");
  CloseAnim();
}

void UIGame3LevelItem::CloseAnim() {
  if (eng::Animation* a = anim_.get()) a->Play("LevelClose");
}

void UIGame3LevelItem::Select() {
  isUnlock_ = true;
  if (eng::Animation* a = anim_.get()) a->Play("LevelCur");
  if (eng::Image* img = img_.get(); img && setImg_) img->SetSpriteName("Game3/LevelUnlock");
}

// --- the screen

void UIGame3::Open(std::vector<int> nums) {
  // Set before the base Open, because OnShow reads the thresholds to build the points.
  levelUnlockNums = std::move(nums);
  isGetGift = false;
  ZarResFrame::UIBase::Open();
}

void UIGame3::OnInit() {
  // Takes a path and a member function and connects them. A button the layout lacks is skipped.
  auto wire = [this](const char* path, void (UIGame3::*call)()) {
    if (auto* bt = Find<eng::Button>(path)) bt->OnClick().AddListener([this, call] { (this->*call)(); });
  };
  wire("Root/WithdrawBt", &UIGame3::WithdrawBt);
  wire("Root/MergeBt", &UIGame3::MergeBt);
  wire("Root/LicensingBt", &UIGame3::LicensingBt);
  wire("Root/PauseBt", &UIGame3::PauseBt);
  coinText = Find<eng::Label>("Root/Coin/Text");
  fill_ = Find<eng::Image>("Root/LevelsFillImg/Fill");
  for (const char* caption : {"Root/WithdrawBt/Caption", "Root/MergeBt/Caption", "Root/LicensingBt/Caption"})
    FindText<Common::UIText>(caption);
}

void UIGame3::OnShow() {
  // The points are made once for the thresholds of the first opening; Game 3 always passes the same.
  if (uIGame3LevelItems.size() != levelUnlockNums.size()) {
    uIGame3LevelItems.assign(levelUnlockNums.size(), {});
    for (size_t i = 0; i < levelUnlockNums.size(); ++i) {
      // Points are found by name, counting from 0: "Points (0)", "Points (1)" and so on. The last
      // one gets setImg false and keeps its own picture; with five thresholds that is point 4.
      eng::GameObject* point = Find("Root/LevelsFillImg/Levels/Points (" + std::to_string(i) + ")");
      uIGame3LevelItems[i].Init(point, levelUnlockNums[i], i + 1 < levelUnlockNums.size());
    }
  }
  // Every point is reset before the fill is drawn, since the fill is computed from their flags.
  for (UIGame3LevelItem& item : uIGame3LevelItems) item.Show();
  RefreshFill();
  RefreshCoin();
  // Paired with the call in OnClose, so notices reach this screen only while it is open.
  GameModel::Instance().RegisterDataUpdate(this);
}

void UIGame3::OnClose() { GameModel::Instance().UnRegisterDataUpdate(this); }

void UIGame3::UpdateData(int32_t code) {
  if (code == static_cast<int32_t>(GameModel::ENotice::RefreshCoins) && IsShow()) RefreshCoin();
}

void UIGame3::RefreshCoin() {
  if (eng::Label* t = coinText.get()) t->SetText(std::to_string(GamePrefs::Instance().CoinCount()));
}

void UIGame3::RefreshFill() {
  // The bar fills up to the highest point reached.
  int highest = -1;
  for (size_t i = 0; i < uIGame3LevelItems.size(); ++i)
    if (uIGame3LevelItems[i].IsUnlock()) highest = static_cast<int>(i);
  if (eng::Image* f = fill_.get()) {
    // The span is the number of gaps between points. With five points and point 2 the highest lit,
    // the fill is 2 / 4 = 0.5; point 0 alone gives 0, just like no point at all. A single point
    // uses 1 to avoid dividing by zero.
    const float span = uIGame3LevelItems.size() > 1 ? static_cast<float>(uIGame3LevelItems.size() - 1) : 1.f;
    f->SetFillAmount(highest < 0 ? 0.f : static_cast<float>(highest) / span);
  }
}

// An index outside the bar is ignored. CloseAnim changes only the animation of the other points,
// so those already reached stay unlocked and keep their lit picture. The fill is redrawn last
// because it needs the flag Select sets.
void UIGame3::LightPoint(int point) {
  if (point < 0 || point >= static_cast<int>(uIGame3LevelItems.size())) return;
  for (int i = 0; i < static_cast<int>(uIGame3LevelItems.size()); ++i)
    if (i != point) uIGame3LevelItems[static_cast<size_t>(i)].CloseAnim();
  uIGame3LevelItems[static_cast<size_t>(point)].Select();
  RefreshFill();
}

// Takes the middle of the button's screen rectangle: x 100 and width 80 give 140. Without the
// button or a main camera the result is a zero vector. Callers that need a certain depth must set
// z themselves.
eng::Vec3 UIGame3::GetGeneratePos() const {
  auto* rt = Find<eng::RectTransform>("Root/LicensingBt");
  eng::Camera* cam = rt ? eng::Camera::Main(rt->GetWorld()) : nullptr;
  if (!cam) return {};
  const eng::Rect r = rt->ScreenRect();
  return cam->ScreenToWorld({r.x + r.w / 2, r.y + r.h / 2});
}

// The controller is looked up at each press and not stored, because the screen and the scene have
// separate lifetimes. Without a running controller the press does nothing.
void UIGame3::WithdrawBt() {
  if (GameControl3* gc = GameControl3::Instance()) gc->Withdraw();
}

void UIGame3::MergeBt() {
  if (GameControl3* gc = GameControl3::Instance()) gc->Merge();
}

void UIGame3::LicensingBt() {
  if (GameControl3* gc = GameControl3::Instance()) gc->GenerateNum();
}

void UIGame3::PauseBt() {
  // The callback captures nothing and finds this screen through the manager, so it holds no
  // pointer that could go stale while the pause screen is open.
  ZarResFrame::UIMgr::GetUI<UIPauseGame3>().Open([] { ZarResFrame::UIMgr::CloseUI<UIGame3>(); });
}

}  // namespace Game
