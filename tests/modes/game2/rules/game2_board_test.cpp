// Game 2's board on small inline levels: the path and its cut-back, the refused diagonal, the
// star, the notes, the win and what it stores, the hints and their walk, and what a finger does
// between frames. A recording session and listener stand in for the game around the board.
#include "game/modes/game2/rules/game2_board.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/modes/game2/levels/level_file.h"

namespace {

using Game::Game2Board;
using Game::Game2Cell;
using Game::HintRequestResult;

// A parse failure is recorded with the parser's message and the null level is still returned, so
// the caller must check what InitGame answers: NoLevel for null.
Game::LevelData2Ptr Level(const std::string& json, int number = 5) {
  std::string error;
  Game::LevelData2Ptr level = Game::ParseLevel2Json(number, json, "test", &error);
  EXPECT_NE(level, nullptr) << error;
  return level;
}

// 2 x 2: start top left, round to the bottom left (the star).
constexpr const char* kSquare =
    R"({"w":2,"h":2,"L":[{"x":0,"y":0},{"x":1,"y":0},{"x":1,"y":1},{"x":0,"y":1}]})";
// 3 x 3 with the middle blocked: a ring of 8 cells.
constexpr const char* kRing =
    R"({"w":3,"h":3,"L":[{"x":0,"y":0},{"x":1,"y":0},{"x":2,"y":0},{"x":2,"y":1},{"x":2,"y":2},)"
    R"({"x":1,"y":2},{"x":0,"y":2},{"x":0,"y":1}]})";
// One row of 7 cells.
constexpr const char* kRow =
    R"({"w":7,"h":1,"L":[{"x":0,"y":0},{"x":1,"y":0},{"x":2,"y":0},{"x":3,"y":0},{"x":4,"y":0},)"
    R"({"x":5,"y":0},{"x":6,"y":0}]})";

// The fields are both input and record: a test sets props, coins or stars before playing, and the
// overrides change the same values. Stars and best ignore the level number, so a Session holds the
// progress of one level.
struct Session : Game::GridSession {
  std::vector<int> sounds, vibrations;
  std::vector<std::string> logs;
  int props = 0, coins = 0, stars = 0, best = 0, passed = 0, reported = 0;
  // Keeps every stored count in order, where best keeps only the last.
  std::vector<int> storedBest;
  void PlaySound(int id) override { sounds.push_back(id); }
  void Vibrate(int ms) override { vibrations.push_back(ms); }
  void MyLog(std::string_view id, std::string_view name, int value) override {
    logs.push_back(std::string(id) + "/" + std::string(name) + "/" + std::to_string(value));
  }
  int HintProps() override { return props; }
  void SpendHintProp() override { props = std::max(0, props - 1); }
  int Coins() override { return coins; }
  // Not held at zero as the props are, so overspending would show as a negative count.
  void SpendCoins(int count) override { coins -= count; }
  int LevelStars(int) override { return stars; }
  // Overwrites without comparing, as StoreBestStepCount does. Keeping the better value is the
  // board's work, and a worse one stored by it would show in the tests.
  void StoreStars(int, int s) override { stars = s; }
  int BestStepCount(int) override { return best; }
  void StoreBestStepCount(int, int count) override {
    best = count;
    storedBest.push_back(count);
  }
  void StorePassed(int level) override { passed = std::max(passed, level); }
  void ReportWin(int level) override { reported = level; }
};

// Calls about cells go into one list of strings, so a test checks their order as well as their
// content. The countdown, guide and win calls are kept apart and never appear in that list.
struct Listener : Game::Game2BoardListener {
  std::vector<std::string> events;
  // wonStars starts at -1 so that a win without stars differs from no win; winNext counts calls to
  // catch a second one.
  int countdown = 0, guide = 0, wonStars = -1, winNext = 0;
  static std::string At(const Game2Cell& c) { return std::to_string(c.x) + "," + std::to_string(c.y); }
  void PlayGuide(int g) override { guide = g; }
  void Refresh2Star(int count) override { countdown = count; }
  void OnCellReset(const Game2Cell& c) override { events.push_back("reset " + At(c)); }
  void OnStep(const Game2Cell& a, const Game2Cell& b, int note) override {
    events.push_back("step " + At(a) + ">" + At(b) + " note " + std::to_string(note));
  }
  void OnStarGet(const Game2Cell& c) override { events.push_back("star " + At(c)); }
  void OnWin(int s) override { wonStars = s; }
  void OnWinNext() override { ++winNext; }
  void OnHintLine(const Game2Cell& a, const Game2Cell& b) override {
    events.push_back("hint " + At(a) + ">" + At(b));
  }
  void OnHintDot(const Game2Cell& c) override { events.push_back("dot " + At(c)); }
};

// GoogleTest builds a new fixture for each TEST_F, so no path, note counter or stored value passes
// from one test to the next.
class Board : public ::testing::Test {
 protected:
  // Events from the set-up are dropped, so the lists begin with the test's first action. A failed
  // assertion leaves only this helper, not the test that called it.
  void Load(const char* json, int number = 5) {
    ASSERT_EQ(board_.InitGame(Level(json, number)), Game::Game2InitResult::Ok);
    view_.events.clear();
  }
  // The board is centred, so positions depend on the size of the loaded level: call Load first.
  eng::Vec2 At(int x, int y) const { return board_.GetPos(x, y); }
  // The flags are, in order, pressed in this frame, held, lifted, and on a screen control; the
  // finger's position and the frame time follow. A press is also held in its first frame.
  void Press(int x, int y) { board_.Tick({true, true, false, false, At(x, y), 1 / 60.f}); }
  void Move(int x, int y) { board_.Tick({false, true, false, false, At(x, y), 1 / 60.f}); }
  void Release() { board_.Tick({false, false, true, false, {}, 1 / 60.f}); }
  // The float steps add up inexactly, so the frame count may be one off. Tests leave a margin
  // around the moment they check.
  void Wait(float seconds) {
    for (float t = 0; t < seconds; t += 1 / 60.f) board_.Tick({false, false, false, false, {}, 1 / 60.f});
  }
  std::vector<int> Path() const { return board_.stackPoints(); }

