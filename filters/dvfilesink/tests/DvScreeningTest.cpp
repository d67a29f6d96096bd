// The DV writer's screening and raw DV files: sector writes, file names and events, scene splits,
// lost frames, the size limit, the refusals, a file that is there already, write errors and the
// full disk.
#include "DvWriterTestSupport.h"

#include "FilterDoubles/TestSectorSize.h"
#include "os/Path.h"
#include "TestSupport/ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <sys/resource.h>

namespace Velmora {
namespace {

using namespace DvWriterTests;
using DvTestFrames::Date;
using TestSupport::MakeScratchFolder;
using TestSupport::ReadFileData;
using TestSupport::WriteFileBytes;

// Feeds synthetic frames to the DV writer and compares the raw files and the events that result.
// Screening happens as a frame is delivered and decides whether it is ignored, recorded, put into
// a new file or ends the recording; a writer thread then moves the buffered bytes to disk in jobs.
// Tests that need the thread's result during a recording wait for a file size or an event, and the
// others look once the recording is over. Taking the events empties the list, so a later check
// sees what came after the previous one. Process-wide settings that a test changes, such as the
// file size limit, are put back.
std::u16string Wide(const std::string& path) {
    return Os::FromNativePath(path);
}

// Gives the expected content of a raw file: the frames one after another, with no header or
// padding between them.
std::vector<uint8_t> Concatenated(const std::vector<Frame>& frames) {
    std::vector<uint8_t> bytes;
    for (const Frame& frame : frames) {
        bytes.insert(bytes.end(), frame.begin(), frame.end());
    }
    return bytes;
}

// The tm fields count years from 1900 and months from 0, so the plain calendar values are shifted
// here. A failed assertion leaves this helper but not the test that called it.
void ExpectDate(const DvEvent& event, int year, int month, int day, int hours, int minutes, int seconds) {
    ASSERT_TRUE(event.dated);
    EXPECT_EQ(event.date.tm_year, year - 1900);
    EXPECT_EQ(event.date.tm_mon, month - 1);
    EXPECT_EQ(event.date.tm_mday, day);
    EXPECT_EQ(event.date.tm_hour, hours);
    EXPECT_EQ(event.date.tm_min, minutes);
    EXPECT_EQ(event.date.tm_sec, seconds);
}

TEST(DvScreening, SixteenFramesOnFourKibibyteSectorsAndTheFileEvents) {
    WriterRig rig;
    ASSERT_TRUE(rig.ok());
    const std::string folder = MakeScratchFolder("dvw-sectors");
    // The size must be in place before the space path is set, because the later writes are still
    // rounded to 4096 after it is reset below.
    SetTestSectorSize(4096);
    ASSERT_EQ(rig.control->SetSpacePath(Wide(folder).c_str()), S_OK);
    // Back to the default, so that other tests do not inherit the 4096-byte sectors.
    SetTestSectorSize(0);
    ASSERT_EQ(rig.SetFileName(folder + "/cap-%03d.dv"), S_OK);
    ASSERT_EQ(rig.control->SetFileNumber(7), S_OK);
    const std::string path = folder + "/cap-007.dv";
    const std::vector<Frame> frames = Recording(false, 16, Date(2094, 5, 6, 7, 8, 9));
    ASSERT_EQ(rig.control->StartRecording(), S_OK);
    ASSERT_EQ(rig.DeliverAll(std::vector<Frame>(frames.begin(), frames.begin() + 15)), S_OK);
    // The first job's 1800000 bytes: 439 whole sectors are written, the 1856 bytes left wait.
    EXPECT_EQ(WaitForFileSize(path, 1798144), 1798144);
    // The last job rounds its 121856 bytes up to 30 sectors (122880) and cuts the file back.
    ASSERT_EQ(rig.Deliver(frames[15]), S_OK);
    ASSERT_EQ(rig.control->StopRecording(), S_OK);

    // 1798144 bytes of the first job and 121856 of the last make sixteen frames of 120000; the
    // 1024 bytes of rounding are gone.
    EXPECT_EQ(FileSize(path), 1920000);
    // The frames as they came (their packs written back unchanged).
    EXPECT_EQ(ReadFileData(path), Concatenated(frames));
    const DvTestFrames::ProbedMedia media = DvTestFrames::ProbeMedia(path);
    ASSERT_TRUE(media.opened);
    EXPECT_EQ(media.format, "dv");
    ASSERT_GE(media.streams.size(), 2u);
    EXPECT_EQ(media.streams[0].codec, "dvvideo");
    EXPECT_EQ(media.streams[0].packets, 16u);
    EXPECT_EQ(media.streams[1].codec, "pcm_s16le");
    EXPECT_EQ(media.streams[1].rate, 48000);

    const std::vector<DvEvent> events = rig.TakeEvents();
    // The recording's start comes with the first frame, before the writer thread opens the file.
    const std::vector<LONG> codes = Codes(events);
    const auto start = std::find(codes.begin(), codes.end(), EC_DVW_RECORD_START);
    // A missing start event would make the left side the end iterator, and the comparison would
    // fail as well.
    EXPECT_LT(start, std::find(codes.begin(), codes.end(), EC_DVW_FILE_OPENED));
    const std::vector<DvEvent> started = OfCode(events, EC_DVW_RECORD_START);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_NE(started[0].param1, 0); // the tick count of the first frame
    EXPECT_EQ(started[0].param2, 0);
    // The numbers are written out because a host sees them as plain values: renumbering the
    // constants would pass each comparison by name but fail here.
    EXPECT_EQ(FileEventCodes(events), (std::vector<LONG>{0x806E, 0x8065, 0x806D}));
    for (LONG code : {EC_DVW_FILE_OPENED, EC_DVW_FILE_CLOSED, EC_DVW_FILE_COMPLETE}) {
        const std::vector<DvEvent> found = OfCode(events, code);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].name, Wide(path));
        EXPECT_EQ(found[0].fileNumber, 7);
        ExpectDate(found[0], 2094, 5, 6, 7, 8, 9);
    }
    // Sixteen frames with the same aspect give a single event; it is sent again when the aspect
    // changes.
    EXPECT_EQ(OfCode(events, EC_DVW_WIDE_SCREEN).size(), 1u);

