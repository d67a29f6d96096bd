// VRWriterObservable and VRWritingProgressNotifier: how the DVD-VR jobs' results reach the manager's
// observers, one LBurningCommandResult per report.
#pragma once

#include "QelThread/QelObservable.h"

#include <cstdint>

class VRWriterObservable : public QelObservable {
public:
    ~VRWriterObservable() override;
    // Marks the observable changed and hands `record` to every observer.
    void notifyWith(void* record);
};

// Every report builds one record, lends it to the observers (on the calling thread) and destroys it.
class VRWritingProgressNotifier {
public:
    // The workflow events and steps of the reports.
    static constexpr int32_t EVENT_PROGRESS = 203;
    static constexpr int32_t EVENT_COMPLETED = 204;
    static constexpr int32_t EVENT_FAILED = 107;
    static constexpr int32_t EVENT_ABORTED = 109;
    static constexpr int32_t EVENT_DELETED = 211;
    static constexpr int32_t EVENT_DIRECT_PROGRESS = 1250;
    static constexpr int32_t EVENT_MEDIA_FULL = 1251;
    static constexpr int32_t STEP_WRITING = 21;
    static constexpr int32_t STEP_DIRECT_WRITING = 22;
    static constexpr int32_t COMMAND_WRITE_DVD_VR = 8006;

    explicit VRWritingProgressNotifier(VRWriterObservable& observable) : m_observable(observable) {}

    void NotifyProgress(unsigned percentage, unsigned remainingSeconds);
    void NotifyWrittenSize(uint64_t bytes);
    void NotifyDirectProgress(unsigned percentage, unsigned remainingSeconds);
    void NotifyCompleted();
    void NotifyError(int32_t code);
    void NotifyAborted();
    void NotifyMediaFull();
    void NotifyDeleted();
    // Sends nothing.
    void NotifyInitializeCompleted() {}

private:
    void send(int32_t commandId, int32_t kind, unsigned progress, int32_t error, int32_t event, int32_t step,
              unsigned remaining, const uint64_t* writtenSize);

    VRWriterObservable& m_observable;
};
