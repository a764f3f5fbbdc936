#include "tools/autoplay/game2_player.h"

#include <cmath>
#include <string>

#include "game/modes/game2/levels/level_file.h"
#include "game/modes/game2/tools/solver/path_count.h"
#include "tools/autoplay/list_session.h"

namespace autoplay {
namespace {

// The Game 2 list (content/ui/LevelList2.prefab).
constexpr ListMode kMode2{"Game 2",
                          "Game2",
                          "UIMgr/UICanvas/Meun/UIMain/Root/Bottm/Game2Bt",
                          "UIMgr/UICanvas/Meun/UIMain/ScrollLR/Layou/Panel2/LevelList2/ScrollRect",
                          "PassLevel2",
                          "LevelStar2_",
                          836};

class Session2 : public ListSession {
 public:
  using ListSession::ListSession;

  // World position of column x, row y: the grid centred on the origin.
  World CellWorld(const Game::LevelData2& level, int x, int y) const {
    return {x - (level.w - 1) / 2.0, -(y - (level.h - 1) / 2.0)};
  }

  // Waits for the board and checks that it names the level and stands where its cells say.
  bool FindBoard(const Game::LevelData2& level) {
    if (!WaitForBoard("Parent/Point (0)", "the start cell never appeared")) return false;
    for (size_t i = 0; i < level.L.size(); ++i) {
      const nlohmann::json j = Send("get Parent/Point (" + std::to_string(i) + ")");
      if (!j.value("ok", false)) return Fail("no cell object " + std::to_string(i));
      const World w = CellWorld(level, level.L[i].x, level.L[i].y);
      if (std::abs(j["position"][0].get<double>() - w.x) > 1e-3 ||
          std::abs(j["position"][1].get<double>() - w.y) > 1e-3)
        return Fail("cell " + std::to_string(i) + " stands at " + j["position"].dump());
    }
    return true;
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
    std::vector<World> path;
    for (const Game::LevelDatas2& c : solved.path) {
      report_.trail.push_back(c.y * level->w + c.x);
      path.push_back(CellWorld(*level, c.x, c.y));
    }
    // One press on the start, a drag through every cell of the path, a release on the last.
    if (!Start(Setup({"prefs set Props0 int 9999"})) || !EnterLevel() || !FindBoard(*level) || !Drag(path))
      return;
    CheckWin();
  }
};

}  // namespace

LevelReport PlayLevel2(const PlayerOptions& options, int level) {
  return PlayListLevel<Session2>(kMode2, options, level);
}

}  // namespace autoplay
