// The reservation watch of a running recording.
#include "ReserveCheckThread.h"

#include "AnalogDevice.h"
#include "LineInIntake/LLineInIntakeResult.h"

#include "CoreKit/Log.h"
#include "os/Clock.h"

namespace Velmora {
namespace {

constexpr int32_t kScheduledRecordingStarts = 413011;
// With a test clock a wait cannot sleep until its time: it looks again this often (wall time).
constexpr uint32_t kClockSourceSliceMs = 5;

} // namespace

void StatusObservable::NotifyStatus(int32_t status, int32_t error, const LString* fileName,
                                    uint32_t progress) {
    LLineInIntakeResult result(status, static_cast<ERROR_CODE>(error));
    result.SetProgress(progress);
    if (fileName) {
        result.SetCreateCapturedFileName(*fileName);
    }
    setChanged();
    notifyObservers(&result);
}

ReserveCheckThread::ReserveCheckThread()
    : QelThread("ReserveCheckThread"), event_(Os::EventReset::Automatic, false) {}

ReserveCheckThread::~ReserveCheckThread() {
    Stop();
}

void ReserveCheckThread::Arm(AnalogDevice* device) {
    {
        std::lock_guard<std::mutex> guard(state_);
        device_ = device;
        waitMs_ = kCheckIntervalMs;
        ++generation_;
    }
    event_.Set();
}

void ReserveCheckThread::Disarm() {
    {
        std::lock_guard<std::mutex> guard(state_);
        device_ = nullptr;
        waitMs_ = Os::kWaitForever;
    }
    event_.Set();
}

void ReserveCheckThread::WaitUntilIdle() {
    std::lock_guard<std::mutex> idle(calling_);
}

void ReserveCheckThread::Stop() {
    stop_ = true;
    Disarm();
    join();
}

bool ReserveCheckThread::WaitForSignal(uint32_t timeoutMs, uint64_t since) {
    const bool stepped = Os::IsClockSourceInstalled();
    if (timeoutMs == Os::kWaitForever) {
        Os::WaitStatus status;
        do {
            status = event_.Wait(stepped ? kClockSourceSliceMs : Os::kWaitForever);
        } while (status == Os::WaitStatus::TimedOut);
        return status == Os::WaitStatus::Signalled;
    }
    const uint64_t deadline = since + timeoutMs;
    for (uint64_t now = Os::MonotonicMilliseconds(); now < deadline; now = Os::MonotonicMilliseconds()) {
        const uint32_t slice = stepped ? kClockSourceSliceMs : static_cast<uint32_t>(deadline - now);
        if (event_.Wait(slice) == Os::WaitStatus::Signalled) {
            return true;
        }
    }
    return false;
}

void ReserveCheckThread::run() {
    LFILE_LOG(u" ReserveCheckThread - START \n");
    uint64_t since = Os::MonotonicMilliseconds();
    // The arming the device was last asked for.
    uint64_t checked = 0;
    while (true) {
        uint32_t waitMs = Os::kWaitForever;
        {
            std::lock_guard<std::mutex> guard(state_);
            waitMs = waitMs_;
        }
        const bool signalled = WaitForSignal(waitMs, since);
        if (signalled && stop_) {
            LFILE_LOG(u" ReserveCheckThread - END \n");
            return;
        }
        std::lock_guard<std::mutex> calling(calling_);
        // Device, wait time and arming are read together: an Arm right after a Disarm is never lost.
        AnalogDevice* device = nullptr;
        uint64_t generation = 0;
        {
            std::lock_guard<std::mutex> guard(state_);
            device = device_;
            waitMs = waitMs_;
            generation = generation_;
        }
        // A Disarm's signal and the next Arm's can wake the watch twice for one arming, already
        // asked for at its first wake: the minute then goes on from that question.
        if (signalled && device && generation == checked) {
            continue;
        }
        // The next minute counts from here, before the device is asked.
        since = Os::MonotonicMilliseconds();
        checked = generation;
        LFILE_LOG(u" ReserveCheckThread - TIMEOUT \n");
        if (!device) {
            LFILE_LOG(u" ReserveCheckThread - NO ANALOGDEVICE \n");
        } else if (waitMs != Os::kWaitForever &&
                   device->CheckReservation(kLookAheadMinutes) == kScheduledRecordingStarts) {
            LFILE_LOG(u" ReserveCheckThread - NOTIFY \n");
            observable_.NotifyStatus(3, kScheduledRecordingStarts);
            device->StopRecording();
            std::lock_guard<std::mutex> guard(state_);
            if (generation_ == generation) {
                waitMs_ = Os::kWaitForever;
            }
        }
        LFILE_LOG(u" ReserveCheckThread - next \n");
    }
}

} // namespace Velmora
