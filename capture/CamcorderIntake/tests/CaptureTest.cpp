// Capturing over the simulated camcorder: the receive's file set-up as the call log shows it, a manual
// DV capture read back by ffprobe, the tape scans and their totals, the automatic capture of one
// recording followed by blank tape, and the batch capture's pieces; with the pure rules beneath them
// (file-name pattern, split settings, MICROMV capture length, section lengths and splits).
#include "CamcorderFixture.h"

#include "CaptureControllers.h"
#include "RecordingList.h"
#include "TapeScan.h"
#include "VideoDeviceParts.h"

#include "CoreKit/LDateTime.h"
#include "CoreKit/LFolder.h"
#include "CoreKit/LRegistry.h"
#include "CoreKit/LString.h"
#include "Utility/LCamcorderIntakeSetting.h"
#include "Utility/LDirectMpegCaptureSetting.h"
#include "Utility/LVideoSource.h"
#include "Utility/LVideoTime.h"
#include "OsDoubles/TestDiskSpace.h"
#include "os/ChildProgram.h"
#include "os/Path.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <regex>
#include <sstream>
#include <utility>

namespace Velmora::CamcorderTest {
namespace {

class CaptureTest : public CamcorderFixture {
protected:
    // Opens the unit with this test's capture folder and scans its tape from the start; false when
    // the scan did not end.
    bool OpenAndScan(ILVideoDeviceManager& manager) {
        if (!manager.InitializeDevice()) {
            return false;
        }
        manager.SetCaptureFolder(LFolder(m_folder.u16string().c_str()));
        manager.SetCaptureOptions(2);
        return manager.StartTapeScan() && m_recorder.WaitFor(13);
    }
    // Opens the unit with this test's capture folder (and `format` when given) and starts a manual
    // capture; false when the capture did not open its file.
    bool CaptureByHand(ILVideoDeviceManager& manager, std::optional<int32_t> format = {}) {
        if (!manager.InitializeDevice()) {
            return false;
        }
        manager.SetCaptureFolder(LFolder(m_folder.u16string().c_str()));
        if (format && !manager.SetCaptureFormat(*format, 0)) {
            return false;
        }
        return manager.StartManualCapture() && m_recorder.WaitFor(15);
    }
    // The unit's call log, for a failure's message.
    std::string LogText() const {
        std::ifstream log(LogPath());
        return std::string(std::istreambuf_iterator<char>(log), {});
    }
};

std::string Probe(const std::string& path, const std::string& entries) {
    Os::ChildProgramSetup setup;
    setup.program = u"ffprobe";
    setup.arguments = {u"-v",  u"error",   u"-show_entries",        Os::FromNativePath(entries),
                       u"-of", u"compact", Os::FromNativePath(path)};
    setup.standardOutput = {Os::ChildStream::Kind::Capture, {}};
    Os::ChildProgram ffprobe;
    if (ffprobe.Start(setup) != 0 || !ffprobe.Wait(60000) || !ffprobe.Succeeded()) {
        return {};
    }
    return ffprobe.CapturedOutput();
}

// Keeps the movies of the captured files (their files live as long as the movies) and the totals of
// the progress results.
class Keeper final : public QelObserver {
public:
    void update(QelObservable&, void* record) override {
        const auto* result =
            dynamic_cast<const LCamcorderIntakeResult*>(static_cast<LCommandResult*>(record));
        if (result == nullptr) {
            return;
        }
        std::lock_guard hold(m_lock);
        if (result->GetKind() == 11) {
            LVideoSource source;
            result->GetSource(source);
            movies.push_back(source);
        } else if (result->GetKind() == 15) {
            LString name;
            result->GetFileName(name);
            opened.emplace_back(name.GetString());
        } else if (result->GetKind() == 13) {
            int32_t sum = 0;
            durations.clear();
            for (uint32_t i = 0; i < result->GetRecordingCount(); ++i) {
                durations.push_back(result->GetRecordingDuration(i));
                sum += static_cast<int32_t>(result->GetRecordingDuration(i));
            }
            scannedSum = sum;
            scannedCount = static_cast<int32_t>(result->GetRecordingCount());
            ++scans;
            m_scanned.notify_all();
        } else if (result->GetKind() == 19) {
            totals.push_back(result->GetTotal());
        } else if (result->GetKind() == 12) {
            LString name;
            result->GetFileName(name);
            errorFiles.emplace_back(name.GetString());
        }
    }
    // The keeper hears a result after the fixture's recorder does: a test that reads the scan's
    // figures waits here for them, not only at the recorder.
    bool WaitForScan() {
        std::unique_lock hold(m_lock);
        return m_scanned.wait_for(hold, std::chrono::seconds(20), [this] { return scans > 0; });
    }
    std::mutex m_lock;
    std::condition_variable m_scanned;
    int scans = 0;
    std::vector<LVideoSource> movies;
    std::vector<std::u16string> opened;
    std::vector<std::u16string> errorFiles; // of the kind-12 results, in order
    std::vector<int32_t> totals;
    std::vector<uint32_t> durations; // of the last scan's recordings
    std::atomic<int32_t> scannedSum{0};
    std::atomic<int32_t> scannedCount{0};
};

// Registers the keeper with the manager while it lives.
class Kept {
public:
    Kept(ILVideoDeviceManager& manager, Keeper& keeper) : m_manager(manager), m_keeper(keeper) {
        m_manager.AddObserver(&m_keeper);
    }
    ~Kept() { m_manager.RemoveObserver(&m_keeper); }
    Kept(const Kept&) = delete;
    Kept& operator=(const Kept&) = delete;

private:
    ILVideoDeviceManager& m_manager;
    Keeper& m_keeper;
};

void SetIntakeValue(const char16_t* name, unsigned long value) {
    LRegistry(LString(u"Kovo Corporation\\Reelcraft 2\\2.4\\CamcorderIntake")).Save(LString(name), value);
}

TEST(CaptureRules, FileNamePatternAndSplitSettings) {
    EXPECT_EQ(std::u16string(CaptureFilePattern({12, 14, 23, 5, 12, 345}).GetString()),
              u"%03d-Capture1214-230512-345");
    const SplitSettings fat = SplitFor(47, false);
    EXPECT_EQ(fat.condition, 47u + 0x10u);
    EXPECT_EQ(fat.fileSize, 0x100000000ULL);
    const SplitSettings ntfs = SplitFor(40, true);
    EXPECT_EQ(ntfs.condition, 40u);
    EXPECT_EQ(ntfs.fileSize, ~0ULL);
}

TEST(CaptureRules, MicroMvLengthStopsAtTheFirstEarlierDate) {
    std::vector<Recording> entries = {
        {2000, 2999, 30000, LDateTime(2026, 5, 1, 11, 0, 0)},
        {0, 999, 10000, LDateTime(2026, 5, 1, 10, 0, 0)},
        {4000, 4999, 50000, LDateTime(2026, 5, 1, 9, 0, 0)},
    };
    EXPECT_EQ(MicroMvCaptureLength(0, entries), 40000u) << "10:00 and 11:00 count, 09:00 ends the run";
    EXPECT_EQ(MicroMvCaptureLength(1500, entries), 30000u)
        << "from the 11:00 recording on, which 09:00 follows";
    EXPECT_EQ(MicroMvCaptureLength(6000, entries), 0u) << "past every recording";
    EXPECT_EQ(MicroMvCaptureLength(0, {}), 0u);
    // Recordings that share a start keep their listed order.
    std::vector<Recording> touching = {{0, 10, 100, LDateTime(2026, 5, 1, 10, 0, 0)},
                                       {0, 10, 200, LDateTime(2026, 5, 1, 9, 0, 0)}};
    EXPECT_EQ(MicroMvCaptureLength(0, touching), 100u);
}

TEST(CaptureRules, SectionsOfABatch) {
    EXPECT_EQ(SectionLength(900, 1, 0), 269730u);
    EXPECT_EQ(SectionLength(900, 1, 0) / 10, 26973u);
    EXPECT_EQ(SectionLength(900, 2, 1), 22500u * 8);
    EXPECT_EQ(SectionLength(900, 2, 2), 22500u * 18);
    const uint32_t length = 269730;
    std::deque<BatchPiece> queue;
    SplitRecording(length, 1000, 1000 + 2 * length, 90000, queue);
    ASSERT_EQ(queue.size(), 3u);
    const uint32_t third = 2 * length / 3;
    EXPECT_EQ(queue[0].start, 1000u | 0x80000000u);
    EXPECT_EQ(queue[0].end, 1000u + third);
    EXPECT_EQ(queue[1].start, 1000u + third);
    EXPECT_EQ(queue[1].end, 1000u + 2 * third);
    EXPECT_EQ(queue[2].end, (1000u + 2 * length) | 0x80000000u);
    EXPECT_EQ(queue[0].duration + queue[1].duration + queue[2].duration, 90000u);
    queue.clear();
    SplitRecording(0, 5, 50, 7, queue);
    ASSERT_EQ(queue.size(), 1u);
    EXPECT_EQ(queue[0].start, 5u | 0x80000000u);
    EXPECT_EQ(queue[0].end, 50u | 0x80000000u);
    // Density: the estimate nearest the duration wins.
    EXPECT_EQ(TrackDensity(33000, 10000, 1), 0);
    EXPECT_EQ(TrackDensity(33000, 6000 * 100 / 90, 1), 1);
    EXPECT_EQ(TrackDensity(33000, 15000, 1), 2);
}

TEST_F(CaptureTest, AManualDvCaptureFromAStoppedTape) {
    LVideoTime::SetVideoSystem(VS_NTSC);
    Use(SimCamUnit(Persona::Dv).Recording(3, "2026-05-01 10:00:00"));
    Keeper keeper;
    ILVideoDeviceManager& manager = Manager();
    Kept kept(manager, keeper);
    ASSERT_TRUE(CaptureByHand(manager, 1));
    manager.StopCapture();
    ASSERT_TRUE(m_recorder.WaitFor(12));
    EXPECT_EQ(m_recorder.Errors().front(), 411006);
    ASSERT_TRUE(m_recorder.WaitFor(11));

    // The receive is set up (off NTFS: split at 4 GiB) and started before the tape plays.
    EXPECT_EQ(Calls("SetSplitFileSize"), std::vector<std::string>{"SetSplitFileSize 4294967296"});
    EXPECT_EQ(Calls("SetSplitCondition"),
              (std::vector<std::string>{"SetSplitCondition 63", "SetSplitCondition 2147549184"}));
    const std::vector<std::string> names = Calls("SetFileName");
    ASSERT_EQ(names.size(), 1u);
    EXPECT_TRUE(std::regex_match(names[0], std::regex(R"(SetFileName %03d-Capture\d{4}-\d{6}-\d{3} 1)")))
        << names[0];
    std::vector<std::string> order;
    std::ifstream log(LogPath());
    for (std::string line; std::getline(log, line);) {
        if (line == "CaptureStart" || line == "DoCommand 1") {
            order.push_back(line);
        }
    }
    ASSERT_GE(order.size(), 2u);
    EXPECT_EQ(order[0], "CaptureStart");
    EXPECT_EQ(order[1], "DoCommand 1");

    // The recorder hears each result before the keeper does: the movie may still be on its way.
    ASSERT_TRUE(Eventually([&] {
        std::lock_guard hold(keeper.m_lock);
        return !keeper.movies.empty();
    }));
    std::lock_guard hold(keeper.m_lock);
    ASSERT_FALSE(keeper.opened.empty());
    const std::string path =
        Os::ToNativePath(keeper.movies.front().GetSourceFile().GetPathName().GetString());
    EXPECT_NE(path.find("001-Capture"), std::string::npos) << path;
    EXPECT_EQ(Os::ToNativePath(keeper.opened.front()), path) << "kind 15 names the file";
    const std::string probed = Probe(path, "stream=codec_name,width,height");
    EXPECT_NE(probed.find("codec_name=dvvideo"), std::string::npos) << probed;
    EXPECT_NE(probed.find("width=720"), std::string::npos) << probed;
}

// The capture ends when the tape leaves Play: paused on the camcorder, or run out under the capture
// (the unit stops by itself); either way with the tape-stopped error, and its file is a movie.
TEST_F(CaptureTest, AManualCaptureEndsWhenTheTapeLeavesPlay) {
    LVideoTime::SetVideoSystem(VS_NTSC);
    const struct {
        const char* how;
        int seconds;
        bool pause;
    } cases[] = {{"paused", 20, true}, {"run out", 1, false}};
    size_t ends = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        Use(SimCamUnit(Persona::Dv).Recording(c.seconds, "2026-05-01 10:00:00"));
        Keeper keeper;
        ILVideoDeviceManager& manager = Manager();
        Kept kept(manager, keeper);
        ASSERT_TRUE(CaptureByHand(manager));
        if (c.pause) {
            manager.Pause();
        }
        ASSERT_TRUE(m_recorder.WaitFor(12, ++ends)) << ::testing::PrintToString(m_recorder.Kinds());
        EXPECT_EQ(m_recorder.Errors().back(), 411004);
        ASSERT_TRUE(Eventually([&] {
            std::lock_guard hold(keeper.m_lock);
            return !keeper.movies.empty();
        }));
        std::string path;
        {
            // Not held across the device's end: its threads still report to the keeper until joined.
            std::lock_guard hold(keeper.m_lock);
            path = Os::ToNativePath(keeper.movies.front().GetSourceFile().GetPathName().GetString());
        }
        EXPECT_NE(Probe(path, "stream=codec_name").find("codec_name=dvvideo"), std::string::npos) << path;
        manager.TerminateDevice();
    }
}

// A captured file of which no movie can be made (its folder is gone and a file stands where it was)
// is reported as a capture error that names it, after the user's stop.
TEST_F(CaptureTest, ACapturedFileThatCannotBecomeAMovieIsReported) {
    Use(SimCamUnit(Persona::Dv).Recording(20));
    Keeper keeper;
    ILVideoDeviceManager& manager = Manager();
    Kept kept(manager, keeper);
    ASSERT_TRUE(manager.InitializeDevice());
    const std::filesystem::path folder = m_folder / "captures";
    std::filesystem::create_directories(folder);
    manager.SetCaptureFolder(LFolder(folder.u16string().c_str()));
    ASSERT_TRUE(manager.StartManualCapture());
    ASSERT_TRUE(m_recorder.WaitFor(15));
    std::filesystem::remove_all(folder);
    std::ofstream(folder) << "not a folder";
    manager.StopCapture();
    ASSERT_TRUE(m_recorder.WaitFor(12, 2)) << ::testing::PrintToString(m_recorder.Kinds());
    EXPECT_EQ(m_recorder.Errors(), (std::vector<int32_t>{411006, 411000}));
    // The keeper hears of each result on the manager's own thread, after the event.
    ASSERT_TRUE(Eventually([&] {
        std::lock_guard hold(keeper.m_lock);
        return keeper.errorFiles.size() >= 2;
    }));
    std::lock_guard hold(keeper.m_lock);
    EXPECT_TRUE(keeper.movies.empty());
    ASSERT_EQ(keeper.errorFiles.size(), 2u);
    EXPECT_EQ(keeper.errorFiles[0], u"") << "the user's stop names no file";
    ASSERT_FALSE(keeper.opened.empty());
    EXPECT_EQ(keeper.errorFiles[1], keeper.opened.front());
}

TEST_F(CaptureTest, ADvScanTotalsTheRecordingsWithAnAllowanceEach) {
    Use(SimCamUnit(Persona::Dv).Mode(3).Recording(60).Blank(1).Recording(30));
    Keeper keeper;
    ILVideoDeviceManager& manager = Manager();
    Kept kept(manager, keeper);
    ASSERT_TRUE(manager.InitializeDevice());
    EXPECT_FALSE(manager.StartBatchCapture(900)) << "nothing scanned yet";
    manager.SetCaptureOptions(2);
    ASSERT_TRUE(manager.StartTapeScan());
    EXPECT_FALSE(manager.StartTapeScan()) << "one scan at a time";
    ASSERT_TRUE(m_recorder.WaitFor(13));
    ASSERT_TRUE(keeper.WaitForScan());
    // The unit reports each recording's length in whole frames: 60000 and 30000 ms within a frame.
    const int32_t total = manager.GetScannedDuration();
    EXPECT_NEAR(total, 90668, 2 * 34);
    EXPECT_EQ(keeper.scannedCount.load(), 2);
    EXPECT_EQ(total - 2 * 334, keeper.scannedSum.load()) << "the recordings and one 334 ms allowance each";
    EXPECT_FALSE(manager.StartBatchCapture(0));
}

// A scan that finds no recording leaves an empty list, and nothing to capture piece by piece.
TEST_F(CaptureTest, AScanOfABlankTapeLeavesNothingToBatch) {
    Use(SimCamUnit(Persona::Dv).Mode(3).Blank(2));
    Keeper keeper;
    ILVideoDeviceManager& manager = Manager();
    Kept kept(manager, keeper);
    ASSERT_TRUE(manager.InitializeDevice());
    ASSERT_TRUE(manager.StartTapeScan());
    ASSERT_TRUE(m_recorder.WaitFor(13));
    ASSERT_TRUE(keeper.WaitForScan());
    EXPECT_EQ(keeper.scannedCount.load(), 0);
    EXPECT_EQ(manager.GetScannedDuration(), 0);
    EXPECT_FALSE(manager.StartBatchCapture(900)) << "an empty list";
    EXPECT_TRUE(Calls("BatchCaptureStart").empty());
}

// The cassette memory lists the recordings dated 10:00, 11:00 and 09:00 in tape order: the capture
// length counts the first two, while the list keeps all three.
TEST_F(CaptureTest, AMicroMvScanCountsTheRecordingsUntilADateGoesBack) {
    Use(SimCamUnit(Persona::MicroMv)
            .Recording(2, "2026-05-01 10:00:00")
            .Blank(1)
            .Recording(3, "2026-05-01 11:00:00")
            .Recording(4, "2026-05-01 09:00:00"));
    Keeper keeper;
    ILVideoDeviceManager& manager = Manager();
    Kept kept(manager, keeper);
    ASSERT_TRUE(manager.InitializeDevice());
    manager.SetCaptureOptions(2);
    ASSERT_TRUE(manager.StartTapeScan());
    ASSERT_TRUE(m_recorder.WaitFor(13));
    ASSERT_TRUE(keeper.WaitForScan());
    ASSERT_EQ(keeper.scannedCount.load(), 3);
    // Each listed duration is the recording's frames: about 2000, 3000 and 4000 ms.
    const int32_t total = manager.GetScannedDuration();
    EXPECT_NEAR(total, 5000, 2 * 34);
    EXPECT_NEAR(keeper.scannedSum.load() - total, 4000, 34) << "the 09:00 recording is listed, not counted";
}

TEST_F(CaptureTest, AbortingAScanOfASilentUnitReturns) {
    // A MICROMV unit's scan answers only when its cassette memory was read: the abort does not wait.
    Use(SimCamUnit(Persona::MicroMv).Mode(3).Recording(2, "2026-05-01 10:00:00"));
    ILVideoDeviceManager& manager = Manager();
    ASSERT_TRUE(manager.InitializeDevice());
    ASSERT_TRUE(manager.StartTapeScan());
    const auto before = std::chrono::steady_clock::now();
    manager.AbortTapeScan();
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(15));
}

