// The transport-stream writer's interfaces, settings, start and stop, the events of one file, and its
// sector-sized writes.
#include "TsWriterTestSupport.h"

#include "COM/TaskMemory.h"
#include "FilterDoubles/TestSectorSize.h"
#include "FilterGraph/Uuids.h"
#include "TestSupport/ScratchFolder.h"
#include "os/Path.h"

#include <gtest/gtest.h>

#include <cstring>

namespace Velmora {
namespace {

using namespace TsWriterTests;

TEST(TsWriterControl, AnswersItsInterfacesAndRefusesBadNames) {
    WriterRig rig;
    ASSERT_TRUE(rig.ok());
    // One control interface under both identifiers.
    ComPtr<IM2TSFileWriter> first;
    ComPtr<IM2TSFileWriter> second;
    // Both identifiers must lead to the same pointer, not to two objects with settings of their
    // own.
    ASSERT_EQ(rig.writer->NonDelegatingQueryInterface(IID_IM2TSFileWriter, first.OutVoid()), S_OK);
    ASSERT_EQ(rig.writer->NonDelegatingQueryInterface(IID_IM2TSFileWriter2, second.OutVoid()), S_OK);
    EXPECT_EQ(first.get(), second.get());
    ComPtr<IMediaSeeking> seeking;
    EXPECT_EQ(rig.writer->NonDelegatingQueryInterface(IID_IMediaSeeking, seeking.OutVoid()), S_OK);
    EXPECT_EQ(rig.writer->NonDelegatingQueryInterface(IID_IM2TSFileWriter, nullptr), E_POINTER);

    // The input pin calls itself "In".
    LPWSTR id = nullptr;
    ASSERT_EQ(rig.writer->Filter()->GetPin(0)->QueryId(&id), S_OK);
    EXPECT_EQ(std::u16string(id), u"In");
    // Strings returned by COM calls belong to the caller, here and for GetCurFile below.
    CoTaskMemFree(id);

    struct NameCase {
        std::u16string name;
        HRESULT expected;
    };
    // 261 characters and no number in it: the expected 0x800700CE, the Win32 error 206 for a name
    // that is too long, shows that the length is reported ahead of the missing number.
    const std::u16string longName(261, u'a');
    const NameCase cases[] = {
        {u"/tmp/cap-%03d.m2t", S_OK},
        {u"/tmp/cap.m2t", E_INVALIDARG},       // no number: every file would be named alike
        {u"/tmp/cap-%d-%d.m2t", E_INVALIDARG}, // two
        {u"/tmp/cap-%s.m2t", E_INVALIDARG},
        {longName, HRESULT{static_cast<HRESULT>(0x800700CE)}},
    };
    for (const NameCase& c : cases) {
        EXPECT_EQ(rig.files->SetFileName(c.name.c_str(), nullptr), c.expected) << Os::ToNativePath(c.name);
    }
    EXPECT_EQ(rig.files->SetFileName(nullptr, nullptr), E_POINTER);
    // The refused names left the first one; the type is what the owner has always been told.
    LPOLESTR name = nullptr;
    AM_MEDIA_TYPE type{};
    ASSERT_EQ(rig.files->GetCurFile(&name, &type), S_OK);
    // A refused name must not replace or clear the accepted one.
    EXPECT_EQ(std::u16string(name), u"/tmp/cap-%03d.m2t");
    EXPECT_EQ(type.majortype, MEDIATYPE_Video);
    EXPECT_EQ(type.subtype, MEDIASUBTYPE_dvsd);
    CoTaskMemFree(name);

    EXPECT_EQ(rig.control->SetWorkFolder(longName.c_str()), static_cast<HRESULT>(0x800700CE));
    EXPECT_EQ(rig.control->SetWorkFolder(nullptr), E_POINTER);
    EXPECT_EQ(rig.control->GetLastSequenceTime(nullptr), E_POINTER);
    EXPECT_EQ(rig.control->Reserved1(0), E_NOTIMPL);
    EXPECT_EQ(rig.control->Reserved2(), E_NOTIMPL);
}

// The reserve is checked at the start and again while samples arrive, and the limits are locked as
// long as a recording runs.
TEST(TsWriterControl, StartsOnceAndOnlyWithSpaceAboveTheReserve) {
    WriterRig rig;
    ASSERT_TRUE(rig.ok());
    const std::string folder = rig.UseFolder("ts-start");
    ASSERT_EQ(rig.control->SetWorkFolder(Os::FromNativePath(folder).c_str()), S_OK);
    {
        // 52428800 bytes are 50 MiB. Free space equal to the reserve is refused; it has to be
        // above it. The scope ends the override, so the start below sees the real free space.
        FreeSpaceOverride space(52428800); // exactly the reserve
        EXPECT_EQ(rig.control->StartWriting(), E_FAIL);
        EXPECT_FALSE(rig.writer->IsWriting());
    }
    ASSERT_EQ(rig.control->StartWriting(), S_OK);
    // A second start is no error but changes nothing, hence S_FALSE.
    EXPECT_EQ(rig.control->StartWriting(), S_FALSE);
    EXPECT_EQ(rig.control->SetSplitSize(1000, 0), E_FAIL);
    EXPECT_EQ(rig.control->SetFreeSpaceReserve(1000, 0), E_FAIL);
    EXPECT_EQ(rig.control->StopWriting(), S_OK);
    // Takes this recording's events out of the queue; otherwise the later EventsUntil would stop
    // at this drain event.
    rig.EventsUntil(EC_M2TS_DRAINED);
    EXPECT_EQ(rig.control->SetSplitSize(1000, 0), S_OK);

    // Less free space than the reserve and the sample: writing ends with a full disk.
    ASSERT_EQ(rig.control->SetFileIndex(5), S_OK);
    ASSERT_EQ(rig.control->StartWriting(), S_OK);
    {
        // 1000 bytes above the reserve would satisfy the check at the start, but the delivered
        // sample needs more than that.
        FreeSpaceOverride space(52428800 + 1000);
        ASSERT_TRUE(rig.Deliver(CamcorderStream(true, 1)));
    }
    const std::vector<TsEvent> events = rig.EventsUntil(EC_M2TS_DRAINED);
    const std::vector<TsEvent> errors = OfCode(events, EC_M2TS_ERROR);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].param1, M2TS_ERROR_DISK_FULL);
    EXPECT_FALSE(rig.writer->IsWriting());
    EXPECT_FALSE(FileExists(rig.FileOf(5)));
}

