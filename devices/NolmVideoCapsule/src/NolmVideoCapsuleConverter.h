// The capsule converter: plays a video capsule (also one still being recorded) into a client's window
// through the capsule graph, follows its audio mode through the side-stream index, and reports what
// happens through the client's callback from a hidden notification window of its own (on the thread
// that made the converter, which must dispatch messages).
#pragma once

#include "NolmCapsuleGraph.h"
#include "NolmIndexMonitor.h"

#include "Nolm/NolmInterfaces.h"
#include "Nolm/NolmObjects.h"
#include "NolmShared/MyCritSec.h"

#include "COM/Unknown.h"

#include <atomic>
#include <memory>
#include <string>

namespace Velmora::NolmVideoCapsule {

// {79BF53F4-AF3C-4D3C-ADAC-9BEAA7CEABEB}
constexpr CLSID CLSID_NolmVideoCapsuleConverter{
    0x79BF53F4, 0xAF3C, 0x4D3C, {0xAD, 0xAC, 0x9B, 0xEA, 0xA7, 0xCE, 0xAB, 0xEB}};

// A capsule too short or too small to play.
constexpr HRESULT kCapsuleTooSmall = static_cast<HRESULT>(0x80043418u);
// The index of a recorded capsule could not be refreshed.
constexpr HRESULT kIndexRefreshFailed = static_cast<HRESULT>(0x80043415u);
// The capsule's main file is gone.
constexpr HRESULT kSourceFileGone = static_cast<HRESULT>(0x8004040Eu);

// The converter's events.
constexpr LONG kEventEnd = 8;
constexpr LONG kEventStart = 10;
constexpr LONG kEventAudioMode = 21;
constexpr LONG kEventRating = 37;
constexpr LONG kEventRecordingEdge = 42;
constexpr LONG kEventPermission = 770;

// The player states.
constexpr LONG kPlaying = 1;
constexpr LONG kStopped = 2;
constexpr LONG kPaused = 3;

// The video output with its own visibility (not offered), apart from the captions'.
class XVideoOutput : public INolmVideoOutput2 {
public:
    HRESULT GetVisible(LONG* visible) final { return GetVideoVisible(visible); }
    HRESULT PutVisible(LONG visible) final { return PutVideoVisible(visible); }

protected:
    ~XVideoOutput() = default;
    virtual HRESULT GetVideoVisible(LONG*) { return NOLM_E_NOT_OFFERED; }
    virtual HRESULT PutVideoVisible(LONG) { return NOLM_E_NOT_OFFERED; }
};

// The closed captions with their own visibility.
class XClosedCaption : public INolmClosedCaption {
public:
    HRESULT GetVisible(LONG* visible) final { return GetCaptionVisible(visible); }
    HRESULT PutVisible(LONG visible) final { return PutCaptionVisible(visible); }

protected:
    ~XClosedCaption() = default;
    virtual HRESULT GetCaptionVisible(LONG* visible) = 0;
    virtual HRESULT PutCaptionVisible(LONG visible) = 0;
};

class CNolmVideoCapsuleConverter final : public CUnknown,
                                         public INolmConverter,
                                         public INolmPlayer,
                                         public XVideoOutput,
                                         public INolmAudioOutput,
                                         public XClosedCaption,
                                         public INolmParentalLock,
                                         public INolmOutput,
                                         private NolmIndexMonitorOwner {
public:
    // Makes the notification window (E_FAIL when it cannot be made).
    static CUnknown* CreateInstance(IUnknown* outer, HRESULT* hr);

    DECLARE_IUNKNOWN
    HRESULT NonDelegatingQueryInterface(REFIID iid, void** object) override;

    // INolmConverter. The manager and the callback are kept without a reference until
    // CloseConverter; null ones are E_FAIL.
    HRESULT SetConverterCsManager(REFIID iid, IUnknown* manager) override;
    HRESULT SetConverterSource(REFIID iid, INolmMedia* source) override;
    HRESULT SetConverterDestination(REFIID iid, INolmMedia* destination) override;
    HRESULT SetConverterCallback(INolmConverterCallback* callback) override;
    // The capsule object, the audio-mode index and the graph (not built). E_FAIL when open or without
    // a main file; 0x80043418 for a capsule that stays too short or too small; E_FAIL for a recorded
    // one whose index file stays at its head.
    HRESULT OpenConverter(LONG option) override;
    HRESULT CloseConverter() override;

    // INolmPlayer (milliseconds; states 1 playing, 2 stopped, 3 paused). E_FAIL without a graph.
    HRESULT GetPlayCaps(ULONG* caps) override;
    HRESULT Play() override;
    HRESULT Stop() override;
    HRESULT Pause(LONG pause) override;
    HRESULT SetRate(double rate) override;
    HRESULT GetRate(double* rate) override;
    HRESULT GetDuration(int64_t* duration) override;
    HRESULT GetPosition(int64_t* position) override;
    // 0 while not stopped and already at 0 does not seek.
    HRESULT Seek(int64_t position) override;
    HRESULT GetTimeFormatCaps(ULONG* caps) override;
    HRESULT GetTimeFormat(LONG* format) override;
    HRESULT SetTimeFormat(LONG format) override;
    HRESULT GetState(LONG* state) override;

    // INolmVideoOutput2: the graph and its render path; E_FAIL without a graph.
    HRESULT GetAvailablePreviewMode(LONG* modes) override;
    HRESULT PutPreviewMode(LONG mode, REFIID iid, IUnknown* parameters) override;
    HRESULT PutOwner(NolmWindow window) override;
    HRESULT PutVideoPosition(const NolmRect* source, const NolmRect* destination) override;
    HRESULT GetNativeVideoSize(LONG* width, LONG* height, LONG* aspectWidth, LONG* aspectHeight) override;
    HRESULT RePaint(NolmWindow window, NolmDc dc) override;
    HRESULT PowerOn() override;
    HRESULT PowerOff() override;
    HRESULT GetCustomInterface(REFIID iid, void** object) override;
    HRESULT GetPreviewMode(LONG* mode) override;
    HRESULT GetColorKey(ULONG* key) override;
    HRESULT PutColorKey(ULONG key) override;
    HRESULT DisplayModeChanged(NolmWindow window) override;
    HRESULT GetCurrentImage(LONG* size, BYTE** image) override;
    HRESULT GetZoomMode(ULONG* mode) override;
    HRESULT PutZoomMode(ULONG mode) override;
    HRESULT PutRendererParameter(LONG id, LONG value) override;

    // INolmAudioOutput: the graph's sound; the audio mode at the position from the index monitor.
    HRESULT PutAudioMix(LONG mix) override;
    HRESULT PutVolume(LONG volume) override;
    HRESULT GetVolume(LONG* volume) override;
    HRESULT PutBalance(LONG balance) override;
    HRESULT GetBalance(LONG* balance) override;
    HRESULT GetSourceAudioMode(LONG* mode) override;
    HRESULT GetAudioMix(LONG* mix) override;
    HRESULT PutDestinationAudioDevice(REFIID iid, INolmMedia* device) override;

    // INolmClosedCaption.
    HRESULT GetCurrentService(LONG* service) override;
    HRESULT PutCurrentService(LONG service) override;

    // INolmParentalLock: the graph's lock.
    HRESULT GetCurrentRating(LONG* system, LONG* level, LONG* attribute) override;
    HRESULT PutLockSetting(LONG system, LONG level, LONG attribute) override;
    HRESULT GetLockSetting(LONG system, LONG level, LONG* attribute) override;
    HRESULT CanShow(LONG* permission) override;

    // INolmOutput: nothing offered.
    HRESULT SetParam(REFIID, INolmMedia*) override { return NOLM_E_NOT_OFFERED; }

    // The notification window's message (the graph's and its threads' notices).
    void OnNotice(WPARAM wParam, LPARAM lParam);

private:
    explicit CNolmVideoCapsuleConverter(IUnknown* outer);
    ~CNolmVideoCapsuleConverter() override;

    HRESULT GetCaptionVisible(LONG* visible) override;
    HRESULT PutCaptionVisible(LONG visible) override;

    HRESULT OpenCapsule();
    HRESULT ReadCapsuleState();
    HRESULT OpenSideIndex();
    HRESULT WaitForIndexFile(const std::u16string& path);
    HRESULT StartMonitor();
    void StopMonitor();
    void OnGraphEvents();
    void Raise(LONG event, VARIANT value);
    void RaiseLong(LONG event, LONG value);

    // NolmIndexMonitorOwner.
    HRESULT MonitorPosition(int64_t* positionMs) override { return GetPosition(positionMs); }
    HRESULT MonitorRefresh() override;
    bool MonitorRecording() override { return m_recording.load(); }
    INolmMediaList* MonitorAudioIndex() override { return m_audioIndex.Get(); }
    int64_t MonitorDuration() override { return m_duration.load(); }
    void MonitorAudioMode(LONG mode, bool first) override;
    void MonitorRefreshFailed() override;

    HWND m_window;
    std::u16string m_sourcePath;
    NolmRef<INolmMedia> m_source;
    NolmRef<INolmMedia> m_destination;
    std::unique_ptr<NolmCapsuleGraph> m_graph;
    std::atomic<LONG> m_state{kStopped};
    INolmCsManager* m_manager = nullptr;
    std::atomic<INolmConverterCallback*> m_callback{nullptr};
    NolmRef<INolmConverter> m_sideConverter;
    NolmRef<INolmExtendedStream> m_sideReader;
    NolmRef<INolmMediaList> m_audioIndex;
    std::unique_ptr<NolmIndexMonitor> m_monitor;
    NolmRef<INolmObject> m_capsule;
    NolmRef<INolmItem> m_item;
    bool m_growing = false;
    std::atomic<bool> m_recording{false};
    std::atomic<int64_t> m_duration{0};
    int64_t m_dataSize = 0;
    LONG m_previewMode = 0;
    std::atomic<LONG> m_audioMode{1};
    NolmDevices::MyCritSec m_lock;
};

} // namespace Velmora::NolmVideoCapsule
