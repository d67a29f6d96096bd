// What the transport-stream writer's tests share: a writer made from the library's objects between a
// push source of MPEG-2 transport stream and a dump sink in a running graph, its events taken apart
// (and their task memory freed), the simulated camcorders' streams, and edits of their packets.
#pragma once

#include "TsWriter.h"

#include "FilterDoubles/ComPtr.h"
#include "FilterDoubles/TestGraph.h"
#include "os/DiskSpace.h"

#include <atomic>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace Velmora {

// What the tests reach inside the writer.
struct TsWriterTestAccess {
    static int Decodes(CM2TSFileWriter& writer) { return writer.m_decodes; }
    static size_t Buffered(CM2TSFileWriter& writer) {
        std::lock_guard<std::mutex> lock(writer.m_bufferLock);
        return writer.m_buffered;
    }
    // Bytes appended for the current file as though the stream had brought them, the file's content
    // begun.
    static void AppendBegun(CM2TSFileWriter& writer, const std::vector<uint8_t>& bytes) {
        writer.m_newFile = false;
        writer.AppendToBuffer(bytes.data(), bytes.size());
    }
};

} // namespace Velmora

namespace Velmora::TsWriterTests {

using Bytes = std::vector<uint8_t>;

// One event with what its parameters carried.
struct TsEvent {
    LONG code = 0;
    LONG_PTR param1 = 0;
    LONG_PTR param2 = 0;
    std::u16string name; // file events
    int fileIndex = -1;  // file and split events
    bool dated = false;  // file events: the record had a date
    std::tm date{};
    M2tsSplitRecord split{}; // split events with param1 1
};
TsEvent TakeEvent(const GraphEvent& event);
std::vector<TsEvent> OfCode(const std::vector<TsEvent>& events, LONG code);

class WriterRig {
public:
    WriterRig();
    ~WriterRig();
    WriterRig(const WriterRig&) = delete;
    WriterRig& operator=(const WriterRig&) = delete;

    bool ok() const { return m_ok; }
    // The stream in samples of `sampleBytes`; false when a delivery failed. Faster than any camcorder,
    // it lets the writer catch up whenever more than half the write buffer is held, as a disk that
    // keeps up with the stream would.
    bool Deliver(const Bytes& stream, size_t sampleBytes = 188 * 100);
    // A new scratch folder named after `hint` with the pattern "cap-%03d.m2t" in it; the folder.
    std::string UseFolder(const std::string& hint, uint32_t firstIndex = 0);
    std::string FileOf(uint32_t index) const;
    // StartWriting (or StartWritingEx with `flags`), the stream, StopWriting.
    bool Record(const Bytes& stream, int flags = -1);

    std::vector<TsEvent> TakeEvents();
    // The events until one of `code` (that one last) within 10 s; empty when none came.
    std::vector<TsEvent> EventsUntil(LONG code);

    CM2TSFileWriter* writer = nullptr;
    ComPtr<IM2TSFileWriter> control;
    ComPtr<IFileSinkFilter> files;
    TestGraph graph;
    ComPtr<IBaseFilter> source;
    ComPtr<IBaseFilter> sink;
    ComPtr<IPushSource> push;
    std::string folder;
    std::string dumpPath;

private:
    bool m_ok = false;
};

// `seconds` of the simulated camcorder's stream (HDV 1440×1080 or MICROMV), recorded from
// 2005-12-14 23:05:12 with time codes from 00:00:00:00.
Bytes CamcorderStream(bool hdv, int seconds, bool pal = false);
// Recordings of `seconds` each one after another (each begins at a boundary, recorded a day after the
// one before).
Bytes CamcorderRecordings(bool hdv, const std::vector<int>& seconds, bool pal = false);
// Frames `first` to `last` (inclusive) of an HDV recording (NTSC), as a unit sends them when it plays
// from the middle of the recording: the stream begins inside a GOP.
Bytes CamcorderFrames(int first, int last);
// The 24-bit time code of frame `index` (NTSC) as the AUX-V records carry it: its absolute track
// number, ten tracks a frame.
uint32_t TimeCodeOf(int index);
// The packets of `stream` on `pid`, and of those the ones that begin a PES.
size_t CountPackets(const Bytes& stream, uint16_t pid, bool pesStartsOnly = false);
std::tm RecordingDate();

// The offsets of the packets on `pid` (with `withPcr`, only those carrying a PCR).
std::vector<size_t> PacketsOn(const Bytes& stream, uint16_t pid, bool withPcr = false);
// The offset of the first packet at or after `from` (rounded up to a packet) that begins a video PES with a
// sequence header.
size_t NextSequenceHeader(const Bytes& stream, size_t from);
// Adds `delta` (modulo 2^33) to the PCR of every packet from `from` on.
void ShiftPcrs(Bytes& stream, size_t from, int64_t delta);
// Inserts `packet` (188 bytes) at `at`.
void InsertPacket(Bytes& stream, size_t at, const uint8_t* packet);
// A packet on the marker PID 0x1E.
Bytes MarkerPacket();

Bytes ReadFile(const std::string& path);
void WriteFile(const std::string& path, const Bytes& bytes);
bool FileExists(const std::string& path);

// Every volume reports `freeBytes` free for the override's lifetime.
class FreeSpaceOverride : public Os::DiskSpaceProbe {
public:
    explicit FreeSpaceOverride(uint64_t freeBytes);
    ~FreeSpaceOverride() override;
    int Query(const std::u16string&, Os::DiskSpace& space) override;

private:
    std::atomic<uint64_t> m_free;
};

} // namespace Velmora::TsWriterTests
