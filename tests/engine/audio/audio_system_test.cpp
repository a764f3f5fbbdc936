/*
 * Checks the voice and clip behaviour of AudioSystem and AudioClip, with a device and without one.
 * The parameterised tests run the same expectations in both modes, with Run and RunUntil hiding
 * whether time passes by sleeping or by Update's argument. The later groups cover silent timing, a
 * device opened directly, and one opened on a background thread, often looking at SDL_mixer's
 * channels through a voice's index. Clips may be made before or after a device opens, but a
 * voice's progress is noticed in Update, so tests that wait keep calling it.
 */
#include "engine/audio/audio_system.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

#include "engine/audio/audio_format.h"
#include "engine/core/log.h"
#include "tests/engine/audio/audio_fixtures.h"

namespace eng {
namespace {

// Tests never reach for a real sound card, also when run by hand outside CTest.
[[maybe_unused]] const bool kDummyDriver = [] { return ::setenv("SDL_AUDIODRIVER", "dummy", 0) == 0; }();

// Picks how the fixture opens its system: Silent calls OpenSilent, Device calls Open on the dummy
// driver.
enum class Mode { Silent, Device };

// Gives the test names a readable ending in place of an index; gtest accepts letters, digits and
// underscores there.
std::string ModeName(const ::testing::TestParamInfo<Mode>& info) {
  return info.param == Mode::Silent ? "Silent" : "Device";
}

// Counts lines that start with `prefix`, passing over matches inside a line: "W: a\nx W: b" holds
// one for "W: ". The prefix must not be empty, because the search moves on by its length.
int CountLines(const std::string& text, const std::string& prefix) {
  int n = 0;
  for (size_t at = 0; (at = text.find(prefix, at)) != std::string::npos; at += prefix.size()) {
    if (at == 0 || text[at - 1] == '\n') ++n;
  }
  return n;
}

// The same behaviour must hold with the dummy driver (real mixer channels, real time) and
// without a device (bookkeeping in Update's time).
class AudioTest : public ::testing::TestWithParam<Mode> {
 protected:
  void SetUp() override {
    if (GetParam() == Mode::Device) {
      ASSERT_TRUE(audio.Open()) << "the dummy driver should open";
    } else {
      audio.OpenSilent();
    }
  }

  // Made after SetUp has opened the system, so on a device the clip is converted when it is
  // created.
  AudioClipPtr Tone(double seconds) { return AudioClip::FromSamples("tone", test::Tone(seconds), 44100); }

  // Lets `seconds` of playback go by: game-time steps when silent, wall-clock time on a device.
  void Run(double seconds) {
    // Update runs in both modes, since that is where a finished voice is noticed. Run(0.01) is
    // exactly one step, which RunUntil relies on to test its condition between steps.
    for (double t = 0; t < seconds; t += 0.01) {
      if (GetParam() == Mode::Device) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      audio.Update(0.01f);
    }
  }

  // Runs until `done` holds; a device gets generous wall-clock slack for loaded machines.
  bool RunUntil(const std::function<bool()>& done, double seconds) {
    // For 0.1 s a device gets 3 s, while silent mode gets 0.15 s: its clock is exact, so a voice
    // that overruns by more than a few steps fails the test.
    const double limit = GetParam() == Mode::Device ? seconds * 10 + 2 : seconds + 0.05;
    for (double t = 0; t < limit; t += 0.01) {
      if (done()) return true;
      Run(0.01);
    }
    // One more look, because the last step may have been the one that made it true.
    return done();
  }

