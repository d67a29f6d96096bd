// NolmRecordGraph: the graph that records the tuner's program stream. The tuner's source filter feeds
// the memory stream filter ("Mpeg Dump Filter"), which writes the recording and serves it as a memory
// stream; with an output path the marker filter ("AvCue Filter") sits in between and writes the frame
// and boundary side files and its result file, and the seek-map filter ("SeekMap Sink Filter") writes
// the index from the source's second pin; the capsule format (779) adds "MpegAnalysis" after the
// marker. An event thread turns the graph's events into converter events. The hardware object's lock
// serves the whole object.
#pragma once

#include "NolmHalHardware.h"

#include "NolmShared/NolmGraph.h"
#include "NolmShared/NolmThread.h"

#include "Nolm/NolmFilterControls.h"

#include <cstdint>
#include <string>

namespace Velmora::NolmDevices {

// The recording formats: the capsule format records ".nlev" through the stream transfer filter.
constexpr LONG kFormatCapsule = 779;
// Position time formats: bytes written, elapsed milliseconds.
constexpr LONG kTimeFormatBytes = 0x10;
constexpr LONG kTimeFormatMilliseconds = 0x20;
// Converter events of the recording.
constexpr LONG kEventRecordError = 5;
// Event 5's values: a full disk, the source's signal error.
constexpr HRESULT NOLM_E_DISK_FULL = static_cast<HRESULT>(0x80040404u);
constexpr HRESULT NOLM_E_SOURCE_SIGNAL = static_cast<HRESULT>(0x80043420u);
constexpr HRESULT NOLM_E_SOURCE_NO_SIGNAL = static_cast<HRESULT>(0x80072502u);
// The memory stream's end reasons.
constexpr int kEndSourceError = 512;
constexpr int kEndResourceLost = 4096;
constexpr int kEndTakenAway = 8192;
constexpr int kEndNoSignal = 16384;

class NolmRecordGraph final : public NolmGraph, public NolmHalHardware, public NolmThread {
public:
    NolmRecordGraph() = default;
    ~NolmRecordGraph() override;

    // Opens the source's tuner (resource type 1024), adds the source and dump filters, takes the
    // destination (SetParam) when given and starts the event thread. E_FAIL on an open graph,
    // E_INVALIDARG without a source; any other failure tears the graph down and is returned.
    HRESULT Open(INolmMedia* source, INolmMedia* destination, LONG option);
    bool IsOpen();
    // The whole teardown (also the hardware's Close). S_OK.
    HRESULT DestroyGraph() override;
    // Ends the event thread and waits for it, taking no lock: callers whose own lock the converter
    // callback may ask for end it before they take that lock.
    void EndEvents() { NolmThread::Stop(); }
    HRESULT Close() override;
    // Connects the filters present and runs; S_OK without change on a running graph. E_FAIL when not
    // open or, with an output path, for a frame rate other than about 25 or 29.97.
    HRESULT Run() override;
    // Stops and disconnects; S_OK on a stopped graph. E_FAIL when not open.
    HRESULT Stop() override;
    // A stopped graph takes a destination: the set of its bit rate (116), the capsule format, and the
    // output path (500) whose base names every file. E_FAIL while recording or not open; 0x800700CE
    // for an output path whose files would not fit 260 characters (nothing changed).
    HRESULT SetParam(REFIID iid, IUnknown* parameters);
    // The selected set's descriptor with the files (500, 515-518) of the output path. E_POINTER for
    // no output, E_FAIL before Open.
    HRESULT GetParam(REFIID iid, void** media);
    // A media list of the descriptors of the offered parameter sets, queried for `iid`. E_FAIL
    // before Open.
    HRESULT GetAvailableParams(REFIID iid, void** list);
    // 0x20: milliseconds between the start and the stop (now while recording); 0x10: the bytes of
    // the main file. E_FAIL for another format or when not open.
    HRESULT GetPosition(uint64_t* position);
    HRESULT GetTimeFormat(LONG* format);
    // Any format with 0x10 or 0x20; E_FAIL otherwise.
    HRESULT SetTimeFormat(LONG format);
    HRESULT GetInputAudioMode(LONG* mode);
    HRESULT GetOutputAudioMode(LONG* mode);
    // The memory stream: one writer, the dump filter.
    HRESULT GetWriterCount(LONG* count);
    HRESULT GetWriterDescriptor(LONG index, REFIID iid, void** descriptor);
    HRESULT GetMemoryWriter(LONG index, REFIID iid, void** writer);

protected:
    HRESULT ThreadMain() override;

private:
    HRESULT Build(INolmMedia* source, INolmMedia* destination, LONG option);
    void TearDown();
    HRESULT StopLocked();
    bool IsCapsuleFormat();
    HRESULT ConfigureMarker();
    HRESULT HandleGraphEvents(IMediaEventEx* events);
    HRESULT CheckSourceError();
    HRESULT SignalWriter(int flags);
    void NotifyInputAudio();
    void NotifyOutputAudio();
    void Notify(LONG event, HRESULT value);
    // A filter from a library beside the module, added to the graph under `name`.
    HRESULT AddLibraryFilter(const char16_t* library, REFCLSID clsid, const char16_t* name, NolmRef<IBaseFilter>& filter);
    void DropFilter(NolmRef<IBaseFilter>& filter);

    NolmRef<IBaseFilter> m_sourceFilter;
    NolmRef<IBaseFilter> m_dumpFilter;
    NolmRef<IBaseFilter> m_markerFilter;
    NolmRef<IBaseFilter> m_seekMapFilter;
    NolmRef<IBaseFilter> m_analysisFilter;
    NolmRef<INolmHalSourceControl> m_sourceControl;
    NolmRef<INolmMedia> m_target;
    std::u16string m_basePath; // empty: no output path
    LONG m_timeFormat = kTimeFormatMilliseconds;
    LONG m_lastOutputAudio = 0;
    int64_t m_startTime = 0; // 100 ns, UTC
    int64_t m_stopTime = 0;
};

} // namespace Velmora::NolmDevices
