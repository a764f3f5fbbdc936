/*
 * Builds the home screen in OnInit and brings it up to date in OnShow, which also takes the win
 * coins and the puzzle sprite left in GameMgr's static fields. The entries of Modes::All() drive
 * the bottom buttons, the level lists and the start buttons; a tap ends in LoadScene or, for a
 * mode with a screen of its own, in OpenScreen. Coins are stored in GamePrefs first, and the label
 * catches up when a RefreshCoins event reaches UpdateData. InstallHomeScreen connects all this to
 * the main control and the dialogs' hooks.
 */
#include "game/ui/home/ui_main.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/process_resets.h"
#include "engine/core/world.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/object_tweens.h"
#include "engine/ui/graphic.h"
#include "engine/ui/label.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_system.h"
#include "framework/ui/ui_mgr.h"
#include "framework/ui/ui_notice.h"
#include "game/appface/app_face_mgr.h"
#include "game/core/game_model.h"
#include "game/prefs/game_prefs.h"
#include "game/scene/transition.h"
#include "game/shell/game_mgr.h"
#include "game/shell/main_control.h"
#include "game/ui/economy/economy_hooks.h"
#include "game/ui/fly/ui_fly.h"
#include "game/ui/lists/ui_scr_panel.h"
#include "game/ui/result/screen_directory.h"
#include "game/ui/side/side_screens.h"
#include "game/ui/views/level_scroll_view.h"
#include "platform/bridge/game_to_platform.h"

