// The Game 1 board on small levels written inline: taking points, one-way and double lines, the
// dead end, the win and its stars, the press that starts on a control, hints and undo. The board
// runs on a recording session: no window, no store, no singleton.
#include "game/modes/game1/rules/game1_board.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "game/modes/grid/star_countdown.h"
#include "game/modes/level_mgr.h"

namespace Game {
namespace {

// One record: start, end, solution number, pathTag (2: double), direction (2: one-way).
std::string R(int start, int end, int sol, int pathTag = 1, int direction = 0) {
  return "{\"startingGridPosition\":" + std::to_string(start) + ",\"endGridPositon\":" + std::to_string(end) +
         ",\"solutionPosition\":" + std::to_string(sol) + ",\"pathTag\":" + std::to_string(pathTag) +
         ",\"direction\":" + std::to_string(direction) + ",\"solutions\":\"\"}";
}

std::string Records(const std::vector<std::string>& records) {
  std::string s = "[";
  for (size_t i = 0; i < records.size(); ++i) s += (i ? "," : "") + records[i];
  return s + "]";
}

// One frame of the finger.
Game1Input Frame(bool began, bool pressed, bool released, eng::Vec2 at = {}, float dt = 0.f,
                 bool over = false) {
  Game1Input in;
  in.pressBegan = began;
  in.pressed = pressed;
  in.released = released;
  in.worldPos = at;
  in.dt = dt;
  in.overControl = over;
  return in;
}

// The game around the board, kept in plain fields.
class RecordingSession : public Game1Session {
 public:
  void PlaySound(int id) override { sounds.push_back(id); }
  void Vibrate(int ms) override { vibrations.push_back(ms); }
  void Notice(std::string_view key) override { notices.emplace_back(key); }
  void MyLog(std::string_view id, std::string_view name, int value) override {
    logs.push_back(std::string(id) + "/" + std::string(name) + "/" + std::to_string(value));
  }
  void PlayWithdrawInterstitial() override { ++withdrawAds; }
  std::vector<eng::Color> ColorTheme(int key) override {
    themeKeys.push_back(key);
    return theme;
  }
  int Random(int minInclusive, int maxExclusive) override {
    return nextRandom.empty() ? minInclusive : std::clamp(Take(), minInclusive, maxExclusive - 1);
  }
  int HintProps() override { return props; }
  void SpendHintProp() override { props = std::max(0, props - 1); }
  int Coins() override { return coins; }
  void SpendCoins(int count) override {
    coins -= count;
    ++coinRefreshes;
  }
  int LevelStars(int level) override { return stars[level]; }
  void StoreStars(int level, int value) override { stars[level] = value; }
  int BestStepCount(int level) override { return bestLines[level]; }
  void StoreBestStepCount(int level, int count) override {
    bestLines[level] = count;
    ++newBests;
  }
  void ReportWin(int level) override { wonLevels.push_back(level); }

  std::vector<int> sounds;
  std::vector<int> vibrations;
  std::vector<std::string> notices;
  std::vector<std::string> logs;
  int withdrawAds = 0;
  std::vector<eng::Color> theme;
  std::vector<int> themeKeys;
  std::vector<int> nextRandom;  // answers of Random, first to last
  int props = 0;
  int coins = 0;
  int coinRefreshes = 0;
  std::map<int, int> stars;
  std::map<int, int> bestLines;
  int newBests = 0;
  std::vector<int> wonLevels;

 private:
  int Take() {
    const int v = nextRandom.front();
    nextRandom.erase(nextRandom.begin());
    return v;
  }
};

class RecordingView : public Game1BoardListener {
 public:
  void PlayGuide(int guide) override { guides.push_back(guide); }
  void Refresh2Star(int pointCount) override { starCounts.push_back(pointCount); }
  void OnPointTaken(const Game1Point& point, int noteSound) override {
    taken.push_back(point.num);
    notes.push_back(noteSound);
  }
  void OnDragLineShown(bool shown) override { dragShown.push_back(shown); }
  void OnDeadEnd(const Game1Point& point) override { deadEnds.push_back(point.num); }
  void OnWin(int stars) override { wins.push_back(stars); }
  void OnLinePass(const Game1Line& line, bool fullyTraced) override {
    passes.push_back({line.key, fullyTraced});
  }
  void OnLineUnpass(const Game1Line& line) override { unpasses.push_back(line.key); }
  void OnWinNext() override { ++winNext; }
  void OnHintMarker(const Game1Point& point, HintMarker marker) override {
    markers.push_back({point.num, marker});
  }
  void OnHintStarsLaunch() override { ++starsLaunched; }

