#pragma once
// Sound output on SDL_mixer: a fixed set of voices (one mixer channel each) playing shared clips.
// Without a device (no sound card, a bad driver, or OpenSilent) every call still works and keeps
// the same bookkeeping in the time Update is given, so gameplay and tests never depend on hearing
// anything.
// SDL_mixer itself is a library opened at run time (engine/audio/mixer_library.h); the system can
// load it on a worker while the first frames draw (OpenInBackground).
// Use from the main thread only.
#include <array>
#include <cstdint>
#include <future>
#include <memory>
#include <string>

#include "engine/audio/audio_clip.h"

namespace eng {

struct MixerLibrary;

/// A playing voice. `index` is the voice (and mixer channel); `generation` tells a voice from the
/// earlier ones that used the same channel. The default value is no voice.
struct VoiceId {
  uint32_t index = 0;
  uint32_t generation = 0;  ///< 0: no voice
  constexpr bool IsValid() const { return generation != 0; }
  constexpr bool operator==(const VoiceId&) const = default;
};

/// Which master volume a voice follows.
enum class AudioBus { Sound, Music };

struct PlayOptions {
  float volume = 1.0f;  ///< 0..1, multiplied by the bus's master volume
  bool loop = false;    ///< loops never end on their own and are never stolen
  float pitch = 1.0f;   ///< accepted for callers' convenience; SDL_mixer channels cannot repitch yet
  AudioBus bus = AudioBus::Sound;
};

class AudioSystem {
 public:
  /// Voices (mixer channels) available at once.
  static constexpr int kVoiceCount = 32;

  AudioSystem() = default;
  ~AudioSystem();
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  /// Opens the default device (44100 Hz, stereo, 1024-frame buffer), first loading SDL_mixer on
  /// this thread if no one has yet. Returns false, logs one warning and works silently when the
  /// library does not load, no device opens or another AudioSystem holds it. Closes whatever this
  /// system had open first.
  bool Open();
  /// Like Open, without holding up the caller: closes what was open, starts loading SDL_mixer on
  /// a worker thread and returns at once (true when the load started; false, with a warning and
  /// silence, when no thread could start). Until the load ends the system is "opening":
  /// - it is silent (IsSilent) and IsOpening;
  /// - Play gives a voice at once that counts as playing but waits: it neither advances nor ends,
  ///   and what is done to it meanwhile (Pause, Resume, Stop, volumes) is kept;
  /// - the first Update after the load ends opens the device on the calling thread, exactly as
  ///   Open does, and starts the waiting voices as they stand (a paused one starts paused, a
  ///   stopped one never sounds). When the library or the device fails instead: one warning, the
  ///   system stays silent and the waiting voices go on as silent ones from that Update.
  /// Clips made meanwhile are only checked, and convert for the device on their first play.
  /// Close, OpenSilent, Open and the destructor wait for the worker (a load takes some ms).
  bool OpenInBackground();
  /// True from OpenInBackground until the Update that opens the device (or gives up).
  bool IsOpening() const { return opening_.valid(); }
  /// Works without a device from now on (tests, headless runs). Closes any open device first.
  void OpenSilent();
  /// Stops every voice and releases the device. Safe to call twice; the destructor calls it.
  void Close();
  /// True unless a device is open (also before Open and while opening).
  bool IsSilent() const { return !device_; }

  /// Resolves finished voices; without a device, advances every unpaused voice by `realDt`
  /// seconds (real time, not the game's scaled time). Negative or non-finite steps count as 0.
  /// While opening it only looks (without waiting) whether the load has ended, see
  /// OpenInBackground.
  void Update(float realDt);

  /// Starts `clip`. When all voices are busy the oldest non-looping one is stopped for it.
  /// Returns no voice (and logs) for a null clip or when every voice loops. A long clip (see
  /// AudioClip::kBackgroundDecodeBytes) not yet converted for the device converts on a worker
  /// thread: its voice counts as playing at once and is heard from the first Update after.
  VoiceId Play(std::shared_ptr<AudioClip> clip, const PlayOptions& options = {});
  /// Stale or empty handles are ignored by every call below.
  void Stop(VoiceId voice);
  void Pause(VoiceId voice);
  void Resume(VoiceId voice);
  /// Voice volume 0..1 (clamped), before the bus's master volume.
  void SetVolume(VoiceId voice, float volume);
  /// The voice's own volume; 0 for no voice.
  float Volume(VoiceId voice) const;
  /// True while the voice sounds: started, not yet finished or stopped, and not paused.
  bool IsPlaying(VoiceId voice) const;
  /// True while the voice is paused (it keeps its place and resumes from there).
  bool IsPaused(VoiceId voice) const;
  void StopAll();
  /// Voices playing or paused.
  int ActiveVoices() const;

  /// Master volumes 0..1 (clamped), 1 by default; they apply to playing voices at once.
  void SetMusicVolume(float volume);
  float MusicVolume() const { return musicVolume_; }
  void SetSoundVolume(float volume);
  float SoundVolume() const { return soundVolume_; }

 private:
  struct Voice {
    std::shared_ptr<AudioClip> clip;
    uint32_t generation = 0;
    bool active = false;
    bool paused = false;
    bool loop = false;
    bool waiting = false;  // no mixer channel plays it yet: its clip converts, or the device opens
    float volume = 1.0f;
    AudioBus bus = AudioBus::Sound;
    double elapsed = 0;    // seconds played, kept without a device
    uint64_t started = 0;  // play order, for stealing the oldest
  };

  // Opens the device with the loaded library (null: `loadError` says why it did not load).
  bool OpenDevice(const MixerLibrary* mix, const std::string& loadError);
  // The first Update after the worker's load: opens the device, or lets the waiting voices go
  // on silently.
  void FinishOpening();
  Voice* Find(VoiceId id);
  const Voice* Find(VoiceId id) const;
  int PickChannel();
  // Puts the voice's clip on its mixer channel; releases the voice (false) when that fails.
  bool StartChannel(int channel);
  // A waiting voice whose clip has finished converting starts; one that failed goes.
  void StartWaiting(int channel);
  void Release(int channel);
  void ApplyVolume(int channel);

  std::array<Voice, kVoiceCount> voices_{};
  bool device_ = false;
  std::future<void> opening_;  // the worker loading SDL_mixer, while opening
  uint64_t playCount_ = 0;
  float musicVolume_ = 1.0f;
  float soundVolume_ = 1.0f;
};

}  // namespace eng
