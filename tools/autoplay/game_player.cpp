#include "tools/autoplay/game_player.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>

#include "game/modes/game1/levels/level_file.h"
#include "game/modes/game1/tools/solver/trail_solver.h"
#include "tools/autoplay/console_session.h"
#include "tools/autoplay/finger_route.h"

namespace autoplay {
namespace {

using Game::LevelData1;

// The Game 1 list shows 18 levels per panel in two recycled panel copies.
constexpr int kLevelsPerPanel = 18;
constexpr int kMaxLevel = 324;
// The Game 1 list's content (content/ui/LevelList1.prefab): 18 panels of 2240 units, buttons in
// three columns 330 apart, rows 330 apart from 405 below a panel's top.
constexpr const char* kListContent = "Panel1/LevelList1/ScrollRect/Layout";
constexpr const char* kListView = "Panel1/LevelList1/ScrollRect";
constexpr double kPanelHeight = 2240;
constexpr double kContentHeight = kPanelHeight * kMaxLevel / kLevelsPerPanel;
constexpr double kItemX[3] = {-330, 0, 330};
constexpr double kItemTop = 405;
constexpr double kItemStep = 330;

class Session : public ConsoleSession {
 public:
  Session(const PlayerOptions& options, int level, PlayMode mode, LevelReport& report)
      : ConsoleSession(options.program, options.size, report.frames, report.error),
        opt_(options),
        level_(level),
        report_(report) {
    report_.level = level;
    report_.mode = mode;
  }

  // The home screen's list first shows the level after the last one with stars: three stars on
  // every level before this one (which also opens its panel), its advert badge unlocked and
  // plenty of hint props; the privacy notice already accepted.
  std::vector<std::string> Setup() const {
    std::vector<std::string> out = {"prefs set IsPrivatcy int 1"};
    for (int k = 1; k < level_; ++k) out.push_back("prefs set LevelStar1" + std::to_string(k) + " int 3");
    out.push_back("prefs set PD_IsUnlockAd" + std::to_string(level_) + " int 1");
    out.push_back("prefs set Props0 int 9999");
    return out;
  }

  // Opens the home scene and presses the level's button. The console cannot name the buttons
  // (their names hold spaces), so the button is found from the list's content: panel copies of
  // kPanelHeight one under the other, the buttons at the template's spots in three columns.
  bool EnterLevel() {
    // The list has scrolled to the level once the home screen has settled.
    if (!OpenHome()) return false;
    nlohmann::json layout = Send("get " + std::string(kListContent));
    if (!layout.value("ok", false)) return Fail("no Game 1 list: " + layout.dump());
    nlohmann::json view = Send("get " + std::string(kListView));
    nlohmann::json size = Send("size");
    const double scale = size.value("width", 1080) / 1080.0;  // the screens scale with the width
    const int panel = (level_ - 1) / kLevelsPerPanel, item = (level_ - 1) % kLevelsPerPanel;
    const double top = layout["screen"][1].get<double>() - kContentHeight / 2 * scale;
    const double x = layout["screen"][0].get<double>() + kItemX[item % 3] * scale;
    const double y = top + (kPanelHeight * panel + kItemTop + kItemStep * (item / 3)) * scale;
    const double viewY = view.value("screen", nlohmann::json::array({0, 0}))[1].get<double>();
    if (std::abs(y - viewY) > 700 * scale)
      return Fail("level " + std::to_string(level_) + "'s button is out of view at y " + Num(y));
    return PressEntry(x, y, "Game1", "Game 1");
  }

  // Waits for the board and checks that it stands where the figure says.
  bool FindBoard(const LevelData1& level) {
    const std::vector<int32_t> points = Game::LevelPoints(level);
    const std::string first = std::to_string(points.front());
    if (!StepUntil(5, [&] { return Active(first); })) return Fail("point " + first + " never appeared");
    Send("wait 1");  // the fade-in ends; the board takes no input under the fade
    // The in-game screen names the level: the button pressed was the right one.
    const std::string text = Send("get GameTop/LevelText").value("text", "");
    const std::string want = std::to_string(level_);
    bool named = false;
    for (size_t at = text.find(want); at != std::string::npos && !named; at = text.find(want, at + 1))
      named = (at == 0 || !std::isdigit(static_cast<unsigned char>(text[at - 1]))) &&
              (at + want.size() == text.size() ||
               !std::isdigit(static_cast<unsigned char>(text[at + want.size()])));
    if (!named) return Fail("the in-game screen shows \"" + text + "\", not level " + want);
    for (int num : points) {
      nlohmann::json j = Send("get " + std::to_string(num));
      if (!j.value("ok", false)) return Fail("no point object " + std::to_string(num));
      const Vec w = GridWorld(num);
      const auto& pos = j["position"];
      if (std::abs(pos[0].get<double>() - w.x) > 1e-3 || std::abs(pos[1].get<double>() - w.y) > 1e-3)
        return Fail("point " + std::to_string(num) + " stands at " + pos.dump());
      pointPath_[num] = j["path"].get<std::string>();
    }
    return true;
  }