TEST_F(CaptureTest, AnAutomaticCaptureEndsAfterTheBlankTape) {
    LVideoTime::SetVideoSystem(VS_NTSC);
    SetIntakeValue(u"NoRecordDuration", 1500);
    SetIntakeValue(u"TimeoutUntilStreamStart", 5000);
    Use(SimCamUnit(Persona::Dv).Mode(3).Recording(2, "2026-05-01 10:00:00").Blank(30));
    Keeper keeper;
    ILVideoDeviceManager& manager = Manager();
    Kept kept(manager, keeper);
    ASSERT_TRUE(manager.InitializeDevice());
    manager.SetCaptureFolder(LFolder(m_folder.u16string().c_str()));
    manager.SetCaptureOptions(2);
    ASSERT_TRUE(manager.StartTapeScan());
    ASSERT_TRUE(m_recorder.WaitFor(13));
    const int32_t total = manager.GetScannedDuration();
    ASSERT_GT(total, 0);
    ASSERT_TRUE(manager.StartAutoCapture());
    ASSERT_TRUE(m_recorder.WaitFor(18)) << LogText();
    const std::vector<Seen> seen = m_recorder.All();
    int32_t ended = -1;
    for (const Seen& s : seen) {
        if (s.kind == 18) {
            ended = s.error;
        }
    }
    EXPECT_EQ(ended, 411007) << LogText();
    const std::vector<int32_t> kinds = m_recorder.Kinds();
    const auto opened = std::find(kinds.begin(), kinds.end(), 15);
    const auto closed = std::find(kinds.begin(), kinds.end(), 11);
    EXPECT_NE(opened, kinds.end());
    EXPECT_NE(closed, kinds.end());
    EXPECT_LT(opened, closed);
    EXPECT_FALSE(keeper.totals.empty()) << "progress once a second";
    for (int32_t t : keeper.totals) {
        EXPECT_EQ(t, total);
    }
    ASSERT_FALSE(keeper.movies.empty());
    const std::string path =
        Os::ToNativePath(keeper.movies.front().GetSourceFile().GetPathName().GetString());
    EXPECT_NE(Probe(path, "stream=codec_name").find("dvvideo"), std::string::npos);
}

