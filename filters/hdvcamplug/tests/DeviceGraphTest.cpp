// The graphs of a device over an HDV or MICROMV unit of a scriptable AV/C tape double (a device
// filter listed as the system's AV/C driver's, sending the simulated camcorder's transport stream
// while it plays and keeping what it receives): the receive graph recording through the TS file
// writer into files that ffprobe reads, the writer's events as device events, the split conditions,
// the stream-running state and the preview; the transmit graph sending files to the unit.
#include "CaptureLibrary/AvcTapeDriver.h"
#include "CaptureLibrary/CaptureHost.h"
#include "CaptureLibrary/CassetteMemory.h"
#include "COM/ModuleLoader.h"
#include "COM/TaskMemory.h"
#include "DeviceTestSupport.h"
#include "DvTestFrames/DvFrames.h"
#include "FilterGraph/BaseFilter.h"
#include "FilterGraph/DeviceStandIns.h"
#include "FilterGraph/InputPin.h"
#include "FilterGraph/OutputPin.h"
#include "FilterGraphPages/PropertyPages.h"
#include "FilterGraph/Uuids.h"
#include "FilterGraphs.h"
#include "HdvCamPlug.h"
#include "TestSupport/KeptFiles.h"
#include "TsStreamMaker.h"
#include "UiRuntime/Messages.h"
#include "UiRuntime/Window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace Velmora::HdvCamPlug {
namespace {

constexpr CLSID CLSID_TapeDouble{
    0x5C3B1E90, 0x7A42, 0x4D8E, {0x91, 0x0F, 0x6B, 0x2D, 0x83, 0x44, 0xC1, 0x07}};

// A tape unit of `frames` frames of one recording: PLAY sends them at ten times real time, the tape
// stops at its end; REW goes back to the start at once.
class CTapeDouble;

class CTapeStreamPin final : public CBaseOutputPin {
public:
    CTapeStreamPin(CTapeDouble* filter, CCritSec* lock, HRESULT* hr);
    ~CTapeStreamPin() override { StopStreaming(); }
    HRESULT CheckMediaType(const CMediaType* type) override {
        return type->majortype == MEDIATYPE_Stream ? S_OK : S_FALSE;
    }
    HRESULT GetMediaType(int position, CMediaType* type) override {
        if (position != 0) {
            return position < 0 ? E_INVALIDARG : VFW_S_NO_MORE_ITEMS;
        }
        type->InitMediaType();
        type->majortype = MEDIATYPE_Stream;
        type->subtype = MEDIASUBTYPE_MPEG2_TRANSPORT;
        return S_OK;
    }
    HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) override {
        ALLOCATOR_PROPERTIES wanted = *request;
        wanted.cBuffers = std::max<LONG>(wanted.cBuffers, 8);
        wanted.cbBuffer = std::max<LONG>(wanted.cbBuffer, 188 * 2048);
        wanted.cbAlign = 1;
        ALLOCATOR_PROPERTIES actual{};
        return allocator->SetProperties(&wanted, &actual);
    }
    HRESULT Active() override {
        const HRESULT hr = CBaseOutputPin::Active();
        if (SUCCEEDED(hr) && IsConnected()) {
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
    void StopStreaming() {
        m_stopping = true;
        if (m_thread.joinable()) {
            m_thread.join();
        }
    }
    void Stream();

    CTapeDouble* m_tape;
    std::atomic<bool> m_stopping{false};
    std::thread m_thread;
};

// What the unit receives (a transmit): every sample's bytes, kept.
class CTapeInputPin final : public CRenderedInputPin {
public:
    CTapeInputPin(CBaseFilter* filter, CCritSec* lock, HRESULT* hr)
        : CRenderedInputPin(u"Tape double input", filter, lock, hr, u"In") {}
    HRESULT CheckMediaType(const CMediaType* type) override {
        return type->majortype == MEDIATYPE_Stream ? S_OK : S_FALSE;
    }
    HRESULT Receive(IMediaSample* sample) override {
        const HRESULT hr = CheckStreaming();
        if (hr != S_OK) {
            return hr;
        }
        BYTE* data = nullptr;
        sample->GetPointer(&data);
        std::lock_guard<std::mutex> guard(lock);
        received.insert(received.end(), data, data + sample->GetActualDataLength());
        return S_OK;
    }
    std::mutex lock;
    std::vector<uint8_t> received;
};

class CTapeDouble final : public CBaseFilter,
                          public IAMExtTransport,
                          public IAMExtDevice,
                          public IAMTimecodeReader,
                          public IAvcCassetteMemory {
public:
    CTapeDouble(bool microMv, int frames, bool camera, int framesPerSecond, HRESULT* hr)
        : CBaseFilter(u"Tape double", nullptr, &m_lock, CLSID_TapeDouble), microMv(microMv), frames(frames),
          camera(camera), framesPerSecond(framesPerSecond), m_pin(this, &m_lock, hr),
          m_input(this, &m_lock, hr) {}

    DECLARE_IUNKNOWN
    HRESULT NonDelegatingQueryInterface(REFIID iid, void** object) override {
        if (iid == IID_IAMExtTransport) {
            return GetInterface(static_cast<IAMExtTransport*>(this), object);
        }
        if (iid == IID_IAMExtDevice) {
            return GetInterface(static_cast<IAMExtDevice*>(this), object);
        }
        if (iid == IID_IAMTimecodeReader) {
            return GetInterface(static_cast<IAMTimecodeReader*>(this), object);
        }
        if (iid == IID_IAvcCassetteMemory && microMv) {
            return GetInterface(static_cast<IAvcCassetteMemory*>(this), object);
        }
        return CBaseFilter::NonDelegatingQueryInterface(iid, object);
    }
    int GetPinCount() override { return 2; }
    CBasePin* GetPin(int n) override {
        return n == 0 ? static_cast<CBasePin*>(&m_pin) : n == 1 ? static_cast<CBasePin*>(&m_input) : nullptr;
    }
    std::vector<uint8_t> Received() {
        std::lock_guard<std::mutex> guard(m_input.lock);
        return m_input.received;
    }

    HRESULT GetCapability(LONG, LONG* value, double*) override {
        *value = camera ? ED_DEVTYPE_CAMERA : ED_DEVTYPE_VCR;
        return S_OK;
    }
    HRESULT get_ExternalDeviceID(LPOLESTR*) override { return E_NOTIMPL; }
    HRESULT get_ExternalDeviceVersion(LPOLESTR*) override { return E_NOTIMPL; }
    HRESULT put_DevicePower(LONG) override { return E_NOTIMPL; }
    HRESULT get_DevicePower(LONG*) override { return E_NOTIMPL; }
    HRESULT Calibrate(void*, LONG, LONG*) override { return E_NOTIMPL; }
    HRESULT put_DevicePort(LONG) override { return E_NOTIMPL; }
    HRESULT get_DevicePort(LONG*) override { return E_NOTIMPL; }
    HRESULT put_MediaState(LONG) override { return E_NOTIMPL; }
    HRESULT get_MediaState(LONG*) override { return E_NOTIMPL; }
    HRESULT put_LocalControl(LONG) override { return E_NOTIMPL; }
    HRESULT get_LocalControl(LONG*) override { return E_NOTIMPL; }
    HRESULT GetStatus(LONG item, LONG* value) override {
        *value = item == ED_MEDIA_TYPE ? ED_MEDIA_DVC : 0;
        return S_OK;
    }
    // The signal probe and the HDV track search (ABSOLUTE TRACK NUMBER, 10 tracks a frame: the tape
    // stops there in pause) are accepted; other frames are not implemented.
    HRESULT GetTransportBasicParameters(LONG, LONG* length, LPOLESTR* data) override {
        auto* frame = reinterpret_cast<uint8_t*>(data);
        std::lock_guard<std::mutex> guard(m_stateLock);
        m_frames.emplace_back(frame, frame + *length);
        if (*length == 8 && frame[2] == 0x52) {
            const int track = (frame[4] & 0x7F) | frame[5] << 7 | frame[6] << 15;
            m_position = std::min(track / 10, frames);
            m_mode = ED_MODE_FREEZE;
            frame[0] = AVC_RESPONSE_ACCEPTED;
        } else {
            frame[0] = *length == 4 ? AVC_RESPONSE_ACCEPTED : AVC_RESPONSE_NOT_IMPLEMENTED;
        }
        return S_OK;
    }
    HRESULT SetTransportBasicParameters(LONG, LONG, LPCOLESTR) override { return E_NOTIMPL; }
    HRESULT GetTransportVideoParameters(LONG, LONG*) override { return E_NOTIMPL; }
    HRESULT SetTransportVideoParameters(LONG, LONG) override { return E_NOTIMPL; }
    HRESULT GetTransportAudioParameters(LONG, LONG*) override { return E_NOTIMPL; }
    HRESULT SetTransportAudioParameters(LONG, LONG) override { return E_NOTIMPL; }
    // Rewinding takes a second (the tape is at its start at once), then the tape stops. The slowest
    // reverse play backs the tape up 15 frames at once.
    HRESULT put_Mode(LONG mode) override {
        std::lock_guard<std::mutex> guard(m_stateLock);
        m_modes.push_back(mode);
        if ((mode == ED_MODE_PLAY || mode == ED_MODE_PLAY_FASTEST_FWD) && m_position >= frames) {
            return S_OK; // at the end of the tape
        }
        m_mode = mode;
        if (mode == ED_MODE_REW) {
            m_position = 0;
            m_rewoundAt = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        }
        if (mode == ED_MODE_PLAY_SLOWEST_REV) {
            m_position = std::max(m_position - 15, 0);
        }
        return S_OK;
    }
    HRESULT get_Mode(LONG* mode) override {
        std::lock_guard<std::mutex> guard(m_stateLock);
        if (m_mode == ED_MODE_REW && std::chrono::steady_clock::now() >= m_rewoundAt) {
            m_mode = ED_MODE_STOP;
        }
        *mode = m_mode;
        return S_OK;
    }
    HRESULT GetTCRMode(LONG, LONG*) override { return E_NOTIMPL; }
    HRESULT SetTCRMode(LONG, LONG) override { return E_NOTIMPL; }
    HRESULT put_VITCLine(LONG) override { return E_NOTIMPL; }
    HRESULT get_VITCLine(LONG*) override { return E_NOTIMPL; }
    HRESULT GetTimecode(TIMECODE_SAMPLE* sample) override {
        std::lock_guard<std::mutex> guard(m_stateLock);
        sample->timecode = {30, 0, static_cast<DWORD>(m_position)};
        return S_OK;
    }

    // The cassette memory of a MICROMV tape: what the test put there, as of the last read.
    HRESULT ReadCassetteMemory() override {
        std::lock_guard<std::mutex> guard(m_stateLock);
        m_readRecords = records;
        m_read = {true,
                  false,
                  0x0123456789ABCDEFull,
                  m_readRecords.empty() ? uint16_t{0} : m_readRecords.back().number,
                  u"Holiday",
                  m_readRecords.size(),
                  m_readRecords.data()};
        return S_OK;
    }
    HRESULT Memory(CassetteMemoryData* data) override {
        std::lock_guard<std::mutex> guard(m_stateLock);
        *data = m_read;
        return S_OK;
    }
    void SetRecords(std::vector<CassetteRecord> made) {
        std::lock_guard<std::mutex> guard(m_stateLock);
        records = std::move(made);
    }

    // The frames the tape played since the last call (the stream's thread), from `first` on; the
    // fastest forward play goes at one and a half times the speed.
    int TakeFrames(int wanted, int& first) {
        std::lock_guard<std::mutex> guard(m_stateLock);
        first = m_position;
        if (m_mode != ED_MODE_PLAY && m_mode != ED_MODE_PLAY_FASTEST_FWD) {
            return 0;
        }
        if (m_mode == ED_MODE_PLAY_FASTEST_FWD) {
            wanted = wanted * 3 / 2;
        }
        const int taken = std::min(wanted, frames - m_position);
        m_position += taken;
        return taken;
    }
    // At the end of the tape, once its last frames went out, the tape runs out for a moment (what it
    // sent is still on its way through the graph) and stops.
    void StopAtTheEnd() {
        std::lock_guard<std::mutex> guard(m_stateLock);
        if (m_position < frames || (m_mode != ED_MODE_PLAY && m_mode != ED_MODE_PLAY_FASTEST_FWD)) {
            m_endReached.reset();
            return;
        }
        const auto now = std::chrono::steady_clock::now();
        if (!m_endReached) {
            m_endReached = now;
        }
        if (now - *m_endReached >= std::chrono::milliseconds(300)) {
            m_mode = ED_MODE_STOP;
            m_endReached.reset();
        }
    }
    int Position() {
        std::lock_guard<std::mutex> guard(m_stateLock);
        return m_position;
    }
    std::vector<LONG> Modes() {
        std::lock_guard<std::mutex> guard(m_stateLock);
        return m_modes;
    }
    std::vector<std::vector<uint8_t>> Frames() {
        std::lock_guard<std::mutex> guard(m_stateLock);
        return m_frames;
    }

    const bool microMv;
    const int frames;
    const bool camera;
    const int framesPerSecond;
    int recordingFrames = 0; // the tape's recordings, each of this many frames; 0: one recording

private:
    CCritSec m_lock;
    std::mutex m_stateLock;
    LONG m_mode = ED_MODE_STOP;
    int m_position = 0;
    std::chrono::steady_clock::time_point m_rewoundAt;
    std::optional<std::chrono::steady_clock::time_point> m_endReached;
    std::vector<LONG> m_modes;
    std::vector<std::vector<uint8_t>> m_frames;
    std::vector<CassetteRecord> records;
    std::vector<CassetteRecord> m_readRecords;
    CassetteMemoryData m_read;
    CTapeStreamPin m_pin;
    CTapeInputPin m_input;
};

CTapeStreamPin::CTapeStreamPin(CTapeDouble* filter, CCritSec* lock, HRESULT* hr)
    : CBaseOutputPin(u"Tape double stream", filter, lock, hr, u"Out"), m_tape(filter) {}

void CTapeStreamPin::Stream() {
    SimCam::TsStreamMaker maker(!m_tape->microMv, false);
    maker.MarkRecordingBoundaries(true);
    bool begun = false;
    const auto start = std::chrono::steady_clock::now();
    int due = 0;
    while (!m_stopping) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const auto elapsed =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        const int wanted = static_cast<int>(elapsed.count() * m_tape->framesPerSecond / 1000) - due;
        due += std::max(wanted, 0);
        int first = 0;
        const int frames = m_tape->TakeFrames(std::max(wanted, 0), first);
        std::vector<uint8_t> packets;
        for (int i = 0; i < frames; ++i) {
            if (!begun) {
                maker.Begin(packets);
                begun = true;
            }
            // The frame's time code and track number are its place on the tape.
            const int at = first + i;
            SimCam::DvFramePacks packs;
            packs.atn = static_cast<uint32_t>(at * 10);
            packs.frames = at % 30;
            packs.seconds = at / 30 % 60;
            packs.minutes = at / 1800;
            // Recording n was made on 2005-12-(14 + n) at 23:05.
            const int length = m_tape->recordingFrames > 0 ? m_tape->recordingFrames : m_tape->frames;
            packs.hasDate = true;
            packs.date.tm_year = 105;
            packs.date.tm_mon = 11;
            packs.date.tm_mday = 14 + at / length;
            packs.date.tm_wday = (3 + at / length) % 7;
            packs.date.tm_hour = 23;
            packs.date.tm_min = 5;
            packs.frameIndex = at % length;
            maker.Frame(packets, packs);
        }
        for (size_t at = 0; at < packets.size();) {
            IMediaSample* sample = nullptr;
            if (FAILED(GetDeliveryBuffer(&sample, nullptr, nullptr, 0))) {
                break;
            }
            BYTE* buffer = nullptr;
            sample->GetPointer(&buffer);
            const size_t length =
                std::min<size_t>(static_cast<size_t>(sample->GetSize()) / 188 * 188, packets.size() - at);
            std::memcpy(buffer, packets.data() + at, length);
            sample->SetActualDataLength(static_cast<LONG>(length));
            Deliver(sample);
            sample->Release();
            at += length;
        }
        m_tape->StopAtTheEnd();
    }
}

// What the device's windows were told: the code, the data, and the file name of the file events.
struct Heard {
    uint32_t code;
    LPARAM data;
    std::u16string file;
};
std::vector<Heard> g_heard;
// What a test does with event 19's picture while the window handles it.
std::function<void(const CaptureScanPicture&)> g_onPicture;

LRESULT NoteEvents(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == CaptureDeviceEventMessage() && wParam != 0) {
        const auto* record = reinterpret_cast<const CaptureEventRecord*>(wParam);
        Heard heard{record->code, lParam, {}};
        if ((record->code == 4 || record->code == 34 || record->code == 37) && lParam != 0) {
            heard.file = reinterpret_cast<const CaptureFileBlock*>(lParam)->path;
        }
        if (record->code == 19 && lParam != 0 && g_onPicture) {
            g_onPicture(*reinterpret_cast<const CaptureScanPicture*>(lParam));
        }
        g_heard.push_back(heard);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

bool HeardEvent(uint32_t code, LPARAM data) {
    return std::any_of(g_heard.begin(), g_heard.end(),
                       [&](const Heard& h) { return h.code == code && h.data == data; });
}

std::vector<uint32_t> FileEvents(const std::u16string& file) {
    std::vector<uint32_t> codes;
    for (const Heard& heard : g_heard) {
        if (heard.code == 3 ||
            ((heard.code == 4 || heard.code == 34 || heard.code == 37) && heard.file == file)) {
            codes.push_back(heard.code);
        }
    }
    return codes;
}

class DeviceGraphTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder = std::filesystem::temp_directory_path() /
                   ("hdvcamplug-graphs-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
        CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        g_heard.clear();
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = NoteEvents;
        windowClass.lpszClassName = u"HdvCamPlugReceiveEvents";
        RegisterClassW(&windowClass);
        m_window = CreateWindowExW(0, u"HdvCamPlugReceiveEvents", u"", 0, 0, 0, 1, 1, HWND_MESSAGE, HMENU{},
                                   HINSTANCE{}, nullptr);
    }
    void TearDown() override {
        m_receive.Reset();
        m_control.Reset();
        m_device.Reset();
        if (m_standIn != 0) {
            RevokeDeviceStandIn(std::exchange(m_standIn, 0));
        }
        if (m_tape != nullptr) {
            std::exchange(m_tape, nullptr)->Release();
        }
        DestroyWindow(m_window);
        CoUninitialize();
        std::filesystem::remove_all(m_folder);
    }

    // Lists a unit of the tape double as the AV/C driver's and binds it.
    // Ten times real time unless told.
    void Bind(bool microMv, int frames, bool camera = false, int framesPerSecond = 300) {
        HRESULT hr = S_OK;
        m_tape = new CTapeDouble(microMv, frames, camera, framesPerSecond, &hr);
        m_tape->NonDelegatingAddRef();
        DeviceStandIn unit;
        unit.friendlyName = kAvcTapeDriverName;
        unit.devicePath = microMv ? u"\\\\?\\avc#tape_double#mmv" : u"\\\\?\\avc#tape_double#hdv";
        unit.texts[u"UnitModelText"] = microMv ? u"NVQ-MVDVCR" : u"HDV-VCR";
        unit.numbers[u"UniqueID_Low"] = 0x5D912B00;
        unit.numbers[u"UniqueID_High"] = 0x01020304;
        CTapeDouble* tape = m_tape;
        unit.create = [tape](REFIID iid, void** object) {
            return tape->NonDelegatingQueryInterface(iid, object);
        };
        m_standIn = RegisterDeviceStandIn(CLSID_VideoInputDeviceCategory, unit);

        Held<IDeviceEnum> devices;
        Held<IEnumMoniker> monikers;
        Held<IMoniker> moniker;
        const std::string plugin =
            ModuleFolderOf(reinterpret_cast<const void*>(&CaptureDeviceEventMessage)) + "libhdvcamplug.so";
        ASSERT_EQ(CreateInstanceFromPath(plugin, CLSID_M2TSDevicePlugin, nullptr, CLSCTX_INPROC_SERVER,
                                         IID_IDeviceEnum, devices.Out()),
                  S_OK);
        ASSERT_EQ(devices->CreateEnumrator(&monikers.p), S_OK);
        ULONG fetched = 0;
        ASSERT_EQ(monikers->Next(1, &moniker.p, &fetched), S_OK);
        ASSERT_EQ(moniker->BindToObject(nullptr, nullptr, IID_IBasicDevice, m_device.Out()), S_OK);
        ASSERT_EQ(m_device->QueryInterface(IID_IAdvancedReceive2, m_receive.Out()), S_OK);
        ASSERT_EQ(m_device->QueryInterface(IID_IBasicDeviceControl, m_control.Out()), S_OK);
        DWORD cookie = 0;
        ASSERT_EQ(m_device->RegisterNotifyWindow(m_window, &cookie), S_OK);
        if (!m_preview) {
            // Decoding every picture would hold the tape double back (it sends what it plays).
            Held<IBasicPreview> preview;
            ASSERT_EQ(m_device->QueryInterface(IID_IBasicPreview, preview.Out()), S_OK);
            ASSERT_EQ(preview->SetVisible(3), S_OK);
        }
    }

    std::u16string Folder() const { return Wide(m_folder.string()); }
    std::u16string PathOf(const char* name) const { return Wide((m_folder / name).string()); }
    bool Running() const {
        LONG running = -1;
        return m_receive->IsStreamRunning(&running) == S_OK && running == 1;
    }
    // Plays the whole tape into the receive as set up, and stops the capture once the tape stopped
    // (with `untilStreamStops`, once the device saw the stream stop).
    void CaptureTape(bool untilStreamStops = false) {
        ASSERT_EQ(m_receive->CaptureStart(), S_OK);
        ASSERT_EQ(m_control->DoCommand(1), S_OK);
        ASSERT_TRUE(PumpUntil([&] { return HeardEvent(32, 1); })) << "the stream runs";
        EXPECT_TRUE(Running());
        ASSERT_TRUE(PumpUntil([&] { return m_tape->Position() == m_tape->frames; })) << "the tape played";
        const auto stopped = std::chrono::steady_clock::now();
        if (untilStreamStops) {
            ASSERT_TRUE(PumpUntil([&] { return HeardEvent(32, 0); })) << "the stream stopped";
            const auto after = std::chrono::steady_clock::now() - stopped;
            EXPECT_GE(after, std::chrono::milliseconds(1900));
            EXPECT_LE(after, std::chrono::milliseconds(3000));
            EXPECT_FALSE(Running());
        }
        ASSERT_EQ(m_receive->CaptureStop(), S_OK);
    }
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_folder)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    std::filesystem::path m_folder;
    HWND m_window{};
    bool m_preview = false; // the graphs show the preview
    CTapeDouble* m_tape = nullptr;
    DWORD m_standIn = 0;
    Held<IBasicDevice> m_device;
    Held<IAdvancedReceive2> m_receive;
    Held<IBasicDeviceControl> m_control;
};

