/*
 * Runs the tutorial scene, where two scene objects take the place of the screen's deal and merge
 * buttons. Each tap is matched first against those objects and then against the volumes, and goes
 * to the guide board. When the board reports a new step, the screen shows that step's instruction
 * and the guide hand is given a track to play. The board alone decides when a step is done; this
 * code only shows it.
 */
#include "game/modes/game3/view/game_control3_guide.h"

#include <algorithm>

#include "engine/core/desc.h"
#include "engine/core/world.h"
#include "engine/runtime/physics_components.h"
#include "framework/ui/ui_mgr.h"
#include "game/modes/game3/view/ui_game3_guide.h"
#include "game/modes/grid/view/grid_scene.h"
#include "game/modes/grid/view/guide.h"

namespace Game {

GameControl3Guide* GameControl3Guide::Instance() { return eng::World::CurrentInstance<GameControl3Guide>(); }

// Missing keys keep the paths set in the header. The paths are only stored here; Start looks up
// the deal and merge objects.
void GameControl3Guide::Load(const eng::DescReader& r) {
  Game3BoardView::Load(r);
  generateObjPath = r.String("generateObj", generateObjPath);
  mergeObjPath = r.String("mergeObj", mergeObjPath);
  guideAnimPath = r.String("guideAnim", guideAnimPath);
}

void GameControl3Guide::Awake() {
  GetWorld().TakeInstance(this);
  RegisterEvents();
}

void GameControl3Guide::OnDestroy() {
  UnregisterEvents();
  GetWorld().ReleaseInstance(this);
}

// An object that isn't found leaves its reference empty, and then Hits is false for it and taps
// fall through to the next test. The screen opens before the board starts, so it is there when the
// first step is reported.
void GameControl3Guide::Start() {
  if (eng::GameObject* o = FindScenePath(*this, generateObjPath)) generateObj_ = o->Ref();
  if (eng::GameObject* o = FindScenePath(*this, mergeObjPath)) mergeObj_ = o->Ref();
  ZarResFrame::UIMgr::GetUI<UIGame3Guide>().Open();
  board_ = std::make_unique<Game3GuideBoard>(BuildVolumes(), &session_, this);
  board_->SetHintWaitsForFly(true);
  board_->Start();
}

// Tiles fly in from the deal object, or from x and y 0 when it is missing. z is this controller's,
// which keeps the point in the board's plane.
eng::Vec3 GameControl3Guide::GeneratePos() const {
  const eng::GameObject* o = generateObj_.get();
  eng::Vec3 p = o ? o->Position() : eng::Vec3{};
  p.z = Owner().Position().z;
  return p;
}

// Asks the physics world for all colliders under the point and looks for this object's own box
// among them, so a collider overlapping it doesn't hide it. No object, no box or no physics
// service counts as a miss.
bool GameControl3Guide::Hits(const eng::ObjectRef& ref, eng::Vec2 world) const {
  const eng::GameObject* o = ref.get();
  const auto* box = o ? o->GetComponent<eng::BoxCollider2D>() : nullptr;
  auto* physics = GetWorld().Service<eng::PhysicsSystem>();
  if (!box || !physics) return false;
  const std::vector<eng::ColliderId> hits = physics->Physics().QueryPoint(world);
  return std::find(hits.begin(), hits.end(), box->Id2D()) != hits.end();
}

// One tap leads to one board call at most: deal object first, then merge object, then volumes. A
// tap where the deal object overlaps a volume therefore deals.
void GameControl3Guide::Update() {
  if (!board_) return;
  eng::Vec2 world;
  if (!ReadTap(world)) return;
  if (Hits(generateObj_, world)) {
    board_->TapGenerate();
  } else if (Hits(mergeObj_, world)) {
    board_->TapMerge();
  } else {
    board_->Tap(HitVolume(world));
  }
}

void GameControl3Guide::OnGuideStep(int step) {
  ZarResFrame::UIMgr::GetUI<UIGame3Guide>().ShowStep(step);
  PlayStep(step);
}

// Works out where the hand starts and ends. Steps 1 and 3 are taps, so both ends are the same
// point; step 2 is a drag between two volumes; from step 4 on the hand stops.
void GameControl3Guide::PlayStep(int step) {
  Guide* guide = Guide::Instance();
  if (!guide) return;
  if (step > 3) {
    guide->Stop();
    return;
  }
  // The hand taps the deal object, then drags the fewest tiles onto the most, then taps merge.
  eng::Vec2 from, to;
  if (step == 2) {
    // Indices, with -1 for none yet. Locked and empty volumes are skipped. Both comparisons are
    // strict, so the lowest index wins a tie: counts 4, 6, 2 drag from volume 2 to volume 1, and
    // counts 3, 3, 3 drag from volume 1 to volume 0.
    int most = -1, fewest = -1;
    for (int i = 0; i < board_->VolumeCount(); ++i) {
      const int n = board_->Volume(i).GetCurNumItemCount();
      if (n == 0 || board_->Volume(i).islock) continue;
      if (most < 0 || n > board_->Volume(most).GetCurNumItemCount()) most = i;
    }
    // Needs its own pass, because `most` must be final before it can be left out as a source.
    for (int i = 0; i < board_->VolumeCount(); ++i) {
      const int n = board_->Volume(i).GetCurNumItemCount();
      if (n == 0 || i == most || board_->Volume(i).islock) continue;
      if (fewest < 0 || n < board_->Volume(fewest).GetCurNumItemCount()) fewest = i;
    }
    // With a single filled volume there is no `fewest`, so both ends fall on that volume and the
    // hand stays there.
    const VolumeObject* a = GetVolume(fewest >= 0 ? fewest : most);
    const VolumeObject* b = GetVolume(most);
    if (a && b) {
      from = a->Owner().Position().xy();
      to = b->Owner().Position().xy();
    }
  } else {
    const eng::GameObject* o = (step == 1 ? generateObj_ : mergeObj_).get();
    if (o) from = to = o->Position().xy();
  }
  guide->SetTrack(from, to);
  guide->PlayGuide(step);
}

}  // namespace Game
