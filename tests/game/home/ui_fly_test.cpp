// The reward flights: the action's one call at 0.8 s whatever the number of icons, and every
// copy gone once it has landed, in both forms.
#include "game/ui/fly/ui_fly.h"

#include "tests/game/home/home_fixture.h"

namespace Game::test {
namespace {

using ZarResFrame::UIMgr;

class UIFlyTest : public HomeFixture {
 protected:
  // Children of "Root" other than the hidden templates.
  int Copies(UIFly& fly) {
    int n = 0;
    for (const eng::ObjectRef& c : fly.Find("Root")->Children())
      if (c.get() && c.get()->ActiveSelf()) n++;
    return n;
  }
};

TEST_F(UIFlyTest, BurstRunsItsActionOnceAtTheSameTimeForAnyCount) {
  for (int count : {0, 15}) {
    SCOPED_TRACE(count);
    auto& fly = UIMgr::GetUI<UIFly>();
    int calls = 0;
    fly.Open(
        "CoinIcon", {540, 960, 0}, {100, 1800, 0}, [&] { calls++; }, count);
    EXPECT_EQ(fly.FlyingCount(), count);
    EXPECT_EQ(Copies(fly), count);
    Run(0.75f);
    EXPECT_EQ(calls, 0);
    Run(0.1f);
    EXPECT_EQ(calls, 1);
    Run(0.4f);  // past 0.5 s + 0.5 s + 0.01 s per icon
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(fly.FlyingCount(), 0);
    EXPECT_EQ(Copies(fly), 0) << "every copy is destroyed when it lands";
  }
}

TEST_F(UIFlyTest, BurstCopiesSpreadAroundTheStartThenLandOnTheEnd) {
  auto& fly = UIMgr::GetUI<UIFly>();
  const eng::Vec3 start{540, 960, 0}, end{100, 1800, 0};
  fly.Open("Root/CoinIcon", start, end, nullptr, 6);
  std::vector<eng::GameObject*> copies;
  for (const eng::ObjectRef& c : fly.Find("Root")->Children())
    if (c.get() && c.get()->ActiveSelf()) copies.push_back(c.get());
  ASSERT_EQ(copies.size(), 6u);
  Run(0.5f);
  const float unit = UIFly::kUnit * UIMgr::GetUiScaleFactor();
  for (eng::GameObject* c : copies) {
    const eng::Vec3 p = c->Position();
    const float d = std::hypot(p.x - start.x, p.y - start.y);
    EXPECT_GE(d, 0.09f * unit - 1);
    EXPECT_LE(d, 0.9f * unit + 1) << "within 0.9 units of the start";
  }
  // The flights home start 0.01 s apart and end with the copy destroyed on the end point.
  Run(0.48f);
  ASSERT_EQ(fly.FlyingCount(), 6);
  const float way = std::hypot(end.x - start.x, end.y - start.y);
  EXPECT_LT(std::hypot(copies[0]->Position().x - end.x, copies[0]->Position().y - end.y), 0.1f * way)
      << "nearly home";
  Run(2 / 60.f);  // 1.017 s: the flights ending at 1.00 s and 1.01 s are over, 1.02 s is not
  EXPECT_EQ(fly.FlyingCount(), 4);
  Run(0.05f);
  EXPECT_EQ(fly.FlyingCount(), 0);
}

TEST_F(UIFlyTest, SingleShowsTheSpriteMovesThenShrinksAway) {
  auto& fly = UIMgr::GetUI<UIFly>();
  eng::SpritePtr sprite = engine->Sprites().Find("UI/home_gift");
  ASSERT_TRUE(sprite);
  int calls = 0;
  fly.Open(
      "Puzzle", "Root/Puzzle/Icon", sprite, {540, 810, 0}, {90, 1500, 0}, [&] { calls++; }, 1, 2.f);
  ASSERT_EQ(fly.FlyingCount(), 1);
  eng::GameObject* copy = nullptr;
  for (const eng::ObjectRef& c : fly.Find("Root")->Children())
    if (c.get() && c.get()->ActiveSelf()) copy = c.get();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->Find("Icon")->GetComponent<eng::Image>()->Sprite(), sprite);
  EXPECT_EQ(fly.Find("Root/Puzzle/Icon")->GetComponent<eng::Image>()->Sprite() == sprite, false)
      << "the template keeps its own image";
  Run(0.85f);
  EXPECT_EQ(calls, 1) << "at 0.8 s, while the piece is still flying";
  Run(1.2f);
  EXPECT_NEAR(copy->Position().x, 90, 1);
  EXPECT_NEAR(copy->Position().y, 1500, 1);
  EXPECT_LT(copy->LocalScale().x, 1.f);
  Run(0.4f);
  EXPECT_EQ(fly.FlyingCount(), 0);
  EXPECT_EQ(calls, 1);
}

TEST_F(UIFlyTest, UnknownTemplateFliesNothingButStillRunsTheAction) {
  auto& fly = UIMgr::GetUI<UIFly>();
  int calls = 0;
  fly.Open(
      "NoSuchIcon", {0, 0, 0}, {1, 1, 0}, [&] { calls++; }, 3);
  EXPECT_EQ(fly.FlyingCount(), 0);
  Run(0.9f);
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace Game::test