TEST_F(CaptureTest, AnAutomaticCaptureWhoseTapeNeverPlaysEndsAsNotStarted) {
    // Without a cassette the transport never reaches Play.
    Use(SimCamUnit(Persona::Dv).WithCassette(SimCamScript::Cassette::None));
    ILVideoDeviceManager& manager = Manager();
    ASSERT_TRUE(manager.InitializeDevice());
    manager.SetCaptureFolder(LFolder(m_folder.u16string().c_str()));
    Os::SteppedTestClock clock;
    ClockInstalled installed(clock);
    ASSERT_TRUE(manager.StartAutoCapture());
    // Ten seconds for the play that never comes, ten more for the stops that are never answered.
    ASSERT_TRUE(AdvanceUntil(clock, m_recorder, [](const Seen& seen) { return seen.kind == 18; }));
    for (const Seen& s : m_recorder.All()) {
        if (s.kind == 18) {
            EXPECT_EQ(s.error, 411008);
        }
        EXPECT_NE(s.kind, 19) << "no scanned total, no progress";
    }
}

TEST_F(CaptureTest, ABatchCapturesEachPieceAndThenReportsTheQueueEmpty) {
    LVideoTime::SetVideoSystem(VS_NTSC);
    Use(SimCamUnit(Persona::Dv).Mode(3).Recording(1).Blank(1).Recording(1));
    Keeper keeper;
    ILVideoDeviceManager& manager = Manager();
    Kept kept(manager, keeper);
    ASSERT_TRUE(OpenAndScan(manager));
    ASSERT_TRUE(manager.StartBatchCapture(900));
    EXPECT_EQ(manager.ContinueBatchCapture(), 0);
    ASSERT_TRUE(m_recorder.WaitFor(15));
    EXPECT_EQ(manager.ContinueBatchCapture(), 1) << "a piece runs";
    ASSERT_TRUE(m_recorder.WaitFor(17, 1)) << LogText();
    EXPECT_EQ(manager.ContinueBatchCapture(), 0);
    ASSERT_TRUE(m_recorder.WaitFor(17, 2)) << LogText();
    EXPECT_EQ(manager.ContinueBatchCapture(), 2);
    const std::vector<std::string> items = Calls("AddBatchCaptureItem");
    ASSERT_EQ(items.size(), 2u);
    EXPECT_NE(items[1].find(" 4076863488 "), std::string::npos)
        << "the last piece ends at 0xF3000000: " << items[1];
    for (const Seen& s : m_recorder.All()) {
        if (s.kind == 17) {
            EXPECT_EQ(s.error, 0);
        }
    }
    std::string kinds;
    for (int32_t k : m_recorder.Kinds()) {
        kinds += std::to_string(k) + " ";
    }
    EXPECT_EQ(keeper.movies.size(), 2u) << kinds;
}

