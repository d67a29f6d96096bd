// A bound simulated camcorder.
#include "SimCamDevice.h"

#include "DeviceEvents.h"
#include "DvReceive.h"
#include "PreviewPicture.h"
#include "TapeUnit.h"
#include "TsReceive.h"

#include "COM/TaskMemory.h"
#include "CaptureLibrary/CaptureHost.h"
#include "CaptureLibrary/CaptureInterfaces.h"
#include "os/Path.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <cstdio>
#include <fstream>
#include <memory>
#include <mutex>
#include <new>
#include <sstream>
#include <thread>

namespace Velmora::SimCam {

namespace {

// A null string is legal here because the calls log their arguments before they check them.
std::string Narrow(LPCOLESTR text) {
    return text != nullptr ? Os::ToNativePath(std::u16string(text)) : std::string("(null)");
}

// The formats each persona takes, and the format number of each (0, 1, 5 DV; 6 MICROMV and HDV).
struct FormatEntry {
    // One row ties a format GUID to the persona that takes it, the number the receive works with
    // and the television system. The NTSC and PAL rows of a kind share a number.
    GUID id;
    SimCamPersona persona;
    int format;
    bool pal;
};
const FormatEntry kFormats[] = {
    {CAPTURE_FORMAT_DV_AVI_NTSC, SimCamPersona::Dv, 0, false},
    {CAPTURE_FORMAT_DV_AVI_PAL, SimCamPersona::Dv, 0, true},
    {CAPTURE_FORMAT_DV_RAW_NTSC, SimCamPersona::Dv, 1, false},
    {CAPTURE_FORMAT_DV_RAW_PAL, SimCamPersona::Dv, 1, true},
    {CAPTURE_FORMAT_DV_MPEG_NTSC, SimCamPersona::Dv, 5, false},
    {CAPTURE_FORMAT_DV_MPEG_PAL, SimCamPersona::Dv, 5, true},
    {CAPTURE_FORMAT_MICROMV_NTSC, SimCamPersona::MicroMv, 6, false},
    {CAPTURE_FORMAT_MICROMV_PAL, SimCamPersona::MicroMv, 6, true},
    {CAPTURE_FORMAT_HDV_NTSC, SimCamPersona::Hdv, 6, false},
    {CAPTURE_FORMAT_HDV_PAL, SimCamPersona::Hdv, 6, true},
};

// The library's tape positions count track numbers: ten a frame on NTSC, twelve on PAL (standard
// play). The unit itself counts frames.
DWORD TrackNumberOfFrame(int64_t frame, bool pal) {
    // Frame 250 becomes 2500 on NTSC and 3000 on PAL.
    return static_cast<DWORD>(frame * (pal ? 12 : 10));
}
// The frame that holds track number `track` (a position past the last track of a frame is the next
// frame's).
int64_t FrameOfTrackNumber(DWORD track, bool pal) {
    // Rounds up, in 64 bits so the addition cannot overflow. On NTSC track 20 gives (20 + 9) / 10
    // = 2 and track 21 gives 3; on PAL track 24 gives 2 and track 25 gives 3. A frame's own first
    // track therefore converts back to that frame.
    const int64_t perFrame = pal ? 12 : 10;
    return (int64_t{track} + perFrame - 1) / perFrame;
}

class CRecInfo final : public CUnknown, public IMediaRecInfo {
public:
    // Describes one recording by values copied at creation, the stretch included, so it stays
    // valid when the device or its recording list has changed. Start and end are track numbers,
    // not frames.
    CRecInfo(DWORD id, DWORD start, DWORD end, DWORD durationMs, const SimCamStretch& stretch)
        : CUnknown(u"SimCam recording", nullptr), m_id(id), m_start(start), m_end(end),
          m_durationMs(durationMs), m_stretch(stretch) {}

