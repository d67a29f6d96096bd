// What the DV writer's tests share: a writer made from the library's objects behind a push source of
// DV video in a running graph, its events taken apart (and their task memory freed), and recordings
// made from the media fixtures' frames.
#pragma once

#include "DVWriter.h"

#include "DvTestFrames/DvFrames.h"
#include "FilterDoubles/ComPtr.h"
#include "FilterDoubles/TestGraph.h"

#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace Velmora {

// What the tests set in the writer's screening.
struct DvWriterTestAccess {
    // The bytes the current file counts, as though that much had been recorded into it.
    static void SetBytesInFile(CDVWriter& writer, uint64_t bytes) { writer.m_bytesInFile = bytes; }
};

} // namespace Velmora

namespace Velmora::DvWriterTests {

using DvTestFrames::Frame;
using DvTestFrames::FrameSpec;
using DvTestFrames::Sound;

// One event with what its parameters carried.
struct DvEvent {
    LONG code = 0;
    LONG_PTR param1 = 0;
    LONG_PTR param2 = 0;
    std::u16string name; // file events
    int fileNumber = -1; // file, gap and split events
    bool dated = false;  // file events: the block had a date
    std::tm date{};
    DvwGapBlock gap{};
    DvwSplitBlock split{};
};

// Takes the event's blocks and names apart and frees them.
DvEvent TakeEvent(const GraphEvent& event);

class WriterRig {
public:
    WriterRig();
    ~WriterRig();
    WriterRig(const WriterRig&) = delete;
    WriterRig& operator=(const WriterRig&) = delete;

    bool ok() const { return m_ok; }
    HRESULT Deliver(const Frame& frame) { return graph->Deliver(frame.data(), frame.size()); }
    HRESULT DeliverAll(const std::vector<Frame>& frames);
    HRESULT SetFileName(const std::string& pattern);
    // A new scratch folder named after `hint` with the file-name pattern `pattern` in it and the file
    // number `number`; the folder.
    std::string UseFolder(const std::string& hint, const std::string& pattern, int number = 0);
    // StartRecording, the frames, StopRecording; false (with the failure added) when one fails.
    bool Record(const std::vector<Frame>& frames);

    // The events sent until now (none are waited for).
    std::vector<DvEvent> TakeEvents();
    // The events until one of `code` (that one included, last), within 5 s; empty when none came.
    std::vector<DvEvent> EventsUntil(LONG code);

    CDVWriter* writer = nullptr;
    ComPtr<IDVWriterControl> control;
    ComPtr<IFileSinkFilter> files;
    std::unique_ptr<SinkGraph> graph;

private:
    bool m_ok = false;
};

// The events of `code` in `events`.
std::vector<DvEvent> OfCode(const std::vector<DvEvent>& events, LONG code);
// The split events (EC_DVW_INFO kind 1).
std::vector<DvEvent> SplitsOf(const std::vector<DvEvent>& events);
// The codes of the file events (opened, closed, complete), in order.
std::vector<LONG> FileEventCodes(const std::vector<DvEvent>& events);
// The codes in order.
std::vector<LONG> Codes(const std::vector<DvEvent>& events);

// An encoded frame of the fixtures (dv_ntsc.dv or dv_pal.dv), `index` modulo their count.
const Frame& BaseFrame(bool is625, size_t index = 0);

// Frame `index` of a plain recording: track number 1000 + index × 10 (525/60) or × 12, the
// timecode of the index, recorded on `date` plus index / fps seconds, 48 kHz stereo sound.
FrameSpec RecordingSpec(bool is625, int index, const std::tm& date);
// `count` frames of RecordingSpec.
std::vector<Frame> Recording(bool is625, int count, const std::tm& date, int first = 0);
Frame FrameOf(const FrameSpec& spec);

// The file's size, or -1.
long long FileSize(const std::string& path);
// Waits up to 10 s for the file to hold `atLeast` bytes; its size then (-1 when there is none).
long long WaitForFileSize(const std::string& path, long long atLeast);
bool FileExists(const std::string& path);

// Replaces the free space every volume reports for its lifetime.
class FreeSpaceOverride {
public:
    explicit FreeSpaceOverride(uint64_t freeBytes);
    ~FreeSpaceOverride();
    FreeSpaceOverride(const FreeSpaceOverride&) = delete;
    FreeSpaceOverride& operator=(const FreeSpaceOverride&) = delete;
    void Set(uint64_t freeBytes);

private:
    class Probe;
    std::unique_ptr<Probe> m_probe;
};

} // namespace Velmora::DvWriterTests
