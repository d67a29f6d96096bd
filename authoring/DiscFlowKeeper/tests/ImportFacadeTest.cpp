// The import, project and DVD-VR information sub-facades over the package fakes: what they hand the
// packages, what they post, and what the workflow makes of it.
#include "DvdInformationCaches.h"
#include "FlowTestSupport.h"
#include "FacadeFixture.h"
#include "ImportObservers.h"
#include "MainStates.h"
#include "ManualStages.h"
#include "StageCorvanne.h"
#include "WorkflowFixtures.h"

#include "BookmarkFixture/BookmarkFile.h"
#include "ClipRecoder/LClipRecoderResult.h"
#include "CoreKit/Exceptions.h"
#include "CoreKit/LFile.h"
#include "CoreKit/LFileList.h"
#include "CoreKit/LStringArray.h"
#include "DiscFlowKeeper/ILContentsImporter.h"
#include "DiscFlowKeeper/ILProjectManagement.h"
#include "HdvDiscComposer/LHdDiscInfoAccess.h"
#include "MediaFixtures/FixturePath.h"
#include "RecDiscScribe/ILDashVRInfo.h"
#include "TestSupport/ScratchFolder.h"
#include "Utility/LContentsDownloadContext.h"
#include "Utility/LContentsDownloadContextList.h"
#include "Utility/LDvdProgramInfo.h"
#include "Utility/LDvdProgramInfoList.h"
#include "Utility/LVideoCapsuleIdList.h"
#include "Utility/LVideoSystemSetting.h"
#include "Utility/LWritingSetting.h"
#include "os/Clock.h"
#include "os/DriveMap.h"
#include "os/Text.h"
#include "OsDoubles/TestClock.h"
#include "OsDoubles/TestDriveTable.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <thread>
#include <vector>

using namespace Velmora;

