// Game 4's board on small inline levels: the set-up, drawing from a dot, taking a path up, the
// cuts, the refusals (stones, walls, dots, skipped cells), the joins and the solved test, the
// notes, the hints, the win and what it stores, and what a finger does between frames. A
// recording session and listener stand in for the game around the board.
#include "game/modes/game4/rules/game4_board.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "game/modes/game4/levels/level_file4.h"

namespace {

using Game::CellLine;
using Game::Game4Board;
using Game::HintRequestResult;
using Game::LineDir;
using Game::Point;
using Path = std::vector<Point>;

Game::LevelDataPtr Level(const std::string& line, int number = 5) {
  std::string error;
  Game::LevelDataPtr level = Game::ParseLevel4Line(number, line, "test", &error);
  EXPECT_NE(level, nullptr) << error;
  return level;
}

// 3 x 2: a wall between (1,0) and (1,1), a stone on (2,1); colour 0 along the bottom row, colour 1
// the two dots (0,1) and (1,1), side by side.
constexpr const char* kSmall = "1,3:2,1|4,5;0,1,2;3,4";
// 3 x 3, one path a row.
constexpr const char* kRows = "1,3;0,1,2;3,4,5;6,7,8";
// kRows with a wall between (1,1) and (1,2).
constexpr const char* kRowsWall = "1,3,4|7;0,1,2;3,4,5;6,7,8";
// 3 x 2: colour 0's dots (0,0) and (1,0) side by side, its path round through (0,1) and (1,1);
// colour 1 the right column.
constexpr const char* kHook = "1,3:2;0,3,4,1;2,5";
// 7 x 2: two rows of inner 5, the second drawn from the right.
constexpr const char* kLong = "1,7:2;0,1,2,3,4,5,6;13,12,11,10,9,8,7";

struct Session : Game::GridSession {
  std::vector<int> sounds, vibrations;
  int logs = 0;
  int props = 0, coins = 0, stars = 0, passed = 0, reported = 0, storedStars = 0;
  void PlaySound(int id) override { sounds.push_back(id); }
  void Vibrate(int ms) override { vibrations.push_back(ms); }
  void MyLog(std::string_view, std::string_view, int) override { ++logs; }
  int HintProps() override { return props; }
  void SpendHintProp() override { props = std::max(0, props - 1); }
  int Coins() override { return coins; }
  void SpendCoins(int count) override { coins -= count; }
  int LevelStars(int) override { return stars; }
  void StoreStars(int, int s) override {
    stars = s;
    ++storedStars;
  }
  void StorePassed(int level) override { passed = std::max(passed, level); }
  void ReportWin(int level) override { reported = level; }
};

struct Listener : Game::Game4BoardListener {
  std::vector<std::string> events;
  int countdown = 0, guide = 0, wonStars = -1, winNext = 0, refreshes = 0;
  void PlayGuide(int g) override { guide = g; }
  void Refresh2Star(int count) override { countdown = count; }
  void OnRefresh() override { ++refreshes; }
  void OnHeightLight(const Point& p) override { events.push_back("light " + p.ToString()); }
  void OnClearHeightLight(const Point& p) override { events.push_back("clear " + p.ToString()); }
  void OnHint(const Point& p, int32_t color) override {
    events.push_back("hint " + p.ToString() + " " + std::to_string(color));
  }
  void OnWin(int s) override { wonStars = s; }
  void OnWinNext() override { ++winNext; }
};

class Game4BoardTest : public ::testing::Test {
 protected:
  Game4Board& Play(const std::string& line, int number = 5) {
    EXPECT_EQ(board.InitGame(Level(line, number)), Game::Game4InitResult::Ok);
    return board;
  }
  // One stroke by cells: a touch on each, then the release.
  void Stroke(const Path& cells) {
    for (const Point& p : cells) board.Touch(p);
    board.Release();
  }
  Path PathOf(Point dot) { return board.dotLineDic().at(dot); }

