// The estimators of capture and of the automatic mode: the capture-minutes tables, the DVD a list of
// movies will become, the capture-type decision and the work space of collected sources.
#include "AbstractDiscLayout.h"
#include "CapacityInformationCore.h"
#include "ControllerManager.h"
#include "DvdInformationCaches.h"
#include "EasyrunStages.h"
#include "Estimators.h"
#include "PackageFakes.h"
#include "WorkflowFixtures.h"

#include "CoreKit/Exceptions.h"
#include "ModelDoubles/FakeAssetItem.h"
#include "CoreKit/LFile.h"
#include "TestSupport/ScratchFolder.h"
#include "Utility/LVideoIndexInfo.h"
#include "Utility/LVideoSource.h"
#include "Utility/LVideoSourceList.h"
#include "Utility/LVideoTime.h"
#include "Utility/LWritingSetting.h"
#include "os/Text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Velmora;
using M = LMediaInfo;

// Works out, with hand-checked numbers, how many minutes fit on a disc, how a list of movies is
// cut into folders, pieces and chapters, which capture type a given work space allows, and how
// much space collected sources need. Most tests build movies with Movie() and pass them to
// estimators that run on a ControllerManager made from fake packages. Two things are shared beyond
// a single test: the video system, set through a static call, and the settings file at
// MachineHive(), which a test that writes it removes again. Decision recomputes the capture
// thresholds on its own, so the answers can be probed one byte either side of them.
constexpr uint32_t kWriter = 4;

// A movie that no prober can open (an empty file in the scratch folder), so its own length counts.
LVideoSource Movie(long long ms, const char* name = "movie.avi") {
    // The scratch folder comes from TMPDIR, so that variable has to be set before a movie is
    // built. The name matters to some tests: one refuses a movie by its file name and another
    // depends on the extension.
    const std::string path = std::string(std::getenv("TMPDIR")) + "/" + name;
    LVideoSource movie(LFile(LString(Os::Utf8ToUtf16(path).c_str()), 0), false);
    movie.SetDurationMilliSec(ms);
    return movie;
}

using FlowTest::MachineHive;

// Gives each test its own fake packages and a controller manager built from them, so a disc
// inserted or a rule set on a fake belongs to that test's manager.
struct Estimators : ::testing::Test {
    // Declared before controllers, so it is destroyed after it; the manager is built from
    // factories that these packages hand out.
    FlowTest::FakePackages packages;
    std::unique_ptr<ControllerManager> controllers;

    void SetUp() override {
        // Set before the manager is built. Tests outside this fixture that work with movies make
        // the same call themselves.
        LVideoTime::SetVideoSystem(VS_PAL);
        controllers = std::make_unique<ControllerManager>(packages.Factories());
    }
    // A blank disc of `capacity` bytes in the writing drive.
    void InsertDisc(int64_t capacity, M::MEDIA_TYPE kind) {
        // The last flag is true above 5000000000 bytes, so the 8540000000-byte disc used below is
        // marked as a large one, while a 4700000000-byte disc would not be.
        const FlowTest::ScriptedDrive drive{kWriter, true, FlowTest::Medium(kind, M::MEDIA_READY, true, false, capacity, capacity > 5000000000LL)};
        controllers->GetDvdInformationCaches().AddDriveInformation(FlowTest::DriveRecord(drive, drive.medium));
        // Points the writing drive at the one just recorded; the cache entry alone does not say
        // which drive is meant for writing.
        LWritingSetting::SetDriveIndexTemporary(0, kWriter);
    }
    // Flattens the pieces of one folder into a plain list of lengths in milliseconds, in the order
    // of the folder's categories and of the pieces within each, so a whole cut can be compared at
    // once.
    std::vector<uint32_t> Pieces(const ContentsEstimator& estimator, size_t folder = 0) {
        std::vector<uint32_t> durations;
        for (const auto& [category, pieces] : estimator.GetModel().GetMovieFolder(folder).Pieces()) {
            for (const auto& piece : pieces) {
                durations.push_back(piece.durationMs);
            }
        }
        return durations;
    }
};