  AudioSystem audio;
};

INSTANTIATE_TEST_SUITE_P(Modes, AudioTest, ::testing::Values(Mode::Silent, Mode::Device), ModeName);

TEST_P(AudioTest, SynthesisedClipLength) {
  struct Case {
    size_t frames;
    int rate;
    float seconds;
  };
  // 11025 frames at 22050 Hz last 0.5 s. No frames at all still make a valid clip, of length 0,
  // unlike the bad rate in the next test.
  for (const Case& c : {Case{44100, 44100, 1.0f}, Case{11025, 22050, 0.5f}, Case{1, 8000, 1.0f / 8000},
                        Case{0, 44100, 0.0f}}) {
    SCOPED_TRACE(std::to_string(c.frames) + " frames at " + std::to_string(c.rate));
    const AudioClipPtr clip = AudioClip::FromSamples("synth", std::vector<int16_t>(c.frames, 100), c.rate);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->Name(), "synth");
    EXPECT_NEAR(clip->Length(), c.seconds, 1e-6);
    // The chunk is the clip in the form the mixer plays, so it exists just while a device is open;
    // the length does not depend on it.
    EXPECT_EQ(clip->Chunk() != nullptr, GetParam() == Mode::Device);
  }
}

TEST_P(AudioTest, BadClipsAreErrorsAndNull) {
  LogCapture log;
  EXPECT_FALSE(AudioClip::FromSamples("bad rate", test::Tone(0.1), 0));
  EXPECT_FALSE(AudioClip::FromBytes("empty", {}));
  const std::string text = "definitely not audio";
  EXPECT_FALSE(
      AudioClip::FromBytes("text", std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size())));
  std::vector<uint8_t> wav = EncodeWavPcm16(test::Tone(0.1), 44100);
  // Ends inside the fmt body, which spans bytes 20 to 35.
  wav.resize(30);
  EXPECT_FALSE(AudioClip::FromBytes("cut wav", wav));
  EXPECT_FALSE(AudioClip::FromFile("/nonexistent/dir/sound.wav"));
  // Five rejected clips, one error apiece: a failure must be neither silent nor reported twice.
  EXPECT_EQ(log.Errors(), 5) << log.Text();
  EXPECT_TRUE(log.Contains("'cut wav'")) << log.Text();
}

TEST_P(AudioTest, LoadsFlacAndFiles) {
  const std::vector<int16_t> tone = test::Tone(0.2, 22050);
  const AudioClipPtr flac = AudioClip::FromBytes("beep.flac", test::Flac(tone, 22050));
  ASSERT_TRUE(flac);
  EXPECT_NEAR(flac->Length(), 0.2, 1e-6);

  // A FLAC that does not state its length gets it from decoding when a device is open. (At the
  // device's own rate: SDL_mixer 2.6 drops a few ms off the end when it resamples such formats.)
  const AudioClipPtr unsized = AudioClip::FromBytes("unsized.flac", test::Flac(test::Tone(0.2), 44100, 0));
  ASSERT_TRUE(unsized);
  // Silent mode decodes nothing, so an unstated length stays 0.
  EXPECT_NEAR(unsized->Length(), GetParam() == Mode::Device ? 0.2 : 0.0, 1e-4);

  // The process id keeps test runs going on at the same time from sharing a file.
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("audio_test_" + std::to_string(::getpid()) + "_click.wav");
  {
    const std::vector<uint8_t> wav = EncodeWavPcm16(tone, 22050);
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the file is read back.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(wav.data()), wav.size());
  }
  const AudioClipPtr file = AudioClip::FromFile(path.string());
  // Removed ahead of the checks, so a failing ASSERT leaves no file behind.
  std::filesystem::remove(path);
  ASSERT_TRUE(file);
  // Without an explicit name the clip takes the file's name, less its directory.
  EXPECT_EQ(file->Name(), path.filename().string());
  EXPECT_NEAR(file->Length(), 0.2, 1e-6);
}

TEST_P(AudioTest, FinishedVoiceReadsNotPlaying) {
  const VoiceId v = audio.Play(Tone(0.1));
  ASSERT_TRUE(v.IsValid());
  EXPECT_TRUE(audio.IsPlaying(v));  // nothing changes before Update
  EXPECT_TRUE(RunUntil([&] { return !audio.IsPlaying(v); }, 0.1));
  // A finished voice is neither playing nor paused, so its handle reads like that of a stopped
  // one.
  EXPECT_FALSE(audio.IsPaused(v));
  EXPECT_EQ(audio.ActiveVoices(), 0);
}

TEST_P(AudioTest, LoopNeverEndsUntilStopped) {
  const VoiceId v = audio.Play(Tone(0.05), {.loop = true});
  // Ten times the clip's length.
  Run(0.5);
  EXPECT_TRUE(audio.IsPlaying(v));
  audio.Stop(v);
  // Stop shows at once, without waiting for an Update as a natural end does.
  EXPECT_FALSE(audio.IsPlaying(v));
  EXPECT_EQ(audio.ActiveVoices(), 0);
}

