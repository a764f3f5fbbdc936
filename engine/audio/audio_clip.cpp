#include "engine/audio/audio_clip.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "engine/audio/audio_device.h"
#include "engine/audio/audio_format.h"
#include "engine/audio/mixer_library.h"
#include "engine/core/background.h"
#include "engine/core/log.h"

namespace eng {
namespace {

// Larger files are not sound effects or loops; refusing them keeps a bad path from eating memory.
constexpr std::uintmax_t kMaxFileBytes = 256u << 20;

float ChunkSeconds(const Mix_Chunk* chunk) {
  int frequency = 0, channels = 0;
  uint16_t format = 0;
  if (!chunk || !audio_internal::DeviceFormat(&frequency, &format, &channels)) return 0;
  const Uint32 frameBytes = static_cast<Uint32>(SDL_AUDIO_BITSIZE(format) / 8 * channels);
  if (frequency <= 0 || frameBytes == 0) return 0;
  return static_cast<float>(static_cast<double>(chunk->alen / frameBytes) / frequency);
}

// Chunks exist only once SDL_mixer has loaded.
void FreeChunk(Mix_Chunk* chunk) {
  if (chunk) audio_internal::Mixer().freeChunk(chunk);
}

}  // namespace

AudioClip::AudioClip(std::string name, std::vector<uint8_t> bytes, float length)
    : name_(std::move(name)), bytes_(std::move(bytes)), encodedSize_(bytes_.size()), length_(length) {}

AudioClip::~AudioClip() {
  // The worker reads bytes_: it must be done before they go.
  if (background_.valid()) {
    Decoded done = background_.get();
    FreeChunk(done.chunk);
  }
  FreeChunk(chunk_);
}

std::shared_ptr<AudioClip> AudioClip::FromBytes(std::string name, std::span<const uint8_t> bytes) {
  std::string probeError;
  const std::optional<AudioStreamInfo> info = ProbeAudio(bytes, &probeError);
  const bool device = audio_internal::DeviceSession() != 0;
  if (!info && (!device || bytes.empty())) {
    LogError("audio clip '" + name + "': " + probeError);
    return nullptr;
  }
  std::shared_ptr<AudioClip> clip(new AudioClip(std::move(name), {bytes.begin(), bytes.end()},
                                                info ? static_cast<float>(info->seconds) : 0));
  if (!device) return clip;
  // A PCM WAV whose headers check out needs no trial decode: it is converted on its first play
  // (Chunk), which keeps loading many sounds at start-up cheap. Compressed formats are decoded
  // now, so a file the decoder rejects is refused here rather than when it should sound.
  if (info && std::string_view(info->format) == "WAV" && info->seconds > 0) return clip;
  if (!clip->Decode()) {
    LogError("audio clip '" + clip->name_ + "': cannot decode: " + SDL_GetError() +
             (info ? "" : " (" + probeError + ")"));
    return nullptr;
  }
  // Formats the header reader does not know (AIFF, MP3...) or that leave the length unsaid.
  if (!info || info->seconds <= 0) clip->length_ = ChunkSeconds(clip->chunk_);
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromFile(const std::string& path) {
  return FromFile(path, std::filesystem::path(path).filename().string());
}

std::shared_ptr<AudioClip> AudioClip::FromFile(const std::string& path, std::string name) {
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec) {
    LogError("audio clip '" + path + "': cannot read: " + ec.message());
    return nullptr;
  }
  if (size > kMaxFileBytes) {
    LogError("audio clip '" + path + "': file too large (" + std::to_string(size) + " bytes)");
    return nullptr;
  }
  std::ifstream in(path, std::ios::binary);
  // Enough for the headers of any WAV a game ships, with the chunks before its samples.
  constexpr size_t kHeadBytes = 64u << 10;
  const bool large = size >= kBackgroundDecodeBytes;
  std::vector<uint8_t> bytes(static_cast<size_t>(large ? kHeadBytes : size));
  if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
    LogError("audio clip '" + path + "': cannot read the file");
    return nullptr;
  }
  if (large) {
    if (const std::optional<AudioStreamInfo> info = ProbePlainWavHead(bytes, size);
        info && info->seconds > 0) {
      std::shared_ptr<AudioClip> clip(new AudioClip(std::move(name), {}, static_cast<float>(info->seconds)));
      clip->path_ = path;
      clip->encodedSize_ = static_cast<size_t>(size);
      return clip;
    }
    // Anything else is checked (or decoded) whole, as from bytes.
    bytes.resize(static_cast<size_t>(size));
    if (!in.read(reinterpret_cast<char*>(bytes.data() + kHeadBytes),
                 static_cast<std::streamsize>(bytes.size() - kHeadBytes))) {
      LogError("audio clip '" + path + "': cannot read the file");
      return nullptr;
    }
  }
  return FromBytes(std::move(name), bytes);
}

