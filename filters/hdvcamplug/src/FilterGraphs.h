// The device's filter graphs: the common base (making the graph, loading the suite's and the maker's
// filters from the plug-in's folder, the preview branch, running, stopping, the graph's events and
// the tear-down) and the receive graph, which records the unit's transport stream through the TS file
// writer and splits it for the preview.
#pragma once

#include "CaptureLibrary/CaptureInterfaces.h"
#include "FilterGraph/Interfaces.h"
#include "os/Win32Records.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace Velmora {
class IHdvScanFilter;
class IMpegVideoThumbnail;
struct HdvScanEntry;
class IM2TSFileWriter;
class IMPEG2TSSplitter;
struct MPEG2TSVideoInfo;
} // namespace Velmora

namespace Velmora::HdvCamPlug {

// The preview of one device, which every graph reads when it builds its preview branch.
struct PreviewSettings {
    bool enabled = true;
    HWND owner{};
    RECT rect{};
    bool visible = false;
    bool rectValid = false;
    bool followStream = false;
    uint32_t volume = 100; // 0 to 100; above 100: the renderer's volume is taken over
    uint32_t decodeParameter = 7;
    uint32_t deinterlace = 1;
};

// What a graph asks of its device: events told to the windows (on the request thread, the data alive
// while the windows handle it) and requests of the device's threads.
class GraphHost {
public:
    virtual void GraphNotify(uint32_t event, LPARAM data) = 0;
    virtual void GraphRequest(uint32_t group, uint32_t type, uint64_t value) = 0;

protected:
    ~GraphHost() = default;
};

// A filter of `clsid` from the library `file` in the plug-in's own folder (kept loaded once it
// loaded, freed when the creation fails).
HRESULT LoadFilterFromModuleFolder(const char* file, REFCLSID clsid, IBaseFilter** filter);

// The module names of the filters the graphs load from the plug-in's folder.
inline constexpr char kWriterModule[] = "libtsfilesink.so";
inline constexpr char kSplitterModule[] = "libtsdemux_x.so";
inline constexpr char kVideoDecoderModule[] = "libkmvd.so";
inline constexpr char kAudioDecoderModule[] = "libkmadtn.so";
inline constexpr char kTypeChangeModule[] = "libvtswap.so";
inline constexpr char kNullRendererModule[] = "libnullsink.so";
inline constexpr char kReaderModule[] = "libmultisrc.so";
inline constexpr char kKphModule[] = "libkph.so";
inline constexpr char kHdvScannerModule[] = "libHdvScanner.so";
inline constexpr char kThumbnailModule[] = "libkmvdtn2.so";

// The volume the sound renderer is given for a percentage (1 to 100; 0 is silence), in hundredths of
// a decibel, and the percentage of a renderer's volume.
LONG VolumeOfPercent(uint32_t percent);
uint32_t PercentOfVolume(LONG volume);

// The split options the writer gets for a split condition with the top bit clear.
DWORD SplitOptionsOf(DWORD condition);
// The check word after a split condition with the top bit set.
DWORD CheckWordAfter(DWORD word, DWORD condition);

class CFilterGraph {
public:
    enum Kind { kReceive = 0, kBatch = 1, kMicroMvScan = 2, kTransmit = 3, kHdvScan = 4 };

    CFilterGraph(int kind, GraphHost& host, std::recursive_mutex& graphLock);
    CFilterGraph(const CFilterGraph&) = delete;
    CFilterGraph& operator=(const CFilterGraph&) = delete;
    virtual ~CFilterGraph();

