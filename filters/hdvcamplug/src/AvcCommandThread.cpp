// The AV/C command thread: transport commands, the status polls every 100 ms, time codes, track
// positions and the raw frames, each under the cross-process command lock and the graph lock.
#include "DeviceObject.h"

#include <chrono>
#include <cstring>
#include <thread>

namespace Velmora::HdvCamPlug {

namespace {

// Turns queued requests and idle time into a paced series of device commands. Next takes a request
// or makes up a poll, Carry takes the locks around it, and CarryLocked picks the handler by group
// and type. The handlers write what they learn into the shared DeviceObject, and the status
// readers queue a notification only when a value changes. The medium state steers the others:
// while it is 1 or 2, the transport mode is not asked for, time code polls are skipped and
// positions are not stored.
constexpr auto kCommandSpacing = std::chrono::milliseconds(100);
constexpr uint32_t kLockWaitMs = 300;

// The transport modes of DoCommand 1 to 13.
constexpr LONG kCommandModes[] = {ED_MODE_PLAY,
                                  ED_MODE_FREEZE,
                                  ED_MODE_STOP,
                                  ED_MODE_RECORD,
                                  ED_MODE_RECORD_FREEZE,
                                  ED_MODE_REW,
                                  ED_MODE_FF,
                                  ED_MODE_PLAY_FASTEST_FWD,
                                  ED_MODE_PLAY_SLOWEST_FWD,
                                  ED_MODE_PLAY_FASTEST_REV,
                                  ED_MODE_PLAY_SLOWEST_REV,
                                  ED_MODE_STEP_FWD,
                                  ED_MODE_STEP_REV};

// The transport state of each mode; any other mode is 2.
struct ModeState {
    LONG mode;
    int state;
};
// States 3 to 15 are the DoCommand number of the same mode plus 2: PLAY is command 1 and state 3,
// STEP_REV is command 13 and state 15. ED_MODE_REV_PLAY can be reported but has no command.
constexpr ModeState kModeStates[] = {
    {ED_MODE_PLAY, 3},
    {ED_MODE_FREEZE, 4},
    {ED_MODE_STOP, 5},
    {ED_MODE_RECORD, 6},
    {ED_MODE_RECORD_FREEZE, 7},
    {ED_MODE_REW, 8},
    {ED_MODE_FF, 9},
    {ED_MODE_PLAY_FASTEST_FWD, 10},
    {ED_MODE_PLAY_SLOWEST_FWD, 11},
    {ED_MODE_PLAY_FASTEST_REV, 12},
    {ED_MODE_PLAY_SLOWEST_REV, 13},
    {ED_MODE_STEP_FWD, 14},
    {ED_MODE_STEP_REV, 15},
    {ED_MODE_REV_PLAY, 16},
};

// The poll counters are the process's, shared by all its devices.
int g_pollCounter = 0;
std::atomic<int> g_statusStep{0};
} // namespace

// Gives two time code polls for one status step once it is running. From 0 the counter goes 1, -1,
// 0, 1, -1, which yields time code, status, time code, time code, status.
uint32_t NextPollType(int& counter) {
    if (counter <= 0) {
        ++counter;
        return kTimecodePoll;
    }
    counter -= 2;
    return kStatusStep;
}

AvcCommandThread::AvcCommandThread(DeviceObject& device) : WorkerThread(device) {
    // Best effort: without the section the commands go out unlocked.
    m_commandLock.Create(1, 1, u"Kovo1394AVCCommandLockMeterdSection");
}

// While polling, an empty queue for 100 ms produces a poll; otherwise the thread sleeps until a
// request arrives. Queued requests therefore take the place of polls.
std::optional<Request> AvcCommandThread::Next() {
    const auto started = std::chrono::steady_clock::now();
    std::optional<Request> request = m_queue.Take(polling ? 100 : Os::kWaitForever, nullptr);
    if (!request) {
        request = Request{kGroupInternal, NextPollType(g_pollCounter), 0, 0, nullptr, {}};
    }
    // One command reaches the unit per 100 ms at most.
    if (request->group != kGroupQuit) {
        // Measured from the start of the wait, so a request that arrived after 40 ms is held for
        // another 60 ms, and one that arrived later than 100 ms goes out at once. Quitting skips
        // the delay.
        std::this_thread::sleep_until(started + kCommandSpacing);
    }
    return request;
}

// The command lock is taken outside the graph lock, so the wait for other units does not hold up
// users of the graph. Reading the cassette memory on request is done without the command lock.
HRESULT AvcCommandThread::Carry(Request& request) {
    const bool locks = !(request.group == kGroupMedia && request.type == 1);
    // Waits at most 300 ms for the other units' commands; after that the command goes out anyway.
    const bool entered =
        locks && m_commandLock.IsOpen() && m_commandLock.Enter(kLockWaitMs) == Os::WaitStatus::Signalled;
    HRESULT result = E_FAIL;
    {
        std::lock_guard<std::recursive_mutex> guard(m_device.graphLock);
        result = CarryLocked(request);
    }
    // Left only when it was really entered; after a timeout the count belongs to another holder
    // and must not be raised.
    if (entered) {
        m_commandLock.Leave(1);
    }
    return result;
}

HRESULT AvcCommandThread::CarryLocked(Request& request) {
    if (request.group == kGroupTransport) {
        if (!m_device.open || m_device.transport == nullptr || request.type < 1 || request.type > 13) {
            return E_FAIL;
        }
        // Types 1 to 13 were checked above, so they map to table entries 0 to 12.
        return m_device.transport->put_Mode(kCommandModes[request.type - 1]);
    }
    if (request.group == kGroupMedia) {
        return request.type == 1 ? m_device.ReadCassetteMemory() : E_INVALIDARG;
    }
    if (request.group != kGroupInternal) {
        return E_INVALIDARG;
    }
    switch (request.type) {
    case kStatusStep:
        // Polling is checked again here because it may have been switched off after Next made up
        // this request.
        return polling ? StatusStep() : E_FAIL;
    case kTimecodePoll:
        return polling ? TimecodePoll() : E_FAIL;
    case kReadPosition:
        return ReadPosition();
    case kMicroMvTrackSearch:
    case kTrackSearch:
        // Both request types share one handler, which chooses the frame by the kind of unit and
        // not by the type.
        return TrackSearch(static_cast<uint32_t>(request.value));
    case kSignalProbe:
        return SignalProbe();
    case kVendorStatus:
        return VendorStatus();
    default:
        return E_NOTIMPL;
    }
}

HRESULT AvcCommandThread::StatusStep() {
    if (!m_device.open || m_device.transport == nullptr) {
        return E_FAIL;
    }
    // Runs through 1 to 9 and starts over. Medium and device mode get one step in a round and the
    // transport gets the rest, because it changes most often; on MICROMV units step 6 goes to the
    // cassette memory instead.
    const int step = g_statusStep.fetch_add(1) % 9 + 1;
    if (step == 1) {
        ReadMedium();
    } else if (step == 2) {
        ReadDeviceMode();
    } else if (step == 6 && m_device.kind == kKindMicroMv) {
        m_device.PollCassetteMemory();
    } else {
        ReadTransport();
    }
    return S_OK;
}

void AvcCommandThread::ReadTransport() {
    // State 1 stands when the medium is 1 or 2 or when the mode cannot be read. A mode that was
    // read but is not in the table gives 2.
    int state = 1;
    LONG mode = 0;
    if (m_device.mediumState != 1 && m_device.mediumState != 2 &&
        SUCCEEDED(m_device.transport->get_Mode(&mode))) {
        state = 2;
        for (const ModeState& entry : kModeStates) {
            state = entry.mode == mode ? entry.state : state;
        }
    }
    // The exchange stores the new state and returns the old one in a single step, so one change
    // gives one notification.
    if (m_device.transportState.exchange(state) != state) {
        m_device.QueueNotify(29, static_cast<uint64_t>(state));
        m_device.WorkerStateChanged();
    }
}

void AvcCommandThread::ReadDeviceMode() {
    // The interface is asked for once and then kept in the device. After a failure the pointer is
    // set back to null, so the next device mode step tries again.
    if (m_device.extDevice == nullptr &&
        FAILED(m_device.filter->QueryInterface(IID_IAMExtDevice,
                                               reinterpret_cast<void**>(&m_device.extDevice)))) {
        m_device.extDevice = nullptr;
    }
    LONG type = 0;
    int mode = 1;
    if (m_device.extDevice != nullptr &&
        SUCCEEDED(m_device.extDevice->GetCapability(ED_DEVTYPE, &type, nullptr))) {
        // A mode of 1 means the unit gave no type; 3 is a VCR, 4 a camera and 2 some other type.
        mode = type == ED_DEVTYPE_VCR ? 3 : type == ED_DEVTYPE_CAMERA ? 4 : 2;
    }
    if (m_device.deviceMode.exchange(mode) != mode) {
        m_device.QueueNotify(30, static_cast<uint64_t>(mode));
    }
}

void AvcCommandThread::ReadMedium() {
    LONG type = 0;
    // Anything but S_OK, S_FALSE included, leaves the last known medium in place.
    if (m_device.transport->GetStatus(ED_MEDIA_TYPE, &type) != S_OK) {
        return;
    }
    int medium = m_device.mediumState;
    if (type == ED_MEDIA_NOT_PRESENT) {
        medium = 2;
        m_device.ForgetCassetteMemory();
    } else if (medium <= 2) {
        LONG inhibit = 0;
        medium = FAILED(m_device.transport->GetStatus(ED_RECORD_INHIBIT, &inhibit)) ? 1
                 : inhibit == 0                                                     ? 4
                                                                                    : 3;
    }
    if (m_device.mediumState.exchange(medium) != medium) {
        if (medium == 2) {
            m_device.ForgetTimecode();
            // Set without a notification. The next transport step finds the medium at 2, changes
            // the state to 1 and reports that.
            m_device.transportState = 2;
        }
        m_device.QueueNotify(31, static_cast<uint64_t>(medium));
    }
}

HRESULT AvcCommandThread::TimecodePoll() {
    if (!m_device.open || m_device.timecodeReader == nullptr) {
        return E_FAIL;
    }
    if (m_device.mediumState == 1 || m_device.mediumState == 2) {
        // Success without a reading: the stored time code is left as it was.
        return S_FALSE;
    }
    // The relative time counter of MICROMV units; HDV units give the time code.
    TIMECODE_SAMPLE sample{};
    sample.dwFlags = static_cast<DWORD>(m_device.kind == kKindHdv ? ED_DEVCMD_TIMECODE : ED_DEVCMD_RTC);
    const HRESULT hr = m_device.timecodeReader->GetTimecode(&sample);
    if (SUCCEEDED(hr)) {
        m_device.SetTimecode(sample.timecode);
    }
    return hr;
}

// The unit is asked whatever the medium is, and the caller gets its result, but the position is
// kept only when the medium is neither 1 nor 2.
HRESULT AvcCommandThread::ReadPosition() {
    if (!m_device.open || m_device.timecodeReader == nullptr) {
        return E_FAIL;
    }
    TIMECODE_SAMPLE sample{};
    sample.dwFlags = static_cast<DWORD>(ED_DEVCMD_ATN);
    const HRESULT hr = m_device.timecodeReader->GetTimecode(&sample);
    if (SUCCEEDED(hr) && m_device.mediumState != 1 && m_device.mediumState != 2) {
        m_device.lastPosition = sample.timecode.dwFrames;
    }
    return hr;
}

// Sends raw bytes through a parameter declared for strings, hence the cast. The answer comes back
// in the same buffer, so callers must pass writable memory and read the response from it
// afterwards. The answered length is not passed on.
HRESULT AvcCommandThread::SendFrame(uint8_t* frame, LONG length) {
    if (!m_device.open || m_device.transport == nullptr) {
        return E_FAIL;
    }
    LONG answered = length;
    return m_device.transport->GetTransportBasicParameters(ED_RAW_EXT_DEV_CMD, &answered,
                                                           reinterpret_cast<LPOLESTR*>(frame));
}

HRESULT AvcCommandThread::TrackSearch(uint32_t track) {
    if (!m_device.open || m_device.transport == nullptr) {
        return E_FAIL;
    }
    uint8_t frame[16] = {};
    LONG length = 0;
    if (m_device.kind == kKindMicroMv) {
        // The track number goes in as three bytes, lowest first: 10000 (0x2710) becomes 0x10,
        // 0x27, 0x00. Bits above the 24th are lost.
        const uint8_t vendor[16] = {0x00,
                                    0x20,
                                    0x00,
                                    0x2B,
                                    0x91,
                                    0x5D,
                                    0x02,
                                    0x04,
                                    0x02,
                                    0x02,
                                    0x53,
                                    0x20,
                                    static_cast<uint8_t>(track),
                                    static_cast<uint8_t>(track >> 8),
                                    static_cast<uint8_t>(track >> 16),
                                    0x17};
        std::memcpy(frame, vendor, sizeof vendor);
        length = 16;
    } else if (m_device.kind == kKindHdv) {
        // ABSOLUTE TRACK NUMBER: seven bits, then eight, then eight.
        const uint8_t search[8] = {0x00,
                                   0x20,
                                   0x52,
                                   0x20,
                                   static_cast<uint8_t>(track & 0x7F),
                                   static_cast<uint8_t>(track >> 7),
                                   static_cast<uint8_t>(track >> 15),
                                   0xFF};
        std::memcpy(frame, search, sizeof search);
        length = 8;
    } else {
        return E_FAIL;
    }
    // The old time code no longer applies once the tape moves, so it is dropped before the command
    // goes out, even if sending then fails. Setting state 2 makes the next transport step report
    // whatever known mode it finds.
    m_device.ForgetTimecode();
    m_device.transportState = 2;
    return SendFrame(frame, length);
}

// The stream rate depends only on the kind and is set before the unit is asked. A failed send
// still returns S_OK and leaves fields50 at its earlier value.
HRESULT AvcCommandThread::SignalProbe() {
    uint8_t frame[4] = {0x00, 0x20, 0x78, 0x00};
    if (m_device.kind == kKindMicroMv) {
        m_device.streamRate = 12500000;
        frame[3] = 0x24;
    } else if (m_device.kind == kKindHdv) {
        m_device.streamRate = 27000000;
        frame[3] = 0x1A;
    } else {
        return E_FAIL; // only MICROMV and HDV units are this plug-in's
    }
    if (SUCCEEDED(SendFrame(frame, sizeof frame))) {
        // The first byte of the buffer was sent as 0x00 and now holds the unit's response code.
        m_device.fields50 = Fields50OfProbeAnswer(frame[0]) ? 1 : 0;
    }
    return S_OK;
}

HRESULT AvcCommandThread::VendorStatus() {
    if (m_device.kind != kKindHdv) {
        return E_FAIL;
    }
    uint8_t frame[16] = {0x00, 0x20, 0x00, 0x2B, 0x91, 0x5D, 0x02, 0x04,
                         0x02, 0x04, 0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    const HRESULT hr = SendFrame(frame, sizeof frame);
    if (FAILED(hr)) {
        return hr;
    }
    const std::optional<int> state = HdvVendorStateOfAnswer(frame, sizeof frame);
    if (!state) {
        return E_FAIL;
    }
    m_device.hdvVendorState = *state;
    return S_OK;
}

// Byte 12 selects a pair of states and byte 13 selects within the pair: 0x01 with a zero byte
// gives 3, with a nonzero byte 4. The bits are tested in the order 0x80, 0x01, 0x02 and the first
// match wins, so 0x81 counts as 0x80. At least 14 bytes are needed because byte 13 is read; no
// matching bit gives no state.
std::optional<int> HdvVendorStateOfAnswer(const uint8_t* frame, size_t length) {
    if (frame == nullptr || length < 14) {
        return std::nullopt;
    }
    const int on = frame[13] != 0 ? 1 : 0;
    if (frame[12] & 0x80) {
        return 1 + on;
    }
    if (frame[12] & 0x01) {
        return 3 + on;
    }
    if (frame[12] & 0x02) {
        return 5 + on;
    }
    return std::nullopt;
}

// The probe asks about one format, and acceptance means the unit is not a 50-field one. Any other
// response, a rejection included, counts as 50 fields.
bool Fields50OfProbeAnswer(uint8_t response) {
    return response != AVC_RESPONSE_ACCEPTED;
}

} // namespace Velmora::HdvCamPlug