namespace Game {

namespace {

using ZarResFrame::UIMgr;

// The bars the paged area keeps clear of (the top bar with the row of shortcuts below it, and
// the bottom bar), in canvas units inside the safe area.
constexpr float kTopBarHeight = 364.f;
constexpr float kBottomBarHeight = 190.f;
// The puzzle piece starts this many camera units below the screen's centre.
constexpr float kPuzzleDrop = 1.5f;
// Bottom buttons: the current page's colour and the others'.
constexpr eng::Color kTabOn = eng::Color::FromBytes(0x2E, 0xC4, 0xB6);
constexpr eng::Color kTabOff = eng::Color::FromBytes(0x2A, 0x3D, 0x5C);

// A store that could be read but not written still shows the player's progress, so nothing
// else would tell them that what they do now is not kept: the first home screen of the session
// says so, once.
bool cannotSaveTold = false;
// The variable exists for the side effect of its initialiser: it registers a reset after which the
// notice can be given again.
[[maybe_unused]] const bool kReset = eng::RegisterProcessReset("UIMain", [] { cannotSaveTold = false; });

void TellOnceIfProgressCannotBeSaved() {
  eng::Engine* engine = eng::Engine::Current();
  // The flag is set only past this test, so a call made without an engine or UIMgr does not use up
  // the one notice.
  if (cannotSaveTold || !engine || engine->Store().SaveProblem().empty() || !UIMgr::Instance()) return;
  cannotSaveTold = true;
  eng::LogWarning("progress cannot be saved (" + engine->Store().SaveProblem() + "): the player is told");
  UIMgr::GetUI<ZarResFrame::UINotice>().Open(UIMain::kCannotSaveKey);
}

void ComingSoon() {
  if (UIMgr::Instance()) UIMgr::GetUI<ZarResFrame::UINotice>().Open(UIMain::kComingSoonKey);
}

template <class F>
void Wire(UIMain& ui, std::string_view path, F call) {
  // A template without a button at this path is accepted, and the action is then simply not
  // connected.
  if (auto* bt = ui.Find<eng::Button>(path)) bt->OnClick().AddListener(std::move(call));
}

// A missing control gives the zero vector, which for UIFly is the bottom-left corner of the
// picture.
eng::Vec3 CentreOf(const eng::CompRef<eng::RectTransform>& rt) {
  return rt ? rt->Owner().Position() : eng::Vec3{};
}

}  // namespace

// --- building and showing

void UIMain::OnInit() {
  // The paging is the game's own component: the template holds only engine parts (so every tool
  // that reads templates can), and the home screen adds it with its settings.
  if (eng::GameObject* pages = Find("ScrollLR")) {
    // A component already on the object is reused with the settings it has; the page settings go
    // only to one added here.
    LevelScrollView* view = pages->GetComponent<LevelScrollView>();
    if (!view) {
      view = pages->AddComponent<LevelScrollView>();
      view->SetTotalPanel(kPageCount);
      view->SetInitPanel(kFirstPage);
      view->SetDragNum(kDragNum);
    }
    levelScrollView_ = view;
  }
  if (levelScrollView_) levelScrollView_->funChangePage = [this](int page) { OnPageChanged(page); };
  pages_ = Find<eng::RectTransform>("ScrollLR");
  starText = Find<eng::Label>("ScrollLR/Layou/Panel1/Star/Text");
  coinText = Find<eng::Label>("Root/Top/Coin/Text");
  coin = Find<eng::RectTransform>("Root/Top/Coin/Icon");
  gift = Find<eng::RectTransform>("Root/L_Layout/Gift");
  polygon = Find<eng::RectTransform>("Root/L_Layout/Polygon");
  for (const ModeInfo& mode : Modes::All()) {
    const int page = mode.list.page;
    // The page number indexes bottomBts, so a mode outside 0 to kPageCount - 1 gets no bottom
    // button.
    if (page < 0 || page >= kPageCount) continue;
    const std::string bt(mode.list.bottomBt);
    bottomBts[page] = Find<eng::RectTransform>(bt);
    Wire(*this, bt, [this, page] { BottomClick(page); });
    FindText<Common::UIText>(bt + "/Label");
  }
  Wire(*this, "Root/Top/SettingBt", [this] { SettingBt(); });
  Wire(*this, "Root/Top/Coin", [this] { CoinBt(); });
  Wire(*this, "Root/L_Layout/Gift", [this] { GiftBt(); });
  // The handlers keep a reference to the mode, so the entries of Modes::All() must outlive this
  // screen. The same holds for the level lists.
  for (const ModeInfo& mode : Modes::All())
    if (!mode.home.button.empty()) Wire(*this, mode.home.button, [this, &mode] { StartMode(mode); });
  Wire(*this, "Root/L_Layout/MoreGame", [this] { MoreGameBt(); });
  Wire(*this, "Root/L_Layout/Shop", [this] { ShopBt(); });
  for (const ModeInfo& mode : Modes::All())
    if (mode.list.page >= 0) FindText<Common::UIText>(std::string(mode.list.root) + "/Head/Title");
  for (const char* bt : {"Gift", "Polygon", "LayeStacking", "Fruit", "MoreGame", "Shop"})
    FindText<Common::UIText>(std::string("Root/L_Layout/") + bt + "/Label");
  BuildLevelLists();
  GameModel::Instance().RegisterDataUpdate(this);
  SetIsUpdate(true);
  // The bar shows the page the paged area starts on until it reports its first change.
  OnPageChanged(levelScrollView_ ? levelScrollView_->InitPanel() : 1);
  // Finishes the moves that OnPageChanged has just started, so the bar first appears with its
  // buttons in place instead of sliding.
  for (auto& t : btTweens_) t.Complete(false);
}

void UIMain::BuildLevelLists() {
  for (const ModeInfo& mode : Modes::All()) {
    if (mode.list.page < 0) continue;
    const std::string rootPath(mode.list.root);
    eng::GameObject* root = Find(game(), rootPath, false);
    if (!root) continue;
    auto list = std::make_shared<UIScrPanelBase>(
        *root, [this, &mode](int level) { StartLevel(mode, level); }, mode);
    UIScrPanelBase* l = list.get();
    // The two callbacks use a raw pointer; it stays valid because the shared_ptr stored in the
    // same entry keeps the panel alive.
    lists_.push_back({list, [l](bool isOneShow) { l->Show(isOneShow); }, [l] { l->Down(); }});
    // The list fills its page below the page's heading (and a star list's star total).
    eng::GameObject* page = Find(game(), rootPath, true);
    eng::GameObject* head = page ? page->Find("Head") : nullptr;
    if (!head) continue;
    const float h = head->GetComponent<eng::RectTransform>()->SizeDelta().y;
    for (const eng::ObjectRef& c : page->Children()) {
      eng::GameObject* o = c.get();
      if (!o || o == head || o->Name() == "Star") continue;
      // The top offset becomes minus the heading's height, so a heading 120 units high gives -120.
      // The horizontal offset is left as it was.
      if (auto* rt = o->GetComponent<eng::RectTransform>()) rt->SetOffsetMax({rt->OffsetMax().x, -h});
    }
  }
  // The star total goes last among its siblings so that the list filling the page does not cover
  // it.
  if (starText)
    if (eng::GameObject* star = starText->Owner().Parent()) star->SetAsLastSibling();
}

void UIMain::AdjustSafeArea(eng::RectTransform* rt) {
  UIBase::AdjustSafeArea(rt);
  if (!rt || !pages_) return;
  // The offsets are read after the base class has handled `rt`. With insets of 50 below and 80
  // above, the pages get 50 + 190 = 240 at the bottom and -80 - 364 = -444 at the top.
  pages_->SetOffsetMin({rt->OffsetMin().x, rt->OffsetMin().y + kBottomBarHeight});
  pages_->SetOffsetMax({rt->OffsetMax().x, rt->OffsetMax().y - kTopBarHeight});
}

void UIMain::OnShow() {
  GamePrefs& prefs = GamePrefs::Instance();
  if (starText) starText->SetText(std::to_string(prefs.allStarCount()));
  RefreshGift();
  // Shows the stored total before any win is added, which gives the later count-up its starting
  // number. With 300 coins and a win of 50, the label says 300 here and counts to 350 once the
  // flight's action sends the event.
  RefreshCoin(false);
  if (GameMgr::isWin && GameMgr::winCoinCount > 0) {
    prefs.SetCoinCount(prefs.CoinCount() + GameMgr::winCoinCount);
    FlyCoin(kWinFlyCoins);
    // Cleared so that the next showing does not pay the same win again.
    GameMgr::winCoinCount = 0;
  }
  if (GameMgr::puzzleSprite) {
    Wait(kPuzzleDelay, [this] {
      FlyPuzzle(GameMgr::puzzleSprite);
      GameMgr::puzzleSprite = nullptr;
    });
  }
  for (List& l : lists_)
    if (l.show) l.show(isOneShow);
  // Cleared only after the lists have received it, so later showings pass false.
  isOneShow = false;
  TellOnceIfProgressCannotBeSaved();
}

void UIMain::OnUpdate() {
  eng::Engine* engine = eng::Engine::Current();
  if (!engine || !engine->GetPointer().PressedThisFrame()) return;
  for (List& l : lists_)
    if (l.down) l.down();
}

void UIMain::UpdateData(int32_t code) {
  if (code == static_cast<int32_t>(GameModel::ENotice::RefreshCoins)) RefreshCoin(true);
}

// --- coins, gift, flights

eng::Vec3 UIMain::ScreenCentre() const {
  if (game())
    if (auto* ui = game()->GetWorld().Service<eng::UiSystem>()) {
      // UIFly works in render pixels, so half the render size is the centre: a 1080 × 1920 picture
      // gives (540, 960).
      const eng::Vec2 size = ui->RenderSize();
      return {size.x / 2, size.y / 2, 0};
    }
  return {};
}

void UIMain::FlyCoin(int count) {
  // A hidden home screen starts no flight and so sends no RefreshCoins event either; a caller that
  // needs the labels redrawn must send it, as the hook in InstallHomeScreen does.
  if (!IsShow()) return;
  UIMgr::GetUI<UIFly>().Open(
      "CoinIcon", ScreenCentre(), CentreOf(coin),
      [] { GameModel::Instance().DataUpdate(GameModel::ENotice::RefreshCoins); }, count);
}

void UIMain::FlyPuzzle(eng::SpritePtr sprite) {
  eng::Vec3 from = ScreenCentre();
  // Turns camera units into render pixels. At a scale factor of 0.5 the start lies 1.5 × 100 × 0.5
  // = 75 pixels lower, since y grows upwards.
  from.y -= kPuzzleDrop * UIFly::kUnit * UIMgr::GetUiScaleFactor();
  UIMgr::GetUI<UIFly>().Open("Puzzle", "Root/Puzzle/Icon", std::move(sprite), from, CentreOf(polygon),
                             nullptr, 1, kPuzzleFlyTime);
}

void UIMain::WriteCoins(int value) {
  // Updated at every step of the count, so a count cut short resumes from the number on screen
  // rather than from an old total.
  shownCoins_ = value;
  if (coinText) coinText->SetText(std::to_string(value));
}

void UIMain::RefreshCoin(bool anim) {
  const int target = GamePrefs::Instance().CoinCount();
  // Stopped before either path below, or a running count would overwrite the new value with its
  // own.
  coinTween_.Kill();
  if (!anim || !game() || shownCoins_ == target) {
    WriteCoins(target);
    return;
  }
  // The count runs in float, which holds every whole number only up to 16,777,216, so the
  // completion step writes the integer target itself.
  coinTween_ = eng::Tweens()
                   .Value<float>(static_cast<float>(shownCoins_), static_cast<float>(target), kCoinCountTime,
                                 [this](float v) { WriteCoins(static_cast<int>(std::lround(v))); })
                   .SetEase(eng::Ease::Linear)
                   .SetTarget(game()->Ref().Key())
                   .OnComplete([this, target] { WriteCoins(target); });
}

void UIMain::RefreshGift() {
  if (!gift) return;
  const bool network = ZarPlatform::GameToPlatform::Instance().PD_IsGetAdNetwork(ZarPlatform::AdType::Reward);
  // Without a network for rewarded adverts the button stays hidden, even when today's gift has not
  // been collected.
  gift->Owner().SetActive(network && !GamePrefs::Instance().DB_IsGetGift());
}

// --- paging

void UIMain::BottomClick(int page) {
  if (levelScrollView_) levelScrollView_->ChangePage(page, true, false);
}

void UIMain::OnPageChanged(int page) {
  for (int i = 0; i < kPageCount; i++) {
    // The tween's functions capture this reference by value and test it at each step, so a button
    // destroyed during the move is skipped.
    eng::CompRef<eng::RectTransform> rt = bottomBts[i];
    if (!rt) continue;
    const float to = i == page ? kBtUpY : kBtDownY;
    // The old move is stopped so that two do not pull at one button. The new one reads the current
    // position as its start, so a page change in mid-move causes no jump.
    btTweens_[i].Kill();
    btTweens_[i] = eng::Tweens()
                       .To<float>([rt] { return rt ? rt->AnchoredPosition().y : 0.f; },
                                  [rt](float y) {
                                    if (rt) rt->SetAnchoredPosition({rt->AnchoredPosition().x, y});
                                  },
                                  to, kBtMoveTime)
                       .SetEase(eng::Ease::OutQuad)
                       .SetTarget(rt->Owner().Ref().Key());
    // The colour switches at once, while the position takes kBtMoveTime.
    if (auto* img = rt->Owner().GetComponent<eng::Image>()) img->SetColor(i == page ? kTabOn : kTabOff);
  }
}

// --- where the buttons lead

bool UIMain::LoadScene(SceneType scene) {
  const std::string name(SceneTypeName(scene));
  eng::Engine* engine = eng::Engine::Current();
  // Tested before the transition is asked for, so the home screen stays open behind the notice
  // when the scene cannot be loaded.
  if (!engine || name.empty() || !engine->Scenes().Exists(name)) {
    eng::LogWarning("UIMain: the scene " + name + " is not part of this build");
    ComingSoon();
    return false;
  }
  // Closing is handed over as a callback, which leaves its moment to the transition.
  return Transition::LoadScene(
      scene, [this] { Close(); }, 0.5f, true);
}

bool UIMain::OpenScreen(std::string_view name) {
  if (!ScreenDirectory::Has(name)) {
    eng::LogWarning("UIMain: the screen " + std::string(name) + " is not part of this build");
    ComingSoon();
    return false;
  }
  return ScreenDirectory::Open(name);
}

void UIMain::SettingBt() { UIMgr::OpenUI<UISetting>(); }
void UIMain::MoreGameBt() { UIMgr::OpenUI<UIMoreGame>(); }
void UIMain::CoinBt() { OpenScreen("UIGoodsAd"); }
void UIMain::ShopBt() { OpenScreen("UIGoodsAd"); }
void UIMain::GiftBt() { OpenScreen("UIGift"); }

void UIMain::PolygonBt() {
  // An unknown mode name finds nothing, and the tap then has no effect.
  if (const ModeInfo* m = Modes::Find("polygon")) StartMode(*m);
}

void UIMain::LayeStackingBt() {
  if (const ModeInfo* m = Modes::Find("game3")) StartMode(*m);
}

void UIMain::FruitBt() {
  if (const ModeInfo* m = Modes::Find("game5")) StartMode(*m);
}

void UIMain::StartMode(const ModeInfo& mode) {
  if (!mode.home.screen.empty()) {
    // The coin count is handed over before the screen opens, so it is already in place when that
    // screen starts.
    if (mode.home.keepsCoins)
      AppFaceMgr::Instance().SetGoodsValue1(static_cast<float>(GamePrefs::Instance().CoinCount()));
    OpenScreen(mode.home.screen);
    return;
  }
  LoadScene(mode.EntryScene(GamePrefs::Instance()));
}

void UIMain::StartLevel(const ModeInfo& mode, int level) {
  GamePrefs& prefs = GamePrefs::Instance();
  // The level reaches the scene through the preferences, not as an argument, so it has to be
  // chosen before LoadScene. The log line reads it back from there.
  mode.Choose(prefs, level);
  // A mode without a main game type leaves the previous value standing.
  if (mode.mainGameType) GameMgr::mainGameType = *mode.mainGameType;
  eng::LogInfo("选择关卡 " + std::string(SceneTypeName(mode.scene)) + ": " +
               std::to_string(mode.ChosenLevel(prefs)));
  LoadScene(mode.scene);
}

namespace {
// Looks the mode up by its type, so these clicks take the same route as a tap in a level list; a
// type without a mode is ignored.
void StartListLevel(UIMain& ui, MainGameType type, int level) {
  if (const ModeInfo* mode = Modes::Find(type)) ui.StartLevel(*mode, level);
}
}  // namespace

void UIMain::Click(int level) { StartListLevel(*this, MainGameType::Game1, level); }
void UIMain::Click2(int level) { StartListLevel(*this, MainGameType::Game2, level); }
void UIMain::Click3(int level) { StartListLevel(*this, MainGameType::Game3, level); }
void UIMain::Click4(int level) { StartListLevel(*this, MainGameType::Game_Conquest, level); }

// --- start-up

namespace {

// The home screen once it has been built (it lives for the run), else nullptr: a dialog in a
// game scene must not build it just to tell it something.
UIMain* BuiltHome() {
  if (!UIMgr::Instance()) return nullptr;
  const auto& all = UIMgr::Core().AllUI();
  auto it = all.find("UIMain");
  // The cast gives nullptr if the entry under this name is of another class, so callers need only
  // one null test.
  return it == all.end() ? nullptr : dynamic_cast<UIMain*>(it->second.get());
}

}  // namespace

// Only installs callbacks; the home screen itself is not built until the opener runs. The hooks
// look it up afresh at each call, so they may be set before it exists.
void InstallHomeScreen() {
  MainControl::SetOpenHome([] {
    if (!UIMgr::Instance()) return;
    // Every mode is reached from the home screen: without it the game is an empty window.
    if (!UIMgr::OpenUI<UIMain>().game()) {
      if (eng::Engine* engine = eng::Engine::Current())
        engine->Fail("cannot go on: the home screen (UIMain) does not load; the game's files are damaged");
    }
  });
  // The gift, coin and hint dialogs tell the home screen what they paid: the gift button hides
  // once today's gift is taken, and the coins fly into its counter while it shows.
  EconomyHooks::RefreshGiftHook() = [] {
    if (UIMain* home = BuiltHome()) home->RefreshGift();
  };
  EconomyHooks::FlyCoinHook() = [](int count) {
    UIMain* home = BuiltHome();
    // FlyCoin would do nothing on a hidden screen, so the event is sent directly in that case and
    // the coin labels still follow the payment.
    if (home && home->IsShow()) {
      home->FlyCoin(count);
    } else {
      GameModel::Instance().DataUpdate(GameModel::ENotice::RefreshCoins);
    }
  };
  UIMoreGame::CloseHome() = [] { UIMgr::CloseUI<UIMain>(); };
  // Set only when empty, so an opener installed earlier is kept.
  if (!UIMoreGame::OpenPolygon())
    UIMoreGame::OpenPolygon() = [] { UIMain::OpenScreen("UIPolygon_PolygonPuzzle"); };
}

}  // namespace Game
