/*
 * Turns what the rules report into calls on the scene's volume objects, and turns taps into volume
 * indices. BuildVolumes must run first: it fills volumeObjects_ and the layout in step, so index i
 * means the same volume in the rules and on screen. Two signals go back to the rules when
 * animations finish: FlyEnded after tiles land, and SetAnimating(false) after a merge. A report
 * for an index with no object is dropped.
 */
#include "game/modes/game3/view/game3_board_view.h"

#include "common/core/base_game_model.h"
#include "common/utils/utils.h"
#include "engine/core/desc.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/runtime/physics_components.h"
#include "game/modes/grid/view/grid_scene.h"
#include "game/res/res_game_mgr.h"

namespace Game {

void Game3BoardView::Load(const eng::DescReader& r) {
  volumeParentPath = r.String("volumeParent", volumeParentPath);
  numItemName = r.String("numItem", numItemName);
  // Emptied first so that loading the settings again replaces the colours instead of appending to
  // them.
  colors.clear();
  for (const std::string& hex : r.Strings("colors")) colors.push_back(Common::Utils::HexToColor(hex));
}

void Game3BoardView::RegisterEvents() { Common::BaseGameModel::Instance().RegisterDataUpdate(this); }
void Game3BoardView::UnregisterEvents() { Common::BaseGameModel::Instance().UnRegisterDataUpdate(this); }

void Game3BoardView::UpdateData(int32_t code) { RefitMainCamera(GetWorld(), code); }

// Gives null for an index out of range, including every index when BuildVolumes found no parent,
// so callers must check the result.
VolumeObject* Game3BoardView::GetVolume(int i) const {
  return i >= 0 && i < static_cast<int>(volumeObjects_.size()) ? volumeObjects_[static_cast<size_t>(i)].get()
                                                               : nullptr;
}

Game3Layout Game3BoardView::BuildVolumes() {
  volumeObjects_.clear();
  Game3Layout layout;
  eng::GameObject* parent = FindScenePath(*this, volumeParentPath);
  if (!parent) {
    eng::LogError("Game3: no volume parent '" + volumeParentPath +
                  "'; the board's default volumes have no view");
    return layout;
  }
  for (const eng::ObjectRef& c : parent->Children()) {
    eng::GameObject* o = c.get();
    VolumeObject* v = o ? o->GetComponent<VolumeObject>() : nullptr;
    // A child without a VolumeObject is left out of both lists, which keeps their indices aligned.
    // With a decoration between two volumes, the volumes still become 0 and 1.
    if (!v) continue;
    v->Init();
    volumeObjects_.emplace_back(v);
    layout.push_back(v->Setting());
  }
  return layout;
}

// `world` is written only when the result is true.
bool Game3BoardView::ReadTap(eng::Vec2& world) const {
  const GridInput in = ReadGridInput(GetWorld());
  if (!in.pressBegan || in.overControl) return false;
  world = in.worldPos;
  return true;
}

// The point may lie in several colliders, including ones that are not volumes. The outer loop runs
// over the volumes, so where two overlap the lower index wins, whatever order the query returned.
int Game3BoardView::HitVolume(eng::Vec2 world) const {
  auto* physics = GetWorld().Service<eng::PhysicsSystem>();
  if (!physics) return -1;
  const std::vector<eng::ColliderId> hits = physics->Physics().QueryPoint(world);
  for (size_t i = 0; i < volumeObjects_.size(); ++i) {
    const VolumeObject* v = volumeObjects_[i].get();
    const eng::BoxCollider2D* box = v ? v->Collider() : nullptr;
    if (!box) continue;
    for (const eng::ColliderId& id : hits)
      if (id == box->Id2D()) return static_cast<int>(i);
  }
  return -1;
}

// --- what the rules report

void Game3BoardView::OnSelect(int v) {
  // The run of equal tiles on top is what a move would take: for 3 5 5, counted from the bottom,
  // it is 2.
  if (VolumeObject* o = GetVolume(v)) o->Select(Set().Volume(v).GetUpRunLength());
}

void Game3BoardView::OnCancelSelect(int v) {
  if (VolumeObject* o = GetVolume(v)) o->CancelSelect();
}

void Game3BoardView::OnMergeClearSelect(int v) {
  if (VolumeObject* o = GetVolume(v)) o->MergeClearSelect();
}

void Game3BoardView::OnNoSwap(int v) {
  if (VolumeObject* o = GetVolume(v)) o->NoSwap();
}

void Game3BoardView::Fly(int v) {
  VolumeObject* o = GetVolume(v);
  if (!o) return;
  // The animation can end after this view is gone, so the callback holds a reference it can check
  // instead of a bare `this`.
  eng::CompRef<Game3BoardView> self(this);
  o->FlyIn([self, v] {
    if (Game3BoardView* view = self.get()) view->Set().FlyEnded(v);
  });
}

// The rules have already added the tiles, so this only makes objects for the data from firstIndex
// up to the current count. Dealt tiles start at GeneratePos, merged ones at the top slot of their
// own volume.
void Game3BoardView::OnFlyIn(int v, int firstIndex, FlyFrom from) {
  VolumeObject* o = GetVolume(v);
  if (!o) return;
  ResGameMgr* pool = ResGameMgr::Instance();
  const Game3Volume& data = Set().Volume(v);
  const eng::Vec3 at = from == FlyFrom::Generate ? GeneratePos() : o->TopSlotWorld();
  std::vector<NumItem*> tiles;
  for (int i = firstIndex; i < data.GetCurNumItemCount(); ++i) {
    eng::GameObject* t = pool ? pool->GetNumItem(numItemName) : nullptr;
    NumItem* item = t ? t->GetComponent<NumItem>() : nullptr;
    if (!item) {
      if (t) eng::LogError("Game3: the tile template '" + numItemName + "' has no NumItem");
      continue;
    }
    t->SetActive(true);
    t->SetPosition(at);
    item->Init(data.numItems[static_cast<size_t>(i)]);
    tiles.push_back(item);
  }
  o->Append(tiles);
  // Called even when no tile object could be made, since the rules may be holding the hint back
  // until FlyEnded.
  Fly(v);
}

void Game3BoardView::OnSwap(int from, int to, int count) {
  VolumeObject* a = GetVolume(from);
  VolumeObject* b = GetVolume(to);
  if (!a || !b) return;
  // Moves the existing tile objects across, matching the data move already done. Only the
  // receiving volume flies, as it is the one the rules marked.
  b->Append(a->TakeTop(count));
  Fly(to);
}

void Game3BoardView::OnMerge(int v, int /*count*/, int32_t color) {
  VolumeObject* o = GetVolume(v);
  if (!o) return;
  // Must come before Merge starts: TapSelection ignores the volume until the callback clears the
  // flag, and setting it afterwards could undo a callback that had already run. MergeReady sends
  // the OnFlyIn for the new tiles without waiting for this animation.
  Set().SetAnimating(v, true);
  eng::Color burst = eng::Color::White();
  // The burst takes the colour of the merged result, held to the last entry: with twelve colours,
  // merging colour 11 asks for 12 and gets 11. An empty list keeps white, as the clamp would have
  // no valid range.
  if (!colors.empty())
    burst = colors[static_cast<size_t>(
        std::clamp<int32_t>(color + 1, 0, static_cast<int32_t>(colors.size()) - 1))];
  eng::CompRef<Game3BoardView> self(this);
  o->Merge(
      burst,
      [self, v] {
        if (Game3BoardView* view = self.get()) view->Set().SetAnimating(v, false);
      },
      nullptr);
}

void Game3BoardView::OnHint(int v, bool shown) {
  if (VolumeObject* o = GetVolume(v)) o->ShowHint(shown);
}

void Game3BoardView::OnLock(int v, bool locked) {
  if (VolumeObject* o = GetVolume(v)) o->ShowLock(locked);
}

void Game3BoardView::OnCanUnlock(int v) {
  if (VolumeObject* o = GetVolume(v)) o->DefCanUnlock();
}

}  // namespace Game