// The tape positions of a batch item's call in the unit's log ("AddBatchCaptureItem START END ...").
std::pair<uint32_t, uint32_t> ItemSpan(const std::string& call) {
    std::istringstream words(call);
    std::string name;
    uint64_t start = 0;
    uint64_t end = 0;
    words >> name >> start >> end;
    return {static_cast<uint32_t>(start), static_cast<uint32_t>(end)};
}

// With pieces of one second (29 frames, 290 track numbers at standard play) a recording of two
// seconds (about 600) becomes three pieces: the recording's start and end carry bit 31, each piece
// goes on where the one before ended, and the queue's last piece ends at 0xF3000000.
TEST_F(CaptureTest, ARecordingOfMoreThanTwoPiecesIsCapturedInThree) {
    LVideoTime::SetVideoSystem(VS_NTSC);
    Use(SimCamUnit(Persona::Dv).Mode(3).Recording(2));
    Keeper keeper;
    ILVideoDeviceManager& manager = Manager();
    Kept kept(manager, keeper);
    ASSERT_TRUE(OpenAndScan(manager));
    ASSERT_TRUE(manager.StartBatchCapture(1));
    for (size_t piece = 1; piece <= 3; ++piece) {
        EXPECT_EQ(manager.ContinueBatchCapture(), 0) << "piece " << piece;
        ASSERT_TRUE(m_recorder.WaitFor(17, piece)) << LogText();
    }
    EXPECT_EQ(manager.ContinueBatchCapture(), 2);
    const std::vector<std::string> items = Calls("AddBatchCaptureItem");
    ASSERT_EQ(items.size(), 3u) << LogText();
    const auto [start0, end0] = ItemSpan(items[0]);
    const auto [start1, end1] = ItemSpan(items[1]);
    const auto [start2, end2] = ItemSpan(items[2]);
    EXPECT_EQ(start0, 0x80000000u) << "the recording's first piece, from the start of the tape";
    EXPECT_EQ(start1, end0);
    EXPECT_EQ(start2, end1);
    EXPECT_NEAR(static_cast<double>(end0), (end1 - end0), 10) << "pieces of a third each";
    EXPECT_GT(end0, 190u);
    EXPECT_LE(end0, 290u);
    EXPECT_EQ(end2, 0xF3000000u);
    for (const Seen& s : m_recorder.All()) {
        if (s.kind == 17) {
            EXPECT_EQ(s.error, 0);
        }
    }
    ASSERT_TRUE(Eventually([&] {
        std::lock_guard hold(keeper.m_lock);
        return keeper.movies.size() == 3;
    })) << "a file per piece";
}

} // namespace
} // namespace Velmora::CamcorderTest

