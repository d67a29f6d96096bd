// The device's shared state (CM2TSDeviceObject), its two threads and the requests they carry out in
// order: the request thread (windows, notifications, opening and closing, the graphs to come) and the
// AV/C command thread (the tape transport and the unit's status, one command per 100 ms at most).
#pragma once

#include "FilterGraphs.h"
#include "HdvGraphFilters/HdvGraphFilters.h"
#include "HdvCamPlug.h"
#include "Workers.h"

#include "CaptureLibrary/AvcTapeDriver.h"
#include "CaptureLibrary/CassetteMemory.h"
#include "FilterGraph/Interfaces.h"
#include "os/MeteredSection.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace Velmora::HdvCamPlug {

// Request groups, and the internal types of both threads.
enum : uint32_t {
    kGroupDevice = 0x01000000,
    kGroupReceive = 0x02000000,
    kGroupTransmit = 0x03000000,
    kGroupPreview = 0x04000000,
    kGroupTransport = 0x05000000,
    kGroupAdvancedReceive = 0x06000000,
    kGroupAdvancedTransmit = 0x07000000,
    kGroupMedia = 0x08000000,
    kGroupInternal = 0xFF000000,
    kGroupQuit = 0xFFFFFFFF,
};
enum : uint32_t {
    kInitialise = 1,
    kStatusStep = 2,
    kCloseRemoved = 3,
    kOpen = 4,
    kClosePower = 5,
    kOpenResume = 6,
    kDrainGraph = 7,
    kTimecodePoll = 9,
    kTick = 11,
    kMicroMvTrackSearch = 12,
    kWriterStop = 15,
    kScanProgress = 18,
    kReadPosition = 16,
    kTrackSearch = 17,
    kSignalProbe = 19,
    kVendorStatus = 20,
    kNotifyBase = 241, // 241 + event: the request thread tells the windows of the event
};
// The reasons closing gives.
enum : uint32_t { kReasonRemoved = 0x20000003, kReasonPower = 0x20000005 };
// The device kinds.
enum : int { kKindUnknown = 0, kKindMicroMv = 1, kKindHdv = 2 };

struct Reply {
    std::mutex lock;
    std::condition_variable done;
    bool finished = false;
    HRESULT result = E_FAIL;
};

struct Request {
    uint32_t group = 0;
    uint32_t type = 0;
    uint64_t value = 0; // the payload's number (track, event parameter, window, cookie)
    uint64_t second = 0;
    IUnknown* object = nullptr;   // a referenced payload, released once carried out (or dropped)
    std::shared_ptr<Reply> reply; // set for a request a caller waits for
    HWND window{};                // a window to register
    std::u16string text{};        // a folder or file name
};

// Stores the result for a waiting caller and releases the payload.
void FinishRequest(Request& request, HRESULT result);

// The queue of one thread: posts append, and the thread takes the oldest.
class RequestQueue {
public:
    using Tidy = void (*)(std::deque<Request>&);
    void Post(Request request);
    // Posts and waits until the request was carried out (serving the events sent to this thread's
    // windows meanwhile); its result.
    HRESULT Send(Request request);
    // The oldest request, after `tidy` (when given) went over the queue; none after `timeoutMs`.
    std::optional<Request> Take(uint32_t timeoutMs, Tidy tidy);

private:
    std::mutex m_lock;
    std::condition_variable m_posted;
    std::deque<Request> m_requests;
};

// The request thread's coalescing of the open and close requests: of the internal types 3 to 6 only
// the newest state change stays, and a close drops every older open.
void CoalesceDeviceRequests(std::deque<Request>& requests);

// The unit's answers to the plug-in's AV/C frames. The vendor status (16 bytes): the HDV unit's
// state 1 to 6 from bytes 12 and 13, none when byte 12 holds none of the bits that say. The signal
// probe: a 60-field unit accepts it, any other answer is a 50-field unit's.
std::optional<int> HdvVendorStateOfAnswer(const uint8_t* frame, size_t length);
bool Fields50OfProbeAnswer(uint8_t response);

// What a poll without a request is: the time code twice for each status step (a process-wide counter
// that starts at 0: time code, status, time code, time code, status, ...).
uint32_t NextPollType(int& counter);

class DeviceObject;

class WorkerThread {
public:
    explicit WorkerThread(DeviceObject& device) : m_device(device) {}
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;
    virtual ~WorkerThread() { Join(); }