    // The next recording goes to file 8; REC year 95 is 1995.
    ASSERT_TRUE(rig.Record(Recording(false, 1, Date(1995, 1, 2, 3, 4, 5))));
    // The number moved from 7 to 8 by itself, with no new SetFileNumber call. The earlier events
    // were already taken, so just this recording's completion is left.
    const std::vector<DvEvent> complete = OfCode(rig.TakeEvents(), EC_DVW_FILE_COMPLETE);
    ASSERT_EQ(complete.size(), 1u);
    EXPECT_EQ(complete[0].name, Wide(folder + "/cap-008.dv"));
    ExpectDate(complete[0], 1995, 1, 2, 3, 4, 5);
    EXPECT_EQ(FileSize(folder + "/cap-008.dv"), 120000);
}

TEST(DvScreening, ARecordingDateThatRunsBackwardsBeginsTheNextFile) {
    WriterRig rig;
    ASSERT_TRUE(rig.ok());
    const std::string folder = rig.UseFolder("dvw-scene", "scene-%d.dv", 7);
    ASSERT_EQ(rig.control->StartRecording(), S_OK);
    const std::vector<Frame> first = Recording(false, 5, Date(2009, 7, 14, 10, 20, 30));
    // The track numbers and timecodes go on; the date is an hour earlier.
    const std::vector<Frame> second = Recording(false, 4, Date(2009, 7, 14, 9, 20, 30), 5);
    ASSERT_EQ(rig.DeliverAll(first), S_OK);
    // The index starts at 5, so the track numbers run on from 1040 to 1050 and no gap is seen; the
    // date is the sole cause of the split.
    ASSERT_EQ(rig.DeliverAll(second), S_OK);
    ASSERT_EQ(rig.control->StopRecording(), S_OK);
    const std::vector<DvEvent> events = rig.TakeEvents();
    const std::vector<DvEvent> splits = SplitsOf(events);
    ASSERT_EQ(splits.size(), 1u);
    EXPECT_EQ(splits[0].split.fileNumber, 8);
    // The frame that runs backwards is itself the first frame of the new file, not the last of the
    // old one.
    EXPECT_EQ(splits[0].split.frameIndex, 1);
    EXPECT_EQ(splits[0].split.reasons, DVW_SPLIT_SCENE);
    // Without a sector size the files are not rounded.
    EXPECT_EQ(ReadFileData(folder + "/scene-7.dv"), Concatenated(first));
    EXPECT_EQ(ReadFileData(folder + "/scene-8.dv"), Concatenated(second));
    EXPECT_EQ(OfCode(events, EC_DVW_FILE_COMPLETE).size(), 2u);
    // Each file gets its own start event, although StartRecording was called once.
    EXPECT_EQ(OfCode(events, EC_DVW_RECORD_START).size(), 2u);
}

