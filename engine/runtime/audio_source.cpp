/*
 * Turns sound names into clips and plays them for a scene object. A sound file is read when its
 * name is first looked up, and the clip is kept for later lookups. A source stores only the clip's
 * name at load, resolves it in Awake and may start it in OnEnable, so Awake has to run first.
 * Pausing, stopping and volume changes act on the voice of the latest Play.
 */
#include "engine/runtime/audio_source.h"

#include "engine/core/desc.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace eng {

std::shared_ptr<AudioClip> AudioLibrary::Find(const std::string& name) {
  auto it = clips_.find(name);
  if (it != clips_.end() && it->second) return it->second;
  if (auto file = files_.find(name); file != files_.end()) {
    // The path is moved out because the erase destroys it. Erasing before the read means a bad
    // file is tried once, not at every Find.
    const std::string path = std::move(file->second);
    files_.erase(file);
    if (auto clip = AudioClip::FromFile(path)) return clips_[name] = std::move(clip);
    reported_[name] = true;  // FromFile said why
    return nullptr;
  }
  if (!reported_[name]) {
    reported_[name] = true;
    LogError("no sound named '" + name + "'");
  }
  return nullptr;
}

void AudioLibrary::Add(World& world, const std::string& name, std::shared_ptr<AudioClip> clip) {
  if (AudioLibrary* lib = world.Service<AudioLibrary>()) lib->Add(name, std::move(clip));
}

void AudioSource::Load(const DescReader& r) {
  clipName_ = r.String("clip");
  volume_ = r.Float("volume", 1);
  loop_ = r.Bool("loop", false);
  music_ = r.Bool("music", false);
  playOnAwake_ = r.Bool("playOnAwake", false);
}

AudioSystem* AudioSource::Audio() const { return GetWorld().Service<AudioSystem>(); }

void AudioSource::SetClip(const std::string& name) {
  AudioLibrary* lib = GetWorld().Service<AudioLibrary>();
  clip_ = lib ? lib->Find(name) : nullptr;
}

void AudioSource::Awake() {
  // A clip already set from code wins over the loaded name.
  if (!clipName_.empty() && !clip_) SetClip(clipName_);
}

void AudioSource::OnEnable() {
  if (playOnAwake_) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::SetVolume(float v) {
  volume_ = v;
  if (AudioSystem* a = Audio()) a->SetVolume(voice_, v);
}

void AudioSource::Play() {
  AudioSystem* a = Audio();
  if (!a || !clip_) return;
  // Without this, overwriting voice_ would lose the old voice, and a looping one could no longer
  // be stopped from here.
  a->Stop(voice_);
  PlayOptions o;
  o.volume = volume_;
  o.loop = loop_;
  o.bus = music_ ? AudioBus::Music : AudioBus::Sound;
  voice_ = a->Play(clip_, o);
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale) {
  AudioSystem* a = Audio();
  if (!a || !clip) return;
  PlayOptions o;
  o.volume = volume_ * volumeScale;
  o.bus = music_ ? AudioBus::Music : AudioBus::Sound;
  // The voice id is not kept, so Stop, Pause and SetVolume don't reach a one-shot.
  a->Play(clip, o);
}

void AudioSource::Stop() {
  if (AudioSystem* a = Audio()) a->Stop(voice_);
  voice_ = {};
}
void AudioSource::Pause() {
  if (AudioSystem* a = Audio()) a->Pause(voice_);
}
void AudioSource::UnPause() {
  if (AudioSystem* a = Audio()) a->Resume(voice_);
}
bool AudioSource::IsPlaying() const {
  AudioSystem* a = Audio();
  return a && a->IsPlaying(voice_);
}

}  // namespace eng
