// LAudioFormat: the format record of an audio file or stream, and the target of audio conversions.
#pragma once

#include "Utility/LMediaFormat.h"
#include "Utility/UtilityExport.h"

#include <cstdint>

namespace Velmora {

// Media kind 2. Public fields; throws as LMediaFormat's constructors while no video system is chosen.
struct UTILITY_API LAudioFormat : public LMediaFormat {
    // The channel layout of the content.
    enum AUDIO_MODE : int32_t {
        AM_UNKNOWN = 0,       // not known, also a file without channels
        AM_STEREO = 1,        // two channels
        AM_DUAL = 2,          // two channels with different content (bilingual)
        AM_MONO = 3,          // one channel
        AM_DUAL_CHANNEL = 4,  // two channels with different content (bilingual)
        AM_MULTI_CHANNEL = 5, // more than two channels
    };

    // The codec field of audio, as the analysers set it.
    enum AUDIO_CODEC : int32_t {
        AC_UNKNOWN = -1,
        AC_WAV_KIND2 = 0,        // WAV kind of the media engine: object kind 2
        AC_WAV_KIND3 = 1,        // WAV kind of the media engine: object kind 3
        AC_ENGINE_KIND4 = 2,     // media-engine object kind 4
        AC_MPEG_AUDIO = 3,       // MPEG audio ("mp2"), stream type 1
        AC_MPEG_AUDIO_4 = 4,     // MPEG audio ("mp2"), conversions only
        AC_MPEG_AUDIO_5 = 5,     // MPEG audio ("mp2"), conversions only
        AC_MP3 = 6,              // an MP3 file, or an MPEG audio stream of type 2
        AC_MPEG_AUDIO_TYPE4 = 7, // an MPEG audio stream of type 4
        AC_AC3 = 11,             // AC-3
        AC_LPCM = 12,            // linear PCM (WAV files)
        AC_RAW_PCM = 13,         // raw PCM (".pcm" files)
    };

    LAudioFormat();
    // The defaults, then these fields; the duration set with SetMilliSec(durationMs).
    LAudioFormat(int codecValue, int audioModeValue, unsigned channelCount, unsigned samplingRateValue,
                 unsigned durationMs, unsigned bitsPerSampleValue, unsigned bitRateValue);
    LAudioFormat(const LAudioFormat& other) = default;
    LAudioFormat& operator=(const LAudioFormat& other) = default;
    ~LAudioFormat() override;

    LMediaFormat* Clone() const override;
    // The common fields, `other` an LAudioFormat, and every audio field but the selected channel
    // mask equal.
    bool IsEqual(const LMediaFormat* other) const override;
    // The set bits among bits 0 to 5 of the channel mask.
    virtual unsigned GetChannelCount() const;
    // The same for the selected channel mask.
    virtual unsigned GetSelectedChannelCount() const;

    uint32_t channelMask = 0;         // bit i set: channel i present (bits 0 to 5 count)
    uint32_t selectedChannelMask = 3; // the channels to use
    int32_t audioMode = AM_UNKNOWN;   // AUDIO_MODE
    uint32_t channels = 0;            // number of channels
    uint32_t samplingRate = 0;        // samples per second
    uint32_t bitsPerSample = 16;
    uint32_t bitRate = 0;   // bits per second
    int32_t auxiliary1 = 1; // kept, copied and compared; set by no analyser
    int32_t auxiliary2 = 0; // kept, copied and compared; set by no analyser
};

} // namespace Velmora
