// DvdChecker: waits for the writing drive and classifies its medium for an HD data disc.
#pragma once

#include "Utility/LMediaInfo.h"

#include <cstdint>

namespace Velmora {

class ILBurnerKeeper;

// Borrows the drive manager. One thread at a time.
class DvdChecker {
public:
    explicit DvdChecker(ILBurnerKeeper& burnerKeeper) : m_burnerKeeper(burnerKeeper) {}
    virtual ~DvdChecker();

    void SetDriveLetterIndex(uint32_t drive) { m_drive = drive; }
    // Polls the drive (at most 16 times) and then the medium (at most 16 readings); 0 when a medium is
    // ready, else 330016 (no drive), 330003 (no medium or unreadable), 330017 (not ready), 330014
    // (upside down, write-protected or unknown). `medium` gets the last reading.
    int32_t GetDriveState(LMediaInfo& medium);
    // 0 for a blank writable DVD, 120006 / 330010 / 330009 for a used one that is formattable / only
    // erasable / neither, 330015 for any other kind, or the code of GetDriveState (outputs untouched).
    int32_t CheckDeviceMediaState(uint64_t& capacity, int32_t& mediaType, bool& dvdVideoAllowed);

private:
    ILBurnerKeeper& m_burnerKeeper;
    uint32_t m_drive = 0;
};

// Writes the medium's description to the log.
void LogMediaInfo(const LMediaInfo& medium);

} // namespace Velmora
