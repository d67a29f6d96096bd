// The DVD-VR jobs' reports.
#include "VRWritingProgressNotifier.h"

#include "RecDiscScribe/LBurningCommandResult.h"

using Velmora::LBurningCommandResult;

VRWriterObservable::~VRWriterObservable() = default;

// The record travels as an untyped pointer. send() passes an LBurningCommandResult, and observers
// have to cast to that same type.
void VRWriterObservable::notifyWith(void* record) {
    setChanged();
    notifyObservers(record);
}

// The common path of all the reports below. A null `writtenSize` means that the size of the record
// is not set.
void VRWritingProgressNotifier::send(int32_t commandId, int32_t kind, unsigned progress, int32_t error,
                                     int32_t event, int32_t step, unsigned remaining, const uint64_t* writtenSize) {
    LBurningCommandResult record{static_cast<Velmora::LCommandId>(commandId)};
    record.SetResult(static_cast<Velmora::LCommandResultId>(kind));
    record.SetProgress(progress);
    record.SetError(static_cast<Velmora::ERROR_CODE>(error));
    record.SetEventId(event);
    record.SetStep(step);
    record.SetRemainingTime(static_cast<int32_t>(remaining));
    if (writtenSize != nullptr) {
        record.SetSize(static_cast<int64_t>(*writtenSize));
    }
    // The record lives on this stack frame, so the pointer is good only until send() returns;
    // whoever needs the values later has to copy them.
    m_observable.notifyWith(&record);
}

void VRWritingProgressNotifier::NotifyProgress(unsigned percentage, unsigned remainingSeconds) {
    send(0, Velmora::COMMAND_RESULT_PROGRESS, percentage, 0, EVENT_PROGRESS, STEP_WRITING, remainingSeconds, nullptr);
}

// Shares its event with NotifyDirectProgress(). The step tells them apart, and the percentage and
// remaining time are 0 here because only the size counts.
void VRWritingProgressNotifier::NotifyWrittenSize(uint64_t bytes) {
    send(0, Velmora::COMMAND_RESULT_PROGRESS, 0, 0, EVENT_DIRECT_PROGRESS, STEP_WRITING, 0, &bytes);
}

void VRWritingProgressNotifier::NotifyDirectProgress(unsigned percentage, unsigned remainingSeconds) {
    send(0, Velmora::COMMAND_RESULT_PROGRESS, percentage, 0, EVENT_DIRECT_PROGRESS, STEP_DIRECT_WRITING,
         remainingSeconds, nullptr);
}

// The only report that names its command; the others pass 0.
void VRWritingProgressNotifier::NotifyCompleted() {
    send(COMMAND_WRITE_DVD_VR, Velmora::COMMAND_RESULT_COMPLETED, 0, 0, EVENT_COMPLETED, 0, 0, nullptr);
}

// The caller's code goes into the error field, which is 0 in the other reports.
void VRWritingProgressNotifier::NotifyError(int32_t code) {
    send(0, Velmora::COMMAND_RESULT_FAILED, 0, code, EVENT_FAILED, 0, 0, nullptr);
}

void VRWritingProgressNotifier::NotifyAborted() {
    send(0, Velmora::COMMAND_RESULT_ABORTED, 0, 0, EVENT_ABORTED, 0, 0, nullptr);
}

// Sent with the completed result, not as a failure, so an observer must look at the event to tell
// a full disc from a finished job. NotifyDeleted() works the same way.
void VRWritingProgressNotifier::NotifyMediaFull() {
    send(0, Velmora::COMMAND_RESULT_COMPLETED, 0, 0, EVENT_MEDIA_FULL, 0, 0, nullptr);
}

void VRWritingProgressNotifier::NotifyDeleted() {
    send(0, Velmora::COMMAND_RESULT_COMPLETED, 0, 0, EVENT_DELETED, 0, 0, nullptr);
}
