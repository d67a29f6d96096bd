// The DV receive of the simulated camcorder.
#include "DvReceive.h"

#include "DvSourceFilter.h"

#include "COM/ClassRegistry.h"
#include "COM/ModuleLoader.h"
#include "COM/TaskMemory.h"
#include "FilterGraph/Interfaces.h"
#include "FilterGraph/Uuids.h"
#include "dvfilesink/DVWriterControl.h"

#include <chrono>
#include <cstdio>

namespace Velmora::SimCam {

namespace {

// Accepts null and leaves null behind, so Teardown can run after a Build that stopped half way and
// can run twice: each pointer is released at most once.
template <class T> void ReleaseAndClear(T*& object) {
    if (object != nullptr) {
        object->Release();
        object = nullptr;
    }
}

// Format 1, and any number other than 0 and 5, falls to raw DV. The cases must stay in step with
// Extension, or a file would carry the ending of another mode.
int WriterMode(int format) {
    switch (format) {
    case 0:
        return DVW_MODE_AVI;
    case 5:
        return DVW_MODE_MPEG2_WAV;
    default:
        return DVW_MODE_RAW;
    }
}

const char16_t* Extension(int format) {
    switch (format) {
    case 0:
        return u".avi";
    case 5:
        return u".mpg";
    default:
        return u".dv";
    }
}

} // namespace

// The timecode and REC date of frame `index` of a recording.
DvReceive::DvReceive(TapeUnit& tape, DeviceEvents& events)
    : m_tape(tape), m_events(events), m_frames(tape.Scenario().pal) {}

DvReceive::~DvReceive() {
    // The feed thread captures `this`, and a joinable std::thread ends the program when destroyed,
    // so it has to be stopped here. Without a running receive Stop does nothing.
    Stop();
}

// Each step runs only while hr still holds success, so the first failure falls through to the end
// and is returned. The interfaces gained so far stay in the members for Start to release through
// Teardown; the local pins and the file sink are released here on either path.
HRESULT DvReceive::Build(const ReceiveSettings& settings) {
    HRESULT hr = CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                                  reinterpret_cast<void**>(&m_graph));
    if (SUCCEEDED(hr)) {
        hr = CreateInstanceBesideModule(reinterpret_cast<const void*>(&CreateDvSource), "libdvfilesink.so",
                                        CLSID_DVWriter, nullptr, 1, IID_IBaseFilter,
                                        reinterpret_cast<void**>(&m_writer));
    }
    if (SUCCEEDED(hr)) {
        hr = m_writer->QueryInterface(IID_IDVWriterControl, reinterpret_cast<void**>(&m_writerControl));
    }
    if (SUCCEEDED(hr)) {
        hr = CreateDvSource(&m_source, &m_push);
    }
    // ConnectDirect joins pins of filters that belong to the graph, so both filters are added
    // before their pins are looked up and connected.
    if (SUCCEEDED(hr)) {
        hr = m_graph->AddFilter(m_source, u"SimCam DV source");
    }
    if (SUCCEEDED(hr)) {
        hr = m_graph->AddFilter(m_writer, u"Kovo raw DV File Writer");
    }
    IPin* output = nullptr;
    IPin* input = nullptr;
    if (SUCCEEDED(hr)) {
        hr = m_source->FindPin(u"Output", &output);
    }
    if (SUCCEEDED(hr)) {
        hr = m_writer->FindPin(u"Input", &input);
    }
    if (SUCCEEDED(hr)) {
        hr = m_graph->ConnectDirect(output, input, nullptr);
    }
    ReleaseAndClear(output);
    ReleaseAndClear(input);
    IFileSinkFilter* files = nullptr;
    if (SUCCEEDED(hr)) {
        hr = m_writer->QueryInterface(IID_IFileSinkFilter, reinterpret_cast<void**>(&files));
    }
    if (SUCCEEDED(hr)) {
        // The pattern is passed on unexpanded with the ending of the format added: folder "/cap",
        // pattern "Tape%03d" and format 0 give "/cap/Tape%03d.avi".
        const std::u16string name = settings.folder + u"/" + settings.pattern + Extension(settings.format);
        hr = files->SetFileName(name.c_str(), nullptr);
    }
    ReleaseAndClear(files);
    if (SUCCEEDED(hr)) {
        hr = m_writerControl->SetOutputMode(WriterMode(settings.format), 0, settings.bitRate, 0);
    }
    if (SUCCEEDED(hr)) {
        m_writerControl->SetSpacePath(settings.folder.c_str());
        m_writerControl->SetFileNumber(settings.firstNumber);
        // Only the low six bits reach the writer: the default 0x2F passes unchanged, while 0xFF
        // becomes 0x3F.
        m_writerControl->SetSplitReasons(static_cast<int>(settings.splitCondition & 0x3F));
        // All bits set means that no size limit was chosen, so the writer is not given one.
        // Otherwise the size goes over as low and high halves: 5 GiB (0x140000000) becomes low
        // 0x40000000 and high 1.
        if (settings.splitSizeBytes != ~uint64_t{0}) {
            m_writerControl->SetMaxFileSize(static_cast<DWORD>(settings.splitSizeBytes),
                                            static_cast<DWORD>(settings.splitSizeBytes >> 32));
        }
        hr = m_graph->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&m_control));
    }
    if (SUCCEEDED(hr)) {
        hr = m_graph->QueryInterface(IID_IMediaEventEx, reinterpret_cast<void**>(&m_graphEvents));
    }
    if (SUCCEEDED(hr)) {
        hr = m_control->Run();
    }
    return hr;
}

