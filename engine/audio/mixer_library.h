#pragma once
// SDL_mixer is opened while the program runs rather than linked: it brings in a score of codec
// libraries the first frame has no use for. Every SDL_mixer call of the engine goes through this
// table. (Mix_GetError is SDL_GetError, which the program links anyway.)
#include <SDL2/SDL_mixer.h>

#include <string>

namespace eng {

/// The SDL_mixer functions the engine calls, one pointer each, named after the function without
/// its "Mix_" prefix. Mix_PlayChannel and Mix_LoadWAV are macros over playChannelTimed (ticks -1)
/// and loadWAV_RW.
struct MixerLibrary {
  decltype(&::Mix_Init) init = nullptr;
  decltype(&::Mix_Quit) quit = nullptr;
  decltype(&::Mix_OpenAudio) openAudio = nullptr;
  decltype(&::Mix_CloseAudio) closeAudio = nullptr;
  decltype(&::Mix_QuerySpec) querySpec = nullptr;
  decltype(&::Mix_AllocateChannels) allocateChannels = nullptr;
  decltype(&::Mix_ChannelFinished) channelFinished = nullptr;
  decltype(&::Mix_LoadWAV_RW) loadWAV_RW = nullptr;
  decltype(&::Mix_FreeChunk) freeChunk = nullptr;
  decltype(&::Mix_PlayChannelTimed) playChannelTimed = nullptr;
  decltype(&::Mix_HaltChannel) haltChannel = nullptr;
  decltype(&::Mix_Pause) pause = nullptr;
  decltype(&::Mix_Paused) paused = nullptr;
  decltype(&::Mix_Resume) resume = nullptr;
  decltype(&::Mix_Playing) playing = nullptr;
  decltype(&::Mix_Volume) volume = nullptr;
};

/// The shared library LoadMixerLibrary opens.
inline constexpr const char kMixerLibraryFile[] = "libSDL2_mixer-2.0.so.0";

/// Opens SDL_mixer (kMixerLibraryFile) for the rest of the process on the first call and returns
/// its table; every later call returns that same result at once. Any thread may call it: callers
/// that arrive during the load wait for it. Null, with the reason in `error` (the same text on
/// every call), when the library or one of its functions is missing.
const MixerLibrary* LoadMixerLibrary(std::string* error = nullptr);

/// Binds `table` to the library `file`, opening it for good (no caching: LoadMixerLibrary is the
/// program's way in). False, with the reason in `error`, when the library does not load or lacks
/// one of the functions; `table` then holds what could be bound.
bool BindMixerLibrary(const char* file, MixerLibrary* table, std::string* error);

namespace audio_internal {
/// The table, for code that runs only once SDL_mixer has loaded (a device is or was open).
const MixerLibrary& Mixer();
}  // namespace audio_internal

}  // namespace eng
