// Mirrors the steps of an automatic burn onto a connected camcorder: the event is looked up in the four
// step tables, and the step with its percent is sent through the camcorder communicator when it moved
// on enough since the last message that was sent. Event thread only.
#pragma once

#include <cstdint>
#include <map>

namespace Velmora {

class EventCorvanne;
class ILCamLink;

struct CamcorderProgressMessage {
    int32_t kind = 4;
    int32_t stepCount = 1;
    int32_t step = 0;
    int32_t percent = 0;
    int32_t flag = 1;
    bool operator==(const CamcorderProgressMessage&) const = default;
};

class ProgressEventSender {
public:
    struct StepEntry {
        int32_t kind;
        uint8_t step;
        uint8_t rangeStart;
        uint8_t rangeEnd;
        uint8_t flag;
    };
    // 255 as a range value: the end of the step.
    static constexpr uint8_t kStepEnd = 255;

    ProgressEventSender();

    // Sends the step message of `event` when it has one and it differs enough from the last one sent.
    void Send(const EventCorvanne& event, ILCamLink& camLink);
    // The message for `event`; false when no table knows it.
    bool BuildMessage(const EventCorvanne& event, CamcorderProgressMessage& message) const;

    // The last message the camcorder took, kept for the whole process.
    static CamcorderProgressMessage LastSent();
    static void ResetLastSent();

private:
    std::map<int32_t, StepEntry> m_maps[4];
};

} // namespace Velmora