namespace Velmora::CamcorderTest {
namespace {

// The HDV preview's decode values: the decode quality's mode when the device opens and after a
// capture stops (quality 2: mode 0, value 7; quality 1: mode 1, value 3), the fastest (mode 2, value
// 1) while a capture runs.
TEST_F(CaptureTest, TheHdvPreviewDecodesFastestWhileCapturing) {
    LCamcorderIntakeSetting::SetHdvDecodeQuality(LCamcorderIntakeSetting::HDV_DECODE_QUALITY_2);
    Use(SimCamUnit(Persona::Hdv).Recording(3));
    ILVideoDeviceManager& manager = Manager();
    ASSERT_TRUE(manager.InitializeDevice());
    manager.SetCaptureFolder(LFolder(m_folder.u16string().c_str()));
    LCamcorderIntakeSetting::SetHdvDecodeQuality(LCamcorderIntakeSetting::HDV_DECODE_QUALITY_1);
    ASSERT_TRUE(manager.StartManualCapture());
    ASSERT_TRUE(m_recorder.WaitFor(15));
    manager.StopCapture();
    ASSERT_TRUE(m_recorder.WaitFor(12));
    // The HDV interface's calls (with the deinterlace flag); the MICROMV try that comes first sends 3.
    std::vector<std::string> hdv;
    for (const std::string& call : Calls("SetVideoDecodeProperty")) {
        if (call.size() > 2 && call.compare(call.size() - 2, 2, " 1") == 0) {
            hdv.push_back(call);
        }
    }
    EXPECT_EQ(hdv, (std::vector<std::string>{"SetVideoDecodeProperty 7 1", "SetVideoDecodeProperty 1 1",
                                             "SetVideoDecodeProperty 3 1"}));
    LCamcorderIntakeSetting::SetHdvDecodeQuality(LCamcorderIntakeSetting::HDV_DECODE_QUALITY_1);
}

} // namespace
} // namespace Velmora::CamcorderTest

