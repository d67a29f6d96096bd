// The AV/C tape-subunit driver: the units the tape back end offers as device filters of the video
// input category, their external-device interfaces over the back end, a line per driver call in the
// unit's log, and the unit's scripted arrival, removal and power events.
#include "CaptureClasses.h"
#include "CaptureLibrary/AvcTapeDriver.h"

#include "COM/ModuleLoader.h"
#include "COM/TaskMemory.h"
#include "FilterGraph/BaseFilter.h"
#include "FilterGraph/InputPin.h"
#include "FilterGraph/OutputPin.h"
#include "FilterGraph/DeviceStandIns.h"
#include "FilterGraph/Sync.h"
#include "FilterGraph/Uuids.h"

#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <new>
#include <thread>

namespace Velmora {

namespace {

// The filter's class: the driver's, for the property bag's "CLSID".
constexpr CLSID CLSID_AvcTapeFilter{
    0xB8A7F9C2, 0x5D1E, 0x4F36, {0x9A, 0x41, 0x27, 0x6C, 0x0E, 0x83, 0xD5, 0x19}};

// One unit while the back end offers it: its description, whether it is away (removed and not yet
// back), its log and the thread that plays its events.
class AvcUnit {
public:
    AvcUnit(AvcTapeUnitInfo info, std::u16string displayName)
        : m_info(std::move(info)), m_displayName(std::move(displayName)) {
        if (!m_info.logPath.empty()) {
            m_log.open(m_info.logPath, std::ios::app);
        }
    }
    AvcUnit(const AvcUnit&) = delete;
    AvcUnit& operator=(const AvcUnit&) = delete;
    // Ends an event wait at once instead of at its scheduled time, then joins, because destroying
    // a std::thread that is still joinable terminates the process. The flag is set under the lock
    // so that the waiting thread cannot miss it between testing the condition and going to sleep.
    ~AvcUnit() {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_stopping = true;
        }
        m_wake.notify_all();
        if (m_events.joinable()) {
            m_events.join();
        }
    }

    const AvcTapeUnitInfo& Info() const { return m_info; }
    AvcTapeBackEnd& Tape() const { return *m_info.tape; }
    // Takes m_lock on each call, so it must not be called by code that already holds it;
    // std::mutex is not recursive.
    bool Away() {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_away;
    }
    // Filters, the stream side and the event thread may log at the same time, so each line is
    // written whole under its own lock. The flush makes a line readable in the file as soon as the
    // call is over. A unit without a log path never opens the file and its lines are dropped.
    void Log(const std::string& line) {
        std::lock_guard<std::mutex> guard(m_logLock);
        if (m_log.is_open()) {
            m_log << line << '\n';
            m_log.flush();
        }
    }
    // The first bind starts the unit's events.
    void Bound() {
        std::lock_guard<std::mutex> guard(m_lock);
        // A finished thread stays joinable until it is joined, so this test also keeps a later
        // bind from playing the events a second time. A unit without scripted events gets no
        // thread.
        if (!m_events.joinable() && !m_info.events.empty()) {
            m_events = std::thread([this] { PlayEvents(); });
        }
    }

private:
    void PlayEvents() {
        // Event times are offsets from this one moment, not gaps between events: entries at 5000
        // and 8000 ms fire 5 and 8 seconds after the first bind. An entry whose time has already
        // passed fires at once, so the list's order decides the order of events.
        const auto bound = std::chrono::steady_clock::now();
        for (const auto& [atMs, code] : m_info.events) {
            {
                std::unique_lock<std::mutex> lock(m_lock);
                // The predicate form returns true only when the unit is being destroyed; reaching
                // the deadline returns false and the event goes ahead.
                if (m_wake.wait_until(lock, bound + std::chrono::milliseconds(atMs),
                                      [this] { return m_stopping; })) {
                    return;
                }
                // Code 2 takes the unit away and code 1 brings it back; other codes leave the
                // state as it was and are only logged and passed on.
                m_away = code == 2 ? true : code == 1 ? false : m_away;
            }
            Log("event " + std::to_string(code));
            // Raised after m_away has changed and with m_lock released: a callback that lists the
            // devices or binds one sees the new state, and its calls to Away() do not block on
            // this thread.
            CaptureInternal::RaiseDriverDeviceEvent(m_displayName, code);
        }
    }