  Session session;
  Listener listener;
  Game4Board board{&listener, &session};
};

TEST_F(Game4BoardTest, SetUpNamesTheCellsPairsHintsStonesAndWalls) {
  Play(kSmall, 1);
  EXPECT_EQ(board.width(), 3);
  EXPECT_EQ(board.height(), 2);
  EXPECT_EQ(board.lineCount(), 2);
  ASSERT_EQ(board.index_wh().size(), 6u);
  EXPECT_EQ(board.index_wh().at(4), (Point{1, 1}));
  int32_t w = -1, h = -1;
  EXPECT_TRUE(board.GetWH(5, w, h));
  EXPECT_EQ((Point{w, h}), (Point{2, 1}));
  EXPECT_FALSE(board.GetWH(6, w, h));
  EXPECT_EQ((Point{w, h}), (Point{0, 0}));
  EXPECT_EQ(board.dotHeadDic().at({0, 0}), (Point{2, 0}));
  EXPECT_EQ(board.dotHeadDic().at({2, 0}), (Point{0, 0}));
  EXPECT_EQ(board.dotHeadDic().at({1, 1}), (Point{0, 1}));
  EXPECT_EQ(board.hintDotItemDic().at({0, 0}), (Path{{1, 0}}));
  EXPECT_TRUE(board.hintDotItemDic().at({0, 1}).empty());
  EXPECT_EQ(board.hintMaxCount(), 1);
  EXPECT_EQ(board.stonePoints(), (Path{{2, 1}}));
  ASSERT_EQ(board.Walls().size(), 1u);
  EXPECT_EQ(board.Walls()[0], (std::pair<Point, Point>{{1, 0}, {1, 1}}));
  EXPECT_TRUE(board.HasWallBetween({1, 1}, {1, 0}));
  // Every dot's path starts with its own cell; nothing is drawn yet but the join of the two
  // side-by-side dots, from the first path's end towards the second's.
  EXPECT_EQ(PathOf({0, 0}), (Path{{0, 0}}));
  EXPECT_EQ(board.LineOf({0, 1}).dir, LineDir::R);
  EXPECT_EQ(board.LineOf({0, 1}).lineColor, 1);
  EXPECT_EQ(board.LineOf({1, 1}).dir, LineDir::None);
  EXPECT_EQ(board.LineOf({0, 0}).dir, LineDir::None);
  EXPECT_EQ(listener.countdown, 6);
  EXPECT_EQ(listener.guide, 3) << "level 1 plays Guide3";
  // Centred, row 0 at the bottom: ((c + 1 - (w + 1) / 2) gap, (r + 1 - (h + 1) / 2) gap).
  EXPECT_FLOAT_EQ(board.GetPos(0, 0).x, -0.7f);
  EXPECT_FLOAT_EQ(board.GetPos(0, 0).y, -0.35f);
  EXPECT_FLOAT_EQ(board.GetPos(2, 1).x, 0.7f);
  EXPECT_FLOAT_EQ(board.GetPos(2, 1).y, 0.35f);
  EXPECT_EQ(board.CellAt({0.69f, 0.3f}), (Point{2, 1}));
  EXPECT_EQ(board.CellAt({1.1f, 0.3f}), std::nullopt);
}

TEST(Game4Directions, LineDirFollowsColumnsFirstThenRows) {
  EXPECT_EQ(Game::GetLineDir({0, 0}, {1, 0}), LineDir::R);
  EXPECT_EQ(Game::GetLineDir({1, 0}, {0, 0}), LineDir::L);
  EXPECT_EQ(Game::GetLineDir({0, 0}, {0, 1}), LineDir::U);
  EXPECT_EQ(Game::GetLineDir({0, 1}, {0, 0}), LineDir::D);
  EXPECT_EQ(Game::GetLineDir({0, 1}, {0, 1}), LineDir::None);
  EXPECT_EQ(Game::GetLineDir({0, 0}, {1, 5}), LineDir::R);
}

TEST(Game4SetUp, AMissingOrHoledLevelIsRefusedOrPlayedAroundItsHole) {
  Game4Board board;
  EXPECT_EQ(board.InitGame(nullptr), Game::Game4InitResult::NoLevel);
  board.Tick({true, true, false, false, {0, 0}, 0.1f});
  EXPECT_FALSE(board.IsGameEnd());

  // 3 x 2 with (1,0) claimed by nothing: logged, and the pairs beside it are solved at once.
  eng::LogCapture log;
  ASSERT_EQ(board.InitGame(Game::MakeLevel4(2, 3, 2, {{0, 3}, {2, 5}}, {}, {4})), Game::Game4InitResult::Ok);
  EXPECT_NE(log.Text().find("data null 1_0"), std::string::npos) << log.Text();
  EXPECT_EQ(board.index_wh().count(1), 0u);
  EXPECT_EQ(board.CellAt(board.GetPos(1, 0)), std::nullopt);
  EXPECT_TRUE(board.IsGameEnd()) << "the hole needs no cover";
}

TEST_F(Game4BoardTest, ADotStartsAPathThatGrowsCellByCellAndJoinsItsPartner) {
  Play(kRows);
  board.Touch({0, 1});
  EXPECT_EQ(board.curHeadDotItem(), (Point{0, 1}));
  EXPECT_EQ(listener.events, (std::vector<std::string>{"light 0_1", "light 2_1"}));
  board.Touch({1, 1});
  EXPECT_EQ(PathOf({0, 1}), (Path{{0, 1}, {1, 1}}));
  // The segment from the dot to (1,1), and the join from (1,1) to the partner.
  EXPECT_EQ(board.LineOf({0, 1}).dir, LineDir::R);
  EXPECT_EQ(board.LineOf({1, 1}).dir, LineDir::R);
  EXPECT_EQ(board.LineOf({1, 1}).lineColor, 1);
  // The path is never extended onto a dot: touching the partner ends the stroke.
  board.Touch({2, 1});
  EXPECT_EQ(board.curHeadDotItem(), std::nullopt);
  EXPECT_EQ(PathOf({0, 1}), (Path{{0, 1}, {1, 1}}));
  EXPECT_FALSE(board.IsGameEnd()) << "two rows are still open";
}

TEST_F(Game4BoardTest, TakingUpCuttingAndShorteningPaths) {
  Play(kRows);
  Stroke({{0, 1}, {1, 1}});
  // Touching the middle of a drawn path and lifting leaves it ending at that cell.
  Stroke({{0, 0}, {1, 0}, {1, 1}, {1, 2}});
  EXPECT_EQ(PathOf({0, 0}), (Path{{0, 0}, {1, 0}, {1, 1}, {1, 2}}));
  EXPECT_EQ(PathOf({0, 1}), (Path{{0, 1}})) << "crossing (1,1) cut colour 1 there";
  Stroke({{1, 1}});
  EXPECT_EQ(PathOf({0, 0}), (Path{{0, 0}, {1, 0}, {1, 1}}));
  EXPECT_EQ(board.LineOf({1, 2}).dir, LineDir::None);
  // Dragging back along the own path shortens it; touching its dot again clears it.
  Stroke({{1, 1}, {1, 0}});
  EXPECT_EQ(PathOf({0, 0}), (Path{{0, 0}, {1, 0}}));
  Stroke({{2, 2}, {1, 2}, {1, 1}, {1, 0}});
  EXPECT_EQ(PathOf({2, 2}), (Path{{2, 2}, {1, 2}, {1, 1}, {1, 0}}));
  EXPECT_EQ(PathOf({0, 0}), (Path{{0, 0}})) << "the other colour's end is cut away with the cell";
  Stroke({{2, 2}});
  EXPECT_EQ(PathOf({2, 2}), (Path{{2, 2}}));
  EXPECT_EQ(board.GetHeadDotItem({1, 1}), std::nullopt);
}

TEST_F(Game4BoardTest, IllegalMovesNeverChangeThePathsAndAllButStonesEndTheStroke) {
  struct Case {
    const char* name;
    const char* level;
    Path stroke;  // the last touch is the illegal one
    Path drawn;   // the first dot's path afterwards
    bool ends;
    const char* line;  // the diagnostic line, if any
  };
  const std::vector<Case> cases = {
      {"wall", kRowsWall, {{0, 0}, {1, 0}, {1, 1}, {1, 2}}, {{0, 0}, {1, 0}, {1, 1}}, true, "wall 1_1 1_2"},
      {"skipped cell", kRows, {{0, 0}, {1, 0}, {1, 2}}, {{0, 0}, {1, 0}}, true, "clear 1_0 1_2"},
      {"diagonal", kRows, {{0, 0}, {1, 1}}, {{0, 0}}, true, "clear 0_0 1_1"},
      {"own dot", kRows, {{0, 0}, {1, 0}, {0, 0}}, {{0, 0}, {1, 0}}, true, nullptr},
      {"another dot", kRows, {{0, 0}, {0, 1}}, {{0, 0}}, true, nullptr},
      {"stone", kSmall, {{2, 0}, {2, 1}}, {{2, 0}}, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Play(c.level);
    eng::LogCapture log;
    for (const Point& p : c.stroke) board.Touch(p);
    EXPECT_EQ(PathOf(c.stroke.front()), c.drawn);
    EXPECT_EQ(board.curHeadDotItem().has_value(), !c.ends);
    if (c.line) {
      EXPECT_NE(log.Text().find(c.line), std::string::npos) << log.Text();
    }
    board.Release();
  }
  // The same two cells without the wall join; after the stone the stroke goes on.
  Play(kRows);
  Stroke({{0, 0}, {1, 0}, {1, 1}, {1, 2}});
  EXPECT_EQ(PathOf({0, 0}).back(), (Point{1, 2}));
  Play(kSmall);
  Stroke({{2, 0}, {2, 1}, {1, 0}});
  EXPECT_EQ(PathOf({2, 0}), (Path{{2, 0}, {1, 0}}));
}

TEST_F(Game4BoardTest, SolvedNeedsEveryPairJoinedAndEveryCellCovered) {
  // Side-by-side dots count as joined without drawing, but two cells are left uncovered.
  Play(kHook);
  EXPECT_FALSE(board.IsGameEnd());
  EXPECT_FALSE(board.PD_IsComplete());
  Stroke({{0, 0}, {0, 1}});
  EXPECT_FALSE(board.PD_IsComplete()) << "(0,1) is not beside (1,0)";
  Stroke({{0, 1}, {1, 1}});
  EXPECT_TRUE(board.IsGameEnd());

  // Two ends beside each other across a wall are not joined, and no join is drawn over it.
  Play("1,3:2,0|3;0,3,4,1;2,5");
  Stroke({{1, 0}, {1, 1}, {0, 1}});
  EXPECT_EQ(PathOf({1, 0}), (Path{{1, 0}, {1, 1}, {0, 1}}));
  EXPECT_EQ(board.LineOf({0, 0}).dir, LineDir::None);
  EXPECT_EQ(board.LineOf({0, 1}).dir, LineDir::None);
  EXPECT_FALSE(board.PD_IsComplete());
  EXPECT_FALSE(board.IsGameEnd());
}

TEST_F(Game4BoardTest, EachStepPlaysTheNextOfEightNotesAcrossStrokes) {
  Play(kLong);
  Stroke({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}});
  Stroke({{6, 1}, {5, 1}, {4, 1}, {3, 1}, {2, 1}});
  EXPECT_EQ(session.sounds, (std::vector<int>{4, 5, 6, 7, 8, 9, 10, 11, 4}));
  EXPECT_EQ(board.connectPoint(), 1);
}

TEST_F(Game4BoardTest, HintsRevealTwoInnerCellsOfEveryPathAPress) {
  Play(kLong);
  session.props = 1;
  EXPECT_EQ(board.hintMaxCount(), 5);
  EXPECT_EQ(board.RequestHint(100), HintRequestResult::Revealed);
  EXPECT_EQ(listener.events,
            (std::vector<std::string>{"hint 1_0 0", "hint 2_0 0", "hint 5_1 1", "hint 4_1 1"}));
  EXPECT_TRUE(board.IsHint({4, 1}));
  EXPECT_EQ(session.props, 0);
  // No prop: 100 coins; too few coins: the offer, and nothing is revealed or spent.
  session.coins = 150;
  EXPECT_EQ(board.RequestHint(100), HintRequestResult::Revealed);
  EXPECT_EQ(session.coins, 50);
  EXPECT_EQ(board.RequestHint(100), HintRequestResult::OpenCoinOffer);
  EXPECT_EQ(board.hintCount(), 4);
  session.props = 5;
  listener.events.clear();
  EXPECT_EQ(board.RequestHint(100), HintRequestResult::Revealed);
  EXPECT_EQ(listener.events, (std::vector<std::string>{"hint 5_0 0", "hint 1_1 1"}));
  EXPECT_FALSE(board.PD_IsCanHint());
  EXPECT_EQ(board.RequestHint(100), HintRequestResult::None);
  EXPECT_EQ(session.props, 4);
}

TEST_F(Game4BoardTest, TheWinStoresProgressAndHandsOverAfterSevenTenthsOfASecond) {
  struct Case {
    int timeStars, stored, passed;
    int wantStars, wantStored;
  };
  for (const Case& c : {Case{2, 0, 0, 3, 3}, Case{0, 0, 9, 1, 1}, Case{1, 3, 2, 2, 3}}) {
    SCOPED_TRACE(c.timeStars);
    session = Session{};
    session.stars = c.stored;
    session.passed = c.passed;
    listener = Listener{};
    Play(kSmall, 5);
    board.timeStarCount = c.timeStars;
    board.Touch({0, 0});
    board.Touch({1, 0});
    ASSERT_TRUE(board.IsGameEnd());
    EXPECT_EQ(session.sounds, (std::vector<int>{4, 15}));
    EXPECT_EQ(session.vibrations, (std::vector<int>{50}));
    EXPECT_EQ(session.passed, std::max(c.passed, 5)) << "only rising";
    EXPECT_EQ(listener.wonStars, c.wantStars);
    EXPECT_EQ(session.stars, c.wantStored) << "only when better";
    EXPECT_EQ(session.logs, 0);
    // Input stops; the hand-over waits 0.7 s.
    board.Tick({true, true, false, false, board.GetPos(0, 1), 0.3f});
    board.Tick({false, true, false, false, board.GetPos(1, 1), 0.3f});
    EXPECT_EQ(PathOf({0, 1}), (Path{{0, 1}}));
    EXPECT_EQ(listener.winNext, 0);
    board.Tick({false, false, true, false, board.GetPos(1, 1), 0.11f});
    EXPECT_EQ(listener.winNext, 1);
    EXPECT_EQ(session.reported, 5);
    EXPECT_TRUE(board.IsWinNextDone());
  }
}

TEST_F(Game4BoardTest, TheFingerIsFollowedAlongItsWayAndScreenControlsKeepTheirPress) {
  Play(kLong);
  auto frame = [&](bool began, bool pressed, bool released, Point at, bool overControl = false) {
    board.Tick({began, pressed, released, overControl, board.GetPos(at), 1 / 60.f});
  };
  // A press that begins on a control is the control's, however far it is dragged.
  eng::LogCapture log;
  frame(true, true, false, {0, 0}, true);
  frame(false, true, false, {3, 0});
  frame(false, false, true, {3, 0});
  EXPECT_EQ(PathOf({0, 0}), (Path{{0, 0}}));
  EXPECT_NE(log.Text().find("点击UI"), std::string::npos);
  // One frame across four cells takes all four; the lift lets both dots' light fade.
  frame(true, true, false, {0, 0});
  frame(false, true, false, {4, 0});
  EXPECT_EQ(PathOf({0, 0}), (Path{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}));
  listener.events.clear();
  frame(false, false, true, {4, 0});
  EXPECT_EQ(board.curHeadDotItem(), std::nullopt);
  EXPECT_EQ(listener.events, (std::vector<std::string>{"clear 0_0", "clear 6_0", "clear 6_1", "clear 0_1"}));
  // A press on an empty cell draws nothing until the finger lifts.
  frame(true, true, false, {2, 1});
  frame(false, true, false, {3, 1});
  frame(false, false, true, {3, 1});
  EXPECT_EQ(PathOf({6, 1}), (Path{{6, 1}}));
}

}  // namespace
