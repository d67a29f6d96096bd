// The recordings a tape scan found: the video system they were read in, their total and each one's
// place and length, and the blank-tape and cleaning-tape answers. Reset whenever the video system is
// read again.
#pragma once

#include "CoreKit/LDateTime.h"

#include <cstdint>
#include <vector>

namespace Velmora {

struct Recording {
    uint32_t start = 0;    // tape position
    uint32_t end = 0;      // tape position
    uint32_t duration = 0; // milliseconds
    LDateTime recorded;    // 0.0 when not known
};

struct RecordingList {
    int32_t videoSystem = 1;
    uint32_t totalDuration = 0;
    std::vector<Recording> entries;
    bool blankTape = false;
    bool cleaningTape = false;

    // The entries, and their durations' sum as the total.
    void Assign(const std::vector<Recording>& recordings) {
        entries = recordings;
        totalDuration = 0;
        for (const Recording& recording : recordings) {
            totalDuration += recording.duration;
        }
    }
    // `perRecording` ms more in the total for each recording.
    void AddAllowance(uint32_t perRecording) {
        totalDuration += perRecording * static_cast<uint32_t>(entries.size());
    }
    void Reset(int32_t system) {
        *this = RecordingList{};
        videoSystem = system;
    }
};

} // namespace Velmora