    AvcTapeUnitInfo m_info;
    std::u16string m_displayName;
    // Guards m_away, m_stopping and the starting of m_events. The log has a separate lock, so
    // writing to the file does not hold up a caller of Away().
    std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_away = false;
    bool m_stopping = false;
    std::thread m_events;
    std::mutex m_logLock;
    std::ofstream m_log;
};

// Formats a frame for the log: the bytes 01 20 78 become "avc 01 20 78". The four-character buffer
// holds exactly a space, two digits and the terminator.
std::string HexBytes(const uint8_t* bytes, LONG length) {
    std::string text = "avc";
    char hex[4];
    for (LONG i = 0; i < length; ++i) {
        std::snprintf(hex, sizeof hex, " %02X", bytes[i]);
        text += hex;
    }
    return text;
}

// A transport mode and the DoCommand code that leads to it (the back end's transport state 6 to 13
// is the command of the same number: rewinding, winding forward and the shuttle speeds).
struct ModeCommand {
    LONG mode;
    int command;
};
// Read in both directions: put_Mode looks up a command by mode, get_Mode a mode by transport
// state. Commands 1 to 3 are not transport state numbers, so get_Mode must skip those rows.
constexpr ModeCommand kModes[] = {
    {ED_MODE_PLAY, 1},
    {ED_MODE_FREEZE, 2},
    {ED_MODE_STOP, 3},
    {ED_MODE_REW, 6},
    {ED_MODE_FF, 7},
    {ED_MODE_PLAY_FASTEST_FWD, 8},
    {ED_MODE_PLAY_SLOWEST_FWD, 9},
    {ED_MODE_PLAY_FASTEST_REV, 10},
    {ED_MODE_PLAY_SLOWEST_REV, 11},
    {ED_MODE_STEP_FWD, 12},
    {ED_MODE_STEP_REV, 13},
};

// The unit's transport stream on the filter's output pin: while the filter is active, a thread of
// the pin takes what the back end sent and delivers it in samples of whole 188-byte packets.
class CAvcStreamPin final : public CBaseOutputPin {
public:
    // Together these make the preferred sample 188 * 256 = 48128 bytes. Stream cuts on multiples
    // of kPacket, so a sample never begins or ends inside a packet, provided the pending bytes
    // start on a packet boundary.
    static constexpr LONG kPacket = 188;
    static constexpr LONG kSamplePackets = 256;

    CAvcStreamPin(CBaseFilter* filter, CCritSec* lock, HRESULT* hr, std::shared_ptr<AvcUnit> unit)
        : CBaseOutputPin(u"AV/C tape stream", filter, lock, hr, u"MPEG2 TS Out"), m_unit(std::move(unit)) {}
    // Joins the thread while this class's members still exist, since the thread uses the lock, the
    // condition and the unit. It does nothing more when Inactive has already stopped it.
    ~CAvcStreamPin() override { StopStreaming(); }

