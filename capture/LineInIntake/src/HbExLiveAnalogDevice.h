// Device kind 1: the live recorder of the maker's TV-recorder product, through the HbExLive client. The
// recorder encodes and writes the "ExLive" file; this device picks the quality, maps the recorder's
// answers onto the package's codes and its notifications onto statuses.
#pragma once

#include "AnalogDevice.h"
#include "AnalogDeviceManagerObservable.h"
#include "CapturedFile.h"

#include "HbExLive/HbExLiveManager.h"

#include "CoreKit/LFile.h"
#include "CoreKit/LString.h"
#include "QelThread/QelObserver.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

namespace Velmora {

// What the device asks of the TV-recorder product's installation (LHarbora in the product).
struct TvRecorderProduct {
    std::function<bool()> isInstalled;
    std::function<bool()> isSettledArea;
    std::function<LString()> version;

    static TvRecorderProduct Installation();
};

// The recorder's answers and notifications as package codes.
int32_t MapLiveRecorderAnswer(int32_t answer, const TvRecorderProduct& product);
int32_t MapLiveRecorderNotification(int32_t result);

// Turns the client's notifications (on its result thread) into the manager's statuses, and keeps the
// recording file the recorder named.
class HbExLiveAnalogDeviceObserver final : public QelObserver {
public:
    explicit HbExLiveAnalogDeviceObserver(AnalogDeviceManagerObservable& observable)
        : observable_(observable) {}

    void update(QelObservable& source, void* record) override;

    // A handle on the recording file; a null file when there is none.
    LFile CapturedFile() const;
    void ForgetCapturedFile();
    void SetRecording(bool recording) { recording_ = recording; }
    bool IsRecording() const { return recording_; }

private:
    // The file of the name (null for none), removed from disk with its last handle.
    void TakeFile(const LString* name);

    AnalogDeviceManagerObservable& observable_;
    CaptureFileHolder file_;
    std::atomic<bool> recording_{false};
};

class HbExLiveAnalogDevice final : public AnalogDevice {
public:
    explicit HbExLiveAnalogDevice(AnalogDeviceManagerObservable& observable,
                                  TvRecorderProduct product = TvRecorderProduct::Installation());
    ~HbExLiveAnalogDevice() override;

    int32_t SetVideoWindow(HWND window) override;
    int32_t GetInputNames(LStringArray& names) override;
    int32_t GetAvailableBitRates(std::vector<uint32_t>& bitRates) override;
    int32_t SelectInput(int32_t index) override;
    int32_t GetVideoSystem(int32_t* system) override;
    int32_t SetBitRatesForDuration(LMovieBitRates& rates, int32_t minutes) override;
    int32_t SetBitRatesForBitRate(LMovieBitRates& rates, uint32_t bitRate) override;
    int32_t StartRecording(int32_t minutes) override;
    int32_t StopRecording() override;
    int32_t CheckReservation(int32_t minutes) override;
    int32_t GetCapturedVideoSource(LVideoSource& source) override;
    void ForgetCapturedFile() override;
    int32_t Open() override;
    bool IsRecording() override;

private:
    // One quality's trial for a recording of `minutes` needing `needed`; sets `code` where the trial
    // decides one, and the output's video bit rate when it accepts.
    bool TryQuality(HbExLiveManager::REC_QUALITY quality, int32_t minutes, const LMovieBitRates& needed,
                    LMovieBitRates& rates, int32_t& code);
    // The recorder's input mask; 0 while it has reported none.
    int32_t InputMask();
    int32_t Map(int32_t answer) const { return MapLiveRecorderAnswer(answer, product_); }

    AnalogDeviceManagerObservable& observable_;
    TvRecorderProduct product_;
    std::unique_ptr<HbExLiveManager> client_;
    HbExLiveAnalogDeviceObserver observer_;
    // Standard until a bit-rate choice picks one.
    HbExLiveManager::REC_QUALITY quality_ = HbExLiveManager::REC_QUALITY_STANDARD;
};

} // namespace Velmora