TEST_P(AudioTest, PausedVoiceHoldsUntilResumed) {
  const VoiceId v = audio.Play(Tone(0.1));
  audio.Pause(v);
  // Four times the clip's length, so a voice whose time ran on while paused would have ended.
  Run(0.4);
  EXPECT_TRUE(audio.IsPaused(v));
  EXPECT_FALSE(audio.IsPlaying(v));
  audio.Resume(v);
  EXPECT_TRUE(audio.IsPlaying(v));
  // Resuming must leave it able to end by itself, not hold it for good.
  EXPECT_TRUE(RunUntil([&] { return !audio.IsPlaying(v); }, 0.1));
  EXPECT_FALSE(audio.IsPaused(v));
}

TEST_P(AudioTest, StaleHandlesControlNothing) {
  const AudioClipPtr clip = Tone(5);
  const VoiceId first = audio.Play(clip);
  // Frees the voice so that the next Play takes the same index. From here on `first` differs from
  // `second` by its generation alone.
  audio.Stop(first);
  const VoiceId second = audio.Play(clip, {.volume = 0.5f});
  ASSERT_EQ(second.index, first.index);  // the freed voice is reused...
  ASSERT_NE(second, first);              // ...under a new generation
  audio.Pause(first);
  audio.SetVolume(first, 0.1f);
  audio.Stop(first);
  // A default handle and one that Play did not hand out must be ignored as well.
  audio.Stop(VoiceId{});
  audio.Stop(VoiceId{999, 1});
  Run(0.05);  // the mixer's report that `first` ended must not end `second`
  EXPECT_TRUE(audio.IsPlaying(second));
  EXPECT_FLOAT_EQ(audio.Volume(second), 0.5f);
  EXPECT_FALSE(audio.IsPlaying(first));
  // A stale handle reads as volume 0, not as the volume of the voice now using its index.
  EXPECT_EQ(audio.Volume(first), 0.0f);

  audio.Close();  // closing ends every voice
  EXPECT_FALSE(audio.IsPlaying(second));
}

TEST_P(AudioTest, OutOfVoicesStealsOldestOneShot) {
  const AudioClipPtr clip = Tone(5);
  std::vector<VoiceId> voices{audio.Play(clip, {.loop = true})};
  // Starts at 1 because the loop already holds a voice; afterwards none is free.
  for (int i = 1; i < AudioSystem::kVoiceCount; ++i) voices.push_back(audio.Play(clip));
  const VoiceId extra = audio.Play(clip);
  // Gives the mixer time to report the end of the stolen voice, which must not be taken for the
  // end of `extra` on the same channel.
  Run(0.05);
  EXPECT_TRUE(audio.IsPlaying(extra));
  EXPECT_TRUE(audio.IsPlaying(voices[0])) << "loops are never stolen";
  EXPECT_FALSE(audio.IsPlaying(voices[1])) << "the oldest one-shot gives way";
  for (size_t i = 2; i < voices.size(); ++i) EXPECT_TRUE(audio.IsPlaying(voices[i])) << i;
  // Stealing replaces a voice, so the count stays at the limit.
  EXPECT_EQ(audio.ActiveVoices(), AudioSystem::kVoiceCount);

  // Next in line is the one-shot started after voices[1], not the newer `extra`.
  audio.Play(clip);
  EXPECT_FALSE(audio.IsPlaying(voices[2]));
  EXPECT_TRUE(audio.IsPlaying(extra));
}

TEST_P(AudioTest, NothingToStealWhenAllLoop) {
  const AudioClipPtr clip = Tone(0.05);
  // The clip is far shorter than the test may take, but looping voices do not run out and so free
  // nothing.
  for (int i = 0; i < AudioSystem::kVoiceCount; ++i) ASSERT_TRUE(audio.Play(clip, {.loop = true}).IsValid());
  LogCapture log;
  // The refusal is an invalid handle and a warning, not an error, and the playing loops are left
  // alone.
  EXPECT_FALSE(audio.Play(clip).IsValid());
  EXPECT_TRUE(log.Contains("W: audio: every voice is looping")) << log.Text();
  EXPECT_EQ(audio.ActiveVoices(), AudioSystem::kVoiceCount);
  audio.StopAll();
  EXPECT_EQ(audio.ActiveVoices(), 0);
}

