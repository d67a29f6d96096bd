// The DV writer's test support.
#include "DvWriterTestSupport.h"

#include "COM/TaskMemory.h"
#include "FilterGraph/Uuids.h"
#include "MediaFixtures/FixturePath.h"
#include "OsDoubles/TestDiskSpace.h"
#include "os/Path.h"
#include "TestSupport/ScratchFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <sys/stat.h>
#include <thread>

namespace Velmora::DvWriterTests {

// Sets up a writer inside a running graph, feeds it frames and turns the graph events it sends
// into plain values that tests can compare. WriterRig owns the graph and the interfaces; its
// constructor starts the graph, and its destructor takes everything down in a fixed order. Events
// pass through TakeEvent, which copies what the parameters point to and then frees it, so an event
// may go through it only once. The frames come from fixture frames restamped with track number,
// timecode and date computed from an index. Free functions filter the taken events, watch file
// sizes and replace the free space reported for volumes.
DvEvent TakeEvent(const GraphEvent& event) {
    DvEvent taken;
    taken.code = event.code;
    taken.param1 = event.param1;
    taken.param2 = event.param2;
    switch (event.code) {
    case EC_DVW_FILE_CLOSED:
    case EC_DVW_FILE_COMPLETE:
    case EC_DVW_FILE_OPENED: {
        auto* name = reinterpret_cast<char16_t*>(event.param1);
        auto* block = reinterpret_cast<DvwFileBlock*>(event.param2);
        if (name != nullptr) {
            taken.name = name;
        }
        if (block != nullptr) {
            taken.fileNumber = block->fileNumber;
            if (block->recordingDate != nullptr) {
                taken.dated = true;
                taken.date = *block->recordingDate;
                // The date is a separate allocation held by the block, so it has to be freed
                // before the block that holds its pointer.
                CoTaskMemFree(block->recordingDate);
            }
        }
        CoTaskMemFree(block);
        CoTaskMemFree(name);
        break;
    }
    case EC_DVW_FRAMES_DROPPED:
    case EC_DVW_BUFFER_FULL: {
        // Here the block travels in param1, whereas the file and split events carry theirs in
        // param2.
        auto* block = reinterpret_cast<DvwGapBlock*>(event.param1);
        if (block != nullptr) {
            taken.gap = *block;
            taken.fileNumber = block->fileNumber;
        }
        CoTaskMemFree(block);
        break;
    }
    case EC_DVW_INFO:
        // Only kind 1 carries a block in param2. For other kinds nothing is read or freed, and the
        // raw parameters are passed on.
        if (event.param1 == 1) {
            auto* block = reinterpret_cast<DvwSplitBlock*>(event.param2);
            if (block != nullptr) {
                taken.split = *block;
                taken.fileNumber = block->fileNumber;
            }
            CoTaskMemFree(block);
        }
        break;
    default:
        break;
    }
    return taken;
}

// Failures are reported as test failures and also collected in m_ok, so a test can check ok() and
// leave early instead of using a half-made rig.
WriterRig::WriterRig() {
    HRESULT hr = S_OK;
    writer = new CDVWriter(nullptr, &hr);
    // This reference is the rig's own, and the destructor gives it back last. It keeps the writer
    // alive while interfaces are handed out and released.
    writer->NonDelegatingAddRef();
    EXPECT_EQ(hr, S_OK);
    ComPtr<IBaseFilter> filter;
    writer->NonDelegatingQueryInterface(IID_IBaseFilter, filter.OutVoid());
    writer->NonDelegatingQueryInterface(IID_IDVWriterControl, control.OutVoid());
    writer->NonDelegatingQueryInterface(IID_IFileSinkFilter, files.OutVoid());
    graph = std::make_unique<SinkGraph>(filter, SimpleMediaType(MEDIATYPE_Video, MEDIASUBTYPE_dvsd));
    EXPECT_EQ(graph->Made(), S_OK);
    m_ok =
        SUCCEEDED(hr) && filter && control && files && graph->Made() == S_OK && SUCCEEDED(graph->graph.Run());
    EXPECT_TRUE(m_ok);
}

// Recording ends before the graph stops, and the remaining events are then drained so that their
// blocks are freed while the graph still exists. The interfaces and the graph go before the rig's
// own reference to the writer.
WriterRig::~WriterRig() {
    if (control) {
        control->StopRecording();
    }
    graph->graph.Stop();
    TakeEvents();
    control.Reset();
    files.Reset();
    graph.reset();
    writer->NonDelegatingRelease();
}

// Stops at the first result other than S_OK, so S_FALSE also ends the delivery and is returned.
HRESULT WriterRig::DeliverAll(const std::vector<Frame>& frames) {
    for (const Frame& frame : frames) {
        const HRESULT hr = Deliver(frame);
        if (hr != S_OK) {
            return hr;
        }
    }
    return S_OK;
}

HRESULT WriterRig::SetFileName(const std::string& pattern) {
    return files->SetFileName(Os::FromNativePath(pattern).c_str(), nullptr);
}

std::string WriterRig::UseFolder(const std::string& hint, const std::string& pattern, int number) {
    const std::string folder = TestSupport::MakeScratchFolder(hint);
    EXPECT_EQ(SetFileName(folder + "/" + pattern), S_OK);
    EXPECT_EQ(control->SetFileNumber(number), S_OK);
    return folder;
}

// StopRecording is called even when starting or delivering failed, so the writer is not left
// recording for the next step of a test.
bool WriterRig::Record(const std::vector<Frame>& frames) {
    const HRESULT started = control->StartRecording();
    EXPECT_EQ(started, S_OK);
    const HRESULT delivered = DeliverAll(frames);
    EXPECT_EQ(delivered, S_OK);
    const HRESULT stopped = control->StopRecording();
    EXPECT_EQ(stopped, S_OK);
    return started == S_OK && delivered == S_OK && stopped == S_OK;
}

std::vector<DvEvent> WriterRig::TakeEvents() {
    std::vector<DvEvent> events;
    GraphEvent event{};
    // A timeout of 0 makes this a poll: the loop ends as soon as the queue is empty.
    while (graph->graph.NextEvent(event, 0)) {
        events.push_back(TakeEvent(event));
    }
    return events;
}

std::vector<DvEvent> WriterRig::EventsUntil(LONG code) {
    std::vector<DvEvent> events;
    // One deadline covers the whole wait, so a stream of other events cannot extend it. After 2 s
    // spent on those, the next call waits at most 3 s.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    GraphEvent event{};
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
                .count();
        if (left < 0 || !graph->graph.NextEvent(event, static_cast<LONG>(left))) {
            ADD_FAILURE() << "no event " << std::hex << code;
            // The events taken before the timeout are dropped; their memory was already freed by
            // TakeEvent.
            return {};
        }
        events.push_back(TakeEvent(event));
        if (event.code == code) {
            return events;
        }
    }
}

