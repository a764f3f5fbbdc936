#include "tools/autoplay/game2_player.h"

#include <cmath>
#include <string>

#include "game/modes/game2/levels/level_file.h"
#include "game/modes/game2/tools/solver/path_count.h"
#include "tools/autoplay/console_session.h"

namespace autoplay {
namespace {

constexpr int kMaxLevel2 = 836;
// The Game 2 list (content/ui/LevelList2.prefab).
constexpr const char* kList2 = "UIMgr/UICanvas/Meun/UIMain/ScrollLR/Layou/Panel2/LevelList2/ScrollRect";
constexpr const char* kGame2Tab = "UIMgr/UICanvas/Meun/UIMain/Root/Bottm/Game2Bt";

struct World2 {
  double x, y;
};

class Session2 : public ConsoleSession {
 public:
  Session2(const PlayerOptions& options, int level, LevelReport& report)
      : ConsoleSession(options.program, options.size, report.frames, report.error),
        opt_(options),
        level_(level),
        report_(report) {
    report_.level = level;
  }

  // The list shows the level after the last one passed as the current one, unlocked: every level
  // before this one passed; the privacy notice already accepted.
  std::vector<std::string> Setup() const {
    return {"prefs set IsPrivatcy int 1", "prefs set PassLevel2 int " + std::to_string(level_ - 1),
            "prefs set Props0 int 9999"};
  }

  bool EnterLevel() { return EnterFromPassesList(kGame2Tab, kList2, "Game2", level_, "Game 2"); }

  // World position of column x, row y: the grid centred on the origin.
  World2 CellWorld(const Game::LevelData2& level, int x, int y) const {
    return {x - (level.w - 1) / 2.0, -(y - (level.h - 1) / 2.0)};
  }

  // Waits for the board and checks that it names the level and stands where its cells say.
  bool FindBoard(const Game::LevelData2& level) {
    if (!StepUntil(5, [&] { return Active("Parent/Point (0)"); }))
      return Fail("the start cell never appeared");
    Send("wait 1");  // the fade-in ends; the board takes no input under the fade
    if (Send("get GameTop/LevelText").value("text", "") != "Lv " + std::to_string(level_))
      return Fail("the in-game screen does not name level " + std::to_string(level_));
    for (size_t i = 0; i < level.L.size(); ++i) {
      const nlohmann::json j = Send("get Parent/Point (" + std::to_string(i) + ")");
      if (!j.value("ok", false)) return Fail("no cell object " + std::to_string(i));
      const World2 w = CellWorld(level, level.L[i].x, level.L[i].y);
      if (std::abs(j["position"][0].get<double>() - w.x) > 1e-3 ||
          std::abs(j["position"][1].get<double>() - w.y) > 1e-3)
        return Fail("cell " + std::to_string(i) + " stands at " + j["position"].dump());
    }
    return true;
  }

  bool Finger(const char* verb, World2 w) { return ConsoleSession::Finger(verb, w.x, w.y); }

  // One press on the start, a drag through every cell of the path in steps of at most
  // `spacing`, a release on the last.
  bool Drag(const Game::LevelData2& level, const std::vector<Game::LevelDatas2>& path) {
    World2 at = CellWorld(level, path.front().x, path.front().y);
    if (!Finger("press", at)) return false;
    for (size_t i = 1; i < path.size(); ++i) {
      const World2 to = CellWorld(level, path[i].x, path[i].y);
      const int steps = std::max(1, static_cast<int>(std::ceil(1.0 / opt_.spacing)));
      for (int s = 1; s <= steps; ++s) {
        const double t = static_cast<double>(s) / steps;
        if (!Finger("move", {at.x + (to.x - at.x) * t, at.y + (to.y - at.y) * t})) return false;
      }
      at = to;
    }
    report_.presses = 1;
    return Finger("release", at);
  }

  bool CheckWin() {
    report_.won = WaitForWin("LevelStar2_" + std::to_string(level_), report_.stars);
    return report_.won;
  }

  void Run() {
    std::string error;
    const Game::LevelData2Ptr level =
        Game::ReadLevel2File(level_, opt_.levelDir + "/Level_" + std::to_string(level_) + ".json", &error);
    if (!level) return (void)Fail(error);
    // The solver sees only the open cells and the start, never the file's order.
    const Game::Level2Paths solved = Game::CountLevel2Paths(*level);
    if (solved.count != 1)
      return (void)Fail("the solver found " + std::to_string(solved.count) + " paths, not one");
    for (const Game::LevelDatas2& c : solved.path) report_.trail.push_back(c.y * level->w + c.x);
    if (!Start(Setup()) || !EnterLevel() || !FindBoard(*level) || !Drag(*level, solved.path)) return;
    CheckWin();
  }

 private:
  const PlayerOptions& opt_;
  int level_;
  LevelReport& report_;
};

}  // namespace

LevelReport PlayLevel2(const PlayerOptions& options, int level) {
  LevelReport report;
  report.level = level;
  if (level < 1 || level > kMaxLevel2) {
    report.error = "no level " + std::to_string(level);
    return report;
  }
  Session2(options, level, report).Run();
  return report;
}

}  // namespace autoplay
