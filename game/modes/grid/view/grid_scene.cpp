#include "game/modes/grid/view/grid_scene.h"

#include "common/camera/camera_mgr.h"
#include "common/core/base_model_event.h"
#include "common/utils/screen.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/pointer.h"
#include "engine/render/camera.h"
#include "engine/runtime/engine.h"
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
    json_[key] = j;
  }
}

std::optional<eng::ObjectDesc> SceneTemplates::Parse(eng::World& world, const std::string& key,
                                                     std::string_view owner) const {
  auto it = json_.find(key);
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
  if (o) o->SetActive(true);
  return o;
}

}  // namespace Game
