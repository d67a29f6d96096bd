// The memory stream filter, loaded from its server library: the queue with its limit and flags, the
// file, the starts on pausing, the reader on its own thread, and the failures.
#include "nlmemsrc/NolmMemoryWriter.h"

#include "COM/TaskMemory.h"
#include "FilterDoubles/ModuleFilters.h"
#include "FilterDoubles/TestFilters.h"
#include "FilterDoubles/TestGraph.h"
#include "FilterGraph/Uuids.h"
#include "FilterGraph/Win32File.h"
#include "os/Path.h"
#include "TestSupport/ScratchFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace Velmora {
namespace {

using TestSupport::MakeScratchFolder;
using TestSupport::ReadFileBytes;
using TestSupport::WriteFileBytes;

// Drives the memory stream filter through a small graph: a push source delivers text samples, and
// the tests read them back through the writer interface, from the file, or as graph events.
// MemStreamGraph builds the graph and fetches the two writer interfaces, and its Take turns one
// GetData call into a string plus flags. Most tests follow the same order: set a file name or a
// memory limit, run or pause, deliver, then end and stop. The order matters, since a start without
// file or limit fails and each start clears queue, flags and byte count.
std::u16string Wide(const std::string& path) {
    return Os::FromNativePath(path);
}

ComPtr<IBaseFilter> MakeMemStream() {
    return FilterFromModule(NLMEMSRC_MODULE, CLSID_NolmMemStream);
}

// A push source of a program stream connected to a memory stream filter, in a graph.
struct MemStreamGraph : SinkGraph {
    ComPtr<INolmMemoryWriter> writer;
    ComPtr<INolmMemoryWriterPrivate> status;

