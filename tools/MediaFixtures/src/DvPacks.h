// Writing the recording date and time into the packs of an encoded DV frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>

namespace MediaFixtures {

// Puts a recording-date pack (0x62) and a recording-time pack (0x63) into free pack slots of every
// VAUX block of the DV frame, as a camcorder does. `recorded` is the broken-down time to write.
// A frame that is not whole DIF sequences is left as it is.
void WriteDvRecordingPacks(uint8_t* frame, size_t size, const std::tm& recorded);

} // namespace MediaFixtures