TEST_P(AudioTest, NullClipIsAnError) {
  LogCapture log;
  // A null clip is a caller's mistake, so it is logged as an error, and the handle returned is
  // still harmless to use.
  EXPECT_FALSE(audio.Play(nullptr).IsValid());
  EXPECT_EQ(log.Errors(), 1);
}

TEST_P(AudioTest, VolumesClamp) {
  const VoiceId v = audio.Play(Tone(5));
  // NaN compares false with both bounds, so a plain clamp could let it through; it has to come out
  // as 0. The results are exact in binary, which allows comparing with EXPECT_EQ. The same rule
  // holds for a voice and for both master volumes.
  for (auto [in, out] : {std::pair{2.0f, 1.0f},
                         {-1.0f, 0.0f},
                         {0.25f, 0.25f},
                         {std::numeric_limits<float>::quiet_NaN(), 0.0f}}) {
    audio.SetVolume(v, in);
    EXPECT_EQ(audio.Volume(v), out) << in;
    audio.SetMusicVolume(in);
    EXPECT_EQ(audio.MusicVolume(), out) << in;
    audio.SetSoundVolume(in);
    EXPECT_EQ(audio.SoundVolume(), out) << in;
  }
}

TEST(AudioSilent, VoiceLastsItsClipInUpdateTime) {
  AudioSystem audio;
  audio.OpenSilent();
  const VoiceId v = audio.Play(AudioClip::FromSamples("half", test::Tone(0.5), 44100));
  audio.Update(0.3f);
  audio.Pause(v);
  audio.Update(10.0f);  // paused time does not count
  // A NaN or negative step must not disturb the voice's clock; one NaN added to it would spoil
  // each later comparison.
  audio.Update(std::numeric_limits<float>::quiet_NaN());
  audio.Update(-5.0f);
  audio.Resume(v);
  // 0.3 + 0.15 = 0.45 s of the 0.5 s have been played; the 0.06 s below passes the end at 0.51 s.
  audio.Update(0.15f);
  EXPECT_TRUE(audio.IsPlaying(v));
  audio.Update(0.06f);
  EXPECT_FALSE(audio.IsPlaying(v));
}

TEST(AudioSilent, WorksBeforeOpen) {
  AudioSystem audio;
  // A new system is silent from the start, so game code may play sounds without having opened
  // anything.
  EXPECT_TRUE(audio.IsSilent());
  const VoiceId v = audio.Play(AudioClip::FromSamples("t", test::Tone(0.1), 44100));
  EXPECT_TRUE(audio.IsPlaying(v));
  audio.Update(0.2f);
  EXPECT_FALSE(audio.IsPlaying(v));
}

TEST(AudioSilent, FailedOpenWarnsOnceAndKeepsWorking) {
  const char* previous = std::getenv("SDL_AUDIODRIVER");
  // Copied because setenv may invalidate the pointer from getenv; `previous` then just tells
  // whether the variable was set.
  const std::string saved = previous ? previous : "";
  ::setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
  AudioSystem audio;
  LogCapture log;
  const bool opened = audio.Open();
  // Put back before the checks, so later tests find their driver again whatever happens here.
  previous ? ::setenv("SDL_AUDIODRIVER", saved.c_str(), 1) : ::unsetenv("SDL_AUDIODRIVER");
  EXPECT_FALSE(opened);
  EXPECT_TRUE(audio.IsSilent());
  // A machine without sound is an expected state: one warning and no errors.
  EXPECT_EQ(CountLines(log.Text(), "W: "), 1) << log.Text();
  EXPECT_EQ(log.Errors(), 0) << log.Text();

  // 800 granules at 8000 Hz make 0.1 s. The "audio" packet could not be decoded, but silent
  // playback needs nothing beyond the length from the headers. The voice lives at 0.09 s and is
  // gone at 0.11 s.
  const VoiceId v = audio.Play(AudioClip::FromBytes(
      "ogg",
      test::Concat({test::OggPage(1, 0, test::VorbisIdPacket(8000, 1)), test::OggPage(1, 800, "audio")})));
  audio.Update(0.09f);
  EXPECT_TRUE(audio.IsPlaying(v));
  audio.Update(0.02f);
  EXPECT_FALSE(audio.IsPlaying(v));
}