bool AudioClip::ReadBytes(std::string& error) {
  if (path_.empty()) return true;
  std::ifstream in(path_, std::ios::binary);
  std::vector<uint8_t> bytes(encodedSize_);
  if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
    error = "cannot read " + path_;
    return false;
  }
  bytes_ = std::move(bytes);
  path_.clear();
  return true;
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, std::span<const int16_t> mono,
                                                  int sampleRate) {
  if (sampleRate <= 0) {
    LogError("audio clip '" + name + "': sample rate must be positive, got " + std::to_string(sampleRate));
    return nullptr;
  }
  // Going through WAV lets SDL_mixer do the conversion to the device's rate and format.
  const std::vector<uint8_t> wav = EncodeWavPcm16(mono, sampleRate);
  if (wav.empty()) {
    LogError("audio clip '" + name + "': too many samples");
    return nullptr;
  }
  return FromBytes(std::move(name), wav);
}

bool AudioClip::Decode() {
  CollectBackground();
  FreeChunk(chunk_);
  chunk_ = nullptr;
  chunkSession_ = audio_internal::DeviceSession();
  std::string error;
  if (!ReadBytes(error)) {
    SDL_SetError("%s", error.c_str());
    return false;
  }
  SDL_RWops* rw = SDL_RWFromConstMem(bytes_.data(), static_cast<int>(bytes_.size()));
  if (!rw) return false;
  chunk_ = audio_internal::Mixer().loadWAV_RW(rw, 1);
  return chunk_ != nullptr;
}

bool AudioClip::CollectBackground() {
  if (!background_.valid()) return true;
  Decoded done = background_.get();
  if (done.session != audio_internal::DeviceSession()) {
    // Decoded for a device that has closed since: of no use any more.
    FreeChunk(done.chunk);
    return true;
  }
  FreeChunk(chunk_);
  chunk_ = done.chunk;
  chunkSession_ = done.session;
  if (!chunk_) {
    LogError("audio clip '" + name_ + "': cannot decode: " + done.error);
    return false;
  }
  return true;
}

Mix_Chunk* AudioClip::Chunk() {
  const uint64_t session = audio_internal::DeviceSession();
  if (session == 0) return nullptr;
  if (background_.valid()) CollectBackground();
  if (session == chunkSession_) return chunk_;
  if (!Decode()) LogError("audio clip '" + name_ + "': cannot decode: " + SDL_GetError());
  return chunk_;
}

AudioClip::ChunkState AudioClip::PrepareChunk() {
  const uint64_t session = audio_internal::DeviceSession();
  if (session == 0) return ChunkState::Failed;
  if (background_.valid()) {
    if (background_.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
      return ChunkState::Decoding;
    CollectBackground();
  }
  if (session == chunkSession_) return chunk_ ? ChunkState::Ready : ChunkState::Failed;
  if (encodedSize_ < kBackgroundDecodeBytes) return Chunk() ? ChunkState::Ready : ChunkState::Failed;
  // SDL_mixer converts to the open device's format from its own settings alone, so this may run
  // beside the audio thread and the game; AudioSystem::Close waits for it before closing.
  FreeChunk(chunk_);
  chunk_ = nullptr;
  chunkSession_ = 0;
  audio_internal::BeginBackgroundDecode();
  const MixerLibrary& mix = audio_internal::Mixer();
  background_ = RunInBackground([this, session, &mix]() {
    Decoded out;
    out.session = session;
    if (!ReadBytes(out.error)) {
      audio_internal::EndBackgroundDecode();
      return out;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes_.data(), static_cast<int>(bytes_.size()));
    out.chunk = rw ? mix.loadWAV_RW(rw, 1) : nullptr;
    if (!out.chunk) out.error = SDL_GetError();  // SDL's error text is per thread
    audio_internal::EndBackgroundDecode();
    return out;
  });
  return ChunkState::Decoding;
}

}  // namespace eng