// Every file a whole transport stream of 1440×1080 MPEG-2 video (720 wide for MICROMV) that decodes,
// with MPEG audio.
void ExpectPlayable(const std::filesystem::path& path, bool hdv) {
    ASSERT_TRUE(std::filesystem::exists(path)) << path;
    EXPECT_EQ(std::filesystem::file_size(path) % 188, 0u) << path;
    const DvTestFrames::ProbedMedia media = DvTestFrames::ProbeMedia(path.string(), true);
    ASSERT_TRUE(media.opened) << path;
    EXPECT_EQ(media.format, "mpegts") << path;
    bool video = false;
    bool sound = false;
    for (const auto& stream : media.streams) {
        if (stream.codec == "mpeg2video") {
            video = true;
            EXPECT_EQ(stream.width, hdv ? 1440 : 720) << path;
            if (hdv) {
                EXPECT_EQ(stream.height, 1080) << path;
            }
            EXPECT_GT(stream.decodedFrames, 0) << path;
        }
        sound = sound || stream.codec == "mp2";
    }
    EXPECT_TRUE(video) << path;
    EXPECT_TRUE(sound) << path;
}

// An HDV tape recorded into "clip%02d" from number 1: clip01.m2t, told as content begun, opened,
// closed and complete under its name; the stream runs while the tape plays and stops two seconds
// after it. The next receive, "named%02d.ts" from 5, keeps its own ending.
TEST_F(DeviceGraphTest, AnHdvTapeIsRecordedIntoNumberedFilesAndTheStreamStateFollowsIt) {
    Bind(false, 90);
    LONG running = -1;
    ASSERT_EQ(m_receive->IsStreamRunning(&running), S_OK);
    EXPECT_EQ(running, 0) << "no graph";
    EXPECT_EQ(m_receive->IsStreamRunning(nullptr), E_POINTER);
    EXPECT_EQ(m_receive->SetFolder(nullptr), E_INVALIDARG);
    EXPECT_EQ(m_receive->SetFileName(nullptr, 1), E_INVALIDARG);
    ASSERT_EQ(m_receive->Create(), S_OK);
    ASSERT_EQ(m_receive->SetFolder(Folder().c_str()), S_OK);
    ASSERT_EQ(m_receive->SetFileName(u"clip%02d", 1), S_OK);
    CaptureTape(true);
    const std::u16string file = PathOf("clip01.m2t");
    ASSERT_TRUE(PumpUntil([&] { return FileEvents(file).size() >= 4; }));
    EXPECT_EQ(FileEvents(file), (std::vector<uint32_t>{3, 37, 4, 34}));
    EXPECT_EQ(Files(), std::vector<std::string>{"clip01.m2t"});
    ExpectPlayable(m_folder / "clip01.m2t", true);

    g_heard.clear();
    ASSERT_EQ(m_receive->Create(), S_OK) << "a new graph for the next receive";
    ASSERT_EQ(m_receive->SetFolder(Folder().c_str()), S_OK);
    ASSERT_EQ(m_receive->SetFileName(u"named%02d.ts", 5), S_OK);
    ASSERT_EQ(m_control->DoCommand(6), S_OK);
    ASSERT_TRUE(PumpUntil([&] { return m_tape->Position() == 0; })) << "rewound";
    CaptureTape();
    ASSERT_TRUE(PumpUntil([&] { return FileEvents(PathOf("named05.ts")).size() >= 4; }));
    EXPECT_EQ(Files(), (std::vector<std::string>{"clip01.m2t", "named05.ts"}));
    ExpectPlayable(m_folder / "named05.ts", true);
}

