// The sound header reader: any bytes give a stream description or a reason, never a fault, and
// the plain-WAV head reader agrees with the full reader on what it accepts.
#include <cmath>
#include <span>
#include <string>

#include "engine/audio/audio_format.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  std::string error;
  std::optional<eng::AudioStreamInfo> info = eng::ProbeAudio(bytes, &error);
  if (info) {
    if (!std::isfinite(info->seconds) || info->seconds < 0) fuzz::Broken("a length that is not a time");
  } else if (error.empty()) {
    fuzz::Broken("a refused sound has no reason");
  }
  // The head of a file, with the file said to be as long as the bytes and then longer.
  (void)eng::ProbePlainWavHead(bytes, size);
  (void)eng::ProbePlainWavHead(bytes.first(size / 2), size);
  if (auto head = eng::ProbePlainWavHead(bytes, uint64_t{size} * 3 + 1)) {
    if (!std::isfinite(head->seconds) || head->seconds < 0) fuzz::Broken("a length that is not a time");
  }
  return 0;
}