    int Kind() const { return m_kind; }
    virtual HRESULT Build() { return S_OK; }
    // Asked on every tick: whether the unit's stream runs.
    virtual bool StreamStatus() { return false; }
    void SetDevice(IBaseFilter* device, bool fields50, int deviceKind);
    HRESULT Run() { return Control(true); }
    HRESULT Stop() { return Control(false); }
    virtual void TearDown();
    void SetPreviewSettings(PreviewSettings* settings) { m_preview = settings; }
    HRESULT ApplyVideoWindow();
    HRESULT ApplyVolume();
    // Takes every waiting event (none waits longer) and handles it.
    void DrainEvents();
    HRESULT SetDecodeSettings(uint32_t parameter, uint32_t deinterlace);
    bool HasPreview() const { return m_previewBuilt; }

protected:
    // One event of the graph; its parameters are freed afterwards (FreeEventParams).
    virtual void OnEvent(LONG code, LONG_PTR param1, LONG_PTR param2);
    HRESULT Control(bool run);
    // The filter graph with the device filter in it under `deviceName`.
    HRESULT CreateGraph(const char16_t* deviceName);
    HRESULT AddFilter(IBaseFilter* filter, const char16_t* name);
    // The preview branch after the splitter's pins: decoders, type change, renderers.
    HRESULT BuildPreview();
    // The splitter's video info patched for the unit (the preset the splitter makes its pins from).
    void PatchVideoInfo(MPEG2TSVideoInfo& info) const;
    // Adds the splitter after `pin` with the unit's preset and every notification.
    HRESULT AddSplitterAfter(IPin* pin);
    // The preview branch, or without the preview a null renderer on the splitter's video pin.
    void PreviewOrNullRenderer();
    // The audio decoder and the sound renderer after `audio`, at the preview's volume.
    void AddSoundPreview(IPin* audio);
    // A null renderer added and connected to `pin`.
    void NullRendererOn(IPin* pin);
    // The graph runs without a reference clock.
    void RemoveClock();
    // The scan graphs' tear-down begins by disconnecting the device filter's output (under the lock).
    void DisconnectDevice();

    GraphHost& m_host;
    std::recursive_mutex& m_graphLock;
    IGraphBuilder* m_graph = nullptr;
    IMediaEventEx* m_events = nullptr;
    IBaseFilter* m_device = nullptr;
    bool m_fields50 = false;
    int m_deviceKind = 0;
    PreviewSettings* m_preview = nullptr;
    IBaseFilter* m_splitter = nullptr;
    IMPEG2TSSplitter* m_splitterControl = nullptr;
    IBaseFilter* m_videoDecoder = nullptr;
    IBaseFilter* m_audioDecoder = nullptr;
    IBaseFilter* m_typeChange = nullptr;
    bool m_previewBuilt = false;

private:
    int m_kind;
};

class CCaptureFilterGraph : public CFilterGraph {
public:
    CCaptureFilterGraph(GraphHost& host, std::recursive_mutex& graphLock, int kind = kReceive);
    ~CCaptureFilterGraph() override;

    HRESULT Build() override;
    bool StreamStatus() override;
    void TearDown() override;

    void SetHeaderValue(DWORD value) { m_headerValue = value; }
    HRESULT SetFolder(const std::u16string& folder);
    HRESULT SetFileName(const std::u16string& name, DWORD startNumber);
    HRESULT SetSplitCondition(DWORD condition, DWORD& checkWord);
    HRESULT SetSplitFileSize(uint64_t bytes);
    HRESULT SetDiskReserveSize(uint64_t bytes);
    HRESULT CaptureStart();
    HRESULT CaptureStop();
    bool Writing() const { return m_writing; }
    // Stops the writer when it writes (the graph's end, the device's close); true when it wrote.
    bool StopIfWriting();
    HRESULT GetCurrentPicture(DWORD* timeCode, LONG width, LONG height, BYTE* buffer, DWORD* size);

    // The batch worker's writer calls (no events of their own).
    HRESULT SetTimeCodeRange(DWORD start, DWORD end);
    HRESULT SetCheckFlags(DWORD flags);
    HRESULT StartWritingNow();
    HRESULT StartWritingEx(DWORD flags);
    HRESULT StopWritingNow();
    // Whether the writer passed the end of the time-code range since it was set; asking clears it.
    bool TakeEndMarker();

protected:
    void OnEvent(LONG code, LONG_PTR param1, LONG_PTR param2) override;
    HRESULT UpdatePath();
    std::atomic<bool> m_endMarker{false}; // set by the graph's events, taken by the request thread