TEST(DvScreening, LostFramesAreReportedAndCanAskForARecapture) {
    WriterRig rig;
    ASSERT_TRUE(rig.ok());
    const std::string folder = rig.UseFolder("dvw-drop", "drop-%d.dv", 7);
    ASSERT_EQ(rig.control->StartRecording(), S_OK);
    const std::tm date = Date(2009, 7, 14, 10, 20, 30);
    // Track numbers 1000 then 1030, the timecodes three frames apart.
    ASSERT_EQ(rig.Deliver(FrameOf(RecordingSpec(false, 0, date))), S_OK);
    // Jumping from index 0 to 3 leaves out frames 1 and 2, in the track numbers and in the
    // timecodes alike.
    ASSERT_EQ(rig.Deliver(FrameOf(RecordingSpec(false, 3, date))), S_OK);
    std::vector<DvEvent> dropped = OfCode(rig.TakeEvents(), EC_DVW_FRAMES_DROPPED);
    ASSERT_EQ(dropped.size(), 1u);
    EXPECT_EQ(dropped[0].gap.fileNumber, 7);
    // The count is the frames missing in between, one less than the distance of three. The track
    // number reported next is the first missing one, 1000 + 10.
    EXPECT_EQ(dropped[0].gap.count, 2);
    EXPECT_EQ(dropped[0].gap.atn, 1010);
    EXPECT_EQ(dropped[0].gap.recapture, 0);
    int atn = 0;
    // FALSE gives the number after the gap and TRUE the one from before it.
    EXPECT_EQ(rig.control->GetAtn(&atn, FALSE), S_OK);
    EXPECT_EQ(atn, 1030);
    EXPECT_EQ(rig.control->GetAtn(&atn, TRUE), S_OK);
    EXPECT_EQ(atn, 1000);

    // Armed, the next gap asks for a re-capture from the expected track number and frames wait.
    ASSERT_EQ(rig.control->SetRecaptureState(1), S_OK);
    // After 1030 the number 1040 is expected, but this frame carries 1060. It is not recorded: the
    // gap it shows makes the writer wait.
    ASSERT_EQ(rig.Deliver(FrameOf(RecordingSpec(false, 6, date))), S_OK);
    dropped = OfCode(rig.TakeEvents(), EC_DVW_FRAMES_DROPPED);
    ASSERT_EQ(dropped.size(), 1u);
    EXPECT_EQ(dropped[0].gap.atn, 1040);
    EXPECT_EQ(dropped[0].gap.recapture, 1);
    ASSERT_EQ(rig.Deliver(FrameOf(RecordingSpec(false, 7, date))), S_OK); // ignored while waiting
    // The host rewinds: frames before the point are ignored, the point's frame is recorded.
    ASSERT_EQ(rig.control->SetRecaptureState(0), S_OK);
    // Track number 1030 is already in the file and lies before the re-capture point 1040, so it is
    // passed over; the frame after it is the one wanted.
    ASSERT_EQ(rig.Deliver(FrameOf(RecordingSpec(false, 3, date))), S_OK);
    ASSERT_EQ(rig.Deliver(FrameOf(RecordingSpec(false, 4, date))), S_OK);
    ASSERT_EQ(rig.control->StopRecording(), S_OK);
    // The file holds the frames with indexes 0, 3 and 4. Those with 6 and 7 were discarded while
    // waiting, and the second delivery of 3 did not count.
    EXPECT_EQ(FileSize(folder + "/drop-7.dv"), 3 * 120000);
}

