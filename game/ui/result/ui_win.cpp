/*
 * Each showing draws the level's stored stars and offers the doubled reward, then fades the
 * plain-reward button in after a delay. Both rewards write GameMgr::winCoinCount first and then
 * leave through CloseToHome, which loads the home scene. The leaving_ flag lets one reward through
 * per showing, and showing_ ties an advert's answer to the showing that asked for it.
 */
#include "game/ui/result/ui_win.h"

#include <string>

#include "common/appface/app_face.h"
#include "engine/core/log.h"
#include "engine/runtime/object_tweens.h"
#include "engine/tween/tween_manager.h"
#include "framework/ui/ui_mgr.h"
#include "game/appface/app_face_mgr.h"
#include "game/modes/mode_table.h"
#include "game/prefs/game_prefs.h"
#include "game/scene/transition.h"
#include "game/shell/game_mgr.h"
#include "platform/ads/ad_types.h"

namespace Game {

namespace {
// The stars pop in one after the other once the card has grown.
constexpr float kStarPopStart = 0.25f;
// Star i starts at 0.25 + 0.15 * i seconds: 0.25, 0.40 and 0.55, so the third one settles at 0.90.
constexpr float kStarPopStep = 0.15f;
constexpr float kStarPopTime = 0.35f;
}  // namespace

void UIWin::OnInit() {
  FindText<Common::UIText>("Root/TitleText");
  coinText = Find<eng::Label>("Root/Coin/CoinText");
  adCoinText = Find<eng::Label>("Root/Bts/AdBt/CountText");
  adBt = Find<eng::Button>("Root/Bts/AdBt");
  if (adBt) adBt->OnClick().AddListener([this] { AdBtClick(); });
  if (eng::GameObject* o = Find("Root/Bts/AdBt/Image")) adImg = o->Ref();
  if (eng::GameObject* o = Find("Root/Bts/Bt")) {
    noBtObj_ = o->Ref();
    noBt_ = o->GetComponent<eng::CanvasGroup>();
    if (!noBt_) eng::LogError("UIWin: Root/Bts/Bt has no CanvasGroup");
    if (auto* bt = o->GetComponent<eng::Button>()) bt->OnClick().AddListener([this] { NoBtClick(); });
  }
  for (int i = 0; i < 3; i++) {
    if (eng::GameObject* o = Find("Root/Stars/Star" + std::to_string(i + 1) + "/Star")) stars[i] = o->Ref();
  }
  if (eng::GameObject* o = Find("Root/Stars")) starAnim = o->Ref();
}

void UIWin::NewOpen() { ZarResFrame::UIMgr::OpenUI<UIWin>(); }

// Asks the mode's record for the chosen level's stars, so GameMgr and the prefs must already name
// the level just played. A mode that is unknown or keeps no stars logs an error and gives 0.
int UIWin::StoredStars(int mainGameType) {
  const ModeInfo* mode = Modes::Find(static_cast<MainGameType>(mainGameType));
  if (!mode || !mode->progress.stars) {
    eng::LogError("UIWin: no stars for mode " + std::to_string(mainGameType));
    return 0;
  }
  GamePrefs& prefs = GamePrefs::Instance();
  return mode->Stars(prefs, mode->ChosenLevel(prefs));
}

void UIWin::OnShow() {
  showing_++;
  leaving_ = false;
  isAd = true;
  isInterAd = false;
  if (coinText) coinText->SetText("+" + std::to_string(coinCount));
  if (adCoinText) adCoinText->SetText("+" + std::to_string(coinCount * 2));

  shownStars_ = StoredStars(static_cast<int>(GameMgr::mainGameType));
  for (int i = 0; i < 3; i++) {
    if (eng::GameObject* star = stars[i].get()) star->SetActive(i < shownStars_);
  }
  PopStars();

  // The advert is offered first; the plain reward appears a moment later.
  if (eng::GameObject* mark = adImg.get()) mark->SetActive(isAd);
  // A wait left from an earlier showing must end before the button is hidden, or it would bring
  // the button back too early.
  StopNoBtCor();
  if (eng::GameObject* o = noBtObj_.get()) o->SetActive(false);
  noBtCor = Wait(kNoBtDelay, [this] {
    // The wait has fired, so its id is cleared and a later StopNoBtCor does not act on a finished
    // routine.
    noBtCor = {};
    eng::GameObject* o = noBtObj_.get();
    if (!o) return;
    o->SetActive(true);
    eng::CanvasGroup* group = noBt_.get();
    if (!group) return;
    group->SetAlpha(0);
    // The tween keeps a reference that can turn empty, not a raw pointer, because the group may be
    // destroyed during the fade. The getter then answers 1, the end value.
    eng::CompRef<eng::CanvasGroup> ref(group);
    eng::Tweens()
        .To<float>([ref] { return ref ? ref->Alpha() : 1.0f; },
                   [ref](float a) {
                     if (eng::CanvasGroup* g = ref.get()) g->SetAlpha(a);
                   },
                   1.0f, kNoBtFade)
        .SetEase(eng::Ease::OutQuad)
        .SetTarget(o->Ref().Key());
  });
}

void UIWin::PopStars() {
  if (eng::GameObject* row = starAnim.get()) {
    // Tweens of an earlier showing would go on changing the scale, so they are killed before it is
    // set.
    eng::KillTweens(row);
    row->SetLocalScale({1, 1, 1});
  }
  for (int i = 0; i < 3; i++) {
    eng::GameObject* star = stars[i].get();
    if (!star) continue;
    eng::KillTweens(star);
    if (i >= shownStars_) continue;
    // The delayed tween has not started yet; without this the star would stand at its old size
    // until its turn.
    star->SetLocalScale({0, 0, 0});
    eng::TweenScale(star, 1.0f, kStarPopTime)
        .SetEase(eng::Ease::OutBack)
        .SetDelay(kStarPopStart + kStarPopStep * static_cast<float>(i));
  }
}

bool UIWin::StarShown(int i) const {
  if (i < 0 || i >= 3) return false;
  eng::GameObject* star = stars[i].get();
  return star && star->ActiveSelf();
}

void UIWin::AdBtClick() {
  if (!IsShow() || leaving_) return;
  const int showing = showing_;
  std::weak_ptr<int> alive = alive_;
  AppFaceMgr::Instance().PlayRewardedAd(static_cast<int>(ZarPlatform::AdRewardedType::WinCoinDouble),
                                        [this, showing, alive](bool ok) {
                                          // Only captured values are read up to here; members may
                                          // be touched once alive_ is known to exist.
                                          if (!ok || alive.expired()) return;
                                          if (showing != showing_ || !IsShow() || leaving_) return;
                                          GameMgr::winCoinCount = coinCount * 2;
                                          click++;
                                          // A doubled reward ends the run of plain ones, so the
                                          // next interstitial is five plain rewards away again.
                                          noClick = 0;
                                          CloseToHome();
                                        });
}

void UIWin::NoBtClick() {
  if (!IsShow() || leaving_) return;
  GameMgr::winCoinCount = coinCount;
  noClick++;
  // The counter is raised first: the 5th and 10th plain rewards in a row give remainder 0, the 4th
  // gives 4.
  isInterAd = noClick % kPlainPerInterstitial == 0;
  CloseToHome();
  if (isInterAd)
    AppFaceMgr::Instance().PlayInterstitialAd(static_cast<int>(ZarPlatform::AdInterstitialType::WinNo));
}

void UIWin::CloseToHome() {
  // Set before closing, so further presses and a late advert reward are refused until OnShow
  // clears it.
  leaving_ = true;
  StopNoBtCor();
  Close();
  Transition::LoadScene(SceneType::Main, {}, 0.5f, true);
}

void UIWin::StopNoBtCor() { noBtCor = StopCor(noBtCor); }

void UIWin::OnClose() { StopNoBtCor(); }

void UIWin::ResetCounters() {
  click = 0;
  noClick = 0;
}

}  // namespace Game
