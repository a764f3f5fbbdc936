// Game 3 played in the real program through the automation console, killed mid-game (SIGKILL, no
// shutdown code) and started again: the stored board is on the screen again, tile for tile, with
// its closed volumes closed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/app/app_process.h"

namespace apptest {
namespace {

using nlohmann::json;

const std::string kScreen = "UIMgr/UICanvas/Meun/UIGame3";

std::string Volume(int v) { return "GameControl3/Volumes/Volume (" + std::to_string(v) + ")"; }
std::string Tile(int v, int t) { return Volume(v) + "/NumItem (" + std::to_string(t) + ")/Img"; }

void Tap(AppProcess& app, const json& at) {
  const std::string xy = std::to_string(at[0].get<double>()) + " " + std::to_string(at[1].get<double>());
  app.Send("press " + xy);
  app.Send("release " + xy);
}

json StoredBoard(AppProcess& app) {
  const json stored = app.Send("prefs get Game3SaveData");
  if (stored["type"] != "string") return nullptr;
  return json::parse(stored["value"].get<std::string>(), nullptr, false);
}

TEST(Game3Kill, TheBoardStoredBeforeTheKillIsShownTileForTileOnTheNextStart) {
  TempDir data;
  // A quarter of the phone's pixels: the layout is the same, the frames are cheaper.
  const std::vector<std::string> args = {"--data-dir", data.path.string(), "--scene",
                                         "Game3",      "--size",           "270x480"};
  json before;
  {
    AppProcess app(args);
    ASSERT_TRUE(WaitFor(app, 3, [&] { return Shown(app, kScreen + "/Root/LicensingBt"); }));
    app.Send("wait 1");
    // Four more generations, and moves between them: every top run onto the next volume.
    for (int g = 0; g < 4; ++g) {
      ASSERT_TRUE(app.Send("click " + kScreen + "/Root/LicensingBt")["ok"]);
      app.Send("wait 1");
      for (int v = 0; v < 3; ++v) {
        Tap(app, app.Send("get " + Volume(v))["screen"]);
        Tap(app, app.Send("get " + Volume(v + 1))["screen"]);
        app.Send("wait 0.5");
      }
    }
    ASSERT_TRUE(app.Send("click " + kScreen + "/Root/LicensingBt")["ok"]);
    app.Send("step 2");
    before = StoredBoard(app);
    ASSERT_TRUE(before.is_object()) << before;
    app.Kill();
  }

  AppProcess again(args);
  ASSERT_TRUE(WaitFor(again, 3, [&] { return Shown(again, kScreen + "/Root/LicensingBt"); }));
  // Every restored tile has flown in and landed.
  again.Send("wait 2");
  EXPECT_EQ(StoredBoard(again), before) << "starting again stores nothing until the next generation";
  const json& volumes = before["volumeSaveDatas"];
  ASSERT_EQ(volumes.size(), 12u);
  int tiles = 0;
  for (int v = 0; v < 12; ++v) {
    SCOPED_TRACE("volume " + std::to_string(v));
    const json& saved = volumes[static_cast<size_t>(v)];
    const json& numDatas = saved["numDatas"];
    for (size_t t = 0; t < numDatas.size(); ++t) {
      const json tile = again.Send("get " + Tile(v, static_cast<int>(t)));
      ASSERT_TRUE(tile["ok"]) << "tile " << t;
      EXPECT_EQ(tile["sprite"], "Game3/NumItem" + std::to_string(numDatas[t]["color"].get<int>() + 1)) << t;
      ++tiles;
    }
    EXPECT_FALSE(again.Send("get " + Tile(v, static_cast<int>(numDatas.size())))["ok"])
        << "no tile beyond the record";
    EXPECT_EQ(Shown(again, Volume(v) + "/Unlock"), saved["islock"].get<bool>());
  }
  EXPECT_GT(tiles, 20) << "five generations deal more than twenty tiles";
}

}  // namespace
}  // namespace apptest
