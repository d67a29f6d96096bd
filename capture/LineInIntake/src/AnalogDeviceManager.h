// The analog device manager: one lock over every operation, the reservation watch, the observable and
// the open device of one of the three kinds.
#pragma once

#include "AnalogDevice.h"
#include "AnalogDeviceManagerObservable.h"
#include "ReserveCheckThread.h"

#include "LineInIntake/ILAnalogDeviceManager.h"

#include <functional>
#include <memory>
#include <mutex>

namespace Velmora {

enum AnalogDeviceKind : int32_t {
    kNoAnalogDevice = 0,
    kLiveRecorderDevice = 1,
    kMediaPlatformDevice = 2,
    kVideoServerDevice = 3,
};

// Makes the device of a kind reporting through the observable; null when this build has no such device
// (it then counts as one whose Open failed without a report). May throw.
using AnalogDeviceFactory = std::function<std::unique_ptr<AnalogDevice>(
    AnalogDeviceKind kind, AnalogDeviceManagerObservable& observable)>;

class AnalogDeviceManager final : public ILAnalogDeviceManager {
public:
    // This build's devices: the live recorder; the media-platform and video-server devices are not part
    // of it.
    static AnalogDeviceFactory ProductDevices();

    explicit AnalogDeviceManager(AnalogDeviceFactory devices = ProductDevices());
    ~AnalogDeviceManager() override;

    void Release() override;
    void AddObserver(QelObserver* observer) override;
    void RemoveObserver(QelObserver* observer) override;
    int32_t OpenDevice() override;
    void CloseDevice() override;
    bool IsDeviceReady() override;
    int32_t SetVideoWindow(HWND window) override;
    int32_t GetVideoSystem(int32_t* system) override;
    int32_t CheckReservation(int32_t minutes) override;
    int32_t GetInputNames(LStringArray& names) override;
    int32_t GetAvailableBitRates(std::vector<uint32_t>& bitRates) override;
    int32_t SelectInput(int32_t index) override;
    int32_t SetBitRatesForDuration(LMovieBitRates& rates, int32_t minutes, uint64_t capacity) override;
    int32_t SetBitRatesForBitRate(LMovieBitRates& rates, uint32_t systemBitRate) override;
    int32_t StartRecording(int32_t minutes) override;
    int32_t StopRecording() override;
    void StopReservationWatch() override;
    int32_t GetCapturedVideoSource(LVideoSource& source) override;
    void ForgetCapturedFile() override;
    bool IsRecording() override;
    int32_t GetDeviceKind() override;

private:
    // Under the lock: the device's operation, or 413000 without a device.
    int32_t Forward(const std::function<int32_t(AnalogDevice&)>& operation);
    // Under the lock.
    void CloseDeviceLocked();
    // Under the lock: makes and opens a device of `kind`; true when it accepted and is kept.
    bool TryOpen(AnalogDeviceKind kind);

    AnalogDeviceFactory devices_;
    std::mutex lock_;
    ReserveCheckThread watch_;
    AnalogDeviceManagerObservable observable_;
    std::unique_ptr<AnalogDevice> device_;
    AnalogDeviceKind kind_ = kNoAnalogDevice;
};

} // namespace Velmora