namespace {

using Lines = std::vector<std::string>;
using FlowTest::Facade;

using FlowTest::Path16;

// Files of these names in a new scratch folder (LFile makes them).
LFileList Files(const std::string& folder, std::initializer_list<const char*> names) {
    // The files keep the order of `names`. The import pairs movies, side files and titles by
    // position, so the order in a test's list decides which title and side file a movie gets.
    LFileList files;
    for (const char* name : names) {
        files.AddFile(LFile(Path16(folder + "/" + name), 0));
    }
    return files;
}

// Titles in the order given, to be matched by position with the lists from `Files`.
LStringArray Names(std::initializer_list<const char16_t*> names) {
    LStringArray array;
    for (const char16_t* name : names) {
        array.AddString(name);
    }
    return array;
}

// The video system is set before each test of this fixture, because the sizes handed to the
// transcoder follow it. The 720x480 expected of a conversion below is the NTSC frame.
struct ImportFacadeTest : ::testing::Test {
    void SetUp() override { LVideoSystemSetting::SetVideoSystemToNtscTemporary(true); }
};

// Three refusals: a side file list that is too short (2, 1, 2), a title list that is too long (1,
// 1, 2), and three lists that agree in length but are empty. Each answers false before any package
// is asked to do something.
TEST_F(ImportFacadeTest, ImportMovieFilesWantsThreeListsOfOneLength) {
    Facade f;
    ILContentsImporter& importer = *f.facade->GetContentsImporter();
    const std::string folder = TestSupport::MakeScratchFolder("import-lists");
    EXPECT_FALSE(importer.ImportMovieFiles(Files(folder, {"a.mpg", "b.mpg"}), Files(folder, {"a.nlbm"}),
                                           Names({u"A", u"B"})));
    EXPECT_FALSE(importer.ImportMovieFiles(Files(folder, {"a.mpg"}), Files(folder, {"a.nlbm"}), Names({u"A", u"B"})));
    EXPECT_FALSE(importer.ImportMovieFiles(LFileList(), LFileList(), LStringArray()));
    EXPECT_TRUE(f.packages.log.With("cuts and divide").empty());
    // The null check comes first, so the expectation also holds when no clip package was ever
    // made.
    EXPECT_TRUE(f.packages.clips == nullptr || f.packages.clips->Cuts().empty()) << "nothing was imported";
}

// Follows two movies through one import. The titles, the new-folder flag and the chapters are read
// back from the source list that the clip package received.
TEST_F(ImportFacadeTest, ImportedMoviesAreNamedInNewFoldersWithTheirCapsuleChapters) {
    Facade f;
    const std::string folder = TestSupport::MakeScratchFolder("import-capsules");
    // A recording's bookmark side file of two segments (45 and 10 minutes); none for the second.
    ASSERT_TRUE(BookmarkFixture::WriteBookmarkFile(folder + "/a.nlbm", 3600000, {{0, 2700000}, {3000000, 3600000}}, {}));
    // The side file has to be complete before this call, because the import reads the chapters
    // from it. Its times are in milliseconds: 0 to 2700000 is 45 minutes, and 3000000 to 3600000
    // is 10 minutes, with a gap of 5 minutes between the segments.
    ASSERT_TRUE(f.facade->GetContentsImporter()->ImportMovieFiles(
        Files(folder, {"a.mpg", "b.mpg"}), Files(folder, {"a.nlbm", "b.nlbm"}), Names({u"Alpha", u"Beta"})));
    // Both movies travel in a single call. The check is an ASSERT because `Cuts().at(0)` below
    // would throw if nothing had been recorded.
    ASSERT_EQ(f.packages.log.With("cuts and divide"),
              (Lines{"cuts and divide a.mpg,b.mpg clips"}));
    const LVideoSourceList movies = f.packages.clips->Cuts().at(0);
    EXPECT_EQ(movies.GetVideoSource(0).GetName(), LString(u"Alpha"));
    EXPECT_EQ(movies.GetVideoSource(1).GetName(), LString(u"Beta"));
    EXPECT_TRUE(movies.GetVideoSource(0).IsCreateNewFolder() && movies.GetVideoSource(1).IsCreateNewFolder());
    EXPECT_EQ(movies.GetVideoSource(0).GetInPointCount(), 8u) << "five chapter points and three boundaries";
    EXPECT_EQ(movies.GetVideoSource(1).GetInPointCount(), 0u) << "no side file: no chapters";
}

TEST_F(ImportFacadeTest, CapsulesDownloadsAndAbortsGoToTheirPackages) {
    Facade f;
    ILContentsImporter& importer = *f.facade->GetContentsImporter();
    // Empty lists answer 0 and queue nothing: the log checks further down find just the entries of
    // the filled lists.
    EXPECT_EQ(importer.ImportVideoCapsules(LVideoCapsuleIdList()), 0);
    EXPECT_EQ(importer.DownloadContents(LContentsDownloadContextList()), 0);
    LVideoCapsuleIdList ids;
    ids.AddVideoCapsuleId(7);
    ids.AddVideoCapsuleId(9);
    EXPECT_EQ(importer.ImportVideoCapsules(ids), 0);
    // One queue entry per capsule id, in list order.
    EXPECT_EQ(f.packages.log.With("queue capsule"), (Lines{"queue capsule 7 capsules", "queue capsule 9 capsules"}));

    // A download batch moves the editing stage's download numbering on first.
    f.facade->StartEditingMovie();
    f.Idle();
    // The observer belongs to the editing stage, so it is fetched after `Idle()`, once the state
    // tree has settled in editing.
    ItemFetcherObserver& downloads =
        EditingStageOf(f.facade->GetStateMachine().GetRootStage()).GetImportObservers().GetItemFetcherObserver();
    LContentsDownloadContextList contexts;
    contexts.AddDownloadContext(LContentsDownloadContext(u"http://media/1", u"One"));
    contexts.AddDownloadContext(LContentsDownloadContext(u"http://media/2", u"Two"));
    // The answer is 1 for the batch as a whole, not the number of items: two contexts go in and
    // two queue entries are logged.
    EXPECT_EQ(importer.DownloadContents(contexts), 1) << "queued";
    EXPECT_EQ(f.packages.log.With("queue download").size(), 2u);
    // The numbering moves by one for the batch, not by one per item. It starts at 1, so two queued
    // items leave it at 2.
    EXPECT_EQ(downloads.GetTaskIndex().GetCurrent(), 2);
    // From here the fake fetcher refuses each item, which turns the answer for the same contexts
    // from 1 into 0.
    f.packages.fetcher->answer = false;
    EXPECT_EQ(importer.DownloadContents(contexts), 0) << "the item could not be queued";

    // These three calls each abort one package, in the order recoder, capsule importer, fetcher.
    // The log comparison is exact, so a call that reached the wrong package or two packages would
    // show.
    importer.TranscoderOperation5();
    EXPECT_EQ(importer.CapsuleImporterOperation4(), 0);
    EXPECT_EQ(importer.DownloaderOperation4(), 0);
    EXPECT_EQ(f.packages.log.With("abort"), (Lines{"abort recoder", "abort capsules", "abort fetcher"}));
}

// Covers both directions of a conversion: the request going out to the recoder, then the recoder's
// reports coming back as notifications and as a movie for the clip package.
TEST_F(ImportFacadeTest, TranscodedMoviesAreReportedAndBecomeMovies) {
    Facade f;
    ILContentsImporter& importer = *f.facade->GetContentsImporter();
    // An empty list answers 0 even before editing has started.
    EXPECT_EQ(importer.TranscodeMovieFiles(LFileList(), 0), 0);
    f.facade->StartEditingMovie();
    f.Idle();
    const std::string folder = TestSupport::MakeScratchFolder("transcode");
    LFileList files;
    files.AddFile(LFile(Path16(MediaFixtures::FixturePath("dv_pal_wide.avi")), 0));
    files.AddFile(LFile(Path16(MediaFixtures::FixturePath("dv_ntsc.avi")), 0));
    files.AddFile(LFile(Path16(folder + "/notes.txt"), 0));
    EXPECT_EQ(importer.TranscodeMovieFiles(files, 0), 0);
    // The target size comes from the video system and the aspect from the source, so the wide PAL
    // clip becomes 720x480 wide. A file that is no movie is still handed on, with the normal
    // aspect; rejecting it is not this call's job.
    EXPECT_EQ(f.packages.log.With("convert"),
              (Lines{"convert dv_pal_wide.avi 720x480 wide 0 recoder",
                     "convert dv_ntsc.avi 720x480 normal 0 recoder",
                     "convert notes.txt 720x480 normal 0 recoder"}));

    // The transcoder reports one conversion; its movie goes to the movie manager's cuts.
    f.packages.log.Clear();
    // Remembers how many notifications exist already, so that `Kinds(before)` returns those caused
    // by the reports below and not the ones from entering editing.
    const size_t before = f.observer.Count();
    LClipRecoderResult record;
    record.SetVideoSource(LVideoSource(LFile(Path16(folder + "/MOV1.mpg"), 0), false));
    // One record is reused for the three reports. Progress carries 50, while start and completion
    // carry 100.
    for (const LCommandResultId kind : {COMMAND_RESULT_STARTED, COMMAND_RESULT_PROGRESS, COMMAND_RESULT_COMPLETED}) {
        record.SetResult(kind);
        record.SetProgress(kind == COMMAND_RESULT_PROGRESS ? 50 : 100);
        f.packages.recoder->observers.Send(record);
    }
    f.Idle();
    // Each entry is "id:kind". Completion arrives as 529 and not 528, because this conversion is
    // the last of its batch.
    EXPECT_EQ(f.observer.Kinds(before), (Lines{"526:0", "527:1", "529:2"}));
    EXPECT_EQ(f.packages.log.With("cuts and divide"), (Lines{"cuts and divide MOV1.mpg clips"}));
}

// ---- projects

struct ProjectTest : ::testing::Test {
    // The drive table was installed as a pointer to this fixture's `drives`, so it is taken back
    // before the fixture is destroyed.
    void TearDown() override { Os::SetTestDriveTable(nullptr); }
    // Drive E: holds a disc in `root` with its information file naming `file` under `title`, disc `disc`.
    void InsertDisc(const std::string& root, const LString& title, const LString& file, uint32_t disc) {
        // A failed ASSERT in a helper leaves the helper and not the test, so a test whose
        // information file could not be written goes on and fails at its own checks.
        LHdDiscInfoAccess info;
        info.SetProjectTitle(title);
        info.SetProjectFileName(file);
        info.SetDiscNo(disc);
        ASSERT_TRUE(info.WriteDiscInfo(Path16(root + "/DiscInfo.ini")));
        // The whole table is replaced, so calling this again swaps the disc in the same drive.
        // Drive letters count from A as 0, which makes E: the index 4 that the tests pass.
        drives = {Os::DriveEntry(u'E', Os::Utf8ToUtf16(root), Os::DriveEntry::Kind::Optical, u"/dev/sr0")};
        Os::SetTestDriveTable(&drives);
    }
    // Has to outlive the use of the table, which is why it is a member and not a local of
    // `InsertDisc`.
    std::vector<Os::DriveEntry> drives;
};

// The call itself reports no error: the load is an event, and a failure in the loading state comes
// back to the user interface as a notification.
TEST_F(ProjectTest, LoadingGoesThroughTheWorkflowEvenForAMissingFile) {
    Facade f;
    // Projects load from editing (or from waiting to author).
    f.facade->StartEditingMovie();
    f.Idle();
    // Started after `Idle()`, so the transits of entering editing are not in this tail and the
    // first one found belongs to the load.
    const FlowTest::LogTail tail;
    // The hook runs as the fake writes its log entry. Throwing from it makes the load fail inside
    // the loading state, just where a file that can't be opened would.
    f.packages.log.onEntry = [&](const std::string& entry) {
        if (entry == "load project plans") {
            throw FileOpenErrorException("LFile::LFile");
        }
    };
    f.facade->GetProjectManagement()->LoadProject(LString(u"/no/such/project.rcp"));
    f.Idle();
    const Lines transits = tail.Lines("LStage::Transit");
    ASSERT_FALSE(transits.empty());
    EXPECT_NE(transits.front().find("Event(550)"), std::string::npos) << transits.front();
    // The load is recorded although it threw, which proves that the path reached the project
    // manager unchanged.
    EXPECT_EQ(f.packages.plans->Loads(), (Lines{"load /no/such/project.rcp"}));
    EXPECT_EQ(tail.Lines("MainStateProjectLoading::OnEnter"),
              (Lines{"MainStateProjectLoading::OnEnter - can't load project(460002)"}));
    // The failure reaches the user interface with the loading state's code.
    EXPECT_EQ(f.observer.Kinds().back(), "107:4/460002");
}

// The information file on the disc supplies the path, the title and the disc number. With a title
// the project is shown as title and number: "Trip" and 2 give "Trip 2".
TEST_F(ProjectTest, AnHdDiscProjectLoadsUnderItsTitleAndDiscNumber) {
    Facade f;
    f.facade->StartEditingMovie();
    ILProjectManagement& projects = *f.facade->GetProjectManagement();
    const std::string root = TestSupport::MakeScratchFolder("hd-disc");
    InsertDisc(root, LString(u"Trip"), LString(u"PROJECT/Trip.rcp"), 2);
    ASSERT_TRUE(projects.LoadHdDiscProject(4));
    f.Idle();
    // The fake project manager reports nothing: the load is cancelled, back to editing.
    f.facade->GetStateMachine().Post(109, 0);
    f.Idle();
    // The second disc has no title, so its number 3 is dropped as well and the shown title stays
    // empty. Its path uses a backslash and must end up as the same file as the first.
    InsertDisc(root, LString(), LString(u"PROJECT\\Trip.rcp"), 3);
    ASSERT_TRUE(projects.LoadHdDiscProject(4));
    f.Idle();
    EXPECT_EQ(f.packages.plans->Loads(),
              (Lines{"load " + root + "/PROJECT/Trip.rcp as \"Trip 2\"", "load " + root + "/PROJECT/Trip.rcp as \"\""}));
}

// A refusal has to come from the call itself as false, with no event posted and no load begun. The
// cases cover the file name, the drive index and the information file.
TEST_F(ProjectTest, AnHdDiscProjectOutsideTheDiscOrOnNoDriveIsRefused) {
    Facade f;
    f.facade->StartEditingMovie();
    ILProjectManagement& projects = *f.facade->GetProjectManagement();
    const std::string root = TestSupport::MakeScratchFolder("hd-disc-refused");
    std::filesystem::create_directories(root + "/PROJECT");
    // A link that lies within the disc by name but leads out of it. A comparison of path text
    // alone would accept PROJECT/out/x.rcp.
    std::filesystem::create_symlink("/tmp", root + "/PROJECT/out");
    const FlowTest::LogTail tail;
    // The names climb above the root, start at a root of their own, carry a drive letter, are
    // empty, or pass through the link. PROJECT/../../x enters one folder and climbs two, which
    // ends one level above the disc.
    for (const char16_t* file : {u"../x", u"PROJECT/../../x", u"/etc/x", u"\\x", u"C:x", u"", u"PROJECT/out/x.rcp"}) {
        SCOPED_TRACE(Os::Utf16ToUtf8(file));
        InsertDisc(root, LString(u"Trip"), LString(file), 1);
        EXPECT_FALSE(projects.LoadHdDiscProject(4));
    }
    // A file name that is acceptable goes in first, so the refusals that follow are due to the
    // drive index or the missing information file and not to the name.
    InsertDisc(root, LString(u"Trip"), LString(u"Trip.rcp"), 1);
    EXPECT_FALSE(projects.LoadHdDiscProject(-1));
    // Z: has index 25, so 26 is the first value past the letters, as -1 is the last before them.
    EXPECT_FALSE(projects.LoadHdDiscProject(26));
    EXPECT_FALSE(projects.LoadHdDiscProject(5)) << "no drive F:";
    std::filesystem::remove(root + "/DiscInfo.ini");
    EXPECT_FALSE(projects.LoadHdDiscProject(4)) << "no information file";
    f.Idle();
    // One check covers all the refusals, as the tail began before the first. It looks for event
    // 550 alone because entering editing writes transits of its own.
    EXPECT_TRUE(tail.Lines("Event(550)").empty()) << "nothing was posted";
    EXPECT_TRUE(f.packages.plans == nullptr || f.packages.plans->Loads().empty());
}

TEST_F(ProjectTest, TheOtherOperationsAreTheProjectManagers) {
    Facade f;
    f.facade->StartEditingMovie();
    f.Idle();
    ILProjectManagement& projects = *f.facade->GetProjectManagement();
    // Cleared so that the slide show entry found below can come from the save alone.
    f.packages.log.Clear();
    // The fake does not implement saving and throws. The exception shows that the call got as far
    // as the project manager, and the log shows what was done before it.
    EXPECT_THROW(projects.SaveProjectAs(LString(u"/p.rcp"), LString()), Stubs::NotStubbed);
    EXPECT_EQ(f.packages.log.With("rebuild slide shows"), (Lines{"rebuild slide shows photos"}))
        << "the still lists are brought up to date before the save";
    projects.LoadProjectWithTitle(LString(u"/p.rcp"), LString(u"Shown"));
    f.Idle();
    EXPECT_EQ(f.packages.plans->Loads(), (Lines{"load /p.rcp as \"Shown\""}));
    projects.CancelLoad();
    EXPECT_EQ(f.packages.log.With("cancel the import").size(), 1u);
}

// ---- DVD-VR information

struct DashVRTest : ::testing::Test {
    // The drive choice is a static setting that would otherwise carry over into the next test.
    void TearDown() override { LWritingSetting::SetDriveIndexTemporary(0, LWritingSetting::INVALID_INDEX); }
    // Writing drive E: with `medium`, also after the drive list is read again.
    static void SelectDrive(Facade& f, const LMediaInfo& medium) {
        // The drive is entered twice: in the fake drive manager, which answers when the list is
        // read again, and in the cache, which makes the medium known at once without a read.
        f.packages.drives.SetDrives({FlowTest::ScriptedDrive{4, true, medium}});
        DvdInformationCaches& caches = f.facade->GetControllerManager().GetDvdInformationCaches();
        // Without clearing, a second call in the same test would leave the record of the previous
        // medium in the cache.
        caches.Clear();
        caches.AddDriveInformation(FlowTest::DriveRecord(FlowTest::ScriptedDrive{4, true, medium}, medium));
        LWritingSetting::SetDriveIndexTemporary(0, 4);
    }
    // The caller owns the result; the tests put it in a `unique_ptr`. The free space of
    // 1234567890123 bytes is larger than 32 bits can hold, so a value cut short on its way would
    // be noticed.
    static FlowTest::Facade* MakeFacade(unsigned programs) {
        return new Facade([programs](FlowTest::FakePackages& p) {
            p.withVrWriter = true;
            p.vrDisc.programs = programs;
            p.vrDisc.freeBytes = 1234567890123;
            p.vrDisc.attribute = 1;
        });
    }
};

TEST_F(DashVRTest, UnsuitableMediaAndNoDriveAnswerAtOnce) {
    std::unique_ptr<Facade> f(MakeFacade(3));
    ::ILDashVRInfo& info = *f->facade->GetDashVRInfo();
    const FlowTest::LogTail tail;
    // No drive has been selected yet, which has its own answer, 346004. An unsuitable medium in a
    // selected drive gives 346000.
    EXPECT_EQ(info.CheckDisc(), 346004);
    SelectDrive(*f, FlowTest::Medium(LMediaInfo::MEDIA_TYPE_DVDMINUSRW, LMediaInfo::MEDIA_READY, true));
    EXPECT_EQ(info.CheckDisc(), 346000) << "blank";
    SelectDrive(*f, FlowTest::Medium(LMediaInfo::MEDIA_TYPE_DVDPLUSRW, LMediaInfo::MEDIA_READY, false));
    EXPECT_EQ(info.CheckDisc(), 346000) << "not a DVD-VR medium";
    f->Idle();
    EXPECT_TRUE(tail.Lines("LStage::Transit").empty()) << "nothing was posted";
    EXPECT_TRUE(f->packages.vrDisc.calls.Entries().empty());
    // With no disc read there is nothing to count from, and the answer is -1 rather than 0.
    EXPECT_EQ(info.GetRemainingPrograms(), -1);
}

TEST_F(DashVRTest, ADiscWithProgramsIsReadThroughTheCheckState) {
    std::unique_ptr<Facade> f(MakeFacade(3));
    ::ILDashVRInfo& info = *f->facade->GetDashVRInfo();
    SelectDrive(*f, FlowTest::Medium(LMediaInfo::MEDIA_TYPE_DVDRAM, LMediaInfo::MEDIA_READY, false));
    const FlowTest::LogTail tail;
    // The call waits for the check state to finish and returns its result. `Idle()` is still
    // needed afterwards, so that the way back by event 904 is in the log too.
    EXPECT_EQ(info.CheckDisc(), 0);
    f->Idle();
    // 903 leads from the hub into the check, 904 back.
    const Lines transits = tail.Lines("LStage::Transit");
    ASSERT_FALSE(transits.empty());
    EXPECT_NE(transits.front().find("Event(903)"), std::string::npos) << transits.front();
    EXPECT_EQ(tail.Lines("OnEnter MainState"),
              (Lines{"OnEnter MainStateDashVRInfoCheck, Event(903)", "OnEnter MainStateEasyrun, Event(904)"}));
    // The order matters: the observers are taken off before the writer is released.
    EXPECT_EQ(f->packages.vrDisc.calls.Entries(),
              (Lines{"writer read programs", "writer remove observers", "writer release"}));
    // The limit is 99 programs, and 99 - 3 leaves 96.
    EXPECT_EQ(info.GetRemainingPrograms(), 96);
    unsigned count = 0;
    unsigned remaining = 0;
    ASSERT_TRUE(info.GetProgramCounts(count, remaining));
    EXPECT_EQ(count, 3u);
    uint64_t bytes = 0;
    ASSERT_TRUE(info.GetFreeSpace(bytes));
    EXPECT_EQ(bytes, 1234567890123u);
    int attribute = 0;
    ASSERT_TRUE(info.GetDiscAttribute(attribute));
    EXPECT_EQ(attribute, 1);
    LDvdProgramInfo program;
    // Programs are indexed from 0, so index 2 is the third one, "Program 3", and index 3 is
    // already out of range.
    ASSERT_TRUE(info.GetProgramInfo(2, program));
    LString title;
    program.GetProgramTitle(title);
    EXPECT_EQ(title, LString(u"Program 3"));
    EXPECT_FALSE(info.GetProgramInfo(3, program)) << "the index equal to the count";

    // The deleter's update; then a disc holding more programs than the limit has no slot left.
    LDvdProgramInfoList more;
    for (int i = 0; i < 100; ++i) {
        more.AddProgramInfo(LDvdProgramInfo());
    }
    // The free space is passed as two 32-bit halves, low one first: 5 and 1 give 1 * 4294967296 +
    // 5 = 4294967301 bytes.
    info.SetDiscInfo(5, 1, 2, &more);
    ASSERT_TRUE(info.GetFreeSpace(bytes));
    EXPECT_EQ(bytes, (uint64_t{1} << 32) + 5);
    ASSERT_TRUE(info.GetProgramCounts(count, remaining));
    EXPECT_EQ(count, 100u);
    // 100 programs exceed the limit of 99. The unsigned count stops at 0 and does not wrap around,
    // while `GetRemainingPrograms` answers -1.
    EXPECT_EQ(remaining, 0u);
    EXPECT_EQ(info.GetRemainingPrograms(), -1);
    // After clearing, the getters answer false again, as they would before the first check.
    info.ClearDiscInfo();
    EXPECT_FALSE(info.GetProgramCounts(count, remaining));
    EXPECT_FALSE(info.GetFreeSpace(bytes));
}

TEST_F(DashVRTest, AnEmptyDiscHasNoRemainingProgramsAndAFailedReadIsItsStatus) {
    std::unique_ptr<Facade> f(MakeFacade(0));
    ::ILDashVRInfo& info = *f->facade->GetDashVRInfo();
    SelectDrive(*f, FlowTest::Medium(LMediaInfo::MEDIA_TYPE_DVDMINUSRW, LMediaInfo::MEDIA_READY, false));
    EXPECT_EQ(info.CheckDisc(), 0);
    // A successful check of a disc without programs still yields -1 and not 99, and no attribute
    // is available either.
    EXPECT_EQ(info.GetRemainingPrograms(), -1);
    int attribute = 0;
    EXPECT_FALSE(info.GetDiscAttribute(attribute));
    // A status other than 0 from the reading package becomes the answer of `CheckDisc` unchanged.
    f->packages.vrDisc.status = 330021;
    EXPECT_EQ(info.CheckDisc(), 330021);
}

TEST_F(DashVRTest, ACheckThatTimesOutAnswers346002AndTheNextCheckWorks) {
    std::unique_ptr<Facade> f(MakeFacade(2));
    ::ILDashVRInfo& info = *f->facade->GetDashVRInfo();
    SelectDrive(*f, FlowTest::Medium(LMediaInfo::MEDIA_TYPE_DVDMINUSRW, LMediaInfo::MEDIA_READY, false));
    // The fake holds the disc read at this gate, so the check can't finish and the wait has to run
    // out.
    FlowTest::Gate held;
    f->packages.vrDisc.hold = &held;
    FlowTest::HandClock clock;
    Os::SetTestClock(&clock);
    const FlowTest::LogTail tail;
    // `CheckDisc` blocks its caller, so it runs on another thread while this one moves the clock.
    auto answer = std::async(std::launch::async, [&] { return info.CheckDisc(); });
    // The disc is being read; the clock moves a time-out on until the waiter has seen it pass (the
    // waiter may take its start time after any one move).
    while (f->packages.vrDisc.calls.Entries().empty()) {
        std::this_thread::yield();
    }
    while (answer.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready) {
        clock.now += 60000;
    }
    EXPECT_EQ(answer.get(), 346002);
    EXPECT_EQ(tail.Lines("MainStateDashVRInfoCheck::"),
              (Lines{"MainStateDashVRInfoCheck::WaitForDashVRInfoCheckFinished TIMEOUT"}));
    Os::SetTestClock(nullptr);
    // The gate opens first so that the held read can end, then `Idle()` lets the check state
    // finish. The pointer to the gate is dropped after that, when no read can still be waiting on
    // it.
    held.Open();
    f->Idle();
    f->packages.vrDisc.hold = nullptr;
    // The timed-out check leaves nothing behind that disturbs the next one: this one reads two
    // programs, and 99 - 2 leaves 97.
    EXPECT_EQ(info.CheckDisc(), 0);
    EXPECT_EQ(info.GetRemainingPrograms(), 97);
}

} // namespace
