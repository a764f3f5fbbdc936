#pragma once
// Reads how long an encoded sound lasts from its headers alone, so clips have a length (and voices
// a duration) even when no audio device is open to decode them. Also writes plain PCM WAVs.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace eng {

/// What the headers of an encoded sound say.
struct AudioStreamInfo {
  const char* format = "";  ///< "WAV", "OGG Vorbis", "OGG Opus" or "FLAC"
  int sampleRate = 0;       ///< frames per second, e.g. 44100
  int channels = 0;         ///< 1 (mono), 2 (stereo)...
  double seconds = 0;       ///< length; 0 when the file does not say
};

/// Parses WAV, OGG (Vorbis or Opus) or FLAC headers. Returns nullopt and sets `error` (when not
/// null) to a short reason when the bytes are none of these or are cut short.
std::optional<AudioStreamInfo> ProbeAudio(std::span<const uint8_t> bytes, std::string* error = nullptr);

/// The headers of a plain PCM or float WAV from the first bytes of a file of `fileSize` bytes,
/// without its samples; nullopt for any other sound, or when the headers are not all in `head`.
std::optional<AudioStreamInfo> ProbePlainWavHead(std::span<const uint8_t> head, uint64_t fileSize);

/// A 16-bit mono PCM WAV file holding `mono` at `sampleRate` Hz (e.g. 44100). Returns an empty
/// vector for a rate <= 0.
std::vector<uint8_t> EncodeWavPcm16(std::span<const int16_t> mono, int sampleRate);

}  // namespace eng