TEST(DvScreening, TheFourGibibyteLimitHolds35791FramesOf525) {
    WriterRig rig;
    ASSERT_TRUE(rig.ok());
    const std::string folder = rig.UseFolder("dvw-size", "big-%d.dv", 7);
    ASSERT_EQ(rig.control->StartRecording(), S_OK);
    const std::vector<Frame> frames = Recording(false, 3, Date(2009, 7, 14, 10, 20, 30));
    ASSERT_EQ(rig.Deliver(frames[0]), S_OK);
    // Changes the writer's count, not the file, so the limit can be reached without writing 4 GiB.
    DvWriterTestAccess::SetBytesInFile(*rig.writer, 35790ull * 120000); // the file counts 35790 frames
    // 35791 * 120000 is 4294920000, which leaves 47296 bytes below the limit, too little for
    // another frame.
    ASSERT_EQ(rig.Deliver(frames[1]), S_OK);                            // the 35791st fits
    EXPECT_TRUE(SplitsOf(rig.TakeEvents()).empty());
    ASSERT_EQ(rig.Deliver(frames[2]), S_OK); // the next would pass 4294967296 bytes
    const std::vector<DvEvent> splits = SplitsOf(rig.TakeEvents());
    ASSERT_EQ(splits.size(), 1u);
    EXPECT_EQ(splits[0].split.fileNumber, 8);
    EXPECT_EQ(splits[0].split.reasons, DVW_SPLIT_FILE_SIZE);
    ASSERT_EQ(rig.control->StopRecording(), S_OK);
    // The real file holds the two frames that were delivered, whatever count was set; the frame
    // that did not fit starts file 8.
    EXPECT_EQ(FileSize(folder + "/big-7.dv"), 2 * 120000);
    EXPECT_EQ(FileSize(folder + "/big-8.dv"), 120000);
}

TEST(DvScreening, ShortSamplesAndFramesOfTheWrongSystemAreDropped) {
    WriterRig rig;
    ASSERT_TRUE(rig.ok());
    const Frame ntsc = FrameOf(RecordingSpec(false, 0, Date(2009, 7, 14, 10, 20, 30)));
    // One byte short of a frame: ignored without an event.
    ASSERT_EQ(rig.graph->Deliver(ntsc.data(), 119999), S_OK);
    // Starts at -1 so that the 0 below must come from the call: no frame has been counted yet.
    int ticks = -1;
    EXPECT_EQ(rig.control->GetLastFrameTime(&ticks), S_OK);
    EXPECT_EQ(ticks, 0);
    // A 625/50-sized sample whose VAUX source says 525/60.
    Frame mixed = ntsc;
    // The length now says 625/50 while the pack inside still says 525/60. Screening needs both to
    // agree, so the sample is dropped.
    mixed.resize(144000, 0);
    ASSERT_EQ(rig.Deliver(mixed), S_OK);
    EXPECT_TRUE(rig.TakeEvents().empty());
    // A 525/60 frame counts; a 625/50 frame in a longer sample too.
    ASSERT_EQ(rig.Deliver(ntsc), S_OK);
    Frame pal = FrameOf(RecordingSpec(true, 0, Date(2009, 7, 14, 10, 20, 30)));
    FrameSpec wide = RecordingSpec(true, 1, Date(2009, 7, 14, 10, 20, 30));
    wide.wide = true;
    Frame palWide = FrameOf(wide);
    // One byte more than a frame: longer samples are accepted, in contrast to the short one above.
    palWide.push_back(0);
    ASSERT_EQ(rig.Deliver(pal), S_OK);
    ASSERT_EQ(rig.Deliver(palWide), S_OK);
    const std::vector<DvEvent> aspect = OfCode(rig.TakeEvents(), EC_DVW_WIDE_SCREEN);
    // Three frames were accepted but two events came. The first frame reports its aspect, the
    // second has the same one and stays silent, and the wide frame reports the change. No
    // recording is needed for this.
    ASSERT_EQ(aspect.size(), 2u);
    EXPECT_EQ(aspect[0].param1, 0);
    EXPECT_EQ(aspect[1].param1, 1);
    EXPECT_EQ(rig.control->GetLastFrameTime(&ticks), S_OK);
}

