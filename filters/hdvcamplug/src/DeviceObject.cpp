// The device's shared state, its request queue and its request thread: windows and notifications,
// initialisation, opening again after an arrival or a resume, closing on removal, power and the end.
#include "DeviceObject.h"

#include "CaptureLibrary/CaptureHost.h"
#include "COM/ClassRegistry.h"
#include "COM/Monikers.h"
#include "COM/TaskMemory.h"
#include "COM/Variant.h"
#include "FilterGraph/Uuids.h"
#include "UiRuntime/Messages.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace Velmora::HdvCamPlug {

namespace {

// The limit counts for one window. Notify passes it anew for each, so several windows that do not
// answer add up.
constexpr UINT kNotifyTimeoutMs = 10000;

// A range test, so it relies on the removal, power and both open requests lying next to each other
// in the numbering. Another request type placed between them would be coalesced as well.
bool IsStateChange(const Request& request) {
    return request.group == kGroupInternal && request.type >= kCloseRemoved && request.type <= kOpenResume;
}

} // namespace

// Ends a request, whether it was carried out or dropped: its object reference goes back and a
// waiting sender is woken. Skipping it would leak the object and leave Send waiting for good.
void FinishRequest(Request& request, HRESULT result) {
    ReleaseIf(request.object);
    if (request.reply) {
        std::lock_guard<std::mutex> guard(request.reply->lock);
        // The result is stored before the flag, both under the reply's lock, so a sender that sees
        // the flag also sees the result.
        request.reply->result = result;
        request.reply->finished = true;
        request.reply->done.notify_all();
    }
}

void RequestQueue::Post(Request request) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_requests.push_back(std::move(request));
    // One wake-up is enough, since a queue is emptied by its own single thread.
    m_posted.notify_one();
}

// While a caller waits for a device thread, an event that thread sends to a window of the caller's
// thread is handed over (a look at the queue serves the sends), so neither waits on the other.
void ServeSentMessages() {
    MSG message{};
    // PM_NOREMOVE leaves posted messages where they are. What counts is the side effect of
    // PeekMessage: it runs the window procedures for messages sent from other threads.
    PeekMessageW(&message, HWND{}, 0, 0, PM_NOREMOVE);
}

// Queues the request and waits without limit for its result. It must not be called from the thread
// that serves this queue, which would then wait for itself.
HRESULT RequestQueue::Send(Request request) {
    // The reply is shared between sender and request, so it stays alive until the last of the two
    // lets go, whichever ends first.
    auto reply = std::make_shared<Reply>();
    request.reply = reply;
    Post(std::move(request));
    std::unique_lock<std::mutex> lock(reply->lock);
    // The wait is cut into slices of 5 ms, so that sent messages are served in between. The flag
    // is tested under the lock each time, which covers a reply that came before the wait began.
    while (!reply->done.wait_for(lock, std::chrono::milliseconds(5), [&] { return reply->finished; })) {
        // The lock is opened while window procedures run: they can take long, and FinishRequest
        // needs this lock to deliver the result.
        lock.unlock();
        ServeSentMessages();
        lock.lock();
    }
    return reply->result;
}

std::optional<Request> RequestQueue::Take(uint32_t timeoutMs, Tidy tidy) {
    std::unique_lock<std::mutex> lock(m_lock);
    const auto ready = [this] { return !m_requests.empty(); };
    // Waiting for good has a branch of its own, so the wait-forever value is not turned into a
    // time span.
    if (timeoutMs == Os::kWaitForever) {
        m_posted.wait(lock, ready);
    } else if (!m_posted.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready)) {
        return std::nullopt;
    }
    // The tidy step sees the whole queue under its lock, just before the front is taken. It has to
    // leave at least one request behind, because front() follows without another test.
    if (tidy != nullptr) {
        tidy(m_requests);
    }
    Request request = std::move(m_requests.front());
    m_requests.pop_front();
    return request;
}

// Walks from the newest request to the oldest and thins out the state changes. The newest one
// stays. An older one goes if the newest is a close, or if it is itself an open. So open, close
// becomes close; close, open stays whole; close, open, open loses its middle one. Other requests
// keep their order.
void CoalesceDeviceRequests(std::deque<Request>& requests) {
    const Request* kept = nullptr;
    std::deque<Request> stay;
    for (auto it = requests.rbegin(); it != requests.rend(); ++it) {
        if (IsStateChange(*it)) {
            const bool drop = kept != nullptr && (kept->type == kCloseRemoved || kept->type == kClosePower ||
                                                  it->type == kOpen || it->type == kOpenResume);
            if (drop) {
                // A dropped request is still finished, with E_FAIL, so that its object is released
                // and a sender does not wait for it.
                FinishRequest(*it, E_FAIL);
                continue;
            }
            if (kept == nullptr) {
                stay.push_front(std::move(*it));
                // The pointer outlives the further push_front calls because a deque does not move
                // its elements when it grows at an end. With a vector it would dangle.
                kept = &stay.front();
                continue;
            }
        }
        stay.push_front(std::move(*it));
    }
    requests = std::move(stay);
}

// Kept apart from construction, so the owner can first set the pointers the thread's work needs.
// Run begins at once.
void WorkerThread::Start() {
    m_thread = std::thread([this] { Run(); });
}

