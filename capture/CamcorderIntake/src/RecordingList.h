// The recordings a tape scan found: the video system they were read in, their total and each one's
// place and length, and the blank-tape and cleaning-tape answers. Reset whenever the video system is
// read again.
#pragma once

#include <cstdint>
#include <vector>

namespace Velmora {

struct Recording {
    uint32_t start = 0;    // tape position
    uint32_t end = 0;      // tape position
    uint32_t duration = 0; // milliseconds
};

struct RecordingList {
    int32_t videoSystem = 1;
    uint32_t totalDuration = 0;
    std::vector<Recording> entries;
    bool blankTape = false;
    bool cleaningTape = false;

    void Reset(int32_t system) {
        *this = RecordingList{};
        videoSystem = system;
    }
};

} // namespace Velmora
