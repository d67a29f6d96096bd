// LMediaFormat: what every media file has (kind, codec, size, duration, date), the base of the
// video, audio and picture format records.
#pragma once

#include "Utility/LVideoTime.h"
#include "Utility/UtilityExport.h"

#include "CoreKit/LDateTime.h"

#include <cstdint>

namespace Velmora {

// A value record with public fields. Its constructors build an LVideoTime of 0 ms and so throw
// IllegalStateException while no video system is chosen. One thread at a time, or a copy.
struct UTILITY_API LMediaFormat {
    // The media kind field.
    enum MEDIA_KIND : int32_t {
        MK_VIDEO = 0,
        MK_PICTURE = 1,
        MK_AUDIO = 2,
    };

    // Codec -1, sizes 0, duration 0 ms, the null date, one stream.
    explicit LMediaFormat(int kind);
    LMediaFormat(const LMediaFormat& other) = default;
    LMediaFormat& operator=(const LMediaFormat& other) = default;

    // A new record of the same dynamic kind, a field-by-field copy owned by the caller; null when
    // memory runs out.
    virtual LMediaFormat* Clone() const;
    // Media kind, codec, both halves of the file size and the stream count equal (duration and date
    // are not compared), or `other` is this record. A kind also requires `other` to be of its kind
    // with equal kind fields, so equality is not symmetric across kinds: callers that need both
    // directions ask both ways.
    virtual bool IsEqual(const LMediaFormat* other) const;
    virtual ~LMediaFormat();

    int32_t mediaKind;         // MEDIA_KIND
    int32_t codec = -1;        // the kind's codec enumeration; -1 unknown
    uint32_t fileSizeLow = 0;  // file size in bytes, low 32 bits
    uint32_t fileSizeHigh = 0; // file size in bytes, high 32 bits
    LVideoTime duration;       // playing time (pictures: 0)
    LDateTime date;            // recording date of a movie, shooting date of a photo
    int32_t streamCount = 1;   // streams the media engine reports for a movie, 1 otherwise
};

} // namespace Velmora