// Each band is probed at its lower bound and one bit per second below it, since the bound itself
// belongs to the upper band. The two tables step at different rates: at 7999999 a camcorder gets
// 90 minutes but analog 60, and only from 6999999 down does analog also reach 90.
TEST(CaptureMinutesTest, TheTablesFollowTheRateBandsAndDoubleOnALargeDisc) {
    struct Band {
        uint32_t rate;
        int camcorder, analog;
    };
    const Band bands[] = {
        {9000000, 50, 50},  {20000000, 50, 50}, {8999999, 60, 60},  {8000000, 60, 60},  {7999999, 90, 60},
        {7000000, 90, 60},  {6999999, 90, 90},  {6000000, 90, 90},  {5999999, 120, 90}, {5000000, 120, 90},
        {4999999, 120, 120}, {3500000, 120, 120}, {3499999, 120, 180}, {0, 120, 180},
    };
    for (const Band& band : bands) {
        SCOPED_TRACE(band.rate);
        EXPECT_EQ(CaptureLengthCalculator::CamcorderMinutes(band.rate, false), band.camcorder);
        EXPECT_EQ(CaptureLengthCalculator::AnalogMinutes(band.rate, false), band.analog);
        EXPECT_EQ(CaptureLengthCalculator::CamcorderMinutes(band.rate, true), 2 * band.camcorder);
        EXPECT_EQ(CaptureLengthCalculator::AnalogMinutes(band.rate, true), 2 * band.analog);
    }
}

// With no disc recorded the single-size tables apply, 90 and 180 minutes. Once the large disc is
// in the writing drive the same rates give 180 and 360. A new calculator is made for each
// question, so each answer reflects the drive at that moment.
TEST_F(Estimators, TheCalculatorAsksTheDiscInTheWritingDrive) {
    EXPECT_EQ(CaptureLengthCalculator(*controllers).GetCamcorderCaptureMinutes(6000000), 90);
    EXPECT_EQ(CaptureLengthCalculator(*controllers).GetAnalogCaptureMinutes(3000000), 180);
    InsertDisc(8540000000LL, M::MEDIA_TYPE_DVDPLUSR);
    EXPECT_EQ(CaptureLengthCalculator(*controllers).GetCamcorderCaptureMinutes(6000000), 180);
    EXPECT_EQ(CaptureLengthCalculator(*controllers).GetAnalogCaptureMinutes(3000000), 360);
}

TEST_F(Estimators, AMovieWithoutInPointsIsCutEveryTenMinutes) {
    CapacityInformationCore capacity(*controllers);
    ILClipKeeper& clips = controllers->GetClipKeeper();
    {
        const ContentsEstimator estimator(LVideoSourceList(Movie(95 * 60000)), capacity, clips);
        // 95 minutes is nine full intervals of 600000 ms and a remainder of 300000 ms, which
        // becomes a shorter tenth piece. Here each piece also counts as a chapter.
        std::vector<uint32_t> expected(9, 600000);
        expected.push_back(300000);
        ASSERT_EQ(estimator.GetModel().GetMovieFolderCount(), 1u);
        EXPECT_EQ(Pieces(estimator), expected);
        EXPECT_EQ(estimator.GetModel().GetMovieFolder(0).GetChapterCount(), 10u);
    }
    {
        // The second boundary would fall on the end itself and is not made.
        const ContentsEstimator estimator(LVideoSourceList(Movie(20 * 60000)), capacity, clips);
        EXPECT_EQ(Pieces(estimator), (std::vector<uint32_t>{600000, 600000}));
        EXPECT_EQ(estimator.GetModel().GetMovieFolder(0).GetChapterCount(), 2u);
    }
    // The interval of the setting; 0 counts as the default rather than a boundary at every instant.
    for (const auto& [interval, pieces] : std::vector<std::pair<std::string, size_t>>{{"000493e0", 4}, {"00000000", 2}}) {
        SCOPED_TRACE(interval);
        // The estimator is built after the file is written, so it sees this interval. The dword is
        // hexadecimal milliseconds: 000493e0 is 300000, five minutes, which cuts 20 minutes into 4
        // pieces, while 0 falls back to ten minutes and gives 2.
        TestSupport::WriteFileBytes(MachineHive(),
                                    "REGEDIT4\n\n[Software\\Kovo Corporation\\Reelcraft 2\\2.4\\General]\n"
                                    "\"CutDivideInterval\"=dword:" + interval + "\n\n");
        const ContentsEstimator estimator(LVideoSourceList(Movie(20 * 60000)), capacity, clips);
        EXPECT_EQ(Pieces(estimator).size(), pieces);
    }
    // Left in place, the last interval written would be read by later tests that expect the
    // default.
    std::remove(MachineHive().c_str());
}