// A MICROMV unit's files end in ".mmv". The tape plays for a second: the device tells the stream
// running only once two of its 100 ms looks saw a new sequence, which a loaded machine's bursts of a
// shorter tape can leave unseen.
TEST_F(DeviceGraphTest, AMicroMvTapeWritesMmvFiles) {
    Bind(true, 60, false, 60);
    ASSERT_EQ(m_receive->Create(), S_OK);
    ASSERT_EQ(m_receive->SetFolder(Folder().c_str()), S_OK);
    ASSERT_EQ(m_receive->SetFileName(u"001-Capture%02d", 1), S_OK);
    CaptureTape();
    ASSERT_TRUE(PumpUntil([&] { return FileEvents(PathOf("001-Capture01.mmv")).size() >= 4; }));
    EXPECT_EQ(Files(), std::vector<std::string>{"001-Capture01.mmv"});
    ExpectPlayable(m_folder / "001-Capture01.mmv", false);
}

// The split condition's bit 4 splits by size (the writer's option 2): with a split size of a little
// over the writer's 2,000,000-byte lead, a tape makes more than one file; without it, one.
TEST_F(DeviceGraphTest, TheSplitConditionChoosesWhetherTheWriterSplitsBySize) {
    struct Case {
        DWORD condition;
        bool severalFiles;
    };
    for (const Case& c : {Case{0x10, true}, Case{0x00, false}}) {
        SCOPED_TRACE(c.condition);
        Bind(false, 150);
        ASSERT_EQ(m_receive->Create(), S_OK);
        ASSERT_EQ(m_receive->SetFolder(Folder().c_str()), S_OK);
        ASSERT_EQ(m_receive->SetFileName(u"split%02d", 1), S_OK);
        ASSERT_EQ(m_receive->SetSplitCondition(c.condition), S_OK);
        ASSERT_EQ(m_receive->SetSplitFileSize(2'300'000), S_OK);
        // Until the device has seen the stream stop, what the graph still held when the capture
        // stopped may begin one more file after the others were closed.
        CaptureTape(true);
        ASSERT_TRUE(PumpUntil([&] { return FileEvents(PathOf("split01.m2t")).size() >= 4; }));
        // Every file the split made is closed (34) before it is read: the last may still be written.
        ASSERT_TRUE(PumpUntil([&] {
            for (const std::string& name : Files()) {
                const std::vector<uint32_t> events = FileEvents(PathOf(name.c_str()));
                if (std::find(events.begin(), events.end(), 34u) == events.end()) {
                    return false;
                }
            }
            return true;
        }));
        const auto files = Files();
        EXPECT_EQ(files.size() > 1, c.severalFiles) << files.size();
        for (const std::string& name : files) {
            ExpectPlayable(m_folder / name, true);
        }
        TearDown();
        SetUp();
    }
}

