/*
 * Drives the Game 2 scene from its description to the win screen. Awake passes the spacings that
 * Load read to the board and parses the two templates; Start then opens the in-game screen, sets
 * the board up with the chosen level and builds one view per path cell and one object per blocked
 * cell. From then on Update feeds pointer input to the board, which answers through the listener
 * calls further down. Those calls find a view by its path index, so the list of views must keep
 * the order of the board's cells.
 */
#include "game/modes/game2/view/game_control2.h"

#include <string>

#include "common/core/base_game_model.h"
#include "common/utils/random.h"
#include "engine/core/desc.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/sprite_renderer.h"
#include "framework/ui/ui_mgr.h"
#include "game/modes/game2/view/point_item2.h"
#include "game/modes/grid/view/guide.h"
#include "game/modes/level_mgr.h"
#include "game/modes/mode_table.h"
#include "game/prefs/game_prefs.h"
#include "game/ui/economy/economy_hooks.h"
#include "game/ui/ingame/ui_game.h"
#include "game/ui/result/ui_win.h"

namespace Game {

namespace {

constexpr const char* kName = "GameControl2";
// Cells stand behind the hint and path lines their items carry.
constexpr float kCellDepth = 1.f;
constexpr float kNotObjDepth = 1.5f;
// Room around the outer cells' centres: half a cell.
constexpr float kBoardMargin = 0.5f;

}  // namespace

GameControl2* GameControl2::Instance() { return eng::World::CurrentInstance<GameControl2>(); }

// The board is given a pointer to the session, so session_ must stay declared before board_ in the
// class: members are built in declaration order and destroyed in reverse.
GameControl2::GameControl2() : session_(Modes::Game2()), board_(this, &session_) {}

// Each key falls back to the member's present value, so a key left out of the description keeps
// the default from the header.
void GameControl2::Load(const eng::DescReader& r) {
  width = r.Int("width", width);
  height = r.Int("height", height);
  wGap = r.Float("wGap", wGap);
  hGap = r.Float("hGap", hGap);
  colliderSize = r.Float("colliderSize", colliderSize);
  parentPath_ = r.String("parent", "");
  templates_.Load(r, {"point", "notObj"});
}

// --- lifecycle

void GameControl2::Awake() {
  // The scene being left may still hold its controller for the rest of the frame.
  GetWorld().TakeInstance(this);
  // The spacings have to reach the board before Start calls InitGame and asks for cell positions.
  board_.wGap = wGap;
  board_.hGap = hGap;
  board_.colliderSize = colliderSize;
  point_ = templates_.Parse(GetWorld(), "point", kName);
  notObj_ = templates_.Parse(GetWorld(), "notObj", kName);
  if (eng::GameObject* p = FindScenePath(*this, parentPath_)) parent_ = p->Ref();
  UIGame::SetActiveGame(this);
  EconomyHooks::RefreshPropsHook() = [] { ZarResFrame::UIMgr::GetUI<UIGame>().RefreshProps(); };
  Common::BaseGameModel::Instance().RegisterDataUpdate(this);
}

// The in-game screen opens before InitGame because the board's first reports, such as
// Refresh2Star, go to that screen.
void GameControl2::Start() {
  const ModeInfo& mode = Modes::Game2();
  const int level = mode.ChosenLevel(GamePrefs::Instance());
  UIGame::Open(level, MainGameType::Game2);
  LevelData2Ptr data = LevelMgr::Instance().LoadLevel2(level);
  // A null level is only logged here; whether the scene is left is decided by what InitGame
  // returns.
  if (!data) eng::LogError(std::string(kName) + ": level " + std::to_string(level) + " cannot be played");
  // The board reports the tutorial and the countdown while it sets up: the cells must exist by
  // then only for what follows, so they are built right after.
  if (board_.InitGame(std::move(data)) != Game2InitResult::Ok) {
    // Leaving here skips BuildBoard and keeps fitIn_ at 0, so no views exist and Update never fits
    // a board.
    levelMissing_ = true;
    LeaveForMissingLevel();
    return;
  }
  // The level's own size replaces the configured one, and FitBoard needs it to find the far corner
  // cell.
  width = board_.width();
  height = board_.height();
  BuildBoard();
  // The in-game screen lays its furniture out on the coming frames.
  fitIn_ = kFitAfterFrames;
}

// The rectangle runs between the centres of two opposite corner cells and is widened by the
// margin. With gaps of 1, a 7 by 9 grid has outer centres 6 and 8 apart, and half a cell on each
// side makes it 7 by 9.
void GameControl2::FitBoard() {
  FitBoardBetweenBars(GetWorld(),
                      BoardRect(board_.GetPos(0, 0), board_.GetPos(width - 1, height - 1), kBoardMargin));
}

// The next scene's controller may have taken over already, so the active game and the props hook
// are cleared only while they still belong to this one.
void GameControl2::OnDestroy() {
  Common::BaseGameModel::Instance().UnRegisterDataUpdate(this);
  if (UIGame::ActiveGame() == this) UIGame::SetActiveGame(nullptr);
  if (GetWorld().ReleaseInstance(this)) EconomyHooks::RefreshPropsHook() = nullptr;
}

// Registered in Awake, this can be called before Start has loaded a level; without the check
// FitBoard would ask for the cells of an empty board.
void GameControl2::UpdateData(int32_t code) {
  RefitMainCamera(GetWorld(), code);
  if (board_.levelData()) FitBoard();
}

// --- building

void GameControl2::BuildBoard() {
  pointItems2_.clear();
  for (const Game2Cell& cell : board_.Cells()) {
    eng::GameObject* o = MakeFromTemplate(GetWorld(), point_, parent_.get(), "point", kName);
    PointItem2* item = o ? o->GetComponent<PointItem2>() : nullptr;
    if (!item) {
      if (o) eng::LogError(std::string(kName) + ": the point template has no PointItem2");
      // The empty entry keeps later views at their own path index; skipping it would shift every
      // following cell by one.
      pointItems2_.emplace_back();
      continue;
    }
    item->Init(cell, kCellDepth);
    pointItems2_.emplace_back(item);
  }
  // Init leaves each cell unlit, and no OnStep reports the start as reached, so it is lit by hand.
  // This relies on InitGame having put the start on the path.
  if (PointItem2* start = GetPointItem(board_.stackPoints().front())) start->SetOnPath(true);

  notObjs_.clear();
  for (const LevelDatas2& c : board_.BlockedCells()) {
    eng::GameObject* o = MakeFromTemplate(GetWorld(), notObj_, parent_.get(), "blocked cell", kName);
    // All blocked cells share one template, so the first failure ends the loop.
    if (!o) break;
    const eng::Vec2 p = board_.GetPos(c.x, c.y);
    o->SetName("NotObj (" + std::to_string(c.x) + "," + std::to_string(c.y) + ")");
    o->SetLocalPosition({p.x, p.y, kNotObjDepth});
    // The picture is drawn at random on each build and is not part of the level; a template
    // without an "Icon" child or its sprite keeps its own look.
    if (eng::GameObject* icon = o->Find("Icon"))
      if (auto* sr = icon->GetComponent<eng::SpriteRenderer>())
        sr->SetSpriteName("Image/PlanetMask" +
                          std::to_string(Common::Utils::RandomRange(1, kPlanetMasks + 1)));
    notObjs_.push_back(o->Ref());
  }
}

// Gives nullptr for an index out of range and for a cell whose view could not be made, which is
// why the callers test the result.
PointItem2* GameControl2::GetPointItem(int index) const {
  if (index < 0 || index >= static_cast<int>(pointItems2_.size())) return nullptr;
  return pointItems2_[index].get();
}

// --- input

void GameControl2::Update() {
  // Counts down from 2: the first frame leaves 1, the second reaches 0 and fits the board once,
  // and after that the test on fitIn_ skips the step.
  if (fitIn_ > 0 && --fitIn_ == 0) FitBoard();
  board_.Tick(ReadGridInput(GetWorld()));
}

// --- what the board reports

void GameControl2::PlayGuide(int guide) {
  Guide* g = Guide::Instance();
  const LevelData2Ptr& level = board_.levelData();
  if (!g || !level) return;
  // The hand drags the first step of the solution.
  const LevelDatas2& a = level->L[0];
  const LevelDatas2& b = level->L[1];
  g->SetTrack(board_.GetPos(a.x, a.y), board_.GetPos(b.x, b.y));
  g->PlayGuide(guide);
}

void GameControl2::Refresh2Star(int cellCount) {
  ZarResFrame::UIMgr::GetUI<UIGame>().Refresh2Star(cellCount);
}

// SetDef clears only the line that leaves the cell. The cell itself may still be on the path, for
// instance as its new end, so the board is asked again.
void GameControl2::OnCellReset(const Game2Cell& cell) {
  PointItem2* item = GetPointItem(cell.index);
  if (!item) return;
  item->SetDef();
  item->SetOnPath(board_.OnPath(cell.index));
}

// A stretch of path belongs to the cell it leaves, so `from` draws the line and `to` only lights
// up. The offset is relative: one column to the right with a gap of 1 gives (1, 0).
void GameControl2::OnStep(const Game2Cell& from, const Game2Cell& to, int /*noteSound*/) {
  // The tutorial has done its job once the player has started a path.
  if (Guide* g = Guide::Instance(); g && g->IsPlaying()) g->Stop();
  if (PointItem2* item = GetPointItem(from.index)) item->SetNextLine(to.pos - from.pos);
  if (PointItem2* item = GetPointItem(to.index)) item->SetOnPath(true);
}

void GameControl2::OnStarGet(const Game2Cell& cell) {
  if (PointItem2* item = GetPointItem(cell.index)) item->PlayStarGet();
}

void GameControl2::OnWinNext() {
  ZarResFrame::UIMgr::CloseUI<UIGame>();
  UIWin::NewOpen();
}

void GameControl2::OnHintLine(const Game2Cell& from, const Game2Cell& to) {
  if (PointItem2* item = GetPointItem(from.index)) item->SetHintLine(to.pos - from.pos);
}

void GameControl2::OnHintDot(const Game2Cell& cell) {
  if (PointItem2* item = GetPointItem(cell.index)) item->SetHintDot();
}

// These names must match the "type" values in the scene descriptions, or the components are not
// found.
void RegisterGame2Components(eng::ComponentRegistry& registry) {
  registry.Register<GameControl2>("Game2.GameControl2");
  registry.Register<PointItem2>("Game2.PointItem2");
}

}  // namespace Game