TEST_F(Estimators, InPointsCutTheMovieAndSuperChaptersCount) {
    CapacityInformationCore capacity(*controllers);
    LVideoSource movie = Movie(30 * 60000);
    // In-points at 0, 5 min (super chapter), 12 min and at the very end.
    movie.SetInPointInfo(LVideoIndexInfo(LVideoTime(0), LString(), false, LAudioFormat::AM_STEREO));
    movie.SetInPointInfo(LVideoIndexInfo(LVideoTime(300000), LString(), true, LAudioFormat::AM_STEREO));
    movie.SetInPointInfo(LVideoIndexInfo(LVideoTime(720000), LString(), false, LAudioFormat::AM_STEREO));
    movie.SetInPointInfo(LVideoIndexInfo(LVideoTime(1800000), LString(), false, LAudioFormat::AM_STEREO));
    // The pieces are the gaps between neighbouring points, with the movie's start and end added:
    // 300000 - 0, 720000 - 300000, 1800000 - 720000. Points on the start or the end are kept and
    // give the empty pieces, so the five lengths still add up to 1800000.
    const ContentsEstimator estimator(LVideoSourceList(movie), capacity, controllers->GetClipKeeper());
    // A first piece of 0 ms and a last one of 0 ms.
    EXPECT_EQ(Pieces(estimator), (std::vector<uint32_t>{0, 300000, 420000, 1080000, 0}));
    // Only the in-point flagged as a super chapter opens a further chapter, so five pieces make
    // two chapters.
    EXPECT_EQ(estimator.GetModel().GetMovieFolder(0).GetChapterCount(), 2u);

    // An in-point before the one before it gives a piece of 0 ms, never a wrapped-around length.
    LVideoSource backwards = Movie(30 * 60000);
    backwards.SetInPointInfo(LVideoIndexInfo(LVideoTime(600000), LString(), false, LAudioFormat::AM_STEREO));
    backwards.SetInPointInfo(LVideoIndexInfo(LVideoTime(300000), LString(), false, LAudioFormat::AM_STEREO));
    const ContentsEstimator reordered(LVideoSourceList(backwards), capacity, controllers->GetClipKeeper());
    // The last piece is measured from the later-listed point, 1800000 - 300000 = 1500000. The
    // lengths therefore add up to 2100000, more than the movie itself.
    EXPECT_EQ(Pieces(reordered), (std::vector<uint32_t>{600000, 0, 1500000}));
}

TEST_F(Estimators, MoviesTheMovieManagerRefusesAreCountedAndAnEmptyListIsRefused) {
    CapacityInformationCore capacity(*controllers);
    // The result is dropped on purpose: the keeper is requested first, and then its fake is
    // reached through packages.clips to be given a rule.
    controllers->GetClipKeeper();
    packages.clips->accepts = [](const LVideoSource& movie) {
        return movie.GetSourceFile().GetFileName() != LString(u"b.avi");
    };
    LVideoSourceList movies;
    movies.AddVideoSource(Movie(60000, "a.avi"));
    movies.AddVideoSource(Movie(60000, "b.avi"));
    movies.AddVideoSource(Movie(0, "c.avi"));
    const ContentsEstimator estimator(movies, capacity, controllers->GetClipKeeper());
    EXPECT_EQ(estimator.GetNotAcceptedCount(), 1u);
    // The movie of no length has no folder.
    EXPECT_EQ(estimator.GetModel().GetMovieFolderCount(), 2u);
    // A refused movie still gets its folder and is only marked: folder 1 is b.avi with the flag
    // set, folder 0 is a.avi without it.
    EXPECT_TRUE(estimator.GetModel().GetMovieFolder(1).Pieces().begin()->second.front().flag);
    EXPECT_FALSE(estimator.GetModel().GetMovieFolder(0).Pieces().begin()->second.front().flag);
    EXPECT_GE(estimator.GetMovieBitRate(capacity.GetDiscCapacity()), 4000000u);
    EXPECT_TRUE(estimator.IsBitRateSufficient(capacity.GetDiscCapacity()));
    // 1000 bytes spread over two minutes is under 70 bits per second. The rate returned is still
    // held at 4000000, so a caller has to ask IsBitRateSufficient to learn that the movies do not
    // fit.
    EXPECT_FALSE(estimator.IsBitRateSufficient(1000));
    EXPECT_EQ(estimator.GetMovieBitRate(1000), 4000000u);

    try {
        ContentsEstimator empty(LVideoSourceList(), capacity, controllers->GetClipKeeper());
        ADD_FAILURE() << "an empty list was taken";
    } catch (const IllegalArgumentException& e) {
        // The message names the place that threw, so the test also proves that the refusal comes
        // from the constructor itself.
        EXPECT_EQ(std::string(e.what()), "ContentsEstimator::ContentsEstimator");
    }
}