  std::vector<int> guides, starCounts, taken, notes, deadEnds, wins;
  std::vector<bool> dragShown;
  std::vector<std::pair<int, HintMarker>> markers;
  std::vector<std::pair<std::string, bool>> passes;
  std::vector<std::string> unpasses;
  int winNext = 0;
  int starsLaunched = 0;
};

class BoardTest : public ::testing::Test {
 protected:
  // Builds `records` as level `level` on a fresh board.
  Game1Board& Load(const std::vector<std::string>& records, int level = 7) {
    board_ = std::make_unique<Game1Board>(&view_, &services_);
    LevelData1Ptr data = LevelMgr::ParseLevel1(level, Records(records));
    EXPECT_NE(data, nullptr);
    EXPECT_EQ(board_->InitGame(data), Game1InitResult::Ok);
    return *board_;
  }

  void Press(eng::Vec2 at, bool overControl = false) {
    board_->Tick(Frame(true, true, false, at, 0.f, overControl));
  }
  void Slide(eng::Vec2 at) { board_->Tick(Frame(false, true, false, at)); }
  void Release() { board_->Tick(Frame(false, false, true)); }
  eng::Vec2 At(int num) const { return board_->GetGridDicPos(num); }
  // One press through the points `nums`, then the finger is lifted.
  void Trace(const std::vector<int>& nums) {
    Press(At(nums.front()));
    for (size_t i = 1; i < nums.size(); ++i) Slide(At(nums[i]));
    Release();
  }
  int Cur() const { return board_->curPointItem() ? board_->curPointItem()->num : -1; }
  const Game1Line& Line(const std::string& key) const {
    return board_->Lines()[board_->pp_LineDicData().at(key)];
  }

