// LDvdProgramInfo: one recorded television programme found on a source disc.
#pragma once

#include "Utility/LVideoTime.h"
#include "Utility/UtilityExport.h"

#include "CoreKit/LDateTime.h"
#include "CoreKit/LString.h"

namespace Velmora {

// A value record: title, recording date, station and length in frames. One thread at a time.
class UTILITY_API LDvdProgramInfo {
public:
    LDvdProgramInfo();
    LDvdProgramInfo(const LString& title, const LDateTime& recorded, const LString& station,
                    long long durationFrames);
    LDvdProgramInfo(const LDvdProgramInfo& other) = default;
    LDvdProgramInfo& operator=(const LDvdProgramInfo& other) = default;
    ~LDvdProgramInfo();

    void SetProgramTitle(const LString& title) { m_title = title; }
    void SetProgramRecDate(const LDateTime& recorded) { m_recordingDate = recorded; }
    void SetProgramStation(const LString& station) { m_station = station; }
    void SetProgramDuration(long long frames) { m_durationFrames = frames; }
    // Each copies its field into the argument and returns true.
    bool GetProgramTitle(LString& title) const;
    bool GetProgramRecDate(LDateTime& recorded) const;
    bool GetProgramStation(LString& station) const;
    bool GetProgramDurationByFrames(long long& frames) const;
    // Takes the stored frame count on the current video system's grid, then switches the process
    // video system to `system` (the switch stays in force) and reads that time's milliseconds under
    // it. Throws as LVideoTime while no system is chosen at the call, before anything is switched.
    bool GetProgramDurationByMilSec(VIDEO_SYSTEM system, long long& ms) const;

private:
    LString m_title;
    LDateTime m_recordingDate;
    LString m_station;
    long long m_durationFrames = 0;
};

} // namespace Velmora
