// The audio analyser's record and its transform.
#pragma once

#include "AvCueScanEngine/AvCueScanEngine.h"

#include <cstdint>

namespace AvCue {

constexpr int kFftSize = 1024;

struct AudioLevelsRecord {
    uint8_t* buffers = nullptr; // one allocation behind every array below
    // 48 kHz decimation.
    int16_t decimation[32] = {};
    int64_t decimationCount = 0;
    // 44.1 kHz interpolation to 48 kHz.
    int64_t inputCount = 0;
    int64_t interpolated = 0;
    int16_t lastInput = 0;
    // The 8 kHz analysis ring (4096 samples).
    int16_t* ring = nullptr;
    int32_t available = 0;
    int32_t readPosition = 0;
    // Spectrum history: 16 spectra of 128 band energies, their total powers.
    int32_t (*history)[128] = nullptr;
    int32_t* power = nullptr;
    int32_t counter = 7;
    int32_t windowStart = 0;
    int64_t records = 0;
    int64_t noise = 1;
    // The transform.
    double* re = nullptr;
    double* im = nullptr;
    double* twiddle = nullptr; // N/2 cosines, then N/2 sines, of -2 pi k / N
    int32_t* window = nullptr; // (2^15 - 1) (0.5 - 0.5 cos(2 pi k / N))
};

// The 1024-point transform in place.
void Fft(double* re, double* im, const double* twiddle);

} // namespace AvCue

struct AudioLevels : AvCue::AudioLevelsRecord {};