TEST(DvScreening, StillFramesAreRecordedUnlessTheirAcceptBitIsCleared) {
    // The second value differs from the default in the still bit alone, so a different result can
    // come from nothing else.
    for (int flags : {DVW_DEFAULT_ACCEPT_FLAGS, DVW_DEFAULT_ACCEPT_FLAGS & ~DVW_ACCEPT_STILL}) {
        WriterRig rig;
        ASSERT_TRUE(rig.ok());
        const std::string folder = rig.UseFolder("dvw-still", "still-%d.dv");
        ASSERT_EQ(rig.control->SetAcceptFlags(flags), S_OK);
        ASSERT_EQ(rig.control->StartRecording(), S_OK);
        for (int i = 0; i < 3; ++i) {
            FrameSpec spec = RecordingSpec(false, i, Date(2009, 7, 14, 10, 20, 30));
            spec.speed = 0;
            ASSERT_EQ(rig.Deliver(FrameOf(spec)), S_OK);
        }
        ASSERT_EQ(rig.control->StopRecording(), S_OK);
        // With the bit cleared no frame gets past the screening, so no file is created at all, and
        // the size reads -1 where an empty file would give 0.
        EXPECT_EQ(FileSize(folder + "/still-0.dv"), flags == DVW_DEFAULT_ACCEPT_FLAGS ? 360000 : -1);
    }
}

TEST(DvScreening, AnExistingFileIsLeftAndNothingQueuedWithItIsWritten) {
    WriterRig rig;
    ASSERT_TRUE(rig.ok());
    const std::string folder = MakeScratchFolder("dvw-exists");
    const std::string taken = folder + "/cap-007.dv";
    WriteFileBytes(taken, "keep me");
    ASSERT_EQ(rig.SetFileName(folder + "/cap-%03d.dv"), S_OK);
    ASSERT_EQ(rig.control->SetFileNumber(7), S_OK);
    ASSERT_EQ(rig.control->StartRecording(), S_OK);
    const std::tm date = Date(2009, 7, 14, 10, 20, 30);
    // A scene split after 15 frames queues file 8's frames behind file 7's.
    std::vector<Frame> frames = Recording(false, 15, date);
    const std::vector<Frame> later = Recording(false, 20, Date(2008, 1, 1, 0, 0, 0), 15);
    // Fifteen frames are one job of 1800000 bytes. The later date then puts twenty more behind it,
    // so the buffer holds data for two files when opening the first one fails.
    frames.insert(frames.end(), later.begin(), later.end());
    ASSERT_EQ(rig.DeliverAll(frames), S_OK);
    // The writer thread finds the existing file, not the call that delivers frames, so the test
    // has to wait for the status event.
    const std::vector<DvEvent> until = rig.EventsUntil(EC_DVW_STATUS);
    ASSERT_FALSE(until.empty());
    EXPECT_EQ(until.back().param1, DVW_STATUS_FILE_EXISTS);
    EXPECT_EQ(until.back().param2, 0);
    EXPECT_EQ(rig.control->StopRecording(), S_OK);
    EXPECT_EQ(TestSupport::ReadFileBytes(taken), "keep me");
    // Dropping the queue covers the frames meant for the next file too; otherwise file 8 would
    // appear without file 7.
    EXPECT_FALSE(FileExists(folder + "/cap-008.dv"));
    const std::vector<DvEvent> events = rig.TakeEvents();
    EXPECT_TRUE(OfCode(events, EC_DVW_FILE_OPENED).empty());
    EXPECT_TRUE(OfCode(events, EC_DVW_FILE_COMPLETE).empty());

    // The ring was emptied: a new recording holds its own frames only.
    ASSERT_EQ(rig.control->SetFileNumber(9), S_OK);
    ASSERT_EQ(rig.control->StartRecording(), S_OK);
    // Index 40 gives these frames other track numbers than the earlier ones, so any left-over data
    // would show in the byte comparison.
    const std::vector<Frame> fresh = Recording(false, 4, date, 40);
    ASSERT_EQ(rig.DeliverAll(fresh), S_OK);
    ASSERT_EQ(rig.control->StopRecording(), S_OK);
    EXPECT_EQ(ReadFileData(folder + "/cap-009.dv"), Concatenated(fresh));
}

