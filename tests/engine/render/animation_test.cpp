/*
 * Plays animation clips on objects in a test world and checks the values they leave on transforms,
 * sprites and activity. Most tests load a component from JSON through AddLoaded, move time on with
 * Frame, in quarter seconds, and compare the object's state with the curve's value at that time.
 * Time adds up from frame to frame, so expectations depend on the frames and Play calls before
 * them. The last test runs no clip: it parses a faulty scene and looks for the path of each fault
 * in the error text.
 */
#include "engine/render/animation.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/desc.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/render/register.h"
#include "engine/render/sprite_renderer.h"
#include "render_fixture.h"

namespace eng::test {
namespace {

using Animations = RenderTest;

/// A component loaded from a description, then added (and woken) on `o`.
template <class T>
T* AddLoaded(GameObject* o, const std::string& json) {
  // The reader works on j and reports into errors, so both are declared ahead of it and live until
  // Load is done.
  Json j = Json::parse(json);
  DescErrors errors;
  auto c = std::make_unique<T>();
  c->Load(DescReader(j, "", errors));
  EXPECT_TRUE(errors.Empty()) << errors.Text();
  return static_cast<T*>(o->AttachComponent(std::move(c)));
}

// The curve moves x from 0 to 10 in one second, so x is ten times the clip time. The raw string is
// closed and reopened around wrap to splice the mode in.
std::string Slide(const std::string& wrap) {
  return R"({ "clips": [ { "name": "Slide", "length": 1, "wrap": ")" + wrap +
         R"(", "curves": [ { "property": "position.x", "keys": [[0, 0], [1, 10]] } ] } ] })";
}

TEST_F(Animations, WrapModesGiveTheirValuesAtSampleTimes) {
  struct Case {
    const char* wrap;
    // The sixth frame is at 1.5 s: loop is then at 0.5 and gives 5, while pingpong runs backwards
    // from 10 and also gives 5. They differ at 1.0 s, where loop is already back at 0.
    std::vector<float> xs;  // after each quarter second
    // The only thing that tells once from clampForever, as both hold 10 after the end.
    bool playingAtEnd;
  };
  const Case cases[] = {
      {"once", {2.5f, 5, 7.5f, 10, 10, 10}, false},
      {"loop", {2.5f, 5, 7.5f, 0, 2.5f, 5}, true},
      {"pingpong", {2.5f, 5, 7.5f, 10, 7.5f, 5}, true},
      {"clampForever", {2.5f, 5, 7.5f, 10, 10, 10}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wrap);
    GameObject* o = world_.Create(c.wrap);
    auto* anim = AddLoaded<Animation>(o, Slide(c.wrap));
    EXPECT_TRUE(anim->IsPlaying("Slide")) << "plays automatically";
    for (float x : c.xs) {
      Frame(0.25f);
      EXPECT_NEAR(o->LocalPosition().x, x, 1e-4) << "at " << anim->StateTime();
    }
    render_.Animate(world_);  // a second call in the same frame must not move the clip on
    EXPECT_NEAR(o->LocalPosition().x, c.xs.back(), 1e-4);
    EXPECT_EQ(anim->IsPlaying(), c.playingAtEnd);
    world_.DestroyImmediate(o);
  }
}