    HRESULT CheckMediaType(const CMediaType* type) override {
        return type->majortype == MEDIATYPE_Stream && type->subtype == MEDIASUBTYPE_MPEG2_TRANSPORT ? S_OK
                                                                                                   : S_FALSE;
    }
    // One type is offered, at position 0, and it is the same type that CheckMediaType accepts; the
    // two must be changed together.
    HRESULT GetMediaType(int position, CMediaType* type) override {
        if (position < 0) {
            return E_INVALIDARG;
        }
        if (position > 0) {
            return VFW_S_NO_MORE_ITEMS;
        }
        type->InitMediaType();
        type->majortype = MEDIATYPE_Stream;
        type->subtype = MEDIASUBTYPE_MPEG2_TRANSPORT;
        type->bFixedSizeSamples = FALSE;
        type->lSampleSize = kPacket;
        return S_OK;
    }
    HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) override {
        ALLOCATOR_PROPERTIES wanted = *request;
        // The incoming request is only ever raised: a request for 4 buffers becomes 16, one for 32
        // stays 32.
        wanted.cBuffers = std::max<LONG>(wanted.cBuffers, 16);
        wanted.cbBuffer = std::max<LONG>(wanted.cbBuffer, kPacket * kSamplePackets);
        wanted.cbAlign = std::max<LONG>(wanted.cbAlign, 1);
        ALLOCATOR_PROPERTIES actual{};
        const HRESULT hr = allocator->SetProperties(&wanted, &actual);
        // The allocator may grant less than was asked. Smaller buffers are accepted down to one
        // packet; below that Stream would round the room down to zero and its inner loop would
        // never advance.
        return FAILED(hr) ? hr : actual.cbBuffer < kPacket ? E_FAIL : S_OK;
    }
    HRESULT Active() override {
        const HRESULT hr = CBaseOutputPin::Active();
        // An unconnected pin activates without a thread. The joinable test matters because
        // assigning to a std::thread that is still running terminates the process. Clearing
        // m_stopping before the start lets the pin run again after an earlier stop.
        if (SUCCEEDED(hr) && IsConnected() && !m_thread.joinable()) {
            m_stopping = false;
            m_thread = std::thread([this] { Stream(); });
        }
        return hr;
    }
    HRESULT Inactive() override {
        StopStreaming();
        return CBaseOutputPin::Inactive();
    }

private:
    // Can be called repeatedly and without a thread having been started: the flag is simply set
    // again and the join skipped.
    void StopStreaming() {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_stopping = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable()) {
            m_thread.join();
        }
    }
    // Every 10 ms what the unit sent since; the first sample after a start is a discontinuity.
    void Stream() {
        // Carries an incomplete packet over to the next round. With 500 bytes pending, 376 are
        // delivered as two packets and 124 stay at the front.
        std::vector<uint8_t> pending;
        bool first = true;
        std::unique_lock<std::mutex> lock(m_lock);
        while (!m_wake.wait_for(lock, std::chrono::milliseconds(10), [this] { return m_stopping; })) {
            // The lock is given up while fetching and delivering, which can take long, so
            // StopStreaming can set its flag meanwhile. It is taken again at the end of the round
            // because the wait needs it.
            lock.unlock();
            // While the unit is away nothing is fetched, but the thread keeps running, so the
            // stream goes on without a restart once the unit is back.
            if (!m_unit->Away()) {
                m_unit->Tape().Stream(pending);
            }
            size_t sent = 0;
            while (pending.size() - sent >= static_cast<size_t>(kPacket)) {
                IMediaSample* sample = nullptr;
                if (FAILED(GetDeliveryBuffer(&sample, nullptr, nullptr, 0))) {
                    sent = pending.size(); // stopping: what is left is dropped
                    break;
                }
                BYTE* buffer = nullptr;
                sample->GetPointer(&buffer);
                // Rounds the buffer down to whole packets: one of 1000 bytes is used for 940.
                const LONG room = sample->GetSize() / kPacket * kPacket;
                // The smaller of the room and the whole packets left. With 60000 bytes pending and
                // full-size buffers, the first sample takes 48128, the second 11844, and 28 bytes
                // remain.
                const LONG length = static_cast<LONG>(
                    std::min<size_t>(static_cast<size_t>(room), (pending.size() - sent) / kPacket * kPacket));
                std::memcpy(buffer, pending.data() + sent, static_cast<size_t>(length));
                sample->SetActualDataLength(length);
                sample->SetDiscontinuity(first);
                first = false;
                Deliver(sample);
                // Gives back the reference from GetDeliveryBuffer; without it the sample would
                // never return to the allocator and the pool would run dry.
                sample->Release();
                sent += static_cast<size_t>(length);
            }
            // Removes what was sent in one step after the loop, rather than shifting the vector
            // for each sample.
            pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(sent));
            lock.lock();
        }
    }

    std::shared_ptr<AvcUnit> m_unit;
    std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_stopping = false;
    std::thread m_thread;
};