TEST(AudioDevice, OneSystemOwnsTheDevice) {
  AudioSystem first, second;
  ASSERT_TRUE(first.Open());
  LogCapture log;
  // The mixer is shared by the whole process, so the second system is refused, and works silently
  // until the first lets go.
  EXPECT_FALSE(second.Open());
  EXPECT_TRUE(second.IsSilent());
  EXPECT_TRUE(log.Contains("W: audio: another AudioSystem holds the device")) << log.Text();
  first.Close();
  EXPECT_TRUE(second.Open());
}

TEST(AudioDevice, ClipsDecodeAgainForANewDevice) {
  AudioSystem audio;
  const AudioClipPtr early = AudioClip::FromSamples("loaded silent", test::Tone(5), 22050);
  ASSERT_TRUE(early);
  // No device was open when it was made, so there was no output format to convert to.
  EXPECT_EQ(early->Chunk(), nullptr);
  ASSERT_TRUE(audio.Open());
  const AudioClipPtr late = AudioClip::FromSamples("loaded on device", test::Tone(5), 44100);
  // Playing it on the open device converts it on demand, from a rate other than that of the clip
  // below.
  EXPECT_TRUE(audio.IsPlaying(audio.Play(early)));
  EXPECT_TRUE(audio.IsPlaying(audio.Play(late)));
  audio.Close();
  ASSERT_TRUE(audio.Open());
  // Closing discarded the converted samples; the clip has to make them anew from what it kept.
  EXPECT_TRUE(audio.IsPlaying(audio.Play(late)));
  int channels = 0;
  // Returns 0 when the mixer is closed, so this shows that the reopened device is real.
  ASSERT_NE(Mix_QuerySpec(nullptr, nullptr, &channels), 0);
  // With -1 this counts the playing channels: the voices from before Close are gone and the new
  // one remains.
  EXPECT_EQ(Mix_Playing(-1), 1);
}

// Music-sized clips convert on a worker: their voices count as playing at once and reach their
// mixer channel, paused or not as asked meanwhile, a few updates later.
TEST(AudioDevice, LongClipsConvertOnAWorkerAndSoundOnceReady) {
  AudioSystem audio;
  ASSERT_TRUE(audio.Open());
  auto longClip = [](const char* name) { return AudioClip::FromSamples(name, test::Tone(8), 44100); };
  const AudioClipPtr music = longClip("music"), held = longClip("held"), dropped = longClip("dropped");
  // 8 s at 44100 Hz and 2 bytes a sample are 705600 bytes. If the threshold rose above that, the
  // clips would no longer go to the worker and the test would prove nothing.
  ASSERT_GE(test::Tone(8).size() * 2, AudioClip::kBackgroundDecodeBytes);
  const VoiceId loop = audio.Play(music, {.loop = true, .bus = AudioBus::Music});
  const VoiceId again = audio.Play(music);  // a second voice on the same converting clip
  const VoiceId paused = audio.Play(held);
  const VoiceId stopped = audio.Play(dropped);
  EXPECT_TRUE(audio.IsPlaying(loop));
  EXPECT_TRUE(audio.IsPlaying(again));
  // Both requests come before the first Update, while the voices still wait for their clips.
  audio.Pause(paused);
  audio.Stop(stopped);
  auto channel = [](VoiceId v) { return static_cast<int>(v.index); };
  // Mix_Playing also reports 1 for a paused channel, so the paused voice can be waited for in the
  // same way.
  auto started = [&] {
    return Mix_Playing(channel(loop)) == 1 && Mix_Playing(channel(again)) == 1 &&
           Mix_Playing(channel(paused)) == 1;
  };
  // At least 10 s of waiting in 5 ms steps; Update is what hands converted clips to their
  // channels.
  for (int i = 0; i < 2000 && !started(); i++) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    audio.Update(0.005f);
  }
  ASSERT_TRUE(started());
  EXPECT_EQ(Mix_Paused(channel(paused)), 1) << "paused while it waited: it stays paused";
  EXPECT_TRUE(audio.IsPaused(paused));
  EXPECT_EQ(Mix_Playing(channel(stopped)), 0) << "stopped while it waited: it never sounds";
  EXPECT_TRUE(audio.IsPlaying(loop));

  // Closing while a conversion runs waits for it; the clip converts again for the next device.
  const AudioClipPtr late = longClip("late");
  audio.Play(late);
  audio.Close();
  // A finished conversion must not leave a chunk behind once its device is closed.
  EXPECT_EQ(late->Chunk(), nullptr);
  ASSERT_TRUE(audio.Open());
  // Neither Play nor Update comes in between: after Open the chunk is there on request.
  EXPECT_NE(late->Chunk(), nullptr);
}