// A media registry whose every movie spans 0 to 100 s, and that counts what it registers and removes.
struct SpanningItems : FlowTest::FakeAssetItems {
    using FakeAssetItems::FakeAssetItems;
    std::shared_ptr<ILAssetItem> RegisterVideo(const LFile&) override {
        ++registered;
        return std::make_shared<Testing::FakeAssetItem>(u"/m/movie.avi", 0, 100000);
    }
    void RemoveItem(unsigned long) override { ++removed; }
    int registered = 0;
    int removed = 0;
};

TEST(BilingualTest, AMovieWithAQuarterOfItsFramesBilingualIsBilingualAtTheDefaultThreshold) {
    LVideoTime::SetVideoSystem(VS_PAL);
    FlowTest::FakePackages packages;
    PackageFactories factories = packages.Factories();
    SpanningItems* items = nullptr;
    // The manager creates its own registry through this factory. The raw pointer is kept only to
    // read the counters, and stays null until the factory has run.
    factories.assetItems = [&] { return items = new SpanningItems(packages.log, "assetitems"); };
    ControllerManager controllers(std::move(factories));
    CapacityInformationCore capacity(controllers);
    const ContentsEstimator estimator(LVideoSourceList(Movie(100000)), capacity, controllers.GetClipKeeper());
    // In-points: stereo from 0, bilingual from `from` to `to`, stereo again after it.
    auto movie = [](long long from, long long to) {
        LVideoSource source = Movie(100000);
        source.SetInPointInfo(LVideoIndexInfo(LVideoTime(0), LString(), false, LAudioFormat::AM_STEREO));
        source.SetInPointInfo(
            LVideoIndexInfo(LVideoTime(from), LString(), false, static_cast<LAudioFormat::AUDIO_MODE>(2)));
        source.SetInPointInfo(LVideoIndexInfo(LVideoTime(to), LString(), false, LAudioFormat::AM_STEREO));
        return source;
    };
    // 25 of 100 seconds are bilingual here and 19 in the next case, so the default threshold lies
    // above 19 and at or below 25 per cent.
    EXPECT_TRUE(estimator.IsBilingual(movie(50000, 75000)));
    EXPECT_FALSE(estimator.IsBilingual(movie(50000, 69000)));
    EXPECT_EQ(items->registered, 2);
    // Each look registers the movie to learn its span and has to remove it again, so both counters
    // must agree.
    EXPECT_EQ(items->removed, 2);
    // A movie already marked needs no look; one without in-points is never bilingual.
    LVideoSource marked = Movie(100000);
    marked.SetBilingual(true);
    EXPECT_TRUE(estimator.IsBilingual(marked));
    EXPECT_FALSE(estimator.IsBilingual(Movie(100000)));
    EXPECT_EQ(items->registered, 2);
}

// The capture-type decision for a tape of S seconds at the capture bit rate R: M = (R + 448000) / 8 x S.
struct Decision {
    CaptureTypeQuestion question;
    uint64_t seconds = 0;
    uint64_t rate = 0;
    uint64_t converted = 0;

    explicit Decision(uint32_t lengthMs, uint32_t points = 4) {
        question.lengthMs = lengthMs;
        question.points = points;
        question.extraBytes = 60000000;
        question.discCapacity = 4700000000ULL;
        question.deviceFlags = 1;
        seconds = lengthMs / 1000;
        // Unlimited space has to be set before the first question, so that the rate is not
        // influenced by a refusal for lack of room.
        question.workSpace = ~uint64_t{0};
        rate = DecideCaptureType(question).bitRate;
        // The division comes first, so the byte rate is rounded down to whole bytes before it is
        // multiplied by the seconds.
        converted = (rate + 448000) / 8 * seconds;
    }
    // The floor 3587075128 equals 900 x 3985600 + 35128, which is Direct()'s first two terms for a
    // tape of 900 seconds with one point.
    uint64_t Reserve() const { return converted + std::max<uint64_t>(converted, 3587075128ULL) + 1000000000ULL; }
    uint64_t Direct() const { return seconds * 3985600 + question.points * 35128ULL + converted + 1000000000ULL; }
    // Changes to question made by a test stay in force for later calls, but rate and converted
    // keep their values from construction.
    CaptureTypeAnswer At(uint64_t workSpace) {
        question.workSpace = workSpace;
        return DecideCaptureType(question);
    }
};