TEST(DvScreening, AWriteErrorEndsTheRecordingFromTheWriterThread) {
    const std::string folder = MakeScratchFolder("dvw-write-error");
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    // Writing past the file size limit raises this signal, which ends the process by default.
    // Ignored, it lets the write call fail with an error that the writer can report.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    {
        WriterRig rig;
        ASSERT_TRUE(rig.ok());
        ASSERT_EQ(rig.SetFileName(folder + "/err-%d.dv"), S_OK);
        rlimit small = before;
        // The hard limit stays as it was, so the soft limit can be raised again afterwards.
        small.rlim_cur = 1000000; // the first job's 1800000 bytes pass it
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        ASSERT_EQ(rig.control->StartRecording(), S_OK);
        ASSERT_EQ(rig.DeliverAll(Recording(false, 15, Date(2009, 7, 14, 10, 20, 30))), S_OK);
        const std::vector<DvEvent> until = rig.EventsUntil(EC_DVW_STATUS);
        ASSERT_FALSE(until.empty());
        EXPECT_EQ(until.back().param1, DVW_STATUS_WRITE_ERROR);
        // The second parameter carries an error value here, while for the existing file above it
        // was 0.
        EXPECT_NE(until.back().param2, 0);
        // The recording is over: the next frames are not queued and a new one can start.
        EXPECT_EQ(rig.control->StopRecording(), S_OK);
        // Starting again at once shows that the failed recording left no state that blocks the
        // next one.
        EXPECT_EQ(rig.control->StartRecording(), S_OK);
        EXPECT_EQ(rig.control->StopRecording(), S_OK);
        // The limit applies to the whole process and would also cut files written by later tests.
        setrlimit(RLIMIT_FSIZE, &before);
    }
    std::signal(SIGXFSZ, previous);
    // The system wrote as much as the limit allowed before it refused the rest, and that part
    // stays on disk.
    EXPECT_EQ(FileSize(folder + "/err-0.dv"), 1000000);
}