std::vector<std::string> LinesOf(const std::filesystem::path& path) {
    std::ifstream file(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) {
        lines.push_back(line);
    }
    return lines;
}

// The preview: the decoders and renderers after the splitter show the unit's 1440×1080 pictures and
// take the volume (50, 100 and 0 percent as -602, 0 and -10000); a preview switched off before
// Create makes a graph without them that records as well.
TEST_F(DeviceGraphTest, ThePreviewShowsThePicturesAndTakesTheVolumeUnlessItIsSwitchedOff) {
    const std::filesystem::path log = m_folder / "render.log";
    ::setenv("VELMORA_RENDER_LOG", log.c_str(), 1);
    m_preview = true;
    Bind(false, 90);
    ASSERT_EQ(m_receive->Create(), S_OK);
    Held<IBasicPreview> preview;
    ASSERT_EQ(m_device->QueryInterface(IID_IBasicPreview, preview.Out()), S_OK);
    ASSERT_EQ(m_control->DoCommand(1), S_OK);
    EXPECT_TRUE(PumpUntil([&] {
        const auto lines = LinesOf(log);
        return std::find(lines.begin(), lines.end(), "frame 1440x1080") != lines.end();
    })) << "pictures shown";
    for (ULONG volume : {50u, 100u, 0u}) {
        ASSERT_EQ(preview->SetVolume(volume), S_OK);
    }
    const std::vector<std::string> volumes = {"put_Volume -602", "put_Volume 0", "put_Volume -10000"};
    EXPECT_TRUE(PumpUntil([&] {
        auto lines = LinesOf(log);
        lines.erase(std::remove_if(lines.begin(), lines.end(),
                                   [](const std::string& line) { return line.rfind("put_Volume", 0) != 0; }),
                    lines.end());
        return lines.size() >= volumes.size() && std::equal(volumes.begin(), volumes.end(), lines.end() - 3);
    })) << "the volumes put";
    ASSERT_TRUE(PumpUntil([&] { return m_tape->Position() == m_tape->frames; }));

    std::filesystem::remove(log);
    ASSERT_EQ(preview->SetVisible(3), S_OK);
    ASSERT_EQ(m_receive->Create(), S_OK);
    ASSERT_EQ(m_receive->SetFolder(Folder().c_str()), S_OK);
    ASSERT_EQ(m_receive->SetFileName(u"nopreview%02d", 1), S_OK);
    g_heard.clear();
    ASSERT_EQ(m_control->DoCommand(6), S_OK);
    ASSERT_TRUE(PumpUntil([&] { return m_tape->Position() == 0; })) << "rewound";
    CaptureTape();
    ASSERT_TRUE(PumpUntil([&] { return FileEvents(PathOf("nopreview01.m2t")).size() >= 4; }));
    ExpectPlayable(m_folder / "nopreview01.m2t", true);
    EXPECT_EQ(LinesOf(log), std::vector<std::string>{}) << "no renderer in the graph";
    ::unsetenv("VELMORA_RENDER_LOG");
}