namespace Velmora::CamcorderTest {
namespace {

// Every folder lies on NTFS while this is installed.
class NtfsCaptureVolume final : public Os::VolumeInfoProbe {
public:
    int Query(const std::u16string&, Os::VolumeInfo& volume) override {
        volume.fileSystemName = u"NTFS";
        return 0;
    }
};

// The receive's split set-up follows the capture options and the folder's volume at each start:
// option bit 2 makes a DV split base of 40 (a MICROMV one stays 47), bit 0 splits at recording-date
// changes too (0x80030000 after 0x80010000); off NTFS the base gets 0x10 and the files split at
// 4 GiB, on NTFS every bit of the split size is set.
TEST_F(CaptureTest, TheSplitSetUpFollowsTheOptionsAndTheVolumeAtEachStart) {
    struct Case {
        Persona persona;
        uint32_t options;
        bool ntfs;
        std::vector<std::string> conditions;
    };
    const Case cases[] = {
        {Persona::Dv, 0, false, {"SetSplitCondition 63", "SetSplitCondition 2147549184"}},
        {Persona::Dv, 1, false, {"SetSplitCondition 63", "SetSplitCondition 2147680256"}},
        {Persona::Dv, 4, false, {"SetSplitCondition 56", "SetSplitCondition 2147549184"}},
        {Persona::Dv, 5, false, {"SetSplitCondition 56", "SetSplitCondition 2147680256"}},
        {Persona::Dv, 4, true, {"SetSplitCondition 40", "SetSplitCondition 2147549184"}},
        {Persona::Dv, 1, true, {"SetSplitCondition 47", "SetSplitCondition 2147680256"}},
        {Persona::MicroMv, 4, false, {"SetSplitCondition 63", "SetSplitCondition 2147549184"}},
        {Persona::MicroMv, 5, true, {"SetSplitCondition 47", "SetSplitCondition 2147680256"}},
    };
    NtfsCaptureVolume ntfs;
    for (Persona persona : {Persona::Dv, Persona::MicroMv}) {
        std::filesystem::remove(LogPath());
        Use(SimCamUnit(persona).Recording(30));
        ILVideoDeviceManager& manager = Manager();
        ASSERT_TRUE(manager.InitializeDevice());
        manager.SetCaptureFolder(LFolder(m_folder.u16string().c_str()));
        size_t seen = 0;
        for (const Case& c : cases) {
            if (c.persona != persona) {
                continue;
            }
            SCOPED_TRACE("options " + std::to_string(c.options) + (c.ntfs ? " on NTFS" : ""));
            manager.SetCaptureOptions(c.options);
            Os::SetTestVolumeInfoProbe(c.ntfs ? &ntfs : nullptr);
            const bool started = manager.StartManualCapture();
            Os::SetTestVolumeInfoProbe(nullptr);
            ASSERT_TRUE(started);
            manager.StopCapture();
            const std::vector<std::string> all = Calls("SetSplitCondition");
            ASSERT_EQ(all.size(), seen + 2);
            EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<ptrdiff_t>(seen), all.end()),
                      c.conditions);
            EXPECT_EQ(Calls("SetSplitFileSize").back(),
                      c.ntfs ? "SetSplitFileSize 18446744073709551615" : "SetSplitFileSize 4294967296");
            seen = all.size();
        }
        manager.TerminateDevice();
    }
}

