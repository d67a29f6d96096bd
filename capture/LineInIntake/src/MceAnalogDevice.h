// MceAnalogDevice: device kind 3, the tuners of the local video server reached through the
// home-network client; and MceAnalogDeviceObserver, which turns the client's records into the
// manager's statuses.
#pragma once

#include "AnalogDevice.h"

#include "QelThread/QelObserver.h"
#include "UiRuntime/Handles.h"
#include "os/Event.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace Velmora {

class AnalogDeviceManagerObservable;
class ILOrbelClientManager;
class ILOrbelTuner;
class LString;

// One input of a tuner as a channel of the device.
class IChannel {
public:
    virtual ~IChannel() = default;
    virtual ILOrbelTuner* GetTuner() = 0;
    virtual const LString& GetName() = 0;
};

// Registered on the client manager; its updates come on the client's threads (one at a time).
// The channel list is rebuilt by the search's records while the device's operations read it, so it
// is kept under a lock of its own.
class MceAnalogDeviceObserver final : public QelObserver {
public:
    class Channel final : public IChannel {
    public:
        // Takes a reference on `tuner`. Throws InstantiationException
        // ("MceAnalogDeviceObserver::Channel::Channel") when `index` is not below its channel count.
        Channel(ILOrbelTuner* tuner, uint32_t index);
        ~Channel() override;
        Channel(const Channel&) = delete;
        Channel& operator=(const Channel&) = delete;

        ILOrbelTuner* GetTuner() override { return tuner_; }
        const LString& GetName() override;
        bool Select();

    private:
        ILOrbelTuner* tuner_;
        uint32_t index_;
    };

    MceAnalogDeviceObserver(AnalogDeviceManagerObservable& observable, ILOrbelClientManager& client);

    void update(QelObservable& observable, void* record) override;

    // The channel at `index` (shared, so a rebuild cannot pull it away); throws
    // ArrayIndexOutOfBoundsException ("MceAnalogDeviceObserver::getChannelDirect") for an index not
    // below the list's size, -1 included.
    std::shared_ptr<Channel> GetChannel(int32_t index) const;
    // The selected channel (GetChannel of the selected index).
    std::shared_ptr<Channel> GetSelectedChannel() const;
    void SetSelectedChannel(int32_t index);
    // The list as it is now, in one piece.
    std::vector<std::shared_ptr<Channel>> GetChannels() const;
    void ClearChannels();

    bool IsRecording() const;
    void SetRecording(bool recording);
    // Waits at most `timeoutMs` of the process clock for the recording's end: true when it ended.
    bool WaitForRecordingEnd(uint32_t timeoutMs);

private:
    void RebuildChannels();

    AnalogDeviceManagerObservable& observable_;
    ILOrbelClientManager& client_;
    mutable std::mutex channelsLock_;
    std::vector<std::shared_ptr<Channel>> channels_;
    int32_t selected_ = -1;
    // Set while no recording runs.
    Os::Event idle_{Os::EventReset::Manual, true};
};

class MceAnalogDevice final : public AnalogDevice {
public:
    // Makes the client manager and registers the observer. Throws InstantiationException
    // ("MceAnalogDevice::MceAnalogDevice") when the home-network client cannot be made.
    explicit MceAnalogDevice(AnalogDeviceManagerObservable& observable);
    // A running recording is stopped and waited for at most 30 seconds of the process clock; then the
    // observer goes and the client manager is released (which ends a download still running).
    ~MceAnalogDevice() override;
    MceAnalogDevice(const MceAnalogDevice&) = delete;
    MceAnalogDevice& operator=(const MceAnalogDevice&) = delete;

    int32_t SetVideoWindow(HWND window) override;
    int32_t GetInputNames(LStringArray& names) override;
    int32_t GetAvailableBitRates(std::vector<uint32_t>& bitRates) override;
    int32_t SelectInput(int32_t index) override;
    int32_t GetVideoSystem(int32_t* system) override;
    int32_t SetBitRatesForDuration(LMovieBitRates& rates, int32_t minutes) override;
    int32_t SetBitRatesForBitRate(LMovieBitRates& rates, uint32_t bitRate) override;
    int32_t StartRecording(int32_t minutes) override;
    int32_t StopRecording() override;
    // 413004 when the TV application's schedule (when it is installed) or the Media Center's has a
    // recording in the minutes from now; 413000 when no Media Center probe can be made.
    int32_t CheckReservation(int32_t minutes) override;
    int32_t GetCapturedVideoSource(LVideoSource& source) override;
    void ForgetCapturedFile() override;
    // Starts the search for the video server's tuners, with a time-out that lets a video server still
    // getting ready after the system's start finish first; the open result comes as status 0.
    int32_t Open() override;
    bool IsRecording() override;

    // The search's time-out for `tick` milliseconds since the system started and a video server that
    // needs `preparationMs` after it: preparation − tick + 5000 while tick is below it, else 5000.
    static uint32_t SearchTimeoutMs(uint32_t tick, uint32_t preparationMs);

private:
    AnalogDeviceManagerObservable& observable_;
    ILOrbelClientManager* client_;
    std::unique_ptr<MceAnalogDeviceObserver> observer_;
    bool ntsc_;
    HWND window_{};
};

} // namespace Velmora