TEST_F(Animations, CurvesReachChildrenColoursAndActivity) {
  GameObject* root = world_.Create("Root");
  GameObject* child = world_.Create("Child", root);
  GameObject* sub = world_.Create("Sub", child);
  auto* sprite = child->AddComponent<SpriteRenderer>();
  // Starts before the component is loaded, so the count covers loading and waking as well as the
  // four frames.
  LogCapture log;
  auto* anim = AddLoaded<Animation>(root, R"({ "clip": "Blink", "clips": [ { "name": "Blink", "wrap": "loop",
      "curves": [
        { "path": "Child/Sub", "property": "active", "keys": [[0, true], [0.5, false]] },
        { "path": "Child", "property": "alpha", "keys": [[0, 1], [1, 0]] },
        { "path": "Child", "property": "color.g", "keys": [[0, 0.5]] },
        { "path": "", "property": "scale", "interpolation": "constant", "keys": [[0, 1], [1, 2]] },
        { "path": "Child", "property": "rotation", "interpolation": "smooth", "keys": [[0, 0], [1, 90]] },
        { "path": "Gone", "property": "position.y", "keys": [[0, 1]] } ] } ] })");
  struct Step {
    float alpha, scale, rotation;
    bool subActive;
  };
  // Smooth keys follow 3t² - 2t³: at t = 0.25 that is 0.1875 - 0.03125 = 0.15625 of the 90
  // degrees. The constant scale curve stays at 1 up to its key at 1 s, and there the loop has
  // already returned to 0. The active curve switches exactly on its key at 0.5 s.
  const Step steps[] = {{0.75f, 1, 90 * 0.15625f, true},
                        {0.5f, 1, 45, false},
                        {0.25f, 1, 90 * 0.84375f, false},
                        {1, 1, 0, true}};  // "length" defaults to the last key: 1 s, then it loops
  for (const Step& s : steps) {
    Frame(0.25f);
    EXPECT_NEAR(sprite->Color().a, s.alpha, 1e-4);
    EXPECT_NEAR(sprite->Color().g, 0.5f, 1e-4);
    EXPECT_NEAR(root->LocalScale().x, s.scale, 1e-4);
    EXPECT_NEAR(root->LocalScale().y, s.scale, 1e-4);
    EXPECT_NEAR(child->LocalRotation(), s.rotation, 1e-3);
    EXPECT_EQ(sub->ActiveSelf(), s.subActive);
  }
  EXPECT_EQ(log.Errors(), 1) << "a missing path is reported once: " << log.Text();
  EXPECT_TRUE(log.Contains("Gone"));
  EXPECT_EQ(anim->GetClip("Blink")->length, 1);
}

TEST_F(Animations, PlayStopRewindAndClocks) {
  GameObject* o = world_.Create("O");
  auto* anim = AddLoaded<Animation>(o, R"({ "playAutomatically": false, "clips": [
      { "name": "Up", "length": 1, "curves": [ { "property": "position.y", "keys": [[0, 0], [1, 1]] } ] },
      { "name": "Right", "length": 1, "curves": [ { "property": "position.x", "keys": [[0, 0], [1, 1]] } ] } ] })");
  Frame(0.25f);
  EXPECT_FALSE(anim->IsPlaying());
  EXPECT_EQ(o->LocalPosition(), Vec3());
  EXPECT_TRUE(anim->Play());  // the first clip is the default
  Frame(0.25f);
  EXPECT_NEAR(o->LocalPosition().y, 0.25f, 1e-4);
  EXPECT_TRUE(anim->Play("Right"));
  // Starting Right ends Up, so y stays at 0.25 from here until Up plays again.
  EXPECT_FALSE(anim->IsPlaying("Up"));
  Frame(0.5f / 2);
  EXPECT_NEAR(o->LocalPosition().x, 0.25f, 1e-4);
  anim->Stop();
  Frame(0.25f);
  EXPECT_NEAR(o->LocalPosition().x, 0.25f, 1e-4) << "stopping keeps the last values";
  // Rewind sets the time back and Sample applies the values there, with no frame in between.
  anim->Rewind();
  anim->Sample();
  EXPECT_NEAR(o->LocalPosition().x, 0, 1e-4);
  {
    LogCapture log;
    EXPECT_FALSE(anim->Play("Sideways"));
    EXPECT_EQ(log.Errors(), 1);
  }

  // Paused game time freezes clips unless they run on real time.
  anim->Play("Right");
  anim->SetUnscaledTime(true);
  // Both frames count although game time stands still: 2 x 0.25 s gives x = 0.5.
  world_.GetTime().timeScale = 0;
  Frame(0.25f);
  Frame(0.25f);
  EXPECT_NEAR(o->LocalPosition().x, 0.5f, 1e-4);
  anim->SetUnscaledTime(false);
  anim->Play("Up");
  Frame(0.25f);
  // y was still 0.25 from the first run of Up, so 0 shows that the clip restarted and was applied
  // at time 0, then did not move on.
  EXPECT_NEAR(o->LocalPosition().y, 0, 1e-4);
  world_.GetTime().timeScale = 1;
}