    void Start();
    // Waits for the thread's end, serving the events it sends to this thread's windows meanwhile.
    void Join();
    void Post(Request request) { m_queue.Post(std::move(request)); }
    HRESULT Send(Request request) { return m_queue.Send(std::move(request)); }
    void Post(uint32_t group, uint32_t type, uint64_t value = 0) {
        Post(Request{group, type, value, 0, nullptr, {}});
    }
    HRESULT Send(uint32_t group, uint32_t type, uint64_t value = 0) {
        return Send(Request{group, type, value, 0, nullptr, {}});
    }

protected:
    virtual std::optional<Request> Next() = 0;
    virtual HRESULT Carry(Request& request) = 0;

    DeviceObject& m_device;
    RequestQueue m_queue;

private:
    void Run();
    std::thread m_thread;
    std::atomic<bool> m_finished{false};
};

class RequestThread final : public WorkerThread {
public:
    using WorkerThread::WorkerThread;
    // Set while the device has a graph: the thread then also wakes every 100 ms for the graph's
    // events and the tick.
    std::atomic<bool> graphExists{false};

private:
    std::optional<Request> Next() override;
    HRESULT Carry(Request& request) override;
};

class AvcCommandThread final : public WorkerThread {
public:
    explicit AvcCommandThread(DeviceObject& device);
    // Polling is on from the start.
    std::atomic<bool> polling{true};

private:
    std::optional<Request> Next() override;
    HRESULT Carry(Request& request) override;
    HRESULT CarryLocked(Request& request);
    HRESULT StatusStep();
    HRESULT TimecodePoll();
    HRESULT ReadPosition();
    HRESULT TrackSearch(uint32_t track);
    HRESULT SignalProbe();
    HRESULT VendorStatus();
    HRESULT SendFrame(uint8_t* frame, LONG length);
    void ReadTransport();
    void ReadDeviceMode();
    void ReadMedium();

    // The command lock shared by every AV/C thread of every process.
    Os::MeteredSection m_commandLock;
};

// The state both threads share, and the capture library's event callback.
class DeviceObject final : public CUnknown, public IEventManagerCallback, public GraphHost {
public:
    explicit DeviceObject(std::u16string innerName);
    ~DeviceObject() override;

    DECLARE_IUNKNOWN
    HRESULT NonDelegatingQueryInterface(REFIID iid, void** object) override;

    // IEventManagerCallback
    HRESULT GetWatchedDevices(CaptureDeviceNameList* devices) override;
    HRESULT OnDeviceEvent(DWORD type) override;

    // The request thread's work.
    HRESULT Initialise(IMoniker* moniker);
    void Open();
    void Close(uint32_t reason);
    void AddWindow(HWND window, DWORD cookie);
    void RemoveWindow(DWORD cookie);
    // Sends event `code` with `data` to every registered window, in registration order.
    void Notify(uint32_t code, LPARAM data);
    // Has the request thread tell the windows (from any thread).
    void QueueNotify(uint32_t code, uint64_t data);
    // Transport, medium and mode to 0, the time code unknown.
    void ResetStatus();

    // GraphHost: the current graph's events and requests (on the request thread).
    void GraphNotify(uint32_t event, LPARAM data) override { Notify(event, data); }
    void GraphRequest(uint32_t group, uint32_t type, uint64_t value) override;

    // The graph work of the request thread.
    HRESULT CarryReceive(Request& request);
    HRESULT CarryPreview(Request& request);
    HRESULT CarryTransmit(Request& request);
    void Tick();
    void DrainGraph();
    // Sets the unit and the preview on `made`, builds it and makes it the current graph; when it fails
    // the windows are told `failureEvent`.
    HRESULT InstallGraph(std::unique_ptr<CFilterGraph> made, uint32_t failureEvent, LPARAM failureData);
    // Ends the current graph: a writing receive stops with event 5 (`reason`), then the graph goes.
    void StopGraph(uint32_t reason);
    // The receive or batch graph, when the current graph is one.
    CCaptureFilterGraph* CaptureGraph();
    CTransmitFilterGraph* TransmitGraph();
    // Runs `work` on the receive or batch graph under the graph lock (the workers' way to the writer).
    template <class Work> void WithCaptureGraph(Work work) {
        std::lock_guard<std::recursive_mutex> guard(graphLock);
        if (CCaptureFilterGraph* capture = CaptureGraph()) {
            work(*capture);
        }
    }
    HRESULT CarryAdvancedReceive(Request& request);
    HRESULT CarryMedia(Request& request);
    // The scan's steps (the scan worker's and the request thread's): the scan filter forgets an
    // earlier scan; the recordings and pictures found since the last step are told (events 39 and
    // 19), after stopping the graph when asked.
    void PrepareScan();
    HRESULT ScanProgress(bool stopGraph);
    uint32_t FirstScanStart();
    // The recordings of the last HDV scan.
    std::vector<HdvScanEntry> ScanEntries();