std::vector<DvEvent> OfCode(const std::vector<DvEvent>& events, LONG code) {
    std::vector<DvEvent> found;
    for (const DvEvent& event : events) {
        if (event.code == code) {
            found.push_back(event);
        }
    }
    return found;
}

std::vector<DvEvent> SplitsOf(const std::vector<DvEvent>& events) {
    std::vector<DvEvent> splits;
    for (const DvEvent& event : OfCode(events, EC_DVW_INFO)) {
        if (event.param1 == 1) {
            splits.push_back(event);
        }
    }
    return splits;
}

std::vector<LONG> FileEventCodes(const std::vector<DvEvent>& events) {
    std::vector<LONG> codes;
    for (const DvEvent& event : events) {
        if (event.code == EC_DVW_FILE_OPENED || event.code == EC_DVW_FILE_CLOSED ||
            event.code == EC_DVW_FILE_COMPLETE) {
            codes.push_back(event.code);
        }
    }
    return codes;
}

std::vector<LONG> Codes(const std::vector<DvEvent>& events) {
    std::vector<LONG> codes;
    for (const DvEvent& event : events) {
        codes.push_back(event.code);
    }
    return codes;
}

const Frame& BaseFrame(bool is625, size_t index) {
    // Both fixtures are read once, on the first call for either system, and kept for the process,
    // so the returned references stay valid. A fixture that yields no frames gives an empty frame
    // instead of a division by zero in the modulo.
    static const std::vector<Frame> ntsc =
        DvTestFrames::ReadDvFrames(MediaFixtures::FixturePath("dv_ntsc.dv"), 8);
    static const std::vector<Frame> pal =
        DvTestFrames::ReadDvFrames(MediaFixtures::FixturePath("dv_pal.dv"), 8);
    const std::vector<Frame>& frames = is625 ? pal : ntsc;
    static const Frame none;
    return frames.empty() ? none : frames[index % frames.size()];
}

