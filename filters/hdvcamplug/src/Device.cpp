// The device object the capture library binds: its interfaces turn calls into requests of its two
// threads; creation starts them, initialisation opens the unit, destruction closes it.
#include "DeviceObject.h"
#include "MediaRecInfo.h"

#include "COM/ClassRegistry.h"
#include "COM/TaskMemory.h"
#include "FilterGraphPages/PropertyPages.h"

#include <algorithm>
#include <new>

namespace Velmora::HdvCamPlug {

namespace {

// The capture library's cookie source; a device counts its own cookies when it is missing.
constexpr CLSID CLSID_CaptureCookieSource{
    0xB0121D00, 0x1FBF, 0x11D6, {0xA4, 0xE5, 0x00, 0xE0, 0x29, 0x21, 0xEA, 0x26}};
constexpr IID IID_ICaptureCookieSource{
    0x45D66640, 0x2199, 0x11D6, {0xA4, 0xE5, 0x00, 0xE0, 0x29, 0x21, 0xEA, 0x26}};
class ICaptureCookieSource : public IUnknown {
public:
    virtual HRESULT NewCookie(DWORD* cookie) = 0;

protected:
    ~ICaptureCookieSource() = default;
};

// The value is positive, so SUCCEEDED accepts it. A caller has to compare with 50 itself to learn
// that a command was not queued.
constexpr HRESULT kUnknownCommand = 50;
constexpr DWORD kTrackSearchBit = 0x10000000;

class CM2TSDevice final : public CUnknown,
                          public IBasicDevice,
                          public IBasicDeviceControl,
                          public IBasicPreview,
                          public IAdvancedReceive2,
                          public IAdvancedTransmit,
                          public IMediaInformation,
                          public ISpecifyPropertyPages,
                          public IHdvCamPlugOriginal,
                          public IHdvCamPlugOriginal2 {
public:
    // The initialisers follow the order in which the members are declared: the state comes first
    // because both threads are built with a reference to it.
    CM2TSDevice(const std::u16string& innerName, std::unique_ptr<Os::RecursiveNamedMutex> mutex)
        : CUnknown(u"M2TSDevice", nullptr), m_mutex(std::move(mutex)), m_state(new DeviceObject(innerName)),
          m_requests(*m_state), m_avc(*m_state) {
        // This is the device's own reference to the state; the destructor gives it back after both
        // threads have ended.
        m_state->NonDelegatingAddRef();
        // The state gets its way back to both queues before either thread runs. Its methods post
        // and send through these pointers without testing them.
        m_state->requests = &m_requests;
        m_state->avc = &m_avc;
        m_requests.Start();
        m_avc.Start();
    }
    // The order is strict: close the unit, end both threads, leave the event manager, give up the
    // mutex, drop the state. Each step relies on what the later ones take away.
    ~CM2TSDevice() override {
        // The close goes in ahead of the quit. The queue is served in order, so the unit is closed
        // and its windows are told before the request thread leaves its loop.
        m_requests.Post(kGroupInternal, kCloseRemoved);
        m_requests.Post(Request{kGroupQuit, 0, 0, 0, nullptr, {}});
        m_avc.Post(Request{kGroupQuit, 0, 0, 0, nullptr, {}});
        // Join goes on serving sent messages, so the closing events can still reach a window that
        // belongs to the destroying thread.
        m_requests.Join();
        m_avc.Join();
        // The event manager holds the state as its callback, and the state posts into m_requests,
        // a member of this object. The callback is therefore taken back here, before the members
        // are destroyed.
        if (m_events != nullptr) {
            m_events->Stop();
            if (m_eventCookie != 0) {
                m_events->Unregister(m_eventCookie);
            }
            ReleaseIf(m_events);
        }
        // Given up after the unit is closed and both threads have ended, so the mutex covers the
        // whole time in which this device works with the unit.
        if (m_mutex) {
            m_mutex->Release();
            m_mutex->Close();
        }
        m_state->NonDelegatingRelease();
    }

    DECLARE_IUNKNOWN
    HRESULT NonDelegatingQueryInterface(REFIID iid, void** object) override {
        // The object has several interface bases, each with its own table of methods. The cast
        // before GetInterface picks the one that belongs to the asked identifier; a plain "this"
        // would not do.
        if (iid == IID_IBasicDevice) {
            return GetInterface(static_cast<IBasicDevice*>(this), object);
        }
        if (iid == IID_IBasicDeviceControl) {
            return GetInterface(static_cast<IBasicDeviceControl*>(this), object);
        }
        if (iid == IID_IBasicPreview) {
            return GetInterface(static_cast<IBasicPreview*>(this), object);
        }
        // IBasicReceive is not named in the class's own list of bases; the cast reaches it through
        // a derived interface, and the same goes for IAdvancedReceive and IBasicTransmit below.
        if (iid == IID_IBasicReceive) {
            return GetInterface(static_cast<IBasicReceive*>(this), object);
        }
        if (iid == IID_IAdvancedReceive) {
            return GetInterface(static_cast<IAdvancedReceive*>(this), object);
        }
        if (iid == IID_IAdvancedReceive2) {
            return GetInterface(static_cast<IAdvancedReceive2*>(this), object);
        }
        if (iid == IID_IBasicTransmit) {
            return GetInterface(static_cast<IBasicTransmit*>(this), object);
        }
        if (iid == IID_IAdvancedTransmit) {
            return GetInterface(static_cast<IAdvancedTransmit*>(this), object);
        }
        if (iid == IID_IMediaInformation) {
            return GetInterface(static_cast<IMediaInformation*>(this), object);
        }
        if (iid == IID_ISpecifyPropertyPages) {
            return GetInterface(static_cast<ISpecifyPropertyPages*>(this), object);
        }
        if (iid == IID_IHdvCamPlugOriginal) {
            return GetInterface(static_cast<IHdvCamPlugOriginal*>(this), object);
        }
        if (iid == IID_IHdvCamPlugOriginal2) {
            return GetInterface(static_cast<IHdvCamPlugOriginal2*>(this), object);
        }
        return CUnknown::NonDelegatingQueryInterface(iid, object);
    }

    // Registers with the event manager (the device works without its events when it is missing) and
    // opens the unit.
    HRESULT Initialise(IMoniker* inner) {
        if (SUCCEEDED(CoCreateInstance(CLSID_CapturePluginEventSource, nullptr, CLSCTX_INPROC_SERVER,
                                       IID_ICapturePluginEventSource, reinterpret_cast<void**>(&m_events)))) {
            m_events->Activate();
            // A cookie of 0 stands for "not registered" and makes the destructor skip Unregister,
            // while the event source itself is still stopped and released.
            if (FAILED(m_events->RegisterCallback(m_state, &m_eventCookie))) {
                m_eventCookie = 0;
            }
        }
        // FinishRequest releases the request's object once it is carried out, so the queue needs a
        // reference of its own besides the caller's.
        inner->AddRef();
        // Sent and not posted: creation waits here for the request thread to bind the filter and
        // probe the signal, and that result decides whether the device is handed out.
        return m_requests.Send(Request{kGroupInternal, kInitialise, 0, 0, inner, {}});
    }

    // IBasicDevice
    HRESULT RegisterNotifyWindow(HWND window, DWORD* cookie) override {
        if (cookie == nullptr) {
            return E_POINTER;
        }
        ICaptureCookieSource* source = nullptr;
        DWORD given = 0;
        // Either failure, no source or no cookie from it, falls back to the device's own counter.
        // Counting starts with the increment, so the stored number is the last one given.
        if (FAILED(CoCreateInstance(CLSID_CaptureCookieSource, nullptr, CLSCTX_INPROC_SERVER,
                                    IID_ICaptureCookieSource, reinterpret_cast<void**>(&source))) ||
            FAILED(source->NewCookie(&given))) {
            given = ++m_state->nextCookie;
        }
        ReleaseIf(source);
        *cookie = given;
        // The cookie is handed out before the window is on the list. The request thread adds it in
        // its turn, so events sent by requests further ahead in the queue do not reach this
        // window.
        m_requests.Post(Request{kGroupDevice, 1, given, 0, nullptr, {}, window});
        return S_OK;
    }
    HRESULT UnregisterNotify(DWORD cookie) override {
        // Unlike the registration this waits, so the cookie is off the list when the call returns.
        m_requests.Send(kGroupDevice, 2, cookie);
        return S_OK;
    }

    // IBasicDeviceControl
    HRESULT DoCommand(LONG code) override {
        const auto command = static_cast<DWORD>(code);
        // The search bit is tested before the range, and the remaining bits are the track:
        // 0x10000123 becomes a kTrackSearch request with the value 0x123.
        if (command & kTrackSearchBit) {
            m_avc.Post(kGroupInternal, kTrackSearch, command & ~kTrackSearchBit);
            return S_OK;
        }
        // The numbers 1 to 13 pass unchanged as the request type of the transport group. S_OK says
        // that the command is queued, not that the unit obeyed.
        if (command >= 1 && command <= 13) {
            m_avc.Post(kGroupTransport, command);
            return S_OK;
        }
        return kUnknownCommand;
    }
    // Items 1 to 3 and 5 answer at once from values already stored in the state. Item 4 asks the
    // unit and blocks until the AV/C thread has answered.
    HRESULT GetState(LONG item, LONG* value) override {
        if (value == nullptr) {
            return E_POINTER;
        }
        switch (item) {
        case 1:
            *value = m_state->transportState;
            return S_OK;
        case 2:
            *value = m_state->mediumState;
            return S_OK;
        case 3:
            *value = m_state->deviceMode;
            return S_OK;
        case 4:
            m_avc.Send(kGroupInternal, kReadPosition);
            // All bits set marks a position that is not known. It has to be caught here, because
            // as a LONG it would reach the caller as -1.
            if (m_state->lastPosition == 0xFFFFFFFFu) {
                return E_FAIL;
            }
            *value = static_cast<LONG>(m_state->lastPosition.load());
            return S_OK;
        case 5:
            if (m_state->kind != kKindHdv) {
                return E_FAIL;
            }
            *value = m_state->hdvVendorState;
            return S_OK;
        default:
            return E_INVALIDARG;
        }
    }
    // Refused while a batch or scan worker runs (its waits see the transport through the poll). Every
    // call queues one status step; switched off, the status becomes unknown.
    HRESULT SetStatusPolingEnable(DWORD enable) override {
        if (m_state->WorkerRunning()) {
            return E_FAIL;
        }
        {
            // A poll the AV/C thread carries out now (under the graph lock) ends before the reset.
            std::lock_guard<std::recursive_mutex> guard(m_state->graphLock);
            // The flag and the reset change under one hold of the graph lock. With the reset
            // outside it, a poll under way could write its findings back over the cleared status.
            m_avc.polling = enable != 0;
            if (enable == 0) {
                m_state->ResetStatus();
                m_state->ForgetCassetteMemory();
            }
        }
        m_avc.Post(kGroupInternal, kStatusStep);
        return S_OK;
    }
    HRESULT GetTimecode(CAPTURE_TIMECODE* timecode) override {
        if (timecode == nullptr) {
            return E_POINTER;
        }
        const CAPTURE_TIMECODE now = m_state->Timecode();
        // ForgetTimecode stores 0xFFFFFFFF as the frame count, which lands above this bound. The
        // caller's structure is left untouched in that case.
        if (now.dwFrames > 0x8FFFFFFu) {
            return E_FAIL; // not known
        }
        *timecode = now;
        return S_OK;
    }

    // IBasicPreview: the settings every graph's preview branch reads.
    HRESULT SetOwner(HWND owner) override {
        // Carried out on the caller's thread under the graph-change lock instead of through the
        // queue, so the new owner is already applied to an existing graph on return.
        m_state->SetOwner(owner);
        return S_OK;
    }
    HRESULT SetRect(const RECT* rect) override {
        if (rect == nullptr) {
            return E_POINTER;
        }
        // Two coordinates share one 64-bit value, the first in the low half. The cast to 32
        // unsigned bits stops a negative one from spilling its sign into the other half: left -1
        // and top 2 give 0x00000002FFFFFFFF, which CarryPreview splits again.
        return Post(kGroupPreview, 7,
                    uint64_t{static_cast<uint32_t>(rect->left)} | uint64_t{static_cast<uint32_t>(rect->top)} << 32,
                    uint64_t{static_cast<uint32_t>(rect->right)} |
                        uint64_t{static_cast<uint32_t>(rect->bottom)} << 32);
    }
    HRESULT SetVisible(LONG how) override { return Post(kGroupPreview, 5, static_cast<uint64_t>(how)); }
    HRESULT SetVolume(ULONG volume) override { return Post(kGroupPreview, 8, volume); }

    // IBasicReceive and IAdvancedReceive: requests of the receive graph.
    HRESULT Create() override { return Post(kGroupReceive, 1); }
    // The folder ends in a separator, so that the name follows it.
    HRESULT SetFolder(LPCOLESTR folder) override {
        if (folder == nullptr) {
            return E_INVALIDARG;
        }
        std::u16string text(folder);
        // Either kind of slash counts as an ending. "D:\clips" becomes "D:\clips/", "D:\clips\"
        // stays as it is, and an empty folder becomes "/".
        if (text.empty() || (text.back() != u'/' && text.back() != u'\\')) {
            text += u'/';
        }
        return PostText(kGroupReceive, 2, std::move(text), 0);
    }
    HRESULT SetFileName(LPCOLESTR pattern, LONG firstNumber) override {
        if (pattern == nullptr) {
            return E_INVALIDARG;
        }
        return PostText(kGroupReceive, 3, pattern, static_cast<uint32_t>(firstNumber));
    }
    HRESULT SetSplitCondition(DWORD bits) override { return Post(kGroupReceive, 4, bits); }
    // Checked here: the formats of the unit's kind and field rate.
    HRESULT SetCaptureFormat(LONG count, const GUID* formats) override {
        // One fitting format in the list is enough, and the first one found ends the search. An
        // empty or missing list fails just like a list without a match.
        if (count <= 0 || formats == nullptr) {
            return E_FAIL;
        }
        const bool fields50 = m_state->fields50 != 0;
        const bool microMv = m_state->kind == kKindMicroMv;
        for (LONG i = 0; i < count; ++i) {
            const GUID& format = formats[i];
            // The HDV formats are judged by the field rate: with fields50 set PAL fits, otherwise
            // NTSC. A MICROMV unit also takes either MICROMV format, whatever the rate.
            if ((format == CAPTURE_FORMAT_HDV_NTSC && !fields50) ||
                (format == CAPTURE_FORMAT_HDV_PAL && fields50) ||
                (microMv &&
                 (format == CAPTURE_FORMAT_MICROMV_NTSC || format == CAPTURE_FORMAT_MICROMV_PAL))) {
                return Post(kGroupReceive, 9);
            }
        }
        return E_FAIL;
    }
    HRESULT CaptureStart() override { return Post(kGroupReceive, 5); }
    HRESULT CaptureStop() override { return Post(kGroupReceive, 6); }
    // The answer is what the request thread's tick last saw, so it can lag behind the stream by a
    // tick.
    HRESULT IsStreamRunning(LONG* running) override {
        if (running == nullptr) {
            return E_POINTER;
        }
        *running = m_state->streamRunning ? 1 : 0;
        return S_OK;
    }
    HRESULT SetSplitFileSize(ULONGLONG bytes) override { return Post(kGroupReceive, 7, bytes); }
    HRESULT SetDiskReserveSize(ULONGLONG bytes) override { return Post(kGroupReceive, 8, bytes); }
    // Runs on the caller's thread and not through the queue, because it fills the caller's buffers
    // and has to return the outcome.
    HRESULT GetCurrentPicture(DWORD* timeCode, LONG width, LONG height, BYTE* buffer, DWORD* size) override {
        return m_state->GetCurrentPicture(timeCode, width, height, buffer, size);
    }
    HRESULT CreateAdvancedReceive() override { return Post(kGroupAdvancedReceive, 1); }
    HRESULT AddBatchCaptureItem(DWORD start, DWORD end, LPCOLESTR name, LONG number) override {
        // Start and end travel in one value, start in the high half: 0x10 and 0x20 give
        // 0x0000001000000020. The number counts only together with a name and is sent as 0 without
        // one.
        Request request{kGroupAdvancedReceive, 65537, uint64_t{start} << 32 | end,
                        name != nullptr ? static_cast<uint32_t>(number) : 0u, nullptr, {}};
        if (name != nullptr) {
            request.text = name;
        }
        m_requests.Post(std::move(request));
        return S_OK;
    }
    HRESULT BatchCaptureStart() override { return Post(kGroupAdvancedReceive, 65538); }
    HRESULT BatchCaptureAbort() override { return Post(kGroupAdvancedReceive, 65539); }

    // IBasicTransmit and IAdvancedTransmit: requests of the transmit graph.
    HRESULT Create(LPCOLESTR file) override {
        // A null file becomes an empty text, which CarryTransmit takes as "no first file", so the
        // graph can be created before files are added.
        return PostText(kGroupTransmit, 1, file != nullptr ? std::u16string(file) : std::u16string(), 0);
    }
    HRESULT TransmitStart() override { return Post(kGroupTransmit, 16); }
    HRESULT TransmitAbort() override { return Post(kGroupTransmit, 17); }
    HRESULT SetBlank(DWORD start, DWORD end) override { return Post(kGroupTransmit, 18, start, end); }
    HRESULT CreateAdvancedTransmit() override { return Post(kGroupAdvancedTransmit, 1); }
    HRESULT AddTransmitFile(LPCOLESTR file, DWORD addType, DWORD, DWORD) override {
        if (file == nullptr) {
            return E_INVALIDARG;
        }
        return PostText(kGroupAdvancedTransmit, 65553, file, addType);
    }

    // IMediaInformation: MICROMV units answer from their cassette memory (the capture library's
    // reader), HDV units list the recordings of their last scan.
    HRESULT GetTapeID(ULONGLONG* id) override {
        if (id == nullptr) {
            return E_POINTER;
        }
        // A copy taken under the cassette lock, so the flag and the number belong to the same
        // reading. Until a poll has read the memory the caller is told to ask again.
        const DeviceObject::CassetteState cassette = m_state->Cassette();
        if (!cassette.read) {
            return CAPTURE_E_PENDING;
        }
        *id = cassette.tapeId;
        return S_OK;
    }
    HRESULT GetLastRecID(DWORD* id) override {
        if (id == nullptr) {
            return E_POINTER;
        }
        const DeviceObject::CassetteState cassette = m_state->Cassette();
        if (!cassette.read) {
            return CAPTURE_E_PENDING;
        }
        *id = cassette.lastRecording;
        return S_OK;
    }
    HRESULT ReadMIC() override {
        ICassetteMemoryReader* reader = m_state->CassetteReader();
        if (reader == nullptr) {
            return E_FAIL;
        }
        // The reader was fetched just to learn whether there is one. CassetteReader hands it out
        // with a reference, which has to go back before the reading is left to the AV/C thread.
        reader->Release();
        m_avc.Post(kGroupMedia, 1);
        return S_OK;
    }
    HRESULT GetCassetteLabel(LPOLESTR* label) override {
        if (label == nullptr) {
            return E_POINTER;
        }
        *label = nullptr;
        ICassetteMemoryReader* reader = m_state->CassetteReader();
        if (reader == nullptr) {
            return E_FAIL;
        }
        // The reference held here keeps the reader object alive even if ReleaseFilter drops the
        // state's own one during the call.
        const HRESULT hr = reader->GetLabel(label);
        reader->Release();
        return hr;
    }
    HRESULT IsCleaningTape(BOOL* cleaning) override {
        if (cleaning == nullptr) {
            return E_POINTER;
        }
        ICassetteMemoryReader* reader = m_state->CassetteReader();
        if (reader == nullptr) {
            return E_FAIL;
        }
        const HRESULT hr = reader->IsCleaningTape(cleaning);
        reader->Release();
        return hr;
    }
    HRESULT GetRecInfoCount(LONG* count) override {
        if (count == nullptr) {
            return E_POINTER;
        }
        *count = 0;
        // Only a MICROMV unit gets a reader, so having one decides which source is counted.
        // Without one, an HDV unit counts the entries of its scan.
        if (ICassetteMemoryReader* reader = m_state->CassetteReader()) {
            WORD records = 0;
            const HRESULT hr = reader->GetRecordCount(&records);
            reader->Release();
            *count = records;
            return hr;
        }
        if (m_state->kind != kKindHdv) {
            return E_FAIL;
        }
        *count = static_cast<LONG>(m_state->ScanEntries().size());
        return S_OK;
    }
    HRESULT GetRecInfo(LONG wanted, IMediaRecInfo** infos, LONG* fetched) override {
        if (infos == nullptr || fetched == nullptr) {
            return E_POINTER;
        }
        *fetched = 0;
        std::vector<RecordingInfo> recordings;
        if (ICassetteMemoryReader* reader = m_state->CassetteReader()) {
            DWORD count = 0;
            CassetteRecord* records = nullptr;
            const HRESULT hr = reader->GetRecords(&count, &records);
            reader->Release();
            if (FAILED(hr)) {
                return hr;
            }
            // The titles are separate allocations inside the records, so each is freed after its
            // record has been converted, and the array itself comes last.
            for (DWORD i = 0; i < count; ++i) {
                recordings.push_back(RecordingOfCassetteRecord(records[i]));
                CoTaskMemFree(records[i].title);
            }
            CoTaskMemFree(records);
        } else if (m_state->kind == kKindHdv) {
            const std::vector<HdvScanEntry> entries = m_state->ScanEntries();
            for (size_t i = 0; i < entries.size(); ++i) {
                // The entry's place in the scan list is passed along as its number, starting with
                // 0.
                recordings.push_back(RecordingOfScanEntry(entries[i], static_cast<uint32_t>(i)));
            }
        } else {
            return E_FAIL;
        }
        // The smaller of wish and stock: asking for 5 with 3 recordings gives 3. A wish of 0 or
        // below gives none, and the call still succeeds with *fetched at 0.
        const size_t count = std::min<size_t>(wanted > 0 ? static_cast<size_t>(wanted) : 0, recordings.size());
        for (size_t i = 0; i < count; ++i) {
            // If one object fails, those already made stay in the array and *fetched tells how
            // many the caller has to release. A failure at index 2 leaves it at 2.
            const HRESULT hr = CreateMediaRecInfo(std::move(recordings[i]), &infos[i]);
            if (FAILED(hr)) {
                return hr;
            }
            *fetched = static_cast<LONG>(i + 1);
        }
        return S_OK;
    }
    HRESULT ScanTape(DWORD bits) override { return Post(kGroupMedia, 2, bits); }
    HRESULT ScanAbort() override { return Post(kGroupMedia, 3); }

    // ISpecifyPropertyPages: the settings page.
    HRESULT GetPages(CAUUID* pages) override {
        if (pages == nullptr) {
            return E_POINTER;
        }
        // COM's rule for CAUUID: the array comes from the task allocator, because the caller frees
        // it with CoTaskMemFree.
        pages->pElems = static_cast<GUID*>(CoTaskMemAlloc(sizeof(GUID)));
        if (pages->pElems == nullptr) {
            pages->cElems = 0;
            return E_OUTOFMEMORY;
        }
        pages->cElems = 1;
        pages->pElems[0] = CLSID_M2TSDevicePropertyPage;
        return S_OK;
    }

    // IHdvCamPlugOriginal and IHdvCamPlugOriginal2: the preview's decode settings.
    HRESULT GetVideoDecodeProperty(LONG* value) override {
        if (value == nullptr) {
            return E_POINTER;
        }
        uint32_t parameter = 0;
        uint32_t deinterlace = 0;
        m_state->DecodeSettings(parameter, deinterlace);
        *value = static_cast<LONG>(parameter);
        return S_OK;
    }
    HRESULT GetVideoDecodeProperty(LONG* value, BOOL* deinterlace) override {
        // Only the value is required here; a caller that passes no place for the deinterlace flag
        // still gets the parameter.
        if (value == nullptr) {
            return E_POINTER;
        }
        uint32_t parameter = 0;
        uint32_t flag = 0;
        m_state->DecodeSettings(parameter, flag);
        *value = static_cast<LONG>(parameter);
        if (deinterlace != nullptr) {
            *deinterlace = flag != 0 ? TRUE : FALSE;
        }
        return S_OK;
    }
    // The older form has no word on deinterlacing and switches it on, even if the longer form had
    // switched it off before.
    HRESULT SetVideoDecodeProperty(LONG value) override { return SetVideoDecodeProperty(value, TRUE); }
    HRESULT SetVideoDecodeProperty(LONG value, BOOL deinterlace) override {
        return Post(kGroupReceive, 10, static_cast<uint64_t>(static_cast<uint32_t>(value)),
                    deinterlace ? 1 : 0);
    }

private:
    // S_OK means that the request is queued. There is no reply attached, so the result of carrying
    // it out does not come back to the caller.
    HRESULT Post(uint32_t group, uint32_t type, uint64_t value = 0, uint64_t second = 0) {
        m_requests.Post(Request{group, type, value, second, nullptr, {}});
        return S_OK;
    }
    // For requests that carry a text. The caller's string is copied into the request, since its
    // buffer may be gone by the time the thread reads it.
    HRESULT PostText(uint32_t group, uint32_t type, std::u16string text, uint64_t value) {
        Request request{group, type, value, 0, nullptr, {}};
        request.text = std::move(text);
        m_requests.Post(std::move(request));
        return S_OK;
    }

    std::unique_ptr<Os::RecursiveNamedMutex> m_mutex;
    // Counted by reference and not owned outright, because the event manager is given the same
    // object as its callback. It must stay declared ahead of the two threads, which are built from
    // it.
    DeviceObject* m_state;
    RequestThread m_requests;
    AvcCommandThread m_avc;
    ICapturePluginEventSource* m_events = nullptr;
    DWORD m_eventCookie = 0;
};

} // namespace

HRESULT CreateDevice(IMoniker* inner, const std::u16string& innerName,
                     std::unique_ptr<Os::RecursiveNamedMutex> mutex, REFIID iid, void** object) {
    if (object == nullptr) {
        return E_POINTER;
    }
    *object = nullptr;
    // The mutex passes to the device here, so from now on it is given up by the device's
    // destructor, also when creation fails below.
    auto* device = new (std::nothrow) CM2TSDevice(innerName, std::move(mutex));
    if (device == nullptr) {
        return E_OUTOFMEMORY;
    }
    // Holds the device through the steps below, so that releasing the asked interface on failure
    // does not destroy it halfway.
    device->NonDelegatingAddRef();
    void* asked = nullptr;
    // The interface is asked for before the unit is opened, so an unsupported identifier fails
    // without touching the unit.
    HRESULT hr = device->NonDelegatingQueryInterface(iid, &asked);
    if (SUCCEEDED(hr)) {
        hr = device->Initialise(inner);
    }
    if (FAILED(hr)) {
        if (asked != nullptr) {
            static_cast<IUnknown*>(asked)->Release();
        }
        device->NonDelegatingRelease(); // the device goes, and its mutex with it
        return hr;
    }
    *object = asked;
    // Gives back the building reference; the one behind the returned interface is left to the
    // caller.
    device->NonDelegatingRelease();
    return S_OK;
}

} // namespace Velmora::HdvCamPlug
