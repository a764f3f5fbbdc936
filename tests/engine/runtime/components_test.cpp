/*
 * Tests that sounds and tweens follow the life of the game object they belong to. The fixture
 * registers a silent audio system, a sound library and a tween manager as services of a world,
 * then steps them together frame by frame. A tween's target is known by a key, so the fixture
 * supplies the check that turns the key back into a live object.
 */
#include <gtest/gtest.h>

#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/runtime/audio_source.h"
#include "engine/runtime/object_tweens.h"

namespace eng {
namespace {

struct Systems : ::testing::Test {
  AudioSystem audio;
  AudioLibrary sounds;
  TweenManager tweens;
  World world;  // after the systems: its objects still reach them as they go
  Systems() {
    audio.OpenSilent();
    world.SetService<AudioSystem>(&audio);
    world.SetService<AudioLibrary>(&sounds);
    world.SetService<TweenManager>(&tweens);
    tweens.SetTargetAliveCheck([this](uint64_t key) { return world.Get(Handle::FromKey(key)) != nullptr; });
    std::vector<int16_t> samples(44100 / 2, 0);  // half a second
    sounds.Add("tone", AudioClip::FromSamples("tone", samples, 44100));
  }
  // The clock advances first because the tweens read their deltas from it, while the audio takes
  // dt directly.
  void Frame(float dt = 0.1f) {
    world.GetTime().Advance(dt);
    world.StartPending();
    world.Update();
    tweens.Update(world.GetTime().deltaTime, world.GetTime().unscaledDeltaTime);
    audio.Update(dt);
    world.EndFrame();
  }
};

TEST_F(Systems, AudioSourcePlaysItsClipStopsWithItsObjectAndReportsMissingClipsOnce) {
  GameObject* o = world.Create("Speaker");
  auto* src = o->AddComponent<AudioSource>();
  src->SetClip("tone");
  src->Play();
  EXPECT_TRUE(src->IsPlaying());
  // Six frames of 0.1 s make 0.6 s, just past the end of the 0.5 s clip.
  for (int i = 0; i < 6; i++) Frame();
  EXPECT_FALSE(src->IsPlaying()) << "a half-second clip ends";
  src->SetLoop(true);
  src->Play();
  for (int i = 0; i < 20; i++) Frame();
  EXPECT_TRUE(src->IsPlaying()) << "a loop goes on";
  // No frame runs before the check below, so the voice has to stop at once.
  o->SetActive(false);
  EXPECT_EQ(audio.ActiveVoices(), 0) << "disabling a source silences it";
  LogCapture cap;
  src->SetClip("nope");
  src->SetClip("nope");
  EXPECT_EQ(cap.Errors(), 1);
}

TEST_F(Systems, ObjectTweensMoveScaleAndStopWithTheirObject) {
  GameObject* o = world.Create("Mover");
  TweenMove(o, {10, 0, 0}, 1.0f).SetEase(Ease::Linear);
  TweenScale(o, 2.0f, 1.0f);
  for (int i = 0; i < 5; i++) Frame();
  EXPECT_NEAR(o->Position().x, 5, 1e-3);
  EXPECT_NEAR(o->LocalScale().x, 1 + 0.75f, 1e-3)
      << "ease-out quadratic by default: 3/4 of the way at half time";
  EXPECT_EQ(KillTweens(o, true), 2);
  EXPECT_NEAR(o->Position().x, 10, 1e-4) << "complete jumps to the end";
  GameObject* p = world.Create("Doomed");
  TweenMoveY(p, 5, 1.0f);
  // Two frames follow so that a tween update also runs after the first EndFrame.
  world.Destroy(p);
  Frame();
  Frame();
  EXPECT_EQ(tweens.ActiveCount(), 0) << "a tween of a destroyed object is dropped";
}

}  // namespace
}  // namespace eng
