// ILAnalogDeviceManager: the analog and TV capture device manager. It opens one of its device kinds
// (1 the live recorder, 2 the media platform's TV tuner, 3 the video server's tuners), forwards the
// device operations to it, and reports the devices' statuses as LLineInIntakeResult notifications.
#pragma once

#include "UiRuntime/Handles.h"

#include <cstdint>
#include <vector>

class QelObserver;

namespace Velmora {

class LMovieBitRates;
class LStringArray;
class LVideoSource;

// Every operation holds the manager's lock for its whole duration. A forwarded operation calls the open
// device's operation of the same name and answers its code; with no device open it answers 413000.
// Observers are called on the devices' threads and on the reservation watch's thread, and must not call
// the manager back from a notification.
class ILAnalogDeviceManager {
public:
    // Bytes of a single-layer DVD (4488 MiB, not the 4.7 GB of the label).
    static constexpr uint64_t DVD_CAPACITY_SINGLE_LAYER = 4706074624ull;

    // Ends the manager: the watch stops and the device is closed as CloseDevice does.
    virtual void Release() = 0;
    // To the manager's observable and to the reservation watch's.
    virtual void AddObserver(QelObserver* observer) = 0;
    virtual void RemoveObserver(QelObserver* observer) = 0;
    // Unless in camcorder collaboration mode: closes any open device and opens one, trying the device
    // kinds in turn; 0 when one accepted, else 413000 (the observers then get status 0 with 413013).
    virtual int32_t OpenDevice() = 0;
    // Stops the watch, reports status -1 when the device was ready, and deletes the device.
    virtual void CloseDevice() = 0;
    // True after a successful open result, until a failed one or the close.
    virtual bool IsDeviceReady() = 0;
    virtual int32_t SetVideoWindow(HWND window) = 0;
    // 1 NTSC, 2 PAL.
    virtual int32_t GetVideoSystem(int32_t* system) = 0;
    // 0 when a recording of `minutes` from now clashes with no reservation; 413004, 413006, 413010 or
    // 413011 otherwise.
    virtual int32_t CheckReservation(int32_t minutes) = 0;
    // Appends the device's input names.
    virtual int32_t GetInputNames(LStringArray& names) = 0;
    // Waits for the open result first (at most the limit of "OpenResultTimeout", else 413000).
    virtual int32_t GetAvailableBitRates(std::vector<uint32_t>& bitRates) = 0;
    virtual int32_t SelectInput(int32_t index) = 0;
    // Bit rates for `minutes` on a disc of `capacity` bytes (413000 for 0).
    virtual int32_t SetBitRatesForDuration(LMovieBitRates& rates, int32_t minutes, uint64_t capacity) = 0;
    // Bit rates for a system bit rate in bit/s.
    virtual int32_t SetBitRatesForBitRate(LMovieBitRates& rates, uint32_t systemBitRate) = 0;
    // Arms the reservation watch for the device, then starts (the watch is disarmed again when the
    // device refuses).
    virtual int32_t StartRecording(int32_t minutes) = 0;
    // Disarms the watch, then stops.
    virtual int32_t StopRecording() = 0;
    virtual void StopReservationWatch() = 0;
    virtual int32_t GetCapturedVideoSource(LVideoSource& source) = 0;
    // Nothing without a device.
    virtual void ForgetCapturedFile() = 0;
    // False without a device.
    virtual bool IsRecording() = 0;
    // 0 none, 1 live recorder, 2 media-platform tuner, 3 video server.
    virtual int32_t GetDeviceKind() = 0;

protected:
    virtual ~ILAnalogDeviceManager() = default;
};

// The manager, or null when it cannot be built. The caller ends it with Release.
__attribute__((visibility("default"))) ILAnalogDeviceManager* CreateAnalogDeviceManager();

} // namespace Velmora
