// The contract every analog capture back end fulfils for the device manager. A device reports its
// open result, recording statuses and progress through the manager's observable.
#pragma once

#include "UiRuntime/Handles.h"

#include <cstdint>
#include <vector>

namespace Velmora {

class LStringArray;
class LVideoSource;
class LMovieBitRates;

class AnalogDevice {
public:
    virtual ~AnalogDevice() = default;
    virtual int32_t SetVideoWindow(HWND window) = 0;
    virtual int32_t GetInputNames(LStringArray& names) = 0;
    virtual int32_t GetAvailableBitRates(std::vector<uint32_t>& bitRates) = 0;
    virtual int32_t SelectInput(int32_t index) = 0;
    // 1 NTSC, 2 PAL.
    virtual int32_t GetVideoSystem(int32_t* system) = 0;
    virtual int32_t SetBitRatesForDuration(LMovieBitRates& rates, int32_t minutes) = 0;
    // `bitRate`: the system bit rate in bit/s.
    virtual int32_t SetBitRatesForBitRate(LMovieBitRates& rates, uint32_t bitRate) = 0;
    virtual int32_t StartRecording(int32_t minutes) = 0;
    virtual int32_t StopRecording() = 0;
    // 0 when the tuner is free for `minutes` from now; 413011 when a scheduled recording starts then.
    virtual int32_t CheckReservation(int32_t minutes) = 0;
    virtual int32_t GetCapturedVideoSource(LVideoSource& source) = 0;
    virtual void ForgetCapturedFile() = 0;
    // 0: the device accepted the open request; the open result itself arrives as status 0.
    virtual int32_t Open() = 0;
    virtual bool IsRecording() { return false; }
};

} // namespace Velmora
