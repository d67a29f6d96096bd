// LAsAudio: the audio description's accepted values and its spec text.
#include "AsBridge/LAsAudio.h"

#include "AsTranslate.h"

#include <algorithm>
#include <array>

namespace {

// The values SetAC3Bitrate stores, in bits per second; GetSpecString divides them by 1000, so
// 192000 shows as 192.
constexpr std::array<int32_t, 12> kAc3Rates{64000, 80000, 96000, 112000, 128000, 160000,
                                            192000, 224000, 256000, 320000, 384000, 448000};
constexpr std::array<int32_t, 3> kMpegRates{64000, 192000, 384000};
// Bits per sample, kept in the same bitrate field that the other two formats use for their rate.
constexpr std::array<int32_t, 3> kPcmBits{16, 20, 24};

// Compares in 64 bits, so a value too wide for int32_t is refused and not cut down to a match. A
// negative stored bitrate, cast to unsigned long by the getters, matches nothing either.
template <size_t N> bool Accepted(const std::array<int32_t, N>& values, unsigned long value) {
    return std::find(values.begin(), values.end(), static_cast<int64_t>(value)) != values.end();
}

} // namespace

LAsAudio::LAsAudio() {
    record_.format = 3; // PCM
    record_.channels = 2;
    // With the PCM format this field holds the sample depth, so 16 means 16 bits.
    record_.bitrate = 16;
    record_.sampleRate = 48000;
}

LAsAudio::~LAsAudio() = default;

LAsAudio::Format LAsAudio::GetFormat() const { return static_cast<Format>(AsTranslate::AudioFormatFromEngine(record_.format)); }

// A format without an engine code leaves the record as it was. The bitrate field is not touched,
// so the depth or rate set for the former format stays until the new format's setter is called.
void LAsAudio::SetFormat(Format format) {
    if (const std::optional<int32_t> code = AsTranslate::AudioFormatToEngine(format)) {
        record_.format = *code;
    }
}

unsigned long LAsAudio::GetAC3Bitrate() const {
    // The fallback 32000 is not in kAc3Rates. It is returned when the field holds something else,
    // such as a PCM depth of 16, and the record itself is not changed.
    return Accepted(kAc3Rates, static_cast<unsigned long>(record_.bitrate)) ? static_cast<unsigned long>(record_.bitrate) : 32000;
}

void LAsAudio::SetAC3Bitrate(unsigned long bitrate) {
    if (Accepted(kAc3Rates, bitrate)) {
        record_.bitrate = static_cast<int32_t>(bitrate);
    }
}

unsigned long LAsAudio::GetMPGBitrate() const {
    return Accepted(kMpegRates, static_cast<unsigned long>(record_.bitrate)) ? static_cast<unsigned long>(record_.bitrate) : 384000;
}

void LAsAudio::SetMPGBitrate(unsigned long bitrate) {
    if (Accepted(kMpegRates, bitrate)) {
        record_.bitrate = static_cast<int32_t>(bitrate);
    }
}

unsigned long LAsAudio::GetPCMBits() const {
    return Accepted(kPcmBits, static_cast<unsigned long>(record_.bitrate)) ? static_cast<unsigned long>(record_.bitrate) : 16;
}

void LAsAudio::SetPCMBits(unsigned long bits) {
    if (Accepted(kPcmBits, bits)) {
        record_.bitrate = static_cast<int32_t>(bits);
    }
}

// Reads a rate other than 96000 as 48000, while GetSpecString shows one that is neither as
// unknown.
unsigned long LAsAudio::GetPCMRate() const { return record_.sampleRate == 96000 ? 96000 : 48000; }

void LAsAudio::SetPCMRate(unsigned long rate) {
    if (rate == 48000 || rate == 96000) {
        record_.sampleRate = static_cast<int32_t>(rate);
    }
}

// The text is built in spec_ and returned by reference, so a later call on the same object changes
// what an earlier caller still refers to.
const Velmora::LString& LAsAudio::GetSpecString() {
    switch (record_.format) {
    case 1: // AC-3
        if (Accepted(kAc3Rates, static_cast<unsigned long>(record_.bitrate))) {
            spec_.Format(u"Format:AC3, Bitrate:%dkHz", record_.bitrate / 1000);
        } else {
            spec_.Format(u"Format:AC3, Bitrate:%dkHz", record_.bitrate);
        }
        break;
    case 2: // MPEG
        spec_.Format(u"Format:MPEG, Bitrate:%d", record_.bitrate);
        break;
    case 3: { // PCM
        const char16_t* rate = record_.sampleRate == 48000 ? u"SampleRate:48KHz"
                               : record_.sampleRate == 96000 ? u"SampleRate:96KHz" : u"SampleRate:Unknown";
        const char16_t* bits = record_.bitrate == 16 ? u"BitsDepth:16"
                               : record_.bitrate == 20 ? u"BitsDepth:20"
                               : record_.bitrate == 24 ? u"BitsDepth:24" : u"BitsDepth:Unknown";
        spec_ = Velmora::LString(std::u16string(u"Format:PCM, ") + rate + bits);
        break;
    }
    default:
        break;
    }
    return spec_;
}
