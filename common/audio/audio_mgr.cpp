#include "common/audio/audio_mgr.h"

#include <map>
#include <set>
#include <utility>

#include "common/appface/app_face.h"
#include "common/prefs/base_game_prefs.h"
#include "common/table/tbl_audio.h"
#include "common/utils/time_util.h"
#include "engine/core/world.h"
#include "engine/tween/tween_manager.h"

namespace Common {

namespace {

using SourceRef = eng::CompRef<eng::AudioSource>;

struct AudioState {
  eng::World* world = nullptr;  // the world the objects below live in
  eng::ObjectRef musicGame;
  eng::CompRef<AudioManageObj> musicGameObj;
  std::map<std::string, eng::AudioClipPtr, std::less<>> audioClip;
  std::set<std::string, std::less<>> missingClips;  // asked for once and not there: not asked again
  std::map<std::string, SourceRef, std::less<>> audioSource_SoundDic;
  std::map<std::string, SourceRef, std::less<>> audioSource_MusicDic;
  std::map<std::string, int64_t, std::less<>> sound3DGapQueue_Dic;
  std::map<std::string, eng::TweenId, std::less<>> fades;  // StopBGM fades by clip name
  int curMusicId = -1;
  std::function<int64_t()> now;
  PlainPrefs prefs;
};

AudioState& State() {
  static AudioState* const state = new AudioState();  // lives for the run, like the service
  return *state;
}

// The scene objects of an earlier world are not ours to reach through any more.
void ForgetObjects(AudioState& s) {
  s.world = nullptr;
  s.musicGame = {};
  s.musicGameObj = {};
  s.audioSource_SoundDic.clear();
  s.audioSource_MusicDic.clear();
  s.fades.clear();
}

// Ends the StopBGM fade of `name`, if one runs, without its pause.
void KillFade(AudioState& s, const std::string& name) {
  auto it = s.fades.find(name);
  if (it == s.fades.end()) return;
  if (auto* tweens = s.world ? s.world->Service<eng::TweenManager>() : nullptr)
    tweens->Get(it->second).Kill();
  s.fades.erase(it);
}

// The manager object, when it exists in the current world.
eng::GameObject* Manager() {
  AudioState& s = State();
  if (s.world != nullptr && s.world != eng::World::Current()) ForgetObjects(s);
  return s.world ? s.musicGame.get() : nullptr;
}

// Creates the manager object on first use. nullptr only without a world to put it in.
eng::GameObject* Init() {
  if (eng::GameObject* manager = Manager()) return manager;
  eng::World* world = eng::World::Current();
  if (world == nullptr) {
    eng::LogError("AudioMgr: no world to hold the sound sources");
    return nullptr;
  }
  AudioState& s = State();
  ForgetObjects(s);
  eng::GameObject* manager = world->Create(AudioMgr::kObjectName);
  world->DontDestroyOnLoad(manager);
  s.world = world;
  s.musicGame = manager->Ref();
  s.musicGameObj = manager->AddComponent<AudioManageObj>();
  return manager;
}

// The clip `name`, loaded on its first play: start-up then reads only what the first screen
// plays, and the large music file is not read before it is asked for. A clip that did not load
// is remembered, so the loader says why once and is not asked again.
const eng::AudioClipPtr* FindClip(const std::string& name) {
  AudioState& s = State();
  auto it = s.audioClip.find(name);
  if (it != s.audioClip.end()) return &it->second;
  if (s.missingClips.contains(name)) return nullptr;
  eng::AudioClipPtr clip = AppFace::Instance().LoadAb<eng::AudioClip>("Audio", name);
  if (!clip) {
    s.missingClips.insert(name);
    return nullptr;
  }
  return &s.audioClip.emplace(name, std::move(clip)).first->second;
}

// The source of `name` in `dic`, made on the manager object on first use (or when the world
// took the old one away).
eng::AudioSource* SourceFor(std::map<std::string, SourceRef, std::less<>>& dic, eng::GameObject& manager,
                            const std::string& name, const eng::AudioClipPtr& clip) {
  auto it = dic.find(name);
  if (it != dic.end()) {
    if (eng::AudioSource* source = it->second.get()) return source;
  }
  eng::AudioSource* source = manager.AddComponent<eng::AudioSource>();
  source->SetClip(clip);
  dic[name] = source;
  return source;
}

float RowVolume(const TBL_AudioData& row) { return static_cast<float>(row.volume) / 100.0f; }

bool Switch(const char* key) { return State().prefs.GetInt(key, 1) == 1; }
void SetSwitch(const char* key, bool on) { State().prefs.SetInt(key, on ? 1 : 0); }

void PauseMusic() {
  if (Manager() == nullptr) return;
  for (auto& [name, ref] : State().audioSource_MusicDic) {
    if (eng::AudioSource* source = ref.get()) source->Pause();
  }
}

}  // namespace

void AudioManageObj::PlayBg(eng::AudioSource* audioSource, float /*volume*/) {
  if (audioSource == nullptr) return;
  audioSource->SetVolume(0);
  GetWorld().Routines().Start(OwnerRef(), PlayBgIE(audioSource));
}

eng::Routine AudioManageObj::PlayBgIE(eng::CompRef<eng::AudioSource> audioSource) {
  while (eng::AudioSource* source = audioSource.get()) {
    // 25 steps of 0.02 add up to a hair under 0.5 in floats; that counts as there.
    if (source->Volume() >= 0.5f - 1e-4f) break;
    source->SetVolume(source->Volume() + 0.02f);
    co_await eng::WaitForSeconds{0.05f};
  }
}

void AudioMgr::PlayBGM(int id) {
  const TBL_AudioData* row = TBL_Audio::Instance().GetData(id);
  if (row == nullptr) return;
  AudioState& s = State();
  s.curMusicId = id;
  if (!orMusic()) return;
  eng::GameObject* manager = Init();
  if (manager == nullptr) return;
  const eng::AudioClipPtr* clip = FindClip(row->name);
  if (clip == nullptr) return;
  eng::AudioSource* source = SourceFor(s.audioSource_MusicDic, *manager, row->name, *clip);
  source->SetMusic(true);  // the music bus: its volume is the music's own
  for (auto& [name, ref] : s.audioSource_MusicDic) {
    if (name == row->name) continue;
    if (eng::AudioSource* other = ref.get()) other->Stop();
  }
  // A fade still running on this source would pause it again under the new play.
  KillFade(s, row->name);
  source->SetLoop(row->loop);
  source->SetVolume(RowVolume(*row));
  source->Play();
}

namespace {

// What a sound effect needs before it plays: its row, the sound switch on, the manager and the
// loaded clip. False (and nothing to play) when any is missing.
struct SoundToPlay {
  const TBL_AudioData* row = nullptr;
  eng::GameObject* manager = nullptr;
  const eng::AudioClipPtr* clip = nullptr;
};

bool PrepareSound(int id, SoundToPlay& out) {
  out.row = TBL_Audio::Instance().GetData(id);
  if (out.row == nullptr || !AudioMgr::orSound()) return false;
  out.manager = Init();
  if (out.manager == nullptr) return false;
  out.clip = FindClip(out.row->name);
  return out.clip != nullptr;
}

}  // namespace

eng::AudioSource* AudioMgr::PlaySound(int id) {
  SoundToPlay sound;
  if (!PrepareSound(id, sound)) return nullptr;
  const TBL_AudioData* row = sound.row;
  eng::AudioSource* source = SourceFor(State().audioSource_SoundDic, *sound.manager, row->name, *sound.clip);
  source->SetVolume(RowVolume(*row));
  source->Play();  // a source plays one voice: playing again restarts it
  return source;
}

eng::AudioSource* AudioMgr::PlaySound3D(int id, int64_t gap, float volumeRatio) {
  SoundToPlay sound;
  if (!PrepareSound(id, sound)) return nullptr;
  const TBL_AudioData* row = sound.row;
  eng::GameObject* manager = sound.manager;
  const eng::AudioClipPtr* clip = sound.clip;
  const float volume = volumeRatio >= 0 ? RowVolume(*row) * volumeRatio : RowVolume(*row);
  AudioState& s = State();
  const int64_t now = s.now ? s.now() : GetAudioNowTime();
  auto [last, fresh] = s.sound3DGapQueue_Dic.emplace(row->name, now - gap);
  (void)fresh;
  if (now - last->second < gap) return nullptr;
  last->second = now;
  eng::GameObject* holder = s.world->Create(row->name, manager);
  eng::AudioSource* source = holder->AddComponent<eng::AudioSource>();
  source->SetClip(*clip);
  source->SetVolume(volume);
  source->Play();
  s.world->Routines().Start(holder->Ref(), [](eng::ObjectRef object, float seconds) -> eng::Routine {
    co_await eng::WaitForSeconds{seconds};
    if (eng::GameObject* o = object.get()) o->GetWorld().Destroy(o);
  }(holder->Ref(), (*clip)->Length()));
  return source;
}

void AudioMgr::StopBGM(std::string_view musicName) {
  if (Manager() == nullptr) return;
  AudioState& s = State();
  auto it = s.audioSource_MusicDic.find(musicName);
  if (it == s.audioSource_MusicDic.end()) return;
  eng::AudioSource* source = it->second.get();
  if (source == nullptr) return;
  auto* tweens = s.world->Service<eng::TweenManager>();
  if (tweens == nullptr) {
    source->Pause();  // no tweens running: nothing could fade it
    return;
  }
  SourceRef ref = source;
  const std::string name = it->first;
  KillFade(s, name);
  s.fades[name] = tweens
                      ->To<float>(
                          [ref] {
                            eng::AudioSource* a = ref.get();
                            return a ? a->Volume() : 0.0f;
                          },
                          [ref](float v) {
                            if (eng::AudioSource* a = ref.get()) a->SetVolume(v);
                          },
                          0.0f, kFadeSeconds)
                      .SetTarget(s.musicGame.Key())
                      .OnComplete([ref, name] {
                        State().fades.erase(name);
                        if (eng::AudioSource* a = ref.get()) a->Pause();
                      });
}

void AudioMgr::StopAllBGM() { PauseMusic(); }
void AudioMgr::PauseAllBGM() { PauseMusic(); }

void AudioMgr::StopAllSound() {
  if (Manager() == nullptr) return;
  for (auto& [name, ref] : State().audioSource_SoundDic) {
    if (eng::AudioSource* source = ref.get()) source->Stop();
  }
}

bool AudioMgr::PlayCurBGM() {
  const int id = State().curMusicId;
  if (id == -1) return false;
  PlayBGM(id);
  return true;
}

void AudioMgr::Vibrate(int l) {
  if (orVibrate()) AppFace::Instance().Vibrate(l);
}

int64_t AudioMgr::GetAudioNowTime() { return TimeUtil::ToTimeMillisecond(TimeUtil::Now()); }

bool AudioMgr::orMusic() { return Switch(kMusicKey); }
void AudioMgr::SetorMusic(bool on) { SetSwitch(kMusicKey, on); }
bool AudioMgr::orSound() { return Switch(kSoundKey); }
void AudioMgr::SetorSound(bool on) { SetSwitch(kSoundKey, on); }
bool AudioMgr::orVibrate() { return Switch(kVibrateKey); }
void AudioMgr::SetorVibrate(bool on) { SetSwitch(kVibrateKey, on); }

int AudioMgr::curMusicId() { return State().curMusicId; }

eng::GameObject* AudioMgr::musicGame() { return Manager(); }

eng::AudioSource* AudioMgr::MusicSource(std::string_view name) {
  if (Manager() == nullptr) return nullptr;
  auto& dic = State().audioSource_MusicDic;
  auto it = dic.find(name);
  return it == dic.end() ? nullptr : it->second.get();
}

eng::AudioSource* AudioMgr::SoundSource(std::string_view name) {
  if (Manager() == nullptr) return nullptr;
  auto& dic = State().audioSource_SoundDic;
  auto it = dic.find(name);
  return it == dic.end() ? nullptr : it->second.get();
}

size_t AudioMgr::LoadedClipCount() { return State().audioClip.size(); }

void AudioMgr::SetNowSource(std::function<int64_t()> now) { State().now = std::move(now); }
void AudioMgr::SetStore(eng::KvStore* store) { State().prefs.SetStore(store); }

void AudioMgr::Reset() {
  AudioState& s = State();
  ForgetObjects(s);
  s.audioClip.clear();
  s.missingClips.clear();
  s.sound3DGapQueue_Dic.clear();
  s.curMusicId = -1;
}

}  // namespace Common
