/*
 * Joins the grid modes' scene controllers to the engine: input, camera, scene lookup and pieces
 * built from settings. ReadGridInput gives the finger in the main camera's world space, so its
 * result follows the size and place the two camera functions set. Fitting the board measures the
 * in-game screen's controls and therefore needs that screen open first. Pieces take three steps:
 * Load keeps their raw JSON, Parse turns it into a description with the world's registry, and
 * MakeFromTemplate instantiates that.
 */
#include "game/modes/grid/view/grid_scene.h"

#include <algorithm>
#include <cmath>

#include "common/camera/camera_mgr.h"
#include "common/core/base_model_event.h"
#include "common/utils/screen.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/pointer.h"
#include "engine/render/camera.h"
#include "engine/runtime/engine.h"
#include "engine/ui/rect_transform.h"
#include "framework/ui/ui_mgr.h"
#include "framework/ui/ui_notice.h"
#include "game/scene/transition.h"
#include "game/ui/ingame/ui_game.h"

namespace Game {

GridInput ReadGridInput(eng::World& world) {
  GridInput in;
  auto* engine = world.Service<eng::Engine>();
  if (!engine) return in;
  const eng::Pointer& pointer = engine->GetPointer();
  in.pressBegan = pointer.PressedThisFrame();
  // The first frame of a press counts as held too, so pressBegan never comes without pressed.
  in.pressed = pointer.IsDown() || in.pressBegan;
  in.released = pointer.ReleasedThisFrame();
  in.dt = world.GetTime().deltaTime;
  const eng::Vec2 px = pointer.Position();
  if (eng::Camera* cam = eng::Camera::Main(world)) {
    const eng::Vec3 w = cam->ScreenToWorld(px);
    in.worldPos = {w.x, w.y};
  }
  // Only a press that begins on a control is tested: the hit test walks every screen control.
  if (in.pressBegan) in.overControl = Common::Utils::IsPointerOverObject(px);
  return in;
}

void LeaveForMissingLevel() {
  ZarResFrame::UIMgr::GetUI<ZarResFrame::UINotice>().Open("no_level");
  ZarResFrame::UIMgr::CloseUI<UIGame>();
  Transition::LoadScene(SceneType::Main);
}

void RefitMainCamera(eng::World& world, int32_t code) {
  if (code != static_cast<int32_t>(Common::BaseModelEventType::RefreshCamMgrBounds)) return;
  Common::CameraMgr* mgr = Common::CameraMgr::Instance();
  eng::Camera* cam = eng::Camera::Main(world);
  if (mgr && cam) cam->SetOrthographicSize(mgr->GetOrthographicSize());
}

namespace {

// Room kept between the board and the furniture, as a share of the band between them.
constexpr float kBandMargin = 0.02f;

// The screen rectangle (pixels, y down) of the control at `path` of the in-game screen; empty
// when it is missing or hidden.
std::optional<eng::Rect> ControlRect(UIGame& ui, const char* path) {
  auto* rt = ui.Find<eng::RectTransform>(path);
  if (!rt || !rt->Owner().ActiveInHierarchy()) return std::nullopt;
  return rt->ScreenRect();
}

}  // namespace

void FitBoardBetweenBars(eng::World& world, eng::Rect board) {
  eng::Camera* cam = eng::Camera::Main(world);
  auto* engine = world.Service<eng::Engine>();
  if (!cam || !engine || !ZarResFrame::UIMgr::Instance()) return;
  UIGame& ui = ZarResFrame::UIMgr::GetUI<UIGame>();
  // The controls bound the board only while their screen is shown; a call before that leaves the
  // camera as it is.
  if (!ui.IsShow()) return;
  const eng::Vec2 screen = engine->RenderSize();
  // Pixel y grows downwards, so the band runs from the lowest edge of the top controls to the
  // highest edge of the buttons. A hidden or missing control sets no limit; with none found the
  // band is the whole height.
  float top = 0, bottom = screen.y;
  for (const char* path :
       {"Root/GameTop/PauseBt", "Root/GameTop/Stars/Star1/Star", "Root/GameTop/Stars/Star2/Star"})
    if (auto r = ControlRect(ui, path)) top = std::max(top, r->y + r->h);
  for (const char* path : {"Root/RestartBt", "Root/HintBt", "Root/WithdrawBt"})
    if (auto r = ControlRect(ui, path)) bottom = std::min(bottom, r->y);
  if (bottom - top < screen.y * 0.2f) return;  // no sensible band: leave the camera alone
  const float margin = (bottom - top) * kBandMargin;
  top += margin;
  bottom -= margin;

  // Where the board stands now, in pixels.
  const eng::Vec2 a = cam->WorldToScreen({board.x, board.y + board.h, 0});
  const eng::Vec2 b = cam->WorldToScreen({board.x + board.w, board.y, 0});
  // World y grows upwards, so `a` is the board's upper left corner on screen and `b` its lower
  // right.
  if (a.y >= top && b.y <= bottom && a.x >= 0 && b.x <= screen.x) return;

  const eng::Vec3 at = cam->Owner().Position();
  // Pixels per world unit, measured between two points one unit apart. The difference is negative
  // because pixel y falls as world y rises, hence the fabs below.
  const float ppu = cam->WorldToScreen({at.x, at.y + 1, 0}).y - cam->WorldToScreen({at.x, at.y, 0}).y;
  const float now = std::fabs(ppu);
  if (now <= 0 || board.w <= 0 || board.h <= 0) return;
  // The smallest scale wins, and having `now` among the candidates is what prevents zooming in. At
  // 100 pixels per unit, a 900 pixel band and a board 10 high allow 90; a 1080 pixel width and a
  // board 6 wide allow 180; the fit is 90.
  const float fit = std::min({now, (bottom - top) / board.h, screen.x / board.w});
  // Orthographic size grows as the scale shrinks: 9.6 at 100 pixels per unit becomes about 10.67
  // at 90.
  cam->SetOrthographicSize(cam->OrthographicSize() * now / fit);
  // The board's centre on the band's centre.
  const float centreY = board.y + board.h / 2, band = (top + bottom) / 2;
  // The camera's own centre shows at mid-screen, so it is shifted by the band's distance from
  // there. With a band centre of 900 on a 1920 pixel screen and a fit of 90, the camera sits 0.67
  // below the board's centre, which lifts the board 60 pixels.
  cam->Owner().SetPosition({board.x + board.w / 2, centreY + (band - screen.y / 2) / fit, at.z});
}

eng::Rect BoardRect(eng::Vec2 topLeft, eng::Vec2 bottomRight, float margin) {
  // The rectangle starts at its lowest y, which is the bottom right cell's. From (0, 3) to (2, 0)
  // with margin 0.5 it is x -0.5, y -0.5, width 3, height 4.
  return {topLeft.x - margin, bottomRight.y - margin, bottomRight.x - topLeft.x + 2 * margin,
          topLeft.y - bottomRight.y + 2 * margin};
}

eng::GameObject* FindScenePath(const eng::Component& owner, const std::string& path) {
  if (path.empty()) return nullptr;
  if (eng::GameObject* o = owner.Owner().Find(path)) return o;
  return owner.GetWorld().FindByPath(path);
}

void SceneTemplates::Load(const eng::DescReader& r, std::initializer_list<const char*> keys) {
  for (const char* key : keys) {
    if (!r.Has(key)) continue;
    r.Consume(key);
    const eng::Json& j = r.json()[key];
    if (!j.is_object()) {
      r.Error(key, "must be an object description");
      continue;
    }
    // Kept as a copy, so Parse does not depend on the reader still being there.
    json_[key] = j;
  }
}

std::optional<eng::ObjectDesc> SceneTemplates::Parse(eng::World& world, const std::string& key,
                                                     std::string_view owner) const {
  auto it = json_.find(key);
  // An absent key passes without a log entry here; MakeFromTemplate logs it when a piece is asked
  // for.
  if (it == json_.end()) return std::nullopt;
  eng::DescErrors errors;
  errors.file = std::string(owner) + "/" + key;
  auto desc = eng::ParseTemplate(it->second.dump(), errors.file, world.Registry(), errors);
  if (!desc) eng::LogError(std::string(owner) + ": template " + key + " is not valid: " + errors.Text());
  return desc;
}

eng::GameObject* MakeFromTemplate(eng::World& world, const std::optional<eng::ObjectDesc>& desc,
                                  eng::GameObject* parent, const char* what, std::string_view owner) {
  if (!desc) {
    eng::LogError(std::string(owner) + ": no " + what + " template");
    return nullptr;
  }
  eng::GameObject* o = eng::Instantiate(world, *desc, parent);
  // Switched on whatever the description says, so a template described as inactive still gives an
  // active piece.
  if (o) o->SetActive(true);
  return o;
}

}  // namespace Game
