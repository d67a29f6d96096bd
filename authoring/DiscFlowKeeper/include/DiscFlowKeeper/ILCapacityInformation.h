// ILCapacityInformation: the room of the work-and-capture folder, the disc in the writing drive and
// the size of the project's DVD contents, for the user interface.
#pragma once

#include "DiscFlowKeeper/DiscFlowKeeperExport.h"

#include <cstdint>

namespace Velmora {

// Lent by the workflow facade for its lifetime. The contents figures are measured again only while the
// workflow is in a state that lets the structure be walked (not while it authors or previews); then
// the last measured value is answered. Any thread.
class DISCFLOWKEEPER_API ILCapacityInformation {
public:
    // Free and total bytes of the drive of the work-and-capture folder; 0 when they cannot be read.
    virtual uint64_t GetFreeSpace() = 0;
    virtual uint64_t GetTotalSpace() = 0;
    // Bytes of the DVD contents; the capacity itself when they fit only at a lower movie bit rate.
    virtual uint64_t GetContentsSize() = 0;
    // Bytes of the medium in the writing drive; 4700000000 when no usable medium is known.
    virtual uint64_t GetDiscCapacity() = 0;
    // Whether the movies fit at a bit rate that still looks good.
    virtual bool IsBitRateSufficient() = 0;
    // The highest movie bit rate (bit/s) at which the movies fit; 0 when nothing fits.
    virtual int32_t GetMovieBitRate() = 0;
    // A disc of at least 8000000000 bytes.
    virtual bool IsLargeDisc() = 0;
    virtual ~ILCapacityInformation();
};

} // namespace Velmora