HRESULT DvReceive::Start(const ReceiveSettings& settings) {
    // A second start leaves the running receive and its settings alone. S_FALSE is still a success
    // code, so callers that test with FAILED do not see an error.
    if (Running()) {
        return S_FALSE;
    }
    if (!m_frames.ok()) {
        return E_FAIL;
    }
    const HRESULT hr = Build(settings);
    if (FAILED(hr)) {
        Teardown();
        return hr;
    }
    // The batch window and the flags are set before the thread exists, because the thread reads
    // them from its first frame on.
    m_batch = BatchWindow(settings.batch);
    m_batchStarted = !settings.batch.empty();
    m_stopping = false;
    m_thread = std::thread([this] { Stream(); });
    return S_OK;
}

HRESULT DvReceive::Stop() {
    if (!Running()) {
        return S_FALSE;
    }
    // The feeding has to be over before the lines below, since the feed thread uses the same
    // recording state and interface pointers that they change and release.
    StopFeeding(m_lock, m_wake, m_stopping, m_thread);
    // The stream stops before the files of the recording close.
    m_events.StreamRunning(false);
    EndRecording();
    // Closing the recording makes the writer report its files, so its events are fetched after
    // EndRecording and before Teardown gives up the event interface.
    ForwardGraphEvents();
    Teardown();
    return S_OK;
}

void DvReceive::Teardown() {
    if (m_control != nullptr) {
        m_control->Stop();
    }
    ReleaseAndClear(m_graphEvents);
    ReleaseAndClear(m_control);
    ReleaseAndClear(m_writerControl);
    // The push side is a plain pointer into the source filter and holds no reference, so it is
    // cleared, not released, before the filter goes.
    m_push = nullptr;
    ReleaseAndClear(m_source);
    ReleaseAndClear(m_writer);
    ReleaseAndClear(m_graph);
}

void DvReceive::BeginRecording() {
    // When the writer refuses, m_recording stays false and the next delivered frame tries again.
    if (!m_recording && SUCCEEDED(m_writerControl->StartRecording())) {
        m_recording = true;
    }
}

void DvReceive::EndRecording() {
    if (m_recording) {
        m_writerControl->StopRecording();
        m_recording = false;
        m_recordingOf = nullptr;
    }
}

