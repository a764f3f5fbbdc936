// AudioMgr on a silent device: what plays, on which source, behind which switch.
#include "common/audio/audio_mgr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/appface/app_face.h"
#include "common/table/tbl_audio.h"
#include "common/utils/time_util.h"
#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/store/kv_store.h"
#include "engine/tween/tween_manager.h"

namespace Common {
namespace {

// Rows 1 and 2 share a clip; row 20 names a clip the bundle lacks.
constexpr const char* kTable = R"([
  {"Key": 1, "name": "tick", "type": 1, "volume": 50, "loop": false, "r": ""},
  {"Key": 2, "name": "tick", "type": 1, "volume": 80, "loop": false, "r": ""},
  {"Key": 7, "name": "bell", "type": 2, "volume": 100, "loop": false, "r": ""},
  {"Key": 12, "name": "music", "type": 0, "volume": 40, "loop": true, "r": ""},
  {"Key": 13, "name": "tune", "type": 0, "volume": 100, "loop": false, "r": ""},
  {"Key": 20, "name": "absent", "type": 1, "volume": 100, "loop": false, "r": ""}
])";

// Only the length matters to these tests: 0.3 s at 44100 Hz is 13230 zero samples, and a source
// that does not loop ends when they run out.
eng::AudioClipPtr Silence(const std::string& name, float seconds) {
  std::vector<int16_t> samples(static_cast<size_t>(seconds * 44100), 0);
  return eng::AudioClip::FromSamples(name, samples, 44100);
}

// Stands in for the bundle loader and records what AudioMgr asks of it, so tests can count loads
// and vibrations.
class FakeFace : public BuiltInAppFace {
 public:
  std::map<std::string, eng::AudioClipPtr> clips{{"tick", Silence("tick", 0.3f)},
                                                 {"bell", Silence("bell", 0.5f)},
                                                 {"music", Silence("music", 3.0f)},
                                                 {"tune", Silence("tune", 2.0f)}};
  std::vector<std::string> loads;
  std::vector<int> vibrations;

  AssetPtr<eng::AudioClip> LoadAbSound(std::string_view bundle, std::string_view name) override {
    // Recorded before the lookup, so requests for clips that do not exist are counted too.
    loads.push_back(std::string(bundle) + "/" + std::string(name));
    auto it = clips.find(std::string(name));
    return it == clips.end() ? nullptr : it->second;
  }
  void Vibrate(int l) override { vibrations.push_back(l); }
};

// Gives each test a silent audio device, its own store and world, and clocks that move only by
// hand. AudioMgr, AppFace and the table source are global, so the constructor points them at the
// members below and the destructor detaches them while those members still exist.
class AudioMgrTest : public ::testing::Test {
 protected:
  eng::AudioSystem audio;
  eng::TweenManager tweens;
  eng::KvStore store;
  eng::World world;  // after the systems: its objects still reach them as they go
  FakeFace face;
  TBL_TextSource previousTables;
  // Milliseconds for the PlaySound3D gap. Frame does not move it, so the gap can be tested without
  // any sound playing on.
  int64_t now = 0;

  AudioMgrTest() {
    audio.OpenSilent();
    world.MakeCurrent();
    world.SetService<eng::AudioSystem>(&audio);
    world.SetService<eng::TweenManager>(&tweens);
    // A tween's target is known by its handle key; once the world no longer has that object, the
    // target counts as gone.
    tweens.SetTargetAliveCheck(
        [this](uint64_t key) { return world.Get(eng::Handle::FromKey(key)) != nullptr; });
    // The same rows are returned whatever table is asked for; the former source is kept for the
    // destructor to put back.
    previousTables =
        SetTableTextSource([](const std::string&) { return std::optional<std::string>(kTable); });
    // TBL_Audio is a single shared instance, so its rows are replaced here in case something has
    // loaded it earlier.
    TBL_Audio::Instance().RestartLoadData(kTable);
    AppFace::AssembleAppFace(&face);
    AudioMgr::Reset();
    AudioMgr::SetStore(&store);
    AudioMgr::SetNowSource([this] { return now; });
  }
  // AudioMgr is reset first, while the world and the audio system still exist. The clock callback
  // holds this fixture's address and must not outlive it.
  ~AudioMgrTest() override {
    AudioMgr::Reset();
    AudioMgr::SetStore(nullptr);
    AudioMgr::SetNowSource({});
    AppFace::AssembleAppFace(nullptr);
    SetTableTextSource(previousTables);
  }