// The device names its settings page, and keeps the decode settings it is given (7 with
// de-interlacing at first; the first interface's setter de-interlaces).
TEST_F(DeviceGraphTest, TheDeviceNamesItsSettingsPageAndKeepsTheDecodeSettings) {
    Bind(false, 30);
    Held<ISpecifyPropertyPages> pages;
    ASSERT_EQ(m_device->QueryInterface(IID_ISpecifyPropertyPages, pages.Out()), S_OK);
    EXPECT_EQ(pages->GetPages(nullptr), E_POINTER);
    CAUUID named{};
    ASSERT_EQ(pages->GetPages(&named), S_OK);
    ASSERT_EQ(named.cElems, 1u);
    EXPECT_EQ(named.pElems[0], CLSID_M2TSDevicePropertyPage);
    CoTaskMemFree(named.pElems);

    Held<IHdvCamPlugOriginal> first;
    Held<IHdvCamPlugOriginal2> second;
    ASSERT_EQ(m_device->QueryInterface(IID_IHdvCamPlugOriginal, first.Out()), S_OK);
    ASSERT_EQ(m_device->QueryInterface(IID_IHdvCamPlugOriginal2, second.Out()), S_OK);
    LONG value = 0;
    BOOL deinterlace = FALSE;
    EXPECT_EQ(first->GetVideoDecodeProperty(nullptr), E_POINTER);
    ASSERT_EQ(second->GetVideoDecodeProperty(&value, &deinterlace), S_OK);
    EXPECT_EQ(value, 7);
    EXPECT_EQ(deinterlace, TRUE);
    ASSERT_EQ(second->SetVideoDecodeProperty(3, FALSE), S_OK);
    EXPECT_TRUE(PumpUntil([&] {
        second->GetVideoDecodeProperty(&value, &deinterlace);
        return value == 3 && deinterlace == FALSE;
    }));
    ASSERT_EQ(first->SetVideoDecodeProperty(1), S_OK);
    EXPECT_TRUE(PumpUntil([&] {
        second->GetVideoDecodeProperty(&value, &deinterlace);
        return value == 1 && deinterlace == TRUE;
    }));
}

