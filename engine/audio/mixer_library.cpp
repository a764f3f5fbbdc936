#include "engine/audio/mixer_library.h"

#include <cstdlib>

#include "engine/core/log.h"
#include "engine/core/shared_library.h"

namespace eng {
namespace {

struct LoadResult {
  MixerLibrary table;
  bool ok = false;
  std::string error;
};

}  // namespace

bool BindMixerLibrary(const char* file, MixerLibrary* table, std::string* error) {
  std::string why;
  void* library = OpenSharedLibrary(file, &why);
  bool ok = library != nullptr;
  if (ok) {
    MixerLibrary& t = *table;
    ok = BindSharedSymbol(library, t.init, "Mix_Init", &why) && ok;
    ok = BindSharedSymbol(library, t.quit, "Mix_Quit", &why) && ok;
    ok = BindSharedSymbol(library, t.openAudio, "Mix_OpenAudio", &why) && ok;
    ok = BindSharedSymbol(library, t.closeAudio, "Mix_CloseAudio", &why) && ok;
    ok = BindSharedSymbol(library, t.querySpec, "Mix_QuerySpec", &why) && ok;
    ok = BindSharedSymbol(library, t.allocateChannels, "Mix_AllocateChannels", &why) && ok;
    ok = BindSharedSymbol(library, t.channelFinished, "Mix_ChannelFinished", &why) && ok;
    ok = BindSharedSymbol(library, t.loadWAV_RW, "Mix_LoadWAV_RW", &why) && ok;
    ok = BindSharedSymbol(library, t.freeChunk, "Mix_FreeChunk", &why) && ok;
    ok = BindSharedSymbol(library, t.playChannelTimed, "Mix_PlayChannelTimed", &why) && ok;
    ok = BindSharedSymbol(library, t.haltChannel, "Mix_HaltChannel", &why) && ok;
    ok = BindSharedSymbol(library, t.pause, "Mix_Pause", &why) && ok;
    ok = BindSharedSymbol(library, t.paused, "Mix_Paused", &why) && ok;
    ok = BindSharedSymbol(library, t.resume, "Mix_Resume", &why) && ok;
    ok = BindSharedSymbol(library, t.playing, "Mix_Playing", &why) && ok;
    ok = BindSharedSymbol(library, t.volume, "Mix_Volume", &why) && ok;
    if (!ok) why = std::string(file) + ": " + why;
  }
  if (!ok && error) *error = why;
  return ok;
}

const MixerLibrary* LoadMixerLibrary(std::string* error) {
  // A function-local static: the first caller loads, concurrent ones wait, later ones read.
  static const LoadResult loaded = [] {
    LoadResult r;
    r.ok = BindMixerLibrary(kMixerLibraryFile, &r.table, &r.error);
    return r;
  }();
  if (!loaded.ok && error) *error = loaded.error;
  return loaded.ok ? &loaded.table : nullptr;
}

namespace audio_internal {
const MixerLibrary& Mixer() {
  const MixerLibrary* table = LoadMixerLibrary();
  if (!table) {
    // A caller broke the rule above; better a clear end than a call through null.
    LogError("audio: SDL_mixer used before it loaded");
    std::abort();
  }
  return *table;
}
}  // namespace audio_internal

}  // namespace eng
