#include "engine/audio/audio_system.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <system_error>

#include "engine/audio/audio_device.h"
#include "engine/audio/mixer_library.h"
#include "engine/core/background.h"
#include "engine/core/log.h"

namespace eng {
namespace {

// SDL_mixer is one global device, so at most one AudioSystem drives it.
AudioSystem* g_owner = nullptr;
uint64_t g_session = 0;
uint64_t g_sessionCount = 0;

// Set on the audio thread when a channel ends; read and cleared on the main thread in Update.
std::array<std::atomic<bool>, AudioSystem::kVoiceCount> g_channelDone{};

void SDLCALL OnChannelDone(int channel) {
  if (channel >= 0 && channel < AudioSystem::kVoiceCount) {
    g_channelDone[static_cast<size_t>(channel)].store(true, std::memory_order_release);
  }
}

// Worker decodes still running (AudioClip::PrepareChunk), with the means to wait for none.
std::mutex g_decodeMutex;
std::condition_variable g_decodeDone;
int g_decoding = 0;

float Clamp01OrZero(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }

// Only where a device is open, so SDL_mixer has loaded.
const MixerLibrary& Mix() { return audio_internal::Mixer(); }

}  // namespace

namespace audio_internal {
uint64_t DeviceSession() { return g_session; }
void SetDeviceSession(uint64_t session) { g_session = session; }
bool DeviceFormat(int* frequency, uint16_t* format, int* channels) {
  int f = 0, c = 0;
  Uint16 fmt = 0;
  if (g_session == 0 || Mix().querySpec(&f, &fmt, &c) == 0) return false;
  *frequency = f;
  *format = fmt;
  *channels = c;
  return true;
}
void BeginBackgroundDecode() {
  std::lock_guard lock(g_decodeMutex);
  g_decoding++;
}
void EndBackgroundDecode() {
  {
    std::lock_guard lock(g_decodeMutex);
    g_decoding--;
  }
  g_decodeDone.notify_all();
}
void WaitForBackgroundDecodes() {
  std::unique_lock lock(g_decodeMutex);
  g_decodeDone.wait(lock, [] { return g_decoding == 0; });
}
}  // namespace audio_internal

AudioSystem::~AudioSystem() { Close(); }

bool AudioSystem::Open() {
  Close();
  std::string error;
  const MixerLibrary* mix = LoadMixerLibrary(&error);
  return OpenDevice(mix, error);
}

bool AudioSystem::OpenInBackground() {
  Close();
  try {
    // Only the load: SDL's audio calls stay on the main thread (FinishOpening).
    opening_ = RunInBackground([] { LoadMixerLibrary(); });
  } catch (const std::system_error& e) {
    LogWarning(std::string("audio: cannot start loading SDL_mixer (") + e.what() + "); running silent");
    return false;
  }
  return true;
}

void AudioSystem::FinishOpening() {
  opening_.get();
  std::string error;
  const MixerLibrary* mix = LoadMixerLibrary(&error);  // loaded by now: returns at once
  if (OpenDevice(mix, error)) {
    // Volumes set meanwhile reach the fresh channels; Update then starts the voices.
    for (int c = 0; c < kVoiceCount; ++c) {
      if (voices_[static_cast<size_t>(c)].active) ApplyVolume(c);
    }
    return;
  }
  for (Voice& v : voices_) {
    v.waiting = false;
    v.elapsed = 0;
  }
}

bool AudioSystem::OpenDevice(const MixerLibrary* mix, const std::string& loadError) {
  if (g_owner) {
    LogWarning("audio: another AudioSystem holds the device; this one stays silent");
    return false;
  }
  if (!mix) {
    LogWarning("audio: no SDL_mixer (" + loadError + "); running silent");
    return false;
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    LogWarning(std::string("audio: no audio device (") + SDL_GetError() + "); running silent");
    return false;
  }
  // A codec missing at run time only loses its own format; WAV always works.
  mix->init(MIX_INIT_OGG | MIX_INIT_FLAC | MIX_INIT_OPUS);
  if (mix->openAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    LogWarning(std::string("audio: cannot open the device (") + SDL_GetError() + "); running silent");
    mix->quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  mix->allocateChannels(kVoiceCount);
  // SDL chooses its sample converters on the first conversion, without a lock: two clips
  // converting at once on workers could see them half chosen. Choose them here, first.
  SDL_AudioCVT warm;
  SDL_BuildAudioCVT(&warm, AUDIO_S16SYS, 1, 22050, AUDIO_F32SYS, 2, 48000);
  for (auto& done : g_channelDone) done.store(false);
  mix->channelFinished(OnChannelDone);
  g_owner = this;
  device_ = true;
  audio_internal::SetDeviceSession(++g_sessionCount);
  int frequency = 0, channels = 0;
  uint16_t format = 0;
  audio_internal::DeviceFormat(&frequency, &format, &channels);
  LogInfo("audio: device open on '" +
          std::string(SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?") + "', " +
          std::to_string(frequency) + " Hz, " + std::to_string(channels) + " channels");
  return true;
}

void AudioSystem::OpenSilent() { Close(); }

void AudioSystem::Close() {
  // The load cannot be called off; it is quick, and the library stays loaded for the next open.
  if (opening_.valid()) opening_.get();
  if (device_) {
    const MixerLibrary& mix = Mix();
    mix.haltChannel(-1);
    mix.channelFinished(nullptr);
    // A clip converting on a worker reads the device's settings: let it finish first.
    audio_internal::WaitForBackgroundDecodes();
    mix.closeAudio();
    mix.quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    audio_internal::SetDeviceSession(0);
    g_owner = nullptr;
    device_ = false;
  }
  // Generations survive, so handles from before stay stale.
  for (Voice& v : voices_) {
    v.clip.reset();
    v.active = false;
    v.paused = false;
    v.waiting = false;
  }
}

void AudioSystem::Update(float realDt) {
  if (opening_.valid()) {
    // Never wait here, the frame must not stall on the load; waiting voices hold still meanwhile.
    if (opening_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
    FinishOpening();
    if (!device_) return;  // silent from now on; the waiting voices count from the next step
  }
  const double dt = std::isfinite(realDt) && realDt > 0 ? realDt : 0.0;
  for (int c = 0; c < kVoiceCount; ++c) {
    Voice& v = voices_[static_cast<size_t>(c)];
    if (device_) {
      if (v.active && v.waiting) {
        StartWaiting(c);
        continue;
      }
      if (g_channelDone[static_cast<size_t>(c)].exchange(false, std::memory_order_acquire) && v.active) {
        Release(c);
      }
      continue;
    }
    if (!v.active || v.paused) continue;
    v.elapsed += dt;
    const double length = v.clip->Length();
    if (v.loop) {
      if (length > 0) v.elapsed = std::fmod(v.elapsed, length);
    } else if (v.elapsed >= length) {
      Release(c);
    }
  }
}

int AudioSystem::PickChannel() {
  int oldest = -1;
  for (int c = 0; c < kVoiceCount; ++c) {
    const Voice& v = voices_[static_cast<size_t>(c)];
    if (!v.active) return c;
    if (!v.loop && (oldest < 0 || v.started < voices_[static_cast<size_t>(oldest)].started)) oldest = c;
  }
  return oldest;
}

VoiceId AudioSystem::Play(std::shared_ptr<AudioClip> clip, const PlayOptions& options) {
  if (!clip) {
    LogError("audio: Play without a clip");
    return {};
  }
  // A long clip still converting on a worker gets its voice now and sounds from the Update
  // after the conversion ends, so asking for music never holds up a frame.
  AudioClip::ChunkState state = AudioClip::ChunkState::Ready;
  if (device_) {
    state = clip->PrepareChunk();
    if (state == AudioClip::ChunkState::Failed) return {};  // the clip logged why
  }
  const int c = PickChannel();
  if (c < 0) {
    LogWarning("audio: every voice is looping; '" + clip->Name() + "' not played");
    return {};
  }
  Voice& v = voices_[static_cast<size_t>(c)];
  if (v.active) Release(c);
  v.generation = v.generation == UINT32_MAX ? 1 : v.generation + 1;
  v.clip = std::move(clip);
  v.active = true;
  v.paused = false;
  v.loop = options.loop;
  v.volume = Clamp01OrZero(options.volume);
  v.bus = options.bus;
  v.elapsed = 0;
  v.started = ++playCount_;
  v.waiting = state == AudioClip::ChunkState::Decoding || opening_.valid();
  if (device_) {
    ApplyVolume(c);
    if (!v.waiting && !StartChannel(c)) return {};
  }
  return {static_cast<uint32_t>(c), v.generation};
}

bool AudioSystem::StartChannel(int channel) {
  Voice& v = voices_[static_cast<size_t>(channel)];
  Mix_Chunk* chunk = v.clip->Chunk();
  if (!chunk || Mix().playChannelTimed(channel, chunk, v.loop ? -1 : 0, -1) < 0) {
    if (chunk) LogError("audio: cannot play '" + v.clip->Name() + "': " + SDL_GetError());
    Release(channel);
    return false;
  }
  return true;
}

void AudioSystem::StartWaiting(int channel) {
  Voice& v = voices_[static_cast<size_t>(channel)];
  switch (v.clip->PrepareChunk()) {
    case AudioClip::ChunkState::Decoding:
      return;
    case AudioClip::ChunkState::Failed:
      Release(channel);  // the clip logged why
      return;
    case AudioClip::ChunkState::Ready:
      break;
  }
  v.waiting = false;
  if (!StartChannel(channel)) return;
  if (v.paused) {
    // Paused while it waited: it starts where a pause right after Play would have left it.
    v.paused = false;
    Pause({static_cast<uint32_t>(channel), v.generation});
  }
}

void AudioSystem::Release(int channel) {
  Voice& v = voices_[static_cast<size_t>(channel)];
  if (device_) {
    Mix().haltChannel(channel);
    // Halting reports the channel done; that report belongs to this voice, not the next one.
    g_channelDone[static_cast<size_t>(channel)].store(false);
  }
  v.clip.reset();
  v.active = false;
  v.paused = false;
  v.waiting = false;
}

AudioSystem::Voice* AudioSystem::Find(VoiceId id) {
  if (!id.IsValid() || id.index >= static_cast<uint32_t>(kVoiceCount)) return nullptr;
  Voice& v = voices_[id.index];
  return v.active && v.generation == id.generation ? &v : nullptr;
}

const AudioSystem::Voice* AudioSystem::Find(VoiceId id) const {
  return const_cast<AudioSystem*>(this)->Find(id);
}

void AudioSystem::Stop(VoiceId voice) {
  if (Find(voice)) Release(static_cast<int>(voice.index));
}

void AudioSystem::Pause(VoiceId voice) {
  Voice* v = Find(voice);
  if (!v || v->paused) return;
  v->paused = true;
  if (!device_) return;
  const int channel = static_cast<int>(voice.index);
  const MixerLibrary& mix = Mix();
  mix.pause(channel);
  // SDL_mixer stores the pause time as the "paused" flag, so a pause at tick 0 (just after SDL
  // starts, or when the tick counter wraps) does not take; one millisecond later it does.
  if (!mix.paused(channel) && mix.playing(channel)) {
    SDL_Delay(1);
    mix.pause(channel);
  }
}

void AudioSystem::Resume(VoiceId voice) {
  Voice* v = Find(voice);
  if (!v || !v->paused) return;
  v->paused = false;
  if (device_) Mix().resume(static_cast<int>(voice.index));
}

void AudioSystem::SetVolume(VoiceId voice, float volume) {
  Voice* v = Find(voice);
  if (!v) return;
  v->volume = Clamp01OrZero(volume);
  ApplyVolume(static_cast<int>(voice.index));
}

float AudioSystem::Volume(VoiceId voice) const {
  const Voice* v = Find(voice);
  return v ? v->volume : 0.0f;
}

bool AudioSystem::IsPlaying(VoiceId voice) const {
  const Voice* v = Find(voice);
  return v && !v->paused;
}

bool AudioSystem::IsPaused(VoiceId voice) const {
  const Voice* v = Find(voice);
  return v && v->paused;
}

void AudioSystem::StopAll() {
  for (int c = 0; c < kVoiceCount; ++c) {
    if (voices_[static_cast<size_t>(c)].active) Release(c);
  }
}

int AudioSystem::ActiveVoices() const {
  return static_cast<int>(
      std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.active; }));
}

void AudioSystem::SetMusicVolume(float volume) {
  musicVolume_ = Clamp01OrZero(volume);
  for (int c = 0; c < kVoiceCount; ++c) {
    if (voices_[static_cast<size_t>(c)].active && voices_[static_cast<size_t>(c)].bus == AudioBus::Music)
      ApplyVolume(c);
  }
}

void AudioSystem::SetSoundVolume(float volume) {
  soundVolume_ = Clamp01OrZero(volume);
  for (int c = 0; c < kVoiceCount; ++c) {
    if (voices_[static_cast<size_t>(c)].active && voices_[static_cast<size_t>(c)].bus == AudioBus::Sound)
      ApplyVolume(c);
  }
}

void AudioSystem::ApplyVolume(int channel) {
  if (!device_) return;
  const Voice& v = voices_[static_cast<size_t>(channel)];
  const float master = v.bus == AudioBus::Music ? musicVolume_ : soundVolume_;
  Mix().volume(channel, static_cast<int>(std::lround(v.volume * master * MIX_MAX_VOLUME)));
}

}  // namespace eng
