// ILAnalogDeviceManager: the analog capture device manager. The operations keep the order the workflow
// core calls them by.
#pragma once

#include <cstdint>

class QelObserver;

namespace Velmora {

class LString;
class LStringArray;
class LVideoSource;
class LMovieBitRates;

class ILAnalogDeviceManager {
public:
    virtual void Release() = 0;
    // Under the manager's monitor.
    virtual void AddObserver(QelObserver* observer) = 0;
    virtual void RemoveObserver(QelObserver* observer) = 0;
    // Unless in camcorder collaboration mode: closes any open device and opens one, trying each kind;
    // 0 when one opened, 413000 when none could be (observers then get 413013).
    virtual int32_t OpenDevice() = 0;
    // Closes the open device; nothing when none is open.
    virtual void CloseDevice() = 0;
    virtual bool IsReady() = 0;
    // Forwarded unchanged by the analog sub-facade.
    virtual int32_t GetSetting(int32_t value) = 0;
    virtual int32_t SetSetting(int32_t value) = 0;
    virtual int32_t PrepareRecording(int32_t minutes) = 0;
    // Appends the device's input names; 0, or an error code.
    virtual int32_t GetInputNames(LStringArray& names) = 0;
    virtual int32_t GetInputCount() = 0;
    virtual int32_t SelectInput(int32_t deviceIndex) = 0;
    virtual int32_t GetMovieBitRates(LMovieBitRates& rates, int32_t minutes, int64_t capacity) = 0;
    // Applies a recording settings record made from `settings`; 0, or an error code.
    virtual int32_t ApplySettings(int32_t settings) = 0;
    virtual int32_t StartRecording(int32_t minutes) = 0;
    virtual int32_t StopRecording() = 0;
    virtual void CloseAfterRecording() = 0;
    virtual int32_t GetRecordedSource(LVideoSource& source) = 0;
    virtual void CloseAfterRecordingFailed() = 0;
    // True when the device reports its own statuses (the camcorder statuses 406, 411, 412 and 417 are
    // then kept from the user interface).
    virtual bool ReportsOwnStatuses() = 0;
    virtual int32_t GetDeviceKind() = 0;

protected:
    virtual ~ILAnalogDeviceManager() = default;
};

} // namespace Velmora