TEST_F(Animations, AnimatorMovesOnToTheNextState) {
  GameObject* o = world_.Create("Door");
  auto* animator = AddLoaded<Animator>(o, R"({ "defaultState": "Open", "states": [
      { "name": "Open", "length": 0.5, "next": "Idle",
        "curves": [ { "property": "scale.x", "keys": [[0, 0], [0.5, 1]] } ] },
      { "name": "Idle", "wrap": "loop", "length": 1,
        "curves": [ { "property": "scale.y", "keys": [[0, 1], [0.5, 2], [1, 1]] } ] } ] })");
  // The default state is current before any frame has run.
  EXPECT_EQ(animator->CurrentState(), "Open");
  Frame(0.25f);
  EXPECT_NEAR(o->LocalScale().x, 0.5f, 1e-4);
  Frame(0.25f);
  EXPECT_NEAR(o->LocalScale().x, 1, 1e-4) << "the last frame of Open is applied";
  EXPECT_TRUE(animator->IsInState("Idle"));
  Frame(0.25f);
  // Idle began at the end of the previous frame, so it is 0.25 s in, halfway from 1 to 2.
  EXPECT_NEAR(o->LocalScale().y, 1.5f, 1e-4);
  EXPECT_TRUE(animator->Play("Open"));
  Frame(0.25f);
  // Idle has no curve for x, which was left at 1; 0.5 therefore proves that Open began again from
  // its start.
  EXPECT_NEAR(o->LocalScale().x, 0.5f, 1e-4);
}

TEST_F(Animations, DescriptionFaultsNameTheirPath) {
  // The parser finds the Animation and Animator types through this registry, so they are
  // registered first.
  RegisterRenderComponents(world_.Registry());
  DescErrors errors;
  EXPECT_FALSE(
      ParseScene(R"({ "objects": [ { "name": "X", "components": [ { "type": "Animation", "clip": "Nope",
      "clips": [ { "name": "A", "wrap": "bounce", "curves": [
        { "property": "position.w", "keys": [[0, 1]] },
        { "property": "alpha", "keys": [[0, 1], [2]] },
        { "property": "alpha", "keys": [[1, 1], [0, 0]] },
        { "property": "alpha", "propery": 1, "keys": [[0, 1]] } ] },
        { "name": "A", "curves": [] } ] },
      { "type": "Animator", "states": [ { "name": "S", "next": "T" } ] } ] } ] })",
                 "anim.json", world_.Registry(), errors));
  const std::string text = errors.Text();
  const std::string base = "/objects/0/components/0";
  // One parse must report all of these, not just the first. A path ends at the faulty key or
  // element, so keys/1 is the incomplete [2] in one curve and the time that runs backwards in the
  // next. The last path is wrapped in std::string because a braced list in a range-for needs
  // elements of one type.
  for (const std::string& where :
       {base + "/clips/0/wrap", base + "/clips/0/curves/0/property", base + "/clips/0/curves/1/keys/1",
        base + "/clips/0/curves/2/keys/1", base + "/clips/0/curves/3/propery", base + "/clips/1/name",
        base + "/clip", std::string("/objects/0/components/1/states")})
    EXPECT_NE(text.find(where), std::string::npos) << where << " in\n" << text;
}

}  // namespace
}  // namespace eng::test
