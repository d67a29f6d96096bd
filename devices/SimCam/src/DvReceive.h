// The DV receive of the simulated camcorder: a graph of its DV source and the raw DV file writer
// (libdvfilesink.so), fed in real time with the frames of the recordings the tape plays over. A new
// recording of the writer begins at each recording of the tape; blanks give no frames.
#pragma once

#include "DeviceEvents.h"
#include "DvFrameMaker.h"
#include "TapeUnit.h"

#include "COM/ComBase.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace Velmora {
class IBaseFilter;
class IGraphBuilder;
class IMediaControl;
class IMediaEventEx;
class IDVWriterControl;
} // namespace Velmora

namespace Velmora::SimCam {

struct ReceiveSettings {
    int format = 1;        // 0 DV AVI, 1 raw DV, 5 MPEG-2 with WAV
    std::u16string folder; // ends without a separator
    std::u16string pattern;
    int firstNumber = 1;
    uint32_t splitCondition = 0x2F;
    uint64_t splitSizeBytes = ~uint64_t{0};
    int bitRate = 0; // of the MPEG-2 capture; 0 for the writer's own
    // A batch capture's items (start and end tape positions), empty for a plain capture.
    std::vector<std::pair<int64_t, int64_t>> batch;
};

class IDvFramePush;

class DvReceive {
public:
    DvReceive(TapeUnit& tape, DeviceEvents& events);
    ~DvReceive();
    DvReceive(const DvReceive&) = delete;
    DvReceive& operator=(const DvReceive&) = delete;

    // Builds the graph and starts streaming; E_FAIL when the writer or the frames cannot be made.
    HRESULT Start(const ReceiveSettings& settings);
    // Ends the recording (its files closed and reported) and the graph.
    HRESULT Stop();
    bool Running() const { return m_thread.joinable(); }
    // More batch items for the running batch receive.
    void AppendBatch(const std::vector<std::pair<int64_t, int64_t>>& items) { m_batch.Append(items); }

private:
    HRESULT Build(const ReceiveSettings& settings);
    void Stream();
    void DeliverFrame(int64_t position);
    void BeginRecording();
    void EndRecording();
    void ForwardGraphEvents();
    void Teardown();

    TapeUnit& m_tape;
    DeviceEvents& m_events;
    DvFrameMaker m_frames;
    IGraphBuilder* m_graph = nullptr;
    IMediaControl* m_control = nullptr;
    IMediaEventEx* m_graphEvents = nullptr;
    IBaseFilter* m_source = nullptr;
    IDvFramePush* m_push = nullptr;
    IBaseFilter* m_writer = nullptr;
    IDVWriterControl* m_writerControl = nullptr;
    BatchWindow m_batch;
    bool m_batchStarted = false;
    bool m_recording = false;
    const SimCamStretch* m_recordingOf = nullptr;
    std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace Velmora::SimCam