  bool Finger(const char* verb, Vec w) {
    nlohmann::json s = Send("screen " + Num(w.x) + " " + Num(w.y) + " -1");
    if (!s.value("ok", false)) return Fail("screen: " + s.dump());
    return Ok(std::string(verb) + " " + Num(s["x"].get<double>()) + " " + Num(s["y"].get<double>()));
  }

  bool Trace(const LevelData1& level, const std::vector<int32_t>& trail) {
    const RoutePlan plan = PlanRoute(level, trail, opt_.spacing);
    if (!plan.ok) return Fail("no finger route: " + plan.error);
    report_.trail = trail;
    report_.presses = plan.presses;
    for (const FingerAction& a : plan.actions) {
      const char* verb = a.kind == FingerAction::Kind::Press  ? "press"
                         : a.kind == FingerAction::Kind::Move ? "move"
                                                              : "release";
      if (!Finger(verb, a.world)) return false;
    }
    return true;
  }

  bool CheckWin() {
    report_.won = WaitForWin("LevelStar1" + std::to_string(level_), report_.stars);
    return report_.won;
  }

  // Which points show the marker `name` ("StartPoint" / "EndPoint").
  std::vector<int> Marked(const LevelData1& level, const char* name) {
    std::vector<int> out;
    for (int num : Game::LevelPoints(level))
      if (Active(pointPath_[num] + "/" + name)) out.push_back(num);
    return out;
  }

  int Props() { return PrefInt("Props0", -1); }

  // Presses the hint button until nothing more is revealed; each press spends one prop per point
  // revealed, and the end marker moves onto the newest point (the first press also marks the
  // start).
  bool ReadHints(const LevelData1& level, std::vector<int32_t>& revealed) {
    int passes = 0;
    for (const Game::LevelDatas1& l : level.levelDatas) passes += l.IsDouble() ? 2 : 1;
    for (int press = 0; press < passes + 3; ++press) {
      const int before = Props();
      if (!Ok("click HintBt")) return false;
      Send("wait 0.5");  // the markers' grow and shrink tweens end
      const int spent = before - Props();
      if (spent == 0) return true;
      const std::vector<int> ends = Marked(level, "EndPoint");
      if (ends.size() != 1)
        return Fail("after hint " + std::to_string(press + 1) + ", " + std::to_string(ends.size()) +
                    " end markers");
      if (revealed.empty()) {
        const std::vector<int> starts = Marked(level, "StartPoint");
        if (starts.size() != 1 || spent != 2)
          return Fail("the first hint did not mark a start and a first step");
        revealed.push_back(starts[0]);
      } else if (spent != 1) {
        return Fail("a later hint spent " + std::to_string(spent) + " props");
      }
      revealed.push_back(ends[0]);
    }
    return Fail("the hint never stopped revealing");
  }

  // The level's figure, read from its source file by the game's own parser.
  Game::LevelData1Ptr ReadLevel() {
    std::string error;
    Game::LevelData1Ptr level =
        Game::ReadLevel1File(level_, opt_.levelDir + "/Level_" + std::to_string(level_) + ".json", &error);
    if (!level) Fail(error);
    return level;
  }

  void Run(PlayMode mode) {
    const Game::LevelData1Ptr level = ReadLevel();
    if (!level) return;
    if (!Start(Setup()) || !EnterLevel() || !FindBoard(*level)) return;
    std::vector<int32_t> trail;
    if (mode == PlayMode::Solve) {
      const Game::Game1Trail r = Game::SolveGame1Trail(*level);
      if (!r.found) return (void)Fail(r.gaveUp ? "the solver gave up" : "the solver found no trail");
      trail = r.points;
    } else {
      if (!ReadHints(*level, trail)) return;
      report_.trail = trail;
      std::string why;
      report_.hintsComplete = Game::CheckGame1Trail(*level, trail, &why);
      if (!report_.hintsComplete) return (void)Fail("the hints do not trace the figure: " + why);
    }
    if (!Trace(*level, trail)) return;
    CheckWin();
  }

 private:
  const PlayerOptions& opt_;
  int level_;
  LevelReport& report_;
  std::map<int, std::string> pointPath_;
};

}  // namespace

LevelReport PlayLevel(const PlayerOptions& options, int level, PlayMode mode) {
  LevelReport report;
  if (level < 1 || level > kMaxLevel) {
    report.level = level;
    report.error = "no level " + std::to_string(level);
    return report;
  }
  Session(options, level, mode, report).Run(mode);
  return report;
}

}  // namespace autoplay
