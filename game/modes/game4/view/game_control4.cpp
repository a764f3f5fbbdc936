/*
 * Builds the visible board of a level and links the rules object to pointer input, the in-game
 * screen and the tutorial. Load takes the scene's settings, Awake registers the controller, and
 * Start loads the level, initialises the board and then creates cells and walls. From then on
 * Update feeds input into the board, and the board answers through the listener methods, which
 * find the cell objects and redraw them. Cell positions come from the board, so it must have the
 * gap before anything is laid out.
 */
#include "game/modes/game4/view/game_control4.h"

#include <string>

#include "common/camera/camera_mgr.h"
#include "common/core/base_game_model.h"
#include "common/utils/random.h"
#include "common/utils/utils.h"
#include "engine/core/desc.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "framework/ui/ui_mgr.h"
#include "game/modes/game4/levels/level_mgr4.h"
#include "game/modes/game4/view/dot_item.h"
#include "game/modes/grid/view/grid_scene.h"
#include "game/modes/grid/view/guide.h"
#include "game/modes/mode_table.h"
#include "game/prefs/game_prefs.h"
#include "game/res/res_game_mgr.h"
#include "game/ui/economy/economy_hooks.h"
#include "game/ui/ingame/ui_game.h"
#include "game/ui/result/ui_win.h"