  // One frame in the order the parts depend on: the clock moves first, then updates, coroutines
  // and tweens use its new delta, and the device plays on by the same step after volumes have
  // changed.
  void Frame(float dt) {
    world.GetTime().Advance(dt);
    world.StartPending();
    world.Update();
    world.Routines().ResumeAfterUpdate();
    tweens.Update(world.GetTime().deltaTime, world.GetTime().unscaledDeltaTime);
    audio.Update(dt);
    world.EndFrame();
  }
  void Run(float seconds) {
    // The small margin keeps rounding in the summed steps from adding a frame: Run(0.25f) is five
    // frames of 0.05 s.
    for (float t = 0; t < seconds - 1e-4f; t += 0.05f) Frame(0.05f);
  }
  bool Playing(eng::AudioSource* s) { return s != nullptr && s->IsPlaying(); }
};

TEST_F(AudioMgrTest, MusicOffRemembersTheTrackAndPlayCurBgmPlaysItOnceMusicIsOn) {
  EXPECT_FALSE(AudioMgr::PlayCurBGM()) << "nothing asked for yet";
  EXPECT_EQ(audio.ActiveVoices(), 0);
  AudioMgr::SetorMusic(false);
  AudioMgr::PlayBGM(12);
  EXPECT_EQ(AudioMgr::curMusicId(), 12);
  EXPECT_EQ(audio.ActiveVoices(), 0);
  EXPECT_EQ(AudioMgr::musicGame(), nullptr) << "music off: not even the manager is made";

  AudioMgr::SetorMusic(true);
  // The track remembered while music was off is started now, without a second PlayBGM; row 12's
  // volume of 40 becomes 0.4 on the source.
  EXPECT_TRUE(AudioMgr::PlayCurBGM());
  eng::AudioSource* music = AudioMgr::MusicSource("music");
  ASSERT_TRUE(Playing(music));
  EXPECT_TRUE(music->Loop());
  EXPECT_TRUE(music->IsMusic()) << "music plays on the music bus";
  EXPECT_FLOAT_EQ(music->Volume(), 0.4f);
  Run(5);
  EXPECT_TRUE(Playing(music)) << "the looping row goes on past the clip's 3 s";
}

// A missing value counts as on, so a fresh store has sound; any other number than 1, even 2 or -1,
// counts as off.
TEST_F(AudioMgrTest, SwitchesAreOnExactlyWhenTheStoredValueIsOne) {
  struct Case {
    std::optional<int> stored;
    bool on;
  };
  const Case cases[] = {{std::nullopt, true}, {1, true}, {0, false}, {2, false}, {-1, false}};
  struct Switch {
    const char* key;
    bool (*read)();
  };
  const Switch switches[] = {
      {"orMusic", &AudioMgr::orMusic}, {"orSound", &AudioMgr::orSound}, {"orVibrate", &AudioMgr::orVibrate}};
  for (const Switch& sw : switches) {
    for (const Case& c : cases) {
      // Clears the previous case's value, otherwise the "nothing stored" case would read what was
      // left behind.
      store.DeleteKey(sw.key);
      if (c.stored) store.SetInt(sw.key, *c.stored);
      EXPECT_EQ(sw.read(), c.on) << sw.key << " stored "
                                 << (c.stored ? std::to_string(*c.stored) : "nothing");
    }
  }
  AudioMgr::SetorSound(false);
  // The fallback of -5 tells a stored 0 from a key that was never written.
  EXPECT_EQ(store.GetInt("orSound", -5), 0);
  AudioMgr::SetorSound(true);
  EXPECT_EQ(store.GetInt("orSound", -5), 1);

  store.SetInt("orSound", 2);
  EXPECT_EQ(AudioMgr::PlaySound(1), nullptr);
  EXPECT_EQ(AudioMgr::PlaySound3D(7, 0, -1), nullptr);
  store.SetInt("orVibrate", 2);
  AudioMgr::Vibrate(40);
  EXPECT_TRUE(face.vibrations.empty());
  AudioMgr::SetorVibrate(true);
  AudioMgr::Vibrate(40);
  EXPECT_EQ(face.vibrations, std::vector<int>{40});
  EXPECT_EQ(audio.ActiveVoices(), 0);
}