    // The cassette memory (MICROMV units with the capture library's reader): the status poll's step
    // (event 15 when first read, 16 and 15 when the last recording changed, 17 when it did not), a
    // read on request (18, or 24 when it failed) and what was read.
    void PollCassetteMemory();
    HRESULT ReadCassetteMemory();
    void ForgetCassetteMemory();
    struct CassetteState {
        bool read = false;
        uint64_t tapeId = 0;
        uint16_t lastRecording = 0;
    };
    CassetteState Cassette();
    // The reader, referenced (null without one).
    ICassetteMemoryReader* CassetteReader();
    // Ends the running worker (batch or scan) with `code`, waiting for it; from any thread but the
    // worker's, never under the graph locks.
    void StopWorker(uint32_t code);
    // The status poll saw the transport change.
    void WorkerStateChanged();
    // The writer stopped at a recording-date break (1) or at the end of its range (0).
    void WriterStopped(uint32_t value);
    bool WorkerRunning();

    std::vector<BatchItem> batchItems; // the request thread's
    // From any thread.
    HRESULT GetCurrentPicture(DWORD* timeCode, LONG width, LONG height, BYTE* buffer, DWORD* size);
    void SetOwner(HWND owner);
    void DecodeSettings(uint32_t& parameter, uint32_t& deinterlace);

    // The current graph (one at a time) and the device's preview settings, under the graph-change
    // lock for other threads; the writer's check word.
    std::unique_ptr<CFilterGraph> graph;
    std::recursive_mutex graphChangeLock;
    PreviewSettings preview;
    DWORD checkWord = 63;
    std::atomic<bool> streamRunning{false};

private:
    std::mutex m_workerLock;
    std::unique_ptr<CAdvancedCmdThread> m_worker;
    std::mutex m_cassetteLock;
    ICassetteMemoryReader* m_reader = nullptr;
    CassetteState m_cassette;
    std::mutex m_scanLock;
    std::vector<HdvScanEntry> m_scanEntries;
    int64_t m_lastPicture = -1;

public:
    RequestThread* requests = nullptr;
    AvcCommandThread* avc = nullptr;

    const std::u16string innerName;
    // Every AV/C operation, opening, closing and (to come) the graphs' building, running and stopping.
    std::recursive_mutex graphLock;
    // Under the graph lock.
    IBaseFilter* filter = nullptr;
    IAMExtTransport* transport = nullptr;
    IAMExtDevice* extDevice = nullptr;
    IAMTimecodeReader* timecodeReader = nullptr;

    std::atomic<int> kind{kKindUnknown};
    std::atomic<int> fields50{0};
    std::atomic<uint32_t> streamRate{0};
    std::atomic<uint32_t> maxTransmitRate{0};
    std::atomic<bool> open{false};
    std::atomic<int> transportState{0};
    std::atomic<int> mediumState{0};
    std::atomic<int> deviceMode{0};
    std::atomic<uint32_t> lastPosition{0xFFFFFFFFu};
    std::atomic<int> hdvVendorState{3};
    std::atomic<DWORD> nextCookie{0};

    CAPTURE_TIMECODE Timecode();
    void SetTimecode(const CAPTURE_TIMECODE& timecode);
    void ForgetTimecode();

    // The power event: set, except while a power event's close runs.
    void SetPowerEvent();
    void ResetPowerEvent();
    bool WaitPowerEvent(uint32_t timeoutMs);

private:
    HRESULT AttachFilter(IBaseFilter* bound);
    void ReleaseFilter();

    std::mutex m_fieldsLock;
    CAPTURE_TIMECODE m_timecode{0, 0, 0xFFFFFFFFu};
    std::vector<std::pair<HWND, DWORD>> m_windows; // the request thread's
    std::mutex m_powerLock;
    std::condition_variable m_powerChanged;
    bool m_powerSet = true;
};

} // namespace Velmora::HdvCamPlug