namespace Game {

namespace {

constexpr const char* kName = "GameControl4";
// Walls stand in front of the cells.
constexpr float kWallDepth = -0.5f;
// Room around the outer cells' centres: half a cell.
constexpr float kBoardMargin = 0.5f;
// The camera's play area: a gap of room beside the board and six above and below it for the
// in-game screen's bars.
constexpr float kBoundsRows = 6.f;

}  // namespace

GameControl4* GameControl4::Instance() { return eng::World::CurrentInstance<GameControl4>(); }

// The session is declared before the board, so it is built first and destroyed last, and the
// pointer the board receives stays valid for the board's whole life.
GameControl4::GameControl4() : session_(Modes::Game4()), board_(this, &session_) {}

void GameControl4::Load(const eng::DescReader& r) {
  gap = r.Float("gap", gap);
  // Emptied first, so loading a second time replaces the palette instead of extending it.
  colors.clear();
  for (const std::string& hex : r.Strings("colors")) colors.push_back(Common::Utils::HexToColor(hex));
  dotItemName = r.String("dotItem", dotItemName);
  wallName = r.String("wall", wallName);
}

// --- lifecycle

void GameControl4::Awake() {
  // The scene being left may still hold its controller for the rest of the frame.
  GetWorld().TakeInstance(this);
  // GetPos asks the board, so the loaded gap has to be copied before Start places cells.
  board_.gap = gap;
  UIGame::SetActiveGame(this);
  EconomyHooks::RefreshPropsHook() = [] { ZarResFrame::UIMgr::GetUI<UIGame>().RefreshProps(); };
  Common::BaseGameModel::Instance().RegisterDataUpdate(this);
}

void GameControl4::Start() {
  colorSprites.clear();
  for (int i = 1; i <= kColorSprites; ++i)
    colorSprites.push_back(std::string(kAtlas) + "/Dot_" + std::to_string(i));
  const int level = Modes::Game4().ChosenLevel(GamePrefs::Instance());
  UIGame::Open(level, MainGameType::Game3);
  LevelDataPtr data = LevelMgr4::Instance().LoadLevel(level);
  if (!data) eng::LogError(std::string(kName) + ": level " + std::to_string(level) + " cannot be played");
  // On any result but Ok the start ends here: no cells or walls are built and fitIn_ stays 0, so
  // Update does not start a fit.
  if (board_.InitGame(std::move(data)) != Game4InitResult::Ok) {
    levelMissing_ = true;
    LeaveForMissingLevel();
    return;
  }
  BuildBoard();
  OnRefresh();
  // The width is one gap plus the board's, the height six gaps plus the board's. For 5 by 5 cells
  // at a gap of 0.7 that gives 4.2 by 7.7 units. The depth is left as it was.
  if (Common::CameraMgr* cam = Common::CameraMgr::Instance())
    cam->SetBounds({gap + gap * board_.width(), kBoundsRows * gap + gap * board_.height(), cam->GetSize().z});
  // The in-game screen lays its furniture out on the coming frames.
  fitIn_ = kFitAfterFrames;
}

// Rows count upwards, so the top left cell is in row height - 1 and the bottom right one in row 0.
// The margin widens the rectangle from the cells' centres to their outer edges.
void GameControl4::FitBoard() {
  const Point topLeft{0, board_.height() - 1}, bottomRight{board_.width() - 1, 0};
  FitBoardBetweenBars(GetWorld(), BoardRect(GetPos(topLeft), GetPos(bottomRight), kBoardMargin * gap));
}

void GameControl4::OnDestroy() {
  Common::BaseGameModel::Instance().UnRegisterDataUpdate(this);
  // The next scene's controller may already have registered itself, so the active game is cleared
  // only if it is still this one. The hook below is likewise cleared only when the instance was
  // released.
  if (UIGame::ActiveGame() == this) UIGame::SetActiveGame(nullptr);
  if (GetWorld().ReleaseInstance(this)) EconomyHooks::RefreshPropsHook() = nullptr;
}

void GameControl4::UpdateData(int32_t code) {
  RefitMainCamera(GetWorld(), code);
  // While fitIn_ is counting down the fit is left to Update, which runs it once the screen has
  // been laid out.
  if (board_.levelData() && fitIn_ == 0) FitBoard();
}

// --- building

eng::Color GameControl4::ColorOf(int32_t c) const {
  // An empty palette gives white. Otherwise the number is clamped into the list: with 8 colours,
  // number 9 takes entry 7 and -1 takes entry 0.
  if (colors.empty()) return eng::Color(1, 1, 1, 1);
  return colors[static_cast<size_t>(std::clamp<int32_t>(c, 0, static_cast<int32_t>(colors.size()) - 1))];
}

void GameControl4::BuildBoard() {
  ResGameMgr* pool = ResGameMgr::Instance();
  const bool marks = GamePrefs::Instance().ColorBlindMarks();
  // One slot per grid position, holes included, so that a cell index can be used directly. Slots
  // that get no item stay empty, and readers have to test for that.
  dotItems_.assign(static_cast<size_t>(board_.width() * board_.height()), {});
  for (const auto& [index, p] : board_.index_wh()) {
    eng::GameObject* o = pool ? pool->GetItem(dotItemName) : nullptr;
    DotItem* item = o ? o->GetComponent<DotItem>() : nullptr;
    if (!item) {
      if (o) eng::LogError(std::string(kName) + ": the cell template has no DotItem");
      continue;
    }
    o->SetParent(&Owner());
    o->SetActive(true);
    const DotData& data = *board_.DataAt(p);
    DotLook look;
    look.gap = gap;
    look.color = ColorOf(data.lineColor);
    // Colour c uses entry c, or the last entry beyond the list.
    const int sprite = std::min(data.lineColor, kColorSprites - 1) + 1;
    look.dotSprite = colorSprites[static_cast<size_t>(sprite - 1)];
    if (marks) look.markSprite = std::string(kAtlas) + "/Mark_" + std::to_string(sprite);
    look.stoneSprite =
        std::string(kAtlas) + "/stone" + std::to_string(Common::Utils::RandomRange(1, kStones + 1));
    item->Init(data, p, look);
    const eng::Vec2 at = GetPos(p);
    o->SetLocalPosition({at.x, at.y, 0});
    dotItems_[static_cast<size_t>(index)] = item;
  }

  walls_.clear();
  for (const auto& [a, b] : board_.Walls()) {
    eng::GameObject* o = pool ? pool->GetItem(wallName) : nullptr;
    // A failed fetch would fail for the remaining walls as well, so the loop stops. The board is
    // then played without the wall objects, since the rules do not depend on them.
    if (!o) break;
    o->SetParent(&Owner());
    o->SetActive(true);
    o->SetName("Wall " + a.ToString() + " " + b.ToString());
    const eng::Vec2 pa = GetPos(a), pb = GetPos(b);
    // The wall sits at the midpoint of the two centres: cells at x = 0 and x = 0.7 put it at 0.35.
    // Two cells in the same column lie one above the other, so their wall is turned by 90 degrees.
    o->SetLocalPosition({(pa.x + pb.x) / 2, (pa.y + pb.y) / 2, kWallDepth});
    o->SetLocalRotation(a.col == b.col ? 90.f : 0.f);
    o->SetLocalScale({gap, gap, 1});
    walls_.push_back(o->Ref());
  }
}

// Cells are stored row by row: on a board 5 wide, (2, 3) is slot 3 * 5 + 2 = 17. The second size
// check covers calls made before BuildBoard has filled the list.
DotItem* GameControl4::GetDotItem(int32_t w, int32_t h) const {
  if (w < 0 || h < 0 || w >= board_.width() || h >= board_.height()) return nullptr;
  const size_t i = static_cast<size_t>(h * board_.width() + w);
  return i < dotItems_.size() ? dotItems_[i].get() : nullptr;
}

void GameControl4::ShowLine(int index) {
  const LevelDataPtr& level = board_.levelData();
  if (!level || index < 0 || index >= static_cast<int>(level->lines.size())) return;
  const std::vector<int32_t>& line = level->lines[static_cast<size_t>(index)];
  // Each cell draws the half towards its successor, so the loop ends one short and the path's last
  // cell is left as it is. A path of one cell draws nothing.
  for (size_t i = 0; i + 1 < line.size(); ++i) {
    const Point a = level->PointOf(line[i]), b = level->PointOf(line[i + 1]);
    if (DotItem* item = GetDotItem(a)) item->ShowLine(GetLineDir(a, b), gap, ColorOf(index));
  }
}

void GameControl4::ShowAllLine() {
  for (int i = 0; i < board_.lineCount(); ++i) ShowLine(i);
}

// --- input

void GameControl4::Update() {
  // Start sets the counter to 2, so the first Update only lowers it to 1 and the second one fits
  // the board. At 0 the test fails and the fit is not repeated.
  if (fitIn_ > 0 && --fitIn_ == 0) FitBoard();
  board_.Tick(ReadGridInput(GetWorld()));
}

// --- what the board reports

void GameControl4::PlayGuide(int guide) {
  Guide* g = Guide::Instance();
  const LevelDataPtr& level = board_.levelData();
  if (!g || !level) return;
  // The hand drags the level's first path from its first dot to its last.
  std::vector<eng::Vec2> track;
  for (int32_t index : level->lines.front()) track.push_back(GetPos(level->PointOf(index)));
  g->SetTrack(std::move(track));
  g->PlayGuide(guide);
}

void GameControl4::Refresh2Star(int cellCount) {
  ZarResFrame::UIMgr::GetUI<UIGame>().Refresh2Star(cellCount);
}

// Redraws the whole board from its current state. Cells whose direction is None have their
// half-lines hidden, so erased paths disappear without separate bookkeeping. The empty check
// allows a refresh that arrives before the cells exist.
void GameControl4::OnRefresh() {
  for (const auto& [index, p] : board_.index_wh()) {
    DotItem* item = dotItems_.empty() ? nullptr : dotItems_[static_cast<size_t>(index)].get();
    if (!item) continue;
    const CellLine& line = board_.LineOf(p);
    item->ShowLine(line.dir, gap, ColorOf(line.lineColor));
  }
}

void GameControl4::OnHeightLight(const Point& dot) {
  // The tutorial has done its job once the player has started a path.
  if (Guide* g = Guide::Instance(); g && g->IsPlaying()) g->Stop();
  if (DotItem* item = GetDotItem(dot)) item->HeightLight();
}

void GameControl4::OnClearHeightLight(const Point& dot) {
  if (DotItem* item = GetDotItem(dot)) item->ClearHeightLight();
}

// The colour is not needed here, because Init has already tinted the hint mark with the cell's own
// colour.
void GameControl4::OnHint(const Point& cell, int32_t /*lineColor*/) {
  if (DotItem* item = GetDotItem(cell)) item->Hint();
}

void GameControl4::OnWinNext() {
  ZarResFrame::UIMgr::CloseUI<UIGame>();
  UIWin::NewOpen();
}

void RegisterGame4Components(eng::ComponentRegistry& registry) {
  registry.Register<GameControl4>("Game4.GameControl4");
  registry.Register<DotItem>("Game4.DotItem");
}

}  // namespace Game