// Index 95 in 525/60 gives track number 1950, timecode 00:00:03:05 and a date 3 s later; in 625/50
// it gives 2140 and 00:00:03:20. The timecode counts plain frames, 30 or 25 a second, without
// drop-frame numbering.
FrameSpec RecordingSpec(bool is625, int index, const std::tm& date) {
    FrameSpec spec;
    spec.is625 = is625;
    const int fps = is625 ? 25 : 30;
    spec.atn = 1000 + static_cast<uint32_t>(index) * (is625 ? 12u : 10u);
    spec.frames = index % fps;
    spec.seconds = index / fps % 60;
    spec.minutes = index / fps / 60 % 60;
    spec.hours = index / fps / 3600;
    spec.date = date;
    spec.date.tm_sec += index / fps;
    // Called for its side effect: it normalises the fields in place, so seconds beyond 59 carry
    // into minutes, hours and the date. Working in UTC keeps daylight saving out of it.
    timegm(&spec.date);
    spec.frameIndex = index;
    return spec;
}

Frame FrameOf(const FrameSpec& spec) {
    return DvTestFrames::MakeFrame(BaseFrame(spec.is625, static_cast<size_t>(spec.frameIndex)), spec);
}

// `first` continues an earlier recording: first 30 with count 2 gives frames 30 and 31, with the
// numbers they would have in one long run.
std::vector<Frame> Recording(bool is625, int count, const std::tm& date, int first) {
    std::vector<Frame> frames;
    for (int i = first; i < first + count; ++i) {
        frames.push_back(FrameOf(RecordingSpec(is625, i, date)));
    }
    return frames;
}

long long FileSize(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? static_cast<long long>(info.st_size) : -1;
}

bool FileExists(const std::string& path) {
    return FileSize(path) >= 0;
}

// The size is read again after each 1 ms sleep. On timeout the last size is returned, even if it
// is too small, so the caller has to compare it.
long long WaitForFileSize(const std::string& path, long long atLeast) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    long long size = FileSize(path);
    while (size < atLeast && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        size = FileSize(path);
    }
    return size;
}

class FreeSpaceOverride::Probe : public Os::DiskSpaceProbe {
public:
    int Query(const std::u16string&, Os::DiskSpace& space) override {
        space.freeBytes = freeBytes.load();
        space.totalBytes = freeBytes.load() * 2;
        return 0;
    }
    // Atomic, so a test can change the value through Set while another thread queries it.
    std::atomic<uint64_t> freeBytes{0};
};

FreeSpaceOverride::FreeSpaceOverride(uint64_t freeBytes) : m_probe(std::make_unique<Probe>()) {
    // The value is stored before the probe is installed, so no query through it can see the
    // initial 0.
    m_probe->freeBytes = freeBytes;
    Os::SetTestDiskSpaceProbe(m_probe.get());
}

FreeSpaceOverride::~FreeSpaceOverride() {
    // Uninstalled before the member is destroyed, so the global pointer does not outlive the
    // probe. Passing null also means an outer override would not come back; overrides do not nest.
    Os::SetTestDiskSpaceProbe(nullptr);
}

void FreeSpaceOverride::Set(uint64_t freeBytes) {
    m_probe->freeBytes = freeBytes;
}

} // namespace Velmora::DvWriterTests