TEST(TsWriterControl, TheEventsOfOneFileAndTheDeletionOfAFileWithoutContent) {
    WriterRig rig;
    ASSERT_TRUE(rig.ok());
    rig.UseFolder("ts-events");
    const Bytes stream = CamcorderStream(true, 3);
    // One GOP has a single sequence header: the file is deleted and its index used again.
    const size_t oneGop = NextSequenceHeader(stream, NextSequenceHeader(stream, 0) + kTsPacketSize);
    ASSERT_TRUE(rig.Record(Bytes(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(oneGop))));
    std::vector<TsEvent> events = rig.EventsUntil(EC_M2TS_DRAINED);
    EXPECT_TRUE(OfCode(events, EC_M2TS_CONTENT_BEGUN).empty());
    EXPECT_TRUE(OfCode(events, EC_M2TS_FILE_CLOSED).empty());
    EXPECT_FALSE(FileExists(rig.FileOf(0)));

    ASSERT_TRUE(rig.Record(stream));
    events = rig.EventsUntil(EC_M2TS_DRAINED);
    std::vector<LONG> codes;
    // Split and other events may come in between; the order is compared only for those that mark
    // the life of the file.
    for (const TsEvent& event : events) {
        if (event.code == EC_M2TS_CONTENT_BEGUN || event.code == EC_M2TS_FILE_OPENED ||
            event.code == EC_M2TS_FILE_CLOSED || event.code == EC_M2TS_FILE_COMPLETE ||
            event.code == EC_M2TS_DRAINED) {
            codes.push_back(event.code);
        }
    }
    // Opening is reported when the writer thread runs its first command, closing and completion
    // when it runs the close, and the drain only once the queue is empty.
    EXPECT_EQ(codes, (std::vector<LONG>{EC_M2TS_CONTENT_BEGUN, EC_M2TS_FILE_OPENED, EC_M2TS_FILE_CLOSED,
                                        EC_M2TS_FILE_COMPLETE, EC_M2TS_DRAINED}));
    const std::u16string name = Os::FromNativePath(rig.FileOf(0));
    for (LONG code : {EC_M2TS_FILE_OPENED, EC_M2TS_FILE_CLOSED, EC_M2TS_FILE_COMPLETE}) {
        const std::vector<TsEvent> file = OfCode(events, code);
        ASSERT_EQ(file.size(), 1u);
        EXPECT_EQ(file[0].name, name);
        // Index 0 again, as the recording without content did not use it up.
        EXPECT_EQ(file[0].fileIndex, 0);
        ASSERT_TRUE(file[0].dated) << std::hex << code;
        // tm_year counts from 1900 and tm_mon from 0, so 105 and 11 stand for the year 2005 and
        // the twelfth month.
        EXPECT_EQ(file[0].date.tm_year, 105);
        EXPECT_EQ(file[0].date.tm_mon, 11);
        EXPECT_EQ(file[0].date.tm_mday, 14);
        EXPECT_EQ(file[0].date.tm_hour, 23);
        EXPECT_EQ(file[0].date.tm_min, 5);
        EXPECT_EQ(file[0].date.tm_sec, 12);
        EXPECT_EQ(file[0].date.tm_wday, 3); // a Wednesday
    }
    // The file is the stream, and every sample went on downstream unchanged as well.
    EXPECT_EQ(ReadFile(rig.FileOf(0)), stream);
    // The stream passed downstream holds both recordings, including the one whose file was
    // deleted.
    EXPECT_EQ(ReadFile(rig.dumpPath).size(), oneGop + stream.size());
    // The boundary at the recording's first frame passed without a split.
    const std::vector<TsEvent> splits = OfCode(events, EC_M2TS_SPLIT);
    ASSERT_FALSE(splits.empty());
    EXPECT_EQ(splits[0].split.reason, M2TS_REASON_BOUNDARY);
    // Still index 0: the boundary is reported, yet the file has not been advanced.
    EXPECT_EQ(splits[0].split.fileIndex, 0u);
    DWORD ticks = 0;
    EXPECT_EQ(rig.control->GetLastSequenceTime(&ticks), S_OK);
    EXPECT_NE(ticks, 0u);
}

