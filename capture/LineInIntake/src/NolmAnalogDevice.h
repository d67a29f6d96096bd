// Device kind 2: the TV tuner of the media platform, through the platform core beside LineInIntake and
// its device plug-ins. Lists the usable inputs of every tuner once and the recording bit rates of the
// open one, and records on a NolmCapturingThread into an "Rlq" file of the capture folder.
#pragma once

#include "AnalogDevice.h"
#include "AnalogDeviceManagerObservable.h"
#include "NolmCapturingThread.h"
#include "TvScheduleCheck.h"

#include "CoreKit/LStringArray.h"

#include <memory>
#include <string>
#include <vector>

namespace Velmora {

class NolmAnalogDevice final : public AnalogDevice {
public:
    explicit NolmAnalogDevice(AnalogDeviceManagerObservable& observable,
                              TvSchedules schedules = TvSchedules::Installation());
    ~NolmAnalogDevice() override;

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
    void ReleaseDeviceObjects();
    // A bag with the TV tuner's class and media kinds (VT_INT).
    NolmRef<INolmMedia> ClassQuery() const;
    // Opens class `index` of `classes`; with `listing`, its identifier and new usable inputs are listed.
    bool OpenClass(INolmMediaList* classes, uint32_t index, bool listing);
    bool ReadBitRates();
    NolmRef<INolmMedia> ItemFilter() const;

    AnalogDeviceManagerObservable& observable_;
    TvSchedules schedules_;
    const bool ntsc_;
    uint32_t chosenBitRate_ = 0;
    HWND window_;
    NolmRef<INolmManager> manager_;
    NolmRef<INolmObject> object_;
    NolmRef<INolmTvDeviceInfo> info_;
    NolmRef<INolmContainer> items_;
    NolmRef<INolmMediaList> parameters_;
    NolmRef<INolmMedia> input_;
    std::vector<std::u16string> devices_;
    int32_t openClass_ = -1;
    std::vector<uint32_t> bitRates_;
    LStringArray inputNames_;
    std::vector<uint32_t> inputItems_;
    std::vector<uint32_t> inputClasses_;
    std::vector<int64_t> inputIdentities_;
    std::shared_ptr<NolmRecordingBlock> block_ = std::make_shared<NolmRecordingBlock>();
};

} // namespace Velmora
