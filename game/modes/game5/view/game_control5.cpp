/*
 * Runs the visible side of a Game 5 round: it builds the rules' board from the scene's settings,
 * feeds it time and pointer input, and mirrors its balls with pooled objects. Start finds the
 * warning line, makes the board and starts it; Update then ticks it and draws the result. The
 * board reports back through the On... methods, which keep the id-to-item map in step, start
 * bursts and pass milestones, warnings and the end to the screens. A finished game's count waits
 * in overCount_ while the gift screen is open.
 */
#include "game/modes/game5/view/game_control5.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "common/camera/camera_mgr.h"
#include "common/core/base_game_model.h"
#include "common/utils/screen.h"
#include "engine/core/desc.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/pointer.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/object_tweens.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/rect_transform.h"
#include "framework/ui/ui_mgr.h"
#include "game/modes/game5/view/ball_item5.h"
#include "game/modes/game5/view/game5_dialogs.h"
#include "game/modes/game5/view/ui_game5.h"
#include "game/modes/grid/view/grid_scene.h"
#include "game/res/res_game_mgr.h"

namespace Game {

namespace {

constexpr const char* kName = "GameControl5";
// The warning line's art spans a 5.4-unit box; wider or narrower boxes stretch it.
constexpr float kLineArtWidth = 5.4f;
constexpr eng::Color kLineCalm{0.97f, 0.98f, 0.98f, 0.5f};
constexpr eng::Color kLineWarn{0.94f, 0.28f, 0.44f, 1.0f};
// The warning pulses about one and a half times a second.
constexpr float kPulsePerSecond = 1.5f;
constexpr float kBurstSeconds = 0.45f;
// The burst's art is 2.4 units across for a radius of 1: it grows from inside the new fruit
// to a ring well outside it.
constexpr float kBurstFrom = 0.8f, kBurstTo = 1.9f;
// Room kept between the container and the screen's edges and bars, as a share of the band.
constexpr float kBandMargin = 0.02f;

// Accepts null, so callers can pass the result of an expired reference straight in.
eng::SpriteRenderer* SpriteOf(eng::GameObject* o) {
  return o ? o->GetComponent<eng::SpriteRenderer>() : nullptr;
}

}  // namespace

GameControl5* GameControl5::Instance() { return eng::World::CurrentInstance<GameControl5>(); }

GameControl5::GameControl5() = default;
GameControl5::~GameControl5() = default;

void GameControl5::Load(const eng::DescReader& r) {
  boundsCentre = r.GetVec2("boundsCenter", boundsCentre);
  boundsHalfExtents = r.GetVec2("boundsExtents", boundsHalfExtents);
  curMaxNum = r.Int("curMaxNum", curMaxNum);
  detectionPlatformObj = r.String("detectionPlatformObj", detectionPlatformObj);
}

// --- lifecycle

void GameControl5::Awake() {
  // The scene being left may still hold its controller for the rest of the frame.
  GetWorld().TakeInstance(this);
  Common::BaseGameModel::Instance().RegisterDataUpdate(this);
}

void GameControl5::Start() {
  Game5Settings settings;
  settings.boundsCentre = boundsCentre;
  settings.boundsHalfExtents = boundsHalfExtents;
  settings.curMaxNum = curMaxNum;
  if (eng::GameObject* line = FindScenePath(*this, detectionPlatformObj)) {
    line_ = line->Ref();
    if (eng::GameObject* glow = line->Find("Glow")) glow_ = glow->Ref();
    // Read before the board is made, since the board takes its settings in the constructor.
    // Without a line in the scene, the settings' own default height stands.
    settings.warningLineY = line->Position().y;
  } else {
    eng::LogError(std::string(kName) + ": no warning line " + detectionPlatformObj);
  }
  if (eng::GameObject* guide = Owner().Find("DropGuide")) guide_ = guide->Ref();
  board_ = std::make_unique<Game5Board>(settings, &session_, this);
  Layout();
  ZarResFrame::UIMgr::OpenUI<UIGame5>();
  // The board must already sit in board_ here, because OnBallAdded looks the new ball up through
  // it.
  board_->Start(ReadPointer().x);
  ShowBalls();
  if (Common::CameraMgr* cam = Common::CameraMgr::Instance()) {
    const eng::Rect area = PlayArea();
    cam->SetBounds({area.w, area.h, cam->GetSize().z});
  }
  // The Game 5 screen lays its bar out on the coming frames.
  fitIn_ = kFitAfterFrames;
}

void GameControl5::OnDestroy() {
  Common::BaseGameModel::Instance().UnRegisterDataUpdate(this);
  GetWorld().ReleaseInstance(this);
}

void GameControl5::UpdateData(int32_t code) {
  RefitMainCamera(GetWorld(), code);
  // While fitIn_ is still counting down, Update will do the fit itself, so a notice in that time
  // needs none.
  if (board_ && fitIn_ == 0) FitCamera();
}

// --- the container

eng::Rect GameControl5::PlayArea() const {
  const eng::Vec2 c = boundsCentre, e = boundsHalfExtents;
  // A corner and a size, not two corners: the frame's width is added on both sides, hence twice in
  // the size.
  return {c.x - e.x - kFrame, c.y - e.y - kFrame, 2 * (e.x + kFrame), 2 * (e.y + kFrame)};
}

void GameControl5::Layout() {
  const eng::Vec2 c = boundsCentre, e = boundsHalfExtents;
  // Walls are placed by their centres, so each moves out by half its thickness to bring its inner
  // face onto the box's edge.
  const float half = kWallThickness / 2;
  // Where the rules' walls stand: blocks whose inner faces are the box's edges.
  const struct {
    const char* path;
    eng::Vec2 at;
  } walls[] = {{"Walls/Wall_D", {0, -e.y - half}},
               {"Walls/Wall_U", {0, e.y + half}},
               {"Walls/Wall_L", {-e.x - half, 0}},
               {"Walls/Wall_R", {e.x + half, 0}}};
  for (const auto& w : walls)
    if (eng::GameObject* o = Owner().Find(w.path)) o->SetLocalPosition({c.x + w.at.x, c.y + w.at.y, 0});
  if (eng::GameObject* box = Owner().Find("Box")) {
    box->SetLocalPosition({c.x, c.y, box->LocalPosition().z});
    if (eng::SpriteRenderer* sr = SpriteOf(box)) sr->SetSize({2 * (e.x + kFrame), 2 * (e.y + kFrame)});
  }
  if (eng::GameObject* line = line_.get()) {
    line->SetPosition({c.x, line->Position().y, line->Position().z});
    // A box with a half width of 2.7 keeps the art at scale 1; a half width of 3.24 stretches it
    // to 1.2.
    line->SetLocalScale({2 * e.x / kLineArtWidth, 1, 1});
    if (eng::SpriteRenderer* sr = SpriteOf(line)) sr->SetColor(kLineCalm);
  }
  if (eng::GameObject* glow = glow_.get()) glow->SetActive(false);
}

// Fits the play area into the band between the top bar and the bottom of the safe area. Screen y
// grows downwards here, so the bar's yMax is its lower edge and the larger value is the tighter
// top.
void GameControl5::FitCamera() {
  eng::Camera* cam = eng::Camera::Main(GetWorld());
  auto* engine = GetWorld().Service<eng::Engine>();
  if (!cam || !engine || !ZarResFrame::UIMgr::Instance()) return;
  const eng::Vec2 screen = engine->RenderSize();
  const eng::Rect safe = engine->SafeArea();
  float top = safe.y, bottom = safe.y + safe.h;
  UIGame5& ui = ZarResFrame::UIMgr::GetUI<UIGame5>();
  if (ui.IsShow())
    if (auto* bar = ui.Find<eng::RectTransform>("Root/Top"); bar && bar->Owner().ActiveInHierarchy())
      top = std::max(top, bar->ScreenRect().yMax());
  if (bottom - top < screen.y * 0.3f) return;  // no sensible band: leave the camera alone
  const float margin = (bottom - top) * kBandMargin;
  top += margin;
  bottom -= margin;
  const eng::Rect area = PlayArea();
  // Pixels per world unit, the smaller of the two fits so that neither side is cut off. With 960
  // pixels for a height of 8 and 690 for a width of 6, the fits are 120 and 115, and 115 wins.
  const float ppu = std::min((bottom - top) / area.h, screen.x * (1 - 2 * kBandMargin) / area.w);
  // Written as a negation so that a NaN is turned away along with zero and negative values before
  // the divisions below.
  if (!(ppu > 0)) return;
  // The orthographic size is half the visible height: 1280 pixels at 115 per unit give about 5.57.
  cam->SetOrthographicSize(screen.y / ppu / 2);
  const eng::Vec3 at = cam->Owner().Position();
  const float centreY = area.y + area.h / 2, band = (top + bottom) / 2;
  // The camera moves opposite to the picture. A band centred 60 pixels below mid-screen, at 115
  // per unit, raises the camera by about 0.52, which lowers the container on screen.
  cam->Owner().SetPosition({area.x + area.w / 2, centreY + (band - screen.y / 2) / ppu, at.z});
}

// --- the frame

Game5Pointer GameControl5::ReadPointer() {
  Game5Pointer in;
  auto* engine = GetWorld().Service<eng::Engine>();
  if (!engine) return in;
  const eng::Pointer& pointer = engine->GetPointer();
  in.pressed = pointer.PressedThisFrame();
  in.released = pointer.ReleasedThisFrame();
  // Counts the press and release frames as held too, so a tap that begins and ends within one
  // frame still reads as held.
  in.held = pointer.IsDown() || in.pressed || in.released;
  const eng::Vec2 px = pointer.Position();
  if (eng::Camera* cam = eng::Camera::Main(GetWorld())) in.x = cam->ScreenToWorld(px).x;
  // Only a press is tested: the hit test walks every screen control.
  if (in.pressed) in.onControl = Common::Utils::IsPointerOverObject(px);
  return in;
}

void GameControl5::Update() {
  if (!board_) return;
  // Fitted before the pointer is read, because ReadPointer converts pixels to world x through this
  // camera.
  if (fitIn_ > 0 && --fitIn_ == 0) FitCamera();
  board_->Update(GetWorld().GetTime().deltaTime, ReadPointer());
  ShowBalls();
  ShowGameOverWhenFree();
  if (board_->Warning()) {
    warningTime_ += GetWorld().GetTime().deltaTime;
    // Swings between 0 and 1, so the line's alpha runs from 0.6 to 1 and the glow's from 0.25 to
    // 0.7. The first peak comes after a sixth of a second.
    const float pulse = 0.5f + 0.5f * std::sin(warningTime_ * kPulsePerSecond * 2 * 3.14159265f);
    eng::Color c = kLineWarn;
    c.a = 0.6f + 0.4f * pulse;
    if (eng::SpriteRenderer* sr = SpriteOf(line_.get())) sr->SetColor(c);
    c.a = 0.25f + 0.45f * pulse;
    if (eng::SpriteRenderer* sr = SpriteOf(glow_.get())) sr->SetColor(c);
  }
}

void GameControl5::ShowBalls() {
  for (const Game5Ball& b : board_->Balls()) {
    BallItem5* item = GetBallItem(b.id);
    // A ball whose template could not be had has no item; it stays in play on the board but is not
    // drawn.
    if (item)
      item->Show(b, board_->Position(b), board_->Angle(b), board_->Scale(b), b.stage == BallStage::Waiting);
  }
  eng::GameObject* guide = guide_.get();
  if (!guide) return;
  const Game5Ball* cur = board_->IsEnd() ? nullptr : board_->CurBall();
  guide->SetActive(cur != nullptr);
  if (!cur) return;
  // From under the waiting ball to the floor.
  const eng::Vec2 at = board_->Position(*cur);
  const float from = at.y - cur->radius * board_->Scale(*cur);
  const float floor = boundsCentre.y - boundsHalfExtents.y;
  guide->SetLocalPosition({at.x, from, guide->LocalPosition().z});
  // A ball at y 4 with radius 0.5 and scale 0.9 starts the guide at 3.55; over a floor at -3 its y
  // scale is 6.55. The clamp keeps it from turning over when the ball's bottom is below the floor.
  guide->SetLocalScale({1, std::max(from - floor, 0.0f), 1});
}

BallItem5* GameControl5::GetBallItem(uint32_t id) const {
  auto it = items_.find(id);
  // Null both for an unknown id and for an item whose object has since been destroyed.
  return it == items_.end() ? nullptr : it->second.get();
}

// --- what the board reports

void GameControl5::OnBallAdded(uint32_t id, int num) {
  ResGameMgr* pool = ResGameMgr::Instance();
  eng::GameObject* o = pool ? pool->GetItem(BallTemplateName(num), kBallPath) : nullptr;
  BallItem5* item = o ? o->GetComponent<BallItem5>() : nullptr;
  if (!item) {
    if (o) eng::LogError(std::string(kName) + ": the ball template has no BallItem5");
    return;
  }
  o->SetParent(&Owner());
  o->SetActive(true);
  item->Init(num, id);
  items_[id] = item;
  const Game5Ball* ball = board_->Find(id);
  // A ball that is already Dropped when added comes from a fuse, not from the waiting place, so it
  // gets the burst.
  if (ball && ball->stage == BallStage::Dropped) Burst(board_->Position(*ball), ball->radius, item->color);
}

void GameControl5::OnBallsParked(const std::vector<uint32_t>& ids, int num) {
  ResGameMgr* pool = ResGameMgr::Instance();
  for (uint32_t id : ids) {
    auto it = items_.find(id);
    if (it == items_.end()) continue;
    // Taken out before the erase, which invalidates the iterator. The entry goes even if the
    // object no longer exists.
    BallItem5* item = it->second.get();
    items_.erase(it);
    // Parked under the template it came from, so the pool hands it out again for that template.
    if (item && pool) pool->RecoveryItem(BallTemplateName(num), &item->Owner());
  }
}

void GameControl5::Burst(eng::Vec2 at, float radius, eng::Color color) {
  ResGameMgr* pool = ResGameMgr::Instance();
  eng::GameObject* o = pool ? pool->GetItem(kBurst) : nullptr;
  if (!o) return;
  ++bursts_;
  o->SetParent(&Owner());
  o->SetActive(true);
  o->SetLocalPosition({at.x, at.y, -1});
  // The tween's callbacks hold this reference rather than the pointer, so a burst destroyed with
  // its scene is noticed and skipped.
  eng::ObjectRef ref = o->Ref();
  // A pooled object may still carry a tween from earlier use, which would fight over its scale and
  // colour.
  eng::KillTweens(o);
  eng::Tweens()
      .Value<float>(0.f, 1.f, kBurstSeconds,
                    [ref, radius, color](float t) {
                      eng::GameObject* g = ref.get();
                      if (!g) return;
                      // Grows evenly with t: a radius of 0.5 goes from scale 0.4 to 0.95 while the
                      // alpha fades from 1 to 0.
                      const float s = radius * (kBurstFrom + (kBurstTo - kBurstFrom) * t);
                      g->SetLocalScale({s, s, 1});
                      eng::Color c = color;
                      c.a = 1 - t;
                      if (eng::SpriteRenderer* sr = SpriteOf(g)) sr->SetColor(c);
                    })
      .SetTarget(ref.Key())
      .OnComplete([ref] {
        eng::GameObject* g = ref.get();
        ResGameMgr* p = ResGameMgr::Instance();
        if (g && p && !g->IsDestroying()) p->RecoveryItem(kBurst, g);
      });
}

void GameControl5::OnMilestone(int num, int rewardCount) {
  ZarResFrame::UIMgr::GetUI<UIGame5>().MergerNewNum(num, rewardCount);
}

void GameControl5::OnWarning(bool shown) {
  ZarResFrame::UIMgr::GetUI<UIGame5>().SetWarning(shown);
  // Restarts the pulse from its midpoint for a new warning.
  warningTime_ = 0;
  if (eng::GameObject* glow = glow_.get()) glow->SetActive(shown);
  // Update leaves the line's colour alone once the warning is off, so the calm colour must be put
  // back here.
  if (!shown)
    if (eng::SpriteRenderer* sr = SpriteOf(line_.get())) sr->SetColor(kLineCalm);
}

void GameControl5::OnGameOver(int maxCount) {
  if (eng::GameObject* guide = guide_.get()) guide->SetActive(false);
  // The pause screen's "continue" means nothing now; its way home stays on the game-over screen.
  ZarResFrame::UIMgr::CloseUI<UIPauseGame5>();
  // Stored first, since ShowGameOverWhenFree may have to wait; Update then tries again on later
  // frames. A count of 0 is a valid result, so a negative value stands for nothing pending.
  overCount_ = maxCount;
  ShowGameOverWhenFree();
}

void GameControl5::ShowGameOverWhenFree() {
  // A milestone's gift still open is settled first: the game-over screen would cover it and its
  // restart would take the coins with it.
  if (overCount_ < 0 || ZarResFrame::UIMgr::GetUI<UIGiftGame5>().IsShow()) return;
  ZarResFrame::UIMgr::GetUI<UIGameOver5>().Open(overCount_, [] { ZarResFrame::UIMgr::CloseUI<UIGame5>(); });
  // Cleared so that the calls from Update do not open the screen again on the next frame.
  overCount_ = -1;
}

// The names must match the "type" strings in the scene and template descriptions, or those
// components cannot be created from them.
void RegisterGame5Components(eng::ComponentRegistry& registry) {
  registry.Register<GameControl5>("Game5.GameControl5");
  registry.Register<BallItem5>("Game5.BallItem5");
}

}  // namespace Game