  Session session_;
  Listener view_;
  // Takes the addresses of the two members above, so it stays declared after them: built last,
  // destroyed first.
  Game2Board board_{&view_, &session_};
};

TEST_F(Board, SetUpPlacesTheCellsCentredAndStartsThePathOnTheFirst) {
  ASSERT_EQ(board_.InitGame(Level(kRing, 1)), Game::Game2InitResult::Ok);
  EXPECT_EQ(view_.guide, 2) << "level 1 plays the tutorial";
  EXPECT_EQ(view_.countdown, 8);
  ASSERT_EQ(board_.Cells().size(), 8u);
  // On this 3 x 3 board cell (x, y) stands at (x - 1, 1 - y), so index 4, which is (2, 2), lands
  // on (1, -1).
  EXPECT_EQ(board_.Cells()[0].pos, eng::Vec2(-1, 1));
  EXPECT_EQ(board_.Cells()[4].pos, eng::Vec2(1, -1));
  EXPECT_TRUE(board_.Cells()[7].star);
  EXPECT_FALSE(board_.Cells()[6].star);
  EXPECT_EQ(Path(), std::vector<int>{0});
  ASSERT_EQ(board_.BlockedCells().size(), 1u);
  EXPECT_EQ(board_.BlockedCells()[0], (Game::LevelDatas2{1, 1}));
  EXPECT_EQ(board_.CellAt({0, 0}), -1) << "a blocked cell has no collider";
  // Cell 0 is centred on x = -1 and one unit wide, so its left edge is at -1.5: -1.4 hits and -1.6
  // misses.
  EXPECT_EQ(board_.CellAt({-1.4f, 1.4f}), 0);
  EXPECT_EQ(board_.CellAt({-1.6f, 1.4f}), -1);

  Game2Board other;
  ASSERT_EQ(other.InitGame(Level(kRing, 2)), Game::Game2InitResult::Ok);
  // A refused level also clears the one before it: the press below lands where cell 0 stood and
  // starts no path.
  EXPECT_EQ(other.InitGame(nullptr), Game::Game2InitResult::NoLevel);
  other.Tick({true, true, false, false, {-1, 1}, 0.1f});
  EXPECT_TRUE(other.stackPoints().empty());
}

TEST_F(Board, DraggingSideBySideGrowsThePathWithRisingNotes) {
  Load(kRing);
  Press(0, 0);
  Move(1, 0);
  Move(2, 0);
  EXPECT_EQ(Path(), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(view_.events, (std::vector<std::string>{"step 0,0>1,0 note 4", "step 1,0>2,0 note 5"}));
  EXPECT_EQ(session_.sounds, (std::vector<int>{4, 5}));
  // The count is steps, not cells: a path of three cells stores 2.
  EXPECT_EQ(session_.storedBest, (std::vector<int>{1, 2}));
  Release();
  // The notes run 4 … 11 and start again.
  Press(2, 0);
  // The press on the path's end cut nothing, and lifting the finger did not restart the notes, so
  // these steps go on from 6.
  for (int y : {1, 2}) Move(2, y);
  Move(1, 2);
  EXPECT_EQ(session_.sounds, (std::vector<int>{4, 5, 6, 7, 8}));
}

TEST_F(Board, TheNoteCounterWrapsAfterEight) {
  Load(kRow);
  // Each round takes five steps and stops short of the star cell, which keeps the star and win
  // sounds out of the list. Cutting back is silent and leaves the note counter alone, so round two
  // runs 9, 10, 11 and wraps to 4.
  for (int round = 0; round < 2; ++round) {
    Press(0, 0);
    for (int x = 1; x <= 5; ++x) Move(x, 0);
    Press(0, 0);  // back to the start
    Release();
  }
  EXPECT_EQ(session_.sounds, (std::vector<int>{4, 5, 6, 7, 8, 9, 10, 11, 4, 5}));
}

TEST_F(Board, ADiagonalIsRefusedUntilTheFingerReachesASideBySideCell) {
  Load(kRing);
  Press(0, 0);
  // Straight across the corner into (1, 1)'s blocked neighbour (2, 1) is not a step from (0, 0),
  // nor is (1, 1) (blocked) anything at all.
  board_.Tick({false, true, false, false, At(1, 1), 1 / 60.f});
  Move(2, 1);
  EXPECT_EQ(Path(), std::vector<int>{0});
  Move(2, 0);  // side by side with nothing on the path either: (0,0) is two columns away
  EXPECT_EQ(Path(), std::vector<int>{0});

  Game2Board open;
  ASSERT_EQ(open.InitGame(Level(kSquare)), Game::Game2InitResult::Ok);
  open.Tick({true, true, false, false, open.GetPos(0, 0), 0});
  // A finger exactly along the diagonal meets (1, 1) at the corner point first.
  open.Tick({false, true, false, false, open.GetPos(1, 1), 0});
  EXPECT_EQ(open.stackPoints(), std::vector<int>{0});
  // From (1, 1) the finger comes back to a neighbour of the start, which is taken; only then is
  // (1, 1) beside the path's end and accepted.
  open.Tick({false, true, false, false, open.GetPos(1, 0), 0});
  EXPECT_EQ(open.stackPoints(), (std::vector<int>{0, 1}));
  open.Tick({false, true, false, false, open.GetPos(1, 1), 0});
  EXPECT_EQ(open.stackPoints(), (std::vector<int>{0, 1, 2}));
}

TEST_F(Board, TouchingAnEarlierCellCutsThePathBackToIt) {
  Load(kRing);
  Press(0, 0);
  for (int x : {1, 2}) Move(x, 0);
  for (int y : {1, 2}) Move(2, y);
  Release();
  ASSERT_EQ(Path().size(), 5u);
  view_.events.clear();
  Press(1, 0);
  EXPECT_EQ(Path(), (std::vector<int>{0, 1}));
  // Cells are reset from the end backwards, and the touched cell is reset too although it stays on
  // the path.
  EXPECT_EQ(view_.events, (std::vector<std::string>{"reset 2,2", "reset 2,1", "reset 2,0", "reset 1,0"}));
  Press(1, 0);
  EXPECT_EQ(Path(), (std::vector<int>{0, 1})) << "the path's end is left as it is";
  view_.events.clear();
  Press(0, 0);
  EXPECT_EQ(Path(), std::vector<int>{0}) << "the start stays";
  EXPECT_EQ(view_.events, (std::vector<std::string>{"reset 1,0", "reset 0,0"}));
  // Dragging back over the path while pressed cuts too, and the best count is not lowered.
  Move(1, 0);
  Move(2, 0);
  Move(1, 0);
  EXPECT_EQ(Path(), (std::vector<int>{0, 1}));
  // The first drag made 4 steps. The later paths of 1 and 2 steps must not be stored, since
  // Session would overwrite the 4.
  EXPECT_EQ(session_.best, 4);
}

TEST_F(Board, APressOffTheStartStillTakesTheStepsSideBySideWithTheEnd) {
  Load(kRing);
  Press(2, 2);  // not on the path, not side by side with its end
  EXPECT_EQ(Path(), std::vector<int>{0});
  // The straight line from (2, 2) also crosses (1, 2) and the blocked middle; neither is taken, as
  // neither can follow the start.
  Move(0, 1);  // side by side with the start: the path may begin either way
  EXPECT_EQ(Path(), (std::vector<int>{0, 7}));
}

TEST_F(Board, AFastFingerTakesEveryCellItCrossesInOneFrame) {
  Load(kRow);
  Press(0, 0);
  // The finger jumps four columns, and the cells between are taken in the order it crosses them,
  // each beside the one before.
  Move(4, 0);
  EXPECT_EQ(Path(), (std::vector<int>{0, 1, 2, 3, 4}));
  Release();
  // Without a press nothing is taken, and a press on a screen control belongs to the control.
  board_.Tick({false, false, false, false, At(5, 0), 0});
  board_.Tick({true, true, false, true, At(4, 0), 0});
  // Still held, but the press began on a control, so crossing (5, 0) and (6, 0) adds nothing until
  // a new press on the board.
  board_.Tick({false, true, false, false, At(6, 0), 0});
  EXPECT_EQ(Path().size(), 5u);
  board_.Tick({false, false, true, false, At(6, 0), 0});
  Press(4, 0);
  Move(6, 0);
  EXPECT_EQ(Path().size(), 7u);
}

TEST_F(Board, TheStarPlaysOnceAndTheWinStoresWhatIsBetter) {
  session_.stars = 2;
  Load(kSquare, 9);
  Press(0, 0);
  Move(0, 1);  // the star cell, early
  EXPECT_EQ(board_.pointItemStarCount, 1);
  // Cuts the star cell off the path again, so the last move below reaches it a second time without
  // a second star event or sound.
  Press(0, 0);
  for (auto [x, y] : {std::pair{1, 0}, {1, 1}, {0, 1}}) Move(x, y);
  EXPECT_EQ(std::count(view_.events.begin(), view_.events.end(), "star 0,1"), 1);
  EXPECT_EQ(std::count(session_.sounds.begin(), session_.sounds.end(), Game2Board::kSoundStar), 1);

  ASSERT_TRUE(board_.IsGameEnd());
  EXPECT_EQ(session_.sounds.back(), Game2Board::kSoundWin);
  EXPECT_EQ(session_.vibrations, std::vector<int>{50});
  EXPECT_EQ(view_.wonStars, 3);
  EXPECT_EQ(session_.stars, 3);
  EXPECT_EQ(session_.passed, 9);
  EXPECT_EQ(session_.logs, std::vector<std::string>{"Level2/Win/9"});
  // Input has stopped; the win screen follows one second later.
  Press(0, 0);
  // Before the win this press on the start would have cut the path to one cell.
  EXPECT_EQ(Path().size(), 4u);
  // About 0.9 s and then 1.1 s in total have passed, either side of the one-second delay.
  // ReportWin waits for it too, while stars and passed level were stored at once.
  Wait(0.9f);
  EXPECT_EQ(view_.winNext, 0);
  EXPECT_EQ(session_.reported, 0);
  Wait(0.2f);
  EXPECT_EQ(view_.winNext, 1);
  EXPECT_EQ(session_.reported, 9);
  Wait(2);
  EXPECT_EQ(view_.winNext, 1);
}

TEST_F(Board, ALateWinEarnsTheStarCellsStarAndKeepsABetterRecord) {
  session_.stars = 3;
  Load(kRing);
  // With timeStarCount at 0 the win is worth 1 star, against 3 in the test above, where it is left
  // alone.
  board_.timeStarCount = 0;
  Press(0, 0);
  // Each straight drag takes two cells, so three of them and the last single step fill the ring of
  // 8.
  Move(2, 0);
  Move(2, 2);
  Move(0, 2);
  Move(0, 1);
  ASSERT_TRUE(board_.IsGameEnd());
  EXPECT_EQ(view_.wonStars, 1) << "every cell is reached, the star cell too";
  EXPECT_EQ(session_.stars, 3);
}

TEST_F(Board, HintsRevealFiveCellsAPressAndWalkThem) {
  Load(kRow);
  session_.props = 1;
  session_.coins = 150;
  EXPECT_EQ(board_.RequestHint(100), HintRequestResult::Revealed);
  EXPECT_EQ(board_.hintPoints2(), (std::vector<int>{0, 1, 2, 3, 4}));
  // The prop goes first: the 150 coins are untouched until the second request, which finds no prop
  // and takes 100.
  EXPECT_EQ(session_.props, 0);
  EXPECT_EQ(view_.events, std::vector<std::string>{"hint 0,0>1,0"}) << "the walk starts at once";
  Wait(0.5f);
  EXPECT_EQ(view_.events, (std::vector<std::string>{"hint 0,0>1,0", "hint 1,0>2,0", "hint 2,0>3,0",
                                                    "hint 3,0>4,0", "dot 4,0"}));
  EXPECT_FALSE(board_.HintWalking());

  view_.events.clear();
  EXPECT_EQ(board_.RequestHint(100), HintRequestResult::Revealed) << "paid in coins";
  EXPECT_EQ(session_.coins, 50);
  // Only two of the seven cells were left, so the second request reveals 2, not 5. The walk goes
  // on from cell 4, where the first one ended.
  EXPECT_EQ(board_.hintPoints2().size(), 7u);
  Wait(0.5f);
  EXPECT_EQ(view_.events, (std::vector<std::string>{"hint 4,0>5,0", "hint 5,0>6,0", "dot 6,0"}));
  EXPECT_FALSE(board_.PD_IsCanHint());
  EXPECT_EQ(board_.RequestHint(100), HintRequestResult::None);
  EXPECT_EQ(session_.coins, 50) << "nothing is spent when no hint is left";
}

TEST_F(Board, WithoutPropsOrCoinsTheHintOpensTheOfferAndSpendsNothing) {
  Load(kRing);
  // One coin short of the price of 100.
  session_.coins = 99;
  EXPECT_EQ(board_.RequestHint(100), HintRequestResult::OpenCoinOffer);
  EXPECT_TRUE(board_.hintPoints2().empty());
  EXPECT_EQ(session_.coins, 99);
}

TEST_F(Board, CellsRevealedDuringTheWalkAreWalkedToo) {
  Load(kRing);
  session_.props = 2;
  board_.RequestHint(100);
  Wait(0.15f);
  // Asked 0.15 s into the first walk: 5 cells and the remaining 3 make 8, and the walk must run on
  // to the new end.
  board_.RequestHint(100);
  EXPECT_EQ(board_.hintPoints2().size(), 8u);
  Wait(1);
  std::vector<std::string> lines;
  // Only line events are counted; dots carry another prefix.
  for (const std::string& e : view_.events)
    if (e.rfind("hint", 0) == 0) lines.push_back(e);
  EXPECT_EQ(lines.size(), 7u) << "one line out of every revealed cell but the last";
  EXPECT_EQ(view_.events.back(), "dot 0,1");
  EXPECT_FALSE(board_.HintWalking());
}

}  // namespace