TEST(DvScreening, AFullDiskEndsTheRecording) {
    WriterRig rig;
    ASSERT_TRUE(rig.ok());
    const std::string folder = rig.UseFolder("dvw-full", "full-%d.dv");
    ASSERT_EQ(rig.control->SetSpacePath(Wide(folder).c_str()), S_OK);
    // Begins with a terabyte, so the start and the first three frames are not held back by the
    // real disk.
    FreeSpaceOverride space(1ull << 40);
    ASSERT_EQ(rig.control->StartRecording(), S_OK);
    const std::vector<Frame> frames = Recording(false, 4, Date(2009, 7, 14, 10, 20, 30));
    ASSERT_EQ(rig.DeliverAll({frames[0], frames[1], frames[2]}), S_OK);
    // The buffered frames, the reserve and the margin no longer fit.
    space.Set(52428800 + 160576 + 3 * 120000 - 1);
    // The space is one byte short of the sum. The fourth frame is refused, yet delivery still
    // returns S_OK; the host learns of the end from the status event.
    ASSERT_EQ(rig.Deliver(frames[3]), S_OK);
    const std::vector<DvEvent> events = rig.TakeEvents();
    const std::vector<DvEvent> status = OfCode(events, EC_DVW_STATUS);
    ASSERT_EQ(status.size(), 1u);
    EXPECT_EQ(status[0].param1, DVW_STATUS_DISK_FULL);
    // The three frames already buffered are still written, and their file is completed as usual.
    EXPECT_EQ(OfCode(events, EC_DVW_FILE_COMPLETE).size(), 1u);
    EXPECT_EQ(FileSize(folder + "/full-0.dv"), 3 * 120000);
    EXPECT_EQ(rig.control->StartRecording(), S_OK); // space above the reserve again
}

TEST(DvScreening, RangesEndTheRecordingAndDateBreaksStopIt) {
    const std::tm date = Date(2009, 7, 14, 10, 20, 30);
    {
        WriterRig rig;
        ASSERT_TRUE(rig.ok());
        const std::string folder = rig.UseFolder("dvw-range", "range-%d.dv");
        ASSERT_EQ(rig.control->SetAcceptFlags(DVW_DEFAULT_ACCEPT_FLAGS | DVW_ACCEPT_ATN_RANGE), S_OK);
        // The start of the range is included and its end is not: 1000 is passed over, and the
        // frame with 1040 ends the recording without being written.
        ASSERT_EQ(rig.control->SetAtnRange(1010, 1040), S_OK);
        ASSERT_EQ(rig.control->StartRecording(), S_OK);
        ASSERT_EQ(rig.DeliverAll(Recording(false, 6, date)), S_OK); // 1000 to 1050
        const std::vector<DvEvent> stopped = OfCode(rig.TakeEvents(), EC_DVW_STOPPED);
        ASSERT_EQ(stopped.size(), 1u);
        EXPECT_EQ(stopped[0].param1, DVW_STOP_END_REACHED);
        // No StopRecording was called; reaching the end of the range finished the file.
        EXPECT_EQ(FileSize(folder + "/range-0.dv"), 3 * 120000); // 1010, 1020, 1030
    }
    {
        WriterRig rig;
        ASSERT_TRUE(rig.ok());
        const std::string folder = rig.UseFolder("dvw-break", "break-%d.dv");
        // With this flag a date that runs backwards stops the recording, where the scene test
        // above gets a new file.
        ASSERT_EQ(rig.control->SetAcceptFlags(DVW_DEFAULT_ACCEPT_FLAGS | DVW_ACCEPT_STOP_ON_DATE_BREAK),
                  S_OK);
        ASSERT_EQ(rig.control->StartRecording(), S_OK);
        ASSERT_EQ(rig.DeliverAll(Recording(false, 2, date)), S_OK);
        ASSERT_EQ(rig.DeliverAll(Recording(false, 2, Date(2009, 7, 14, 9, 0, 0), 2)), S_OK);
        const std::vector<DvEvent> stopped = OfCode(rig.TakeEvents(), EC_DVW_STOPPED);
        ASSERT_EQ(stopped.size(), 1u);
        EXPECT_EQ(stopped[0].param1, DVW_STOP_DATE_BREAK);
        // The two frames with the earlier date are left out.
        EXPECT_EQ(FileSize(folder + "/break-0.dv"), 2 * 120000);
    }
}

