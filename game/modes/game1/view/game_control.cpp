/*
 * Ties the Game 1 rules to the scene. Awake copies the settings into the board, parses the
 * templates and finds the scene objects; Start loads the level and builds one view per point and
 * line; Update feeds the pointer to the board. The board answers through the listener callbacks,
 * which look up the matching view and change it. The view lists share their indices with the
 * board's points and lines, so an entry that fails to build stays in place as an empty reference.
 * What Awake registers globally, OnDestroy takes back.
 */
#include "game/modes/game1/view/game_control.h"

#include <string>

#include "common/core/base_game_model.h"
#include "engine/core/desc.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/line_renderer.h"
#include "engine/runtime/object_tweens.h"
#include "framework/ui/ui_mgr.h"
#include "game/modes/game1/view/board_items.h"
#include "game/modes/game1/view/star_hint.h"
#include "game/modes/grid/view/grid_scene.h"
#include "game/modes/grid/view/guide.h"
#include "game/modes/level_mgr.h"
#include "game/modes/mode_table.h"
#include "game/prefs/game_prefs.h"
#include "game/ui/economy/economy_hooks.h"
#include "game/ui/ingame/ui_game.h"
#include "game/ui/result/ui_win.h"

namespace Game {

namespace {

constexpr float kDeadEndShake = 0.35f;
// Room around the outer cells' centres: a point with its glow.
constexpr float kBoardMargin = 0.5f;
constexpr float kDeadEndShakeStrength = 0.08f;

}  // namespace

GameControl* GameControl::Instance() { return eng::World::CurrentInstance<GameControl>(); }

// session_ is declared before board_, so it exists when the board receives its address and is
// destroyed after the board.
GameControl::GameControl() : board_(this, &session_) {}

// --- settings

void GameControl::Load(const eng::DescReader& r) {
  // Each read passes the member's present value as the fallback, so a key left out of the
  // description keeps the default from the class.
  width = r.Int("width", width);
  height = r.Int("height", height);
  wGap = r.Float("wGap", wGap);
  hGap = r.Float("hGap", hGap);
  nearDis = r.Float("nearDis", nearDis);
  parentPath_ = r.String("parent", "");
  dragLinePath_ = r.String("dragLine", "");
  starPaths_ = r.Strings("star_Hints");
  templates_.Load(r, {"point", "bgLine", "bgLinePath2", "dirObj", "gridDot"});
}

// --- lifecycle

void GameControl::Awake() {
  // The scene being left may still hold its controller for the rest of the frame.
  GetWorld().TakeInstance(this);
  // The board works on its own copies: these must be set before Start calls InitGame, and later
  // changes to the controller's fields do not reach it.
  board_.width = width;
  board_.height = height;
  board_.wGap = wGap;
  board_.hGap = hGap;
  board_.nearDis = nearDis;
  point_ = templates_.Parse(GetWorld(), "point", "GameControl");
  bgLine_ = templates_.Parse(GetWorld(), "bgLine", "GameControl");
  bgLinePath2_ = templates_.Parse(GetWorld(), "bgLinePath2", "GameControl");
  dirObj_ = templates_.Parse(GetWorld(), "dirObj", "GameControl");
  gridDot_ = templates_.Parse(GetWorld(), "gridDot", "GameControl");
  if (eng::GameObject* p = FindScenePath(*this, parentPath_)) parent_ = p->Ref();
  if (eng::GameObject* d = FindScenePath(*this, dragLinePath_)) dragLine_ = d->Ref();
  for (const std::string& path : starPaths_) {
    eng::GameObject* o = FindScenePath(*this, path);
    auto* star = o ? o->GetComponent<Star_Hint>() : nullptr;
    // A path that leads to no star is logged and left out, so stars_ can be shorter than
    // starPaths_; code that picks a star must go by the size of stars_.
    if (!star) {
      eng::LogError("GameControl: no hint star at " + path);
      continue;
    }
    stars_.emplace_back(star);
  }
  // Hidden until the board reports a drag through OnDragLineShown.
  if (eng::GameObject* d = dragLine_.get()) d->SetActive(false);
  UIGame::SetActiveGame(this);
  EconomyHooks::RefreshPropsHook() = [] { ZarResFrame::UIMgr::GetUI<UIGame>().RefreshProps(); };
  Common::BaseGameModel::Instance().RegisterDataUpdate(this);
}

void GameControl::Start() {
  const int level = Modes::Game1().ChosenLevel(GamePrefs::Instance());
  UIGame::Open(level, MainGameType::Game1);
  LevelData1Ptr data = LevelMgr::Instance().LoadLevel1(level);
  if (!data) eng::LogError("GameControl: level " + std::to_string(level) + " cannot be played");
  // A null level is only logged above; leaving the scene hangs on InitGame's result, which also
  // covers a level that loads but that the board turns down. The early return keeps fitIn_ at 0,
  // so Update does not fit a board that was never built.
  if (board_.InitGame(std::move(data)) != Game1InitResult::Ok) {
    LeaveForMissingLevel();
    return;
  }
  BuildBoard();
  // Must follow BuildBoard: OnColors paints the items in pointItems_, and before the build that
  // list is empty.
  board_.SetColor();
  // The in-game screen lays its furniture out on the coming frames.
  fitIn_ = kFitAfterFrames;
}

void GameControl::FitBoard() {
  // The rectangle spans the centres of two opposite corner cells, widened by the margin. With the
  // default 9 x 13 grid these are cells (0, 0) and (8, 12).
  FitBoardBetweenBars(
      GetWorld(),
      BoardRect(board_.GetPos(0, 0), board_.GetPos(board_.width - 1, board_.height - 1), kBoardMargin));
}

void GameControl::OnDestroy() {
  Common::BaseGameModel::Instance().UnRegisterDataUpdate(this);
  // The next scene's controller may already have taken over when this one is destroyed. The active
  // game and the props hook are therefore cleared only while they still belong to this controller;
  // clearing them regardless would cut off the new one.
  if (UIGame::ActiveGame() == this) UIGame::SetActiveGame(nullptr);
  if (GetWorld().ReleaseInstance(this)) EconomyHooks::RefreshPropsHook() = nullptr;
}

void GameControl::LeaveForMissingLevel() {
  levelMissing_ = true;
  // The qualifier picks the free function of the namespace; without it this method would call
  // itself endlessly.
  Game::LeaveForMissingLevel();
}

void GameControl::UpdateData(int32_t code) {
  RefitMainCamera(GetWorld(), code);
  // The camera is refitted first and the board then fitted to the result. Registration happens in
  // Awake, so a notice can come before Start has loaded a level, when there is no grid to fit.
  if (board_.levelData()) FitBoard();
}

// --- building

eng::GameObject* GameControl::Make(const std::optional<eng::ObjectDesc>& desc, const char* what) {
  return MakeFromTemplate(GetWorld(), desc, parent_.get(), what, "GameControl");
}

void GameControl::BuildBoard() {
  if (gridDot_) {
    // Faint dots on every cell: the grid the figure is drawn on.
    for (int h = 0; h < board_.height; ++h) {
      for (int w = 0; w < board_.width; ++w) {
        eng::GameObject* dot = Make(gridDot_, "grid dot");
        if (!dot) break;
        const eng::Vec2 p = board_.GetPos(w, h);
        // Row times ten plus column: column 3 of row 2 becomes "Cell23". The names stay distinct
        // while the grid has at most ten columns.
        dot->SetName("Cell" + std::to_string(10 * h + w));
        // Smaller z is nearer the viewer, so adding one puts the dots behind the lines.
        dot->SetLocalPosition({p.x, p.y, kLineDepth + 1.f});
      }
    }
  }
  const auto& records = board_.levelData()->levelDatas;
  pointItems_.clear();
  for (const Game1Point& p : board_.Points()) {
    eng::GameObject* o = Make(point_, "point");
    PointItem* item = o ? o->GetComponent<PointItem>() : nullptr;
    if (!item) {
      eng::LogError("GameControl: the point template has no PointItem");
      // The empty entry holds the place, so the points after it still sit at their own index for
      // GetPointItem.
      pointItems_.emplace_back();
      continue;
    }
    item->Init(p.num, p.pos, records[p.recordIndex]);
    pointItems_.emplace_back(item);
  }
  lineItems_.clear();
  for (const Game1Line& line : board_.Lines()) {
    eng::GameObject* o = Make(bgLine_, "line");
    BgLineItem* item = o ? o->GetComponent<BgLineItem>() : nullptr;
    if (!item) {
      eng::LogError("GameControl: the line template has no BgLineItem");
      // As with the points, the gap keeps later lines at the index the board's dictionary gives
      // for them.
      lineItems_.emplace_back();
      continue;
    }
    // The extra graphics are made just for lines that have them; Init accepts null for either. For
    // line "12_34" they are named "12_34_dir" and "12_34_2".
    eng::GameObject* arrow = line.hasArrow ? Make(dirObj_, "arrow") : nullptr;
    if (arrow) arrow->SetName(line.key + "_dir");
    eng::GameObject* line2 = line.hasLine2 ? Make(bgLinePath2_, "double line") : nullptr;
    if (line2) line2->SetName(line.key + "_2");
    item->Init(line, line2, arrow);
    lineItems_.emplace_back(item);
  }
}

// Goes from grid number to board point to view index. The result is null for an unknown number,
// before the board is built, and for a point whose template had no PointItem, so callers must
// check it.
PointItem* GameControl::GetPointItem(int32_t num) const {
  const Game1Point* p = board_.GetPointItem(num);
  if (!p || p->index >= static_cast<int>(pointItems_.size())) return nullptr;
  return pointItems_[p->index].get();
}

BgLineItem* GameControl::GetLineItem(const std::string& key) const {
  auto it = board_.pp_LineDicData().find(key);
  if (it == board_.pp_LineDicData().end() || it->second >= static_cast<int>(lineItems_.size()))
    return nullptr;
  return lineItems_[it->second].get();
}

eng::LineRenderer* GameControl::DragLine() const {
  eng::GameObject* d = dragLine_.get();
  return d ? d->GetComponent<eng::LineRenderer>() : nullptr;
}

// --- input

void GameControl::Update() {
  // Start sets the counter to 2: the first Update lowers it to 1, the second to 0 and fits the
  // board. After that the first test fails, so the fit runs once.
  if (fitIn_ > 0 && --fitIn_ == 0) FitBoard();
  board_.Tick(ReadGridInput(GetWorld()));
}

// --- what the board reports

void GameControl::PlayGuide(int guide) {
  Guide* g = Guide::Instance();
  if (!g) return;
  // The hand traces the first step of the reference solution.
  if (const LevelData1Ptr& level = board_.levelData()) {
    // Takes the record at solution position 1 and turns its two grid numbers into board positions.
    // The track has to be set before PlayGuide starts the hand; without such a record the guide
    // plays with the track it already has.
    for (const LevelDatas1& r : level->levelDatas) {
      if (r.solutionPosition != 1) continue;
      g->SetTrack(board_.GetGridDicPos(r.startingGridPosition), board_.GetGridDicPos(r.endGridPositon));
      break;
    }
  }
  g->PlayGuide(guide);
}

void GameControl::Refresh2Star(int pointCount) {
  ZarResFrame::UIMgr::GetUI<UIGame>().Refresh2Star(pointCount);
}

void GameControl::OnColors(const Game1Colors& colors) {
  if (eng::LineRenderer* d = DragLine()) {
    d->SetStartColor(colors.dragLineColor);
    d->SetEndColor(colors.dragLineColor);
    if (eng::GameObject* g = d->Owner().Find("Glow"))
      if (auto* glow = g->GetComponent<eng::LineRenderer>()) {
        eng::Color c = colors.dragLineColor;
        // The glow takes the new colour but keeps its own alpha, so it stays a soft under-stroke:
        // a glow at alpha 0.3 is still at 0.3 after an opaque colour arrives.
        c.a = glow->StartColor().a;
        glow->SetStartColor(c);
        glow->SetEndColor(c);
      }
  }
  for (const auto& item : pointItems_)
    if (PointItem* p = item.get()) p->SetColor(colors.pointColor);
}

void GameControl::OnPointTaken(const Game1Point& point, int noteSound) {
  (void)point;
  (void)noteSound;
  // The tutorial has done its job once the player has started a path.
  if (Guide* g = Guide::Instance(); g && g->IsPlaying()) g->Stop();
}

void GameControl::OnPointFx(const Game1Point& point, bool on) {
  if (PointItem* p = GetPointItem(point.num)) p->SetFx(on);
}

void GameControl::OnLinePass(const Game1Line& line, bool fullyTraced) {
  (void)fullyTraced;
  if (BgLineItem* item = GetLineItem(line.key)) item->SetColor(line, board_.Colors().bgLineColor);
}

void GameControl::OnLineUnpass(const Game1Line& line) {
  if (BgLineItem* item = GetLineItem(line.key)) item->SetDefColor(line);
}

void GameControl::OnDragLineShown(bool shown) {
  if (eng::GameObject* d = dragLine_.get()) d->SetActive(shown);
}

void GameControl::OnDragLineMove(eng::Vec3 from, eng::Vec3 to) {
  eng::LineRenderer* d = DragLine();
  if (!d) return;
  // The end points are world positions. In local space, an offset of the parent object would shift
  // the line away from the pointer.
  d->SetUseWorldSpace(true);
  d->SetPositions({from, to});
  if (eng::GameObject* g = d->Owner().Find("Glow"))
    if (auto* glow = g->GetComponent<eng::LineRenderer>()) {
      glow->SetUseWorldSpace(true);
      glow->SetPositions({from, to});
    }
}

void GameControl::OnDeadEnd(const Game1Point& point) {
  // The stuck head shakes; the notice says why.
  if (PointItem* p = GetPointItem(point.num)) {
    eng::GameObject& o = p->Owner();
    eng::KillTweens(&o, true);
    // A shake cut off halfway leaves the point beside its cell. Putting it back first keeps
    // repeated dead ends from adding up to a lasting drift.
    o.SetLocalPosition({point.pos.x, point.pos.y, kPointDepth});
    eng::ShakePosition(&o, kDeadEndShake, {kDeadEndShakeStrength, kDeadEndShakeStrength, 0});
  }
}

void GameControl::OnWinNext() {
  ZarResFrame::UIMgr::CloseUI<UIGame>();
  UIWin::NewOpen();
}

void GameControl::OnHintMarker(const Game1Point& point, HintMarker marker) {
  PointItem* p = GetPointItem(point.num);
  if (!p) return;
  switch (marker) {
    case HintMarker::Start:
      p->SetStartPoint();
      break;
    case HintMarker::End:
      p->SetEndPoint();
      break;
    case HintMarker::ClearEnd:
      p->ClearEndPoint();
      break;
  }
}

void GameControl::OnHintStarsLaunch() { NextHintStar(); }

void GameControl::NextHintStar() {
  // The board chooses whose turn it is from the number of stars, and a negative answer means none
  // may start. The handover comes from a star's End, so if the chosen star no longer exists the
  // chain stops here until the next launch.
  const int i = board_.NextHintStar(static_cast<int>(stars_.size()));
  if (i < 0) return;
  if (Star_Hint* star = stars_[i].get()) star->MoveStart();
}

void RegisterGame1Components(eng::ComponentRegistry& registry) {
  // Scene descriptions refer to components by these strings, so renaming one breaks the scenes
  // that use it.
  registry.Register<GameControl>("Game1.GameControl");
  registry.Register<PointItem>("Game1.PointItem");
  registry.Register<BgLineItem>("Game1.BgLineItem");
  registry.Register<Star_Hint>("Game1.Star_Hint");
}

}  // namespace Game