// What the unit is sent (a transmit's source packets): appended to the unit's "received" file.
class CAvcReceivePin final : public CRenderedInputPin {
public:
    CAvcReceivePin(CBaseFilter* filter, CCritSec* lock, HRESULT* hr, std::shared_ptr<AvcUnit> unit)
        : CRenderedInputPin(u"AV/C tape input", filter, lock, hr, u"MPEG2 TS In"), m_unit(std::move(unit)) {}
    HRESULT CheckMediaType(const CMediaType* type) override {
        return type->majortype == MEDIATYPE_Stream && type->subtype == MEDIASUBTYPE_MPEG2_TRANSPORT ? S_OK
                                                                                                   : S_FALSE;
    }
    HRESULT Receive(IMediaSample* sample) override {
        // Anything but S_OK, including a success code such as S_FALSE, is handed back unchanged
        // and the sample is not written.
        const HRESULT hr = CheckStreaming();
        if (hr != S_OK) {
            return hr;
        }
        BYTE* data = nullptr;
        if (sample == nullptr || FAILED(sample->GetPointer(&data))) {
            return E_POINTER;
        }
        if (m_unit->Away()) {
            return E_FAIL;
        }
        const std::string& path = m_unit->Info().receivedPath;
        if (!path.empty()) {
            // Opened, appended to and closed for each sample, so the file holds the data of every
            // Receive that wrote to it without a closing step. Without a path the sample is
            // accepted and discarded.
            std::ofstream(path, std::ios::binary | std::ios::app)
                .write(reinterpret_cast<const char*>(data), sample->GetActualDataLength());
        }
        return S_OK;
    }

private:
    std::shared_ptr<AvcUnit> m_unit;
};

