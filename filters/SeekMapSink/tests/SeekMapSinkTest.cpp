// The index writer, loaded from its server library: registration, the seek index it writes through a
// graph, its frame rate, its name rule and its failures.
#include "SeekMapSink/SeekMapSinkConfig.h"

#include "COM/TaskMemory.h"
#include "FilterDoubles/ModuleFilters.h"
#include "FilterDoubles/TestFilters.h"
#include "FilterDoubles/TestGraph.h"
#include "FilterGraph/Uuids.h"
#include "objectfile/ObjectFile.h"
#include "os/Path.h"
#include "TestSupport/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace Velmora {
namespace {

using TestSupport::MakeScratchFolder;
using TestSupport::ReadFileData;

std::u16string Wide(const std::string& path) {
    return Os::FromNativePath(path);
}

bool Exists(const std::string& path) {
    std::error_code error;
    // The overload with an error code does not throw for a path that cannot be examined; it gives
    // false.
    return std::filesystem::exists(path, error);
}

// Reads `size` bytes (at most 8) as a number, lowest byte first. The checked at() throws on a file
// that is too short, so the test fails instead of reading past the end.
uint64_t At(const std::vector<uint8_t>& bytes, size_t offset, size_t size) {
    uint64_t value = 0;
    for (size_t i = 0; i < size; ++i) {
        value |= uint64_t{bytes.at(offset + i)} << (8 * i);
    }
    return value;
}

ComPtr<IBaseFilter> MakeIndexWriter() {
    return FilterFromModule(SEEKMAPSINK_MODULE, CLSID_SeekMapSink);
}

// One index entry as the tuner's index pin delivers it.
std::vector<BYTE> Entry(uint64_t position, uint64_t picture, uint32_t value) {
    // Same layout as WriteEntry reads: position in bytes 0 to 7, picture in 8 to 15, value in 16
    // to 19, each lowest byte first.
    std::vector<BYTE> bytes(kSeekMapEntrySize);
    for (int i = 0; i < 8; ++i) {
        bytes[static_cast<size_t>(i)] = static_cast<BYTE>(position >> (8 * i));
        bytes[static_cast<size_t>(8 + i)] = static_cast<BYTE>(picture >> (8 * i));
    }
    for (int i = 0; i < 4; ++i) {
        bytes[static_cast<size_t>(16 + i)] = static_cast<BYTE>(value >> (8 * i));
    }
    return bytes;
}

// A push source of stream samples connected to an index writer, in a graph.
struct IndexGraph : SinkGraph {
    IndexGraph() : SinkGraph(MakeIndexWriter(), SimpleMediaType(MEDIATYPE_Stream, MEDIASUBTYPE_NULL)) {
        // EXPECT is used because the ASSERT macros return from the function, which a constructor
        // does not allow.
        EXPECT_EQ(Made(), S_OK);
    }
    using SinkGraph::Deliver;
    // This overload would hide the base's Deliver by name, so the using declaration above keeps
    // the pointer and length form callable.
    HRESULT Deliver(const std::vector<BYTE>& bytes) { return SinkGraph::Deliver(bytes.data(), bytes.size()); }
    HRESULT SetFileName(const std::string& path) { return SinkGraph::SetFileName(Wide(path)); }
};

TEST(SeekMapSink, RegistersItselfAndAnswersItsInterfaces) {
    EXPECT_EQ(SinkRegistrationProblem(SEEKMAPSINK_MODULE, CLSID_SeekMapSink, u"Kovo Index Writer"), "");
    ComPtr<IUnknown> object = MakeIndexWriter().As<IUnknown>(IID_IUnknown);
    ASSERT_TRUE(object);
    // Every interface of the aggregate reaches the others.
    const IID answered[] = {IID_IFileSinkFilter, IID_ISeekMapSinkConfig, IID_IBaseFilter,  IID_IMediaFilter,
                            IID_IPersist,        IID_IMediaPosition,     IID_IMediaSeeking};
    for (const IID& iid : answered) {
        ComPtr<IUnknown> face;
        EXPECT_EQ(object->QueryInterface(iid, face.OutVoid()), S_OK);
        // COM identity: asking any interface for IUnknown must give the same pointer, even though
        // the filter and the outer object are separate C++ objects.
        ComPtr<IUnknown> back;
        ASSERT_EQ(face->QueryInterface(IID_IUnknown, back.OutVoid()), S_OK);
        EXPECT_EQ(back.get(), object.get());
    }
    ComPtr<IPersist> persist = object.As<IPersist>(IID_IPersist);
    CLSID clsid{};
    EXPECT_EQ(persist->GetClassID(&clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_SeekMapSink);
    ComPtr<IBaseFilter> filter = object.As<IBaseFilter>(IID_IBaseFilter);
    ComPtr<IPin> input;
    EXPECT_EQ(filter->FindPin(u"Input", input.Out()), S_OK);
}

TEST(SeekMapSink, ThousandEntriesAtTheDefaultRate) {
    const std::string path = MakeScratchFolder("seekmap-default") + "/recording.nlix";
    IndexGraph index;
    ASSERT_EQ(index.SetFileName(path), S_OK);
    ASSERT_EQ(index.graph.Run(), S_OK);
    for (uint32_t k = 0; k < 1000; ++k) {
        // Each field grows at its own pace (position by 7520, picture and value by 1), so swapped
        // fields would show. The value's top bit is set, so a sign-extended copy would show too.
        ASSERT_EQ(index.Deliver(Entry(uint64_t{k} * 188 * 40, k, 0xA0000000u + k)), S_OK);
    }
    // The end of stream closes the file and fills in its size and count, so the file is read only
    // after this.
    EXPECT_EQ(index.EndAndStop(), S_OK);

    const std::vector<uint8_t> bytes = ReadFileData(path);
    // 112 bytes come before the first record, then 1000 records of 32 bytes: 112 + 32000 = 32112.
    ASSERT_EQ(bytes.size(), 32112u);
    // The data object begins at byte 84 and its size counts its own 28-byte head: 28 + 32000 =
    // 32028. The record count follows at 100 and the stream value 1 at 104.
    EXPECT_EQ(At(bytes, 92, 8), 32028u);
    EXPECT_EQ(At(bytes, 100, 4), 1000u);
    EXPECT_EQ(At(bytes, 104, 4), 1u);
    for (size_t k = 0; k < 1000; ++k) {
        // A record is a 4-byte marker, a 4-byte length, a 2-byte kind, 2 bytes not checked here,
        // then the time at 12, the position at 20 and the value at 28. The last one starts at 112
        // + 32 * 999 = 32080 and ends with the file.
        const size_t record = 112 + 32 * k;
        ASSERT_EQ(At(bytes, record, 4), 0xFFFFFFFFu) << k;
        ASSERT_EQ(At(bytes, record + 4, 4), 32u) << k;
        ASSERT_EQ(At(bytes, record + 8, 2), 4u) << k;
        // 10000000 / 29.97 cut to a whole number is 333667, so the last record's time is 999 *
        // 333667 = 333333333.
        ASSERT_EQ(At(bytes, record + 12, 8), k * 333667) << k;
        ASSERT_EQ(At(bytes, record + 20, 8), k * 188 * 40) << k;
        ASSERT_EQ(At(bytes, record + 28, 4), 0xA0000000u + k) << k;
    }
    // The object-file reader takes it as written.
    CObjectFile file;
    ASSERT_EQ(file.Open(Wide(path).c_str(), CObjectFile::MODE_READ), S_OK);
    ObjectFileContents contents;
    ASSERT_EQ(ReadObjectFile(file, contents), S_OK);
    ASSERT_TRUE(contents.hasTypeDirectory);
    EXPECT_EQ(contents.typeDirectory.Entries().at(0).m_kind, 10);
    EXPECT_EQ(contents.data.Count(), 1000u);
    EXPECT_EQ(contents.data.Size(), 32028u);
    ASSERT_EQ(contents.records.size(), 1000u);
    EXPECT_EQ(contents.records[999].m_kind, 4);
    EXPECT_EQ(contents.records[999].m_time, 999 * 333667);
    // The payload is the 8-byte position and the 4-byte value; the picture number survives only as
    // the time.
    EXPECT_EQ(contents.records[999].m_payload.size(), 12u);
}

TEST(SeekMapSink, StoppingKeepsTheFileAndDestructionClosesIt) {
    const std::string path = MakeScratchFolder("seekmap-stop") + "/kept.nlix";
    {
        IndexGraph index;
        ASSERT_EQ(index.SetFileName(path), S_OK);
        ASSERT_EQ(index.graph.Run(), S_OK);
        ASSERT_EQ(index.Deliver(Entry(10, 0, 0)), S_OK);
        ASSERT_EQ(index.Deliver(Entry(20, 1, 0)), S_OK);
        ASSERT_EQ(index.graph.Stop(), S_OK);
        // Not closed yet: the data object still says zero.
        EXPECT_EQ(At(ReadFileData(path), 92, 8), 0u);
        // Stop leaves the writer's file open, so the second run adds to the same index instead of
        // replacing it.
        ASSERT_EQ(index.graph.Run(), S_OK);
        ASSERT_EQ(index.Deliver(Entry(30, 2, 0)), S_OK);
        ASSERT_EQ(index.graph.Stop(), S_OK);
    }
    // Released without an end of stream: the writer's destruction closed the file.
    const std::vector<uint8_t> bytes = ReadFileData(path);
    // All three records from both runs are there: 112 + 96 = 208 bytes, with a data object size of
    // 28 + 96 = 124.
    ASSERT_EQ(bytes.size(), 112u + 3 * 32);
    EXPECT_EQ(At(bytes, 92, 8), 28u + 3 * 32);
    EXPECT_EQ(At(bytes, 100, 4), 3u);
    // The third record starts at 112 + 64 = 176 and its position at 196, which holds the 30
    // delivered in the second run.
    EXPECT_EQ(At(bytes, 112 + 64 + 20, 8), 30u);
}

TEST(SeekMapSink, FrameRateProperty) {
    const std::string path = MakeScratchFolder("seekmap-25") + "/pal.nlix";
    IndexGraph index;
    ASSERT_EQ(index.SetFileName(path), S_OK);
    ComPtr<ISeekMapSinkConfig> config = index.sink.As<ISeekMapSinkConfig>(IID_ISeekMapSinkConfig);
    VARIANT rate{};
    rate.vt = VT_R8;
    rate.dblVal = 25.0;
    // The id is checked before the value, so even a good rate is refused under another id.
    EXPECT_EQ(config->SetProperty(401, rate), E_INVALIDARG);
    EXPECT_EQ(config->SetProperty(SEEKMAP_PROPERTY_FRAME_RATE, rate), S_OK);
    // Rates that give no frame duration, and kinds that hold no number, change nothing.
    VARIANT bad{};
    bad.vt = VT_R8;
    bad.dblVal = 0.0;
    EXPECT_EQ(config->SetProperty(SEEKMAP_PROPERTY_FRAME_RATE, bad), E_INVALIDARG);
    bad.dblVal = -25.0;
    EXPECT_EQ(config->SetProperty(SEEKMAP_PROPERTY_FRAME_RATE, bad), E_INVALIDARG);
    bad.vt = VT_BSTR;
    // The refusal goes by the variant's type alone, so the null string is not read.
    bad.bstrVal = nullptr;
    EXPECT_EQ(config->SetProperty(SEEKMAP_PROPERTY_FRAME_RATE, bad), E_INVALIDARG);

    ASSERT_EQ(index.graph.Run(), S_OK);
    // At 25 frames a second a picture lasts 400000 units. Picture 90000 gives 36000000000, which
    // does not fit in 32 bits, so a narrower product would fail here.
    const uint64_t pictures[] = {0, 1, 2, 90000};
    for (uint64_t picture : pictures) {
        ASSERT_EQ(index.Deliver(Entry(picture, picture, 0)), S_OK);
    }
    EXPECT_EQ(index.EndAndStop(), S_OK);
    const std::vector<uint8_t> bytes = ReadFileData(path);
    ASSERT_EQ(bytes.size(), 112u + 32 * 4);
    for (size_t k = 0; k < 4; ++k) {
        // This also shows that the refused 0 and -25 left the rate of 25 in place.
        EXPECT_EQ(At(bytes, 112 + 32 * k + 12, 8), pictures[k] * 400000) << k;
    }

    // An integer rate is taken as its number.
    VARIANT thirty{};
    thirty.vt = VT_I4;
    thirty.lVal = 30;
    EXPECT_EQ(config->SetProperty(SEEKMAP_PROPERTY_FRAME_RATE, thirty), S_OK);
}

TEST(SeekMapSink, NoSampleLeavesNoFileAndShortSamplesWriteNothing) {
    const std::string folder = MakeScratchFolder("seekmap-none");
    {
        IndexGraph index;
        ASSERT_EQ(index.SetFileName(folder + "/empty.nlix"), S_OK);
        ASSERT_EQ(index.graph.Run(), S_OK);
        // The file is opened by the first whole entry and not by Run, so a run without samples
        // creates nothing.
        EXPECT_EQ(index.EndAndStop(), S_OK);
    }
    EXPECT_FALSE(Exists(folder + "/empty.nlix"));
    {
        IndexGraph index;
        ASSERT_EQ(index.SetFileName(folder + "/short.nlix"), S_OK);
        ASSERT_EQ(index.graph.Run(), S_OK);
        std::vector<BYTE> entry = Entry(1, 1, 1);
        // One byte short of a whole entry, the nearest length that must be ignored.
        entry.resize(19);
        EXPECT_EQ(index.Deliver(entry), S_OK);
        EXPECT_EQ(index.Deliver(std::vector<BYTE>()), S_OK);
        EXPECT_EQ(index.EndAndStop(), S_OK);
    }
    EXPECT_FALSE(Exists(folder + "/short.nlix"));
}

TEST(SeekMapSink, NoFileNameGivesTheEventAndAFailingReceive) {
    IndexGraph index;
    ASSERT_EQ(index.graph.Run(), S_OK);
    // Without a name the file cannot be opened, and the entry that needed it is the one that
    // fails.
    const HRESULT hr = index.Deliver(Entry(0, 0, 0));
    EXPECT_TRUE(FAILED(hr));
    GraphEvent event{};
    ASSERT_TRUE(index.graph.WaitFor(EC_SEEKMAP_WRITE_FAILED, event));
    // The event carries the same code that the receive returned.
    EXPECT_EQ(event.param1, hr);
    EXPECT_EQ(event.param2, 0);
    EXPECT_EQ(index.graph.Stop(), S_OK);

    // A file that cannot be written is reported the same way, and the next sample tries again.
    ASSERT_EQ(index.SetFileName("/dev/full"), S_OK);
    ASSERT_EQ(index.graph.Run(), S_OK);
    // Plain E_FAIL, because WriteEntry looks for the disk-full error only after a failed Append
    // and here the open has already failed.
    EXPECT_EQ(index.Deliver(Entry(0, 0, 0)), E_FAIL);
    ASSERT_TRUE(index.graph.WaitFor(EC_SEEKMAP_WRITE_FAILED, event));
    EXPECT_EQ(event.param1, E_FAIL);
    const std::string path = MakeScratchFolder("seekmap-retry") + "/late.nlix";
    // The failed open left no file behind, so a new name can be given while the graph runs and the
    // next entry uses it.
    ASSERT_EQ(index.SetFileName(path), S_OK);
    EXPECT_EQ(index.Deliver(Entry(0, 3, 0)), S_OK);
    EXPECT_EQ(index.EndAndStop(), S_OK);
    const std::vector<uint8_t> bytes = ReadFileData(path);
    // One record, 112 + 32 = 144: entries that failed earlier are not kept for later.
    ASSERT_EQ(bytes.size(), 144u);
    EXPECT_EQ(At(bytes, 112 + 12, 8), 3u * 333667);
}

TEST(SeekMapSink, FileNameRule) {
    ComPtr<IBaseFilter> writer = MakeIndexWriter();
    ComPtr<IFileSinkFilter> sink = writer.As<IFileSinkFilter>(IID_IFileSinkFilter);
    // A pointer that is not null to start with shows that GetCurFile itself clears it when no name
    // is set.
    LPOLESTR name = reinterpret_cast<LPOLESTR>(1);
    EXPECT_EQ(sink->GetCurFile(&name, nullptr), S_OK);
    EXPECT_EQ(name, nullptr);
    EXPECT_EQ(sink->SetFileName(nullptr, nullptr), E_POINTER);
    EXPECT_EQ(sink->GetCurFile(nullptr, nullptr), E_POINTER);
    ASSERT_EQ(sink->SetFileName(u"/recordings/first.nlix", nullptr), S_OK);
    const std::u16string tooLong(261, u'n');
    // The Win32 error ERROR_FILENAME_EXCED_RANGE (206) as an HRESULT. The limit lies between 260
    // characters, accepted at the end of this test, and 261.
    EXPECT_EQ(sink->SetFileName(tooLong.c_str(), nullptr), HRESULT(0x800700CE));
    AM_MEDIA_TYPE type{};
    // A value that must be overwritten, so the zero below proves that GetCurFile filled in the
    // type.
    type.lSampleSize = 7;
    ASSERT_EQ(sink->GetCurFile(&name, &type), S_OK);
    // The name that was too long left the earlier one in place.
    EXPECT_EQ(std::u16string(name), u"/recordings/first.nlix");
    EXPECT_EQ(type.lSampleSize, 0u);
    // The returned name is the caller's own copy, to be freed with the COM task allocator.
    CoTaskMemFree(name);
    const std::u16string longest(260, u'n');
    EXPECT_EQ(sink->SetFileName(longest.c_str(), nullptr), S_OK);
}

TEST(SeekMapSink, TakesOnlyStreamTypes) {
    TestGraph graph;
    ComPtr<IBaseFilter> source;
    ASSERT_EQ(CreatePushSource(SimpleMediaType(MEDIATYPE_Video, MEDIASUBTYPE_NULL), source.Out()), S_OK);
    ComPtr<IBaseFilter> writer = MakeIndexWriter();
    ASSERT_EQ(graph.Add(source.get(), u"Video"), S_OK);
    ASSERT_EQ(graph.Add(writer.get(), u"Index writer"), S_OK);
    // The pin refuses the source's only type, video, so no connection can be made.
    EXPECT_TRUE(FAILED(graph.Connect(source.get(), writer.get())));
    ComPtr<IPin> input;
    ASSERT_EQ(writer->FindPin(u"Input", input.Out()), S_OK);
    ComPtr<IMemInputPin> memory = input.As<IMemInputPin>(IID_IMemInputPin);
    EXPECT_EQ(memory->ReceiveCanBlock(), S_FALSE);
    const AM_MEDIA_TYPE video = SimpleMediaType(MEDIATYPE_Video, MEDIASUBTYPE_NULL);
    // QueryAccept answers S_FALSE for a refused type, not the error code that CheckMediaType
    // gives.
    EXPECT_EQ(input->QueryAccept(&video), S_FALSE);
    // An unrelated identifier stands in as the subtype, to show that only the major type decides.
    const AM_MEDIA_TYPE stream = SimpleMediaType(MEDIATYPE_Stream, MEDIATYPE_Video);
    EXPECT_EQ(input->QueryAccept(&stream), S_OK);
}

} // namespace
} // namespace Velmora