    MemStreamGraph()
        : SinkGraph(MakeMemStream(), SimpleMediaType(MEDIATYPE_Stream, MEDIASUBTYPE_MPEG2_PROGRAM)) {
        // EXPECT rather than ASSERT, because a fatal assertion returns from its function and
        // cannot be used in a constructor.
        EXPECT_EQ(Made(), S_OK);
        writer = sink.As<INolmMemoryWriter>(IID_INolmMemoryWriter);
        status = sink.As<INolmMemoryWriterPrivate>(IID_INolmMemoryWriterPrivate);
    }
    HRESULT SetFileName(const std::string& path) { return SinkGraph::SetFileName(Wide(path)); }
    // The next block as text, with its flags.
    std::string Take(ULONG& flags) {
        // Length and pointer begin with values GetData never gives for an empty queue, so a call
        // that left them untouched would show up as a failure.
        LONG length = -1;
        void* data = reinterpret_cast<void*>(1);
        EXPECT_EQ(writer->GetData(&flags, &length, &data), S_OK);
        std::string bytes;
        if (data != nullptr) {
            bytes.assign(static_cast<const char*>(data), static_cast<size_t>(length));
            CoTaskMemFree(data);
        } else {
            EXPECT_EQ(length, 0);
        }
        return bytes;
    }
};

TEST(NolmMemStream, RegistersItselfAndAnswersItsInterfaces) {
    EXPECT_EQ(SinkRegistrationProblem(NLMEMSRC_MODULE, CLSID_NolmMemStream, u"Kovo Memory Stream Filter"),
              "");
    ComPtr<IUnknown> object = MakeMemStream().As<IUnknown>(IID_IUnknown);
    ASSERT_TRUE(object);
    // The filter's own interfaces are asked of the same object as the writer interfaces, so the
    // list covers both the outer object and the parts it holds.
    const IID answered[] = {IID_IFileSinkFilter, IID_INolmMemoryWriter, IID_INolmMemoryWriterPrivate,
                            IID_IBaseFilter,     IID_IMediaFilter,      IID_IPersist,
                            IID_IMediaPosition,  IID_IMediaSeeking};
    for (const IID& iid : answered) {
        ComPtr<IUnknown> face;
        EXPECT_EQ(object->QueryInterface(iid, face.OutVoid()), S_OK);
    }
    ComPtr<INolmMemoryWriter> writer = object.As<INolmMemoryWriter>(IID_INolmMemoryWriter);
    EXPECT_EQ(writer->ReservedCall(0, 0), HRESULT(0x80040400));
    EXPECT_EQ(writer->ReservedCall(-7, 123456), HRESULT(0x80040400));
}

TEST(NolmMemStream, TheLimitDropsTheOldestBlocks) {
    MemStreamGraph stream;
    ASSERT_EQ(stream.writer->SetMemoryLimit(1000), S_OK);
    ASSERT_EQ(stream.graph.Run(), S_OK);
    // Samples a to d all stay: d arrives when 900 bytes are queued, which is not above 1000, and
    // brings the queue to 1200.
    for (char c = 'a'; c <= 'e'; ++c) {
        ASSERT_EQ(stream.Deliver(std::string(300, c)), S_OK);
    }
    // The fifth sample found 1200 bytes: a and b were dropped (600 left), e joined them (900).
    ULONG flags = 0;
    EXPECT_EQ(stream.Take(flags), std::string(300, 'c'));
    EXPECT_EQ(flags, NOLM_DATA_DROPPED | NOLM_DATA_MORE);
    // The dropped flag was cleared by the first take, so only the flag for waiting blocks is left.
    EXPECT_EQ(stream.Take(flags), std::string(300, 'd'));
    EXPECT_EQ(flags, NOLM_DATA_MORE);
    EXPECT_EQ(stream.Take(flags), std::string(300, 'e'));
    EXPECT_EQ(flags, 0u);
    EXPECT_EQ(stream.Take(flags), "");
    EXPECT_EQ(flags, 0u);

    EXPECT_EQ(stream.EndAndStop(), S_OK);
    // Stopping does not clear the end mark; only a start does, so the reader can still learn of
    // the end afterwards.
    EXPECT_EQ(stream.Take(flags), "");
    EXPECT_EQ(flags, NOLM_DATA_ENDED);

    LONG length = 0;
    void* data = nullptr;
    EXPECT_EQ(stream.writer->GetData(nullptr, &length, &data), E_POINTER);
    EXPECT_EQ(stream.writer->GetData(&flags, nullptr, &data), E_POINTER);
    EXPECT_EQ(stream.writer->GetData(&flags, &length, nullptr), E_POINTER);
}

TEST(NolmMemStream, NeitherFileNorLimitFailsThePause) {
    MemStreamGraph stream;
    EXPECT_EQ(stream.graph.Pause(), E_FAIL);
    EXPECT_EQ(stream.graph.Stop(), S_OK);
    // A limit set later lets it start.
    ASSERT_EQ(stream.writer->SetMemoryLimit(4096), S_OK);
    // The failed pause left the filter's started flag false, so this pause attempts the start
    // again.
    EXPECT_EQ(stream.graph.Pause(), S_OK);
    // With the limit taken away again, a sample has nowhere to go.
    ASSERT_EQ(stream.writer->SetMemoryLimit(0), S_OK);
    // Deliver checks the limit for every sample, not just at the start, so the change takes effect
    // at once.
    EXPECT_EQ(stream.Deliver("lost"), S_FALSE);
    GraphEvent event{};
    ASSERT_TRUE(stream.graph.WaitFor(EC_NOLM_MEMSTREAM_FAILED, event));
    EXPECT_EQ(event.param1, HRESULT(0x80040406));
    EXPECT_EQ(event.param2, 0);
    EXPECT_EQ(stream.graph.Stop(), S_OK);
}

TEST(NolmMemStream, FileAndQueueTogether) {
    const std::string path = MakeScratchFolder("memstream-file") + "/recording.mpg";
    // A longer file of that name from before is cut where the stream ends.
    WriteFileBytes(path, std::string(1000, 'x'));
    MemStreamGraph stream;
    ASSERT_EQ(stream.SetFileName(path), S_OK);
    ASSERT_EQ(stream.writer->SetMemoryLimit(1 << 20), S_OK);
    ASSERT_EQ(stream.graph.Run(), S_OK);
    ASSERT_EQ(stream.Deliver("first "), S_OK);
    ASSERT_EQ(stream.Deliver("second "), S_OK);
    // Stopping keeps the file open: the next run writes on.
    ASSERT_EQ(stream.graph.Stop(), S_OK);
    // Stop cleared the started flag, so this run starts the stream anew: queue and byte count are
    // reset, but the open file goes on at offset 13, after "first second ".
    ASSERT_EQ(stream.graph.Run(), S_OK);
    ASSERT_EQ(stream.Deliver("third"), S_OK);
    int64_t written = 0;
    EXPECT_EQ(stream.status->GetBytesWritten(nullptr), E_POINTER);
    ASSERT_EQ(stream.status->GetBytesWritten(&written), S_OK);
    EXPECT_EQ(written, 5) << "counted since the last start";
    ULONG flags = 0;
    EXPECT_EQ(stream.Take(flags), "third") << "the second start emptied the queue";
    EXPECT_EQ(stream.EndAndStop(), S_OK);
    // Only the end of the stream closes the file and cuts it, here to 6 + 7 + 5 = 18 bytes, so
    // none of the 1000 old bytes remain behind the text.
    EXPECT_EQ(ReadFileBytes(path), "first second third");

    LPOLESTR name = nullptr;
    ASSERT_EQ(stream.sink.As<IFileSinkFilter>(IID_IFileSinkFilter)->GetCurFile(&name, nullptr), S_OK);
    EXPECT_EQ(std::u16string(name), Wide(path));
    CoTaskMemFree(name);
    // One character more than MAX_PATH (260); the expected code wraps Win32 error 206,
    // ERROR_FILENAME_EXCED_RANGE.
    const std::u16string tooLong(261, u'm');
    EXPECT_EQ(stream.sink.As<IFileSinkFilter>(IID_IFileSinkFilter)->SetFileName(tooLong.c_str(), nullptr),
              HRESULT(0x800700CE));
}

TEST(NolmMemStream, PausingAfterRunningStartsTheStreamEveryOtherTime) {
    const std::string path = MakeScratchFolder("memstream-starts") + "/starts.mpg";
    MemStreamGraph stream;
    ASSERT_EQ(stream.SetFileName(path), S_OK);
    int64_t written = 0;
    // The byte count shows whether a pause started the stream, because each start sets it to zero:
    // 10 means the stream went on, 0 that it began again.
    auto writtenNow = [&] {
        EXPECT_EQ(stream.status->GetBytesWritten(&written), S_OK);
        return written;
    };
    ASSERT_EQ(stream.graph.Pause(), S_OK); // started
    ASSERT_EQ(stream.Deliver("0123456789"), S_OK);
    ASSERT_EQ(stream.graph.Run(), S_OK);
    ASSERT_EQ(stream.graph.Pause(), S_OK); // flag cleared, not started
    EXPECT_EQ(writtenNow(), 10);
    ASSERT_EQ(stream.graph.Run(), S_OK);
    ASSERT_EQ(stream.graph.Pause(), S_OK); // started again
    EXPECT_EQ(writtenNow(), 0);
    EXPECT_EQ(stream.graph.Stop(), S_OK);
}

TEST(NolmMemStream, StatusBitsAndTheReaderOnItsOwnThread) {
    MemStreamGraph stream;
    // An auto-reset event, so each successful wait consumes the signal, and several samples may
    // share one.
    HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    ASSERT_NE(event, nullptr);
    ASSERT_EQ(stream.writer->SetDataEvent(event), S_OK);
    // Far above the few thousand bytes sent below, so no block is dropped and the received text
    // can equal the expected text.
    ASSERT_EQ(stream.writer->SetMemoryLimit(1 << 24), S_OK);
    ASSERT_EQ(stream.graph.Run(), S_OK);

    std::string expected;
    std::string received;
    std::thread reader([&] {
        for (;;) {
            ASSERT_EQ(WaitForSingleObject(event, 5000), WAIT_OBJECT_0);
            ULONG flags = 0;
            // Since one signal may stand for many blocks, the reader drains until no more are
            // reported; waiting after each block could leave some in the queue.
            do {
                received += stream.Take(flags);
            } while ((flags & NOLM_DATA_MORE) != 0);
            if ((flags & NOLM_DATA_ENDED) != 0) {
                EXPECT_NE(flags & 0x1000u, 0u) << "the status bits come with every answer";
                return;
            }
        }
    });
    // Added after the run, because the start zeroes the status bits.
    ASSERT_EQ(stream.status->AddStatusFlags(0x1000), S_OK);
    for (int i = 0; i < 200; ++i) {
        // The number makes lost or reordered samples visible and the dots vary the length: sample
        // 20 is "20:...", as 20 % 17 is 3.
        const std::string sample = std::to_string(i) + ":" + std::string(static_cast<size_t>(i % 17), '.');
        expected += sample;
        ASSERT_EQ(stream.Deliver(sample), S_OK);
    }
    EXPECT_EQ(stream.EndAndStop(), S_OK);
    // The reader thread appends to the received text, so it is compared only after the join.
    reader.join();
    EXPECT_EQ(received, expected);
    CloseHandle(event);
}

TEST(NolmMemStream, AFailedWriteIsReportedAsItsWin32Error) {
    MemStreamGraph stream;
    // This Linux device opens normally but refuses every write for lack of space, so the run
    // succeeds and the first sample fails with Win32 error 112 (0x70), ERROR_DISK_FULL.
    ASSERT_EQ(stream.SetFileName("/dev/full"), S_OK);
    ASSERT_EQ(stream.graph.Run(), S_OK);
    EXPECT_EQ(stream.Deliver("no room"), HRESULT(0x80070070));
    GraphEvent event{};
    ASSERT_TRUE(stream.graph.WaitFor(EC_NOLM_MEMSTREAM_FAILED, event));
    EXPECT_EQ(event.param1, HRESULT(0x80070070));
    EXPECT_EQ(stream.graph.Stop(), S_OK);

    // A file that cannot be opened fails the start.
    MemStreamGraph missing;
    // Setting the name only stores it; the file is opened by the start, so the missing folder
    // shows up in the pause.
    ASSERT_EQ(missing.SetFileName(MakeScratchFolder("memstream-missing") + "/no/such/folder.mpg"), S_OK);
    EXPECT_EQ(missing.graph.Pause(), HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND));
    EXPECT_EQ(missing.graph.Stop(), S_OK);
}

} // namespace
} // namespace Velmora
