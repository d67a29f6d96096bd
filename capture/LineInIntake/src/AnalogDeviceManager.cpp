// The analog device manager.
#include "AnalogDeviceManager.h"

#include "HbExLiveAnalogDevice.h"
#include "MceAnalogDevice.h"
#include "NolmAnalogDevice.h"
#include "ManagerRules.h"

#include "CoreKit/Exceptions.h"
#include "CoreKit/Log.h"
#include "Utility/LUnique.h"

#include <exception>
#include <new>

namespace Velmora {
namespace {

// The answer to the caller when there is no device to work with. Observers are told of a failed
// open with the other code, 413013.
constexpr int32_t kNoDeviceOpen = 413000;
constexpr int32_t kNoDeviceCouldBeOpened = 413013;

} // namespace

// Maps a kind to its back end. An unknown kind gives null, which TryOpen treats like a device that
// refuses. Each device keeps reporting through the observable it is given, so it must not outlive
// it.
AnalogDeviceFactory AnalogDeviceManager::ProductDevices() {
    return [](AnalogDeviceKind kind,
              AnalogDeviceManagerObservable& observable) -> std::unique_ptr<AnalogDevice> {
        if (kind == kLiveRecorderDevice) {
            return std::make_unique<HbExLiveAnalogDevice>(observable);
        }
        if (kind == kMediaPlatformDevice) {
            return std::make_unique<NolmAnalogDevice>(observable);
        }
        if (kind == kVideoServerDevice) {
            return std::make_unique<MceAnalogDevice>(observable);
        }
        return nullptr;
    };
}

// The observable is tied to the watch from the start, and the destructor undoes that tie before it
// stops the watch.
AnalogDeviceManager::AnalogDeviceManager(AnalogDeviceFactory devices)
    : devices_(std::move(devices)), observable_(&watch_) {
    watch_.start();
}

AnalogDeviceManager::~AnalogDeviceManager() {
    observable_.SetWatch(nullptr);
    // Observers are detached before the device is closed, so the closing report made in
    // CloseDeviceLocked no longer reaches them.
    observable_.removeObservers();
    watch_.Observable().removeObservers();
    watch_.Stop();
    std::lock_guard<std::mutex> guard(lock_);
    CloseDeviceLocked();
}

void AnalogDeviceManager::Release() {
    // The object is gone when this returns; the caller must not use the pointer again.
    delete this;
}

void AnalogDeviceManager::AddObserver(QelObserver* observer) {
    std::lock_guard<std::mutex> guard(lock_);
    // Registered with both sources, since devices report through one observable and the
    // reservation watch through its own. RemoveObserver has to undo both.
    observable_.addObserver(observer);
    watch_.Observable().addObserver(observer);
}

void AnalogDeviceManager::RemoveObserver(QelObserver* observer) {
    std::lock_guard<std::mutex> guard(lock_);
    observable_.removeObserver(observer);
    watch_.Observable().removeObserver(observer);
}

bool AnalogDeviceManager::TryOpen(AnalogDeviceKind kind) {
    std::unique_ptr<AnalogDevice> device = devices_(kind, observable_);
    // A device that refuses is destroyed on return, and device_ stays as it was. Only an accepted
    // one is stored together with its kind, so the two members agree.
    if (!device || device->Open() != 0) {
        return false;
    }
    device_ = std::move(device);
    kind_ = kind;
    return true;
}

int32_t AnalogDeviceManager::OpenDevice() {
    std::lock_guard<std::mutex> guard(lock_);
    kind_ = kNoAnalogDevice;
    LUnique& unique = *LUnique::GetInstance();
    // In camcorder collaboration mode the manager holds no device either.
    CloseDeviceLocked();
    if (!unique.IsCamcorderCollaborationMode()) {
        // Comes before the first attempt, because a device may deliver its open result as soon as
        // Open is called.
        observable_.BeginOpen();
        try {
            if (!unique.IsForMCE() && !unique.IsUsingVideoServer()) {
                // The order is the preference: the live recorder is tried only when the media
                // platform's device refuses. Under MCE or with a video server, neither of them is
                // tried.
                if (TryOpen(kMediaPlatformDevice) || TryOpen(kLiveRecorderDevice)) {
                    return 0;
                }
            } else if (TryOpen(kVideoServerDevice)) {
                return 0;
            }
        } catch (const std::exception&) {
            LFILE_LOG(u"AnalogDeviceManager::OpenDevice - a device could not be made\n");
        }
    }
    // Reached in collaboration mode, after refusals and after an exception. Observers get 413013
    // while the caller gets 413000.
    observable_.ReportOpenResult(kNoDeviceCouldBeOpened);
    return kNoDeviceOpen;
}

// Expects the caller to hold lock_, which is not taken here; a std::mutex must not be locked twice
// by the same thread.
void AnalogDeviceManager::CloseDeviceLocked() {
    // Disarming comes before the wait, so that the watch does not turn to the device again once it
    // has become idle.
    watch_.Disarm();
    if (device_) {
        // The watch may be asking the device right now: it goes only once the watch let go of it.
        watch_.WaitUntilIdle();
        observable_.ReportClosed();
        device_.reset();
    }
    kind_ = kNoAnalogDevice;
}

void AnalogDeviceManager::CloseDevice() {
    std::lock_guard<std::mutex> guard(lock_);
    CloseDeviceLocked();
}

bool AnalogDeviceManager::IsDeviceReady() {
    std::lock_guard<std::mutex> guard(lock_);
    // Tells whether a good open result has arrived, not whether a device exists: between Open and
    // that result, device_ is set but this is still false.
    return observable_.IsReady();
}

// Runs the operation on the open device or answers 413000. The caller already holds lock_, so the
// device can't be replaced or closed during the call.
int32_t AnalogDeviceManager::Forward(const std::function<int32_t(AnalogDevice&)>& operation) {
    return device_ ? operation(*device_) : kNoDeviceOpen;
}

int32_t AnalogDeviceManager::SetVideoWindow(HWND window) {
    std::lock_guard<std::mutex> guard(lock_);
    return Forward([&](AnalogDevice& device) { return device.SetVideoWindow(window); });
}

int32_t AnalogDeviceManager::GetVideoSystem(int32_t* system) {
    std::lock_guard<std::mutex> guard(lock_);
    return Forward([&](AnalogDevice& device) { return device.GetVideoSystem(system); });
}

int32_t AnalogDeviceManager::CheckReservation(int32_t minutes) {
    std::lock_guard<std::mutex> guard(lock_);
    return Forward([&](AnalogDevice& device) { return device.CheckReservation(minutes); });
}

int32_t AnalogDeviceManager::GetInputNames(LStringArray& names) {
    std::lock_guard<std::mutex> guard(lock_);
    return Forward([&](AnalogDevice& device) { return device.GetInputNames(names); });
}

int32_t AnalogDeviceManager::GetAvailableBitRates(std::vector<uint32_t>& bitRates) {
    std::lock_guard<std::mutex> guard(lock_);
    // A device that never reports its open result must not hold the workflow (and this lock) for good.
    if (!observable_.WaitForOpenResult(OpenResultTimeoutMs())) {
        LFILE_LOG(u"AnalogDeviceManager::GetAvailableBitRates - no open result in time\n");
        return kNoDeviceOpen;
    }
    return Forward([&](AnalogDevice& device) { return device.GetAvailableBitRates(bitRates); });
}

int32_t AnalogDeviceManager::SelectInput(int32_t index) {
    std::lock_guard<std::mutex> guard(lock_);
    return Forward([&](AnalogDevice& device) { return device.SelectInput(index); });
}

int32_t AnalogDeviceManager::SetBitRatesForDuration(LMovieBitRates& rates, int32_t minutes,
                                                    uint64_t capacity) {
    std::lock_guard<std::mutex> guard(lock_);
    int32_t scaled = 0;
    // The device's own operation takes no capacity, so the minutes are first converted to fit a
    // single-layer disc. When that is impossible, as with a capacity of 0, the answer is the same
    // as without a device.
    if (!device_ || !ScaleToSingleLayer(minutes, capacity, scaled)) {
        return kNoDeviceOpen;
    }
    return device_->SetBitRatesForDuration(rates, scaled);
}

int32_t AnalogDeviceManager::SetBitRatesForBitRate(LMovieBitRates& rates, uint32_t systemBitRate) {
    std::lock_guard<std::mutex> guard(lock_);
    return Forward([&](AnalogDevice& device) { return device.SetBitRatesForBitRate(rates, systemBitRate); });
}

int32_t AnalogDeviceManager::StartRecording(int32_t minutes) {
    std::lock_guard<std::mutex> guard(lock_);
    return Forward([&](AnalogDevice& device) {
        // Armed before the start, so that the recording is watched from its first moment. The
        // watch gets a bare pointer, which is why closing has to disarm it and wait.
        watch_.Arm(&device);
        const int32_t code = device.StartRecording(minutes);
        if (code != 0) {
            // Nothing records: nothing is to be watched.
            watch_.Disarm();
        }
        return code;
    });
}

int32_t AnalogDeviceManager::StopRecording() {
    std::lock_guard<std::mutex> guard(lock_);
    return Forward([&](AnalogDevice& device) {
        // The watch is disarmed first, so that it does not act on a recording that is just being
        // stopped. It stays disarmed even if the device answers with an error.
        watch_.Disarm();
        return device.StopRecording();
    });
}

void AnalogDeviceManager::StopReservationWatch() {
    std::lock_guard<std::mutex> guard(lock_);
    watch_.Disarm();
}

int32_t AnalogDeviceManager::GetCapturedVideoSource(LVideoSource& source) {
    std::lock_guard<std::mutex> guard(lock_);
    return Forward([&](AnalogDevice& device) { return device.GetCapturedVideoSource(source); });
}

void AnalogDeviceManager::ForgetCapturedFile() {
    std::lock_guard<std::mutex> guard(lock_);
    if (device_) {
        device_->ForgetCapturedFile();
    }
}

bool AnalogDeviceManager::IsRecording() {
    std::lock_guard<std::mutex> guard(lock_);
    return device_ && device_->IsRecording();
}

int32_t AnalogDeviceManager::GetDeviceKind() {
    std::lock_guard<std::mutex> guard(lock_);
    // 0 after a close or a failed open, as kind_ is set only together with an accepted device.
    return kind_;
}

ILAnalogDeviceManager* CreateAnalogDeviceManager() {
    // These two exceptions become null for the caller; others pass through.
    try {
        return new AnalogDeviceManager();
    } catch (const InstantiationException&) {
        return nullptr;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

} // namespace Velmora