    DECLARE_IUNKNOWN
    HRESULT NonDelegatingQueryInterface(REFIID iid, void** object) override {
        if (iid == IID_IMediaRecInfo) {
            return GetInterface(static_cast<IMediaRecInfo*>(this), object);
        }
        return CUnknown::NonDelegatingQueryInterface(iid, object);
    }
    HRESULT GetRecID(DWORD* id) override {
        if (id == nullptr) {
            return E_POINTER;
        }
        *id = m_id;
        return S_OK;
    }
    // These recordings have no title: the call succeeds with a null string, so a caller has to
    // test the pointer before it reads or frees it.
    HRESULT GetRecTitle(LPOLESTR* title) override {
        if (title == nullptr) {
            return E_POINTER;
        }
        *title = nullptr;
        return S_OK;
    }
    HRESULT GetRecPoint(DWORD* start, DWORD* end) override {
        if (start == nullptr || end == nullptr) {
            return E_POINTER;
        }
        *start = m_start;
        *end = m_end;
        return S_OK;
    }
    HRESULT GetRecTime(WORD* year, WORD* month, WORD* weekday, WORD* day, WORD* hour, WORD* minute,
                       WORD* second) override {
        if (year == nullptr || month == nullptr || weekday == nullptr || day == nullptr || hour == nullptr ||
            minute == nullptr || second == nullptr) {
            return E_POINTER;
        }
        // A recording without a date fails and leaves the seven outputs as they were.
        if (!m_stretch.hasDate) {
            return E_FAIL;
        }
        // std::tm counts years from 1900 and months from 0: tm_year 103 and tm_mon 5 are given as
        // 2003 and 6. The weekday keeps its count from Sunday as 0.
        const std::tm& date = m_stretch.date;
        *year = static_cast<WORD>(date.tm_year + 1900);
        *month = static_cast<WORD>(date.tm_mon + 1);
        *weekday = static_cast<WORD>(date.tm_wday);
        *day = static_cast<WORD>(date.tm_mday);
        *hour = static_cast<WORD>(date.tm_hour);
        *minute = static_cast<WORD>(date.tm_min);
        *second = static_cast<WORD>(date.tm_sec);
        return S_OK;
    }
    HRESULT GetRecDuration(DWORD* durationMs) override {
        if (durationMs == nullptr) {
            return E_POINTER;
        }
        *durationMs = m_durationMs;
        return S_OK;
    }

private:
    DWORD m_id, m_start, m_end, m_durationMs;
    SimCamStretch m_stretch;
};

// The device behind the capture interfaces. The setters collect a ReceiveSettings; a start hands a
// copy to the DV or the transport stream receive, chosen by the persona, so later setter calls
// touch the next start. The receives, the scan and the scripted events report through the one
// event queue, while the tape unit holds the position they all work from.
class CSimCamDevice final : public CUnknown,
                            public IBasicDevice,
                            public IBasicDeviceControl,
                            public IAdvancedReceive,
                            public IBasicPreview,
                            public IMediaInformation,
                            public IHdvCamPlugOriginal,
                            public IHdvCamPlugOriginal2,
                            public IMpegEncoderSettings {
public:
    explicit CSimCamDevice(const SimCamScenario& scenario)
        : CUnknown(u"SimCam device", nullptr), m_tape(scenario), m_receive(m_tape, m_events),
          m_tsReceive(m_tape, m_events, scenario.persona == SimCamPersona::Hdv) {
        // Read once, so the scripted events and the delayed state share one zero point: an event
        // with atMs 500 falls due half a second after this moment.
        const auto bound = std::chrono::steady_clock::now();
        for (const SimCamEvent& scripted : scenario.events) {
            DeviceEvent event;
            event.plugin = scripted.plugin;
            event.code = scripted.code;
            event.value = scripted.value;
            event.due = bound + std::chrono::milliseconds(scripted.atMs);
            m_events.Queue(event);
        }
        // GetState answers 0 for the transport until this time. The event queued below falls due
        // at the same time, which tells a listener when to ask again; without a delay there is
        // neither a gap nor an event.
        m_stateKnownFrom = bound + std::chrono::milliseconds(scenario.stateDelayMs);
        if (scenario.stateDelayMs > 0) {
            DeviceEvent known;
            known.code = CAPTURE_EVENT_STATE_CHANGED;
            known.value = static_cast<uint32_t>(m_tape.Transport());
            known.due = m_stateKnownFrom;
            m_events.Queue(known);
        }
        if (!scenario.logPath.empty()) {
            m_log.open(scenario.logPath, std::ios::app);
        }
        // The tape can stop by itself at its end, with no command to report it, so this callback
        // queues the state change. It captures `this` and has to be taken back before the device
        // goes.
        m_tape.OnStoppedAtEnd([this](int transport) {
            m_events.Queue(CAPTURE_EVENT_STATE_CHANGED, static_cast<uint32_t>(transport));
        });
    }
    ~CSimCamDevice() override {
        // The scan ends first, since its thread still moves the tape and queues events. The
        // receives follow under their lock, so a stop on another thread cannot join the same feed
        // thread.
        StopScan(CAPTURE_SCAN_ABORTED);
        {
            std::lock_guard<std::mutex> guard(m_receiveLock);
            m_receive.Stop();
            m_tsReceive.Stop();
        }
        // Matches the release in CreateSimCamDevice for a device that could not be allocated:
        // whichever way a device ends, this is called once for it.
        ReleaseCaptureDevice();
        // m_events is declared after m_tape and so is destroyed before it. A callback left in
        // place could reach a queue that no longer exists.
        m_tape.OnStoppedAtEnd({});
    }

    DECLARE_IUNKNOWN
    HRESULT NonDelegatingQueryInterface(REFIID iid, void** object) override {
        if (iid == IID_IBasicDevice) {
            return GetInterface(static_cast<IBasicDevice*>(this), object);
        }
        if (iid == IID_IBasicDeviceControl) {
            return GetInterface(static_cast<IBasicDeviceControl*>(this), object);
        }
        // The advanced interface extends the basic one, so one pointer answers both identifiers.
        if (iid == IID_IBasicReceive || iid == IID_IAdvancedReceive) {
            return GetInterface(static_cast<IAdvancedReceive*>(this), object);
        }
        if (iid == IID_IBasicPreview) {
            return GetInterface(static_cast<IBasicPreview*>(this), object);
        }
        if (iid == IID_IMediaInformation) {
            return GetInterface(static_cast<IMediaInformation*>(this), object);
        }
        // The interfaces below depend on the persona: a DV unit has the MPEG encoder settings, a
        // MICROMV or HDV unit the two plug interfaces. Asking for the wrong one fails as for an
        // unknown interface.
        const bool dv = m_tape.Scenario().persona == SimCamPersona::Dv;
        if (iid == IID_IHdvCamPlugOriginal && !dv) {
            return GetInterface(static_cast<IHdvCamPlugOriginal*>(this), object);
        }
        if (iid == IID_IHdvCamPlugOriginal2 && !dv) {
            return GetInterface(static_cast<IHdvCamPlugOriginal2*>(this), object);
        }
        if (iid == IID_IMpegEncoderSettings && dv) {
            return GetInterface(static_cast<IMpegEncoderSettings*>(this), object);
        }
        return CUnknown::NonDelegatingQueryInterface(iid, object);
    }

    // IBasicDevice
    HRESULT RegisterNotifyWindow(HWND window, DWORD* cookie) override {
        // Calls are logged before their arguments are checked, so refused calls appear in the log
        // too.
        Log("RegisterNotifyWindow");
        if (cookie == nullptr) {
            return E_POINTER;
        }
        if (!window) {
            return E_INVALIDARG;
        }
        *cookie = m_events.Register(window);
        return S_OK;
    }
    HRESULT UnregisterNotify(DWORD cookie) override {
        Log("UnregisterNotify " + std::to_string(cookie));
        return m_events.Unregister(cookie) ? S_OK : E_INVALIDARG;
    }

    // IBasicDeviceControl
    HRESULT DoCommand(LONG code) override {
        Log("DoCommand " + std::to_string(code));
        // A command that the tape refuses queues no event. After an accepted one the event carries
        // the transport read back from the tape, not the command's number.
        if (!m_tape.Command(code)) {
            return E_FAIL;
        }
        m_events.Queue(CAPTURE_EVENT_STATE_CHANGED, static_cast<uint32_t>(m_tape.Transport()));
        return S_OK;
    }
    // The unit tells every change of its own: there is nothing to poll.
    HRESULT SetStatusPolingEnable(DWORD enable) override {
        Log("SetStatusPolingEnable " + std::to_string(enable));
        return S_OK;
    }
    // An unknown item leaves the output unchanged and fails; the known ones are answered from the
    // scenario or the tape at the moment of the call.
    HRESULT GetState(LONG item, LONG* value) override {
        Log("GetState " + std::to_string(item));
        if (value == nullptr) {
            return E_POINTER;
        }
        const SimCamScenario& scenario = m_tape.Scenario();
        switch (item) {
        case CAPTURE_STATE_TRANSPORT:
            *value = std::chrono::steady_clock::now() < m_stateKnownFrom ? 0 : m_tape.Transport();
            return S_OK;
        case CAPTURE_STATE_VIDEO_SYSTEM:
            *value = scenario.pal ? 3 : 2;
            return S_OK;
        case CAPTURE_STATE_MEDIA:
            *value = scenario.cassette == SimCamCassette::None ? 4 : 3;
            return S_OK;
        // Given in track numbers, the unit in which AddBatchCaptureItem takes its positions, so a
        // value read here can be handed back there.
        case CAPTURE_STATE_POSITION:
            *value = static_cast<LONG>(TrackNumberOfFrame(m_tape.Position(), scenario.pal));
            return S_OK;
        case CAPTURE_STATE_MODE:
            *value = scenario.mode;
            return S_OK;
        default:
            return E_INVALIDARG;
        }
    }
    HRESULT GetTimecode(CAPTURE_TIMECODE* timecode) override {
        Log("GetTimecode");
        if (timecode == nullptr) {
            return E_POINTER;
        }
        uint16_t rate = 0;
        uint32_t bcd = 0;
        // A position without timecode fails before anything is written, so the caller's structure
        // keeps its old contents.
        if (!m_tape.TimecodeAt(m_tape.Position(), rate, bcd)) {
            return E_FAIL;
        }
        timecode->wFrameRate = rate;
        timecode->wFrameFract = 0;
        timecode->dwFrames = bcd;
        return S_OK;
    }

    // IBasicReceive
    HRESULT Create() override {
        Log("Create");
        // There is nothing to create, as the receives are members; the call fails just when the
        // scenario names it.
        return Refuses("Create") ? E_FAIL : S_OK;
    }
    HRESULT SetFolder(LPCOLESTR folder) override {
        Log("SetFolder " + Narrow(folder));
        if (Refuses("SetFolder")) {
            return E_FAIL;
        }
        if (folder == nullptr || *folder == 0) {
            return E_INVALIDARG;
        }
        std::u16string path(folder);
        // Build puts its own separator between folder and name, so trailing ones go: "/cap/dv//"
        // becomes "/cap/dv". The size test keeps the root "/" from becoming empty, which
        // CaptureStart would take for a missing folder.
        while (path.size() > 1 && path.back() == u'/') {
            path.pop_back();
        }
        m_settings.folder = path;
        return S_OK;
    }
    HRESULT SetFileName(LPCOLESTR pattern, LONG firstNumber) override {
        Log("SetFileName " + Narrow(pattern) + " " + std::to_string(firstNumber));
        if (Refuses("SetFileName")) {
            return E_FAIL;
        }
        // The library names its files from the pattern itself: one integer conversion, no folder.
        if (pattern == nullptr || std::u16string_view(pattern).find(u'/') != std::u16string_view::npos ||
            !FileNameOf(pattern, firstNumber)) {
            // Reached for a null pattern, one with a folder separator, and one that FileNameOf
            // cannot turn into a name. The previous pattern and number stay in force.
            return E_INVALIDARG;
        }
        m_settings.pattern = pattern;
        m_settings.firstNumber = firstNumber;
        return S_OK;
    }
    HRESULT SetSplitCondition(DWORD bits) override {
        Log("SetSplitCondition " + std::to_string(bits));
        if (Refuses("SetSplitCondition")) {
            return E_FAIL;
        }
        // With bit 31 set the call succeeds but changes nothing: 0x80000001 leaves the earlier
        // condition standing, while 0x00000001 replaces it.
        if ((bits & 0x80000000u) == 0) {
            m_settings.splitCondition = bits;
        }
        return S_OK;
    }
    HRESULT SetCaptureFormat(LONG count, const GUID* formats) override {
        Log("SetCaptureFormat " + std::to_string(count));
        if (count <= 0 || formats == nullptr) {
            return E_INVALIDARG;
        }
        // The whole list is checked before anything is chosen, so one unknown format, or one of
        // another persona, refuses the call and the old format stays. The second loop can then use
        // what it finds without testing for the end.
        for (LONG i = 0; i < count; ++i) {
            const auto* entry = std::find_if(std::begin(kFormats), std::end(kFormats),
                                             [&](const FormatEntry& e) { return e.id == formats[i]; });
            if (entry == std::end(kFormats) || entry->persona != m_tape.Scenario().persona) {
                return E_INVALIDARG;
            }
        }
        // The format of the unit's own system among those given; the first when none matches.
        const FormatEntry* chosen = nullptr;
        for (LONG i = 0; i < count; ++i) {
            const auto* entry = std::find_if(std::begin(kFormats), std::end(kFormats),
                                             [&](const FormatEntry& e) { return e.id == formats[i]; });
            // On a PAL unit the list DV AVI NTSC, DV raw PAL first takes format 0 and then
            // replaces it with 1, the match, and stops. With the NTSC entry alone it stays at 0.
            if (chosen == nullptr || entry->pal == m_tape.Scenario().pal) {
                chosen = entry;
                if (entry->pal == m_tape.Scenario().pal) {
                    break;
                }
            }
        }
        m_settings.format = chosen->format;
        return S_OK;
    }
    HRESULT CaptureStart() override {
        Log("CaptureStart");
        std::lock_guard<std::mutex> guard(m_receiveLock);
        // Folder and pattern have no usable defaults, so both must have been set. The format,
        // number and split settings do have defaults and are not required.
        if (m_settings.folder.empty() || m_settings.pattern.empty()) {
            return E_UNEXPECTED;
        }
        // The batch is cleared in a copy, so items already added remain for a later
        // BatchCaptureStart.
        ReceiveSettings plain = m_settings;
        plain.batch.clear();
        if (m_tape.Scenario().persona != SimCamPersona::Dv) {
            return m_tsReceive.Start(plain);
        }
        return m_receive.Start(plain);
    }
    HRESULT CaptureStop() override {
        Log("CaptureStop");
        std::lock_guard<std::mutex> guard(m_receiveLock);
        // Both receives are asked, with no need to know which one runs: the idle one answers
        // S_FALSE. The result is S_OK when either was really stopped.
        const HRESULT dv = m_receive.Stop();
        const HRESULT ts = m_tsReceive.Stop();
        return dv == S_OK || ts == S_OK ? S_OK : S_FALSE;
    }
    HRESULT SetSplitFileSize(ULONGLONG bytes) override {
        Log("SetSplitFileSize " + std::to_string(bytes));
        // Takes effect at the next start. The value with all bits set stands for no limit.
        m_settings.splitSizeBytes = bytes;
        return S_OK;
    }
    HRESULT CreateAdvancedReceive() override {
        Log("CreateAdvancedReceive");
        // Begins a new list. The count of handed items goes back to 0 with it, as it is an index
        // into this list.
        m_settings.batch.clear();
        m_batchHanded = 0;
        return S_OK;
    }
    HRESULT AddBatchCaptureItem(DWORD start, DWORD end, LPCOLESTR name, LONG number) override {
        Log("AddBatchCaptureItem " + std::to_string(start) + " " + std::to_string(end) + " " + Narrow(name) +
            " " + std::to_string(number));
        // Bit 31 marks a recording's first or last piece; 0xF1000000 starts where the tape stands, and
        // 0xF2000000 and 0xF3000000 end at the end of the tape.
        const int64_t length = m_tape.LengthFrames();
        const bool pal = m_tape.Scenario().pal;
        // The marker bit is masked off before the conversion: on NTSC 0x80000064 is track 100,
        // which is frame 10.
        const int64_t from =
            start == 0xF1000000u ? m_tape.Position() : FrameOfTrackNumber(start & 0x7FFFFFFFu, pal);
        const int64_t to =
            end == 0xF2000000u || end == 0xF3000000u ? length : FrameOfTrackNumber(end & 0x7FFFFFFFu, pal);
        // With a length of 200 frames the last frame is 199. An item from 150 to 200 is stored as
        // 150 to 199; one that starts at 199 is refused, since clamping would leave it empty.
        if (from >= to || from >= length - 1) {
            return E_INVALIDARG;
        }
        // An item that reaches the end of the tape ends on its last frame.
        m_settings.batch.emplace_back(from, std::min(to, length - 1));
        return S_OK;
    }
    HRESULT BatchCaptureStart() override {
        Log("BatchCaptureStart");
        std::lock_guard<std::mutex> guard(m_receiveLock);
        // The same demands as a plain capture, and at least one item, which the calls to front()
        // below rely on.
        if (m_settings.batch.empty() || m_settings.folder.empty() || m_settings.pattern.empty()) {
            return E_UNEXPECTED;
        }
        if (m_batchHanded > m_settings.batch.size()) {
            m_batchHanded = 0;
        }
        // A start while the batch receive runs captures the items added since the last start.
        const bool dv = m_tape.Scenario().persona == SimCamPersona::Dv;
        // With three items handed over and two added since, the receive gets items 3 and 4 (from
        // 0) and the count becomes 5. The files of the running receive go on under the settings it
        // was started with.
        if (m_batchHanded > 0 && (dv ? m_receive.Running() : m_tsReceive.Running())) {
            // Nothing was added since the last start, so there is nothing more to capture and the
            // running batch goes on undisturbed.
            if (m_batchHanded == m_settings.batch.size()) {
                return E_UNEXPECTED;
            }
            const std::vector<std::pair<int64_t, int64_t>> added(
                m_settings.batch.begin() + static_cast<ptrdiff_t>(m_batchHanded), m_settings.batch.end());
            m_batchHanded = m_settings.batch.size();
            if (dv) {
                m_receive.AppendBatch(added);
            } else {
                m_tsReceive.AppendBatch(added);
            }
            // The tape jumps to the first new item after the receive knows of it, so the window
            // already holds the item when the tape arrives there.
            m_tape.Seek(added.front().first);
            Transport(1);
            return S_OK;
        }
        // The tape is placed before the receive starts, so the first position it sees belongs to
        // the first item. The transport command follows last, when the receive is ready for the
        // frames.
        m_tape.Seek(m_settings.batch.front().first);
        const HRESULT hr = dv ? m_receive.Start(m_settings) : m_tsReceive.Start(m_settings);
        // The count of handed items stays as it was, so a later call starts the batch from its
        // first item again.
        if (FAILED(hr)) {
            return hr;
        }
        m_batchHanded = m_settings.batch.size();
        Transport(1);
        return S_OK;
    }
    HRESULT BatchCaptureAbort() override {
        Log("BatchCaptureAbort");
        std::lock_guard<std::mutex> guard(m_receiveLock);
        // The receives close their files before the tape is stopped. The call succeeds as well
        // when no batch was running.
        m_receive.Stop();
        m_tsReceive.Stop();
        Transport(3);
        return S_OK;
    }

    // IBasicPreview
    HRESULT SetOwner(HWND window) override {
        Log("SetOwner");
        m_preview.SetOwner(window);
        return S_OK;
    }
    HRESULT SetRect(const RECT* rect) override {
        Log("SetRect");
        if (rect == nullptr) {
            return E_POINTER;
        }
        m_preview.SetRect(*rect);
        return S_OK;
    }
    // 2 shows the preview, 3 hides it.
    HRESULT SetVisible(LONG how) override {
        Log("SetVisible " + std::to_string(how));
        // Anything else is refused before the preview is touched, so it stays shown or hidden as
        // it was.
        if (how != 2 && how != 3) {
            return E_INVALIDARG;
        }
        m_preview.SetVisible(how == 2);
        return S_OK;
    }
    HRESULT SetVolume(ULONG volume) override {
        // Accepted and logged, without an effect on the preview, which is a picture alone.
        Log("SetVolume " + std::to_string(volume));
        return S_OK;
    }

    // IHdvCamPlugOriginal, IHdvCamPlugOriginal2
    HRESULT SetVideoDecodeProperty(LONG value) override {
        Log("SetVideoDecodeProperty " + std::to_string(value));
        // The value is checked against 0 to 7 and not kept, as the simulated unit decodes nothing
        // with it. The longer form below follows the same rule.
        return value >= 0 && value <= 7 ? S_OK : E_INVALIDARG;
    }
    HRESULT SetVideoDecodeProperty(LONG value, BOOL deinterlace) override {
        Log("SetVideoDecodeProperty " + std::to_string(value) + " " + std::to_string(deinterlace));
        return value >= 0 && value <= 7 ? S_OK : E_INVALIDARG;
    }

    // IMpegEncoderSettings
    HRESULT Reserved1() override { return E_NOTIMPL; }
    HRESULT Reserved3() override { return E_NOTIMPL; }
    HRESULT Reserved4() override { return E_NOTIMPL; }
    HRESULT Reserved5() override { return E_NOTIMPL; }
    HRESULT SetBitRate(LONG bitsPerSecond) override {
        Log("SetBitRate " + std::to_string(bitsPerSecond));
        // 0 is allowed and leaves the rate to the writer. The value counts for the next DV receive
        // in the MPEG-2 format.
        if (bitsPerSecond < 0) {
            return E_INVALIDARG;
        }
        m_settings.bitRate = bitsPerSecond;
        return S_OK;
    }
    HRESULT SetEncodingMode(LONG mode, LONG detail) override {
        Log("SetEncodingMode " + std::to_string(mode) + " " + std::to_string(detail));
        return S_OK;
    }

    // IMediaInformation
    HRESULT GetTapeID(ULONGLONG* id) override {
        Log("GetTapeID");
        if (id == nullptr) {
            return E_POINTER;
        }
        // The order of the tests matters to callers: a unit without a cassette memory fails for
        // good, while one whose memory was not yet read answers that the result is pending, until
        // ReadMIC was called.
        if (!HasCassetteMemory()) {
            return E_FAIL;
        }
        if (!m_memoryRead) {
            return CAPTURE_E_PENDING;
        }
        *id = 0x5349'4D43'414D'0001ull; // the one cassette of the unit
        return S_OK;
    }
    HRESULT GetLastRecID(DWORD* id) override {
        Log("GetLastRecID");
        if (id == nullptr) {
            return E_POINTER;
        }
        if (!HasCassetteMemory()) {
            return E_FAIL;
        }
        // Follows the same rule as GetTapeID: pending until ReadMIC was called.
        if (!m_memoryRead) {
            return CAPTURE_E_PENDING;
        }
        *id = static_cast<DWORD>(Recordings().size());
        return S_OK;
    }
    HRESULT ReadMIC() override {
        Log("ReadMIC");
        if (!HasCassetteMemory()) {
            return E_FAIL;
        }
        // Set before the event is queued, so a listener that asks for the tape ID on receiving it
        // gets the answer and not the pending code. The read itself takes no time.
        m_memoryRead = true;
        DeviceEvent event;
        event.code = CAPTURE_EVENT_SCAN_RESULT;
        // A cleaning cassette has a memory here but no recordings, so it reports 0.
        event.value = static_cast<uint32_t>(Recordings().size());
        m_events.Queue(event);
        return S_OK;
    }
    HRESULT GetCassetteLabel(LPOLESTR* label) override {
        Log("GetCassetteLabel");
        if (label == nullptr) {
            return E_POINTER;
        }
        *label = nullptr;
        return S_OK;
    }
    HRESULT IsCleaningTape(BOOL* cleaning) override {
        Log("IsCleaningTape");
        if (cleaning == nullptr) {
            return E_POINTER;
        }
        *cleaning = m_tape.Scenario().cassette == SimCamCassette::Cleaning ? TRUE : FALSE;
        return S_OK;
    }
    HRESULT GetRecInfoCount(LONG* count) override {
        Log("GetRecInfoCount");
        if (count == nullptr) {
            return E_POINTER;
        }
        *count = static_cast<LONG>(ListedRecordings().size());
        return S_OK;
    }
    HRESULT GetRecInfo(LONG count, IMediaRecInfo** infos, LONG* fetched) override {
        Log("GetRecInfo " + std::to_string(count));
        if (infos == nullptr || fetched == nullptr) {
            return E_POINTER;
        }
        // One copy of the list serves the whole call, so a scan that finds more recordings
        // meanwhile does not change the bounds of the loop.
        const auto spans = ListedRecordings();
        *fetched = 0;
        const double frameMs = m_tape.FrameSeconds() * 1000.0;
        for (LONG i = 0; i < count && i < static_cast<LONG>(spans.size()); ++i) {
            const auto& span = spans[static_cast<size_t>(i)];
            const bool pal = m_tape.Scenario().pal;
            // The duration is rounded to the nearest millisecond by the added half: 250 frames of
            // 0.04 s give 10000 ms.
            auto* info = new (std::nothrow) CRecInfo(
                static_cast<DWORD>(i), TrackNumberOfFrame(span.start, pal), TrackNumberOfFrame(span.end, pal),
                static_cast<DWORD>(static_cast<double>(span.end - span.start) * frameMs + 0.5),
                *span.stretch);
            if (info == nullptr) {
                // *fetched already counts the objects handed out so far, and the caller still has
                // to release those.
                return E_OUTOFMEMORY;
            }
            // The query gives the caller the reference that keeps the new object alive; nothing
            // else holds one.
            info->NonDelegatingQueryInterface(IID_IMediaRecInfo, reinterpret_cast<void**>(&infos[i]));
            ++*fetched;
        }
        // Fewer recordings than asked for is S_FALSE, a success code; the entries of infos from
        // *fetched on are not written.
        return *fetched == count ? S_OK : S_FALSE;
    }
    HRESULT ScanTape(DWORD bits) override {
        Log("ScanTape " + std::to_string(bits));
        // One scan runs at a time. A running one is ended first and reports the refused reason,
        // and its thread is joined so that m_scan can take a new one.
        StopScan(CAPTURE_SCAN_REFUSED);
        // A scan winds a loaded tape in VCR mode; otherwise it is refused without moving the tape.
        if (m_tape.Scenario().cassette != SimCamCassette::Loaded || m_tape.Scenario().mode != kVcrMode) {
            m_events.Queue(CAPTURE_EVENT_SCAN_EMPTY, CAPTURE_SCAN_REFUSED);
            return S_OK;
        }
        // Reset while no scan thread exists. An HDV unit's recording list is thus empty from here
        // until the new scan reaches its first recording.
        m_scanFound = 0;
        m_scanStop = false;
        m_scan = std::thread([this, bits] { RunScan(bits); });
        return S_OK;
    }
    HRESULT ScanAbort() override {
        Log("ScanAbort");
        StopScan(CAPTURE_SCAN_ABORTED);
        return S_OK;
    }

private:
    static constexpr int kVcrMode = 3;

    // Ends a running scan: the tape stops and event 20 tells `why`.
    void StopScan(uint32_t why) {
        // A scan that ended by itself also stays joinable until it is joined here, so this serves
        // as the clean-up for finished scans too; in that case no further event is given.
        if (!m_scan.joinable()) {
            return;
        }
        {
            std::lock_guard<std::mutex> guard(m_scanLock);
            // Flag and reason change under one lock, so the thread that sees the flag also sees
            // the reason that belongs to it.
            m_scanStop = true;
            m_scanWhy = why;
        }
        m_scanWake.notify_all();
        // Joined with m_scanLock free, because the scan thread takes that lock again before it can
        // end.
        m_scan.join();
    }

    // The device's own commands take the same way as DoCommand: the state change is queued if the
    // tape accepts the command, and a refused one passes silently.
    void Transport(int command) {
        if (m_tape.Command(command)) {
            m_events.Queue(CAPTURE_EVENT_STATE_CHANGED, static_cast<uint32_t>(m_tape.Transport()));
        }
    }

    // A recording's picture as a 24-bit bottom-up DIB of the selected size (the flags' bits 8 to 15),
    // shaded by its index and whether it shows the recording's first or last frame.
    static std::vector<uint8_t> Picture(DWORD bits, uint32_t index, bool last) {
        const DWORD size = bits & 0xFF00;
        // 0x100 gives 720 by 540, 0x200 or no size bits 360 by 270, and any other value 180 by
        // 135.
        const LONG width = size == 0x100 ? 720 : size == 0x200 || size == 0 ? 360 : 180;
        const LONG height = width * 3 / 4;
        const size_t stride = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
        std::vector<uint8_t> dib(sizeof(BITMAPINFOHEADER) + stride * static_cast<size_t>(height));
        BITMAPINFOHEADER header{};
        header.biSize = sizeof(BITMAPINFOHEADER);
        header.biWidth = width;
        // A positive height marks the rows as running from the bottom up.
        header.biHeight = height;
        header.biPlanes = 1;
        header.biBitCount = 24;
        header.biCompression = BI_RGB;
        header.biSizeImage = static_cast<DWORD>(stride * static_cast<size_t>(height));
        std::memcpy(dib.data(), &header, sizeof(header));
        // The remainder is 0, 50, 100 or 150, so the shade runs through 40, 90, 140 and 190 and
        // repeats every four recordings. It stays below 255, which keeps it apart from the full
        // channel below.
        const auto shade = static_cast<uint8_t>(40 + (index * 50) % 200);
        for (size_t row = 0; row < static_cast<size_t>(height); ++row) {
            uint8_t* pixel = dib.data() + sizeof(header) + row * stride;
            for (LONG x = 0; x < width; ++x, pixel += 3) {
                // Pixels are stored blue, green, red: a first frame comes out with full red, a
                // last frame with full blue.
                pixel[0] = last ? 255 : shade;
                pixel[1] = shade;
                pixel[2] = last ? shade : 255;
            }
        }
        return dib;
    }

    void QueuePicture(DWORD bits, uint32_t index, bool last) {
        DeviceEvent event;
        event.code = CAPTURE_EVENT_SCAN_PICTURE;
        event.value = index;
        event.picture = Picture(bits, index, last);
        // Moved into the queue, as the picture can be more than a megabyte.
        m_events.Queue(std::move(event));
    }

    // The scan: rewound first when asked, the tape winds forward at the fastest speed; each
    // recording it reaches gives event 39 and its first frame's picture, each recording it leaves its
    // last frame's picture. It ends at the end of the tape (or at the first blank after a recording
    // when asked), stops the tape, goes back to where it started when asked, and gives event 21; an
    // abort or a new scan ends it with event 20.
    void RunScan(DWORD bits) {
        const bool hdv = m_tape.Scenario().persona == SimCamPersona::Hdv;
        // Read before the rewind, since it is the place the tape may have to go back to.
        const int64_t started = m_tape.Position();
        if ((bits & CAPTURE_SCAN_REWIND) != 0) {
            Transport(6);
        }
        Transport(TapeUnit::kFastestForward);
        // Taken once for the whole scan: the two counters below are indexes into this list.
        const auto spans = Recordings();
        size_t reached = 0; // recordings whose start the tape passed
        size_t left = 0;    // recordings whose end the tape passed
        // Where the winding begins. Recordings that end at or before this point are counted by the
        // loop below but give no events, which keeps the indexes those of the whole tape.
        const int64_t from = m_tape.Position();
        std::unique_lock<std::mutex> guard(m_scanLock);
        while (!m_scanStop) {
            // The tape is looked at and events are queued without the lock, so StopScan can set
            // its flag during that work.
            guard.unlock();
            // The transport first: at the end of the tape the position read after it is the end.
            const bool winding = m_tape.Transport() == TapeUnit::kFastestForward;
            const int64_t position = m_tape.Position();
            // What the tape passed since the last look, in tape order (a recording ends before the
            // next one starts).
            bool blank = false;
            // Works off everything between two looks, however short the recordings. For recordings
            // 0 to 100 and 120 to 200, a look at 130 gives the end of the first and then the start
            // of the second.
            while (!blank) {
                // An end counts only for a recording already reached, and it is tested before the
                // next start, so the events keep the order of the tape.
                if (left < reached && spans[left].end <= position) {
                    if (spans[left].end > from) {
                        QueuePicture(bits, static_cast<uint32_t>(left), true);
                    }
                    ++left;
                    // Back to back recordings have no blank between them: one that ends at 100
                    // with the next starting at 100 lets the scan go on, a start at 120 ends it.
                    // The end of the last recording counts as a blank.
                    blank = (bits & CAPTURE_SCAN_STOP_AT_BLANK) != 0 &&
                            (left >= spans.size() || spans[left].start > spans[left - 1].end);
                } else if (reached < spans.size() && spans[reached].start <= position) {
                    if (spans[reached].end > from) {
                        // Stored before the event is queued, so a listener that asks for the list
                        // at once finds this recording in it. It holds a count: reaching index 2
                        // stores 3.
                        m_scanFound = reached + 1;
                        m_events.Queue(CAPTURE_EVENT_SCAN_FOUND, static_cast<uint32_t>(reached));
                        QueuePicture(bits, static_cast<uint32_t>(reached), false);
                    }
                    ++reached;
                } else {
                    break;
                }
            }
            guard.lock();
            // Tested after the look, so what the tape passed just before it stopped is still
            // reported.
            if (!winding || blank) {
                break;
            }
            // A stop that comes while the lock is free has no waiter to wake; the flag is then
            // seen after 10 ms at the latest.
            m_scanWake.wait_for(guard, std::chrono::milliseconds(10));
        }
        // Copied under the lock. A stop that arrives during the last look still counts, and the
        // scan then reports the abort instead of its regular end.
        const bool stopped = m_scanStop;
        const uint32_t why = m_scanWhy;
        guard.unlock();
        Transport(3);
        // Such a scan stops the tape but gives neither closing event and does not go back, so a
        // caller waits for an end that is not reported.
        if (m_tape.Scenario().silentScan) {
            return;
        }
        if (stopped) {
            m_events.Queue(CAPTURE_EVENT_SCAN_EMPTY, why);
            return;
        }
        if (hdv && (bits & CAPTURE_SCAN_RETURN) != 0) {
            // A scan begun at frame 500 returns there. One begun at 0 goes to the start of the
            // first recording, say frame 75, or stays at 0 on a tape without recordings. The move
            // comes before the closing event, so a listener finds the tape in place.
            m_tape.Seek(started > 0 ? started : (spans.empty() ? 0 : spans.front().start));
        }
        m_events.Queue(CAPTURE_EVENT_SCAN_DONE, 0);
    }

    // MICROMV cassettes keep a memory of their recordings.
    bool HasCassetteMemory() const {
        return m_tape.Scenario().persona == SimCamPersona::MicroMv &&
               m_tape.Scenario().cassette != SimCamCassette::None;
    }

    std::vector<TapeUnit::Span> Recordings() const {
        // An empty unit and a cleaning cassette have no recordings, whatever the tape of the
        // scenario describes.
        if (m_tape.Scenario().cassette != SimCamCassette::Loaded) {
            return {};
        }
        return m_tape.Recordings();
    }

    // The recordings the unit lists: an HDV unit, without a cassette memory, those its last scan found.
    std::vector<TapeUnit::Span> ListedRecordings() const {
        auto spans = Recordings();
        if (m_tape.Scenario().persona == SimCamPersona::Hdv) {
            // The smaller count guards against growing the list: with five recordings on the tape
            // and two found, the first two remain.
            spans.resize(std::min(spans.size(), m_scanFound.load()));
        }
        return spans;
    }

    // Whether the scenario makes the receive call `name` fail.
    bool Refuses(const char* name) const { return m_tape.Scenario().failingCall == name; }

    void Log(const std::string& line) {
        // Calls may arrive on several threads; the lock keeps their lines whole. Each line is
        // flushed, so the log is up to date while the device still runs. Without a log path the
        // file is not open and the line is dropped.
        std::lock_guard<std::mutex> guard(m_logLock);
        if (m_log.is_open()) {
            m_log << line << '\n';
            m_log.flush();
        }
    }

    // The order of these members matters: the tape and the events come before the receives, which
    // keep references to both, so they are built first and destroyed last.
    TapeUnit m_tape;
    // Before this the unit knows no transport state.
    std::chrono::steady_clock::time_point m_stateKnownFrom;
    PreviewPicture m_preview{m_tape};
    DeviceEvents m_events;
    DvReceive m_receive;
    TsReceive m_tsReceive;
    // What the setters collected. CaptureStart and BatchCaptureStart pass it on, and the batch
    // list in it keeps the items already handed over.
    ReceiveSettings m_settings;
    // The receive is started and stopped by one caller at a time: the capture layer may stop it from
    // its manager's thread while its event thread ends the controller that stops it again, and two
    // joins of one feed thread at once would never return.
    std::mutex m_receiveLock;
    // How many batch items the receive was given.
    size_t m_batchHanded = 0;
    // Set by ReadMIC and not cleared again, as the unit keeps its one cassette.
    std::atomic<bool> m_memoryRead{false};
    // The tape scan: its thread, the recordings it found (an HDV unit's recording list) and why it
    // was stopped.
    std::thread m_scan;
    // Guards m_scanStop and m_scanWhy.
    std::mutex m_scanLock;
    std::condition_variable m_scanWake;
    bool m_scanStop = false;
    uint32_t m_scanWhy = 0;
    // Atomic because the scan thread raises it while callers ask for the recording list.
    std::atomic<size_t> m_scanFound{0};
    std::mutex m_logLock;
    std::ofstream m_log;
};

} // namespace

HRESULT CreateSimCamDevice(const SimCamScenario& scenario, REFIID iid, void** object) {
    auto* device = new (std::nothrow) CSimCamDevice(scenario);
    if (device == nullptr) {
        // No object exists here whose destructor could do this, so the release is made by hand.
        ReleaseCaptureDevice();
        return E_OUTOFMEMORY;
    }
    // Holds the object during the query. If the interface is not supported, the release below
    // destroys the device, and its destructor then gives the capture device back.
    device->NonDelegatingAddRef();
    const HRESULT hr = device->NonDelegatingQueryInterface(iid, object);
    device->NonDelegatingRelease();
    return hr;
}

} // namespace Velmora::SimCam