TEST(DvScreening, RawFilesGetSilenceInAnUnusedSecondAudioBlock) {
    // The first block's pair is independent (PA) in audio mode 0; the second says "no information"
    // (mode 0xF) in recording mode 1: its samples become silence.
    Frame frame = FrameOf(RecordingSpec(false, 0, Date(2009, 7, 14, 10, 20, 30)));
    DvSystemData record;
    int code = 1;
    AUXPACKS_GetSystemData(frame.data(), 0, &record, &code);
    // The low six bits hold the frame's own sample size code. It is kept in both new packs, so
    // that the audio modes are what changes and not the amount of sound.
    const int afSize = DvPackByte(record.aauxSource1, 1) & 0x3F;
    record.aauxSource1 = DvAauxSourcePack(afSize, true, 0, false, 0, 0);
    record.aauxSource2 = DvAauxSourcePack(afSize, true, 0xF, false, 0, 0);
    AUXPACKS_SetSystemData(frame.data(), 0, &record, &code);
    auto secondBlockSamples = [](const std::vector<uint8_t>& bytes) {
        std::vector<uint8_t> samples;
        // A 525/60 frame has ten sequences, and the second audio block lies in the last five.
        for (size_t sequence = 5; sequence < 10; ++sequence) {
            for (size_t block = 0; block < 9; ++block) {
                // In a sequence of 150 blocks the nine audio blocks are numbers 6, 22, 38 and so
                // on. Sequence 5, block 0 starts at 60000 + 480 = 60480.
                const size_t at = sequence * kDifSequenceSize + (6 + 16 * block) * kDifBlockSize;
                // The first 8 bytes of an audio block are its 3-byte id and a 5-byte pack; the
                // other 72 are samples. Comparing the head as well would fail, because it does not
                // become zero.
                samples.insert(samples.end(), bytes.begin() + static_cast<long>(at + 8),
                               bytes.begin() + static_cast<long>(at + kDifBlockSize));
            }
        }
        return samples;
    };
    const std::vector<uint8_t> before = secondBlockSamples(frame);
    // The sound must not be silent beforehand, or the check for zeros after the recording would
    // prove nothing.
    ASSERT_NE(before, std::vector<uint8_t>(before.size(), 0));

    WriterRig rig;
    ASSERT_TRUE(rig.ok());
    const std::string folder = rig.UseFolder("dvw-silence", "quiet-%d.dv");
    ASSERT_EQ(rig.control->StartRecording(), S_OK);
    ASSERT_EQ(rig.Deliver(frame), S_OK);
    ASSERT_EQ(rig.control->StopRecording(), S_OK);
    const std::vector<uint8_t> written = ReadFileData(folder + "/quiet-0.dv");
    ASSERT_EQ(written.size(), frame.size());
    // Silence is expected as zero bytes, 5 * 9 * 72 = 3240 of them.
    EXPECT_EQ(secondBlockSamples(written), std::vector<uint8_t>(before.size(), 0));
    // The first half of the frame is as it came.
    EXPECT_TRUE(std::equal(frame.begin(), frame.begin() + 5 * kDifSequenceSize, written.begin()));
}

TEST(DvScreening, NewTrackNumbersAreReportedWhenAsked) {
    WriterRig rig;
    ASSERT_TRUE(rig.ok());
    // Asks for the track number events; the frames are delivered without starting a recording, so
    // the reports do not depend on one.
    ASSERT_EQ(rig.control->SetNotifyFlags(1), S_OK);
    ASSERT_EQ(rig.DeliverAll(Recording(false, 3, Date(2009, 7, 14, 10, 20, 30))), S_OK);
    std::vector<LONG_PTR> numbers;
    for (const DvEvent& event : OfCode(rig.TakeEvents(), EC_DVW_INFO)) {
        EXPECT_EQ(event.param1, 0);
        numbers.push_back(event.param2);
    }
    // One event a frame, in delivery order; on 525/60 the numbers rise by 10.
    EXPECT_EQ(numbers, (std::vector<LONG_PTR>{1000, 1010, 1020}));
    // Set to TRUE first, so that the FALSE checked below must have been written by the call.
    BOOL split = TRUE;
    EXPECT_EQ(rig.control->WouldSplit(&split), S_OK);
    EXPECT_FALSE(split);
}

} // namespace
} // namespace Velmora
