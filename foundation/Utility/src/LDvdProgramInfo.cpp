// LDvdProgramInfo: a recorded programme and its length in milliseconds.
#include "Utility/LDvdProgramInfo.h"

namespace Velmora {

LDvdProgramInfo::LDvdProgramInfo() = default;

LDvdProgramInfo::LDvdProgramInfo(const LString& title, const LDateTime& recorded, const LString& station,
                                 long long durationFrames)
    : m_title(title), m_recordingDate(recorded), m_station(station), m_durationFrames(durationFrames) {}

LDvdProgramInfo::~LDvdProgramInfo() = default;

// This and the other plain getters return true in every case, so an empty title or station is not
// reported as missing.
bool LDvdProgramInfo::GetProgramTitle(LString& title) const {
    title = m_title;
    return true;
}

bool LDvdProgramInfo::GetProgramRecDate(LDateTime& recorded) const {
    recorded = m_recordingDate;
    return true;
}

bool LDvdProgramInfo::GetProgramStation(LString& station) const {
    station = m_station;
    return true;
}

bool LDvdProgramInfo::GetProgramDurationByFrames(long long& frames) const {
    frames = m_durationFrames;
    return true;
}

bool LDvdProgramInfo::GetProgramDurationByMilSec(VIDEO_SYSTEM system, long long& ms) const {
    LVideoTime duration;
    duration.SetFrameIndex(m_durationFrames);
    // The video system is set on the class, not on duration, and is not put back here. It has to
    // be chosen before GetMilliSec, because a frame count has no length without a rate: 300 frames
    // last 12000 ms at 25 frames a second.
    LVideoTime::SetVideoSystem(system);
    ms = duration.GetMilliSec();
    return true;
}

} // namespace Velmora