  RecordingSession services_;
  RecordingView view_;
  std::unique_ptr<Game1Board> board_;
};

TEST_F(BoardTest, GridIsCentredWithRowZeroAtTheTop) {
  Game1Board board(nullptr, &services_);
  struct Case {
    int num;
    eng::Vec2 pos;
  };
  for (const Case& c : std::vector<Case>{
           {0, {-4, 6}}, {8, {4, 6}}, {64, {0, 0}}, {120, {-4, -6}}, {128, {4, -6}}, {12, {-2, 5}}}) {
    SCOPED_TRACE(c.num);
    EXPECT_FLOAT_EQ(board.GetGridDicPos(c.num).x, c.pos.x);
    EXPECT_FLOAT_EQ(board.GetGridDicPos(c.num).y, c.pos.y);
  }
  board.wGap = 2.f;
  EXPECT_FLOAT_EQ(board.GetPos(0, 0).x, -8.f);
  EXPECT_EQ(Game1Board::GetPPKey(34, 12), "12_34");
  EXPECT_EQ(Game1Board::GetPPKey(5, 40), "5_40");
}

TEST_F(BoardTest, SetUpMakesPointsInFirstSeenOrderAndRegistersEveryLine) {
  // 66 is only ever an end point; 65 is named twice.
  Game1Board& board = Load({R(65, 64, 1), R(64, 74, 2, 2), R(74, 66, 3, 1, 2), R(65, 75, 4)}, 1);
  std::vector<int> order;
  for (const Game1Point& p : board.Points()) order.push_back(p.num);
  EXPECT_EQ(order, (std::vector<int>{65, 64, 74, 66, 75}));
  EXPECT_EQ(view_.starCounts, std::vector<int>{5});
  EXPECT_EQ(view_.guides, std::vector<int>{1});  // level 1 plays the tutorial
  EXPECT_EQ(board.pp_LineDic().size(), 4u);
  EXPECT_EQ(board.pp_LineDicData().size(), 4u);
  EXPECT_EQ(board.GetPointItem(74)->dirPoints, std::vector<int32_t>{66});
  // The double line needs two passes; the one-way line runs from 66 to 74 only.
  EXPECT_TRUE(Line("64_74").hasLine2);
  EXPECT_EQ(Line("64_74").PassesNeeded(), 2);
  EXPECT_TRUE(Line("66_74").hasArrow);
  EXPECT_EQ(Line("66_74").PassesNeeded(), 1);
  EXPECT_FALSE(Line("64_65").hasLine2 || Line("64_65").hasArrow);
  for (const Game1Line& l : board.Lines()) EXPECT_EQ(l.count, 0) << l.key;
  EXPECT_EQ(board.curPointItem(), nullptr);

  Load({R(64, 65, 1)}, 2);
  EXPECT_EQ(view_.guides, std::vector<int>{1});  // no tutorial elsewhere
}

TEST_F(BoardTest, NearestPointWithinReachIsTaken) {
  struct Case {
    const char* name;
    eng::Vec2 finger;
    int expected;  // grid number taken, -1 for none
  };
  // 65 (at x 1) is created before 64 (at x 0).
  const std::vector<Case> cases = {
      {"midway tie goes to the first created", {0.5f, 0.f}, 65},
      {"0.69 away is taken", {1.69f, 0.f}, 65},
      {"0.7 away is not", {1.7f, 0.f}, -1},
      {"0.7 away straight below is not", {0.f, -0.7f}, -1},
      {"just inside diagonally", {0.49f, 0.49f}, 64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Load({R(65, 64, 1)});
    Press(c.finger);
    EXPECT_EQ(Cur(), c.expected);
  }
}

TEST_F(BoardTest, OnlyTheNearestPointIsACandidate) {
  // From 54 (0, 1) only 64 (0, 0) is joined; 65 (1, 0) belongs to another line.
  Load({R(54, 64, 1), R(65, 75, 2)});
  Press(At(54));
  Slide({0.55f, 0.f});  // 65 at 0.45 is nearest; 64 at 0.55 would be joinable
  EXPECT_EQ(Cur(), 54);
  EXPECT_EQ(board_->lineCount(), 0);
  Slide({0.3f, 0.f});
  EXPECT_EQ(Cur(), 64);
  EXPECT_EQ(board_->lineCount(), 1);
}

TEST_F(BoardTest, OneWayLinesAndTheDeadEnd) {
  // 12 -> 34 one-way; 35 - 34 either way.
  const std::vector<std::string> level = {R(12, 34, 1, 1, 2), R(34, 35, 2)};

  Load(level);
  Trace({12, 34});
  EXPECT_EQ(Cur(), 34);
  EXPECT_EQ(board_->lineCount(), 1);
  EXPECT_TRUE(Line("12_34").Traced());

  // Backwards is refused silently, and a first point with only an incoming one-way line gives
  // no notice by itself.
  Load(level);
  Trace({34, 12});
  EXPECT_EQ(Cur(), 34);
  EXPECT_EQ(board_->lineCount(), 0);
  EXPECT_TRUE(services_.notices.empty());

  // From 35 to 34 leaves only the backwards line at 34: stuck.
  Load(level);
  Trace({35, 34});
  EXPECT_EQ(Cur(), 34);
  EXPECT_EQ(services_.notices, std::vector<std::string>{"no_point"});
  EXPECT_EQ(services_.vibrations, std::vector<int>{100});
  EXPECT_EQ(services_.sounds.back(), 2);
  EXPECT_EQ(services_.logs, std::vector<std::string>{"Level/Fail/7"});
  EXPECT_EQ(view_.deadEnds, std::vector<int>{34});
  EXPECT_FALSE(board_->IsGameEnd());
  EXPECT_EQ(board_->pp_LineDic().count("12_34"), 1u);
}

TEST_F(BoardTest, DoubleLineNeedsTwoPasses) {
  Load({R(64, 65, 1, 2), R(64, 74, 3)});
  Trace({64, 65});
  const Game1Line& line = Line("64_65");
  EXPECT_EQ(line.count, 1);
  EXPECT_FALSE(line.Traced());
  EXPECT_EQ(view_.passes, (std::vector<std::pair<std::string, bool>>{{"64_65", false}}));
  EXPECT_EQ(board_->pp_LineDic().count("64_65"), 1u);
  EXPECT_EQ(board_->lineCount(), 0);

  Trace({65, 64});
  EXPECT_EQ(line.count, 2);
  EXPECT_TRUE(line.Traced());
  EXPECT_EQ(view_.passes.back(), (std::pair<std::string, bool>{"64_65", true}));
  EXPECT_EQ(board_->pp_LineDic().count("64_65"), 0u);
  EXPECT_EQ(board_->lineCount(), 1);
  // A traced line cannot be taken a third time.
  Trace({64, 65});
  EXPECT_EQ(Cur(), 64);
}

TEST_F(BoardTest, NoDeadEndTestAfterTheFirstPassOfADoubleLine) {
  // A one-way double line 64 -> 65: after its first pass 65 can only go back against the arrow,
  // which a dead-end test would report.
  Load({R(64, 65, 1, 2, 2), R(70, 71, 2)});
  Trace({64, 65});
  EXPECT_EQ(Cur(), 65);
  EXPECT_TRUE(services_.notices.empty());
}

TEST_F(BoardTest, LastLineWinsWithoutADeadEndTest) {
  Load({R(64, 65, 1), R(65, 66, 2)});
  Trace({64, 65, 66});
  EXPECT_TRUE(board_->IsGameEnd());
  EXPECT_TRUE(services_.notices.empty());
  EXPECT_EQ(services_.sounds.back(), 15);
  EXPECT_EQ(services_.vibrations, std::vector<int>{50});
  EXPECT_EQ(services_.logs, std::vector<std::string>{"Level/Win/7"});
  EXPECT_EQ(view_.wins, std::vector<int>{3});
  EXPECT_EQ(services_.stars[7], 3);
  EXPECT_FALSE(view_.dragShown.back());
  EXPECT_FALSE(board_->PD_IsWithdraw());

  // Input is ignored; one second later the outcome is handed on, once.
  board_->Tick(Frame(false, true, false, At(64), 0.5f));
  EXPECT_EQ(view_.winNext, 0);
  EXPECT_TRUE(services_.wonLevels.empty());
  board_->Tick(Frame(false, false, false, {}, 0.5f));
  board_->Tick(Frame(false, false, false, {}, 0.5f));
  EXPECT_EQ(view_.winNext, 1);
  EXPECT_EQ(services_.wonLevels, std::vector<int>{7});
  EXPECT_EQ(Cur(), 66);
}

TEST_F(BoardTest, StoredStarsOnlyImprove) {
  struct Case {
    int stored;
    int timeStarCount;
    int expected;
  };
  for (const Case& c : std::vector<Case>{{3, 0, 3}, {1, 1, 2}, {0, 2, 3}, {2, 2, 3}}) {
    SCOPED_TRACE(c.stored * 10 + c.timeStarCount);
    services_.stars[7] = c.stored;
    Load({R(64, 65, 1)});
    board_->timeStarCount = c.timeStarCount;
    Trace({64, 65});
    EXPECT_EQ(services_.stars[7], c.expected);
  }
}

TEST_F(BoardTest, NotesRiseWrapAfterEightAndRestartOnRelease) {
  // A row of nine points, down to 78 and left to 77.
  std::vector<std::string> level;
  for (int c = 0; c < 8; ++c) level.push_back(R(60 + c, 61 + c, c + 1));
  level.push_back(R(68, 78, 9));
  level.push_back(R(78, 77, 10));
  Load(level);
  Trace({60, 61, 62, 63, 64, 65, 66, 67, 68, 78});
  EXPECT_EQ(view_.notes, (std::vector<int>{4, 5, 6, 7, 8, 9, 10, 11, 4, 5}));
  EXPECT_EQ(board_->connectPoint(), 0);
  Trace({77});
  EXPECT_EQ(view_.notes.back(), 4);
  // Each traced line also plays sound 1.
  EXPECT_EQ(std::count(services_.sounds.begin(), services_.sounds.end(), 1), 10);
}

TEST_F(BoardTest, PressBegunOnAControlTracesNothingUntilPressedAgain) {
  Load({R(64, 65, 1), R(65, 66, 2)});
  Press(At(64), /*overControl=*/true);
  Slide(At(64));
  Slide(At(65));
  EXPECT_EQ(Cur(), -1);
  EXPECT_TRUE(board_->isDownUI());
  Release();
  EXPECT_FALSE(board_->isDownUI());
  Press(At(64));
  EXPECT_EQ(Cur(), 64);
  EXPECT_EQ(view_.dragShown, (std::vector<bool>{false, true, true}));
  // The path survives lifting the finger: the next press continues it wherever it lands.
  Release();
  Press({3.f, 3.f});
  Slide(At(65));
  EXPECT_EQ(Cur(), 65);
}

TEST_F(BoardTest, LineCountBeyondTheBestIsStored) {
  services_.bestLines[7] = 1;
  Load({R(64, 65, 1), R(65, 66, 2), R(66, 67, 3)});
  Trace({64, 65});  // 1 line: not beyond the best
  EXPECT_EQ(services_.newBests, 0);
  Trace({65, 66});
  EXPECT_EQ(services_.bestLines[7], 2);
  EXPECT_EQ(services_.newBests, 1);
  board_->Withdraw();  // undo never lowers the best
  EXPECT_EQ(services_.bestLines[7], 2);
  Trace({65, 66, 67});
  EXPECT_EQ(services_.bestLines[7], 3);
  EXPECT_EQ(services_.newBests, 2);
}

TEST_F(BoardTest, MissingOrDamagedLevelGivesNoLevel) {
  struct Case {
    const char* name;
    std::optional<std::string> text;
  };
  for (const Case& c : std::vector<Case>{{"missing", std::nullopt}, {"not JSON", "@@@"}}) {
    SCOPED_TRACE(c.name);
    eng::LogCapture quiet;
    LevelMgr levels;
    levels.SetTextSource([&c](const std::string&, const std::string&) { return c.text; });
    Game1Board board(&view_, &services_);
    EXPECT_EQ(board.InitGame(levels.LoadLevel1(3)), Game1InitResult::NoLevel);
    board.Tick(Frame(true, true, false));
    EXPECT_EQ(board.curPointItem(), nullptr);
    EXPECT_FALSE(board.PD_IsCanHint());
    EXPECT_EQ(board.RequestHint(), HintRequestResult::None);
    EXPECT_FALSE(board.Withdraw());
  }
  Game1Board board(&view_, &services_);
  EXPECT_EQ(board.InitGame(LevelData1Ptr{}), Game1InitResult::NoLevel);
}

// --- hints

TEST_F(BoardTest, HintsRevealTheSolutionAndStopAfterRecordsPlusOne) {
  Load({R(65, 66, 2), R(64, 65, 1), R(66, 76, 3)});
  services_.props = 10;
  std::vector<int> revealed;
  bool isOne = false;
  while (board_->PD_IsCanHint()) {
    ASSERT_TRUE(board_->Hint(isOne));
    EXPECT_EQ(isOne, revealed.empty());
    revealed.push_back(board_->hint_Points().back());
  }
  EXPECT_EQ(revealed, (std::vector<int>{64, 65, 66, 76}));
  EXPECT_FALSE(board_->Hint(isOne));
  EXPECT_EQ(services_.props, 6);
  EXPECT_EQ(view_.starsLaunched, 1);
  EXPECT_EQ(board_->GetNextPoint(3)->num, 76);
  EXPECT_EQ(board_->GetNextPoint(4), nullptr);
}

TEST_F(BoardTest, MissingSolutionNumberRetracesThePreviousRecordAndMarkersFollow) {
  // Number 4 is the second pass over the double line 66 - 76.
  Load({R(64, 65, 1), R(65, 66, 2), R(66, 76, 3, 2), R(66, 67, 5)});
  bool isOne = false;
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(board_->Hint(isOne));
  EXPECT_EQ(board_->hint_Points(), (std::vector<int32_t>{64, 65, 66, 76, 66}));
  using M = HintMarker;
  const std::vector<std::pair<int, HintMarker>> expected = {
      {64, M::Start}, {65, M::End},      {66, M::End}, {65, M::ClearEnd},
      {76, M::End},   {66, M::ClearEnd}, {66, M::End}, {76, M::ClearEnd}};
  EXPECT_EQ(view_.markers, expected);
  EXPECT_TRUE(board_->GetPointItem(66)->endMarker);
  EXPECT_FALSE(board_->GetPointItem(76)->endMarker);
  EXPECT_TRUE(board_->GetPointItem(64)->startMarker);
  // The hints reach the end of the whole path: its last point is the end of record 5, one more
  // than the record count allows on a level without double lines.
  ASSERT_TRUE(board_->PD_IsCanHint());
  ASSERT_TRUE(board_->Hint(isOne));
  EXPECT_EQ(board_->hint_Points().back(), 67);
  EXPECT_FALSE(board_->PD_IsCanHint());
}

TEST_F(BoardTest, HintRequestSpendsPropsThenCoinsElseOffersCoins) {
  struct Case {
    int props, coins;
    HintRequestResult result;
    int propsAfter, coinsAfter;
    size_t revealed;
  };
  const std::vector<Case> cases = {
      {5, 200, HintRequestResult::Revealed, 3, 200, 2},
      {1, 200, HintRequestResult::Revealed, 0, 200, 2},
      {0, 150, HintRequestResult::Revealed, 0, 50, 2},
      {0, 50, HintRequestResult::OpenCoinOffer, 0, 50, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.props) + " props, " + std::to_string(c.coins) + " coins");
    Load({R(64, 65, 1), R(65, 66, 2), R(66, 67, 3)});
    services_.props = c.props;
    services_.coins = c.coins;
    EXPECT_EQ(board_->RequestHint(), c.result);
    EXPECT_EQ(services_.props, c.propsAfter);
    EXPECT_EQ(services_.coins, c.coinsAfter);
    EXPECT_EQ(board_->hint_Points().size(), c.revealed);
  }
  // Later hints reveal one point each; none left: nothing spent.
  Load({R(64, 65, 1)});
  services_.props = 5;
  EXPECT_EQ(board_->RequestHint(), HintRequestResult::Revealed);
  EXPECT_EQ(board_->hint_Points().size(), 2u);
  EXPECT_EQ(board_->RequestHint(), HintRequestResult::None);
  EXPECT_EQ(services_.props, 3);
}

TEST_F(BoardTest, HintStarsTakeTurns) {
  Load({R(64, 65, 1)});
  EXPECT_EQ(board_->NextHintStar(0), -1);
  std::vector<int> order;
  for (int i = 0; i < 5; ++i) order.push_back(board_->NextHintStar(2));
  EXPECT_EQ(order, (std::vector<int>{0, 1, 0, 1, 0}));
}

// --- undo

TEST_F(BoardTest, UndoTakesBackDoubleLinePassesOneAtATime) {
  Load({R(64, 65, 1, 2), R(64, 74, 3)});
  Trace({64, 65, 64});
  ASSERT_EQ(board_->lineCount(), 1);
  const Game1Line& line = Line("64_65");

  ASSERT_TRUE(board_->Withdraw());  // the second pass: the key comes back
  EXPECT_EQ(Cur(), 65);
  EXPECT_EQ(board_->lineCount(), 0);
  EXPECT_EQ(board_->pp_LineDic().count("64_65"), 1u);
  EXPECT_EQ(line.count, 1);
  EXPECT_EQ(view_.unpasses, std::vector<std::string>{"64_65"});
  EXPECT_TRUE(board_->GetPointItem(65)->fx);
  EXPECT_FALSE(board_->GetPointItem(64)->fx);

  ASSERT_TRUE(board_->Withdraw());  // the first pass: the key stays, no pass is left on the line
  EXPECT_EQ(Cur(), 64);
  EXPECT_EQ(board_->lineCount(), 0);
  EXPECT_EQ(line.count, 0);
  EXPECT_EQ(view_.unpasses.size(), 2u);

  ASSERT_TRUE(board_->Withdraw());  // the first point
  EXPECT_EQ(board_->curPointItem(), nullptr);
  EXPECT_FALSE(board_->PD_IsWithdraw());
  EXPECT_FALSE(board_->Withdraw());
  EXPECT_EQ(services_.withdrawAds, 3);

  // With no current point the next touch starts the path anywhere.
  Trace({74});
  EXPECT_EQ(Cur(), 74);
  Trace({74, 64, 65, 64});
  EXPECT_TRUE(board_->IsGameEnd());
}

TEST_F(BoardTest, UndoOfAOneWayLineLeavesItUntracedAndOneWay) {
  Load({R(12, 34, 1, 1, 2), R(34, 35, 2)});
  Trace({12, 34});
  ASSERT_TRUE(board_->Withdraw());
  const Game1Line& line = Line("12_34");
  EXPECT_FALSE(line.Traced());
  EXPECT_EQ(line.count, 0);
  EXPECT_EQ(Cur(), 12);
  EXPECT_EQ(board_->GetPointItem(12)->dirPoints, std::vector<int32_t>{34});
  Trace({12, 34});
  EXPECT_TRUE(line.Traced());
}

// --- stars

TEST_F(BoardTest, CountdownDecidesTheStarsOfAWin) {
  // Ten points in a row: 400 s, the upper star lost at 180 s, the lower one at 340 s.
  std::vector<std::string> level;
  for (int c = 0; c < 8; ++c) level.push_back(R(60 + c, 61 + c, c + 1));
  level.push_back(R(68, 78, 9));
  std::vector<int> path = {60, 61, 62, 63, 64, 65, 66, 67, 68, 78};

  struct Case {
    float seconds;
    int stars;
  };
  for (const Case& c :
       std::vector<Case>{{0.f, 3}, {179.f, 3}, {181.f, 2}, {339.f, 2}, {341.f, 1}, {5000.f, 1}}) {
    SCOPED_TRACE(c.seconds);
    services_.stars[7] = 0;
    view_.starCounts.clear();
    Load(level);
    StarCountdown countdown;
    countdown.SetOnTimeStarCount([this](int n) { board_->timeStarCount = n; });
    ASSERT_EQ(view_.starCounts, std::vector<int>{10});
    countdown.Refresh2Star(view_.starCounts[0]);
    EXPECT_FLOAT_EQ(countdown.totalTime(), 400.f);
    const int frames = static_cast<int>(c.seconds * 60.f + 0.5f);
    for (int f = 0; f < frames; ++f) countdown.Update(1.f / 60.f);
    EXPECT_GE(countdown.timeDown(), 0.f);
    Trace(path);
    ASSERT_TRUE(board_->IsGameEnd());
    EXPECT_EQ(view_.wins.back(), c.stars);
    EXPECT_EQ(services_.stars[7], c.stars);
  }
}

// --- colours

TEST(Game1ColorsTest, DragLineTakesOneThemeColourAndThePointsAndLinesTheRest) {
  const eng::Color red(1, 0, 0), blue(0, 0, 1);
  for (int first : {0, 1}) {
    RecordingSession session;
    session.nextRandom = {first, 0, 0};
    Game1Colors c = Game1Board::PickColors({red, blue}, session);
    const bool dragRed = first == 0;
    EXPECT_EQ(c.dragLineColor, dragRed ? red : blue);
    // Points: the other colour with each channel raised to 0.8.
    EXPECT_EQ(c.pointColor, dragRed ? eng::Color(0.8f, 0.8f, 1) : eng::Color(1, 0.8f, 0.8f));
    EXPECT_EQ(c.bgLineColor, dragRed ? blue : red);
  }
  eng::LogCapture quiet;
  RecordingSession session;
  Game1Colors one = Game1Board::PickColors({eng::Color(0, 1, 0)}, session);
  EXPECT_EQ(one.bgLineColor, eng::Color(0, 1, 0));
  Game1Board::PickColors({}, session);
  // A random source that answers out of range still picks a colour of the theme.
  session.nextRandom = {99, -5, 7};
  Game1Colors clamped = Game1Board::PickColors({red, blue}, session);
  EXPECT_EQ(clamped.dragLineColor, blue);
  EXPECT_EQ(clamped.bgLineColor, red);
}

TEST_F(BoardTest, ColoursComeFromAThemeOfTheSession) {
  services_.theme = {eng::Color(1, 0, 0), eng::Color(0, 0, 1)};
  services_.nextRandom = {5, 1, 0, 0};  // theme 5, then the drag line takes blue
  Load({R(64, 65, 1)});
  board_->SetColor();
  EXPECT_EQ(services_.themeKeys, std::vector<int>{5});
  EXPECT_EQ(board_->Colors().dragLineColor, eng::Color(0, 0, 1));
  EXPECT_EQ(board_->Colors().bgLineColor, eng::Color(1, 0, 0));
}

}  // namespace
}  // namespace Game
