// LMovieBitRates: stream and multiplex rates of MPEG programme streams.
#include "Utility/LMovieBitRates.h"

namespace Velmora {

namespace {

// A pack of 2048 bytes carries 2018 bytes of stream data.
constexpr uint64_t kPackBytes = 2048;
constexpr uint64_t kPayloadBytes = 2018;

} // namespace

// Takes the rates as given; only the setters cut them to multiples of 400.
LMovieBitRates::LMovieBitRates(uint32_t video, uint32_t audio)
    : m_videoBitRate(video), m_audioBitRate(audio) {}

void LMovieBitRates::SetVideoBitRate(uint32_t rate) {
    m_videoBitRate = round(rate);
    // Drops the cached system rate, which would otherwise still reflect the former video rate.
    m_systemBitRate = NOT_COMPUTED;
}

void LMovieBitRates::SetAudioBitRate(uint32_t rate) {
    m_audioBitRate = round(rate);
    m_systemBitRate = NOT_COMPUTED;
}

void LMovieBitRates::SetVideoBitRateFromSystem(uint32_t system) {
    // Depends on the current audio rate, so that rate has to be set first.
    SetVideoBitRate(streamShare(system, m_audioBitRate));
}

void LMovieBitRates::SetAudioBitRateFromSystem(uint32_t system) {
    SetAudioBitRate(streamShare(system, m_videoBitRate));
}

uint32_t LMovieBitRates::GetSystemBitRate() const {
    if (m_systemBitRate != NOT_COMPUTED) {
        return m_systemBitRate;
    }
    const uint32_t sum = m_videoBitRate + m_audioBitRate;
    // The product needs 64 bits: from a sum of 2097152 on, it no longer fits in 32.
    const auto multiplexed = static_cast<uint32_t>(uint64_t{sum} * kPackBytes / kPayloadBytes);
    // Rounds to whole millions, going up from a remainder of 600000. Rates of 8000000 and 256000
    // give 8378735 after multiplexing and 8000000 here.
    m_systemBitRate = ((multiplexed + 400000u) / 1000000u) * 1000000u;
    return m_systemBitRate;
}

uint32_t LMovieBitRates::round(uint32_t& rate) {
    // Rounds down and changes the caller's variable as well: 1999 becomes 1600.
    rate = (rate / 400) * 400;
    return rate;
}

uint32_t LMovieBitRates::streamShare(uint32_t system, uint32_t other) {
    const uint64_t otherMultiplexed = uint64_t{other} * kPackBytes / kPayloadBytes;
    // Keeps the unsigned subtraction below from wrapping when the other stream already fills the
    // system rate.
    if (otherMultiplexed >= system) {
        return 0;
    }
    return static_cast<uint32_t>((system - otherMultiplexed) * kPayloadBytes / kPackBytes);
}

} // namespace Velmora
