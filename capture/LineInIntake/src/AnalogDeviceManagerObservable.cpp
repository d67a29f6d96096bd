// The manager's observable.
#include "AnalogDeviceManagerObservable.h"

#include "LineInIntake/LLineInIntakeResult.h"

namespace Velmora {

// Passes a device's reports on to the observers and keeps the ready flag and the open event in
// step with them. Ready is settled before the event is set, so a thread woken by WaitForOpenResult
// reads the flag of this open.
AnalogDeviceManagerObservable::AnalogDeviceManagerObservable(ReserveCheckThread* watch) : watch_(watch) {}

void AnalogDeviceManagerObservable::ReportOpenResult(int32_t error) {
    ready_ = error == 0;
    opened_.Set();
    NotifyStatus(0, error);
}

void AnalogDeviceManagerObservable::ReportClosed() {
    // The exchange lets one of several closing calls through.
    if (ready_.exchange(false)) {
        NotifyStatus(-1, 0);
    }
}

void AnalogDeviceManagerObservable::ReportStatus(int32_t status, int32_t error, const LString* fileName,
                                                 uint32_t progress) {
    if (status == 3) {
        if (ReserveCheckThread* watch = watch_.load()) {
            watch->Disarm();
        }
    }
    NotifyStatus(status, error, fileName, progress);
}

bool AnalogDeviceManagerObservable::WaitForOpenResult(uint32_t timeoutMs) {
    return opened_.Wait(timeoutMs) == Os::WaitStatus::Signalled;
}

} // namespace Velmora
