#include "StandIns.h"

#include "CamcorderIntake/ILVideoDeviceManager.h"
#include "CapsuleIntake/ILCapsuleIntake.h"
#include "ItemFetcher/ILItemFetcher.h"
#include "LineInIntake/ILAnalogDeviceManager.h"

#include "CoreKit/Exceptions.h"

#include <new>

namespace Velmora {

namespace {

[[noreturn]] void NoDevice(const char* operation) {
    throw IllegalStateException(operation);
}

class NoVideoDeviceManager final : public ILVideoDeviceManager {
public:
    void Release() override { delete this; }
    bool InitializeDevice() override { return false; }
    void CloseDevice() override {}
    bool IsDeviceReady() override { return false; }
    void AddObserver(QelObserver*) override {}
    void RemoveObserver(QelObserver*) override {}
    void SetStoredSetting(int32_t) override {}
    void SetDeviceValue(int32_t) override { NoDevice("VideoDeviceManager::SetDeviceValue"); }
    uint32_t GetCapabilities() override { NoDevice("VideoDeviceManager::GetCapabilities"); }
    int32_t GetDeviceState() override { NoDevice("VideoDeviceManager::GetDeviceState"); }
    int32_t GetCamcorderMode() override { NoDevice("VideoDeviceManager::GetCamcorderMode"); }
    int32_t GetTapeState() override { NoDevice("VideoDeviceManager::GetTapeState"); }
    int32_t GetConnectionState() override { NoDevice("VideoDeviceManager::GetConnectionState"); }
    void Play(int32_t) override { NoDevice("VideoDeviceManager::Play"); }
    void Stop() override { NoDevice("VideoDeviceManager::Stop"); }
    void Pause() override { NoDevice("VideoDeviceManager::Pause"); }
    void FastForward() override { NoDevice("VideoDeviceManager::FastForward"); }
    void Rewind() override { NoDevice("VideoDeviceManager::Rewind"); }
    void StepForward() override { NoDevice("VideoDeviceManager::StepForward"); }
    void StepBackward() override { NoDevice("VideoDeviceManager::StepBackward"); }
    void Record() override { NoDevice("VideoDeviceManager::Record"); }
    void SetCaptureType(int32_t, int32_t) override { NoDevice("VideoDeviceManager::SetCaptureType"); }
    void SetCaptureFolder(const LString&) override { NoDevice("VideoDeviceManager::SetCaptureFolder"); }
    void SetCaptureFlags(uint32_t) override { NoDevice("VideoDeviceManager::SetCaptureFlags"); }
    void ScanTape() override { NoDevice("VideoDeviceManager::ScanTape"); }
    bool StartCapture() override { NoDevice("VideoDeviceManager::StartCapture"); }
    bool StartAutomaticCapture() override { NoDevice("VideoDeviceManager::StartAutomaticCapture"); }
    void StartBatchCapture(int32_t) override { NoDevice("VideoDeviceManager::StartBatchCapture"); }
    int32_t GetBatchState() override { NoDevice("VideoDeviceManager::GetBatchState"); }
    void StopCapture() override { NoDevice("VideoDeviceManager::StopCapture"); }
    bool IsCapturing() override { return false; }
    void AbortTapeScan() override { NoDevice("VideoDeviceManager::AbortTapeScan"); }
};

constexpr int32_t kNoAnalogDevice = 413000;

class NoAnalogDeviceManager final : public ILAnalogDeviceManager {
public:
    void Release() override { delete this; }
    void AddObserver(QelObserver*) override {}
    void RemoveObserver(QelObserver*) override {}
    int32_t OpenDevice() override { return kNoAnalogDevice; }
    void CloseDevice() override {}
    bool IsDeviceReady() override { return false; }
    int32_t SetVideoWindow(HWND) override { return kNoAnalogDevice; }
    int32_t GetVideoSystem(int32_t*) override { return kNoAnalogDevice; }
    int32_t CheckReservation(int32_t) override { return kNoAnalogDevice; }
    int32_t GetInputNames(LStringArray&) override { return kNoAnalogDevice; }
    int32_t GetAvailableBitRates(std::vector<uint32_t>&) override { return kNoAnalogDevice; }
    int32_t SelectInput(int32_t) override { return kNoAnalogDevice; }
    int32_t SetBitRatesForDuration(LMovieBitRates&, int32_t, uint64_t) override { return kNoAnalogDevice; }
    int32_t SetBitRatesForBitRate(LMovieBitRates&, uint32_t) override { return kNoAnalogDevice; }
    int32_t StartRecording(int32_t) override { return kNoAnalogDevice; }
    int32_t StopRecording() override { return kNoAnalogDevice; }
    void StopReservationWatch() override {}
    int32_t GetCapturedVideoSource(LVideoSource&) override { return kNoAnalogDevice; }
    void ForgetCapturedFile() override {}
    bool IsRecording() override { return false; }
    int32_t GetDeviceKind() override { return 0; }
};

class NoItemFetcher final : public ILItemFetcher {
public:
    void AddObserver(QelObserver*) override {}
    void RemoveObserver(QelObserver*) override {}
    int32_t QueueDownload(const LContentsDownloadContext&) override { return -1; }
    int32_t Abort() override { return 0; }
    bool IsBusy() override { return false; }
    void Release() override { delete this; }
};

class NoCapsuleIntake final : public ILCapsuleIntake {
public:
    void AddObserver(QelObserver*) override {}
    void RemoveObserver(QelObserver*) override {}
    int32_t QueueImport(int32_t) override { return -1; }
    int32_t Abort() override { return 0; }
    bool IsBusy() override { return false; }
    void Release() override { delete this; }
};

} // namespace

ILVideoDeviceManager* CreateNoVideoDeviceManager() {
    return new (std::nothrow) NoVideoDeviceManager();
}

ILAnalogDeviceManager* CreateNoAnalogDeviceManager() {
    return new (std::nothrow) NoAnalogDeviceManager();
}

ILItemFetcher* CreateNoItemFetcher() {
    return new (std::nothrow) NoItemFetcher();
}

ILCapsuleIntake* CreateNoCapsuleIntake() {
    return new (std::nothrow) NoCapsuleIntake();
}

} // namespace Velmora