// The device filter of one unit. Its methods hold no device state of their own apart from the
// cassette memory last read: they log the call, check that the unit is there and ask the back end
// through the shared AvcUnit. Several filters can therefore share one unit, and a filter keeps
// working against its unit after the driver has dropped it from the list.
class CAvcTapeFilter final : public CBaseFilter,
                             public IAMExtTransport,
                             public IAMExtDevice,
                             public IAMTimecodeReader,
                             public IAvcCassetteMemory {
public:
    CAvcTapeFilter(std::shared_ptr<AvcUnit> unit, HRESULT* hr)
        : CBaseFilter(u"AV/C tape subunit", nullptr, &m_filterLock, CLSID_AvcTapeFilter),
          m_unit(unit), m_pin(this, &m_filterLock, hr, unit), m_input(this, &m_filterLock, hr, unit) {}

    DECLARE_IUNKNOWN
    HRESULT NonDelegatingQueryInterface(REFIID iid, void** object) override {
        // The class has several COM bases, each with its own vtable, so each interface needs the
        // cast to its own base; a pointer to the filter itself would not do.
        if (iid == IID_IAMExtTransport) {
            return GetInterface(static_cast<IAMExtTransport*>(this), object);
        }
        if (iid == IID_IAMExtDevice) {
            return GetInterface(static_cast<IAMExtDevice*>(this), object);
        }
        if (iid == IID_IAMTimecodeReader) {
            return GetInterface(static_cast<IAMTimecodeReader*>(this), object);
        }
        if (iid == IID_IAvcCassetteMemory) {
            return GetInterface(static_cast<IAvcCassetteMemory*>(this), object);
        }
        return CBaseFilter::NonDelegatingQueryInterface(iid, object);
    }
    int GetPinCount() override { return 2; }
    CBasePin* GetPin(int n) override {
        return n == 0 ? static_cast<CBasePin*>(&m_pin) : n == 1 ? static_cast<CBasePin*>(&m_input) : nullptr;
    }

    // IAMExtDevice and IAMExtTransport's capability (the same question).
    HRESULT GetCapability(LONG capability, LONG* value, double* number) override {
        // Logged before the arguments and the unit's presence are checked, so the log also shows
        // calls that fail.
        m_unit->Log("GetCapability " + std::to_string(capability));
        if (value == nullptr) {
            return E_POINTER;
        }
        if (number != nullptr) {
            *number = 0;
        }
        if (Away()) {
            return E_FAIL;
        }
        if (capability != ED_DEVTYPE) {
            return E_NOTIMPL;
        }
        *value = m_unit->Info().vcr ? ED_DEVTYPE_VCR : ED_DEVTYPE_CAMERA;
        return S_OK;
    }
    HRESULT get_ExternalDeviceID(LPOLESTR* id) override {
        m_unit->Log("get_ExternalDeviceID");
        if (id == nullptr) {
            return E_POINTER;
        }
        // The result is not text in spite of its type: it is the eight bytes of the EUI-64 with no
        // terminator, in task memory the caller frees. The call does not look at Away(), so the id
        // can be had after a removal.
        auto* bytes = static_cast<uint8_t*>(CoTaskMemAlloc(8));
        if (bytes == nullptr) {
            return E_OUTOFMEMORY;
        }
        std::memcpy(bytes, m_unit->Info().eui64.data(), 8);
        *id = reinterpret_cast<LPOLESTR>(bytes);
        return S_OK;
    }
    HRESULT get_ExternalDeviceVersion(LPOLESTR*) override { return E_NOTIMPL; }
    HRESULT put_DevicePower(LONG) override { return E_NOTIMPL; }
    HRESULT get_DevicePower(LONG*) override { return E_NOTIMPL; }
    HRESULT Calibrate(void*, LONG, LONG*) override { return E_NOTIMPL; }
    HRESULT put_DevicePort(LONG) override { return E_NOTIMPL; }
    HRESULT get_DevicePort(LONG*) override { return E_NOTIMPL; }

    // IAMExtTransport
    HRESULT put_MediaState(LONG) override { return E_NOTIMPL; }
    HRESULT get_MediaState(LONG*) override { return E_NOTIMPL; }
    HRESULT put_LocalControl(LONG) override { return E_NOTIMPL; }
    HRESULT get_LocalControl(LONG*) override { return E_NOTIMPL; }
    HRESULT GetStatus(LONG item, LONG* value) override {
        m_unit->Log("GetStatus " + std::to_string(item));
        if (value == nullptr) {
            return E_POINTER;
        }
        if (Away()) {
            return E_FAIL;
        }
        switch (item) {
        case ED_MEDIA_TYPE:
            *value = m_unit->Tape().HasCassette() ? ED_MEDIA_DVC : ED_MEDIA_NOT_PRESENT;
            return S_OK;
        case ED_RECORD_INHIBIT:
            *value = 0;
            return S_OK;
        default:
            return E_NOTIMPL; // no removal event handle: the event manager tells of removals
        }
    }
    HRESULT GetTransportBasicParameters(LONG parameter, LONG* value, LPOLESTR* data) override {
        if (parameter != ED_RAW_EXT_DEV_CMD) {
            m_unit->Log("GetTransportBasicParameters " + std::to_string(parameter));
            return E_NOTIMPL;
        }
        // For a raw command `value` is the frame's length in bytes and `data` is the frame itself,
        // not a pointer to a string. At least 3 bytes are required because Answer reads frame[1]
        // and frame[2].
        if (value == nullptr || data == nullptr || *value < 3 || *value > 512) {
            return E_INVALIDARG;
        }
        auto* frame = reinterpret_cast<uint8_t*>(data);
        m_unit->Log(HexBytes(frame, *value));
        if (Away()) {
            return E_FAIL;
        }
        // The back end gets the frame first; a false result leaves it to Answer, whose response
        // code replaces byte 0. S_OK only says that the frame was answered, so the caller must
        // read byte 0 to see whether the unit accepted the command.
        if (!m_unit->Tape().Raw(frame, *value)) {
            frame[0] = Answer(frame, *value);
        }
        return S_OK;
    }
    HRESULT SetTransportBasicParameters(LONG, LONG, LPCOLESTR) override { return E_NOTIMPL; }
    HRESULT GetTransportVideoParameters(LONG, LONG*) override { return E_NOTIMPL; }
    HRESULT SetTransportVideoParameters(LONG, LONG) override { return E_NOTIMPL; }
    HRESULT GetTransportAudioParameters(LONG, LONG*) override { return E_NOTIMPL; }
    HRESULT SetTransportAudioParameters(LONG, LONG) override { return E_NOTIMPL; }
    HRESULT put_Mode(LONG mode) override {
        m_unit->Log("put_Mode " + std::to_string(mode));
        if (Away()) {
            return E_FAIL;
        }
        for (const ModeCommand& entry : kModes) {
            if (entry.mode == mode) {
                // E_FAIL means the back end refused a known command; a mode that is not in the
                // table never reaches the back end.
                return m_unit->Tape().Command(entry.command) ? S_OK : E_FAIL;
            }
        }
        return E_NOTIMPL; // the unit does not record
    }
    HRESULT get_Mode(LONG* mode) override {
        m_unit->Log("get_Mode");
        if (mode == nullptr) {
            return E_POINTER;
        }
        if (Away() || !m_unit->Tape().HasCassette()) {
            return E_FAIL;
        }
        // Read once, so that all the comparisons below judge the same state even if the tape
        // changes meanwhile. A state that matches none of them is reported as stop.
        const int transport = m_unit->Tape().Transport();
        *mode = ED_MODE_STOP;
        if (transport == CAPTURE_TRANSPORT_PLAY) {
            *mode = ED_MODE_PLAY;
        } else if (transport == CAPTURE_TRANSPORT_PAUSE) {
            *mode = ED_MODE_FREEZE;
        } else {
            for (const ModeCommand& entry : kModes) {
                // The lower bound keeps out the play, freeze and stop rows, whose command numbers
                // mean something else as transport states.
                if (entry.command >= CAPTURE_TRANSPORT_REWIND && entry.command == transport) {
                    *mode = entry.mode;
                }
            }
        }
        return S_OK;
    }

    // IAMTimecodeReader
    HRESULT GetTCRMode(LONG, LONG*) override { return E_NOTIMPL; }
    HRESULT SetTCRMode(LONG, LONG) override { return E_NOTIMPL; }
    HRESULT put_VITCLine(LONG) override { return E_NOTIMPL; }
    HRESULT get_VITCLine(LONG*) override { return E_NOTIMPL; }
    HRESULT GetTimecode(TIMECODE_SAMPLE* sample) override {
        if (sample == nullptr) {
            return E_POINTER;
        }
        // dwFlags is an input here: it selects which counter is read, and must be set by the
        // caller before the call.
        m_unit->Log("GetTimecode " + std::to_string(sample->dwFlags));
        if (Away() || !m_unit->Tape().HasCassette()) {
            return E_FAIL;
        }
        if (sample->dwFlags == static_cast<DWORD>(ED_DEVCMD_ATN)) {
            // The back end counts in frames, while this counter is in tracks: position 300 gives
            // 3000 at 60 fields and 3600 at 50. Answer divides by the same factor when it seeks.
            sample->timecode = {0, 0, static_cast<DWORD>(m_unit->Tape().Position() * TracksPerFrame())};
            return S_OK;
        }
        if (sample->dwFlags != static_cast<DWORD>(ED_DEVCMD_TIMECODE) &&
            sample->dwFlags != static_cast<DWORD>(ED_DEVCMD_RTC)) {
            return E_INVALIDARG;
        }
        return m_unit->Tape().Timecode(sample->timecode) ? S_OK : E_FAIL;
    }

    // IAvcCassetteMemory: the back end's, read on each request.
    HRESULT ReadCassetteMemory() override {
        m_unit->Log("ReadCassetteMemory");
        std::lock_guard<std::mutex> guard(m_memoryLock);
        // A failed read also clears the flag, so Memory stops answering the contents of an earlier
        // cassette. The back end fills m_memory under the lock, which keeps Memory from copying it
        // half written.
        m_memoryRead = !Away() && m_unit->Tape().ReadCassetteMemory(m_memory);
        return m_memoryRead ? S_OK : E_FAIL;
    }
    HRESULT Memory(CassetteMemoryData* data) override {
        if (data == nullptr) {
            return E_POINTER;
        }
        std::lock_guard<std::mutex> guard(m_memoryLock);
        if (!m_memoryRead) {
            return E_FAIL;
        }
        *data = m_memory;
        return S_OK;
    }

private:
    bool Away() const { return m_unit->Away(); }
    // Absolute track numbers: 10 tracks a frame at 60 fields, 12 at 50.
    int64_t TracksPerFrame() const { return m_unit->Info().pal ? 12 : 10; }

    // The unit's answer to a raw frame (its response code; the rest of the frame is the answer's).
    uint8_t Answer(uint8_t* frame, LONG length) {
        const bool tapeSubunit = frame[1] == 0x20;
        // The length is tested first so that the bytes up to frame[9] can be read; the branches
        // below ask for more where they touch higher bytes.
        const bool vendor =
            length >= 10 && frame[2] == 0x00 && frame[3] == 0x2B && frame[4] == 0x91 && frame[5] == 0x5D;
        if (tapeSubunit && length == 4 && frame[2] == 0x78) {
            // The signal probe: a 60-field unit accepts it.
            return m_unit->Info().pal ? AVC_RESPONSE_STABLE : AVC_RESPONSE_ACCEPTED;
        }
        if (tapeSubunit && vendor && length >= 14 && frame[9] == 0x04 && frame[10] == 0x01) {
            frame[12] = 0x01; // the vendor status: bit 0, byte 13 clear
            frame[13] = 0x00;
            return AVC_RESPONSE_STABLE;
        }
        if (tapeSubunit && vendor && length >= 15 && frame[9] == 0x02 && frame[10] == 0x53) {
            // The target is a 24-bit track number, lowest byte first, turned into a frame. Bytes
            // 10 27 00 are track 10000, which is frame 1000 at 10 tracks a frame and 833 at 12,
            // the fraction being cut off.
            m_unit->Tape().Seek((int64_t{frame[12]} | int64_t{frame[13]} << 8 | int64_t{frame[14]} << 16) /
                                TracksPerFrame());
            return AVC_RESPONSE_ACCEPTED;
        }
        if (tapeSubunit && length >= 7 && frame[2] == 0x52) {
            m_unit->Tape().Seek((int64_t{frame[4] & 0x7F} | int64_t{frame[5]} << 7 | int64_t{frame[6]} << 15) /
                                TracksPerFrame());
            return AVC_RESPONSE_ACCEPTED;
        }
        return AVC_RESPONSE_NOT_IMPLEMENTED;
    }

    // Declared ahead of the pins, like m_unit: the pins are handed its address when they are
    // built, and being destroyed first they are gone while the lock still exists.
    CCritSec m_filterLock;
    std::shared_ptr<AvcUnit> m_unit;
    std::mutex m_memoryLock;
    CassetteMemoryData m_memory;
    bool m_memoryRead = false;
    CAvcStreamPin m_pin;
    CAvcReceivePin m_input;
};

