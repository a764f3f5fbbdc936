#pragma once
// A sound ready to play. It keeps its encoded bytes and, while an audio device is open, the
// samples decoded into the device's format; voices share it, so it lives as long as any of them.
#include <cstdint>
#include <future>
#include <memory>
#include <span>
#include <string>
#include <vector>

struct Mix_Chunk;

namespace eng {

class AudioClip {
 public:
  /// Loads WAV, OGG (Vorbis, Opus) or FLAC bytes; `name` is what logs call it. With a device open
  /// compressed bytes are decoded now, a PCM WAV on its first play; without a device (also while
  /// an AudioSystem is still opening) only the headers are checked and the clip converts on its
  /// first play once one is open. Returns nullptr and logs an error when the bytes are not a
  /// playable sound.
  static std::shared_ptr<AudioClip> FromBytes(std::string name, std::span<const uint8_t> bytes);
  /// Loads a sound file (see FromBytes); its name is the file name. nullptr when unreadable.
  static std::shared_ptr<AudioClip> FromFile(const std::string& path);
  /// The same, named `name`. A plain PCM WAV of kBackgroundDecodeBytes or more (music) is read
  /// only as far as its headers: the rest is read from the file by the worker that converts it
  /// on its first play (or by Chunk), so asking for the music costs the frame nothing.
  static std::shared_ptr<AudioClip> FromFile(const std::string& path, std::string name);
  /// A clip made of 16-bit mono samples at `sampleRate` Hz (usually 44100), for synthesised
  /// effects and tests. nullptr when the rate is not positive.
  static std::shared_ptr<AudioClip> FromSamples(std::string name, std::span<const int16_t> mono,
                                                int sampleRate);

  ~AudioClip();
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  /// The name given at load (file name for files).
  const std::string& Name() const { return name_; }
  /// Duration in seconds (0 for an empty clip).
  float Length() const { return length_; }

  /// Encoded clips of at least this many bytes (about 3 s of mono CD-quality PCM: music, long
  /// loops) are converted for the device on a worker thread; shorter ones at once.
  static constexpr size_t kBackgroundDecodeBytes = 512u << 10;

  /// Where the device samples of a clip stand.
  enum class ChunkState { Ready, Decoding, Failed };

  /// The samples in the open device's format, decoded on first use after each device open
  /// (waiting for a worker's decode still running); nullptr when no device is open or decoding
  /// fails (logged). Used by AudioSystem.
  Mix_Chunk* Chunk();
  /// Like Chunk, but never waits: a long clip (kBackgroundDecodeBytes) starts its decode on a
  /// worker thread and reads Decoding until it is done; the caller asks again later. Failed
  /// (logged once per device open) when no device is open or the bytes do not decode.
  ChunkState PrepareChunk();

 private:
  AudioClip(std::string name, std::vector<uint8_t> bytes, float length);
  bool Decode();
  // Reads the bytes of a clip that left them in its file; false (with the reason) when that fails.
  bool ReadBytes(std::string& error);
  // Takes the worker's result, if one was started; false when it failed (logged).
  bool CollectBackground();

  struct Decoded {
    Mix_Chunk* chunk = nullptr;
    uint64_t session = 0;
    std::string error;
  };

  std::string name_;
  std::vector<uint8_t> bytes_;
  std::string path_;        // where bytes_ still are, until read (large WAVs only)
  size_t encodedSize_ = 0;  // bytes_'s size, known before they are read
  float length_ = 0;
  Mix_Chunk* chunk_ = nullptr;
  uint64_t chunkSession_ = 0;        // device session chunk_ was decoded for
  std::future<Decoded> background_;  // a worker's decode of bytes_, while one runs
};

using AudioClipPtr = std::shared_ptr<AudioClip>;

}  // namespace eng
