#include "tools/autoplay/game4_player.h"

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "game/modes/game4/levels/level_file4.h"
#include "tools/autoplay/console_session.h"

namespace autoplay {
namespace {

constexpr int kMaxLevel4 = 600;
// The board's settings (content/scenes/Game4.json).
constexpr double kGap = 0.7;
constexpr const char* kList4 = "UIMgr/UICanvas/Meun/UIMain/ScrollLR/Layou/Panel3/LevelList2/ScrollRect";
constexpr const char* kGame4Tab = "UIMgr/UICanvas/Meun/UIMain/Root/Bottm/Game3Bt";

class Session4 : public ConsoleSession {
 public:
  Session4(const PlayerOptions& options, int level, LevelReport& report)
      : ConsoleSession(options.program, options.size, report.frames, report.error),
        opt_(options),
        level_(level),
        report_(report) {
    report_.level = level;
  }

  // The list shows the level after the last one passed as the current one, unlocked.
  std::vector<std::string> Setup() const {
    return {"prefs set IsPrivatcy int 1", "prefs set PassLevel3 int " + std::to_string(level_ - 1)};
  }

  // World position of cell (c, r): the board centred, row 0 at the bottom.
  void CellWorld(const Game::LevelData& level, int32_t index, double& x, double& y) const {
    const Game::Point p = level.PointOf(index);
    x = (p.col + 1 - (level.width + 1) / 2.0) * kGap;
    y = (p.row + 1 - (level.height + 1) / 2.0) * kGap;
  }

  // Waits for the board and checks that it names the level and stands where its cells say.
  bool FindBoard(const Game::LevelData& level) {
    if (!StepUntil(5, [&] { return Active("GameControl4/DotItem 0_0"); }))
      return Fail("the first cell never appeared");
    Send("wait 1");  // the fade-in ends; the board takes no input under the fade
    if (Send("get GameTop/LevelText").value("text", "") != "Lv " + std::to_string(level_))
      return Fail("the in-game screen does not name level " + std::to_string(level_));
    for (int32_t i : {0, level.width * level.height - 1}) {
      const Game::Point p = level.PointOf(i);
      const nlohmann::json j = Send("get GameControl4/DotItem " + p.ToString());
      if (!j.value("ok", false)) return Fail("no cell object " + p.ToString());
      double x = 0, y = 0;
      CellWorld(level, i, x, y);
      if (std::abs(j["position"][0].get<double>() - x) > 1e-3 ||
          std::abs(j["position"][1].get<double>() - y) > 1e-3)
        return Fail("cell " + p.ToString() + " stands at " + j["position"].dump());
    }
    return true;
  }

  // One press on the path's first dot, a drag through its cells in steps of at most `spacing`
  // cells, a release on its partner.
  bool Drag(const Game::LevelData& level, const std::vector<int32_t>& path) {
    double ax = 0, ay = 0;
    CellWorld(level, path.front(), ax, ay);
    if (!Finger("press", ax, ay)) return false;
    report_.trail.push_back(path.front());
    for (size_t i = 1; i < path.size(); ++i) {
      double bx = 0, by = 0;
      CellWorld(level, path[i], bx, by);
      const int steps = std::max(1, static_cast<int>(std::ceil(1.0 / opt_.spacing)));
      for (int s = 1; s <= steps; ++s) {
        const double t = static_cast<double>(s) / steps;
        if (!Finger("move", ax + (bx - ax) * t, ay + (by - ay) * t)) return false;
      }
      report_.trail.push_back(path[i]);
      ax = bx;
      ay = by;
    }
    ++report_.presses;
    return Finger("release", ax, ay);
  }

  bool CheckWin() {
    report_.won = WaitForWin("LevelStar3_" + std::to_string(level_), report_.stars);
    return report_.won;
  }

  void Run() {
    std::ifstream in(opt_.levelDir + "/level");
    if (!in) return (void)Fail("no level file in " + opt_.levelDir);
    std::stringstream text;
    text << in.rdbuf();
    const std::vector<std::string> lines = Game::SplitLevel4File(text.str());
    if (level_ > static_cast<int>(lines.size()))
      return (void)Fail("the file has no level " + std::to_string(level_));
    std::string error;
    const Game::LevelDataPtr level = Game::ParseLevel4Line(level_, lines[level_ - 1], "level", &error);
    if (!level) return (void)Fail(error);
    if (!Start(Setup()) || !EnterFromPassesList(kGame4Tab, kList4, "Game4", level_, "Game 4") ||
        !FindBoard(*level))
      return;
    for (const std::vector<int32_t>& path : level->lines)
      if (!Drag(*level, path)) return;
    CheckWin();
  }

 private:
  const PlayerOptions& opt_;
  int level_;
  LevelReport& report_;
};

}  // namespace

LevelReport PlayLevel4(const PlayerOptions& options, int level) {
  LevelReport report;
  report.level = level;
  if (level < 1 || level > kMaxLevel4) {
    report.error = "no level " + std::to_string(level);
    return report;
  }
  Session4(options, level, report).Run();
  return report;
}

}  // namespace autoplay
