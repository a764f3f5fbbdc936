/*
 * Looks up SDL_mixer's functions in a shared library and shares the filled table with the whole
 * process. BindMixerLibrary does the opening and binding, LoadMixerLibrary runs it once and keeps
 * the table, the verdict and the error text in one static, and Mixer hands out that table by
 * reference or ends the program.
 */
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
  MixerLibrary& t = *table;
  SharedLibraryBinder lib(file);
  lib.Bind(t.init, "Mix_Init")
      .Bind(t.quit, "Mix_Quit")
      .Bind(t.openAudio, "Mix_OpenAudio")
      .Bind(t.closeAudio, "Mix_CloseAudio")
      .Bind(t.querySpec, "Mix_QuerySpec")
      .Bind(t.allocateChannels, "Mix_AllocateChannels")
      .Bind(t.channelFinished, "Mix_ChannelFinished")
      .Bind(t.loadWAV_RW, "Mix_LoadWAV_RW")
      .Bind(t.freeChunk, "Mix_FreeChunk")
      .Bind(t.playChannelTimed, "Mix_PlayChannelTimed")
      .Bind(t.haltChannel, "Mix_HaltChannel")
      .Bind(t.pause, "Mix_Pause")
      .Bind(t.paused, "Mix_Paused")
      .Bind(t.resume, "Mix_Resume")
      .Bind(t.playing, "Mix_Playing")
      .Bind(t.volume, "Mix_Volume");
  if (!lib.Ok() && error) *error = lib.Error();
  return lib.Ok();
}

const MixerLibrary* LoadMixerLibrary(std::string* error) {
  // A function-local static: the first caller loads, concurrent ones wait, later ones read.
  static const LoadResult loaded = [] {
    LoadResult r;
    r.ok = BindMixerLibrary(kMixerLibraryFile, &r.table, &r.error);
    return r;
  }();
  if (!loaded.ok && error) *error = loaded.error;
  // A partly bound table stays inside the static: callers get a pointer to a complete one or null.
  return loaded.ok ? &loaded.table : nullptr;
}

namespace audio_internal {
const MixerLibrary& Mixer() {
  // Starts the load itself when nothing has yet, so the branch below runs only after a load that
  // failed.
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
