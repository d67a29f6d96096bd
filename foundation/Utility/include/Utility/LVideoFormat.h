// LVideoFormat: the format record of a movie file, and the target format of movie conversions.
#pragma once

#include "Utility/LMediaFormat.h"
#include "Utility/UtilityExport.h"

#include <cstdint>

namespace Velmora {

// Media kind 0. Public fields; throws as LMediaFormat's constructors while no video system is chosen.
struct UTILITY_API LVideoFormat : public LMediaFormat {
    // The codec field of a movie, as the analysers set it.
    enum VIDEO_CODEC : int32_t {
        VC_UNKNOWN = -1,
        VC_RAW_DV = 0,       // a raw DV media object
        VC_DV_AVI = 1,       // DV in AVI: media-engine object kind 3
        VC_ENGINE_KIND4 = 2, // media-engine object kind 4
        VC_MPEG1_PS = 3,     // MPEG-1 program stream
        VC_MPEG1_ES = 4,     // MPEG-1 video elementary stream (conversions only)
        VC_MPEG2_PS = 5,     // MPEG-2 program stream
        VC_MPEG2_TS = 6,     // MPEG-2 transport stream (transportStreamKind is then set)
        VC_MPEG2_ES = 7,     // MPEG-2 video elementary stream (conversions only)
        VC_WM_MPEG2 = 9,     // MPEG-2 video in a Windows Media file
        VC_WMV = 10,         // Windows Media video (WMV1, WMV2, WMV3)
    };

    // The given codec and video system VIDEO_SYSTEM, every other field at its default.
    LVideoFormat(int codecValue, int videoSystemValue);
    LVideoFormat(const LVideoFormat& other) = default;
    LVideoFormat& operator=(const LVideoFormat& other) = default;
    ~LVideoFormat() override;

    LMediaFormat* Clone() const override;
    // The common fields, `other` an LVideoFormat, and all fifteen video fields equal.
    bool IsEqual(const LMediaFormat* other) const override;

    int32_t videoSystem;             // VIDEO_SYSTEM: 0 unknown, 1 NTSC, 2 PAL
    int32_t scanCode = 0;            // 3 marks a progressive picture
    uint32_t bitRate = 0;            // average bits per second
    int32_t bitRateMode = 1;         // 1 constant, 2 variable
    uint32_t maxBitRate = 0;         // peak bits per second
    uint32_t width = 0;              // pixels
    uint32_t height = 0;             // lines
    uint32_t aspectX = 0;            // picture aspect ratio numerator
    uint32_t aspectY = 0;            // picture aspect ratio denominator
    uint32_t frameRate = 0;          // in the unit the analysers give
    int32_t conversionState = 0;     // set by the authoring generator for target formats
    int32_t reencode = 0;            // set by the authoring generator
    int32_t spare2 = 1;              // kept, copied and compared; not read here
    bool closedCaptions = false;     // the movie carries closed captions
    int32_t transportStreamKind = 0; // for VC_MPEG2_TS the media engine's kind code, 0 to 4
};

} // namespace Velmora
