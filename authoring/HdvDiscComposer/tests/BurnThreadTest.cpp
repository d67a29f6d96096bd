// The burn thread over the scripted drive: disc layout, status steps, several discs, the medium checks,
// the writer's retries and refusals, the drive lock, cancel; the estimation thread; the file copier.
#include "BurnJob.h"
#include "BurnTestSupport.h"
#include "ClipTestSupport.h"
#include "DiscFileTestSupport.h"
#include "FileCopier.h"
#include "HdvDiscComposerMgr.h"
#include "QelThread/QelObserver.h"
#include "ResourceStrings.h"
#include "TestSupport/ScratchFolder.h"

#include "BurnStructManager.h"
#include "CoreKit/LRegistry.h"
#include "Utility/LUnique.h"
#include "Utility/LWritingSetting.h"
#include "os/ChunkedCopy.h"

#include "TBaseU/TImage.h"
#include "TBaseU/TImageGenerator.h"
#include "TBaseU/TImageJPEG.h"
#include "TBaseU/TMovieImageProvider.h"

#include "AssetItem/ILAssetItemManager.h"
#include "MediaFixtures/FixturePath.h"
#include "OsDoubles/TestCopySpace.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <limits>
#include <mutex>
#include <thread>

namespace Velmora::Testing {
namespace {

namespace fs = std::filesystem;

// Runs whole burns and estimates through HdvDiscComposerMgr against a scripted drive, and the file
// copier on its own. A burn test builds a project of made-up movies, scripts the drive, starts the
// burn and waits for a record in the log or for the idle event; then it compares the records and
// the drive's snapshots with what the script should bring. Settings, wait times, drive index and
// image provider are process-wide, so the fixture sets them before each test. The copier tests
// replace the burn by a job that notes progress and failure.
const char16_t* const kSettingsKey = u"Kovo Corporation\\Reelcraft 2\\2.4\\HDDisc";

// Creates no movie images and supports whatever bytes hold a still picture. A movie file that
// begins with a JPEG can therefore serve as a thumbnail source without a real video stream.
class BurnStillsOnlyEngine : public TMovieImageProvider {
public:
    TImage* CreateMovieImage(const void*, size_t) override { return nullptr; }
    bool IsSupported(const void* bytes, size_t length) override {
        return TImageGenerator::GetImageType(bytes, length, TImageTypeStillMask) != 0;
    }
    uint32_t GetImageType(const char16_t*) override { return 0; }
};

// The values of one notified record (a copy of the record itself would restart its base part).
struct SeenBurn {
    explicit SeenBurn(const LHdvDiscComposerBurnCommandResult& r)
        : result(r.GetResult()), status(r.GetStatus()), error(r.GetError()), progress(r.GetProgress()),
          mediaIndex(r.GetMediaIndex()), mediaMax(r.GetMediaMax()), totalSize(r.GetTotalSize()),
          totalDone(r.GetTotalDoneSize()), totalProgress(r.GetTotalProgress()),
          capacity(r.GetInsertedMediaCapacity()), remaining(r.GetRemainingBurnTime()) {}
    LCommandResultId GetResult() const { return result; }
    int32_t GetStatus() const { return status; }
    int32_t GetError() const { return error; }
    uint32_t GetProgress() const { return progress; }
    int32_t GetMediaIndex() const { return mediaIndex; }
    int32_t GetMediaMax() const { return mediaMax; }
    uint64_t GetTotalSize() const { return totalSize; }
    uint64_t GetTotalDoneSize() const { return totalDone; }
    uint32_t GetTotalProgress() const { return totalProgress; }
    uint64_t GetInsertedMediaCapacity() const { return capacity; }
    uint32_t GetRemainingBurnTime() const { return remaining; }
    LCommandResultId result;
    int32_t status;
    int32_t error;
    uint32_t progress;
    int32_t mediaIndex;
    int32_t mediaMax;
    uint64_t totalSize;
    uint64_t totalDone;
    uint32_t totalProgress;
    uint64_t capacity;
    uint32_t remaining;
};

// Keeps the values of every burn and estimation record and lets the test wait for one.
class RecordLog : public QelObserver {
public:
    // Takes the values during the call, as the record belongs to the sender. The cast holds
    // because the log observes the composer manager alone, whose records are of this type; the
    // command then decides between the two lists.
    void update(QelObservable&, void* record) override {
        auto* result = static_cast<LHdvDiscComposerBurnCommandResult*>(record);
        const SeenBurn copy(*result);
        const std::lock_guard<std::mutex> hold(m_mutex);
        (result->GetCommandId() == kHdvDiscComposerEstimateCommand ? m_estimates : m_burns).push_back(copy);
        m_changed.notify_all();
    }
    // Looks at burn records from index `from` on, so that an earlier burn or wait cannot satisfy
    // the test; take the size of Burns() before the step that brings the new record. An index past
    // the end counts as the end. The test runs with m_mutex held, so it must not call the log
    // itself. False after 60 seconds.
    bool WaitFor(const std::function<bool(const SeenBurn&)>& test, size_t from = 0) {
        std::unique_lock<std::mutex> hold(m_mutex);
        return m_changed.wait_for(hold, std::chrono::seconds(60), [&] {
            return std::any_of(m_burns.begin() + static_cast<std::ptrdiff_t>(std::min(from, m_burns.size())),
                               m_burns.end(), test);
        });
    }
    // Returns a copy made under the lock, since the burn may add records while the test reads
    // them.
    std::vector<SeenBurn> Burns() {
        const std::lock_guard<std::mutex> hold(m_mutex);
        return m_burns;
    }
    std::vector<SeenBurn> Estimates() {
        const std::lock_guard<std::mutex> hold(m_mutex);
        return m_estimates;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<SeenBurn> m_burns;
    std::vector<SeenBurn> m_estimates;
};

// A burn that needs a disc stays in progress with the waiting status. The error code gives the
// reason: 0 for the ordinary change to the next disc, otherwise why the last medium was turned
// down.
bool IsWaiting(const SeenBurn& r) {
    return r.GetResult() == COMMAND_RESULT_PROGRESS && r.GetStatus() == HDV_DISC_COMPOSER_STATUS_WAITING_FOR_DISC;
}

// Saves a small project file where it is asked to, then answers as scripted.
class WritingPlanKeeper : public ScriptedPlanKeeper {
public:
    using ScriptedPlanKeeper::ScriptedPlanKeeper;
    int SaveHdvProject(ILHdDiscMediaInfoList& media, const LString& path) override {
        // The file is written before the base class answers, because the burn goes on at the
        // completed result and the disc must then hold the project file.
        WriteAll(std::string(path.Text().begin(), path.Text().end()), Bytes("<project/>"));
        return ScriptedPlanKeeper::SaveHdvProject(media, path);
    }
};

class BurnTest : public ClipTest {
protected:
    void SetUp() override {
        ClipTest::SetUp();
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        m_work = ScratchPath("burn-" + name);
        // A run may leave snapshots and movies behind; the folder is emptied so that the checks
        // see this run alone.
        fs::remove_all(m_work);
        // The files made here are the source of ReadMe.htm and TsSplit/setup.exe on the disc; the
        // HDDiscDataPath setting leads the burn to them.
        fs::create_directories(m_work + "/data/KovoMpeg2tsSplitterInst");
        WriteAll(m_work + "/data/ReadMe.htm", Bytes("<p>read me</p>"));
        WriteAll(m_work + "/data/KovoMpeg2tsSplitterInst/setup.exe", Bytes("installer"));
        LRegistry settings{LString(kSettingsKey)};
        settings.Save(LString(u"HDDiscDataPath"), LString(fs::path(m_work + "/data").u16string()));
        // 0 leaves the medium's capacity undivided; tests that need small discs set another value
        // through SetDivisor.
        settings.Save(LString(u"DevidesInsertedMediaCapacityVirtually"), 0ul);
        // The launcher lies beside the program: ctest's fixture puts one there; a run of the program
        // on its own gets one for the test, removed again at its end.
        const fs::path launcher = fs::path(ProgramFolder().Text()) / "HdvDiscStarter.exe";
        if (!fs::exists(launcher)) {
            WriteAll(launcher.string(), Bytes("launcher"));
            m_ownLauncher = launcher;
        }
        // The burn takes its drive from the writing setting, so index 4 sends it to the scripted
        // drive E:.
        LWritingSetting::SetDriveIndexTemporary(0, FakeDriveManager::kDrive);
        // Cuts the burn's polling and retry pauses, so that cases with 16 state queries or 30 lock
        // tries still end quickly.
        BurnWaits& waits = GetBurnWaits();
        waits.drivePoll = 1;
        waits.mediaPoll = 1;
        waits.lockRetry = 1;
        waits.writerStep = 10;
        // The provider is shared by the whole process; the previous one is kept so that TearDown
        // can put it back.
        m_previous = TImageGenerator::SetMovieImageProvider(&m_engine);
        drives = std::make_unique<FakeDriveManager>(m_work);
        runners = CreateActionRunnerManager();
        planKeeper = std::make_unique<WritingPlanKeeper>(*runners, project.Structure());
        // The burn waits for the result of its project save, so the plan keeper is scripted to
        // report it as completed.
        planKeeper->script.reports = {{PLANKEEPER_SAVE_PROJECT, COMMAND_RESULT_COMPLETED}};
        manager = std::make_unique<HdvDiscComposerMgr>(*drives, MakeHdvDiscComposerJobMaker());
        manager->AddObserver(&log);
    }
    void TearDown() override {
        // The burn is stopped first, while the drive, the plan keeper and the project it works
        // with still exist. The rest goes in the reverse of SetUp: the manager before the drive it
        // was given by reference, the plan keeper before the runners.
        manager->CancelBurning();
        manager->RemoveObserver(&log);
        manager.reset();
        planKeeper.reset();
        runners->Release();
        drives.reset();
        TImageGenerator::SetMovieImageProvider(m_previous);
        LRegistry settings{LString(kSettingsKey)};
        // The setting outlives the test and would still lead later tests to this test's data
        // folder.
        settings.Save(LString(u"HDDiscDataPath"), LString());
        if (!m_ownLauncher.empty()) {
            std::error_code ignored;
            fs::remove(m_ownLauncher, ignored);
        }
    }