// Music files are read as far as their headers when loaded; the worker that converts them reads
// the rest, and a file gone by then fails that play (logged), not the program.
TEST(AudioDevice, LargeWavFilesAreReadByTheirConversion) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("audio_large_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::vector<uint8_t> wav = EncodeWavPcm16(test::Tone(8), 44100);
  // Guards the premise: smaller files would not take the route through the worker.
  ASSERT_GE(wav.size(), AudioClip::kBackgroundDecodeBytes);
  auto write = [&](const char* name) {
    std::ofstream(dir / name, std::ios::binary).write(reinterpret_cast<const char*>(wav.data()), wav.size());
    return (dir / name).string();
  };
  const std::string music = write("music.wav"), gone = write("gone.wav");

  AudioSystem audio;
  ASSERT_TRUE(audio.Open());
  const AudioClipPtr clip = AudioClip::FromFile(music, "music");
  const AudioClipPtr lost = AudioClip::FromFile(gone, "gone");
  ASSERT_TRUE(clip);
  ASSERT_TRUE(lost);
  EXPECT_EQ(clip->Name(), "music");
  EXPECT_NEAR(clip->Length(), 8.0, 1e-3) << "the length comes from the headers";
  // Deleted after loading but before Play, so the headers were read and the conversion finds
  // nothing.
  std::filesystem::remove(gone);

  LogCapture log;
  const VoiceId voice = audio.Play(clip, {.loop = true});
  const VoiceId missing = audio.Play(lost);
  // Waits for both outcomes: the good clip has reached its channel and the lost one's voice has
  // been ended.
  auto settled = [&] { return Mix_Playing(static_cast<int>(voice.index)) == 1 && !audio.IsPlaying(missing); };
  for (int i = 0; i < 2000 && !settled(); i++) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    audio.Update(0.005f);
  }
  EXPECT_TRUE(settled());
  EXPECT_TRUE(audio.IsPlaying(voice));
  // The message has to name the clip, or a failure on the worker could not be traced to a sound.
  EXPECT_NE(log.Text().find("gone"), std::string::npos) << log.Text();

  // The bytes, once read, serve the next device too.
  audio.Close();
  ASSERT_TRUE(audio.Open());
  EXPECT_NE(clip->Chunk(), nullptr);
  std::filesystem::remove_all(dir);
}

TEST(AudioDevice, UndecodableOggIsRejected) {
  AudioSystem audio;
  ASSERT_TRUE(audio.Open());
  // Headers only: enough for a length without a device, not for a decoder.
  LogCapture log;
  // States 800 / 8000 = 0.1 s, yet has no audio packets. With a device open the clip is decoded on
  // creation, so it fails here instead of at Play.
  EXPECT_FALSE(AudioClip::FromBytes("headers only", test::OggPage(1, 800, test::VorbisIdPacket(8000, 1))));
  EXPECT_EQ(log.Errors(), 1);
}

TEST(AudioDevice, MasterVolumesScaleTheirBusOnly) {
  AudioSystem audio;
  ASSERT_TRUE(audio.Open());
  const AudioClipPtr clip = AudioClip::FromSamples("t", test::Tone(5), 44100);
  const VoiceId sound = audio.Play(clip, {.volume = 0.5f});
  const VoiceId music = audio.Play(clip, {.loop = true, .bus = AudioBus::Music});
  audio.SetSoundVolume(0.5f);
  // VoiceId::index is the mixer channel.
  EXPECT_EQ(Mix_Volume(static_cast<int>(sound.index), -1), 32);
  EXPECT_EQ(Mix_Volume(static_cast<int>(music.index), -1), MIX_MAX_VOLUME);
  audio.SetMusicVolume(0.25f);
  // 0.25 * 128 = 32 for a voice that was already playing, so a master change reaches running
  // voices.
  EXPECT_EQ(Mix_Volume(static_cast<int>(music.index), -1), 32);
  audio.SetVolume(sound, 1.0f);
  // 1.0 * 0.5 * 128 = 64: a new voice volume keeps the bus volume applied.
  EXPECT_EQ(Mix_Volume(static_cast<int>(sound.index), -1), 64);
  audio.Pause(sound);
  EXPECT_EQ(Mix_Paused(static_cast<int>(sound.index)), 1);
  audio.Resume(sound);
  EXPECT_EQ(Mix_Paused(static_cast<int>(sound.index)), 0);
}

