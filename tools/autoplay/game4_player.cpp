#include "tools/autoplay/game4_player.h"

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "game/modes/game4/levels/level_file4.h"
#include "tools/autoplay/list_session.h"

namespace autoplay {
namespace {

// The Game 4 list (content/ui/LevelList2.prefab under the home screen's Panel3).
constexpr ListMode kMode4{"Game 4",
                          "Game4",
                          "UIMgr/UICanvas/Meun/UIMain/Root/Bottm/Game3Bt",
                          "UIMgr/UICanvas/Meun/UIMain/ScrollLR/Layou/Panel3/LevelList2/ScrollRect",
                          "PassLevel3",
                          "LevelStar3_",
                          600};
// The board's settings (content/scenes/Game4.json).
constexpr double kGap = 0.7;

class Session4 : public ListSession {
 public:
  using ListSession::ListSession;

  // World position of cell (c, r): the board centred, row 0 at the bottom.
  World CellWorld(const Game::LevelData& level, int32_t index) const {
    const Game::Point p = level.PointOf(index);
    return {(p.col + 1 - (level.width + 1) / 2.0) * kGap, (p.row + 1 - (level.height + 1) / 2.0) * kGap};
  }

  // Waits for the board and checks that it names the level and stands where its cells say.
  bool FindBoard(const Game::LevelData& level) {
    if (!WaitForBoard("GameControl4/DotItem 0_0", "the first cell never appeared")) return false;
    for (int32_t i : {0, level.width * level.height - 1}) {
      const Game::Point p = level.PointOf(i);
      const nlohmann::json j = Send("get GameControl4/DotItem " + p.ToString());
      if (!j.value("ok", false)) return Fail("no cell object " + p.ToString());
      const World w = CellWorld(level, i);
      if (std::abs(j["position"][0].get<double>() - w.x) > 1e-3 ||
          std::abs(j["position"][1].get<double>() - w.y) > 1e-3)
        return Fail("cell " + p.ToString() + " stands at " + j["position"].dump());
    }
    return true;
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
    if (!Start(Setup()) || !EnterLevel() || !FindBoard(*level)) return;
    // Each stored path: one press on its first dot, a drag through its cells, a release on its
    // partner.
    for (const std::vector<int32_t>& path : level->lines) {
      std::vector<World> points;
      for (int32_t cell : path) points.push_back(CellWorld(*level, cell));
      if (!Drag(points, &path)) return;
    }
    CheckWin();
  }
};

}  // namespace

LevelReport PlayLevel4(const PlayerOptions& options, int level) {
  return PlayListLevel<Session4>(kMode4, options, level);
}

}  // namespace autoplay