TEST(CaptureTypeTest, TheWorkSpaceDecidesBetweenConvertingBatchAndRefusing) {
    for (const uint32_t lengthMs : {600000u, 3600000u, 7200000u}) {
        SCOPED_TRACE(lengthMs);
        Decision d(lengthMs);
        ASSERT_GT(d.rate, 0u);
        // The sum M + max(M, 3587075128) + 1e9 above the free space: refused, asking for that sum.
        CaptureTypeAnswer answer = d.At(d.Reserve() - 1);
        EXPECT_EQ(answer.result, 3);
        EXPECT_EQ(answer.neededBytes, d.Reserve());
        // Within it: convert when the DV files fit too, else batch at the batch bit rate.
        answer = d.At(std::max(d.Reserve(), d.Direct()));
        EXPECT_EQ(answer.result, 0);
        EXPECT_FALSE(answer.batchBitRate);
        // For 600 seconds the DV files take 600 x 3985600 + 4 x 35128 = 2391500512 bytes, below
        // the floor in Reserve(), so no work space leads to batch and the case is skipped.
        if (d.Direct() > d.Reserve()) {
            answer = d.At(d.Direct() - 1);
            EXPECT_EQ(answer.result, 1);
            EXPECT_TRUE(answer.batchBitRate);
        }
        // Checks the last answer given, so where the batch case ran, its disc size too must follow
        // from the capture rate and not from the batch rate.
        EXPECT_EQ(answer.discBytes, d.question.extraBytes + d.rate * d.seconds / 8);
    }
    // Forced batch capture with a device that can do it; a device that cannot converts.
    Decision forced(3600000);
    forced.question.batchForced = true;
    forced.question.deviceFlags = 1 | 8;
    EXPECT_EQ(forced.At(~uint64_t{0}).result, 1);
    forced.question.deviceFlags = 1;
    EXPECT_EQ(forced.At(~uint64_t{0}).result, 0);
}

TEST(CaptureTypeTest, MenusAndStillsLargerThanTheDiscLeaveNoRoomRatherThanWrapping) {
    Decision d(3600000);
    // One byte more than the disc holds: an unsigned subtraction would give an enormous free space
    // instead of none.
    d.question.extraBytes = d.question.discCapacity + 1;
    const CaptureTypeAnswer answer = d.At(~uint64_t{0});
    EXPECT_EQ(answer.result, 4);
    EXPECT_EQ(answer.discBytes, 0u);
}

TEST(CaptureTypeTest, TheBatchSettingIsReadFromTheCaptureKey) {
    EXPECT_FALSE(IsBatchCaptureForced());
    TestSupport::WriteFileBytes(MachineHive(),
                                "REGEDIT4\n\n[Software\\Kovo Corporation\\Reelcraft 2\\2.4\\CamcorderIntake]\n"
                                "\"AlwaysBatchCapture\"=dword:00000001\n\n");
    EXPECT_TRUE(IsBatchCaptureForced());
    TestSupport::WriteFileBytes(MachineHive(),
                                "REGEDIT4\n\n[Software\\Kovo Corporation\\Reelcraft 2\\2.4\\CamcorderIntake]\n"
                                "\"AlwaysBatchCapture\"=dword:00000002\n\n");
    // The value 2 does not count as set. The answer also changes between calls, so the setting is
    // read anew each time.
    EXPECT_FALSE(IsBatchCaptureForced());
    std::remove(MachineHive().c_str());
}

TEST(EasyrunEstimateTest, TheConvertSecondsOfAnHourOfAnalogCapture) {
    // 3600000 / 7500 = 480, 3600000 / 4918 = 732 (not 731), and 600 seconds of menus and writing set-up.
    EXPECT_EQ(StageEasyrun::ConvertSeconds(0, 3600000, 7500, 4918), 480u + 732u + 600u);
    // The first argument is added as seconds, 51 here. 3600000 / 476 is 7563.03 and counts as
    // 7563, which makes 10214 in all.
    EXPECT_EQ(StageEasyrun::ConvertSeconds(17 * 3, 3600000, 476, 1800), 51u + 7563u + 2000u + 600u);
}

TEST(WorkSpaceTest, CollectedSourcesNeedSixGibibytesAndOneMoreForARecording) {
    LVideoTime::SetVideoSystem(VS_PAL);
    constexpr uint64_t GiB = 1073741824ULL;
    LVideoSourceList plain(Movie(60000, "a.mpg"));
    EXPECT_EQ(WorkSpaceForSources(plain, false), 6 * GiB);
    // The flag raises the need from 6 to 12 GiB for the same list.
    EXPECT_EQ(WorkSpaceForSources(plain, true), 12 * GiB);
    plain.AddVideoSource(Movie(60000, "b.dvr-ms"));
    // The added .dvr-ms file is the recording that costs one more GiB.
    EXPECT_EQ(WorkSpaceForSources(plain, false), 7 * GiB);
}

} // namespace