    IBaseFilter* m_writer = nullptr;
    IM2TSFileWriter* m_writerControl = nullptr;
    IPin* m_writerOutput = nullptr;
    std::u16string m_folder;
    std::u16string m_name;
    bool m_haveFolder = false;
    bool m_haveName = false;
    DWORD m_headerValue = 0;
    bool m_writing = false;
    bool m_previewReady = false;
    bool m_running = false;
    bool m_seen = false;
    DWORD m_lastSequence = 0;
};

// The transmit graph: the multi-file reader's transport stream through the KPH filter into the
// device filter's input.
// The HDV tape scan: the device filter, the scan filter, the splitter and the preview (or a null
// renderer), without a clock.
class CHdvScannerGraph : public CFilterGraph {
public:
    CHdvScannerGraph(GraphHost& host, std::recursive_mutex& graphLock, uint32_t parameter);
    ~CHdvScannerGraph() override;

    HRESULT Build() override;
    bool StreamStatus() override;
    void TearDown() override;

    HRESULT Prepare();
    // The scan filter's recordings.
    HRESULT Entries(std::vector<HdvScanEntry>& entries);
    // The picture at `position` as a DIB (a BITMAPINFOHEADER and bottom-up 24-bit rows) of the size
    // the parameter chose.
    HRESULT Picture(uint64_t position, std::vector<uint8_t>& dib);

protected:
    void OnEvent(LONG code, LONG_PTR param1, LONG_PTR param2) override;

private:
    uint32_t m_parameter;
    IBaseFilter* m_scan = nullptr;
    IHdvScanFilter* m_scanControl = nullptr;
};

// The MICROMV tape scan: the device filter, the TS file writer (for its sequence tick), the splitter,
// the thumbnail filter on its video pin and the preview (or a null renderer), without a clock. The
// cassette memory lists the recordings; the scan gives their pictures: each recording's first when
// the thumbnail filter tells of it, its other one when the next is told or the scan ends (event 19).
class CThumbnailScanFilterGraph : public CFilterGraph {
public:
    // `selector`: the picture size (bits 8 to 15 of the scan parameter).
    CThumbnailScanFilterGraph(GraphHost& host, std::recursive_mutex& graphLock, uint32_t selector);
    ~CThumbnailScanFilterGraph() override;

    HRESULT Build() override;
    bool StreamStatus() override;
    void TearDown() override;
    // The scan's end: the pictures not told yet, then the last recording's other picture.
    HRESULT FinishPictures();

protected:
    void OnEvent(LONG code, LONG_PTR param1, LONG_PTR param2) override;

private:
    // Tells the pictures of the recordings up to `index` not told yet, in order (under m_pictureLock).
    void TellUpTo(uint32_t index);
    void TellPicture(uint32_t index, bool first);

    uint32_t m_factor;
    DWORD m_bufferSize;
    IBaseFilter* m_writer = nullptr;
    IM2TSFileWriter* m_writerControl = nullptr;
    IBaseFilter* m_thumbnail = nullptr;
    IMpegVideoThumbnail* m_thumbnailControl = nullptr;
    std::mutex m_pictureLock;
    int64_t m_told = -1; // the last recording whose first picture was told; -1: none
    bool m_finished = false; // the scan's end told its last pictures: a late event tells nothing again
};

class CTransmitFilterGraph : public CFilterGraph {
public:
    CTransmitFilterGraph(GraphHost& host, std::recursive_mutex& graphLock);
    ~CTransmitFilterGraph() override;

    HRESULT Build() override;
    bool StreamStatus() override { return m_transmitting; }
    void TearDown() override;

    // The file the graph starts with (before Build), flag 1.
    void SetFirstFile(const std::u16string& path) { m_firstFile = path; }
    // `addType` 0 (flag 1) or 1 (flag 0); the first file known connects the graph.
    HRESULT AddFile(const std::u16string& path, DWORD addType);
    HRESULT Start();
    HRESULT Abort();
    bool Transmitting() const { return m_transmitting; }
    // Stops a transmission that runs (the graph's end, the device's close); true when one ran.
    bool StopIfTransmitting();
    // The KPH filter's rates (each only when non-zero).
    void SetRates(DWORD maxTransmitRate, DWORD streamRate);

protected:
    void OnEvent(LONG code, LONG_PTR param1, LONG_PTR param2) override;

private:
    HRESULT AddToReader(const std::u16string& path, DWORD flag);
    HRESULT Connect();

    IBaseFilter* m_reader = nullptr;
    IBaseFilter* m_kph = nullptr;
    std::u16string m_firstFile;
    bool m_connected = false;
    bool m_transmitting = false;
};

} // namespace Velmora::HdvCamPlug