    // A movie of `bytes` bytes lasting 10 s whose content is a small picture (the thumbnails' source).
    std::u16string Movie(const std::string& name, uint64_t bytes) {
        TImage picture;
        EXPECT_TRUE(picture.Create(64, 36, TPixelFormatRGB24));
        const std::string jpeg = m_work + "/" + name + ".jpg";
        EXPECT_EQ(picture.SetImage(TImageJPEG(), fs::path(jpeg).u16string().c_str(), 1), 0);
        std::vector<uint8_t> content = TestSupport::ReadFileData(jpeg);
        // Zeros fill the file up to the wanted size behind the JPEG, which stays readable at the
        // front. A size smaller than the picture would cut it off.
        content.resize(bytes, 0);
        WriteAll(m_work + "/" + name, content);
        m_paths.push_back(fs::path(m_work + "/" + name).u16string());
        return m_paths.back();
    }
    void AddWholeMovies(std::initializer_list<std::pair<const char*, uint64_t>> movies) {
        for (const auto& [name, bytes] : movies) {
            // Binding the returned string to a const reference keeps it alive to the end of the
            // loop body; SourceFile holds a bare pointer into it.
            const std::u16string& path = Movie(name, bytes);
            const SourceFile file{path.c_str(), 10000, bytes};
            // Each movie becomes a title of its own, and the cut spans the file's full 10000 ms.
            // The copier can thus take the file over byte for byte; a shorter cut would go through
            // the conversion.
            project.AddCutsToNewTitle({MakeItems(file, 0, 10000)});
        }
    }
    void Burn(bool overwrite = false) { manager->Burn(project.Structure(), *planKeeper, overwrite, 0); }
    // True when the burn ended within 60 seconds, whatever its result; the outcome has to be
    // checked apart.
    bool WaitForEnd() { return manager->GetBurnIdleEvent().WaitByTimeout(60000); }
    // Asks the manager for its present record instead of the log, so it also works while the burn
    // waits for a disc.
    LHdvDiscComposerBurnCommandResult Last() {
        LHdvDiscComposerBurnCommandResult record;
        manager->GetProgress(record);
        return record;
    }
    // The burn ended failed with the nothing-to-write code, and no medium was asked for.
    void ExpectNothingWritten() {
        const LHdvDiscComposerBurnCommandResult last = Last();
        EXPECT_EQ(last.GetResult(), COMMAND_RESULT_FAILED);
        EXPECT_EQ(last.GetError(), 10000);
        EXPECT_EQ(last.GetStatus(), HDV_DISC_COMPOSER_STATUS_IDLE);
        EXPECT_EQ(drives->driveStateQueries, 0);
    }
    // The burn divides the medium's capacity by this setting. With 391, 4700000000 bytes become
    // about 12020000: room for one movie of 8000000 bytes, but not for two.
    void SetDivisor(unsigned long divisor) {
        LRegistry{LString(kSettingsKey)}.Save(LString(u"DevidesInsertedMediaCapacityVirtually"), divisor);
    }
    // The burn lays each disc out in this folder and removes it afterwards, which several tests
    // check.
    std::string ImageFolder() const {
        return fs::path(LUnique::GetInstance()->GetTempFolder().GetPath().Text()).string() + "/HDDiscImage";
    }