// Each delivery carries the flag throughout, but only two events may come: the first value seen
// and the change to the other.
TEST(TsWriterControl, TellsWhenThe50HzFlagChanges) {
    WriterRig rig;
    ASSERT_TRUE(rig.ok());
    ASSERT_TRUE(rig.Deliver(CamcorderStream(true, 1, true)));
    ASSERT_TRUE(rig.Deliver(CamcorderStream(true, 1, false)));
    std::vector<LONG_PTR> flags;
    for (const TsEvent& event : OfCode(rig.TakeEvents(), EC_M2TS_50HZ)) {
        flags.push_back(event.param1);
    }
    EXPECT_EQ(flags, (std::vector<LONG_PTR>{1, 0}));
}

// Checks the length calculation alone first, then a complete recording of a length that is no
// multiple of the sector.
TEST(TsWriterControl, WritesWholeSectorsAndCutsTheLastOneBack) {
    struct WriteCase {
        size_t length, sector;
        bool closing;
        size_t written;
    };
    // A closing write rounds up and any other rounds down: 1000 bytes make 1024 or 512. The last
    // case is 4000 packets of 188 bytes, of which 183 sectors of 4096 bytes can be written.
    const WriteCase writes[] = {
        {1000, 512, true, 1024}, // the last write of a file: padded to whole sectors
        {1000, 512, false, 512}, // on the way: whole sectors only, the rest waits
        {1024, 512, true, 1024}, // whole sectors need no padding
        {300, 512, false, 0},    // less than a sector waits
        {752000, 4096, false, 749568},
    };
    for (const WriteCase& w : writes) {
        EXPECT_EQ(SectorWriteLength(w.length, w.sector, w.closing), w.written)
            << w.length << " on " << w.sector;
    }

    SetTestSectorSize(512);
    {
        WriterRig rig;
        ASSERT_TRUE(rig.ok());
        const std::string folder = rig.UseFolder("ts-sectors");
        ASSERT_EQ(rig.control->SetWorkFolder(Os::FromNativePath(folder).c_str()), S_OK);
        // With a work folder set, its sector size is known even before the start.
        EXPECT_EQ(rig.writer->SectorSize(), 512u);
        ASSERT_EQ(rig.control->StartWriting(), S_OK);
        Bytes bytes(1000);
        for (size_t i = 0; i < bytes.size(); ++i) {
            bytes[i] = static_cast<uint8_t>(i * 7);
        }
        TsWriterTestAccess::AppendBegun(*rig.writer, bytes);
        ASSERT_EQ(rig.control->StopWriting(), S_OK);
        rig.EventsUntil(EC_M2TS_DRAINED);
        // 1000 bytes, not the 1024 that were written: the 24 bytes of padding must be gone after
        // the close.
        EXPECT_EQ(ReadFile(rig.FileOf(0)), bytes);
    }
    {
        // Without a work folder the writes go in the output folder's sectors.
        SetTestSectorSize(4096);
        WriterRig rig;
        ASSERT_TRUE(rig.ok());
        rig.UseFolder("ts-sectors-output");
        // The default that SectorSize returns while its member is zero, not the 4096 set for the
        // test. Only the start below looks up the output folder's size.
        EXPECT_EQ(rig.writer->SectorSize(), 512u); // none known yet
        ASSERT_EQ(rig.control->StartWriting(), S_OK);
        EXPECT_EQ(rig.writer->SectorSize(), 4096u);
    }
    // The override outlives the rigs, so it is taken back for the tests that follow.
    SetTestSectorSize(0);
}

