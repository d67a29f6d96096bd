// ExLiveResult: what the observers of an HbExLiveManager receive with each notification.
#pragma once

#include <cstdint>

namespace Velmora {
class LString;
}

// One record per manager, reused for every notification and lent to the observers for the call
// only (as the void pointer of QelObserver::update). At first: code 1, result 0, no file, progress 0.
struct ExLiveResult {
    // The notification: 1 opened, 5 reservation list, 6 interval reservation check, 11 recording
    // recording format missing, 12 input mask missing, 13 input selected, 14 live start, 15 live stream
    // stopped or lost, 16 encoding ended, 17 progress.
    int32_t code;
    // 0 for success, else the failure the code names (-200: the recording's end could not be repaired).
    int32_t result;
    // The recording file's name as it was when the notification came, or null when there is none.
    const Velmora::LString* recordingFile;
    // Percent 0..100, set by code 17 and kept until the next one.
    int32_t progress;
};
