// The transport-stream writer's test support.
#include "TsWriterTestSupport.h"

#include "COM/TaskMemory.h"
#include "DvFrameMaker.h"
#include "FilterDoubles/TestFilters.h"
#include "FilterGraph/Uuids.h"
#include "OsDoubles/TestDiskSpace.h"
#include "TestSupport/ScratchFolder.h"
#include "TsStreamMaker.h"
#include "os/Path.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <thread>
#include <sys/stat.h>

namespace Velmora::TsWriterTests {

// Copies a graph event into a plain value and takes over the memory its parameters point to, so it
// may run only once per event. After a file event, the copied param1 and param2 still hold the
// addresses of freed memory; use name, fileIndex and date instead.
TsEvent TakeEvent(const GraphEvent& event) {
    TsEvent taken;
    taken.code = event.code;
    taken.param1 = event.param1;
    taken.param2 = event.param2;
    switch (event.code) {
    case EC_M2TS_FILE_CLOSED:
    case EC_M2TS_FILE_COMPLETE:
    case EC_M2TS_FILE_OPENED: {
        auto* name = reinterpret_cast<char16_t*>(event.param1);
        auto* record = reinterpret_cast<M2tsFileRecord*>(event.param2);
        if (name != nullptr) {
            taken.name = name;
        }
        if (record != nullptr) {
            taken.fileIndex = static_cast<int>(record->fileIndex);
            if (record->date != nullptr) {
                taken.dated = true;
                taken.date = *record->date;
                // The date is a separate allocation reachable only through the record, so it is
                // copied and freed before the record goes.
                CoTaskMemFree(record->date);
            }
        }
        CoTaskMemFree(record);
        CoTaskMemFree(name);
        break;
    }
    case EC_M2TS_SPLIT:
        // Only a param1 of 1 marks param2 as a record to copy and free. With other values param2
        // is not touched as a pointer and split keeps its defaults; the time-code range test looks
        // for such an event, with M2TS_STOP_AT_MARKER in param1.
        if (event.param1 == 1) {
            auto* record = reinterpret_cast<M2tsSplitRecord*>(event.param2);
            if (record != nullptr) {
                taken.split = *record;
                taken.fileIndex = static_cast<int>(record->fileIndex);
            }
            CoTaskMemFree(record);
        }
        break;
    default:
        break;
    }
    return taken;
}

std::vector<TsEvent> OfCode(const std::vector<TsEvent>& events, LONG code) {
    std::vector<TsEvent> found;
    for (const TsEvent& event : events) {
        if (event.code == code) {
            found.push_back(event);
        }
    }
    return found;
}

WriterRig::WriterRig() {
    HRESULT hr = S_OK;
    writer = new CM2TSFileWriter(nullptr, &hr);
    // This reference belongs to the rig itself and is given back by the last line of the
    // destructor.
    writer->NonDelegatingAddRef();
    EXPECT_EQ(hr, S_OK);
    ComPtr<IBaseFilter> filter;
    writer->NonDelegatingQueryInterface(IID_IBaseFilter, filter.OutVoid());
    writer->NonDelegatingQueryInterface(IID_IM2TSFileWriter, control.OutVoid());
    writer->NonDelegatingQueryInterface(IID_IFileSinkFilter, files.OutVoid());
    const AM_MEDIA_TYPE type = SimpleMediaType(MEDIATYPE_Stream, MEDIASUBTYPE_MPEG2_TRANSPORT);
    folder = TestSupport::MakeScratchFolder("tsfilesink");
    dumpPath = folder + "/downstream.ts";
    // The conditions run in order and stop at the first failure, so nothing is connected or run
    // unless every object exists. The outcome lands in m_ok.
    bool made = SUCCEEDED(hr) && filter && control && files && graph.ok() &&
                SUCCEEDED(CreatePushSource(type, source.Out())) &&
                SUCCEEDED(CreateDumpSink(Os::FromNativePath(dumpPath), sink.Out()));
    if (made) {
        source->QueryInterface(IID_IPushSource, push.OutVoid());
        made = push && graph.Add(source.get(), u"Source") == S_OK &&
               graph.Add(filter.get(), u"Writer") == S_OK && graph.Add(sink.get(), u"Dump") == S_OK &&
               graph.Connect(source.get(), filter.get()) == S_OK &&
               graph.Connect(filter.get(), sink.get()) == S_OK && SUCCEEDED(graph.Run());
    }
    m_ok = made;
    EXPECT_TRUE(m_ok);
}

// Writing ends and the graph stops before the interfaces are let go, and the writer's own
// reference goes last, after control and files, which point into the same object.
WriterRig::~WriterRig() {
    if (control) {
        control->StopWriting();
    }
    graph.Stop();
    // The result is dropped on purpose: taking the events left in the queue frees the names and
    // records they carry.
    TakeEvents();
    control.Reset();
    files.Reset();
    push.Reset();
    source.Reset();
    sink.Reset();
    writer->NonDelegatingRelease();
}

// Pushes the stream in pieces of sampleBytes, the last one shorter: 1000 bytes in samples of 376
// go as 376, 376 and 248. sampleBytes must not be zero, or the offset would never advance.
bool WriterRig::Deliver(const Bytes& stream, size_t sampleBytes) {
    for (size_t at = 0; at < stream.size(); at += sampleBytes) {
        const size_t length = std::min(sampleBytes, stream.size() - at);
        if (push->Deliver(stream.data() + at, static_cast<LONG>(length), 0, 0, PUSH_NO_TIMES) != S_OK) {
            return false;
        }
        // Memory is delivered faster than a disk may take it, so above half the write buffer
        // delivery pauses until it has drained to a quarter. After ten seconds it goes on
        // regardless, so a stalled writer cannot hang the test here.
        if (TsWriterTestAccess::Buffered(*writer) > kTsWriteBufferSize / 2) {
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (TsWriterTestAccess::Buffered(*writer) > kTsWriteBufferSize / 4 &&
                   std::chrono::steady_clock::now() < until) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
    }
    return true;
}

std::string WriterRig::UseFolder(const std::string& hint, uint32_t firstIndex) {
    folder = TestSupport::MakeScratchFolder(hint);
    // FileOf builds the same pattern by hand, so the two must change together.
    EXPECT_EQ(files->SetFileName(Os::FromNativePath(folder + "/cap-%03d.m2t").c_str(), nullptr), S_OK);
    EXPECT_EQ(control->SetFileIndex(firstIndex), S_OK);
    return folder;
}

std::string WriterRig::FileOf(uint32_t index) const {
    char name[32];
    std::snprintf(name, sizeof name, "/cap-%03u.m2t", index);
    return folder + name;
}

// Negative flags choose StartWriting, others StartWritingEx. StopWriting is called even after a
// failed delivery, and its result is checked but not part of the return value. The events stay
// queued for EventsUntil.
bool WriterRig::Record(const Bytes& stream, int flags) {
    const HRESULT started =
        flags < 0 ? control->StartWriting() : control->StartWritingEx(static_cast<DWORD>(flags));
    EXPECT_EQ(started, S_OK);
    const bool delivered = Deliver(stream);
    EXPECT_TRUE(delivered);
    EXPECT_EQ(control->StopWriting(), S_OK);
    return started == S_OK && delivered;
}

std::vector<TsEvent> WriterRig::TakeEvents() {
    std::vector<TsEvent> events;
    GraphEvent event{};
    while (graph.NextEvent(event, 0)) {
        events.push_back(TakeEvent(event));
    }
    return events;
}

// Returns the events up to and including the first with this code; later ones stay queued. On
// timeout the test fails and the list is empty, the events taken so far being lost.
std::vector<TsEvent> WriterRig::EventsUntil(LONG code) {
    std::vector<TsEvent> events;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    GraphEvent event{};
    while (std::chrono::steady_clock::now() < until) {
        if (!graph.NextEvent(event, 500)) {
            continue;
        }
        events.push_back(TakeEvent(event));
        if (event.code == code) {
            return events;
        }
    }
    ADD_FAILURE() << "no event " << std::hex << code;
    return {};
}

// tm_year counts from 1900 and tm_mon from 0, so this is 14 December 2005, 23:05:12. The fixture
// test expects the same numbers.
std::tm RecordingDate() {
    std::tm date{};
    date.tm_year = 105;
    date.tm_mon = 11;
    date.tm_mday = 14;
    date.tm_hour = 23;
    date.tm_min = 5;
    date.tm_sec = 12;
    return date;
}

Bytes CamcorderStream(bool hdv, int seconds, bool pal) {
    return CamcorderRecordings(hdv, {seconds}, pal);
}

// Joins recordings into one stream from a single maker. Each is dated a day after the one before,
// and its frame index restarts at 0 while the position runs on: with {3, 3} in NTSC the second
// begins at position 89. The day is not carried into the next month.
Bytes CamcorderRecordings(bool hdv, const std::vector<int>& seconds, bool pal) {
    SimCam::TsStreamMaker maker(hdv, pal);
    EXPECT_TRUE(maker.ok());
    Bytes bytes;
    maker.Begin(bytes);
    int64_t position = 0;
    for (size_t recording = 0; recording < seconds.size(); ++recording) {
        SimCamStretch stretch;
        stretch.seconds = seconds[recording];
        stretch.hasDate = true;
        stretch.date = RecordingDate();
        stretch.date.tm_mday += static_cast<int>(recording);
        // Multiplying before dividing keeps the fraction until the end, then drops it: 3 NTSC
        // seconds give 90000 / 1001 = 89 frames.
        const int64_t frames =
            pal ? int64_t{seconds[recording]} * 25 : int64_t{seconds[recording]} * 30000 / 1001;
        for (int64_t index = 0; index < frames; ++index) {
            maker.Frame(bytes, SimCam::PacksOf(stretch, index, pal, position + index));
        }
        position += frames;
    }
    return bytes;
}

// Both ends are included, so 20 to 149 makes 130 frames. They keep their original numbers, as if
// the stream had been joined midway.
Bytes CamcorderFrames(int first, int last) {
    SimCam::TsStreamMaker maker(true, false);
    EXPECT_TRUE(maker.ok());
    Bytes bytes;
    maker.Begin(bytes);
    SimCamStretch stretch;
    // Rounds up to whole seconds of 30 frames: last = 149 gives 5, 150 gives 6.
    stretch.seconds = (last + 30) / 30;
    stretch.hasDate = true;
    stretch.date = RecordingDate();
    for (int index = first; index <= last; ++index) {
        maker.Frame(bytes, SimCam::PacksOf(stretch, index, false, index));
    }
    return bytes;
}

// Frame 30 becomes 300 and frame 75 becomes 750; as a range these keep frames 30 to 74, the 45 the
// range test expects.
uint32_t TimeCodeOf(int index) {
    return static_cast<uint32_t>(index * 10);
}

// With pesStartsOnly it counts PES packets rather than transport packets, so a picture spread over
// many packets counts once.
size_t CountPackets(const Bytes& stream, uint16_t pid, bool pesStartsOnly) {
    size_t count = 0;
    for (size_t at : PacketsOn(stream, pid)) {
        TsPacket packet;
        ParseTsPacket(stream.data() + at, packet);
        if (!pesStartsOnly ||
            (packet.unitStart && ParsePesStart(packet.payload, packet.payloadLength).valid)) {
            ++count;
        }
    }
    return count;
}

// The offsets come out ascending, which the tests' lower_bound searches rely on. The stream must
// begin on a packet boundary; an incomplete tail is ignored.
std::vector<size_t> PacketsOn(const Bytes& stream, uint16_t pid, bool withPcr) {
    std::vector<size_t> found;
    for (size_t at = 0; at + kTsPacketSize <= stream.size(); at += kTsPacketSize) {
        TsPacket packet;
        if (ParseTsPacket(stream.data() + at, packet) && packet.pid == pid && (!withPcr || packet.hasPcr)) {
            found.push_back(at);
        }
    }
    return found;
}

// Rounds from up to a packet boundary (189 becomes 376, 188 stays), so passing a found offset plus
// one packet finds the next header. Returns the stream's size when there is none.
size_t NextSequenceHeader(const Bytes& stream, size_t from) {
    for (size_t at = (from + kTsPacketSize - 1) / kTsPacketSize * kTsPacketSize;
         at + kTsPacketSize <= stream.size(); at += kTsPacketSize) {
        TsPacket packet;
        if (ParseTsPacket(stream.data() + at, packet) && packet.pid == 0x810 && packet.unitStart &&
            ParsePesStart(packet.payload, packet.payloadLength).sequenceHeader) {
            return at;
        }
    }
    return stream.size();
}

void ShiftPcrs(Bytes& stream, size_t from, int64_t delta) {
    constexpr int64_t kWrap = int64_t{1} << 33;
    for (size_t at = from; at + kTsPacketSize <= stream.size(); at += kTsPacketSize) {
        TsPacket packet;
        if (!ParseTsPacket(stream.data() + at, packet) || !packet.hasPcr) {
            continue;
        }
        // The second modulo brings negative sums back into range: base 100 with delta -300 gives
        // 2^33 - 200.
        const int64_t base = ((static_cast<int64_t>(packet.pcrBase) + delta) % kWrap + kWrap) % kWrap;
        uint8_t* p = stream.data() + at + 6; // behind the length and flags of the adaptation field
        p[0] = static_cast<uint8_t>(base >> 25);
        p[1] = static_cast<uint8_t>(base >> 17);
        p[2] = static_cast<uint8_t>(base >> 9);
        p[3] = static_cast<uint8_t>(base >> 1);
        // Only the top bit belongs to the 33-bit base; the other seven hold reserved bits and the
        // start of the PCR extension, which must survive.
        p[4] = static_cast<uint8_t>((base & 1) << 7 | (p[4] & 0x7F));
    }
}

// The packet is copied first because it may point into the stream, whose storage insert can move.
// Offsets from at onwards grow by one packet, so several insertions are easiest made from the
// back.
void InsertPacket(Bytes& stream, size_t at, const uint8_t* packet) {
    const Bytes copy(packet, packet + kTsPacketSize);
    stream.insert(stream.begin() + static_cast<std::ptrdiff_t>(at), copy.begin(), copy.end());
}

Bytes MarkerPacket() {
    // The header gives PID 0x1E, payload only and continuity counter 0; the rest stays 0xFF.
    Bytes packet(kTsPacketSize, 0xFF);
    packet[0] = 0x47;
    packet[1] = 0x00;
    packet[2] = 0x1E;
    packet[3] = 0x10;
    return packet;
}

Bytes ReadFile(const std::string& path) {
    return TestSupport::ReadFileData(path);
}

void WriteFile(const std::string& path, const Bytes& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

bool FileExists(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0;
}

FreeSpaceOverride::FreeSpaceOverride(uint64_t freeBytes) : m_free(freeBytes) {
    Os::SetTestDiskSpaceProbe(this);
}

// Clears the probe rather than restoring an earlier one, so overrides must not be nested.
FreeSpaceOverride::~FreeSpaceOverride() {
    Os::SetTestDiskSpaceProbe(nullptr);
}

int FreeSpaceOverride::Query(const std::u16string&, Os::DiskSpace& space) {
    space.freeBytes = m_free;
    space.totalBytes = m_free * 2;
    return 0;
}

} // namespace Velmora::TsWriterTests