TEST(TsWriterControl, AFileThatIsThereAlreadyEndsTheRecording) {
    WriterRig rig;
    ASSERT_TRUE(rig.ok());
    rig.UseFolder("ts-exists");
    // Three bytes that no recording would produce, so overwriting, appending or deleting would all
    // show at the end.
    WriteFile(rig.FileOf(0), Bytes{1, 2, 3});
    ASSERT_EQ(rig.control->StartWriting(), S_OK);
    ASSERT_TRUE(rig.Deliver(CamcorderStream(true, 3)));
    // The result is not checked: the writer thread may have ended the recording already when its
    // attempt to create the file failed.
    rig.control->StopWriting();
    // The drain event has to arrive even though the queued commands were thrown away; otherwise a
    // caller waiting for it would hang.
    const std::vector<TsEvent> events = rig.EventsUntil(EC_M2TS_DRAINED);
    const std::vector<TsEvent> errors = OfCode(events, EC_M2TS_ERROR);
    // Exactly one error, although more data was delivered than the first command covers.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].param1, M2TS_ERROR_FILE_EXISTS);
    EXPECT_FALSE(rig.writer->IsWriting());
    EXPECT_EQ(ReadFile(rig.FileOf(0)), (Bytes{1, 2, 3}));
}

} // namespace
} // namespace Velmora
