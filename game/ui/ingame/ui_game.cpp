#include "game/ui/ingame/ui_game.h"

#include <cmath>
#include <string>

#include "common/components/ui_button.h"
#include "common/utils/random.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/runtime/object_tweens.h"
#include "framework/ui/ui_mgr.h"
#include "framework/ui/ui_notice.h"
#include "game/core/game_model.h"
#include "game/modes/mode_table.h"
#include "game/prefs/game_prefs.h"
#include "game/scene/transition.h"

namespace Game {

namespace {

// Where the star markers stand on the bar, as parts of its width from the left edge: where the
// share of the time left at which each star is lost.
constexpr float kStar1At = StarCountdown::kLowerStarAt;
constexpr float kStar2At = StarCountdown::kUpperStarAt;
constexpr float kStarEmptySeconds = 0.5f;
// Random tilt of each marker when the screen shows: a whole number of degrees in [-10, 9].
constexpr int kTiltMin = -10;
constexpr int kTiltMaxExclusive = 10;
constexpr float kRadToDeg = 57.29577951308232f;

struct ActiveGameSlot {
  IGridGame* game = nullptr;
  // Set when the board is a scene component: its handle tells when it has gone.
  eng::CompRef<eng::Component> owner;
  bool hasOwner = false;
};

ActiveGameSlot& Slot() {
  static ActiveGameSlot slot;
  return slot;
}

void SetShown(const eng::ObjectRef& o, bool shown) {
  if (eng::GameObject* g = o.get()) g->SetActive(shown);
}

}  // namespace

// --- the active board

void UIGame::SetActiveGame(IGridGame* game) {
  ActiveGameSlot& slot = Slot();
  slot.game = game;
  auto* component = dynamic_cast<eng::Component*>(game);
  slot.owner = component;
  slot.hasOwner = component != nullptr;
}

IGridGame* UIGame::ActiveGame() {
  ActiveGameSlot& slot = Slot();
  if (slot.hasOwner && !slot.owner) slot = ActiveGameSlot{};
  return slot.game;
}

UIGame::PauseOpenerFn& UIGame::PauseOpener() {
  static PauseOpenerFn hook;
  return hook;
}

std::function<void()>& UIGame::GoodsAdOpener() {
  static std::function<void()> hook;
  return hook;
}

// --- building and showing

UIGame::UIGame() {
  // The stars the countdown still holds go to the board being played.
  countdown_.SetOnTimeStarCount([](int count) {
    if (IGridGame* board = ActiveGame()) board->SetTimeStarCount(count);
  });
}

void UIGame::Wire(std::string_view path, void (UIGame::*call)()) {
  if (auto* bt = Find<eng::Button>(path)) bt->OnClick().AddListener([this, call] { (this->*call)(); });
}

void UIGame::OnInit() {
  Wire("Root/RestartBt", &UIGame::RestartBt);
  Wire("Root/HintBt", &UIGame::HintBt);
  Wire("Root/WithdrawBt", &UIGame::WithdrawBt);
  Wire("Root/GameTop/PauseBt", &UIGame::PauseBt);

  hintText = Find<eng::Label>("Root/HintBt/CountText");
  hintCoinText = Find<eng::Label>("Root/HintBt/CoinText");
  if (hintCoinText) hintCoinText->SetText(std::to_string(hintCoin));
  // The badges behind the two labels come and go with them.
  if (auto* o = Find(game(), "Root/HintBt/CountBadge", true)) hintCountBadge = o->Ref();
  if (auto* o = Find(game(), "Root/HintBt/CoinBadge", true)) hintCoinBadge = o->Ref();
  if (auto* o = Find("Root/WithdrawBt")) withdrawBt = o->Ref();

  lvText = Find<eng::Label>("Root/GameTop/LevelText");
  coinText = Find<eng::Label>("Root/GameTop/Coin/Text");
  fill2 = Find<eng::Image>("Root/GameTop/Stars/Fill");
  if (auto* o = Find("Root/GameTop/Stars/Star1")) starMarker1 = o->Ref();
  if (auto* o = Find("Root/GameTop/Stars/Star2")) starMarker2 = o->Ref();
  star1 = Find<eng::Image>("Root/GameTop/Stars/Star1/Star/Star");
  star2 = Find<eng::Image>("Root/GameTop/Stars/Star2/Star/Star");
  if (auto* o = Find("Root/GameTop/Stars/Star1/Image")) starLine1 = o->Ref();
  if (auto* o = Find("Root/GameTop/Stars/Star2/Image")) starLine2 = o->Ref();
  if (auto* o = Find("Root/GameTop/Stars/Star1/Star")) starLineStar1 = o->Ref();
  if (auto* o = Find("Root/GameTop/Stars/Star2/Star")) starLineStar2 = o->Ref();

  for (const ModeInfo& mode : Modes::All())
    if (!mode.inGame.group.empty())
      if (auto* o = Find(mode.inGame.group)) modeGroups_.push_back({&mode, o->Ref()});
  // Looked up like the rest of the screen's controls; the jigsaw progress is not drawn here.
  Find(game(), "Root/PuzzleItem/Fill", true);
  Find(game(), "Root/PuzzleItem/Light1", true);

  PlaceStarMarkers();
}

void UIGame::Open(int level, MainGameType mainGameType) {
  UIGame& ui = ZarResFrame::UIMgr::GetUI<UIGame>();
  ui.level = level;
  ui.mainGameType = mainGameType;
  ui.Open();
}

void UIGame::OnShow() {
  for (const eng::ObjectRef& marker : {starMarker1, starMarker2})
    if (eng::GameObject* m = marker.get())
      m->SetLocalRotation(static_cast<float>(Common::Utils::RandomRange(kTiltMin, kTiltMaxExclusive)));

  if (lvText) lvText->SetText("Lv " + std::to_string(level));
  RefreshProps();
  SetIsUpdate(true);
  for (eng::Image* star : {star1.get(), star2.get()}) {
    if (!star) continue;
    eng::KillTweens(&star->Owner());
    star->SetFillAmount(1);
  }

  const ModeInfo* mode = Modes::Find(mainGameType);
  const bool withUndo = mode && mode->inGame.withdraw;
  SetShown(withdrawBt, withUndo);
  CentreBottomRow(withUndo);
  // Each grid mode shows its own decorations; a mode that does not use this screen leaves
  // them as they are.
  if (mode && mode->inGame.usesUIGame)
    for (const auto& [groupMode, group] : modeGroups_) SetShown(group, groupMode == mode);

  GameModel::Instance().RegisterDataUpdate(this);
  RefreshCoin();
}

void UIGame::OnClose() {
  GameModel::Instance().UnRegisterDataUpdate(this);
  SetIsUpdate(false);
  // The level is over: the next showing waits for its own level's countdown, so the stars of
  // this one are not lost on the next board before it has set up.
  countdownRunning_ = false;
}

void UIGame::CentreBottomRow(bool withUndo) {
  // Without the undo button the other two close up around the middle.
  eng::RectTransform* restart = Find<eng::RectTransform>("Root/RestartBt");
  eng::RectTransform* hint = Find<eng::RectTransform>("Root/HintBt");
  eng::RectTransform* undo = Find<eng::RectTransform>("Root/WithdrawBt");
  if (!restart || !hint || !undo) return;
  if (!rowPlaced_) {
    restartX_ = restart->AnchoredPosition().x;
    hintX_ = hint->AnchoredPosition().x;
    rowPlaced_ = true;
  }
  const float shift = withUndo ? 0.0f : (undo->AnchoredPosition().x - hintX_) / 2;
  restart->SetAnchoredPosition({restartX_ + shift, restart->AnchoredPosition().y});
  hint->SetAnchoredPosition({hintX_ + shift, hint->AnchoredPosition().y});
}

void UIGame::PlaceStarMarkers() {
  if (!fill2) return;
  auto* bar = fill2->GetRectTransform();
  if (!bar) return;
  // The markers and the bar share the anchor point, so the bar's left edge is its anchored x
  // less the part of its width left of its pivot.
  const float width = bar->SizeDelta().x;
  const float left = bar->AnchoredPosition().x - width * bar->Pivot().x;
  const std::pair<const eng::ObjectRef*, float> markers[] = {{&starMarker1, kStar1At},
                                                             {&starMarker2, kStar2At}};
  for (const auto& [marker, at] : markers) {
    eng::GameObject* m = marker->get();
    auto* rt = m ? m->GetComponent<eng::RectTransform>() : nullptr;
    if (!rt) continue;
    rt->SetAnchoredPosition({left + width * at, rt->AnchoredPosition().y});
  }
}

// --- refreshes

void UIGame::Refresh2Star(int count) {
  countdown_.Refresh2Star(count);
  countdownRunning_ = true;
  for (eng::Image* star : {star1.get(), star2.get()}) {
    if (!star) continue;
    eng::KillTweens(&star->Owner());
    star->SetFillAmount(1);
  }
  PlaceStarMarkers();
  if (fill2) fill2->SetFillAmount(1);
}

void UIGame::AddPuzzleValue() { Game::AddPuzzleValue(GamePrefs::Instance()); }

void UIGame::RefreshProps() {
  const int props = GamePrefs::Instance().Props(PropsType::Hint);
  if (hintText) {
    hintText->SetText(std::to_string(props));
    hintText->Owner().SetActive(props > 0);
  }
  SetShown(hintCountBadge, props > 0);
  if (hintCoinText) hintCoinText->Owner().SetActive(props <= 0);
  SetShown(hintCoinBadge, props <= 0);
}

void UIGame::RefreshCoin() {
  if (coinText) coinText->SetText(std::to_string(GamePrefs::Instance().CoinCount()));
}

void UIGame::RefreshPuzzleFill(bool anim) { (void)anim; }

void UIGame::UpdateData(int32_t code) {
  if (code == static_cast<int32_t>(GameModel::ENotice::RefreshCoins)) RefreshCoin();
}

// --- buttons

void UIGame::RestartBt() {
  IGridGame* board = ActiveGame();
  if (board && board->IsGameEnd()) return;
  const ModeInfo* mode = Modes::Find(mainGameType);
  if (!mode) return;
  ZarResFrame::UINotice::Dismiss();  // what the last attempt said does not carry over
  Transition::LoadScene(mode->scene, {}, 0.5f, true);
}

void UIGame::HintBt() {
  IGridGame* board = ActiveGame();
  if (!board) {
    eng::LogWarning("UIGame: hint pressed with no board");
    return;
  }
  if (board->RequestHint(hintCoin) == HintRequestResult::OpenCoinOffer) {
    if (auto& open = GoodsAdOpener()) {
      open();
    } else {
      eng::LogError("UIGame: no coin offer screen to open");
    }
  }
  RefreshProps();
}

void UIGame::WithdrawBt() {
  IGridGame* board = ActiveGame();
  if (board && board->PD_IsWithdraw()) board->Withdraw();
}

void UIGame::PauseBt() {
  IGridGame* board = ActiveGame();
  if (board && board->IsGameEnd()) return;
  auto& open = PauseOpener();
  if (!open) {
    eng::LogError("UIGame: no pause screen to open");
    return;
  }
  ZarResFrame::UINotice::Dismiss();
  // Leaving for the home screen closes this screen; continuing needs nothing.
  open([] { ZarResFrame::UIMgr::CloseUI<UIGame>(); }, {});
}

// --- every frame

void UIGame::OnUpdate() {
  const std::pair<const eng::ObjectRef*, const eng::ObjectRef*> cords[] = {{&starLine1, &starLineStar1},
                                                                           {&starLine2, &starLineStar2}};
  for (const auto& [lineRef, starRef] : cords) {
    eng::GameObject* line = lineRef->get();
    eng::GameObject* star = starRef->get();
    if (!line || !star) continue;
    const eng::Vec3 from = line->Position();
    const eng::Vec3 to = star->Position();
    const float dx = to.x - from.x, dy = to.y - from.y;
    if (dx == 0 && dy == 0) continue;
    // Measured from straight down: a star right below its cord leaves both upright.
    const float angle = std::atan2(dx, -dy) * kRadToDeg;
    line->SetRotation(angle);
    star->SetRotation(angle);
  }
  RunCountdown(eng::World::Current() ? eng::World::Current()->GetTime().deltaTime : 0.0f);
}

void UIGame::EmptyStar(eng::Image* star) {
  if (!star) return;
  eng::CompRef<eng::Image> ref = star;
  eng::KillTweens(&star->Owner());
  eng::Tweens()
      .To<float>([ref] { return ref ? ref->FillAmount() : 0.0f; },
                 [ref](float v) {
                   if (ref) ref->SetFillAmount(v);
                 },
                 0.0f, kStarEmptySeconds)
      .SetTarget(star->Owner().Ref().Key());
}

void UIGame::RunCountdown(float deltaTime) {
  if (!countdownRunning_) return;
  const StarCountdown::Lost lost = countdown_.Update(deltaTime);
  if (fill2) fill2->SetFillAmount(countdown_.Fill());
  if (lost.upper) EmptyStar(star2.get());
  if (lost.lower) EmptyStar(star1.get());
}

}  // namespace Game