// The back ends' functions, from their modules beside this library (loaded once, kept loaded).
std::vector<AvcTapeUnitsFunction> BackEnds() {
    // The static's initializer runs on the first call only, with other threads waiting for it, so
    // a module added later is not picked up. A module that does not load, or does not export the
    // function, is left out and the others still serve.
    static const std::vector<AvcTapeUnitsFunction> functions = [] {
        std::vector<AvcTapeUnitsFunction> found;
        // The address of an object in this library serves to find the library's own folder, so the
        // modules are found whatever the working directory is.
        const std::string folder = ModuleFolderOf(reinterpret_cast<const void*>(&CLSID_AvcTapeFilter));
        for (const char* module : {"libSimCam.so", "libAvcFireWire.so"}) {
            void* handle = dlopen((folder + module).c_str(), RTLD_NOW | RTLD_LOCAL);
            if (handle != nullptr) {
                if (auto function =
                        reinterpret_cast<AvcTapeUnitsFunction>(dlsym(handle, "VelmoraAvcTapeUnits"))) {
                    found.push_back(function);
                }
            }
        }
        return found;
    }();
    return functions;
}

// Feeds the video input category. Each listing asks the back ends anew and matches their units
// against m_units, so that a unit keeps its log, events and away state from one listing to the
// next.
class AvcDriver {
public:
    AvcDriver()
        : m_source(RegisterDeviceStandInSource(CLSID_VideoInputDeviceCategory, [this] { return List(); })) {}
    AvcDriver(const AvcDriver&) = delete;
    AvcDriver& operator=(const AvcDriver&) = delete;
    ~AvcDriver() { RevokeDeviceStandIn(m_source); }

private:
    std::vector<DeviceStandIn> List() {
        std::vector<AvcTapeUnitInfo> offered;
        // The back ends are asked before m_lock is taken, so the lock covers only the matching and
        // the new map.
        for (AvcTapeUnitsFunction units : BackEnds()) {
            units(&offered);
        }
        std::vector<DeviceStandIn> listed;
        std::lock_guard<std::mutex> guard(m_lock);
        std::map<std::u16string, std::shared_ptr<AvcUnit>> kept;
        for (AvcTapeUnitInfo& info : offered) {
            if (!info.tape) {
                continue;
            }
            DeviceStandIn device;
            device.friendlyName = kAvcTapeDriverName;
            device.devicePath = info.devicePath;
            device.clsid = CLSID_AvcTapeFilter;
            const auto& id = info.eui64;
            // The EUI-64 is split into two numbers, lowest byte first: id bytes 01 02 03 04 give
            // 0x04030201. Widening to uint32_t before the shift keeps a top byte of 0x80 or more
            // out of the sign bit of an int.
            device.numbers[u"UniqueID_Low"] =
                uint32_t{id[0]} | uint32_t{id[1]} << 8 | uint32_t{id[2]} << 16 | uint32_t{id[3]} << 24;
            device.numbers[u"UniqueID_High"] =
                uint32_t{id[4]} | uint32_t{id[5]} << 8 | uint32_t{id[6]} << 16 | uint32_t{id[7]} << 24;
            device.numbers[u"DeviceOPcr0Payload"] = info.opcr0Payload;
            // An empty text is left out, so the property is absent rather than present and empty.
            if (!info.unitModelText.empty()) {
                device.texts[u"UnitModelText"] = info.unitModelText;
            }
            if (!info.modelText.empty()) {
                device.texts[u"ModelText"] = info.modelText;
            }
            // The same tape is the same unit, with its state and events; a new one starts afresh.
            std::shared_ptr<AvcUnit> unit;
            // The path alone is not enough: a different tape object at the same path counts as a
            // new unit.
            if (const auto known = m_units.find(info.devicePath);
                known != m_units.end() && &known->second->Tape() == info.tape.get()) {
                unit = known->second;
            } else {
                // `info` is emptied here, so everything needed from it must already be in
                // `device`; the lines below use unit->Info() for that reason.
                unit = std::make_shared<AvcUnit>(
                    std::move(info), DeviceStandInDisplayName(CLSID_VideoInputDeviceCategory, device));
            }
            kept[unit->Info().devicePath] = unit;
            // An absent unit is hidden from the list but already stored in `kept`. Were it
            // dropped, its destructor could end the event thread that is due to bring it back.
            if (unit->Away()) {
                continue;
            }
            device.create = [unit](REFIID iid, void** object) -> HRESULT {
                // Tested again because the unit may have gone between the listing and the bind.
                if (unit->Away()) {
                    return E_FAIL;
                }
                HRESULT hr = S_OK;
                auto* filter = new (std::nothrow) CAvcTapeFilter(unit, &hr);
                if (filter == nullptr) {
                    return E_OUTOFMEMORY;
                }
                // The filter is held by this reference during the query. If construction or the
                // query failed, the release below is the last one and deletes the filter;
                // otherwise the caller's reference keeps it.
                filter->NonDelegatingAddRef();
                if (SUCCEEDED(hr)) {
                    hr = filter->NonDelegatingQueryInterface(iid, object);
                }
                filter->NonDelegatingRelease();
                if (SUCCEEDED(hr)) {
                    unit->Bound();
                }
                return hr;
            };
            listed.push_back(std::move(device));
        }
        // Units no longer offered leave the map here. They live on while a filter or an earlier
        // listing's `create` still holds them.
        m_units = std::move(kept);
        return listed;
    }

    std::mutex m_lock;
    std::map<std::u16string, std::shared_ptr<AvcUnit>> m_units;
    // Declared last on purpose: its initializer registers List, which uses m_lock and m_units, so
    // both must be constructed before it.
    DWORD m_source;
};

// Registers the source when the library is loaded and revokes it on unload, with no call from
// elsewhere.
const AvcDriver g_avcDriver;

} // namespace

} // namespace Velmora