// Waits for the thread's end. A quit request must have been posted before, since nothing here asks
// the thread to stop; a second call finds nothing to join and returns.
void WorkerThread::Join() {
    if (m_thread.joinable()) {
        // Waits in short sleeps and not in join itself, because a blocked caller could not serve
        // the events the ending thread still sends to its windows.
        while (!m_finished.load()) {
            ServeSentMessages();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        m_thread.join();
    }
}

// The common loop of the device's threads: the derived class says in Next where a request comes
// from and in Carry what it does, and the loop finishes it.
void WorkerThread::Run() {
    const HRESULT apartment = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    for (;;) {
        std::optional<Request> request = Next();
        if (!request) {
            continue;
        }
        // The quit is answered and ends the loop; requests queued behind it are not carried out.
        if (request->group == kGroupQuit) {
            FinishRequest(*request, S_OK);
            break;
        }
        const HRESULT result = Carry(*request);
        FinishRequest(*request, result);
    }
    // Matched to a successful CoInitializeEx only, as COM requires. S_FALSE counts as success and
    // needs the call too.
    if (SUCCEEDED(apartment)) {
        CoUninitialize();
    }
    // Set as the last step, after COM has been left, so the join that follows in Join has almost
    // nothing left to wait for.
    m_finished = true;
}

// ---- the request thread

std::optional<Request> RequestThread::Next() {
    // Without a graph (and the driver gives no removal event) the thread sleeps until a request
    // comes; with one it ticks every 100 ms.
    if (!graphExists) {
        return m_queue.Take(Os::kWaitForever, &CoalesceDeviceRequests);
    }
    std::optional<Request> request = m_queue.Take(100, &CoalesceDeviceRequests);
    if (!request) {
        // A tick is made when 100 ms pass with no request. While requests keep coming there are
        // none, so the tick is no clock.
        request = Request{kGroupInternal, kTick, 0, 0, nullptr, {}};
    }
    return request;
}

// Sorts requests by group and then by type. It runs on the request thread, so the requests of the
// graphs, windows and unit changes follow one another and do not overlap.
HRESULT RequestThread::Carry(Request& request) {
    switch (request.group) {
    case kGroupDevice:
        if (request.type == 1) {
            m_device.AddWindow(request.window, static_cast<DWORD>(request.value));
            return S_OK;
        }
        if (request.type == 2) {
            m_device.RemoveWindow(static_cast<DWORD>(request.value));
            return S_OK;
        }
        return E_INVALIDARG;
    case kGroupReceive:
        return m_device.CarryReceive(request);
    case kGroupPreview:
        return m_device.CarryPreview(request);
    case kGroupTransmit:
    case kGroupAdvancedTransmit:
        return m_device.CarryTransmit(request);
    case kGroupAdvancedReceive:
        return m_device.CarryAdvancedReceive(request);
    case kGroupMedia:
        return m_device.CarryMedia(request);
    case kGroupInternal:
        // Numbers from kNotifyBase up are events: the distance is the event code, so kNotifyBase +
        // 15 sends event 15. They are taken out before the switch, which knows only fixed types.
        if (request.type >= kNotifyBase) {
            m_device.Notify(request.type - kNotifyBase, static_cast<LPARAM>(request.value));
            return S_OK;
        }
        switch (request.type) {
        case kInitialise:
            return m_device.Initialise(reinterpret_cast<IMoniker*>(request.object));
        case kCloseRemoved:
            m_device.Close(kReasonRemoved);
            return S_OK;
        case kClosePower:
            m_device.Close(kReasonPower);
            // Set after the close is done, since OnDeviceEvent holds the power event back until
            // this signal or its timeout.
            m_device.SetPowerEvent();
            return S_OK;
        case kOpen:
        // Arrival and resume do the same work. The two types are kept apart in the numbering, but
        // both end in Open, which returns at once if the unit is open.
        case kOpenResume:
            m_device.Open();
            return S_OK;
        case kDrainGraph:
            m_device.DrainGraph();
            return S_OK;
        case kTick:
            m_device.Tick();
            return S_OK;
        case kWriterStop:
            m_device.WriterStopped(static_cast<uint32_t>(request.value));
            return S_OK;
        case kScanProgress:
            return m_device.ScanProgress(false);
        default:
            return E_NOTIMPL;
        }
    default:
        return E_NOTIMPL;
    }
}

// ---- the device object

DeviceObject::DeviceObject(std::u16string name)
    : CUnknown(u"M2TSDeviceObject", nullptr), innerName(std::move(name)) {}

// The worker goes first because it works on the graph, then the graph, which was given the filter,
// and the filter's interfaces last.
DeviceObject::~DeviceObject() {
    StopWorker(0);
    graph.reset();
    ReleaseFilter();
}

HRESULT DeviceObject::NonDelegatingQueryInterface(REFIID iid, void** object) {
    if (iid == IID_IEventManagerCallback) {
        return GetInterface(static_cast<IEventManagerCallback*>(this), object);
    }
    return CUnknown::NonDelegatingQueryInterface(iid, object);
}

HRESULT DeviceObject::GetWatchedDevices(CaptureDeviceNameList* devices) {
    if (devices == nullptr) {
        return E_POINTER;
    }
    // The list is made empty before the first check that can fail, so a caller finds nothing to
    // free after an error.
    devices->count = 0;
    devices->names = nullptr;
    if (innerName.empty()) {
        return E_FAIL;
    }
    devices->names = static_cast<LPOLESTR*>(CoTaskMemAlloc(sizeof(LPOLESTR)));
    if (devices->names == nullptr) {
        return E_OUTOFMEMORY;
    }
    // The array and the text in it are separate allocations. The count goes up to 1 after the name
    // is in place.
    devices->names[0] = TaskString(innerName);
    devices->count = 1;
    return S_OK;
}

// Called by the event manager on a thread of its choice. It does the urgent part here, marking the
// unit closed and stopping the worker, and leaves opening and closing to the request thread.
HRESULT DeviceObject::OnDeviceEvent(DWORD type) {
    // Arrival and removal are carried out as they come: the old systems' deferral to event 13 is not
    // kept, so 13 has nothing left to do.
    switch (type) {
    case 1:
        requests->Post(kGroupInternal, kOpen);
        break;
    case 2:
        // Clearing the flag here does not make the queued close a no-op: Close goes by the filter
        // pointer, not by this flag.
        open = false;
        StopWorker(kReasonRemoved);
        requests->Post(kGroupInternal, kCloseRemoved);
        break;
    case 5:
        open = false;
        StopWorker(kReasonPower);
        // Reset before the request is queued. The other way round, the request thread could set
        // the event first and the reset would wipe it, so the wait would run its full time.
        ResetPowerEvent();
        requests->Post(kGroupInternal, kClosePower);
        // Holds the power event back until the unit is closed, but for 3 seconds at most; whether
        // the close came in time is not looked at.
        WaitPowerEvent(3000);
        break;
    case 6:
    case 7:
    case 8:
        requests->Post(kGroupInternal, kOpenResume);
        break;
    default:
        break;
    }
    return E_FAIL;
}

// Takes the interfaces that are still empty and leaves the others, so a repeated call adds no
// second reference. The caller keeps its own reference to the filter and releases it.
HRESULT DeviceObject::AttachFilter(IBaseFilter* bound) {
    std::lock_guard<std::recursive_mutex> guard(graphLock);
    if (filter == nullptr) {
        filter = bound;
        filter->AddRef();
    }
    if (transport == nullptr &&
        SUCCEEDED(filter->QueryInterface(IID_IAMExtTransport, reinterpret_cast<void**>(&transport)))) {
        // The driver's removal event handle is not asked for: the event manager tells of removals.
    }
    if (timecodeReader == nullptr) {
        filter->QueryInterface(IID_IAMTimecodeReader, reinterpret_cast<void**>(&timecodeReader));
    }
    // A MICROMV unit's cassette memory is read by the capture library's reader.
    if (kind == kKindMicroMv) {
        // The cassette lock is taken inside the graph lock, here and in ReleaseFilter. Taking them
        // the other way round elsewhere could block both threads.
        std::lock_guard<std::mutex> cassette(m_cassetteLock);
        if (m_reader == nullptr &&
            SUCCEEDED(CoCreateInstance(CLSID_CassetteMemoryReader, nullptr, CLSCTX_INPROC_SERVER,
                                       IID_ICassetteMemoryReader, reinterpret_cast<void**>(&m_reader)))) {
            m_reader->SetDevice(filter);
        }
    }
    open = true;
    return S_OK;
}

// Undoes AttachFilter from the top down: the reader, which was given the filter, is closed first,
// then the interfaces taken from the filter, then the filter.
void DeviceObject::ReleaseFilter() {
    std::lock_guard<std::recursive_mutex> guard(graphLock);
    {
        std::lock_guard<std::mutex> cassette(m_cassetteLock);
        if (m_reader != nullptr) {
            m_reader->Close();
            ReleaseIf(m_reader);
        }
    }
    ReleaseIf(timecodeReader);
    ReleaseIf(transport);
    ReleaseIf(extDevice);
    ReleaseIf(filter);
}

// The property bag is optional: without it the kind and the rate keep their earlier values.
// Binding the filter is not, and its failure ends the initialisation.
HRESULT DeviceObject::Initialise(IMoniker* moniker) {
    if (moniker == nullptr) {
        return E_POINTER;
    }
    IPropertyBag* bag = nullptr;
    if (SUCCEEDED(
            moniker->BindToStorage(nullptr, nullptr, IID_IPropertyBag, reinterpret_cast<void**>(&bag)))) {
        VARIANT value;
        VariantInit(&value);
        if (SUCCEEDED(bag->Read(u"DeviceOPcr0Payload", &value, nullptr)) &&
            (value.vt == VT_UI4 || value.vt == VT_I4)) {
            // Both accepted types hold the same 32 bits, so one member serves for both. The signed
            // 64-bit copy lets a payload of 0 become -8 without wrapping.
            const int64_t payload = value.ulVal;
            // The division is whole and comes before the multiplication, so the rate moves in
            // steps of 12032000. A payload of 146 gives 576 / 192 = 3 and 36096000; one of 100
            // gives 392 / 192 = 2 and 24064000; one of 0 gives 0.
            maxTransmitRate = static_cast<uint32_t>((payload * 4 - 8) / 192 * 12032000);
        }
        // The same VARIANT serves both reads, so it is emptied in between and once more after the
        // second, which frees the text.
        VariantClear(&value);
        if (SUCCEEDED(bag->Read(u"UnitModelText", &value, nullptr)) && value.vt == VT_BSTR &&
            value.bstrVal != nullptr) {
            const std::u16string model(value.bstrVal);
            // The kind has to be known before AttachFilter below, which creates the cassette
            // reader for a MICROMV unit only.
            kind = model == u"NVQ-MVDVCR" ? kKindMicroMv : model == u"HDV-VCR" ? kKindHdv : kKindUnknown;
        }
        VariantClear(&value);
        bag->Release();
    }
    IBaseFilter* bound = nullptr;
    HRESULT hr = moniker->BindToObject(nullptr, nullptr, IID_IBaseFilter, reinterpret_cast<void**>(&bound));
    if (FAILED(hr)) {
        return hr;
    }
    AttachFilter(bound);
    bound->Release();
    // The probe's result becomes the result of the whole initialisation. The vendor status after
    // it is fetched as well, but its result does not count.
    hr = avc->Send(kGroupInternal, kSignalProbe);
    avc->Send(kGroupInternal, kVendorStatus);
    return hr;
}

// Binds the unit again by its name. The kind and the rate are not read anew, so those of the first
// initialisation stay in force.
void DeviceObject::Open() {
    if (open) {
        return;
    }
    IBindCtx* context = nullptr;
    IMoniker* moniker = nullptr;
    IBaseFilter* bound = nullptr;
    ULONG eaten = 0;
    // Fails quietly while the unit is away; the next arrival tries again.
    if (SUCCEEDED(CreateBindCtx(0, &context)) &&
        SUCCEEDED(MkParseDisplayName(context, innerName.c_str(), &eaten, &moniker)) &&
        SUCCEEDED(
            moniker->BindToObject(context, nullptr, IID_IBaseFilter, reinterpret_cast<void**>(&bound)))) {
        AttachFilter(bound);
        avc->Send(kGroupInternal, kSignalProbe);
        avc->Send(kGroupInternal, kVendorStatus);
        // Windows are told of the unit after both probes are through, so a window that asks for
        // the state on this event gets the new values.
        Notify(1, 0);
    }
    // Runs after success and failure alike; what was not reached is still null and is passed over.
    ReleaseIf(bound);
    ReleaseIf(moniker);
    ReleaseIf(context);
}

// Stops the work, then takes down graph, status and filter in one go. Without a filter it ends
// quietly, so a second close sends no second event 2.
void DeviceObject::Close(uint32_t reason) {
    // Stopped before the locks are taken, so a worker that needs one of them to finish its step
    // can still get it.
    StopWorker(reason);
    {
        // The graph-change lock before the graph lock, as every graph change takes them.
        std::lock_guard<std::recursive_mutex> change(graphChangeLock);
        std::lock_guard<std::recursive_mutex> guard(graphLock);
        if (filter == nullptr) {
            return;
        }
        open = false;
        // The graph goes before the filter is released, because it was built around that filter.
        StopGraph(reason);
        ResetStatus();
        ReleaseFilter();
    }
    // Sent with both locks open, so a window that answers the event by a call such as SetOwner is
    // not held up by this thread.
    Notify(2, 0);
}

// ---- the graphs

void DeviceObject::GraphRequest(uint32_t group, uint32_t type, uint64_t value) {
    // Transport commands go to the AV/C thread, everything else to the request thread.
    if (group == kGroupTransport) {
        avc->Post(group, type, value);
    } else {
        requests->Post(group, type, value);
    }
}

HRESULT DeviceObject::CarryMedia(Request& request) {
    if (request.type == 3) { // scan abort
        StopWorker(0x20000008);
        return S_OK;
    }
    if (request.type != 2) {
        return E_NOTIMPL;
    }
    // One word carries two settings. For a MICROMV scan 0x0305 gives 0x0300 to the graph and 5 to
    // the thread; the HDV graph gets the whole word and its thread the same low byte.
    const auto parameter = static_cast<uint32_t>(request.value);
    // A refusal is told twice: event 20 for the windows, E_FAIL for a sender. The running graph is
    // left alone, since nothing has been stopped yet.
    if (mediumState == 1 || mediumState == 2 || deviceMode != 3) {
        Notify(20, static_cast<LPARAM>(0x20000000));
        return E_FAIL;
    }
    // The worker ends before its graph is taken away; CarryTransmit and both receive creations
    // keep the same order.
    StopWorker(0x20000000);
    StopGraph(0x20000000);
    HRESULT hr = S_OK;
    if (kind == kKindHdv) {
        {
            std::lock_guard<std::mutex> guard(m_scanLock);
            m_scanEntries.clear();
            // -1 lies below every real position, so the first picture of the new scan, even at
            // position 0, is told.
            m_lastPicture = -1;
        }
        hr = InstallGraph(std::make_unique<CHdvScannerGraph>(*this, graphLock, parameter), 20, 0x20000000);
    } else {
        // The cassette memory lists a MICROMV tape's recordings; the scan gives their pictures.
        hr = InstallGraph(std::make_unique<CThumbnailScanFilterGraph>(*this, graphLock, parameter & 0xFF00),
                          20, 0x20000000);
    }
    if (FAILED(hr)) {
        return hr;
    }
    auto worker = std::make_unique<CThumbnailScanThread>(*this, parameter & 0xFF);
    // The plain pointer is kept because ownership moves to m_worker in the next step, while the
    // start follows after the lock is open again.
    CThumbnailScanThread* started = worker.get();
    {
        std::lock_guard<std::mutex> guard(m_workerLock);
        m_worker = std::move(worker);
    }
    started->Start();
    return S_OK;
}

// Has an effect on an HDV scan graph only; with another graph or none it does nothing.
void DeviceObject::PrepareScan() {
    std::lock_guard<std::recursive_mutex> change(graphChangeLock);
    if (graph && graph->Kind() == CFilterGraph::kHdvScan) {
        static_cast<CHdvScannerGraph*>(graph.get())->Prepare();
    }
}

// Brings the list of recordings up to date and tells the windows of what is new. With stopGraph an
// HDV scan is stopped first, so the list read afterwards is the final one.
HRESULT DeviceObject::ScanProgress(bool stopGraph) {
    std::lock_guard<std::recursive_mutex> change(graphChangeLock);
    if (graph && graph->Kind() == CFilterGraph::kMicroMvScan) {
        // Only the scan's end makes a step of the MICROMV scan: its last pictures.
        return stopGraph ? static_cast<CThumbnailScanFilterGraph*>(graph.get())->FinishPictures() : S_OK;
    }
    if (!graph || graph->Kind() != CFilterGraph::kHdvScan) {
        return E_FAIL;
    }
    auto* scan = static_cast<CHdvScannerGraph*>(graph.get());
    if (stopGraph) {
        scan->Stop();
    }
    std::vector<HdvScanEntry> entries;
    if (FAILED(scan->Entries(entries))) {
        return E_FAIL;
    }
    size_t before = 0;
    {
        std::lock_guard<std::mutex> guard(m_scanLock);
        before = m_scanEntries.size();
        // The new list is in place before the events go out, so a window that asks for the
        // recordings on event 39 already finds them.
        m_scanEntries = entries;
    }
    // One event for each entry that was added: with 2 known and 5 found now, three are sent.
    for (size_t i = before; i < entries.size(); ++i) {
        Notify(39, 0);
    }
    for (size_t i = 0; i < entries.size(); ++i) {
        for (const uint64_t position : {entries[i].firstPicture, entries[i].secondPicture}) {
            // All bits set means that the entry has no such picture. Positions up to the last one
            // told are passed over, so repeated calls do not send a picture twice.
            if (position == ~uint64_t{0} || static_cast<int64_t>(position) <= m_lastPicture) {
                continue;
            }
            std::vector<uint8_t> dib;
            if (FAILED(scan->Picture(position, dib))) {
                continue; // a picture that cannot be had is skipped
            }
            // The structure points into dib, which is gone after this step. A window has to copy
            // the picture while it handles the event.
            const CaptureScanPicture picture{reinterpret_cast<const BITMAPINFOHEADER*>(dib.data()),
                                             static_cast<uint32_t>(i), 0};
            Notify(19, reinterpret_cast<LPARAM>(&picture));
            // Moved on after success only, so a skipped picture gets another try at the next call,
            // unless a later one has been told by then.
            m_lastPicture = static_cast<int64_t>(position);
        }
    }
    return S_OK;
}

// One polling step on the cassette memory. The first reading stores tape and last recording; later
// ones compare against them. Events are queued, so a slow window does not hold the poll.
void DeviceObject::PollCassetteMemory() {
    ICassetteMemoryReader* reader = CassetteReader();
    if (reader == nullptr || mediumState == 0 || mediumState == 2) {
        // The reader may have been handed out even though the medium state forbids the poll, so
        // its reference is given back here too.
        ReleaseIf(reader);
        return;
    }
    BOOL present = FALSE;
    ULONGLONG tapeId = 0;
    DWORD last = 0;
    bool first = false;
    {
        // The cassette lock is held for short looks at the stored values and not across the
        // reader's calls, since GetTapeID and others wait on the same lock.
        std::lock_guard<std::mutex> guard(m_cassetteLock);
        first = !m_cassette.read;
    }
    if (first) {
        if (SUCCEEDED(reader->ReadForPoll()) && SUCCEEDED(reader->IsPresent(&present)) && present &&
            SUCCEEDED(reader->GetTapeId(&tapeId)) && SUCCEEDED(reader->GetLastRecordNumber(&last))) {
            {
                std::lock_guard<std::mutex> guard(m_cassetteLock);
                // The three values are stored together under the lock, and only after all the
                // reads succeeded, so a half-read memory is not shown.
                m_cassette = {true, tapeId, static_cast<uint16_t>(last)};
            }
            QueueNotify(15, 0);
        }
    } else if (SUCCEEDED(reader->ReadForPoll()) && SUCCEEDED(reader->IsPresent(&present)) && present &&
               SUCCEEDED(reader->GetTapeId(&tapeId))) {
        bool sameTape = false;
        {
            std::lock_guard<std::mutex> guard(m_cassetteLock);
            sameTape = tapeId == m_cassette.tapeId;
        }
        // Another tape is not told: its memory is read when this one is taken out.
        if (sameTape && SUCCEEDED(reader->GetLastRecordNumber(&last))) {
            bool changed = false;
            {
                std::lock_guard<std::mutex> guard(m_cassetteLock);
                // Both sides are compared as 16 bits, the width that was stored. A reading of
                // 0x10005 counts as 5 and would not match if left at full width.
                changed = static_cast<uint16_t>(last) != m_cassette.lastRecording;
                m_cassette.lastRecording = static_cast<uint16_t>(last);
            }
            if (changed) {
                // A new last recording gives event 16 followed by 15; an unchanged one gives 17
                // alone.
                QueueNotify(16, 0);
                QueueNotify(15, 0);
            } else {
                QueueNotify(17, 0);
            }
        }
    }
    reader->Release();
}

// A full read on request. The outcome goes to the windows as event 18 or, on failure, 24, and the
// stored tape values are not touched.
HRESULT DeviceObject::ReadCassetteMemory() {
    ICassetteMemoryReader* reader = CassetteReader();
    if (reader == nullptr) {
        return E_FAIL;
    }
    const HRESULT hr = reader->Read();
    reader->Release();
    QueueNotify(SUCCEEDED(hr) ? 18 : 24, 0);
    return hr;
}

// Clears the read flag along with the values, so the next poll counts as a first reading and
// GetTapeID answers "pending" until then.
void DeviceObject::ForgetCassetteMemory() {
    std::lock_guard<std::mutex> guard(m_cassetteLock);
    m_cassette = CassetteState{};
}

DeviceObject::CassetteState DeviceObject::Cassette() {
    std::lock_guard<std::mutex> guard(m_cassetteLock);
    return m_cassette;
}

// Returns the reader with a reference added under the lock, or null if there is none. The caller
// has to release it.
ICassetteMemoryReader* DeviceObject::CassetteReader() {
    std::lock_guard<std::mutex> guard(m_cassetteLock);
    if (m_reader != nullptr) {
        m_reader->AddRef();
    }
    return m_reader;
}

uint32_t DeviceObject::FirstScanStart() {
    std::lock_guard<std::mutex> guard(m_scanLock);
    // All bits set stands for "no entry yet", since 0 could be a real start.
    return m_scanEntries.empty() ? 0xFFFFFFFFu : m_scanEntries.front().startTrack;
}

// Returns a copy, so the caller can walk through it while a scan replaces the list.
std::vector<HdvScanEntry> DeviceObject::ScanEntries() {
    std::lock_guard<std::mutex> guard(m_scanLock);
    return m_scanEntries;
}

// A batch graph is a capture graph of another kind, so both pass. The plain pointer lasts as long
// as the graph, which StopGraph may destroy.
CCaptureFilterGraph* DeviceObject::CaptureGraph() {
    if (!graph || (graph->Kind() != CFilterGraph::kReceive && graph->Kind() != CFilterGraph::kBatch)) {
        return nullptr;
    }
    return static_cast<CCaptureFilterGraph*>(graph.get());
}

CTransmitFilterGraph* DeviceObject::TransmitGraph() {
    return graph && graph->Kind() == CFilterGraph::kTransmit ? static_cast<CTransmitFilterGraph*>(graph.get())
                                                             : nullptr;
}

HRESULT DeviceObject::CarryTransmit(Request& request) {
    const bool create = request.type == 1;
    if (create) {
        // Creating a graph replaces the current one: the worker is stopped first, then the graph
        // it works on.
        StopWorker(0x20000000);
        StopGraph(0x20000000);
        auto made = std::make_unique<CTransmitFilterGraph>(*this, graphLock);
        CTransmitFilterGraph* transmit = made.get();
        // Only the basic creation brings a file along; the advanced one starts empty and gets its
        // files by request 65553.
        if (request.group == kGroupTransmit && !request.text.empty()) {
            made->SetFirstFile(request.text);
        }
        const HRESULT hr = InstallGraph(std::move(made), 13, 0);
        // The pointer taken before the move is used after success only. On failure InstallGraph
        // has already destroyed the graph behind it.
        if (SUCCEEDED(hr) && kind == kKindMicroMv) {
            transmit->SetRates(maxTransmitRate, streamRate);
        }
        return hr;
    }
    CTransmitFilterGraph* transmit = TransmitGraph();
    if (transmit == nullptr) {
        return E_FAIL;
    }
    if (request.group == kGroupAdvancedTransmit) {
        return request.type == 65553 ? transmit->AddFile(request.text, static_cast<DWORD>(request.value))
                                     : E_INVALIDARG;
    }
    switch (request.type) {
    case 16:
        return transmit->Start();
    case 17:
        return transmit->Abort();
    case 18:
        return E_NOTIMPL; // blanks are not sent
    default:
        return E_INVALIDARG;
    }
}

// Builds a graph and makes it the current one. The callers stop the old graph beforehand, so its
// events are drained and its stop is told. On failure the device is left without a graph.
HRESULT DeviceObject::InstallGraph(std::unique_ptr<CFilterGraph> made, uint32_t failureEvent, LPARAM failureData) {
    std::lock_guard<std::recursive_mutex> change(graphChangeLock);
    {
        std::lock_guard<std::recursive_mutex> guard(graphLock);
        made->SetDevice(filter, fields50 != 0, kind);
    }
    // The graph gets a pointer to the device's own settings, so they outlast a graph and later
    // changes are seen by the one in use.
    made->SetPreviewSettings(&preview);
    const HRESULT hr = made->Build();
    if (FAILED(hr)) {
        made.reset();
        Notify(failureEvent, failureData);
        return hr;
    }
    graph = std::move(made);
    // This flag makes the request thread tick; while it is off the thread sleeps until a request
    // comes.
    requests->graphExists = true;
    return S_OK;
}

// The worker is taken out under the lock but stopped outside it. A worker that is ending may still
// cause calls that need this lock, and a second caller finds nothing left to stop.
void DeviceObject::StopWorker(uint32_t code) {
    std::unique_ptr<CAdvancedCmdThread> worker;
    {
        std::lock_guard<std::mutex> guard(m_workerLock);
        worker = std::move(m_worker);
    }
    if (worker) {
        worker->Stop(code);
    }
}

void DeviceObject::WorkerStateChanged() {
    std::lock_guard<std::mutex> guard(m_workerLock);
    // The call is made under the lock, so StopWorker cannot take the worker away in the middle of
    // it.
    if (m_worker) {
        m_worker->StateChanged();
    }
}

bool DeviceObject::WorkerRunning() {
    std::lock_guard<std::mutex> guard(m_workerLock);
    return m_worker && m_worker->Running();
}

// The writer stopped at a recording-date break (1) or at the end of its range (0): a batch worker
// ends its item; without one a date break ends the receive.
void DeviceObject::WriterStopped(uint32_t value) {
    std::lock_guard<std::mutex> guard(m_workerLock);
    // The slot may be empty or hold a scan worker; the cast gives null in both cases, and the
    // writer's stop is then judged without a batch.
    if (auto* batch = dynamic_cast<CBatchCaptureThread*>(m_worker.get()); batch != nullptr && batch->Running()) {
        batch->WriterStopped(value);
    } else if (value == 1) {
        Notify(5, static_cast<LPARAM>(0x20000007));
    }
}

HRESULT DeviceObject::CarryAdvancedReceive(Request& request) {
    switch (request.type) {
    case 1: { // the batch graph
        StopWorker(0x20000000);
        StopGraph(0x20000000);
        auto made = std::make_unique<CCaptureFilterGraph>(*this, graphLock, CFilterGraph::kBatch);
        made->SetHeaderValue(streamRate);
        return InstallGraph(std::move(made), 12, 0);
    }
    case 65537: // an item
        // Undoes the packing of AddBatchCaptureItem: 0x0000001000000020 gives start 0x10 and end
        // 0x20. An empty text marks the item as unnamed. Items gather here until a start request
        // takes them.
        batchItems.push_back({static_cast<uint32_t>(request.value >> 32), static_cast<uint32_t>(request.value),
                              request.text, !request.text.empty(), static_cast<uint32_t>(request.second)});
        return S_OK;
    case 65538: { // start
        const bool ready = mediumState != 1 && mediumState != 2 && deviceMode == 3;
        CCaptureFilterGraph* capture = graph && graph->Kind() == CFilterGraph::kBatch ? CaptureGraph() : nullptr;
        // A refused start keeps the gathered items, so it can be repeated without adding them
        // again.
        if (!ready || capture == nullptr) {
            Notify(22, static_cast<LPARAM>(0x20000000));
            return E_FAIL;
        }
        StopWorker(0x20000000);
        if (kind != kKindMicroMv) {
            std::lock_guard<std::recursive_mutex> guard(graphLock);
            // Clears bits 3 to 5 and sets bits 2 and 25 for this run: a check word of 0x3C becomes
            // 0x02000004. The device's own word is not changed.
            capture->SetCheckFlags((checkWord & ~DWORD{0x38}) | 0x02000004);
        }
        auto worker = std::make_unique<CBatchCaptureThread>(*this, std::move(batchItems));
        // A moved-from vector may hold anything, so it is emptied explicitly before the next batch
        // is gathered.
        batchItems.clear();
        CBatchCaptureThread* started = worker.get();
        {
            std::lock_guard<std::mutex> guard(m_workerLock);
            m_worker = std::move(worker);
        }
        started->Start();
        return S_OK;
    }
    case 65539: // abort
        StopWorker(0x20000008);
        return S_OK;
    default:
        return E_INVALIDARG;
    }
}

// Takes the current graph down. Events 5 and 8 go out only if a capture or a transmission was
// really under way, so an idle graph goes quietly.
void DeviceObject::StopGraph(uint32_t reason) {
    std::lock_guard<std::recursive_mutex> change(graphChangeLock);
    if (!graph) {
        return;
    }
    if (CCaptureFilterGraph* capture = CaptureGraph(); capture != nullptr && capture->StopIfWriting()) {
        Notify(5, static_cast<LPARAM>(reason));
    }
    if (CTransmitFilterGraph* transmit = TransmitGraph(); transmit != nullptr && transmit->StopIfTransmitting()) {
        Notify(8, static_cast<LPARAM>(reason));
    }
    // The graph's waiting events are handled while it still exists, and then it is destroyed.
    graph->DrainEvents();
    graph.reset();
    requests->graphExists = false;
    // Cleared without an event 32; the windows hear of a stream's end by that event only from
    // Tick.
    streamRunning = false;
}

void DeviceObject::DrainGraph() {
    if (graph) {
        graph->DrainEvents();
    }
}

void DeviceObject::Tick() {
    if (!graph) {
        return;
    }
    graph->DrainEvents();
    // Tested again because handling the events may itself have taken the graph away.
    if (!graph) {
        return;
    }
    const bool running = graph->StreamStatus();
    // The window follows the stream only if SetVisible chose that mode, and it is touched only
    // when the two differ.
    if (preview.followStream && preview.visible != running) {
        preview.visible = running;
        graph->ApplyVideoWindow();
    }
    // The end marker is taken from the graph and passed on as a stop with value 0, which matters
    // to a running batch and to nobody else.
    if (CCaptureFilterGraph* capture = CaptureGraph(); capture != nullptr && capture->TakeEndMarker()) {
        WriterStopped(0);
    }
    // The rest happens on a change only, so the worker and the windows are told once and not at
    // every tick. The worker hears of it first.
    if (running != streamRunning) {
        streamRunning = running;
        {
            std::lock_guard<std::mutex> guard(m_workerLock);
            if (m_worker) {
                m_worker->StreamChanged(running);
            }
        }
        if (CCaptureFilterGraph* capture = CaptureGraph(); !running && capture != nullptr && capture->Writing()) {
            // The stream went away while a file was being written. Request 5, the capture start,
            // is queued and so comes after this tick is through.
            requests->Post(kGroupReceive, 5);
        }
        Notify(32, running ? 1 : 0);
    }
}

HRESULT DeviceObject::CarryReceive(Request& request) {
    if (request.type == 1) { // Create
        StopWorker(0x20000000);
        StopGraph(0x20000000);
        auto made = std::make_unique<CCaptureFilterGraph>(*this, graphLock);
        made->SetHeaderValue(streamRate);
        return InstallGraph(std::move(made), 12, 0);
    }
    if (request.type == 9) {
        return S_OK; // the capture format was checked by the caller
    }
    if (request.type == 10) { // decode settings
        std::lock_guard<std::recursive_mutex> change(graphChangeLock);
        // Stored in the device even without a graph; the next graph finds the values through the
        // settings pointer given in InstallGraph.
        preview.decodeParameter = static_cast<uint32_t>(request.value);
        preview.deinterlace = static_cast<uint32_t>(request.second);
        if (graph) {
            graph->SetDecodeSettings(preview.decodeParameter, preview.deinterlace);
        }
        return S_OK;
    }
    // From here on a receive or batch graph is needed, so a folder or file name sent before Create
    // is refused and not kept.
    CCaptureFilterGraph* capture = CaptureGraph();
    if (capture == nullptr) {
        return E_FAIL;
    }
    switch (request.type) {
    case 2:
        return capture->SetFolder(request.text);
    case 3:
        return capture->SetFileName(request.text, static_cast<DWORD>(request.value));
    case 4:
        return capture->SetSplitCondition(static_cast<DWORD>(request.value), checkWord);
    case 5:
        return capture->CaptureStart();
    case 6:
        return capture->CaptureStop();
    case 7:
        return capture->SetSplitFileSize(request.value);
    case 8:
        return capture->SetDiskReserveSize(request.value);
    default:
        return E_INVALIDARG;
    }
}

HRESULT DeviceObject::CarryPreview(Request& request) {
    std::lock_guard<std::recursive_mutex> change(graphChangeLock);
    // Without a graph this gives E_FAIL, but the setting has been stored by then and serves the
    // next graph.
    const auto apply = [this] { return graph ? graph->ApplyVideoWindow() : E_FAIL; };
    switch (request.type) {
    case 5: // visibility
        switch (request.value) {
        case 0:
        case 1: {
            const bool show = request.value == 1;
            preview.enabled = true;
            preview.followStream = false;
            if (preview.visible != show) {
                preview.visible = show;
                return apply();
            }
            return S_OK;
        }
        // The window is not changed here; the next tick compares it with the stream and brings it
        // into line.
        case 2:
            preview.enabled = true;
            preview.followStream = true;
            return S_OK;
        case 3:
            preview.enabled = false;
            return S_OK;
        default:
            return S_OK;
        }
    case 7: // rectangle
        // Splits what SetRect packed. 0x00000002FFFFFFFF gives left -1 and top 2; the step through
        // 32 unsigned bits brings the sign back.
        preview.rect = RECT{static_cast<LONG>(static_cast<uint32_t>(request.value)),
                            static_cast<LONG>(static_cast<uint32_t>(request.value >> 32)),
                            static_cast<LONG>(static_cast<uint32_t>(request.second)),
                            static_cast<LONG>(static_cast<uint32_t>(request.second >> 32))};
        preview.rectValid = true;
        return apply();
    case 8: // volume
        preview.volume = static_cast<uint32_t>(request.value);
        return graph ? graph->ApplyVolume() : S_OK;
    default:
        return E_INVALIDARG;
    }
}

HRESULT DeviceObject::GetCurrentPicture(DWORD* timeCode, LONG width, LONG height, BYTE* buffer, DWORD* size) {
    // Runs on the caller's thread, so this lock keeps the request thread from replacing the graph
    // while the picture is copied.
    std::lock_guard<std::recursive_mutex> change(graphChangeLock);
    CCaptureFilterGraph* capture = CaptureGraph();
    if (kind != kKindHdv || capture == nullptr) {
        return E_FAIL;
    }
    return capture->GetCurrentPicture(timeCode, width, height, buffer, size);
}

void DeviceObject::SetOwner(HWND owner) {
    std::lock_guard<std::recursive_mutex> change(graphChangeLock);
    preview.owner = owner;
    if (graph) {
        graph->ApplyVideoWindow();
    }
}

void DeviceObject::DecodeSettings(uint32_t& parameter, uint32_t& deinterlace) {
    std::lock_guard<std::recursive_mutex> change(graphChangeLock);
    parameter = preview.decodeParameter;
    deinterlace = preview.deinterlace;
}

// Back to "not known" for the polled states and the timecode. The last tape position and the
// vendor state keep their values.
void DeviceObject::ResetStatus() {
    transportState = 0;
    mediumState = 0;
    deviceMode = 0;
    ForgetTimecode();
}

void DeviceObject::AddWindow(HWND window, DWORD cookie) {
    std::lock_guard<std::mutex> guard(m_fieldsLock);
    m_windows.emplace_back(window, cookie);
}

void DeviceObject::RemoveWindow(DWORD cookie) {
    std::lock_guard<std::mutex> guard(m_fieldsLock);
    // Windows are found by cookie and not by handle, so one registered twice can be taken off
    // once. An unknown cookie changes nothing.
    const auto found = std::find_if(m_windows.begin(), m_windows.end(),
                                    [cookie](const auto& w) { return w.second == cookie; });
    if (found != m_windows.end()) {
        m_windows.erase(found);
    }
}

void DeviceObject::Notify(uint32_t code, LPARAM data) {
    std::vector<std::pair<HWND, DWORD>> windows;
    {
        std::lock_guard<std::mutex> guard(m_fieldsLock);
        // The events go out from a copy with the lock open. A window may call GetTimecode while it
        // handles one, and that takes the same lock.
        windows = m_windows;
    }
    for (const auto& [window, cookie] : windows) {
        SendCaptureEvent(window, CaptureDeviceEventMessage(), cookie, code, data, kNotifyTimeoutMs);
    }
}

// Leaves the sending to the request thread: code 15 becomes request kNotifyBase + 15. The data is
// used later, so it must be a value and not a pointer to something short-lived.
void DeviceObject::QueueNotify(uint32_t code, uint64_t data) {
    requests->Post(kGroupInternal, kNotifyBase + code, data);
}

CAPTURE_TIMECODE DeviceObject::Timecode() {
    std::lock_guard<std::mutex> guard(m_fieldsLock);
    return m_timecode;
}

void DeviceObject::SetTimecode(const CAPTURE_TIMECODE& timecode) {
    std::lock_guard<std::mutex> guard(m_fieldsLock);
    m_timecode = timecode;
}

void DeviceObject::ForgetTimecode() {
    std::lock_guard<std::mutex> guard(m_fieldsLock);
    // The frame count alone marks the timecode as unknown; the other fields keep their old
    // contents.
    m_timecode.dwFrames = 0xFFFFFFFFu;
}

// The event stays set until ResetPowerEvent, so a wait that begins after the signal still
// succeeds.
void DeviceObject::SetPowerEvent() {
    std::lock_guard<std::mutex> guard(m_powerLock);
    m_powerSet = true;
    m_powerChanged.notify_all();
}

void DeviceObject::ResetPowerEvent() {
    std::lock_guard<std::mutex> guard(m_powerLock);
    m_powerSet = false;
}

bool DeviceObject::WaitPowerEvent(uint32_t timeoutMs) {
    std::unique_lock<std::mutex> lock(m_powerLock);
    // Returns true at once if the event is already set and false when the time runs out. The flag,
    // not the wake-up, decides, so a stray wake-up does not end the wait.
    return m_powerChanged.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return m_powerSet; });
}

} // namespace Velmora::HdvCamPlug
