// The device's one worker at a time (batch capture, tape scan): `CAdvancedCmdThread` waits for the
// transport states the status poll reports, for the stream to come and go and for the caller's abort;
// `CBatchCaptureThread` records a list of tape sections, each into its own file.
#pragma once

#include "COM/ComBase.h"
#include "os/Win32Types.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Velmora::HdvCamPlug {

class DeviceObject;
class CCaptureFilterGraph;

// Special starts and ends of a batch item.
enum : uint32_t {
    kFromTapeStart = 0xF0000000,
    kFromHere = 0xF1000000,
    kNoEnd = 0xF2000000,
    kNoEndOrStreamGone = 0xF3000000,
};
// What the waits answer besides S_OK and E_ABORT.
constexpr HRESULT kUnexpectedState = static_cast<HRESULT>(0x80500002u);
constexpr HRESULT kWaitTimedOut = static_cast<HRESULT>(0x8004022Eu); // VFW_E_TIMEOUT

struct BatchItem {
    uint32_t start;
    uint32_t end;
    std::u16string name; // empty: the file name stays
    bool named;
    uint32_t number;
};

class CAdvancedCmdThread {
public:
    explicit CAdvancedCmdThread(DeviceObject& device) : m_device(device) {}
    CAdvancedCmdThread(const CAdvancedCmdThread&) = delete;
    CAdvancedCmdThread& operator=(const CAdvancedCmdThread&) = delete;
    virtual ~CAdvancedCmdThread();

    void Start();
    // Stores `code` (when not 0), sets the abort event and waits for the thread's end.
    void Stop(uint32_t code);
    bool Running() const { return m_thread.joinable() && !m_finished; }

    // From the status poll: the transport state changed.
    void StateChanged();
    // From the tick: the stream runs or stopped.
    void StreamChanged(bool running);

protected:
    virtual void Run() = 0;

    // Until `timeoutMs`: S_OK once the transport is in `target`; with `allowed` non-zero, a state
    // other than 1, 2 and `allowed` sets the error 0x20000006 and answers kUnexpectedState.
    HRESULT WaitForState(int target, int allowed, uint32_t timeoutMs);
    // Up to 10 s for `mode` (only an abort ends it early), then for STOP allowing `mode`.
    HRESULT WaitForStopAfter(int mode);
    // Up to 10 s for `mode`, then until STOP; with a stream time-out (not kNoStreamTimeout), a stream
    // absent that long ends it as well.
    static constexpr int64_t kNoStreamTimeout = -1;
    HRESULT WaitForEndOfPlay(int mode, int64_t streamTimeoutMs);
    HRESULT WaitForAbort(uint32_t milliseconds);
    void Command(int code);
    void Notify(uint32_t event, LPARAM data);

    DeviceObject& m_device;
    std::atomic<uint32_t> m_error{0};

private:
    enum class Woken { Abort, State, Stream, Timeout };
    // Waits for the abort and (when asked) the state and stream events, up to `timeoutMs`
    // (0xFFFFFFFF: no time-out); auto-reset events are reset by the wait that takes them.
    Woken Wait(bool state, bool stream, uint32_t timeoutMs);
    void ResetEvents();

    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_abort = false;
    bool m_state = false;
    bool m_stream = false;
    bool m_streamRunning = false;
    std::thread m_thread;
    std::atomic<bool> m_finished{false};
};

class CBatchCaptureThread final : public CAdvancedCmdThread {
public:
    CBatchCaptureThread(DeviceObject& device, std::vector<BatchItem> items)
        : CAdvancedCmdThread(device), m_items(std::move(items)) {}
    ~CBatchCaptureThread() override;

    // The writer stopped the item: 1 at a recording-date break, 0 at the end of its range.
    void WriterStopped(uint32_t value);

protected:
    void Run() override;

private:
    // Positions the tape at the item's start and starts writing; false to end the batch (cleaned up).
    HRESULT Position(const BatchItem& item, bool& rewound);
    void CleanUp();

    std::vector<BatchItem> m_items;
    std::atomic<int> m_stopFlag{-1};
};

// The tape scan: the unit winds through the tape at its fastest forward play speed while the scan
// graph finds the recordings and their pictures.
class CThumbnailScanThread final : public CAdvancedCmdThread {
public:
    CThumbnailScanThread(DeviceObject& device, uint32_t flags) : CAdvancedCmdThread(device), m_flags(flags) {}
    ~CThumbnailScanThread() override;

protected:
    void Run() override;

private:
    void Failed();
    uint32_t m_flags;
};

} // namespace Velmora::HdvCamPlug
