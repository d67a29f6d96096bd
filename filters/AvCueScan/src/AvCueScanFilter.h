// The marker filter: a pass-through whose input pin "PS Input" hands every sample unchanged, as the
// same sample object, to what is connected to its output pin "Bypass Pin", and its configuration.
#pragma once

#include "AvCueScan/AvCueScanControl.h"

#include "FilterGraph/BaseFilter.h"
#include "FilterGraph/InputPin.h"
#include "FilterGraph/OutputPin.h"
#include "objectfile/PropertyList.h"
#include "RecordingAnalysis.h"
#include "SideFiles.h"

#include <atomic>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Velmora {

class CAvCueScanFilter;
class CAvCueScanOutputPin;

class CAvCueScanInputPin final : public CBaseInputPin {
public:
    CAvCueScanInputPin(CAvCueScanFilter* filter, CCritSec* lock, HRESULT* hr);
    ~CAvCueScanInputPin() override;

    // Every media type.
    HRESULT CheckMediaType(const CMediaType* mediaType) override;
    HRESULT Receive(IMediaSample* sample) override;
    HRESULT EndOfStream() override;
    HRESULT BeginFlush() override;
    HRESULT EndFlush() override;
    // The base pin records the segment; it is not forwarded.
    HRESULT NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) override;

    CAvCueScanOutputPin* Output() const { return m_output.get(); }

private:
    CAvCueScanFilter* m_scan;
    std::unique_ptr<CAvCueScanOutputPin> m_output;
};

class CAvCueScanOutputPin final : public CBaseOutputPin {
public:
    CAvCueScanOutputPin(CAvCueScanFilter* filter, CAvCueScanInputPin* input, CCritSec* lock, HRESULT* hr);

    // Only the input's connection type; E_UNEXPECTED while the input is unconnected.
    HRESULT CheckMediaType(const CMediaType* mediaType) override;
    HRESULT GetMediaType(int position, CMediaType* mediaType) override;
    // One buffer of one byte: the pin delivers the input's samples, never buffers of its own.
    HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) override;

private:
    CAvCueScanInputPin* m_input;
};

class CAvCueScanFilter final : public CBaseFilter, public IAvCueScanControl {
public:
    CAvCueScanFilter(IUnknown* outer, HRESULT* hr);
    ~CAvCueScanFilter() override;
    static CUnknown* CreateInstance(IUnknown* outer, HRESULT* hr);

    DECLARE_IUNKNOWN
    HRESULT NonDelegatingQueryInterface(REFIID iid, void** object) override;

    // Always two: 0 the input, 1 the output, made on the first request.
    int GetPinCount() override;
    CBasePin* GetPin(int n) override;

    HRESULT Pause() override;
    HRESULT Stop() override;

    HRESULT SetOutputPath(int kind, const char16_t* path) override;
    HRESULT GetOutputPath(int kind, char16_t* buffer) override;
    HRESULT SetFrameRateCode(int code) override;
    HRESULT SetBoundaryDetection(BOOL on) override;
    HRESULT SetProgramStart(const int64_t* start) override;
    HRESULT PutProperty(int id, VARIANT value) override;
    HRESULT AddFlagEvent(const int64_t* time, int value) override;
    HRESULT NoteStatusEvent(int value) override;
    HRESULT NoteFlagEvent(int value) override;
    HRESULT Reserved(int first, int second, int third) override;

    // The input pin's end of stream: downstream when the output is connected, then the run ends.
    HRESULT PerformEndOfStream();
    // A sample's bytes for the run's analysis (streaming thread, streaming lock); S_OK without a run.
    // A failure is answered and has been reported with EC_ERRORABORT (EC_STREAM_ERROR_STOPPED for an
    // exception); the caller then ends the stream.
    HRESULT Feed(const BYTE* data, LONG length);

    CCritSec m_streamLock;

private:
    // Makes the pins once; under the filter lock.
    void MakePins();
    // What the owner gives for one run is given again for the next: the properties back to the
    // status entries, no flag events, no programme start.
    void ForgetRunSettings();
    // Under the filter lock: the side files opened and the analysis started (it writes the preset flag
    // events); on failure nothing of the run is left.
    HRESULT StartRun();
    // Under the filter lock: the analysis closed (the closing status, the result file) and the side
    // files closed.
    void EndRun();

    CCritSec m_filterLock;
    std::unique_ptr<CAvCueScanInputPin> m_input;
    std::u16string m_paths[3];
    int m_frameRateCode = 4;
    bool m_boundaryDetection = true;
    int64_t m_programStart = 0;
    CPropertyList m_properties;
    std::vector<std::pair<int64_t, int>> m_flagEvents;
    // End of stream was sent downstream while the input was unconnected (once a stop).
    bool m_endOfStreamSent = false;
    // The run: both side files and the analysis exist from its start to its end.
    std::unique_ptr<CThumbnailFileWriter> m_thumbnails;
    std::unique_ptr<CBookmarkFileWriter> m_bookmarks;
    std::unique_ptr<CRecordingAnalysis> m_analysis;
    std::atomic<bool> m_running{false};
};

} // namespace Velmora