// The MICROMV preview decodes at value 3 (mode 1), or 7 (mode 0) when captures in edit mode go
// straight to MPEG.
TEST_F(CaptureTest, TheMicroMvPreviewDecodeValueFollowsTheEditModeSetting) {
    for (const bool mpeg : {false, true}) {
        SCOPED_TRACE(mpeg ? "MPEG in edit mode" : "DV in edit mode");
        if (mpeg) {
            LDirectMpegCaptureSetting::UseMpegCaptureWhenEditMode();
        } else {
            LDirectMpegCaptureSetting::UseDvCaptureWhenEditMode();
        }
        std::filesystem::remove(LogPath());
        Use(SimCamUnit(Persona::MicroMv).Recording(3));
        ILVideoDeviceManager& manager = Manager();
        ASSERT_TRUE(manager.InitializeDevice());
        EXPECT_EQ(Calls("SetVideoDecodeProperty"),
                  std::vector<std::string>{mpeg ? "SetVideoDecodeProperty 7" : "SetVideoDecodeProperty 3"});
        manager.TerminateDevice();
    }
    LDirectMpegCaptureSetting::UseDvCaptureWhenEditMode();
}

} // namespace
} // namespace Velmora::CamcorderTest

namespace Velmora::CamcorderTest {
namespace {

// Waits until the plug-in's status poll told the package of the unit's cassette and stopped tape
// (and, with `vcr`, of its VCR mode): a capture or scan asked for before that finds the unit in no
// known state.
bool KnowsTheStoppedTape(ILVideoDeviceManager& manager, bool vcr = false) {
    return Eventually([&] {
        return manager.GetMediaState() == 1 && manager.GetTransportState() == 3 &&
               (!vcr || manager.GetDeviceMode() == 3);
    });
}

// The size of the file at `path`; 0 when there is none.
uintmax_t FileSize(const std::string& path) {
    std::error_code error;
    const uintmax_t size = std::filesystem::file_size(path, error);
    return error ? 0 : size;
}

// A transport-stream unit of the system's AV/C driver, through the transport-stream plug-in
// (hdvcamplug) and its receive graph: a manual capture until the tape ends writes one file that kind
// 15 names, "001-Capture…" with `ending`, of whole 188-byte packets, which ffprobe reads as MPEG-2
// video of `size` with MPEG audio.
class AvcCaptureTest : public CaptureTest {
protected:
    void CaptureByHand(Persona persona, const std::string& ending, const std::string& size) {
        LVideoTime::SetVideoSystem(VS_NTSC);
        Use(SimCamUnit(persona).ViaAvc().Mode(3).Recording(3, "2026-05-01 10:00:00"));
        Keeper keeper;
        ILVideoDeviceManager& manager = Manager();
        Kept kept(manager, keeper);
        ASSERT_TRUE(manager.InitializeDevice());
        ASSERT_TRUE(KnowsTheStoppedTape(manager));
        manager.SetCaptureFolder(LFolder(m_folder.u16string().c_str()));
        ASSERT_TRUE(manager.StartManualCapture());
        ASSERT_TRUE(m_recorder.WaitFor(15)) << ::testing::PrintToString(m_recorder.Kinds());
        // The tape ends and stops: the capture ends with it.
        ASSERT_TRUE(m_recorder.WaitFor(12));
        EXPECT_EQ(m_recorder.Errors().front(), 411004);
        ASSERT_TRUE(m_recorder.WaitFor(11));
        EXPECT_EQ(Calls("put_Mode").front(), "put_Mode 4296") << "Play";

        ASSERT_TRUE(Eventually([&] {
            std::lock_guard hold(keeper.m_lock);
            return !keeper.movies.empty();
        }));
        std::lock_guard hold(keeper.m_lock);
        ASSERT_EQ(keeper.opened.size(), 1u);
        const std::string path = Os::ToNativePath(keeper.opened.front());
        const std::string name = std::filesystem::path(path).filename().string();
        EXPECT_TRUE(std::regex_match(name, std::regex(R"(001-Capture\d{4}-\d{6}-\d{3}\)" + ending))) << name;
        EXPECT_EQ(Os::ToNativePath(keeper.movies.front().GetSourceFile().GetPathName().GetString()), path);
        EXPECT_GT(FileSize(path), 188u * 1000);
        EXPECT_EQ(FileSize(path) % 188, 0u) << "whole packets";
        const std::string probed = Probe(path, "format=format_name:stream=codec_name,width,height");
        EXPECT_NE(probed.find("format_name=mpegts"), std::string::npos) << probed;
        EXPECT_NE(probed.find("codec_name=mpeg2video|" + size), std::string::npos) << probed;
        EXPECT_NE(probed.find("codec_name=mp2"), std::string::npos) << probed;
    }
};

TEST_F(AvcCaptureTest, AManualHdvCaptureWritesAnM2tFileOfTheUnitsStream) {
    CaptureByHand(Persona::Hdv, ".m2t", "width=1440|height=1080");
}

TEST_F(AvcCaptureTest, AManualMicroMvCaptureWritesAnMmvFile) {
    CaptureByHand(Persona::MicroMv, ".mmv", "width=720|height=480");
}

// An HDV tape of three recordings of 300 frames, scanned through the transport-stream plug-in: the
// unit winds the tape while the scan filter reads the records' track numbers, and the package
// publishes the list (kind 13) with the total of 31,032 ms: three recordings of 3000 tracks (10,010
// ms each) and a 334 ms allowance each. Blank tape between the recordings is no part of either, the
// last one's included.
TEST_F(CaptureTest, AnHdvScanThroughTheAvcDriverMeasuresEachRecordingItFound) {
    LVideoTime::SetVideoSystem(VS_NTSC);
    size_t scans = 0;
    for (const int blankSeconds : {0, 2}) {
        SCOPED_TRACE(blankSeconds);
        SimCamUnit unit(Persona::Hdv);
        unit.ViaAvc().Mode(3);
        const char* dates[] = {"2026-05-01 10:00:00", "2026-05-02 11:00:00", "2026-05-03 12:00:00"};
        for (const char* date : dates) {
            if (blankSeconds != 0 && date != dates[0]) {
                unit.Blank(blankSeconds);
            }
            unit.RecordingOfFrames(300, date);
        }
        Use(unit);
        Keeper keeper;
        ILVideoDeviceManager& manager = Manager();
        Kept kept(manager, keeper);
        ASSERT_TRUE(manager.InitializeDevice());
        ASSERT_TRUE(KnowsTheStoppedTape(manager, true));
        ASSERT_TRUE(manager.StartTapeScan());
        ASSERT_TRUE(m_recorder.WaitFor(13, ++scans)) << ::testing::PrintToString(m_recorder.Kinds());
        ASSERT_TRUE(keeper.WaitForScan());
        EXPECT_EQ(keeper.scannedCount.load(), 3);
        EXPECT_EQ(keeper.scannedSum.load(), 3 * 10010);
        {
            std::lock_guard hold(keeper.m_lock);
            EXPECT_EQ(keeper.durations, (std::vector<uint32_t>{10010, 10010, 10010}));
        }
        EXPECT_EQ(manager.GetScannedDuration(), 31032);
        // At the fastest forward play.
        const std::vector<std::string> modes = Calls("put_Mode");
        EXPECT_NE(std::find(modes.begin(), modes.end(), "put_Mode 5029"), modes.end());
        manager.TerminateDevice();
    }
}

} // namespace
} // namespace Velmora::CamcorderTest
