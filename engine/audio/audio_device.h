#pragma once
// Shared between AudioSystem and AudioClip: which SDL_mixer device session is open, so clips can
// tell that samples decoded for an earlier device must be decoded again.
#include <cstdint>

namespace eng::audio_internal {

/// 0 while no device is open; a new number after every successful open.
uint64_t DeviceSession();
void SetDeviceSession(uint64_t session);
/// Device frequency, format and channels of the open session; false when none is open.
bool DeviceFormat(int* frequency, uint16_t* format, int* channels);
/// Clips decoding on worker threads count themselves here, so closing the device can wait
/// until none still reads the mixer's settings.
void BeginBackgroundDecode();
void EndBackgroundDecode();
/// Blocks until no worker decode runs.
void WaitForBackgroundDecodes();

}  // namespace eng::audio_internal
