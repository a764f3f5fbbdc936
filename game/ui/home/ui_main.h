#pragma once
// UIMain: the home screen. Its middle ("ScrollLR") pages sideways between the four level lists
// (Game 1, Game 2, Game 4, conquest), selected by the bottom bar; the row of shortcuts under the
// top bar ("Root/L_Layout") opens the open-ended modes and the side screens; the top bar shows
// the coins and the settings button. Each
// showing pays out the coins of a just-won level with a burst of flying coins and flies a puzzle
// piece just earned into the jigsaw button.
//
// Modes and screens that this build does not have yet (no scene description in the content
// folder, no screen of that name in the ScreenDirectory) show the notice "Home_ComingSoon".
//
//   Game::InstallHomeScreen();                    // once, at start-up: MainControl opens it
//   ZarResFrame::UIMgr::GetUI<Game::UIMain>().FlyCoin(15);
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/core/base_model_event.h"
#include "engine/gfx/gfx.h"
#include "engine/tween/tween.h"
#include "engine/ui/rect_transform.h"
#include "framework/ui/ui_base.h"
#include "game/modes/mode_table.h"
#include "game/scene/scene_type.h"
#include "game/ui/views/level_scroll_view.h"

namespace eng {
class Image;
class Label;
}  // namespace eng

namespace Game {

class UIMain : public ZarResFrame::UIBase, public Common::BaseModelEvent {
 public:
  ZAR_UI_CLASS(UIMain)
  ZarResFrame::UILayer UILayer() const override { return ZarResFrame::UILayer::Meun; }
  /// The back key does nothing here: the home screen is the bottom of the game, and the key
  /// never quits it.
  eng::GameObject* BackButton() const override { return nullptr; }
  void OnInit() override;
  /// The safe area fits "Root"; the paged area below the top bar and above the bottom bar
  /// follows it.
  void AdjustSafeArea(eng::RectTransform* rt) override;
  void OnUpdate() override;
  void UpdateData(int32_t code) override;

  /// Pages of the paged area: one per level list of the mode table (dot-line, Game 1, Game 2,
  /// conquest), each selected by the bottom-bar button its record names.
  static constexpr int kPageCount = 4;
  /// The page shown first (Game 1) and the paging's drag threshold factor: a release less than
  /// 1/8 of a page from where the drag began stays on the page.
  static constexpr int kFirstPage = 1;
  static constexpr float kDragNum = 1.f;
  /// Heights of the bottom buttons (anchored y): the current page's and the others'.
  static constexpr float kBtUpY = 85.f;
  static constexpr float kBtDownY = 65.f;
  static constexpr float kBtMoveTime = 0.2f;
  /// Coins flown by a win payout.
  static constexpr int kWinFlyCoins = 15;
  /// Seconds the shown coin count takes to reach the stored one.
  static constexpr float kCoinCountTime = 1.f;
  /// The piece earned flies this long after the showing, over kPuzzleFlyTime.
  static constexpr float kPuzzleDelay = 0.5f;
  static constexpr float kPuzzleFlyTime = 2.f;
  /// Language key of the notice for a mode or screen this build does not have.
  static constexpr const char* kComingSoonKey = "Home_ComingSoon";
  /// The notice, once a session, that progress cannot be saved (the store cannot be written).
  static constexpr const char* kCannotSaveKey = "Notice_CannotSave";

  /// `count` coin icons fly from the screen's centre into the coin counter (only while the
  /// screen shows); when they arrive GameModel broadcasts RefreshCoins.
  void FlyCoin(int count);
  /// One puzzle piece showing `sprite` flies from 1.5 units below the centre into the jigsaw
  /// button over 2 s.
  void FlyPuzzle(eng::SpritePtr sprite);
  /// Writes GamePrefs::CoinCount; with `anim` the shown number counts there over 1 s.
  void RefreshCoin(bool anim);
  /// The gift button: hidden without a rewarded-advert network, else shown until today's gift
  /// is taken.
  void RefreshGift();

  /// Starts `level` of a level-based mode: stores it as the mode's chosen level (clamped by
  /// the preference), remembers the mode for the home screen's return and loads its scene.
  void StartLevel(const ModeInfo& mode, int level);
  /// The lists' starts by name: Game 1, Game 2, Game 4, conquest.
  void Click(int level);
  void Click2(int level);
  void Click3(int level);
  void Click4(int level);
  /// A shortcut of the mode table: the mode's scene (its tutorial first, while not done) or
  /// its screen.
  void StartMode(const ModeInfo& mode);

  /// Bottom button of page `page` (0 … 3).
  void BottomClick(int page);
  void SettingBt();
  /// The coin counter and the shop both open the advert goods screen.
  void CoinBt();
  void ShopBt();
  void GiftBt();
  /// Keeps the coin count for the jigsaw module (AppFaceMgr::GoodsValue1), then opens it.
  void PolygonBt();
  /// Number merge: the game once its tutorial is done, the tutorial before.
  void LayeStackingBt();
  void FruitBt();
  void MoreGameBt();

  /// Fades to `scene`, closing the home screen when it has loaded. A scene this build does not
  /// have shows the notice and changes nothing (false).
  bool LoadScene(SceneType scene);
  /// Opens the screen added to the ScreenDirectory as `name` ("UIGift", "UIGoodsAd",
  /// "UIPolygon_PolygonPuzzle"); the notice (false) when there is none.
  static bool OpenScreen(std::string_view name);

  /// True until the first showing of the run has ended.
  bool isOneShow = true;
  /// The paged area.
  LevelScrollView* levelScrollView() const { return levelScrollView_.get(); }
  /// The coin count shown now (while counting, the step reached).
  int ShownCoins() const { return shownCoins_; }
  /// Whether the running coin count has not yet reached its end.
  bool IsCounting() const { return coinTween_.IsActive(); }

 protected:
  void OnShow() override;
  /// The lists go with the view.
  void OnDestroy() override { lists_.clear(); }

 private:
  /// One level list, seen through what the home screen asks of it.
  struct List {
    std::shared_ptr<void> owner;
    std::function<void(bool isOneShow)> show;
    std::function<void()> down;
  };
  /// Makes the level list of every mode that has one, in the page area its record names.
  void BuildLevelLists();
  void OnPageChanged(int page);
  void WriteCoins(int value);
  eng::Vec3 ScreenCentre() const;

  eng::CompRef<LevelScrollView> levelScrollView_;
  eng::CompRef<eng::Label> starText, coinText;
  eng::CompRef<eng::RectTransform> coin, polygon, gift;
  eng::CompRef<eng::RectTransform> bottomBts[kPageCount];
  eng::CompRef<eng::RectTransform> pages_;
  std::vector<List> lists_;
  int shownCoins_ = 0;
  eng::Tween coinTween_;
  eng::Tween btTweens_[kPageCount];
};

/// Makes MainControl open the home screen whenever the home scene starts, and lets the more
/// games dialog close it when it leaves for another scene.
void InstallHomeScreen();

}  // namespace Game