// Runs for a tape position handed over by the feed. A frame outside the batch items or on a blank
// closes the open recording and pushes nothing; any other frame makes sure that a recording is
// open first.
void DvReceive::DeliverFrame(int64_t position) {
    if (m_batchStarted) {
        const BatchWindow::Step step = m_batch.At(m_tape, position);
        if (step != BatchWindow::Step::Take) {
            EndRecording();
            if (step == BatchWindow::Step::ItemDone) {
                m_events.Queue(CAPTURE_EVENT_BATCH_ITEM_DONE, 0);
            }
            return;
        }
    }
    const TapeSpot spot = m_tape.SpotAt(position);
    if (spot.stretch == nullptr || spot.stretch->blank) {
        EndRecording();
        return;
    }
    // Two recordings may follow each other without a blank, so the stretch itself is compared.
    // Frames 0 to 99 of one stretch and 100 onwards of the next give two recordings of the writer.
    if (spot.stretch != m_recordingOf) {
        EndRecording();
        m_recordingOf = spot.stretch;
    }
    BeginRecording();
    m_push->Push(m_frames.Make(PacksOf(*spot.stretch, spot.frameInStretch, m_tape.Scenario().pal, position)));
}

void DvReceive::Stream() {
    FeedTape(
        m_tape, m_lock, m_wake, m_stopping, [this](int64_t position) { DeliverFrame(position); },
        [this](bool playing) {
            // The recording closes before the stream is told to have stopped, the same tape pause
            // thus ending the writer's files; the next frame delivered opens a new recording.
            if (!playing) {
                EndRecording();
            }
            m_events.StreamRunning(playing);
            ForwardGraphEvents();
        });
}

void DvReceive::ForwardGraphEvents() {
    LONG code = 0;
    LONG_PTR param1 = 0;
    LONG_PTR param2 = 0;
    // A timeout of 0 makes GetEvent return at once when nothing waits, so the loop empties the
    // queue without holding up the feed. The null test covers a call without a graph.
    while (m_graphEvents != nullptr && m_graphEvents->GetEvent(&code, &param1, &param2, 0) == S_OK) {
        if (code == EC_DVW_FILE_OPENED || code == EC_DVW_FILE_CLOSED || code == EC_DVW_FILE_COMPLETE) {
            auto* name = reinterpret_cast<char16_t*>(param1);
            auto* block = reinterpret_cast<DvwFileBlock*>(param2);
            DeviceEvent event;
            event.file = true;
            event.path = name != nullptr ? name : u"";
            event.value = block != nullptr ? static_cast<uint32_t>(block->fileNumber) : 0;
            // The date is copied out before its memory is freed, and it is freed before the block
            // that holds its pointer. The path was copied above, so the name can go as well.
            if (block != nullptr && block->recordingDate != nullptr) {
                event.date = *block->recordingDate;
                CoTaskMemFree(block->recordingDate);
            }
            CoTaskMemFree(block);
            CoTaskMemFree(name);
            if (code == EC_DVW_FILE_OPENED) {
                event.code = CAPTURE_EVENT_FILE_OPENED;
                m_events.Queue(event);
            } else if (code == EC_DVW_FILE_CLOSED) {
                // One closed file gives two device events with the same path, number and date:
                // first captured, then closed. A completed file is freed above but queues nothing.
                event.code = CAPTURE_EVENT_FILE_CAPTURED;
                m_events.Queue(event);
                event.code = CAPTURE_EVENT_FILE_CLOSED;
                m_events.Queue(event);
            }
            continue;
        }
        // The memory behind these writer events is released here by hand; the remaining codes
        // leave it to FreeEventParams.
        if (code == EC_DVW_FRAMES_DROPPED || code == EC_DVW_BUFFER_FULL) {
            CoTaskMemFree(reinterpret_cast<void*>(param1));
        } else if (code == EC_DVW_INFO && param1 == 1) {
            CoTaskMemFree(reinterpret_cast<void*>(param2));
        } else {
            m_graphEvents->FreeEventParams(code, param1, param2);
        }
    }
}

} // namespace Velmora::SimCam
