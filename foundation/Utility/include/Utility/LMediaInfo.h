// LMediaInfo: the medium in a writer drive, as the drive manager reports it.
#pragma once

#include "Utility/UtilityExport.h"

#include <cstdint>

namespace Velmora {

// A record with public fields, read and written directly by its users.
class UTILITY_API LMediaInfo {
public:
    enum MEDIA_TYPE : int32_t {
        MEDIA_TYPE_CDMINUSR = 0,
        MEDIA_TYPE_CDMINUSRW = 1,
        MEDIA_TYPE_CDRAM = 2,
        MEDIA_TYPE_CDROM = 3,
        MEDIA_TYPE_DLT = 4,
        MEDIA_TYPE_DVDMINUSR = 5,
        MEDIA_TYPE_DVDMINUSRFORAUTHORING = 6,
        MEDIA_TYPE_DVDMINUSRW = 7,
        MEDIA_TYPE_DVDPLUSR = 8,
        MEDIA_TYPE_DVDPLUSRW = 9,
        MEDIA_TYPE_DVDRAM = 10,
        MEDIA_TYPE_DVDROM = 11,
        MEDIA_TYPE_NOTPRESENT = 12,
        MEDIA_TYPE_UNKNOWN = 13,
    };

    enum MEDIA_STATE : int32_t {
        MEDIA_NOTPRESENT = 0,
        MEDIA_READY = 1,
        MEDIA_UNKNOWN = 2,
        MEDIA_UPSIDEDOWN = 3,
        MEDIA_WRITEPROTECTED = 4,
    };

    LMediaInfo() = default;
    LMediaInfo(const LMediaInfo& other) = default;
    LMediaInfo& operator=(const LMediaInfo& other) = default;
    virtual ~LMediaInfo();

    bool isBlank = false;
    bool isErasable = false;
    bool isFormattable = false;
    bool isWritable = false;        // the drive can write this medium now
    int64_t capacity = 0;           // bytes
    int64_t availableFreeSpace = 0; // bytes
    MEDIA_TYPE type = MEDIA_TYPE_UNKNOWN;
    MEDIA_STATE state = MEDIA_UNKNOWN;
    bool isDoubleLayer = false;
};

} // namespace Velmora
