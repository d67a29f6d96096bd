#include "StandIns.h"

#include "CapsuleIntake/ILCapsuleIntake.h"
#include "ItemFetcher/ILItemFetcher.h"
#include "LineInIntake/ILAnalogDeviceManager.h"

#include "CoreKit/Exceptions.h"

#include <new>

namespace Velmora {

namespace {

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
