// The memory writer, loaded from its server library: the ring across its end, the reads after the end
// of the stream, the waits of a full ring and what ends them, the chunks of GetData and the file name.
#include "MvStdout/MvStdoutControl.h"
#include "nlmemsrc/NolmMemoryWriter.h"

#include "COM/TaskMemory.h"
#include "FilterDoubles/ModuleFilters.h"
#include "FilterDoubles/TestFilters.h"
#include "FilterDoubles/TestGraph.h"
#include "FilterGraph/Uuids.h"
#include "os/Path.h"
#include "TestSupport/ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

namespace Velmora {
namespace {

using TestSupport::MakeScratchFolder;
using TestSupport::ReadFileBytes;
using TestSupport::WriteFileBytes;

ComPtr<IBaseFilter> MakeWriter() {
    return FilterFromModule(MVSTDOUT_MODULE, CLSID_MvStdout);
}

// A push source of PCM connected to a memory writer, in a graph.
struct WriterGraph : SinkGraph {
    ComPtr<IMvStdoutControl> control;
    std::vector<char> buffer; // the reads' output buffer, kept while the filter may use it

    WriterGraph() : SinkGraph(MakeWriter(), SimpleMediaType(MEDIATYPE_Audio, MEDIASUBTYPE_PCM)) {
        EXPECT_EQ(Made(), S_OK);
        control = sink.As<IMvStdoutControl>(IID_IMvStdoutControl);
    }
    // Read into a buffer of the test's; the bytes got.
    std::string Read(int length) {
        buffer.assign(static_cast<size_t>(length) + 1, '#');
        EXPECT_EQ(control->SetOutputBuffer(buffer.data()), S_OK);
        int got = -1;
        EXPECT_EQ(control->Read(length, &got), S_OK);
        return std::string(buffer.data(), static_cast<size_t>(got));
    }
    void End() {
        EXPECT_EQ(push->DeliverEndOfStream(), S_OK);
        GraphEvent event{};
        EXPECT_TRUE(graph.WaitFor(EC_COMPLETE, event));
    }
};

std::string Pattern(size_t length, int seed) {
    std::string bytes(length, '\0');
    for (size_t i = 0; i < length; ++i) {
        bytes[i] = static_cast<char>('A' + (i * 7 + static_cast<size_t>(seed)) % 26);
    }
    return bytes;
}

TEST(MvStdout, RegistersItselfAndStoresItsFileNameOnly) {
    EXPECT_EQ(SinkRegistrationProblem(MVSTDOUT_MODULE, CLSID_MvStdout, u"Kovo Mv Memory Writer"), "");
    ComPtr<IUnknown> object = MakeWriter().As<IUnknown>(IID_IUnknown);
    ASSERT_TRUE(object);
    const IID answered[] = {IID_IFileSinkFilter, IID_IMvStdoutControl, IID_INolmMemoryWriter,
                            IID_IBaseFilter,     IID_IMediaFilter,     IID_IPersist,
                            IID_IMediaPosition,  IID_IMediaSeeking};
    for (const IID& iid : answered) {
        ComPtr<IUnknown> face;
        EXPECT_EQ(object->QueryInterface(iid, face.OutVoid()), S_OK);
    }
    EXPECT_EQ(object.As<INolmMemoryWriter>(IID_INolmMemoryWriter)->ReservedCall(1, 2), HRESULT(0x80040400));

    // The name is kept; no file is made, and one there is not cut.
    const std::string folder = MakeScratchFolder("mvstdout-name");
    ComPtr<IFileSinkFilter> sink = object.As<IFileSinkFilter>(IID_IFileSinkFilter);
    const std::u16string fresh = Os::FromNativePath(folder + "/fresh.pcm");
    EXPECT_EQ(sink->SetFileName(fresh.c_str(), nullptr), S_OK);
    EXPECT_FALSE(std::filesystem::exists(folder + "/fresh.pcm"));
    WriteFileBytes(folder + "/kept.pcm", "keep me");
    const std::u16string kept = Os::FromNativePath(folder + "/kept.pcm");
    EXPECT_EQ(sink->SetFileName(kept.c_str(), nullptr), S_OK);
    EXPECT_EQ(ReadFileBytes(folder + "/kept.pcm"), "keep me");
    const std::u16string tooLong(261, u'p');
    EXPECT_EQ(sink->SetFileName(tooLong.c_str(), nullptr), HRESULT(0x800700CE));
    LPOLESTR name = nullptr;
    ASSERT_EQ(sink->GetCurFile(&name, nullptr), S_OK);
    EXPECT_EQ(std::u16string(name), kept);
    CoTaskMemFree(name);
}

TEST(MvStdout, ReadAfterTheEndReturnsWhatIsLeftAtOnce) {
    WriterGraph writer;
    ASSERT_EQ(writer.graph.Run(), S_OK);
    const std::string bytes = Pattern(300, 1);
    ASSERT_EQ(writer.Deliver(bytes), S_OK);
    writer.End();
    EXPECT_EQ(writer.Read(1000), bytes);
    EXPECT_EQ(writer.Read(1000), "");
    // A new run clears the end: a read waits for its bytes again.
    ASSERT_EQ(writer.graph.Stop(), S_OK);
    ASSERT_EQ(writer.graph.Run(), S_OK);
    auto read = std::async(std::launch::async, [&] { return writer.Read(10); });
    ASSERT_EQ(writer.Deliver("0123456789"), S_OK);
    EXPECT_EQ(read.get(), "0123456789");
    EXPECT_EQ(writer.graph.Stop(), S_OK);
}

TEST(MvStdout, AWriteAcrossTheRingsEndReadsBackInOrder) {
    WriterGraph writer;
    ASSERT_EQ(writer.control->SetRingSize(0), E_INVALIDARG);
    ASSERT_EQ(writer.control->SetRingSize(1000), S_OK);
    HANDLE data = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    ComPtr<INolmMemoryWriter> memory = writer.sink.As<INolmMemoryWriter>(IID_INolmMemoryWriter);
    ASSERT_EQ(memory->SetDataEvent(data), S_OK);
    ASSERT_EQ(writer.graph.Run(), S_OK);
    const std::string first = Pattern(700, 2);
    ASSERT_EQ(writer.Deliver(first), S_OK);
    EXPECT_EQ(WaitForSingleObject(data, 0), WAIT_OBJECT_0) << "every write signals the reader";
    EXPECT_EQ(writer.Read(700), first);
    // 300 bytes to the end of the ring, 300 from its start.
    const std::string second = Pattern(600, 3);
    ASSERT_EQ(writer.Deliver(second), S_OK);
    EXPECT_EQ(writer.Read(250), second.substr(0, 250));
    EXPECT_EQ(writer.Read(350), second.substr(250));
    // A sample larger than the whole ring is refused.
    EXPECT_EQ(writer.Deliver(std::string(1001, 'x')), E_INVALIDARG);
    EXPECT_EQ(writer.graph.Stop(), S_OK);
    CloseHandle(data);
}

TEST(MvStdout, AFullRingWaitsForTheReader) {
    WriterGraph writer;
    ASSERT_EQ(writer.control->SetRingSize(1000), S_OK);
    ASSERT_EQ(writer.graph.Run(), S_OK);
    const std::string first = Pattern(800, 4);
    const std::string second = Pattern(400, 5);
    ASSERT_EQ(writer.Deliver(first), S_OK);
    auto waiting = std::async(std::launch::async, [&] { return writer.Deliver(second); });
    EXPECT_EQ(waiting.wait_for(std::chrono::milliseconds(20)), std::future_status::timeout);
    // The reader's 500 bytes make room for the 400.
    EXPECT_EQ(writer.Read(500), first.substr(0, 500));
    EXPECT_EQ(waiting.get(), S_OK);
    EXPECT_EQ(writer.Read(700), first.substr(500) + second);
    EXPECT_EQ(writer.graph.Stop(), S_OK);
}

TEST(MvStdout, AbortStopAndFlushEndTheWait) {
    WriterGraph writer;
    ASSERT_EQ(writer.control->SetRingSize(100), S_OK);
    ASSERT_EQ(writer.graph.Run(), S_OK);
    ASSERT_EQ(writer.Deliver(Pattern(80, 6)), S_OK);

    // Abort: the waiting sample is dropped and the ring emptied.
    auto aborted = std::async(std::launch::async, [&] { return writer.Deliver(Pattern(50, 7)); });
    EXPECT_EQ(aborted.wait_for(std::chrono::milliseconds(10)), std::future_status::timeout);
    ASSERT_EQ(writer.control->SetAbort(1), S_OK);
    EXPECT_EQ(aborted.get(), S_OK);
    ASSERT_EQ(writer.control->SetAbort(0), S_OK);
    const std::string after = Pattern(90, 8);
    ASSERT_EQ(writer.Deliver(after), S_OK);
    EXPECT_EQ(writer.Read(90), after);

    // Flushing.
    ASSERT_EQ(writer.Deliver(Pattern(60, 9)), S_OK);
    auto flushed = std::async(std::launch::async, [&] { return writer.Deliver(Pattern(60, 10)); });
    EXPECT_EQ(flushed.wait_for(std::chrono::milliseconds(10)), std::future_status::timeout);
    ASSERT_EQ(writer.push->DeliverBeginFlush(), S_OK);
    EXPECT_EQ(flushed.get(), S_FALSE);
    ASSERT_EQ(writer.push->DeliverEndFlush(), S_OK);

    // Stopping. A delivery that only starts after the stop finds the allocator decommitted
    // (VFW_E_NOT_COMMITTED) and shows nothing of the wait: on a busy machine its thread may start that
    // late, so the filter is run again and the stop tried once more, until a stop ends a real wait.
    HRESULT stopped = VFW_E_NOT_COMMITTED;
    for (int attempt = 0; attempt < 20 && stopped == VFW_E_NOT_COMMITTED; ++attempt) {
        if (attempt > 0) {
            ASSERT_EQ(writer.graph.Run(), S_OK);
        }
        auto waiting = std::async(std::launch::async, [&] { return writer.Deliver(Pattern(60, 11)); });
        EXPECT_EQ(waiting.wait_for(std::chrono::milliseconds(10 << std::min(attempt, 6))),
                  std::future_status::timeout);
        ASSERT_EQ(writer.graph.Stop(), S_OK);
        stopped = waiting.get();
    }
    EXPECT_EQ(stopped, VFW_E_WRONG_STATE);
}

TEST(MvStdout, GetDataReadsChunks) {
    WriterGraph writer;
    ComPtr<INolmMemoryWriter> memory = writer.sink.As<INolmMemoryWriter>(IID_INolmMemoryWriter);
    ULONG flags = 7;
    LONG length = 7;
    void* data = reinterpret_cast<void*>(1);
    EXPECT_EQ(memory->GetData(nullptr, &length, &data), E_INVALIDARG);
    EXPECT_EQ(memory->GetData(&flags, nullptr, &data), E_INVALIDARG);
    EXPECT_EQ(memory->GetData(&flags, &length, nullptr), E_INVALIDARG);
    // Chunk size 0: nothing, at once.
    EXPECT_EQ(memory->GetData(&flags, &length, &data), S_OK);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(flags, 0u);
    EXPECT_EQ(data, nullptr);

    ASSERT_EQ(memory->SetMemoryLimit(100), S_OK);
    ASSERT_EQ(writer.graph.Run(), S_OK);
    const std::string bytes = Pattern(150, 12);
    ASSERT_EQ(writer.Deliver(bytes), S_OK);
    ASSERT_EQ(memory->GetData(&flags, &length, &data), S_OK);
    ASSERT_EQ(length, 100);
    EXPECT_EQ(flags, NOLM_DATA_MORE);
    EXPECT_EQ(std::string(static_cast<const char*>(data), 100), bytes.substr(0, 100));
    CoTaskMemFree(data);
    writer.End();
    ASSERT_EQ(memory->GetData(&flags, &length, &data), S_OK);
    ASSERT_EQ(length, 50);
    EXPECT_EQ(std::string(static_cast<const char*>(data), 50), bytes.substr(100));
    CoTaskMemFree(data);
    ASSERT_EQ(memory->GetData(&flags, &length, &data), S_OK);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(flags, 0u);
    EXPECT_EQ(writer.graph.Stop(), S_OK);
}

TEST(MvStdout, ReadsAreClampedToTheFiltersOwnBuffer) {
    WriterGraph writer;
    ASSERT_EQ(writer.graph.Run(), S_OK);
    const std::string bytes = Pattern(static_cast<size_t>(kMvStdoutDefaultRing), 13);
    ASSERT_EQ(writer.Deliver(bytes), S_OK);
    writer.End();
    ComPtr<INolmMemoryWriter> memory = writer.sink.As<INolmMemoryWriter>(IID_INolmMemoryWriter);
    ASSERT_EQ(memory->SetMemoryLimit(2000000), S_OK);
    ULONG flags = 0;
    LONG length = 0;
    void* data = nullptr;
    ASSERT_EQ(memory->GetData(&flags, &length, &data), S_OK);
    ASSERT_EQ(length, kMvStdoutDefaultRing);
    EXPECT_EQ(std::string(static_cast<const char*>(data), static_cast<size_t>(length)), bytes);
    CoTaskMemFree(data);
    EXPECT_EQ(writer.control->SetOutputBuffer(nullptr), S_FALSE);
    EXPECT_EQ(writer.graph.Stop(), S_OK);
}

} // namespace
} // namespace Velmora
