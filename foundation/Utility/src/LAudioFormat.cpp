// LAudioFormat: copying, comparing and counting the channels of audio format records.
#include "Utility/LAudioFormat.h"

#include "MediaFormatKind.h"

#include <bit>
#include <tuple>

namespace Velmora {

namespace {

// The selected channel mask is deliberately left out: it is a choice, not a property of the file.
auto AudioFields(const LAudioFormat& f) {
    return std::tie(f.channelMask, f.audioMode, f.channels, f.samplingRate, f.bitsPerSample, f.bitRate,
                    f.auxiliary1, f.auxiliary2);
}

// Only the six channel positions 0 to 5 count.
unsigned CountChannels(uint32_t mask) {
    return static_cast<unsigned>(std::popcount(mask & 0x3Fu));
}

} // namespace

LAudioFormat::LAudioFormat() : LMediaFormat(MK_AUDIO) {}

LAudioFormat::LAudioFormat(int codecValue, int audioModeValue, unsigned channelCount,
                           unsigned samplingRateValue, unsigned durationMs, unsigned bitsPerSampleValue,
                           unsigned bitRateValue)
    : LMediaFormat(MK_AUDIO), audioMode(audioModeValue), channels(channelCount),
      samplingRate(samplingRateValue), bitsPerSample(bitsPerSampleValue), bitRate(bitRateValue) {
    codec = codecValue;
    duration.SetMilliSec(durationMs);
}

LAudioFormat::~LAudioFormat() = default;

LMediaFormat* LAudioFormat::Clone() const {
    return Detail::CloneFormat(*this);
}

bool LAudioFormat::IsEqual(const LMediaFormat* other) const {
    return Detail::IsEqualKind(*this, other, AudioFields);
}

unsigned LAudioFormat::GetChannelCount() const {
    return CountChannels(channelMask);
}

unsigned LAudioFormat::GetSelectedChannelCount() const {
    return CountChannels(selectedChannelMask);
}

} // namespace Velmora