// A transport stream of `frames` HDV frames, written to `path`; its bytes.
std::vector<uint8_t> WriteStream(const std::filesystem::path& path, int frames) {
    SimCam::TsStreamMaker maker(true, false);
    std::vector<uint8_t> bytes;
    maker.Begin(bytes);
    for (int i = 0; i < frames; ++i) {
        SimCam::DvFramePacks packs;
        packs.frames = i % 30;
        packs.frameIndex = i;
        maker.Frame(bytes, packs);
    }
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

// What the unit received as 192-byte source packets: their headers' time stamps (cycle count below
// 8000, offset below 3072, the top 7 bits clear) and the 188-byte packets behind them.
std::vector<uint8_t> PacketsOfSourcePackets(const std::vector<uint8_t>& received) {
    std::vector<uint8_t> packets;
    EXPECT_EQ(received.size() % 192, 0u);
    for (size_t at = 0; at + 192 <= received.size(); at += 192) {
        const uint32_t header = uint32_t{received[at]} << 24 | uint32_t{received[at + 1]} << 16 |
                                uint32_t{received[at + 2]} << 8 | received[at + 3];
        EXPECT_EQ(header >> 25, 0u);
        EXPECT_LT(header & 0xFFF, 3072u);
        EXPECT_LT((header >> 12) & 0x1FFF, 8000u);
        packets.insert(packets.end(), received.begin() + static_cast<std::ptrdiff_t>(at + 4),
                       received.begin() + static_cast<std::ptrdiff_t>(at + 192));
    }
    return packets;
}

std::vector<uint32_t> TransmitEvents() {
    std::vector<uint32_t> codes;
    for (const Heard& heard : g_heard) {
        if (heard.code == 7 || heard.code == 8 || heard.code == 9) {
            codes.push_back(heard.code);
        }
    }
    return codes;
}

// A file sent with Create(file): events 7 then 9, and the unit has its packets, in order, as source
// packets; a second file (added with type 1) goes after the first.
TEST_F(DeviceGraphTest, TransmitSendsTheFilesToTheUnitAsSourcePackets) {
    Bind(false, 30);
    const auto first = WriteStream(m_folder / "first.m2t", 30);
    const auto second = WriteStream(m_folder / "second.m2t", 15);
    Held<IAdvancedTransmit> transmit;
    ASSERT_EQ(m_device->QueryInterface(IID_IAdvancedTransmit, transmit.Out()), S_OK);
    ASSERT_EQ(transmit->Create(PathOf("first.m2t").c_str()), S_OK);
    ASSERT_EQ(transmit->TransmitStart(), S_OK);
    ASSERT_TRUE(PumpUntil([&] { return TransmitEvents().size() >= 2; }));
    EXPECT_EQ(TransmitEvents(), (std::vector<uint32_t>{7, 9}));
    EXPECT_EQ(PacketsOfSourcePackets(m_tape->Received()), first);

    g_heard.clear();
    ASSERT_EQ(transmit->CreateAdvancedTransmit(), S_OK);
    ASSERT_EQ(transmit->AddTransmitFile(PathOf("first.m2t").c_str(), 0, 0, 0), S_OK);
    ASSERT_EQ(transmit->AddTransmitFile(PathOf("second.m2t").c_str(), 1, 0, 0), S_OK);
    ASSERT_EQ(transmit->TransmitStart(), S_OK);
    ASSERT_TRUE(PumpUntil([&] { return TransmitEvents().size() >= 2; }));
    EXPECT_EQ(TransmitEvents(), (std::vector<uint32_t>{7, 9}));
    std::vector<uint8_t> both = first;
    both.insert(both.end(), first.begin(), first.end());
    both.insert(both.end(), second.begin(), second.end());
    EXPECT_EQ(PacketsOfSourcePackets(m_tape->Received()), both) << "the first transmit, then both files";
}

// Without a first file a transmit does not start and reports nothing; an add of type 2 adds nothing.
TEST_F(DeviceGraphTest, TransmitWithoutAFileReportsNothing) {
    Bind(false, 30);
    WriteStream(m_folder / "first.m2t", 15);
    Held<IAdvancedTransmit> transmit;
    ASSERT_EQ(m_device->QueryInterface(IID_IAdvancedTransmit, transmit.Out()), S_OK);
    EXPECT_EQ(transmit->AddTransmitFile(nullptr, 0, 0, 0), E_INVALIDARG);
    ASSERT_EQ(transmit->CreateAdvancedTransmit(), S_OK);
    ASSERT_EQ(transmit->TransmitStart(), S_OK);
    ASSERT_EQ(transmit->AddTransmitFile(PathOf("first.m2t").c_str(), 2, 0, 0), S_OK);
    ASSERT_EQ(transmit->TransmitStart(), S_OK);
    // A request the caller waits for comes after all of them.
    ASSERT_EQ(m_device->UnregisterNotify(12345), S_OK);
    MSG msg{};
    while (PeekMessageW(&msg, HWND{}, 0, 0, PM_REMOVE)) {
        DispatchMessageW(&msg);
    }
    EXPECT_EQ(TransmitEvents(), std::vector<uint32_t>{});
    EXPECT_TRUE(m_tape->Received().empty());
}

size_t CountOf(uint32_t code) {
    return static_cast<size_t>(std::count_if(g_heard.begin(), g_heard.end(),
                                             [&](const Heard& heard) { return heard.code == code; }));
}

// The batch's own events, in order.
std::vector<uint32_t> BatchEvents() {
    std::vector<uint32_t> codes;
    for (const Heard& heard : g_heard) {
        if (heard.code >= 22 && heard.code <= 28) {
            codes.push_back(heard.code);
        }
    }
    return codes;
}

// A scan's picture (a DIB) as a bitmap file, for a person to look at.
void KeepPicture(const std::vector<uint8_t>& dib, const std::filesystem::path& bitmap) {
    const auto fileSize = static_cast<uint32_t>(14 + dib.size());
    const uint8_t header[14] = {'B',
                                'M',
                                static_cast<uint8_t>(fileSize),
                                static_cast<uint8_t>(fileSize >> 8),
                                static_cast<uint8_t>(fileSize >> 16),
                                static_cast<uint8_t>(fileSize >> 24),
                                0,
                                0,
                                0,
                                0,
                                54,
                                0,
                                0,
                                0};
    std::ofstream file(bitmap, std::ios::binary);
    file.write(reinterpret_cast<const char*>(header), sizeof header);
    file.write(reinterpret_cast<const char*>(dib.data()), static_cast<std::streamsize>(dib.size()));
    file.close();
    ::TestSupport::KeepForViewing(bitmap.string());
}

class BatchCaptureTest : public DeviceGraphTest {
protected:
    // Binds a unit, builds the batch graph and waits until the status poll knows the tape and the
    // device mode (`mode`: 3 VCR, 4 camera).
    void Prepare(int frames, bool camera = false, int framesPerSecond = 300, bool microMv = false) {
        Bind(microMv, frames, camera, framesPerSecond);
        ASSERT_EQ(m_receive->CreateAdvancedReceive(), S_OK);
        ASSERT_EQ(m_receive->SetFolder(Folder().c_str()), S_OK);
        ASSERT_TRUE(PumpUntil([&] {
            LONG medium = 0;
            LONG mode = 0;
            return m_control->GetState(2, &medium) == S_OK && medium == 4 &&
                   m_control->GetState(3, &mode) == S_OK && mode == (camera ? 4 : 3);
        })) << "the status poll read the tape and the mode";
    }
    using Pictures = std::vector<std::pair<uint32_t, std::vector<uint8_t>>>;
    // Scans the tape without the preview (a null renderer: the tape winds faster than real time) with
    // `parameter` until the scan ends (21, or 20); the pictures of events 19 (their recordings and
    // DIBs) in order.
    Pictures Scan(DWORD parameter) {
        Pictures pictures;
        g_onPicture = [&](const CaptureScanPicture& picture) {
            const auto* bytes = reinterpret_cast<const uint8_t*>(picture.dib);
            pictures.emplace_back(picture.recording,
                                  std::vector<uint8_t>(bytes, bytes + 40 + picture.dib->biSizeImage));
        };
        Held<IBasicPreview> preview;
        EXPECT_EQ(m_device->QueryInterface(IID_IBasicPreview, preview.Out()), S_OK);
        EXPECT_EQ(preview->SetVisible(3), S_OK);
        Held<IMediaInformation> media;
        EXPECT_EQ(m_device->QueryInterface(IID_IMediaInformation, media.Out()), S_OK);
        EXPECT_EQ(media->ScanTape(parameter), S_OK);
        EXPECT_TRUE(PumpUntil([&] { return CountOf(21) == 1 || CountOf(20) == 1; }));
        g_onPicture = nullptr;
        EXPECT_EQ(CountOf(20), 0u);
        return pictures;
    }
    // Every picture a 24-bit DIB of `width` × `height`, not of one colour.
    static void ExpectPictures(const Pictures& pictures, LONG width, LONG height) {
        for (const auto& [recording, dib] : pictures) {
            BITMAPINFOHEADER header{};
            std::memcpy(&header, dib.data(), sizeof header);
            EXPECT_EQ(header.biSize, 40u);
            EXPECT_EQ(header.biWidth, width);
            EXPECT_EQ(header.biHeight, height);
            EXPECT_EQ(header.biBitCount, 24);
            EXPECT_EQ(header.biSizeImage,
                      static_cast<DWORD>(height) * ((static_cast<DWORD>(width) * 3 + 3) & ~3u));
            EXPECT_NE(std::count(dib.begin() + 40, dib.end(), dib[40]),
                      static_cast<std::ptrdiff_t>(dib.size() - 40))
                << "a picture, not a plain colour";
        }
    }
    // Every request sent before it was carried out.
    void Settle() {
        ASSERT_EQ(m_device->UnregisterNotify(12345), S_OK);
        MSG msg{};
        while (PeekMessageW(&msg, HWND{}, 0, 0, PM_REMOVE)) {
            DispatchMessageW(&msg);
        }
    }
};

// One item from where the tape is to no end, "batch%02d" from 1: batch01.m2t holds the tape until it
// stopped; then events 25 and 23.
TEST_F(BatchCaptureTest, AnItemFromHereRecordsUntilTheTapeStops) {
    Prepare(150);
    ASSERT_EQ(m_receive->AddBatchCaptureItem(0xF1000000, 0xF2000000, u"batch%02d", 1), S_OK);
    ASSERT_EQ(m_receive->BatchCaptureStart(), S_OK);
    ASSERT_TRUE(PumpUntil([&] { return CountOf(23) == 1; }));
    EXPECT_EQ(BatchEvents(), (std::vector<uint32_t>{25, 23}));
    EXPECT_EQ(m_tape->Position(), m_tape->frames) << "the whole tape played";
    ASSERT_TRUE(PumpUntil([&] { return FileEvents(PathOf("batch01.m2t")).size() >= 4; }));
    EXPECT_EQ(Files(), std::vector<std::string>{"batch01.m2t"});
    ExpectPlayable(m_folder / "batch01.m2t", true);
}

// An empty list ends at once; a unit in camera mode refuses the batch once.
TEST_F(BatchCaptureTest, AnEmptyListEndsAtOnceAndACameraRefuses) {
    Prepare(30);
    ASSERT_EQ(m_receive->BatchCaptureStart(), S_OK);
    ASSERT_TRUE(PumpUntil([&] { return CountOf(23) == 1; }));
    EXPECT_EQ(BatchEvents(), std::vector<uint32_t>{23});
    TearDown();
    SetUp();

    Prepare(30, true);
    ASSERT_EQ(m_receive->AddBatchCaptureItem(0xF1000000, 0xF2000000, u"camera%02d", 1), S_OK);
    ASSERT_EQ(m_receive->BatchCaptureStart(), S_OK);
    Settle();
    EXPECT_EQ(BatchEvents(), std::vector<uint32_t>{22});
    ASSERT_EQ(CountOf(22), 1u);
    EXPECT_TRUE(HeardEvent(22, 0x20000000));
    EXPECT_EQ(m_tape->Position(), 0) << "the tape did not move";
}

// On an HDV unit a start with the top bit set and a low part below 3000 rewinds (REW, 4301) instead
// of searching for the track.
TEST_F(BatchCaptureTest, AnHdvStartNearTheBeginningRewindsInsteadOfSearching) {
    Prepare(150);
    ASSERT_EQ(m_receive->AddBatchCaptureItem(0x800003E8, 0xF2000000, u"rewound%02d", 1), S_OK);
    ASSERT_EQ(m_receive->BatchCaptureStart(), S_OK);
    ASSERT_TRUE(PumpUntil([&] { return CountOf(23) == 1; }));
    EXPECT_EQ(BatchEvents(), (std::vector<uint32_t>{27, 28, 25, 23}));
    const auto modes = m_tape->Modes();
    EXPECT_NE(std::find(modes.begin(), modes.end(), ED_MODE_REW), modes.end());
    for (const auto& frame : m_tape->Frames()) {
        EXPECT_FALSE(frame.size() == 8 && frame[2] == 0x52) << "no track search";
    }
    ExpectPlayable(m_folder / "rewound01.m2t", true);
}

// An item searched to its start track with an end track: the unit is sent the track search (no
// rewind) and backs up a little before it plays; the writer begins at the first GOP from the start
// track and cuts at the end track's, the tape is stopped there, and the file holds the frames between
// (events 27, 28, 25 and 23).
TEST_F(BatchCaptureTest, AnItemSearchedToItsStartTrackClosesItsFileAtItsEndTrack) {
    Prepare(120, false, 60); // twice real time, so that the unit stops soon after the end
    // Frames 20 and 60, ten tracks each, as the stream's AUX-V records number them; GOPs begin every
    // 15 frames.
    ASSERT_EQ(m_receive->AddBatchCaptureItem(200, 600, u"ended%02d", 1), S_OK);
    ASSERT_EQ(m_receive->BatchCaptureStart(), S_OK);
    ASSERT_TRUE(PumpUntil([&] { return CountOf(23) == 1; }));
    EXPECT_EQ(BatchEvents(), (std::vector<uint32_t>{27, 28, 25, 23}));
    EXPECT_LT(m_tape->Position(), m_tape->frames) << "stopped before the end of the tape";
    const auto frames = m_tape->Frames();
    EXPECT_TRUE(std::any_of(frames.begin(), frames.end(), [](const std::vector<uint8_t>& frame) {
        return frame.size() == 8 && frame[2] == 0x52 && (frame[4] & 0x7F) == (200 & 0x7F) &&
               frame[5] == 200 >> 7;
    })) << "the track search to 200";
    const auto modes = m_tape->Modes();
    EXPECT_EQ(std::find(modes.begin(), modes.end(), ED_MODE_REW), modes.end()) << "no rewind";
    ASSERT_TRUE(PumpUntil([&] { return FileEvents(PathOf("ended01.m2t")).size() >= 4; }));
    EXPECT_EQ(AuxVideoTracks(m_folder / "ended01.m2t").first, 300) << "frame 30";
    const DvTestFrames::ProbedMedia media = DvTestFrames::ProbeMedia((m_folder / "ended01.m2t").string());
    ASSERT_TRUE(media.opened);
    for (const auto& stream : media.streams) {
        if (stream.codec == "mpeg2video") {
            EXPECT_EQ(stream.packets, 30u) << "frames 30 to 59";
        }
    }
}

// An HDV tape of three recordings of 300 frames: the scan tells each recording (39), a picture or
// two of each (19, 360 × 270 24-bit DIBs) and its end (21); the device then lists the three
// recordings, each 3000 tracks long (10,010 ms) with its date. A tape has no cassette memory.
TEST_F(BatchCaptureTest, AnHdvScanListsTheRecordingsWithTheirPicturesAndDates) {
    Prepare(900);
    m_tape->recordingFrames = 300;
    const Pictures pictures = Scan(0x200);
    EXPECT_EQ(CountOf(39), 3u);
    EXPECT_GE(pictures.size(), 3u);
    EXPECT_LE(pictures.size(), 6u);
    ExpectPictures(pictures, 360, 270);
    std::set<uint32_t> shown;
    for (const auto& picture : pictures) {
        shown.insert(picture.first);
    }
    EXPECT_EQ(shown, (std::set<uint32_t>{0, 1, 2})) << "every recording has a picture";
    if (!pictures.empty()) {
        KeepPicture(pictures.front().second, m_folder / "hdvcamplug_scan_picture.bmp");
    }

    Held<IMediaInformation> media;
    ASSERT_EQ(m_device->QueryInterface(IID_IMediaInformation, media.Out()), S_OK);
    LONG count = 0;
    ASSERT_EQ(media->GetRecInfoCount(&count), S_OK);
    EXPECT_EQ(count, 3);
    IMediaRecInfo* infos[10] = {};
    LONG fetched = 0;
    ASSERT_EQ(media->GetRecInfo(10, infos, &fetched), S_OK);
    ASSERT_EQ(fetched, 3);
    for (LONG i = 0; i < fetched; ++i) {
        DWORD id = 0;
        DWORD start = 0;
        DWORD end = 0;
        DWORD duration = 0;
        WORD year = 0, month = 0, weekday = 0, day = 0, hour = 0, minute = 0, second = 0;
        EXPECT_EQ(infos[i]->GetRecID(&id), S_OK);
        EXPECT_EQ(id, static_cast<DWORD>(i));
        EXPECT_EQ(infos[i]->GetRecPoint(&start, &end), S_OK);
        EXPECT_EQ(end - start, 3000u);
        EXPECT_EQ(infos[i]->GetRecDuration(&duration), S_OK);
        EXPECT_EQ(duration, 10010u);
        EXPECT_EQ(infos[i]->GetRecTime(&year, &month, &weekday, &day, &hour, &minute, &second), S_OK);
        EXPECT_EQ(year, 2005);
        EXPECT_EQ(month, 12);
        EXPECT_EQ(day, 14 + i);
        EXPECT_EQ(hour, 23);
        EXPECT_EQ(minute, 5);
        EXPECT_EQ(second, 0xFFFF);
        LPOLESTR title = nullptr;
        EXPECT_EQ(infos[i]->GetRecTitle(&title), S_OK);
        EXPECT_EQ(title, nullptr);
        EXPECT_EQ(infos[i]->GetRecDuration(nullptr), E_POINTER);
        infos[i]->Release();
    }
    ULONGLONG tape = 0;
    EXPECT_EQ(media->GetTapeID(&tape), CAPTURE_E_PENDING);
    DWORD last = 0;
    EXPECT_EQ(media->GetLastRecID(&last), CAPTURE_E_PENDING);
}

// A MICROMV tape of three recordings of 60 frames, scanned with quarter pictures: the thumbnail filter
// finds each recording where the stream's discontinuity table begins it; each gets its first picture
// when it is found and its other (last) picture when the next is found or the scan ends (events 19 for
// 0, 0, 1, 1, 2, 2: 180 × 120 24-bit DIBs), then event 21. The list is the cassette memory's.
TEST_F(BatchCaptureTest, AMicroMvScanGivesTwoPicturesOfEachRecording) {
    Prepare(180, false, 300, true);
    m_tape->recordingFrames = 60;
    const Pictures pictures = Scan(0x200);
    EXPECT_EQ(CountOf(39), 0u) << "the cassette memory lists a MICROMV tape's recordings";
    ExpectPictures(pictures, 180, 120);
    std::vector<uint32_t> order;
    for (const auto& picture : pictures) {
        order.push_back(picture.first);
    }
    EXPECT_EQ(order, (std::vector<uint32_t>{0, 0, 1, 1, 2, 2}));
    const auto modes = m_tape->Modes();
    EXPECT_NE(std::find(modes.begin(), modes.end(), ED_MODE_PLAY_FASTEST_FWD), modes.end());
    if (!pictures.empty()) {
        KeepPicture(pictures.front().second, m_folder / "hdvcamplug_micromv_scan_picture.bmp");
    }
}

// A unit in camera mode refuses the scan (event 20 with 0x20000000) and the tape does not move.
TEST_F(BatchCaptureTest, ACameraRefusesTheScan) {
    Prepare(30, true);
    Held<IMediaInformation> media;
    ASSERT_EQ(m_device->QueryInterface(IID_IMediaInformation, media.Out()), S_OK);
    ASSERT_EQ(media->ScanTape(0x01), S_OK);
    Settle();
    EXPECT_EQ(CountOf(20), 1u);
    EXPECT_TRUE(HeardEvent(20, 0x20000000));
    EXPECT_EQ(m_tape->Modes(), std::vector<LONG>{}) << "no transport command";
}

// A MICROMV tape's cassette memory: read by the status poll (event 15), then its tape id, last
// recording, label and recordings (with their titles and years) answer; a read on request is event 18;
// a new last recording is told as 16 and then 15.
TEST_F(DeviceGraphTest, AMicroMvCassetteMemoryListsTheTapesRecordings) {
    char beach[] = "Beach";
    char snow[] = "Snow";
    Bind(true, 30);
    m_tape->SetRecords(
        {{1, 0, 0, 3000, 5, 12, 14, 3, 23, 5, {}, beach}, {2, 0, 3000, 6000, 6, 1, 2, 1, 10, 30, {}, snow}});
    Held<IMediaInformation> media;
    ASSERT_EQ(m_device->QueryInterface(IID_IMediaInformation, media.Out()), S_OK);
    ASSERT_TRUE(PumpUntil([&] { return CountOf(15) == 1; })) << "the poll read the cassette memory";
    ULONGLONG tape = 0;
    ASSERT_EQ(media->GetTapeID(&tape), S_OK);
    EXPECT_EQ(tape, 0x0123456789ABCDEFull);
    DWORD last = 0;
    ASSERT_EQ(media->GetLastRecID(&last), S_OK);
    EXPECT_EQ(last, 2u);
    LPOLESTR label = nullptr;
    ASSERT_EQ(media->GetCassetteLabel(&label), S_OK);
    EXPECT_EQ(std::u16string(label), u"Holiday");
    CoTaskMemFree(label);
    LONG count = 0;
    ASSERT_EQ(media->GetRecInfoCount(&count), S_OK);
    EXPECT_EQ(count, 2);
    IMediaRecInfo* infos[4] = {};
    LONG fetched = 0;
    ASSERT_EQ(media->GetRecInfo(4, infos, &fetched), S_OK);
    ASSERT_EQ(fetched, 2);
    const char16_t* titles[] = {u"Beach", u"Snow"};
    const WORD years[] = {2005, 2006};
    for (LONG i = 0; i < fetched; ++i) {
        DWORD id = 0;
        DWORD duration = 0;
        WORD year = 0, month = 0, weekday = 0, day = 0, hour = 0, minute = 0, second = 0;
        LPOLESTR title = nullptr;
        EXPECT_EQ(infos[i]->GetRecID(&id), S_OK);
        EXPECT_EQ(id, static_cast<DWORD>(i + 1));
        EXPECT_EQ(infos[i]->GetRecDuration(&duration), S_OK);
        EXPECT_EQ(duration, 30000u);
        EXPECT_EQ(infos[i]->GetRecTime(&year, &month, &weekday, &day, &hour, &minute, &second), S_OK);
        EXPECT_EQ(year, years[i]);
        EXPECT_EQ(infos[i]->GetRecTitle(&title), S_OK);
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(std::u16string(title), titles[i]);
        CoTaskMemFree(title);
        infos[i]->Release();
    }
    ASSERT_EQ(media->ReadMIC(), S_OK);
    ASSERT_TRUE(PumpUntil([&] { return CountOf(18) == 1; }));

    char garden[] = "Garden";
    m_tape->SetRecords({{1, 0, 0, 3000, 5, 12, 14, 3, 23, 5, {}, beach},
                        {2, 0, 3000, 6000, 6, 1, 2, 1, 10, 30, {}, snow},
                        {3, 0, 6000, 6500, 6, 1, 3, 2, 11, 0, {}, garden}});
    ASSERT_TRUE(PumpUntil([&] { return CountOf(16) == 1 && CountOf(15) == 2; }));
    const auto sixteen =
        std::find_if(g_heard.begin(), g_heard.end(), [](const Heard& h) { return h.code == 16; });
    EXPECT_NE(std::find_if(sixteen, g_heard.end(), [](const Heard& h) { return h.code == 15; }),
              g_heard.end())
        << "15 after 16";
    ASSERT_EQ(media->GetLastRecID(&last), S_OK);
    EXPECT_EQ(last, 3u);
}

// The settings' arithmetic: the volume in hundredths of a decibel, the writer's split options and
// the check word.
TEST(ReceiveSettings, VolumeSplitOptionsAndCheckWord) {
    EXPECT_EQ(VolumeOfPercent(50), -602);
    EXPECT_EQ(VolumeOfPercent(100), 0);
    EXPECT_EQ(VolumeOfPercent(0), -10000);
    EXPECT_EQ(PercentOfVolume(0), 100u);
    EXPECT_EQ(PercentOfVolume(-602), 50u);
    EXPECT_EQ(SplitOptionsOf(0x11), 7u);
    EXPECT_EQ(SplitOptionsOf(0x10), 3u);
    EXPECT_EQ(SplitOptionsOf(0), 1u);
    EXPECT_EQ(CheckWordAfter(63, 0x80010000), 7u);
    EXPECT_EQ(CheckWordAfter(7, 0x80000000), 63u);
    EXPECT_EQ(CheckWordAfter(63, 0x80020000), 63u | 0x01000000u);
}

} // namespace
} // namespace Velmora::HdvCamPlug
