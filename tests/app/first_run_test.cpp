// A first run of the real program from an empty data folder, played through the automation
// console as a player would: consent, loading, home, the Game 1 list, level 1, the win and its
// plain reward, and back home with the coins paid.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "tests/app/app_process.h"

namespace apptest {
namespace {

using nlohmann::json;

const std::string kHome = "UIMgr/UICanvas/Meun/UIMain";
const std::string kGame1List = kHome + "/ScrollLR/Layou/Panel1/LevelList1/ScrollRect";
const std::string kPrivacy = "UIMgr/UICanvas/Other/UIPrivatcy/Root/Image";
const std::string kWin = "UIMgr/UICanvas/Top/UIWin";

std::string LevelButton(int level) {
  return kGame1List + "/Layout/LevelPanelItem (0)/LevelItem (" + std::to_string(level - 1) + ")";
}

// The reference path of a level file: the start of record 1, then every record's end in order.
// (Level 1 has no double line, so no solution number is missing.)
std::vector<int> PathOf(int level) {
  std::ifstream in(std::string(PUZZLES_SOURCE_DIR) + "/content/levels/game1/Level_" + std::to_string(level) +
                   ".json");
  json records = json::parse(in);
  std::sort(records.begin(), records.end(),
            [](const json& a, const json& b) { return a["solutionPosition"] < b["solutionPosition"]; });
  std::vector<int> path{records.front()["startingGridPosition"].get<int>()};
  for (const json& r : records) path.push_back(r["endGridPositon"].get<int>());
  return path;
}

TEST(FirstRun, ConsentLoadingHomeLevelOneWinAndThePlainRewardPaid) {
  TempDir data;
  // Half the phone picture: the same layout, a quarter of the pixels to draw per frame.
  AppProcess app({"--data-dir", data.path.string(), "--size", "540x960"});
  ASSERT_EQ(app.Send("scene")["scene"], "Load") << "the program starts in the start-up scene";

  // Consent: accepting without the tick keeps the card; with it the loading goes on.
  ASSERT_TRUE(WaitFor(app, 2, [&] { return Shown(app, kPrivacy + "/okBt"); }));
  ASSERT_TRUE(app.Send("click " + kPrivacy + "/okBt")["ok"]);
  app.Send("wait 0.5");
  EXPECT_TRUE(Shown(app, kPrivacy)) << "no consent without the tick";
  ASSERT_TRUE(app.Send("click " + kPrivacy + "/Toggle")["ok"]);
  ASSERT_TRUE(app.Send("click " + kPrivacy + "/okBt")["ok"]);
  EXPECT_EQ(app.Send("prefs get IsPrivatcy")["value"], 1);

  // Sign-in through the desktop host, the 3 s bar, the fade: the home screen.
  ASSERT_TRUE(WaitFor(app, 10, [&] { return app.Send("scene")["scene"] == "Main" && Shown(app, kHome); }));
  app.Send("wait 1");
  EXPECT_EQ(app.Send("get " + kHome + "/Root/Top/Coin/Text")["text"], "200");

  // The Game 1 page and its first level.
  ASSERT_TRUE(app.Send("click " + kHome + "/Root/Bottm/Game1Bt")["ok"]);
  app.Send("wait 1");
  ASSERT_TRUE(app.Send("click " + LevelButton(1))["ok"]);
  ASSERT_TRUE(WaitFor(app, 5, [&] { return app.Send("scene")["scene"] == "Game1"; }));
  app.Send("wait 1");

  // Trace level 1 with the finger: press on its first point and drag through the others.
  std::vector<std::pair<double, double>> pixels;
  for (int num : PathOf(1)) {
    const int col = num % 10, row = num / 10;
    json p = app.Send("screen " + std::to_string(col - 4) + " " + std::to_string(-(row - 6)) + " 0");
    ASSERT_TRUE(p["ok"]) << p;
    pixels.emplace_back(p["x"].get<double>(), p["y"].get<double>());
  }
  auto at = [](const char* cmd, double x, double y) {
    return std::string(cmd) + " " + std::to_string(x) + " " + std::to_string(y);
  };
  app.Send(at("press", pixels[0].first, pixels[0].second));
  for (size_t i = 1; i < pixels.size(); ++i) {
    for (int s = 1; s <= 6; ++s) {
      const double f = s / 6.0;
      app.Send(at("move", pixels[i - 1].first + (pixels[i].first - pixels[i - 1].first) * f,
                  pixels[i - 1].second + (pixels[i].second - pixels[i - 1].second) * f));
    }
  }
  app.Send(at("release", pixels.back().first, pixels.back().second));

  // The win: stars stored at once, the win screen a second later, the plain reward after its reveal.
  json stars = app.Send("prefs get LevelStar11");  // "LevelStar1" + level
  ASSERT_EQ(stars["type"], "int") << stars;
  EXPECT_GE(stars["value"].get<int>(), 1);
  ASSERT_TRUE(WaitFor(app, 3, [&] { return Shown(app, kWin + "/Root/Bts/Bt"); }));
  app.Send("wait 1.5");
  ASSERT_TRUE(app.Send("click " + kWin + "/Root/Bts/Bt")["ok"]);

  // Home again: 50 coins paid on top of the first 200, shown once the count has run; level 2 in view.
  ASSERT_TRUE(WaitFor(app, 5, [&] { return app.Send("scene")["scene"] == "Main" && Shown(app, kHome); }));
  app.Send("wait 3");
  EXPECT_EQ(app.Send("prefs get CoinCount")["value"], 250);
  EXPECT_EQ(app.Send("get " + kHome + "/Root/Top/Coin/Text")["text"], "250");
  json next = app.Send("get " + LevelButton(2));
  ASSERT_TRUE(next["ok"]) << next;
  EXPECT_TRUE(next["activeInHierarchy"]);
  const double y = next["screen"][1].get<double>();
  EXPECT_GT(y, 0);
  EXPECT_LT(y, 960);
  app.Send("quit");
  EXPECT_EQ(app.Wait(), 0);
}

}  // namespace
}  // namespace apptest