TEST_F(AudioMgrTest, PlayBgmRestartsTheSameTrackAndStopsTheOthers) {
  AudioMgr::PlayBGM(13);  // a 2 s track that does not loop
  eng::AudioSource* tune = AudioMgr::MusicSource("tune");
  ASSERT_TRUE(Playing(tune));
  Run(1.5f);
  AudioMgr::PlayBGM(13);
  EXPECT_EQ(AudioMgr::MusicSource("tune"), tune) << "one source per clip";
  Run(1.0f);
  EXPECT_TRUE(Playing(tune)) << "restarted at 1.5 s, so it sounds past its first end at 2 s";
  Run(1.2f);
  EXPECT_FALSE(Playing(tune));

  AudioMgr::PlayBGM(13);
  AudioMgr::PlayBGM(12);
  EXPECT_FALSE(Playing(tune)) << "music tracks exclude each other";
  EXPECT_TRUE(Playing(AudioMgr::MusicSource("music")));
  // A paused source would still hold a voice, so a count of one shows that the earlier track was
  // really stopped.
  EXPECT_EQ(audio.ActiveVoices(), 1);
}

TEST_F(AudioMgrTest, PlaySoundRestartsTheClipsOneSourceAndRowsShareAClip) {
  eng::AudioSource* first = AudioMgr::PlaySound(1);
  ASSERT_TRUE(Playing(first));
  EXPECT_FLOAT_EQ(first->Volume(), 0.5f);
  Run(0.2f);
  // The second play comes at 0.2 s. At 0.4 s in total the 0.3 s clip would be over had it not
  // started again from the beginning.
  eng::AudioSource* again = AudioMgr::PlaySound(1);
  EXPECT_EQ(again, first);
  EXPECT_EQ(audio.ActiveVoices(), 1) << "never two at once";
  Run(0.2f);
  EXPECT_TRUE(Playing(first)) << "restarted, not left to end at 0.3 s";

  EXPECT_EQ(AudioMgr::PlaySound(2), first) << "row 2 names the same clip";
  EXPECT_FLOAT_EQ(first->Volume(), 0.8f);
  EXPECT_EQ(face.loads, std::vector<std::string>{"Audio/tick"})
      << "a shared clip loads once, on its first play";
  EXPECT_EQ(AudioMgr::LoadedClipCount(), 1u) << "nothing else is read before it is played";
  AudioMgr::PlayBGM(12);
  AudioMgr::PlayBGM(12);
  AudioMgr::PlaySound(1);
  EXPECT_EQ(face.loads, (std::vector<std::string>{"Audio/tick", "Audio/music"}));
  EXPECT_TRUE(Playing(AudioMgr::MusicSource("music"))) << "the music loaded on its first play still plays";
}