    std::string m_work;
    fs::path m_ownLauncher; // the launcher this test put beside the program
    BurnStillsOnlyEngine m_engine;
    TMovieImageProvider* m_previous = nullptr;
    // Source paths in the order the movies were made, so index 0 belongs to the first one.
    std::vector<std::u16string> m_paths;
    ProjectBuilder project;
    std::unique_ptr<FakeDriveManager> drives;
    // Given back through Release, not deleted, and only after the plan keeper that was built on
    // it.
    ILActionRunnerManager* runners = nullptr;
    std::unique_ptr<WritingPlanKeeper> planKeeper;
    std::unique_ptr<HdvDiscComposerMgr> manager;
    RecordLog log;
};

// Joins neighbouring records of equal status but keeps a status that comes back: 3, 3, 5, 3 gives
// 3, 5, 3.
std::vector<int32_t> StatusSteps(const std::vector<SeenBurn>& records) {
    std::vector<int32_t> steps;
    for (const auto& record : records) {
        if (steps.empty() || steps.back() != record.GetStatus()) {
            steps.push_back(record.GetStatus());
        }
    }
    return steps;
}

TEST_F(BurnTest, OneDiscIsLaidOutWrittenAndCompleted) {
    // Together 3000000 + 2000000 = 5000000 bytes, the total size expected below. The upper-case
    // extension of the second file checks that the name on the disc comes out as .m2t.
    AddWholeMovies({{"first.m2t", 3000000}, {"second.M2T", 2000000}});
    project.Structure().GetStructDvd()->SetDiscTitle(LString(u"Alpine tour, 2024"));
    Burn();
    ASSERT_TRUE(WaitForEnd());
    const auto records = log.Burns();
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.front().GetResult(), COMMAND_RESULT_STARTED);
    const SeenBurn& last = records.back();
    EXPECT_EQ(last.GetResult(), COMMAND_RESULT_COMPLETED);
    EXPECT_EQ(last.GetStatus(), HDV_DISC_COMPOSER_STATUS_IDLE);
    EXPECT_EQ(last.GetMediaIndex(), 1);
    EXPECT_EQ(last.GetMediaMax(), 1);
    EXPECT_EQ(last.GetTotalSize(), 5000000u);
    EXPECT_EQ(last.GetTotalDoneSize(), 5000000u);
    EXPECT_EQ(last.GetTotalProgress(), 100u);
    EXPECT_EQ(last.GetInsertedMediaCapacity(), 4700000000u);
    // Reset, image folder, conversion, page, playlists, launcher, project file, installer and autorun,
    // formatting, writing; then the end.
    EXPECT_EQ(StatusSteps(records), (std::vector<int32_t>{10, 0, 1, 2, 3, 5, 3, 5, 7, 8, 10}));
    // The total may stand still between two records but must not fall, even though the status
    // steps back from 5 to 3 on the way.
    uint32_t highest = 0;
    for (const auto& record : records) {
        EXPECT_GE(record.GetTotalProgress(), highest);
        highest = record.GetTotalProgress();
    }

