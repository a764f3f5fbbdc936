/*
 * Checks that SDL_mixer is loaded at run time and not by linking. The first test needs a process
 * that has not mapped the library yet, so that state is recorded before main; a background open
 * must then bring the library in and start the waiting voice on its channel. The others check that
 * threads loading at once share one table, and that a library that is absent or lacks the mixer's
 * functions is reported by name.
 */
#include "engine/audio/mixer_library.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "engine/audio/audio_system.h"
#include "tests/engine/audio/audio_fixtures.h"

namespace eng {
namespace {

// Runs before main, and so before any audio opens. The last argument, 0, keeps a driver that is
// already set in the environment.
[[maybe_unused]] const bool kDummyDriver = [] { return ::setenv("SDL_AUDIODRIVER", "dummy", 0) == 0; }();

// Looked at before any test runs: linking engine_audio must not map SDL_mixer.
const bool kMixerMappedAtStart = ::dlopen(kMixerLibraryFile, RTLD_NOW | RTLD_NOLOAD) != nullptr;

TEST(MixerLibrary, ArrivesOnlyWhenAudioOpensInTheBackground) {
  EXPECT_FALSE(kMixerMappedAtStart) << "engine_audio links SDL_mixer again";
  AudioSystem audio;
  ASSERT_TRUE(audio.OpenInBackground());
  const VoiceId voice = audio.Play(AudioClip::FromSamples("tone", test::Tone(5), 44100));
  EXPECT_TRUE(audio.IsPlaying(voice));
  // A voice waiting for the device neither advances nor ends, whatever step it is given.
  audio.Update(10.0f);
  EXPECT_TRUE(audio.IsPlaying(voice));
  for (int i = 0; i < 1000 && audio.IsOpening(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    audio.Update(0.005f);
  }
  ASSERT_FALSE(audio.IsOpening());
  EXPECT_FALSE(audio.IsSilent());
  // RTLD_NOLOAD gives a handle only if the library is already mapped, so asking does not itself
  // load it.
  EXPECT_NE(::dlopen(kMixerLibraryFile, RTLD_NOW | RTLD_NOLOAD), nullptr);
  const MixerLibrary* mix = LoadMixerLibrary();
  ASSERT_TRUE(mix);
  EXPECT_EQ(mix->playing(static_cast<int>(voice.index)), 1);
}

TEST(MixerLibrary, LoadsOnceForEveryThread) {
  std::vector<const MixerLibrary*> seen(8, nullptr);
  std::vector<std::string> errors(seen.size());
  std::vector<std::thread> threads;
  // Each thread writes its own slots, and the joins come before any read, so the test needs no
  // lock.
  for (size_t i = 0; i < seen.size(); ++i) {
    threads.emplace_back([&, i] { seen[i] = LoadMixerLibrary(&errors[i]); });
  }
  for (std::thread& t : threads) t.join();
  ASSERT_NE(seen[0], nullptr) << errors[0];
  for (size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i], seen[0]) << i;
    EXPECT_EQ(errors[i], "") << i;
  }
  EXPECT_EQ(LoadMixerLibrary(), seen[0]);
  EXPECT_NE(seen[0]->volume, nullptr);
}

TEST(MixerLibrary, UnusableLibrariesSayWhy) {
  struct Case {
    const char* file;
    const char* mentions;
  };
  // The second file is a real library that loads but is not the mixer: binding must fail at the
  // first function it lacks and name both the file and the function.
  for (const Case& c : {Case{"libno_such_mixer.so.0", "cannot load libno_such_mixer.so.0"},
                        Case{"libSDL2-2.0.so.0", "libSDL2-2.0.so.0: the library has no Mix_Init"}}) {
    SCOPED_TRACE(c.file);
    MixerLibrary table;
    std::string error;
    EXPECT_FALSE(BindMixerLibrary(c.file, &table, &error));
    EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace eng