TEST_F(AudioMgrTest, PlaySound3DPlaysAtMostOncePerGapOnSourcesThatGoAway) {
  struct Step {
    int64_t at;
    bool plays;
  };
  // With a gap of 200 ms, 449 is refused (199 after 250) and 450 plays, so the limit itself is
  // allowed. The refused call at 100 does not restart the gap, or 250 would be refused as well.
  const Step steps[] = {{0, true}, {100, false}, {250, true}, {449, false}, {450, true}};
  std::vector<eng::AudioSource*> made;
  for (const Step& s : steps) {
    now = s.at;
    // A volume of -1 means the row's own, here 100, which gives 1.0; the later call with 0.25
    // overrides it.
    eng::AudioSource* source = AudioMgr::PlaySound3D(7, 200, -1);
    EXPECT_EQ(source != nullptr, s.plays) << "at " << s.at << " ms";
    if (source) made.push_back(source);
  }
  ASSERT_EQ(made.size(), 3u);
  EXPECT_NE(made[0], made[1]) << "a source of its own every time";
  EXPECT_EQ(made[0]->Owner().Name(), "bell");
  EXPECT_EQ(made[0]->Owner().Parent(), AudioMgr::musicGame());
  EXPECT_FLOAT_EQ(made[0]->Volume(), 1.0f);
  EXPECT_EQ(audio.ActiveVoices(), 3) << "they overlap";

  now = 1000;
  eng::AudioSource* quiet = AudioMgr::PlaySound3D(7, 200, 0.25f);
  ASSERT_NE(quiet, nullptr);
  EXPECT_FLOAT_EQ(quiet->Volume(), 0.25f);
  // The reference turns false when the object is destroyed, whereas the raw source pointer must
  // not be used after the Run below.
  eng::ObjectRef holder = quiet->OwnerRef();

  AudioMgr::StopAllSound();
  EXPECT_TRUE(quiet->IsPlaying()) << "StopAllSound leaves these alone";
  Run(0.7f);
  EXPECT_FALSE(holder) << "destroyed once the 0.5 s clip is over";
  EXPECT_EQ(AudioMgr::musicGame()->Children().size(), 0u);
}

TEST_F(AudioMgrTest, StopBgmFadesOutThenPausesAndPlayBgmBringsItBack) {
  AudioMgr::PlayBGM(12);
  eng::AudioSource* music = AudioMgr::MusicSource("music");
  ASSERT_TRUE(Playing(music));
  // The fade lasts half a second: after 0.25 s a quarter of 0.4 is left, 0.1, and after 0.55 s the
  // source has been paused.
  AudioMgr::StopBGM("music");
  Run(0.25f);
  // Ease-out quadratic: three quarters of the way at half time.
  EXPECT_NEAR(music->Volume(), 0.1f, 0.01f);
  EXPECT_TRUE(Playing(music));
  Run(0.3f);
  EXPECT_FALSE(Playing(music));
  EXPECT_TRUE(audio.ActiveVoices() == 1) << "paused, not stopped";

  // The fade left the volume near zero, so playing again has to set the row's volume as well as
  // resume.
  AudioMgr::PlayBGM(12);
  EXPECT_TRUE(Playing(music));
  EXPECT_FLOAT_EQ(music->Volume(), 0.4f);

  // A new play during a fade wins over the fade.
  AudioMgr::StopBGM("music");
  Run(0.1f);
  AudioMgr::PlayBGM(12);
  // Long enough for the old fade to have finished; had it survived the new play, the music would
  // be silent and paused by now.
  Run(1.0f);
  EXPECT_TRUE(Playing(music));
  EXPECT_FLOAT_EQ(music->Volume(), 0.4f);

  AudioMgr::StopBGM("tick");  // no music source of that name: nothing happens
  AudioMgr::StopBGM("nothing");
  EXPECT_TRUE(Playing(music));
}

TEST_F(AudioMgrTest, PauseAndStopCallsReachOnlyTheirKindOfSource) {
  AudioMgr::PlayBGM(12);
  eng::AudioSource* sound = AudioMgr::PlaySound(7);
  eng::AudioSource* music = AudioMgr::MusicSource("music");
  AudioMgr::PauseAllBGM();
  EXPECT_FALSE(Playing(music));
  EXPECT_TRUE(Playing(sound));
  // Gets the paused music going again, so that StopAllBGM has something to act on.
  AudioMgr::PlayCurBGM();
  AudioMgr::StopAllBGM();
  EXPECT_FALSE(Playing(music));
  AudioMgr::StopAllSound();
  EXPECT_FALSE(Playing(sound));
  EXPECT_EQ(audio.ActiveVoices(), 1) << "the music waits, paused";
}