    ASSERT_EQ(drives->snapshots.size(), 1u);
    const FakeDriveManager::Snapshot& disc = drives->snapshots[0];
    EXPECT_EQ(disc.label, "ALPINE_TOUR_2024"); // the disc title in d-characters
    // 1 is the normal format, which a new medium gets first; 0 would be the full one.
    EXPECT_EQ(disc.formatKind, 1);
    for (const char* name : {"AutoRun.inf", "DiscInfo.ini", "index.htm", "htmldata/", "HdvDiscStarter.exe",
                             "ReadMe.htm", "TsSplit/setup.exe", "VideoFiles/HD-1-001.m2t", "VideoFiles/HD-1-002.m2t",
                             "VideoFiles/RlqHDPj.xml", "VideoFiles/PlayList.nlpl", "VideoFiles/PlayList.wpl"}) {
        EXPECT_EQ(disc.files.count(name), 1u) << name;
    }
    EXPECT_EQ(disc.files.count("VIDEO_TS/"), 0u);
    EXPECT_EQ(disc.files.count("AUDIO_TS/"), 0u);
    EXPECT_EQ(disc.hidden, (std::set<std::string>{"AutoRun.inf", "DiscInfo.ini"}));
    EXPECT_TRUE(TestSupport::ReadFileData(disc.folder + "/VideoFiles/HD-1-001.m2t") ==
                TestSupport::ReadFileData(fs::path(m_paths[0]).string()));
    EXPECT_TRUE(TestSupport::ReadFileData(disc.folder + "/VideoFiles/HD-1-002.m2t") ==
                TestSupport::ReadFileData(fs::path(m_paths[1]).string()));
    EXPECT_TRUE(TestSupport::ReadFileData(disc.folder + "/HdvDiscStarter.exe") ==
                TestSupport::ReadFileData((fs::path(ProgramFolder().Text()) / "HdvDiscStarter.exe").string()));
    // Searching backwards from position 0 can match at the very start alone, so this counts the
    // paths that begin with htmldata/HDT: one for each of the two movies.
    EXPECT_EQ(std::count_if(disc.files.begin(), disc.files.end(),
                            [](const auto& entry) { return entry.first.rfind("htmldata/HDT", 0) == 0; }),
              2);
    EXPECT_FALSE(fs::exists(ImageFolder()));
    EXPECT_EQ(drives->locks, 1);
    // With a single disc there is no next one to ask for, so the tray stays shut.
    EXPECT_EQ(drives->ejects, 0);
    EXPECT_FALSE(drives->locked); // the thread's end unlocks the tray
}

TEST_F(BurnTest, ASecondDiscFollowsTheTrayOpeningAndContinueBurning) {
    AddWholeMovies({{"first.m2t", 8000000}, {"second.m2t", 8000000}});
    SetDivisor(391); // 4.7 GB read as 12 MB: one movie a disc
    drives->media = {BlankDvd(), BlankDvd()};
    Burn();
    ASSERT_TRUE(log.WaitFor(IsWaiting));
    // The burn stands still once it has asked for a disc, so the count is settled: everything up
    // to here belongs to disc 1, and the record at this index will be the first of disc 2.
    const size_t firstDisc = log.Burns().size();
    const SeenBurn waiting = log.Burns().back();
    EXPECT_EQ(waiting.GetError(), 0);
    EXPECT_EQ(waiting.GetMediaIndex(), 1);
    EXPECT_EQ(waiting.GetMediaMax(), 2);
    EXPECT_EQ(waiting.GetTotalDoneSize(), 8000000u);
    EXPECT_EQ(drives->ejects, 1);
    // The disc's image folder goes right after the request for the next disc.
    for (int i = 0; i < 500 && fs::exists(ImageFolder()); ++i) {
        // Up to 500 pauses of 10 ms, 5 seconds in all: the waiting record comes before the folder
        // is removed, so the folder may still be there for a moment.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_FALSE(fs::exists(ImageFolder()));
    // False gives no permission to overwrite; the blank second disc needs none.
    EXPECT_EQ(manager->ContinueBurning(false), 0);
    ASSERT_TRUE(WaitForEnd());
    const auto records = log.Burns();
    ASSERT_GT(records.size(), firstDisc);
    EXPECT_EQ(records[firstDisc].GetMediaIndex(), 2);
    EXPECT_EQ(records.back().GetResult(), COMMAND_RESULT_COMPLETED);
    EXPECT_EQ(records.back().GetMediaIndex(), 2);
    EXPECT_EQ(records.back().GetMediaMax(), 2);
    EXPECT_EQ(records.back().GetTotalDoneSize(), 16000000u);
    uint32_t highest = 0;
    for (const auto& record : records) {
        EXPECT_GE(record.GetTotalProgress(), highest);
        highest = record.GetTotalProgress();
    }
    ASSERT_EQ(drives->snapshots.size(), 2u);
    const auto& second = drives->snapshots[1].files;
    // The first number in the name is the disc and the second starts again on each disc, so the
    // project's second movie is HD-2-001 here.
    EXPECT_EQ(second.count("VideoFiles/HD-2-001.m2t"), 1u);
    EXPECT_EQ(second.count("VideoFiles/HD-1-001.m2t"), 0u);
    // The installer and the read-me file go on the first disc alone, while AutoRun.inf is on both.
    EXPECT_EQ(second.count("TsSplit/"), 0u);
    EXPECT_EQ(second.count("ReadMe.htm"), 0u);
    EXPECT_EQ(second.count("AutoRun.inf"), 1u);
    EXPECT_EQ(drives->snapshots[0].files.count("TsSplit/"), 1u);
}

TEST_F(BurnTest, NothingToWriteFailsWithoutAskingForAMedium) {
    // The project has no title at all, so the burn must end before it asks the drive for its
    // state.
    Burn();
    ASSERT_TRUE(WaitForEnd());
    ExpectNothingWritten();
}

// A clip the disc cannot take (a variable bit rate) after one it can: the burn ends failed, with
// the nothing-to-write code and no medium asked for, never in progress for ever.
TEST_F(BurnTest, AClipThatCannotBeMeasuredEndsTheBurnFailed) {
    AddWholeMovies({{"first.m2t", 4000000}});
    const std::u16string& path = Movie("varying.m2t", 4000000);
    // The false at the end of SourceFile makes this the clip of variable bit rate. One such clip
    // ends the whole burn, although the first movie would fit the disc by itself.
    project.AddCutsToNewTitle({MakeItems(SourceFile{path.c_str(), 10000, 4000000, false}, 0, 10000)});
    Burn();
    ASSERT_TRUE(WaitForEnd());
    ExpectNothingWritten();
}

// Media refused before the write: the code, whether the tray opened, and what a second medium brings.
TEST_F(BurnTest, RefusedMediaAskForAnotherDisc) {
    // In each case the bad medium comes first and a blank disc lies behind it. `ejected` tells
    // whether the burn opens the tray itself, which brings the blank disc in, or leaves the medium
    // in the drive.
    struct Case {
        const char* name;
        ScriptedMedium medium;
        int32_t code;
        bool ejected;
    };
    const Case cases[] = {
        {"used DVD-RW", UsedDvd(), 120006, false},
        {"used DVD-RAM", UsedDvd(LMediaInfo::MEDIA_TYPE_DVDRAM), 120104, false},
        {"no medium", NoMedium(), 330003, true},
        {"not erasable", UsedDvd(LMediaInfo::MEDIA_TYPE_DVDMINUSR, false, false), 330009, true},
        {"not formattable", UsedDvd(LMediaInfo::MEDIA_TYPE_DVDPLUSRW, true, false), 330010, true},
        {"CD-R", BlankDvd(700000000, LMediaInfo::MEDIA_TYPE_CDMINUSR), 330015, true},
        {"blank DVD-ROM", BlankDvd(4700000000ull, LMediaInfo::MEDIA_TYPE_DVDROM), 330015, true},
    };
    AddWholeMovies({{"first.m2t", 1000000}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The log still holds the waiting records of earlier cases; without this start index the
        // wait would end at once on one of them.
        const size_t from = log.Burns().size();
        drives->media = {c.medium, BlankDvd()};
        drives->ejects = 0;
        drives->snapshots.clear();
        drives->Eject(FakeDriveManager::kDrive); // put the case's medium in
        // Putting the medium in counted as an eject, so the counter goes back to 0 and the check
        // below sees the burn's own ejects alone.
        drives->ejects = 0;
        Burn();
        ASSERT_TRUE(log.WaitFor(IsWaiting, from));
        const LHdvDiscComposerBurnCommandResult waiting = Last();
        EXPECT_EQ(waiting.GetError(), c.code);
        EXPECT_EQ(drives->ejects, c.ejected ? 1 : 0);
        EXPECT_TRUE(drives->snapshots.empty());
        // The refused medium is still in the drive; this eject stands for the user changing it and
        // brings in the blank disc.
        if (!c.ejected) {
            drives->Eject(FakeDriveManager::kDrive);
        }
        EXPECT_EQ(manager->ContinueBurning(false), 0);
        ASSERT_TRUE(WaitForEnd());
        EXPECT_EQ(Last().GetResult(), COMMAND_RESULT_COMPLETED);
        // Exactly one write took place, on the blank disc; the refused medium was left untouched.
        EXPECT_EQ(drives->snapshots.size(), 1u);
    }
}

TEST_F(BurnTest, AUsedMediumIsWrittenWithPermissionOnlyOnce) {
    AddWholeMovies({{"first.m2t", 8000000}, {"second.m2t", 8000000}});
    SetDivisor(391);
    drives->media = {UsedDvd(), UsedDvd()};
    // The permission given at the start covers the first used disc and is spent with it.
    Burn(true);
    ASSERT_TRUE(log.WaitFor(IsWaiting));
    EXPECT_EQ(Last().GetError(), 0); // the first disc is written and the next one asked for
    // Taken after the first waiting record, which had code 0, so the next wait sees what follows
    // the continue call alone.
    const size_t from = log.Burns().size();
    EXPECT_EQ(manager->ContinueBurning(false), 0);
    ASSERT_TRUE(log.WaitFor([](const auto& r) { return IsWaiting(r) && r.GetError() == 120006; }, from));
    EXPECT_EQ(drives->snapshots.size(), 1u);
    // Code 120006 leaves the medium in the drive, so permission is enough to go on and no other
    // disc is needed.
    EXPECT_EQ(manager->ContinueBurning(true), 0);
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(Last().GetResult(), COMMAND_RESULT_COMPLETED);
    EXPECT_EQ(drives->snapshots.size(), 2u);
}

TEST_F(BurnTest, TheDiscOfThisBurnIsRecognisedAndEjected) {
    AddWholeMovies({{"first.m2t", 8000000}, {"second.m2t", 8000000}});
    SetDivisor(391);
    // After disc 1 the same disc comes back (it holds the first snapshot), then a blank one.
    drives->media = {BlankDvd(), UsedDvd(LMediaInfo::MEDIA_TYPE_DVDMINUSRW, true, true, m_work + "/snapshot1"),
                     BlankDvd()};
    Burn();
    ASSERT_TRUE(log.WaitFor(IsWaiting));
    const size_t from = log.Burns().size();
    EXPECT_EQ(manager->ContinueBurning(false), 0);
    // The returning disc differs from the used DVD-RW that brings 120006 in its contents alone:
    // the mounted files are those of disc 1. Code 339000 shows that the burn knew its own disc by
    // them.
    ASSERT_TRUE(log.WaitFor([](const auto& r) { return IsWaiting(r) && r.GetError() == 339000; }, from));
    // One eject after disc 1 was written and one for the recognised disc; the second brings in the
    // last blank medium.
    EXPECT_EQ(drives->ejects, 2);
    EXPECT_EQ(manager->ContinueBurning(false), 0);
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(Last().GetResult(), COMMAND_RESULT_COMPLETED);
    EXPECT_EQ(drives->snapshots.size(), 2u);
}

// Drive and medium errors end the burn; so do refused writes, a full medium and a lock that never holds.
TEST_F(BurnTest, DriveErrorsEndTheBurn) {
    // `script` changes a fresh drive before the burn, and `writes` is the number of snapshots
    // expected. A refused start leaves none, while the full medium fails after its write was
    // accepted and so leaves one.
    struct Case {
        const char* name;
        std::function<void(FakeDriveManager&)> script;
        int32_t code;
        size_t writes;
    };
    ScriptedMedium protectedDisc = BlankDvd();
    protectedDisc.info.state = LMediaInfo::MEDIA_WRITEPROTECTED;
    // A scripted write lists refusal, format code and write code: {10000, 0, 0} turns the start
    // down, and {0, 0, 330008} formats well and then fails in writing.
    const Case cases[] = {
        {"write-protected", [&](FakeDriveManager& d) { d.media = {protectedDisc}; }, 330014, 0},
        {"not ready", [](FakeDriveManager& d) { d.driveState = 0; }, 330017, 0},
        {"no such drive", [](FakeDriveManager& d) { d.driveState = 4; }, 330016, 0},
        {"busy drive", [](FakeDriveManager& d) { d.writes = {{10000, 0, 0}}; }, 10000, 0},
        {"missing folder", [](FakeDriveManager& d) { d.writes = {{3, 0, 0}}; }, 3, 0},
        {"full medium", [](FakeDriveManager& d) { d.writes = {{0, 0, 330008}}; }, 330008, 1},
        {"lock never holds", [](FakeDriveManager& d) { d.lockFailures = 100; }, 10000, 0},
    };
    AddWholeMovies({{"first.m2t", 1000000}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        drives = nullptr;
        manager->RemoveObserver(&log);
        manager.reset();
        // The old drive is already gone at this point, and that order matters: its destructor
        // clears the process-wide drive table, which the new constructor sets. A direct assignment
        // would build the new drive first and then lose its table.
        drives = std::make_unique<FakeDriveManager>(m_work);
        manager = std::make_unique<HdvDiscComposerMgr>(*drives, MakeHdvDiscComposerJobMaker());
        manager->AddObserver(&log);
        c.script(*drives);
        Burn();
        ASSERT_TRUE(WaitForEnd());
        const LHdvDiscComposerBurnCommandResult last = Last();
        EXPECT_EQ(last.GetResult(), COMMAND_RESULT_FAILED);
        EXPECT_EQ(last.GetError(), c.code);
        EXPECT_EQ(drives->snapshots.size(), c.writes);
        EXPECT_EQ(drives->ejects, 0); // no wait for another disc after a failure
        EXPECT_FALSE(fs::exists(ImageFolder()));
        if (c.code == 330017) {
            // A drive that stays not ready is asked 16 times before the burn gives up with 330017.
            EXPECT_EQ(drives->driveStateQueries, 16);
        }
        if (std::string(c.name) == "lock never holds") {
            // The 100 scripted failures outlast the burn's 30 tries, so the lock is not taken
            // once.
            EXPECT_EQ(drives->lockTries, 30);
        }
    }
}

TEST_F(BurnTest, AFailedFormatIsRetriedFullAndAFailedWriteAsksForAnotherDisc) {
    AddWholeMovies({{"first.m2t", 1000000}});
    drives->media = {BlankDvd(), BlankDvd()};
    // Three starts are scripted: the first fails in formatting, the second formats but fails in
    // writing, and the empty third one completes.
    drives->writes = {{0, 330000, 0}, {0, 0, 330000}, {}};
    Burn();
    ASSERT_TRUE(log.WaitFor([](const auto& r) { return IsWaiting(r) && r.GetError() == 120007; }));
    // The failed format is tried again on the same disc without asking; the failed write is what
    // opens the tray and asks for another one with code 120007.
    EXPECT_EQ(drives->ejects, 1);
    EXPECT_EQ(manager->ContinueBurning(false), 0);
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(Last().GetResult(), COMMAND_RESULT_COMPLETED);
    // The drive takes a snapshot at each accepted start, so the two failed attempts count as well.
    ASSERT_EQ(drives->snapshots.size(), 3u);
    EXPECT_EQ(drives->snapshots[0].formatKind, 1);
    EXPECT_EQ(drives->snapshots[1].formatKind, 0); // full format after the failed normal one
    EXPECT_EQ(drives->snapshots[2].formatKind, 1); // a new medium starts with a normal format
}

TEST_F(BurnTest, CancelWhileWaitingForTheNextDiscEndsAborted) {
    AddWholeMovies({{"first.m2t", 8000000}, {"second.m2t", 8000000}});
    SetDivisor(391);
    Burn();
    ASSERT_TRUE(log.WaitFor(IsWaiting));
    // No wait for the idle event follows, so the test relies on CancelBurning returning after the
    // burn has ended; Last could otherwise still show the waiting record.
    EXPECT_TRUE(manager->CancelBurning());
    const LHdvDiscComposerBurnCommandResult last = Last();
    EXPECT_EQ(last.GetResult(), COMMAND_RESULT_ABORTED);
    EXPECT_EQ(last.GetStatus(), HDV_DISC_COMPOSER_STATUS_IDLE);
    EXPECT_EQ(drives->snapshots.size(), 1u);
}

TEST_F(BurnTest, TheEstimateGivesSizeDiscCountAndTime) {
    AddWholeMovies({{"first.m2t", 8000000}, {"second.m2t", 8000000}});
    SetDivisor(0);
    // Without a medium the estimate reckons with 4.7 GB, so both movies, 16000000 bytes, fit on
    // one disc.
    drives->media = {NoMedium()};
    manager->GetEstimationInfo(project.Structure(), nullptr);
    ASSERT_TRUE(manager->GetEstimationIdleEvent().WaitByTimeout(60000));
    auto estimates = log.Estimates();
    // Beyond the started and the completed record there must be at least one in between.
    ASSERT_GE(estimates.size(), 3u);
    EXPECT_EQ(estimates.front().GetResult(), COMMAND_RESULT_STARTED);
    const auto& last = estimates.back();
    EXPECT_EQ(last.GetResult(), COMMAND_RESULT_COMPLETED);
    EXPECT_EQ(last.GetTotalSize(), 16000000u);
    EXPECT_EQ(last.GetInsertedMediaCapacity(), 4700000000u); // no medium: 4.7 GB
    EXPECT_EQ(last.GetMediaIndex(), 1);
    EXPECT_EQ(last.GetMediaMax(), 1);
    EXPECT_GT(last.GetRemainingBurnTime(), 0u);

    // The capacity alone of a medium of 12 MB: the project needs two.
    drives->media = {BlankDvd(12000000)};
    // Takes out whatever the first estimate saw and puts the 12 MB medium in.
    drives->Eject(FakeDriveManager::kDrive);
    const uint64_t capacityOnly = 1;
    // A pointer as second argument asks for the medium's capacity alone, which is why the total
    // size stays 0; the calls with a null pointer give the full estimate.
    manager->GetEstimationInfo(project.Structure(), &capacityOnly);
    ASSERT_TRUE(manager->GetEstimationIdleEvent().WaitByTimeout(60000));
    estimates = log.Estimates();
    EXPECT_EQ(estimates.back().GetResult(), COMMAND_RESULT_COMPLETED);
    EXPECT_EQ(estimates.back().GetInsertedMediaCapacity(), 12000000u);
    EXPECT_EQ(estimates.back().GetTotalSize(), 0u); // the record starts afresh
    manager->GetEstimationInfo(project.Structure(), nullptr);
    ASSERT_TRUE(manager->GetEstimationIdleEvent().WaitByTimeout(60000));
    // The medium of 12000000 bytes holds one movie of 8000000, so the two movies need two discs.
    EXPECT_EQ(log.Estimates().back().GetMediaMax(), 2);
}

// The copier on its own, with a job that records what it is told.
class CopierJob : public BurnJob {
public:
    bool IsAbortRequested() const override { return aborted; }
    // Reports arrive from the copying and the conversion threads.
    void UpdateProgress(uint32_t stage, uint32_t value, bool) override {
        EXPECT_EQ(stage, STAGE_CONVERT);
        values.push_back(value);
    }
    // The first failure is kept and also raises the abort, which is how the copier is told to
    // stop. A code that arrives after an abort is dropped.
    void Fail(int32_t code) override {
        if (!aborted) {
            failure = code;
            aborted = true;
        }
    }
    bool IsWritable(uint32_t, uint64_t&, bool&) override { return false; }
    bool UnlockAndEject(uint32_t) override { return true; }
    void SetWriterRemainTime(uint32_t) override {}
    std::atomic<bool> aborted{false};
    int32_t failure = 0;
    std::vector<uint32_t> values;
};

// Asks for the abort at the first progress report.
class AbortingJob : public CopierJob {
public:
    void UpdateProgress(uint32_t stage, uint32_t value, bool notify) override {
        CopierJob::UpdateProgress(stage, value, notify);
        // Set directly and not through Fail, so `failure` stays 0 unless the copier had failed
        // before its first report.
        aborted = true;
    }
};

TEST_F(BurnTest, TheCopierNamesAroundExistingFilesAndReportsAFullDisk) {
    AddWholeMovies({{"a.m2t", 2500000}, {"b.m2t", 1000}});
    BurnDiscClipInfoList clips;
    ASSERT_TRUE(project.Walk(clips));
    BurnEstimateLogicalInfo logical(2048);
    const std::string folder = m_work + "/VideoFiles";
    fs::create_directories(folder);
    // The first disc name is already taken, so the numbering has to step over it and the two clips
    // become 002 and 003.
    WriteAll(folder + "/HD-1-001.m2t", Bytes("taken"));
    CopierJob job;
    // Copy enters the output file into the clips it is given, so each run gets a list of its own
    // and `clips` stays as the project walk filled it.
    BurnDiscClipInfoList copy(clips);
    ASSERT_TRUE(FileCopier(job).Copy(logical, copy, LString(fs::path(folder).u16string())));
    std::vector<std::u16string> names;
    for (const BurnDiscClipInfo& clip : copy) {
        names.push_back(clip.GetOutputFile().GetFileName().Text());
    }
    EXPECT_EQ(names, (std::vector<std::u16string>{u"HD-1-002.m2t", u"HD-1-003.m2t"}));
    EXPECT_TRUE(TestSupport::ReadFileData(folder + "/HD-1-002.m2t") ==
                TestSupport::ReadFileData(fs::path(m_paths[0]).string()));
    ASSERT_FALSE(job.values.empty());
    EXPECT_EQ(job.values.back(), kStageComplete);
    // Equal neighbours pass, falling values do not: progress may repeat but must not go back.
    EXPECT_TRUE(std::is_sorted(job.values.begin(), job.values.end()));
    EXPECT_EQ(FileCopier::GetDistinctFileSize(clips, logical, true), 2501000u);
    // With false, sizes are rounded up to whole blocks of 2048 bytes: 2500000 takes 1221 blocks,
    // which is 2500608 bytes, and 1000 takes one block.
    EXPECT_EQ(FileCopier::GetDistinctFileSize(clips, logical, false), 2500608u + 2048u);

    // Emptied again, so that the check for an empty folder speaks of the next run alone.
    fs::remove_all(folder);
    fs::create_directories(folder);
    // Room for 1000000 bytes runs out in the middle of the first movie of 2500000, so there is a
    // partial file that the copier has to remove.
    Os::SetTestChunkedCopySpace(1000000);
    CopierJob full;
    BurnDiscClipInfoList again(clips);
    EXPECT_FALSE(FileCopier(full).Copy(logical, again, LString(fs::path(folder).u16string())));
    // The limit holds for the whole process and would spoil later copies. EXPECT_FALSE goes on
    // after a mismatch, so this line is reached in either case.
    Os::SetTestChunkedCopySpace(std::numeric_limits<uint64_t>::max());
    EXPECT_EQ(full.failure, 6);
    EXPECT_TRUE(fs::is_empty(folder));

    // An abort asked during a copy stops it without a code and leaves no partial file.
    AbortingJob aborting;
    BurnDiscClipInfoList third(clips);
    EXPECT_FALSE(FileCopier(aborting).Copy(logical, third, LString(fs::path(folder).u16string())));
    EXPECT_EQ(aborting.failure, 0);
    // One report and no more: after the report that raised the abort, the copier must notice it
    // before reporting again.
    EXPECT_EQ(aborting.values.size(), 1u);
    EXPECT_TRUE(fs::is_empty(folder));
}

// What FFmpeg reads in a written clip: its video size and the number of pictures.
struct ProbedClip {
    // True when a video stream was found, not merely when the file could be opened.
    bool opened = false;
    int width = 0;
    int pictures = 0;
};

// Counts the packets of the video stream without decoding them; FFmpeg delivers one video picture
// per packet. Without a video stream the result keeps its zeros and `opened` stays false.
ProbedClip ProbeClip(const std::string& path) {
    ProbedClip probed;
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) {
        // On failure avformat_open_input leaves no context behind, so there is nothing to close.
        return probed;
    }
    // A transport stream has no header that describes its pictures, so FFmpeg must read some of it
    // before the width is known.
    if (avformat_find_stream_info(format, nullptr) >= 0) {
        const int video = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        if (video >= 0) {
            probed.opened = true;
            probed.width = format->streams[video]->codecpar->width;
            AVPacket* packet = av_packet_alloc();
            while (av_read_frame(format, packet) >= 0) {
                probed.pictures += packet->stream_index == video ? 1 : 0;
                // The packet is reused for the next read, so its data is let go first, also when
                // it belongs to another stream.
                av_packet_unref(packet);
            }
            av_packet_free(&packet);
        }
    }
    avformat_close_input(&format);
    return probed;
}

// A clip that is only part of its file is cut out by the conversion queue, in the file's own format.
class CopierConversionTest : public ClipTest {
protected:
    void SetUp() override {
        ClipTest::SetUp();
        // The conversion writes into the session's work folder. The process keeps its folders from
        // test to test, while each test starts with the environment's files as they were before the
        // suite's first test: the folders are made again, as a new project makes them.
        LUnique::GetInstance()->CreateAndSetWorkAndCaptureFolder();
        m_folder = ScratchPath("copier-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
    }
    // One title of frames [in, out) of the HDV fixture.
    void AddPart(long long inFrame, long long outFrame) {
        const LFile file(LString(MediaFixtures::FixturePath16("hdv.m2t")), 0);
        // Picture and sound are two items of the same file; both get the same span below, so that
        // they stay in step.
        ItemPair items;
        items.video = GetAssetItemManager()->RegisterVideo(file);
        items.audio = GetAssetItemManager()->RegisterAudio(file);
        // A failed ASSERT leaves this helper alone, not the test; the title would then be missing,
        // which the test's own check of the clip list has to catch.
        ASSERT_TRUE(items.video && items.audio);
        LVideoTime in;
        in.SetFrameIndex(inFrame);
        LVideoTime out;
        out.SetFrameIndex(outFrame);
        const LVideoTimeSpan span(in, out);
        items.video->SetSpan(span);
        items.audio->SetSpan(span);
        project.AddCutsToNewTitle({items});
    }
    bool Copy(CopierJob& job, BurnDiscClipInfoList& clips) {
        BurnEstimateLogicalInfo logical(2048);
        return FileCopier(job).Copy(logical, clips, LString(fs::path(m_folder).u16string()));
    }

    ProjectBuilder project;
    std::string m_folder;
};

TEST_F(CopierConversionTest, APartOfAFileIsConvertedAndMovedUnderItsDiscName) {
    // Starting at frame 6 makes the clip a mere part of its file, which forces the conversion. It
    // holds 21 - 6 = 15 frames, the out point expected below.
    AddPart(6, 21);
    BurnDiscClipInfoList clips;
    ASSERT_TRUE(project.Walk(clips));
    ASSERT_EQ(clips.GetSize(), 1u);
    CopierJob job;
    ASSERT_TRUE(Copy(job, clips));
    EXPECT_EQ(job.failure, 0);

    const BurnDiscClipInfo& clip = *clips.begin();
    EXPECT_EQ(clip.GetOutputFile().GetFileName(), u"HD-1-001.m2t");
    const std::string written = m_folder + "/HD-1-001.m2t";
    const ProbedClip probed = ProbeClip(written);
    ASSERT_TRUE(probed.opened);
    // The width of the source pictures: the conversion keeps the format and does not scale.
    EXPECT_EQ(probed.width, 1440);
    // The written file starts at the clip's in point and lasts as long as the clip (frames of the
    // process's video system; the fixture's pictures are 30000/1001 a second).
    const LVideoTimeSpan& span = clip.GetSpan();
    EXPECT_EQ(span.GetInPoint().GetFrameIndex(), 0);
    EXPECT_EQ(span.GetOutPoint().GetFrameIndex(), 15);
    const double seconds = static_cast<double>(span.GetOutPoint().GetMilliSec()) / 1000.0;
    // The span counts frames of the video system, not pictures of the fixture. At 25 frames a
    // second, for example, 15 frames last 0.6 s, in which the fixture shows 17.98 pictures. The
    // tolerance of 1.5 allows for a picture at either end of the cut.
    EXPECT_NEAR(probed.pictures, seconds * 30000.0 / 1001.0, 1.5);
    // Progress came from the conversion and ends complete.
    ASSERT_FALSE(job.values.empty());
    EXPECT_EQ(job.values.back(), kStageComplete);
    EXPECT_TRUE(std::is_sorted(job.values.begin(), job.values.end()));

}

TEST_F(CopierConversionTest, AnAbortDuringTheConversionStopsItWithoutACodeOrAFile) {
    // Starts after frame 0 as well, so that the clip has to be converted and is not simply copied.
    AddPart(3, 27);
    BurnDiscClipInfoList clips;
    ASSERT_TRUE(project.Walk(clips));
    AbortingJob aborting;
    // The abort is raised by the first progress report, so work has already begun when it must
    // stop; nothing half-finished may stay in the target folder.
    EXPECT_FALSE(Copy(aborting, clips));
    EXPECT_EQ(aborting.failure, 0);
    EXPECT_TRUE(fs::is_empty(m_folder));
}

} // namespace
} // namespace Velmora::Testing
