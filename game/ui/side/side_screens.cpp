/*
 * Holds the logic of the settings, rating, more-games, no-game and network-error screens. Their
 * OnInit methods wire buttons to methods that change stored state, open a page or scene, or close
 * the screen. Settings and rating redraw themselves from that state, while the network-error
 * screen is limited by a counter shared across the run. InstallSideScreens connects the last two
 * screens to the events that open them and has to run before those events can show anything.
 */
#include "game/ui/side/side_screens.h"

#include "build_settings.h"
#include "common/appface/app_face.h"
#include "common/audio/audio_mgr.h"
#include "common/components/ui_button.h"
#include "engine/core/log.h"
#include "engine/runtime/engine.h"
#include "framework/ui/ui_mgr.h"
#include "framework/ui/ui_notice.h"
#include "game/appface/app_face_mgr.h"
#include "game/modes/mode_table.h"
#include "game/platform/platform_to_game.h"
#include "game/prefs/game_prefs.h"
#include "game/scene/transition.h"
#include "game/ui/side/page_opener.h"
#include "game/web/server_mgr.h"
#include "platform/bridge/game_to_platform.h"

namespace Game {

namespace {

// Used both for the icon of a switch that is off and for the submit button while no star is
// chosen.
constexpr float kOffAlpha = 0.3f;
constexpr int kPrivacyRowSettings = 16;
constexpr int kNetErrorMaxShows = 2;

void SetAlpha(eng::Graphic* g, float a) {
  if (!g) return;
  eng::Color c = g->Color();
  c.a = a;
  g->SetColor(c);
}

// A missing image gives -1, which no real alpha has, so a caller can tell it from a fully
// transparent icon.
float AlphaOf(const eng::CompRef<eng::Image>& img) { return img ? img->Color().a : -1.0f; }

// Returns null when the path holds no button; the callback is then dropped and the rest of the
// screen still works.
template <class S>
eng::Button* WireButton(S& ui, std::string_view path, std::function<void()> call) {
  auto* bt = ui.template Find<eng::Button>(path);
  if (bt) bt->OnClick().AddListener(std::move(call));
  return bt;
}

// The count belongs to the process and not to a screen object, so it survives scene changes and a
// rebuilt screen.
int& NetErrorCount() {
  static int count = 0;
  return count;
}

}  // namespace

// --- settings

void UISetting::OnInit() {
  FindText<Common::UIText>("Root/TitleText");
  WireButton(*this, "Root/CloseBt", [this] { Close(); });
  musicBt = WireButton(*this, "Root/Layout/MusicBt", [this] { MusicClick(); });
  soundBt = WireButton(*this, "Root/Layout/SoundBt", [this] { SoundClick(); });
  vibrateBt = WireButton(*this, "Root/Layout/VibrateBt", [this] { VibrateClick(); });
  colorBlindBt = WireButton(*this, "Root/Layout/ColorBlindBt", [this] { ColorBlindClick(); });
  WireButton(*this, "Root/PrivacyBt", [this] { PrivacyClick(); });
  musicImage = Find<eng::Image>("Root/Layout/MusicBt/Img");
  soundImage = Find<eng::Image>("Root/Layout/SoundBt/Img");
  vibrateImage = Find<eng::Image>("Root/Layout/VibrateBt/Img");
  colorBlindImage = Find<eng::Image>("Root/Layout/ColorBlindBt/Img");
  if (auto* version = Find<eng::Label>(game(), "Root/VersionText", true)) {
    version->SetText(Common::AppFace::Instance().GetLanguage("UI_Version", {BuildSettings::kAppVersion}));
  }
}

void UISetting::OnShow() { Refresh(); }

// Reads all four switches afresh from where they are stored, so each click handler only has to
// store its change and call this. A template that lacks an icon or a state text is drawn without
// it.
void UISetting::Refresh() {
  struct Row {
    eng::Image* icon;
    const char* path;
    bool on;
  };
  const Row rows[] = {
      {musicImage.get(), "Root/Layout/MusicBt", Common::AudioMgr::orMusic()},
      {soundImage.get(), "Root/Layout/SoundBt", Common::AudioMgr::orSound()},
      {vibrateImage.get(), "Root/Layout/VibrateBt", Common::AudioMgr::orVibrate()},
      {colorBlindImage.get(), "Root/Layout/ColorBlindBt", GamePrefs::Instance().ColorBlindMarks()}};
  for (const Row& row : rows) {
    if (row.icon) row.icon->SetColor(eng::Color(1, 1, 1, row.on ? 1.0f : kOffAlpha));
    // The written state under each switch, so it reads without the icon's shade.
    const std::string base(row.path);
    if (auto* on = Find(game(), base + "/OnText", true)) on->SetActive(row.on);
    if (auto* off = Find(game(), base + "/OffText", true)) off->SetActive(!row.on);
    if (auto* back = Find<eng::Image>(game(), base, true)) SetAlpha(back, row.on ? 1.0f : 0.55f);
  }
}

// The other switches only store their value, but music may be playing now, so it is also resumed
// or paused here. The new value is stored before playback is touched.
void UISetting::MusicClick() {
  const bool on = !Common::AudioMgr::orMusic();
  Common::AudioMgr::SetorMusic(on);
  if (on) {
    Common::AudioMgr::PlayCurBGM();
  } else {
    Common::AudioMgr::PauseAllBGM();
  }
  Refresh();
}

void UISetting::SoundClick() {
  Common::AudioMgr::SetorSound(!Common::AudioMgr::orSound());
  Refresh();
}

void UISetting::VibrateClick() {
  Common::AudioMgr::SetorVibrate(!Common::AudioMgr::orVibrate());
  Refresh();
}

void UISetting::ColorBlindClick() {
  GamePrefs& prefs = GamePrefs::Instance();
  prefs.SetColorBlindMarks(!prefs.ColorBlindMarks());
  Refresh();
}

void UISetting::PrivacyClick() { PageOpener::OpenServerRow(kPrivacyRowSettings); }

float UISetting::MusicIconAlpha() const { return AlphaOf(musicImage); }
float UISetting::SoundIconAlpha() const { return AlphaOf(soundImage); }
float UISetting::VibrateIconAlpha() const { return AlphaOf(vibrateImage); }
float UISetting::ColorBlindIconAlpha() const { return AlphaOf(colorBlindImage); }

// --- rating

void UIRateUs::OnInit() {
  // The objects are named from 0, "Star (0)" to "Star (4)", and k is captured by value so each
  // button keeps its own index.
  for (int k = 0; k < 5; k++) {
    const std::string n = std::to_string(k);
    WireButton(*this, "Root/Star/Star (" + n + ")", [this, k] { StarClick(k); });
    stars[k] = Find<eng::Image>("Root/Star/StarImg (" + n + ")");
  }
  WireButton(*this, "Root/SubmitBt", [this] { SubmitBt(); });
  WireButton(*this, "Root/CloseBt", [this] { CloseBt(); });
  btC_ = Find<eng::CanvasGroup>("Root/SubmitBt");
}

void UIRateUs::NewOpen() {
  // OnShow draws from star, so it is cleared before the screen opens. Opened in another way, the
  // screen would show the last choice again.
  ZarResFrame::UIMgr::GetUI<UIRateUs>().star = 0;
  ZarResFrame::UIMgr::OpenUI<UIRateUs>();
}

void UIRateUs::OnShow() {
  for (int k = 0; k < 5; k++)
    if (stars[k]) stars[k]->Owner().SetActive(k < star);
  if (btC_) {
    // Faded and made unpressable together: without a star there is nothing to submit.
    btC_->SetAlpha(star > 0 ? 1.0f : kOffAlpha);
    btC_->SetInteractable(star > 0);
  }
}

// k counts from 0 and star from 1: a press on k = 2 sets star to 3 and lights images 0, 1 and 2.
// Pressing a lower star later turns the higher ones off again.
void UIRateUs::StarClick(int k) {
  if (k < 0 || k > 4) return;
  star = k + 1;
  eng::LogInfo("StarClick " + std::to_string(star));
  for (int i = 0; i < 5; i++)
    if (stars[i]) stars[i]->Owner().SetActive(i <= k);
  if (btC_) {
    btC_->SetAlpha(1.0f);
    btC_->SetInteractable(true);
  }
}

bool UIRateUs::StarShown(int k) const {
  return k >= 0 && k < 5 && stars[k] && stars[k]->Owner().ActiveSelf();
}

void UIRateUs::SubmitBt() {
  if (star < 1) return;  // the dimmed button does not react
  // One to three stars get a thank-you notice; four or five go to the platform's comment page and
  // mark the rating as done in the prefs. The mark is not set for a low rating.
  if (star <= 3) {
    ZarResFrame::UIMgr::GetUI<ZarResFrame::UINotice>().Open("Thanks_your_feedback");
  } else {
    ZarPlatform::GameToPlatform::Instance().ToGooleComment();
    GamePrefs::Instance().SetUIRateIsOk(1);
  }
  AppFaceMgr::Instance().MyLog("RateUs", "SubmitBt", star);
  Close();
}

// The logged star is 0 when nothing was chosen. The prefs stay untouched, so closing does not
// count as having rated.
void UIRateUs::CloseBt() {
  AppFaceMgr::Instance().MyLog("RateUs", "CloseBt", star);
  Close();
}

// --- more games

std::function<void()>& UIMoreGame::OpenPolygon() {
  // Empty until another part of the program sets it; PolygonClick tests for that before calling.
  static std::function<void()> hook;
  return hook;
}

std::function<void()>& UIMoreGame::CloseHome() {
  static std::function<void()> hook;
  return hook;
}

void UIMoreGame::OnInit() {
  FindText<Common::UIText>("Root/Image/TitleText");
  WireButton(*this, "Root/Image/Layout/Polygon", [this] { PolygonClick(); });
  WireButton(*this, "Root/Image/Layout/LayeStacking", [this] { LayeStackingClick(); });
  WireButton(*this, "Root/Image/Layout/Fruit", [this] { FruitClick(); });
  WireButton(*this, "Root/Image/CloseBt", [this] { Close(); });
  // A shortcut to another title: not part of this game.
  if (auto* other = Find(game(), "Root/Image/Layout/Other", true)) other->SetActive(false);
}

void UIMoreGame::PolygonClick() {
  AppFaceMgr& face = AppFaceMgr::Instance();
  face.SetGoodsValue1(face.GoodsValue1());
  if (auto& open = OpenPolygon()) {
    open();
  } else {
    eng::LogWarning("UIMoreGame: the jigsaw screen is not part of this build");
  }
  // Closes whether or not the hook was set, unlike LeaveFor, which keeps the dialog open when
  // there is nowhere to go.
  Close();
}

namespace {
// The load callback holds ui by reference, so the dialog must stay alive until the scene is
// loaded. It closes only then, followed by the home screen's hook if one is set.
void LeaveFor(UIMoreGame& ui, SceneType scene) {
  // A mode whose scene this build does not have yet: the home screen's notice, as its own
  // shortcut shows, and the dialog stays for another choice.
  const std::string name(SceneTypeName(scene));
  eng::Engine* engine = eng::Engine::Current();
  // The engine is tested first because the scene lookup goes through it; an empty name counts as a
  // scene that does not exist.
  if (!engine || name.empty() || !engine->Scenes().Exists(name)) {
    eng::LogWarning("UIMoreGame: the scene " + name + " is not part of this build");
    if (ZarResFrame::UIMgr::Instance())
      ZarResFrame::UIMgr::GetUI<ZarResFrame::UINotice>().Open(UIMoreGame::kComingSoonKey);
    return;
  }
  Transition::LoadScene(
      scene,
      [&ui] {
        ui.Close();
        if (auto& closeHome = UIMoreGame::CloseHome()) closeHome();
      },
      0.5f, true);
}
}  // namespace

void UIMoreGame::LayeStackingClick() {
  // The mode's record picks the scene from the saved progress; if no mode has this name, the press
  // does nothing.
  if (const ModeInfo* m = Modes::Find("game3")) LeaveFor(*this, m->EntryScene(GamePrefs::Instance()));
}

void UIMoreGame::FruitClick() {
  if (const ModeInfo* m = Modes::Find("game5")) LeaveFor(*this, m->EntryScene(GamePrefs::Instance()));
}

// --- account and network

void QuitApplication() {
  if (eng::Engine* engine = eng::Engine::Current()) {
    engine->Quit();
  } else {
    eng::LogWarning("quit asked for without a running engine");
  }
}

void UINoGame::OnInit() {
  WireButton(*this, "Root/Image/Bt", [] { QuitApplication(); });
}

void UINetError::OnInit() {
  WireButton(*this, "Root/Panel/ReBt", [this] { Retry(); });
}

// Looks in the manager's table of screens instead of asking for the screen by type. No manager, no
// entry and a hidden screen all count as not showing.
bool UINetError::Showing() {
  if (!ZarResFrame::UIMgr::Instance()) return false;
  const auto& all = ZarResFrame::UIMgr::AllUI();
  auto it = all.find(kName);
  return it != all.end() && it->second && it->second->IsShow();
}

void UINetError::TryOpen() {
  // Shows at counts 0 and 1 and refuses from 2 on, until ResetCount.
  if (Showing() || NetErrorCount() >= kNetErrorMaxShows) return;
  // Checked before the count is raised, so an attempt in a scene without a manager does not use up
  // one of the two shows.
  if (!ZarResFrame::UIMgr::Instance()) {
    eng::LogWarning("UINetError: no screen manager in this scene");
    return;
  }
  const int count = ++NetErrorCount();
  AppFaceMgr::Instance().LogOnly_Upload("UINetError_Show" + std::to_string(count));
  ZarResFrame::UIMgr::OpenUI<UINetError>();
}

void UINetError::Retry() {
  // Closed before the time is asked for again, because TryOpen does nothing while this screen
  // still shows.
  Close();
  ServerMgr::WaitSyncNewTime();
}

int UINetError::Count() { return NetErrorCount(); }
void UINetError::ResetCount() { NetErrorCount() = 0; }

// May be called again: the network-error functions are simply set anew, while the static id keeps
// the account listener from being added twice, which would open the screen twice for one event.
void InstallSideScreens() {
  AppFaceMgr::SetNetErrorScreen([] { return UINetError::Showing(); }, [] { UINetError::TryOpen(); });
  static int noGameHook = 0;
  if (noGameHook == 0) {
    noGameHook = PlatformToGame::OnOutOrChangeAccounts().Add([] {
      // An account event that arrives while no screen manager exists is dropped, not kept for
      // later.
      if (ZarResFrame::UIMgr::Instance()) ZarResFrame::UIMgr::OpenUI<UINoGame>();
    });
  }
}

}  // namespace Game