// Two kinds of failure: row 99 is not in the table, so the call ends before anything is remembered
// or created; row 20 exists, so its id is remembered, but its clip cannot be loaded and no source
// results.
TEST_F(AudioMgrTest, MissingRowsAndClipsDoNothing) {
  eng::LogCapture log;
  AudioMgr::PlayBGM(99);
  EXPECT_EQ(AudioMgr::curMusicId(), -1) << "no row: not even remembered";
  EXPECT_EQ(AudioMgr::PlaySound(99), nullptr);
  EXPECT_EQ(AudioMgr::PlaySound3D(99, 0, -1), nullptr);
  EXPECT_EQ(AudioMgr::musicGame(), nullptr);

  AudioMgr::PlayBGM(20);
  EXPECT_EQ(AudioMgr::curMusicId(), 20);
  EXPECT_EQ(AudioMgr::PlaySound(20), nullptr);
  EXPECT_EQ(AudioMgr::PlaySound3D(20, 0, -1), nullptr);
  EXPECT_EQ(AudioMgr::MusicSource("absent"), nullptr);
  EXPECT_EQ(audio.ActiveVoices(), 0);
  // Three different calls wanted the clip, yet the loader was asked once: the failed load is
  // remembered like a successful one.
  EXPECT_EQ(std::count(face.loads.begin(), face.loads.end(), "Audio/absent"), 1)
      << "a missing clip is asked for once, so its loader reports it once";
  EXPECT_EQ(log.Errors(), 0) << log.Text();
}

TEST_F(AudioMgrTest, TheManagerObjectIsMadeOnceAndOutlivesTheScene) {
  AudioMgr::PlaySound(1);
  eng::GameObject* manager = AudioMgr::musicGame();
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(manager->Name(), "AudioMgr");
  EXPECT_NE(manager->GetComponent<AudioManageObj>(), nullptr);
  AudioMgr::PlayBGM(12);
  AudioMgr::PlaySound(7);
  EXPECT_EQ(AudioMgr::musicGame(), manager);
  EXPECT_EQ(world.FindByPath("AudioMgr"), manager);

  // The scene is noted before the next one begins, since unloading it is what would take the
  // manager along if it belonged to that scene.
  const int scene = world.ActiveScene();
  world.BeginScene("Next");
  world.UnloadScene(scene);
  EXPECT_EQ(AudioMgr::musicGame(), manager);
  EXPECT_TRUE(Playing(AudioMgr::MusicSource("music")));
}

TEST_F(AudioMgrTest, FadeInRaisesTheVolumeInStepsAndSettlesAtOneHalf) {
  AudioMgr::PlayBGM(12);
  eng::AudioSource* music = AudioMgr::MusicSource("music");
  // Called directly on the component, after PlayBGM has already set 0.4, so a volume near zero
  // shows that the fade starts from silence and not from the current level.
  AudioMgr::musicGame()->GetComponent<AudioManageObj>()->PlayBg(music, 1.0f);
  EXPECT_LE(music->Volume(), 0.02f) << "from silence, one step at once";
  Run(0.5f);
  EXPECT_GT(music->Volume(), 0.1f);
  EXPECT_LT(music->Volume(), 0.3f);
  Run(2.0f);
  EXPECT_NEAR(music->Volume(), 0.5f, 1e-3f) << "0.5 whatever volume was asked for";
}

// Runs without the fixture: with no clock source set on AudioMgr, its time comes from TimeUtil,
// which is fixed to one moment here and released again at the end.
TEST(AudioMgrClock, NowIsTheGameClockInMilliseconds) {
  const DateTime at = DateTime::FromParts(2024, 3, 5, 12, 30, 15);
  TimeUtil::SetNowSource([at] { return at; });
  EXPECT_EQ(AudioMgr::GetAudioNowTime(), TimeUtil::ToTimeMillisecond(at));
  TimeUtil::SetNowSource({});
}

}  // namespace
}  // namespace Common
