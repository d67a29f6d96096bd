// LMovieBitRates: the video, audio and multiplex bit rates of an MPEG programme stream.
#pragma once

#include "Utility/UtilityExport.h"

#include <cstdint>

namespace Velmora {

// A plain value; rates in bit/s. The multiplex rate is computed once and kept until a setter
// changes a rate. Not shared between threads (GetSystemBitRate writes its cache).
class UTILITY_API LMovieBitRates {
public:
    // Stores both rates unrounded.
    LMovieBitRates(uint32_t video = 0, uint32_t audio = 0);
    LMovieBitRates(const LMovieBitRates& other) = default;
    // Copies the rates and the cache.
    LMovieBitRates& operator=(const LMovieBitRates& other) = default;

    uint32_t GetVideoBitRate() const { return m_videoBitRate; }
    uint32_t GetAudioBitRate() const { return m_audioBitRate; }
    // Store the rate rounded down to a multiple of 400.
    void SetVideoBitRate(uint32_t rate);
    void SetAudioBitRate(uint32_t rate);
    // The rate left for this stream when the multiplex runs at `system` bit/s, rounded down to a
    // multiple of 400; 0 when the other stream alone needs more than `system`.
    void SetVideoBitRateFromSystem(uint32_t system);
    void SetAudioBitRateFromSystem(uint32_t system);
    // (video + audio) scaled by the pack overhead 2048/2018, then to whole Mbit/s: up when the
    // fraction is at least 0.6 Mbit/s, down otherwise.
    uint32_t GetSystemBitRate() const;

private:
    static constexpr uint32_t NOT_COMPUTED = 0xFFFFFFFFu;

    static uint32_t round(uint32_t& rate);
    static uint32_t streamShare(uint32_t system, uint32_t other);

    uint32_t m_videoBitRate;
    uint32_t m_audioBitRate;
    mutable uint32_t m_systemBitRate = NOT_COMPUTED;
};

} // namespace Velmora
