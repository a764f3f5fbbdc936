#pragma once
// Sound clips by name and the scene component that plays them.
#include <map>
#include <memory>
#include <string>

#include "engine/audio/audio_system.h"
#include "engine/core/object.h"

namespace eng {

/// Clips by name (a world service).
class AudioLibrary {
 public:
  void Add(const std::string& name, std::shared_ptr<AudioClip> clip) {
    files_.erase(name);
    clips_[name] = std::move(clip);
  }
  /// Registers (or replaces) the sound file at `path` under `name`; it is read on the first Find.
  void AddFile(const std::string& name, std::string path) {
    clips_.erase(name);
    files_[name] = std::move(path);
  }
  /// The clip (reading its file now when it was added as one), or nullptr (one error per missing
  /// name; an unreadable file logs its own error once and then counts as missing).
  std::shared_ptr<AudioClip> Find(const std::string& name);
  static void Add(World& world, const std::string& name, std::shared_ptr<AudioClip> clip);

 private:
  std::map<std::string, std::shared_ptr<AudioClip>> clips_;
  std::map<std::string, std::string> files_;  // added as files and not read yet
  std::map<std::string, bool> reported_;
};

class AudioSource : public Component {
 public:
  void Load(const DescReader& r) override;
  void SetClip(std::shared_ptr<AudioClip> clip) { clip_ = std::move(clip); }
  /// A clip of the world's library by name.
  void SetClip(const std::string& name);
  const std::shared_ptr<AudioClip>& Clip() const { return clip_; }
  float Volume() const { return volume_; }
  void SetVolume(float v);
  bool Loop() const { return loop_; }
  void SetLoop(bool loop) { loop_ = loop; }
  /// Music plays on the music bus (its own volume); the next Play takes the change. Default false.
  bool IsMusic() const { return music_; }
  void SetMusic(bool music) { music_ = music; }
  void Play();
  /// Plays `clip` once alongside whatever this source plays.
  void PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale = 1);
  void Stop();
  void Pause();
  void UnPause();
  bool IsPlaying() const;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override { Stop(); }

 private:
  AudioSystem* Audio() const;
  std::string clipName_;
  std::shared_ptr<AudioClip> clip_;
  float volume_ = 1;
  bool loop_ = false;
  bool music_ = false;
  bool playOnAwake_ = false;
  VoiceId voice_;
};

}  // namespace eng