// Updates as a frame loop does until a background open has ended; false if it takes over ~5 s.
bool UpdateUntilOpened(AudioSystem& audio) {
  // Leaves as soon as the opening ends, whether it succeeded or failed; callers tell these apart
  // with IsSilent.
  for (int i = 0; i < 1000 && audio.IsOpening(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    audio.Update(0.005f);
  }
  return !audio.IsOpening();
}

// Voices asked for while SDL_mixer loads wait for the device, then start as they were left.
TEST(AudioBackgroundOpen, WaitingVoicesStartAsTheyWereLeft) {
  const AudioClipPtr early = AudioClip::FromSamples("made before", test::Tone(5), 44100);
  AudioSystem audio;
  ASSERT_TRUE(audio.OpenInBackground());
  EXPECT_TRUE(audio.IsOpening());
  EXPECT_TRUE(audio.IsSilent());
  const AudioClipPtr during = AudioClip::FromSamples("made while opening", test::Tone(5), 44100);
  const AudioClipPtr music = AudioClip::FromSamples("long, converts on a worker", test::Tone(8), 44100);
  // Opening is not open: a clip made now has no chunk yet.
  EXPECT_EQ(during->Chunk(), nullptr);

  // Set before the voices exist, while the music volume below is changed after Play; both must
  // arrive on the channels.
  audio.SetSoundVolume(0.5f);
  const VoiceId quiet = audio.Play(early, {.volume = 0.5f});
  const VoiceId loop = audio.Play(music, {.loop = true, .bus = AudioBus::Music});
  const VoiceId paused = audio.Play(during);
  const VoiceId stopped = audio.Play(early);
  // Shares its clip with the paused voice, so the state has to be kept per voice, not per clip.
  const VoiceId resumed = audio.Play(during);
  const VoiceId brief = audio.Play(AudioClip::FromSamples("brief", test::Tone(0.05), 44100));
  for (VoiceId v : {quiet, loop, paused, stopped, resumed, brief}) EXPECT_TRUE(audio.IsPlaying(v));
  audio.SetMusicVolume(0.25f);
  audio.Pause(paused);
  audio.Pause(resumed);
  audio.Resume(resumed);
  audio.Stop(stopped);  // its channel stays free: nothing is played after it
  // 200 times the length of `brief`: time spent waiting for the device must not age a voice.
  audio.Update(10.0f);  // still opening, or the device has just started it: it has not ended
  EXPECT_TRUE(audio.IsPlaying(brief));

  auto channel = [](VoiceId v) { return static_cast<int>(v.index); };
  ASSERT_TRUE(UpdateUntilOpened(audio));
  EXPECT_FALSE(audio.IsSilent());
  // The long clip still has to be converted after the device opens, so its channel may start later
  // than the others.
  for (int i = 0; i < 1000 && Mix_Playing(channel(loop)) != 1; i++) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    audio.Update(0.005f);
  }
  EXPECT_EQ(Mix_Playing(channel(loop)), 1);
  // 0.25 * 128 = 32, and below 0.5 * 0.5 * 128 = 32: the volumes set while waiting were kept.
  EXPECT_EQ(Mix_Volume(channel(loop), -1), 32);
  EXPECT_EQ(Mix_Playing(channel(quiet)), 1);
  EXPECT_EQ(Mix_Volume(channel(quiet), -1), 32);
  EXPECT_EQ(Mix_Paused(channel(paused)), 1);
  EXPECT_TRUE(audio.IsPaused(paused));
  EXPECT_EQ(Mix_Playing(channel(resumed)), 1);
  EXPECT_EQ(Mix_Paused(channel(resumed)), 0);
  EXPECT_EQ(Mix_Playing(channel(stopped)), 0) << "stopped while it waited: it never sounds";
  EXPECT_FALSE(audio.IsPlaying(stopped));
  EXPECT_NE(early->Chunk(), nullptr);
  EXPECT_NE(during->Chunk(), nullptr);
}

