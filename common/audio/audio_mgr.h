#pragma once
// The sound service: sounds and music by audio-table id (TBL_Audio rows name clips of the "Audio"
// bundle, their volume and looping), behind the player's music, sound and vibration switches.
//
//   Common::AudioMgr::PlayBGM(12);        // the background music, the only music at a time
//   Common::AudioMgr::PlaySound(1);       // a short sound; playing it again restarts it
//   Common::AudioMgr::PlaySound3D(7, 200, -1);  // overlapping copies, at most one per 200 ms
//   Common::AudioMgr::SetorMusic(false); Common::AudioMgr::PauseAllBGM();
//
// The first play creates the scene object "AudioMgr" (kept across scene changes), which holds
// every sound source; each clip is loaded on its own first play, once. Main thread only. An id without a
// row, a switch that is off or a clip that did not load makes a play call do nothing.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/runtime/audio_source.h"
#include "engine/store/kv_store.h"

namespace Common {

/// The component on the manager object.
class AudioManageObj : public eng::Component {
 public:
  /// Fades `audioSource` in: volume 0 at once, then +0.02 every 0.05 s while below 0.5, so it
  /// settles at 0.5 whatever `volume` says (kept as the original behaves; nothing calls it).
  void PlayBg(eng::AudioSource* audioSource, float volume);

 private:
  static eng::Routine PlayBgIE(eng::CompRef<eng::AudioSource> audioSource);
};

class AudioMgr {
 public:
  /// Name of the manager object.
  static constexpr const char* kObjectName = "AudioMgr";
  /// Store keys of the switches (1 on, anything else off; absent reads as on).
  static constexpr const char* kMusicKey = "orMusic";
  static constexpr const char* kSoundKey = "orSound";
  static constexpr const char* kVibrateKey = "orVibrate";
  /// Seconds of the StopBGM fade.
  static constexpr float kFadeSeconds = 0.5f;

  /// Plays row `id`'s clip as the only music, from the start, with the row's looping and volume.
  /// Remembers `id` for PlayCurBGM even when music is off or the clip is missing.
  static void PlayBGM(int id);
  /// Plays row `id`'s clip once on the clip's own sound source (restarting it if it still
  /// sounds). The source, or nullptr. The pointer is good for this frame; hold an
  /// eng::CompRef across frames.
  static eng::AudioSource* PlaySound(int id);
  /// Plays row `id`'s clip on a source of its own, destroyed once the clip has ended, unless the
  /// clip was started this way less than `gap` ms ago (by GetAudioNowTime). Volume: the row's
  /// times `volumeRatio` when that is >= 0. The new source, or nullptr.
  static eng::AudioSource* PlaySound3D(int id, int64_t gap, float volumeRatio = -1);
  /// Fades the music source of clip `musicName` to silence over kFadeSeconds, then pauses it.
  static void StopBGM(std::string_view musicName);
  /// Pause every music source at once (the two are the same, as in the original).
  static void StopAllBGM();
  static void PauseAllBGM();
  /// Stops every PlaySound source (not those of PlaySound3D).
  static void StopAllSound();
  /// PlayBGM of the last music id asked for; false (nothing played) before any PlayBGM.
  static bool PlayCurBGM();
  /// Asks the host, through the common façade, to vibrate for `l` ms when orVibrate is on.
  static void Vibrate(int l);
  /// The game clock (network-corrected once synchronised) in ms since 1970.
  static int64_t GetAudioNowTime();

  /// The switches: true exactly when the stored value is 1 (default 1). Writing stores 1 or 0.
  static bool orMusic();
  static void SetorMusic(bool on);
  static bool orSound();
  static void SetorSound(bool on);
  static bool orVibrate();
  static void SetorVibrate(bool on);

  /// The last music id asked for; -1 before the first PlayBGM.
  static int curMusicId();
  /// The manager object, or nullptr before the first play.
  static eng::GameObject* musicGame();
  /// The music / sound-effect source of clip `name`, or nullptr when none was made yet.
  static eng::AudioSource* MusicSource(std::string_view name);
  static eng::AudioSource* SoundSource(std::string_view name);
  /// Clips loaded so far (each on its first play).
  static size_t LoadedClipCount();

  /// Seams for tests and tools. The clock PlaySound3D reads (empty: GetAudioNowTime's game
  /// clock); the store of the switches (nullptr: the running engine's store).
  static void SetNowSource(std::function<int64_t()> now);
  static void SetStore(eng::KvStore* store);
  /// Forgets the manager object, its sources, clips, gap times and curMusicId (a new world, or
  /// between tests). Destroys nothing: the world owns the objects.
  static void Reset();
};

}  // namespace Common
