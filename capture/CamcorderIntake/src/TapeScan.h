// The tape scan parts: a DV or HDV camcorder searches its tape for recordings, a MICROMV camcorder
// reads the index in its cassette memory; either fills the device's recording list.
#pragma once

#include "RecordingList.h"

#include "CaptureLibrary/CaptureInterfaces.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace Velmora {

class VideoDeviceTapeScan {
public:
    virtual ~VideoDeviceTapeScan() = default;
    // False when a scan runs or the camcorder refuses one.
    virtual bool StartScan(bool fromBeginning, bool dateSplit) = 0;
    // Reads the scan's recordings into `list`.
    virtual void Fill(RecordingList& list) = 0;
    virtual void EndScan() = 0;
    virtual void AbortScan() = 0;
    virtual bool IsBusy() const = 0;
};

class DvVideoDeviceTapeScan final : public VideoDeviceTapeScan {
public:
    explicit DvVideoDeviceTapeScan(IBasicDevice& device) : m_device(device) {}
    bool StartScan(bool fromBeginning, bool dateSplit) override;
    void Fill(RecordingList& list) override;
    void EndScan() override;
    // Asks the camcorder to stop and waits at most 15 s for the scan's end.
    void AbortScan() override;
    bool IsBusy() const override;

private:
    IBasicDevice& m_device;
    mutable std::mutex m_lock;
    std::condition_variable m_doneChanged;
    bool m_done = false;
    bool m_busy = false;
};

class MmvVideoDeviceTapeScan final : public VideoDeviceTapeScan {
public:
    explicit MmvVideoDeviceTapeScan(IBasicDevice& device) : m_device(device) {}
    bool StartScan(bool fromBeginning, bool dateSplit) override;
    void Fill(RecordingList& list) override;
    void EndScan() override;
    void AbortScan() override;
    bool IsBusy() const override;

private:
    IBasicDevice& m_device;
    mutable std::mutex m_lock;
    bool m_busy = false;
    uint32_t m_startPosition = 0;
};

// The allowance a DV or HDV scan adds to its total for each recording it found: ten frames, 334 ms
// in video system 1 (NTSC), else 400 ms.
constexpr uint32_t ScanAllowance(int32_t videoSystem) {
    return videoSystem == 1 ? 334 : 400;
}

// The length a MICROMV capture from tape position `start` records: the recordings from there on in
// tape order, while each is dated no earlier than the one before it.
uint32_t MicroMvCaptureLength(uint32_t start, const std::vector<Recording>& entries);

} // namespace Velmora