TEST(AudioBackgroundOpen, EndingWhileOpeningLeavesNothingBehind) {
  struct Case {
    const char* name;
    // Takes the owning pointer by reference so that the destructor case can reset it, which leaves
    // it null for the check below.
    std::function<void(std::unique_ptr<AudioSystem>&)> end;
    bool device;  // whether the system holds a device afterwards
  };
  const std::vector<Case> cases{
      {"Close", [](auto& a) { a->Close(); }, false},
      {"OpenSilent", [](auto& a) { a->OpenSilent(); }, false},
      {"destructor", [](auto& a) { a.reset(); }, false},
      {"Open", [](auto& a) { EXPECT_TRUE(a->Open()); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto audio = std::make_unique<AudioSystem>();
    ASSERT_TRUE(audio->OpenInBackground());
    // A voice left waiting, so that the ending has something to clean up.
    const VoiceId voice = audio->Play(AudioClip::FromSamples("tone", test::Tone(5), 44100));
    c.end(audio);
    if (audio) {
      EXPECT_FALSE(audio->IsOpening());
      // Holds for the Open case too: a direct Open starts afresh and does not take over the
      // waiting voices.
      EXPECT_FALSE(audio->IsPlaying(voice));
      EXPECT_EQ(audio->ActiveVoices(), 0);
      // 50 ms of updates give an abandoned load the chance to show itself.
      for (int i = 0; i < 10; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        audio->Update(0.005f);
      }
      EXPECT_EQ(audio->IsSilent(), !c.device) << "the abandoned load must not open the device";
      // Has to go before the next system opens, because in the Open case it still holds the
      // device.
      audio.reset();
    }
    // The device, SDL's audio and the mixer's channels are all free for the next system.
    AudioSystem next;
    ASSERT_TRUE(next.Open());
    // A new system must not inherit sounds on the mixer's channels.
    EXPECT_EQ(Mix_Playing(-1), 0);
  }
}

TEST(AudioBackgroundOpen, FailedDeviceLetsWaitingVoicesGoOnSilently) {
  const char* previous = std::getenv("SDL_AUDIODRIVER");
  const std::string saved = previous ? previous : "";
  ::setenv("SDL_AUDIODRIVER", "no_such_driver", 1);  // before the worker starts: setenv is not thread-safe
  AudioSystem audio;
  LogCapture log;
  // True means that the opening has started; the missing driver shows up later, on the worker.
  ASSERT_TRUE(audio.OpenInBackground());
  const AudioClipPtr clip = AudioClip::FromSamples("tenth", test::Tone(0.1), 44100);
  const VoiceId voice = audio.Play(clip);
  const VoiceId held = audio.Play(clip);
  audio.Pause(held);
  const bool opened = UpdateUntilOpened(audio);
  // Restored once the opening has ended, since until then the worker may still read the variable.
  previous ? ::setenv("SDL_AUDIODRIVER", saved.c_str(), 1) : ::unsetenv("SDL_AUDIODRIVER");
  ASSERT_TRUE(opened);
  EXPECT_TRUE(audio.IsSilent());
  EXPECT_EQ(CountLines(log.Text(), "W: "), 1) << log.Text();
  EXPECT_EQ(log.Errors(), 0) << log.Text();

  // Their silent time starts from the failed open, not from Play.
  audio.Update(0.09f);
  // 0.09 s of 0.1 s; the updates made while opening do not count. Another 0.02 s passes the end.
  EXPECT_TRUE(audio.IsPlaying(voice));
  audio.Update(0.02f);
  EXPECT_FALSE(audio.IsPlaying(voice));
  // Its pause was carried over from waiting to silent playback, so it has not aged.
  EXPECT_TRUE(audio.IsPaused(held));
  audio.Update(0.5f);
  EXPECT_EQ(CountLines(log.Text(), "W: "), 1) << "silent for good: no second attempt";
}

}  // namespace
}  // namespace eng
