// The rules of a media-platform recording that need no platform: the bit-rate choice, the recording's
// length and progress, and the side files the platform leaves beside the capture file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Velmora {

class LMovieBitRates;

// Fills `rates` with what a recording of `minutes` (plus ten seconds) needs, and answers the first of
// the tuner's `bitRates` (in its order) that is not above their system bit rate, 0 when none; the
// video bit rate of `rates` becomes that choice.
uint32_t ChooseBitRateForDuration(const std::vector<uint32_t>& bitRates, int32_t minutes,
                                  LMovieBitRates& rates);

// The recording-parameter set of a chosen bit rate: the first index whose bit rate is not above it,
// the count when none is.
size_t RecordingParameterIndex(const std::vector<uint32_t>& bitRates, uint32_t chosen);

// 1 to 360 minutes.
bool IsRecordingLengthAllowed(int32_t minutes);

// Percent of a recording of `minutes` after `elapsedMs`: elapsed × 100 ÷ (minutes × 60000), computed in
// 64 bits (six hours of milliseconds times 100 do not fit 32).
uint32_t RecordingProgress(uint64_t elapsedMs, int32_t minutes);

// Deletes the files of the capture file's folder with exactly its name (case kept) and another
// extension (compared lower-cased): the platform's index and side data. The capture file, its name
// with an upper-case extension and every other name stay.
void DeleteSideFiles(const std::u16string& capturePath);

} // namespace Velmora
