// The DVD project size and time model, the movie bit-rate search and our multiply-then-divide.
#include "AbstractDiscLayout.h"
#include "CapacityInformationCore.h"
#include "DvdContentsSizeCalculateVisitor.h"
#include "DvdInformationCaches.h"
#include "FlowTestSupport.h"
#include "MulDiv.h"
#include "PackageFakes.h"

#include "TestSupport/ScratchFolder.h"
#include "Utility/LWritingSetting.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace Velmora;
using Lines = std::vector<std::string>;

// Checks the arithmetic that predicts how large a disc project gets and how long it takes to make.
// Each model test fills an AbstractDiscLayout by hand, asks it for sizes or times and compares
// them with whole numbers, so a change in rounding or in the order of divisions shows up as a
// failure. The bit-rate tests run the same sizes backwards, from a space to the rate that fits.
// The chosen writing drive is static state that outlasts a test, so tests that depend on it set it
// themselves.
constexpr uint64_t kMovieMenu = 16075479;       // 15 s at the menu bit rate
// The three motion sizes share one rate: 8573589 bit/s times the seconds, divided by 8 and cut
// down. For 35 s that is 37509451.875, kept as 37509451.
constexpr uint64_t kLongMenu = 37509451;        // 35 s
constexpr uint64_t kPhotoMotionMenu = 32150958; // 30 s
constexpr uint64_t kStillMenu = 87500;
constexpr uint64_t kSmallPadding = 209715200;

// The product needs more than 32 bits: 0x7fffffff * 2 / 2 must come back unchanged. A zero divisor
// and a result that does not fit in 32 bits both answer -1. 7 * 3 / 2 is 10.5 and becomes 11,
// while -10.5 becomes -11.
TEST(SizeModelTest, MulDivRoundsHalfAwayFromZeroAndRefusesZero) {
    const int32_t cases[][4] = {
        {7, 3, 2, 11},
        {-7, 3, 2, -11},
        {7, -3, 2, -11},
        {1, 1, 3, 0},
        {2, 1, 3, 1},
        {5, 1, 0, -1},
        {0x7fffffff, 2, 2, 0x7fffffff},
        {0x7fffffff, 2, 1, -1},
        {300, 2997, 300, 2997},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MulDiv(c[0], c[1], c[2]), c[3]) << c[0] << " " << c[1] << " " << c[2];
    }
}

// The same menu type means different things per kind of menu: type 0 is a 15 s motion menu for
// movies but a still for photos and the top menu. Motion menus count twice in the extra size and
// stills once.
TEST(SizeModelTest, MenusTakeTheirSizeFromTheMenuType) {
    struct Case {
        int menuType;
        IMenu* (AbstractDiscLayout::*add)();
        uint64_t encode, disc;
    };
    const Case cases[] = {
        {0, &AbstractDiscLayout::AddMenuForMovie, kMovieMenu, 2 * kMovieMenu},
        {2, &AbstractDiscLayout::AddMenuForMovie, kLongMenu, 2 * kLongMenu},
        {1, &AbstractDiscLayout::AddMenuForMovie, kMovieMenu, 2 * kMovieMenu},
        {0, &AbstractDiscLayout::AddMenuForPhoto, kStillMenu, kStillMenu},
        {2, &AbstractDiscLayout::AddMenuForPhoto, kPhotoMotionMenu, 2 * kPhotoMotionMenu},
        {3, &AbstractDiscLayout::AddMenuForPhoto, kStillMenu, kStillMenu},
        {0, &AbstractDiscLayout::AddTopMenu, kStillMenu, kStillMenu},
        {2, &AbstractDiscLayout::AddTopMenu, kLongMenu, 2 * kLongMenu},
        {1, &AbstractDiscLayout::AddTopMenu, kMovieMenu, 2 * kMovieMenu},
    };
    for (const Case& c : cases) {
        // A fresh model per case keeps menus from adding up. Without a capacity source the padding
        // is the small one.
        AbstractDiscLayout model(nullptr);
        model.SetMenuType(c.menuType);
        (model.*c.add)();
        EXPECT_EQ(model.GetMenuSize(), c.encode) << c.menuType;
        EXPECT_EQ(model.GetExtraSize(), kSmallPadding + c.disc) << c.menuType;
    }
    EXPECT_EQ(AbstractDiscLayout::MenuBytes(30000), kPhotoMotionMenu);
}

TEST(SizeModelTest, BuildMenusGivesAMenuPerThreeFoldersAndPerSixChaptersOrStills) {
    // Groups are rounded up: 7 folders need 3 menus, 13 chapters need 3 and 6 need 1. A folder
    // with no chapters adds no chapter menu.
    AbstractDiscLayout movies(nullptr);
    const uint32_t chapters[] = {13, 6, 0, 0, 0, 0, 0};
    for (const uint32_t count : chapters) {
        movies.AddMovieFolder()->SetChapterCount(count);
    }
    movies.BuildMenus(0);
    // 3 folder menus, 3 + 1 chapter menus, and the top menu.
    EXPECT_EQ(movies.GetMenuCount(), 8u);
    EXPECT_EQ(movies.GetOpeningDuration(), 15000u);
    // The first term is the 15 s opening, which has the size of a 15 s motion menu but is not in
    // the menu count. The seven folder and chapter menus move; the top menu is a still.
    EXPECT_EQ(movies.GetMenuSize(), kMovieMenu + 7 * kMovieMenu + kStillMenu);

    AbstractDiscLayout photos(nullptr);
    photos.AddPhotoFolder()->SetStillCount(7);
    photos.AddPhotoFolder()->SetStillCount(150); // stored as 99
    photos.BuildMenus(0);
    // Two folders fit on one menu, and no top menu is counted above it. 7 stills need 2 menus, and
    // the stored 99 need 17.
    EXPECT_EQ(photos.GetMenuCount(), 1u + 2u + 17u);
    EXPECT_EQ(photos.GetMenuSize(), kMovieMenu + 20 * kStillMenu);
}

// The multiplexed rate is cut to whole bits before the time is applied, so the order of the
// divisions matters. 9256000 * 2048 / 2018 gives 9393601, and 60000 ms of that give 70452007
// bytes.
TEST(SizeModelTest, MovieSizesFollowTheRateLimitAndTheAudioMode) {
    AbstractDiscLayout model(nullptr);
    IMovieFolder* dv = model.AddMovieFolder();
    dv->AddPiece(1, 25000000, 60000, false);
    // Capped at 9000000 bit/s with 256000 bit/s of audio, 2048/2018 of multiplex.
    EXPECT_EQ(model.GetMovieSize(9000000, false), 70452007u);
    dv->RaiseAudioMode(1);
    // The audio mode can be raised but not lowered: after mode 1, asking for 0 leaves the 768000
    // bit/s in place.
    dv->RaiseAudioMode(0);
    EXPECT_EQ(model.GetMovieSize(9000000, false), (9000000ull + 768000) * 2048 / 2018 * 60000 / 8 / 1000);

    AbstractDiscLayout mpeg(nullptr);
    mpeg.AddMovieFolder()->AddPiece(5, 8000000, 60000, false);
    const uint64_t at = [](uint64_t rate) {
        return (rate + 256000) * 2048 / 2018 * 60000 / 8 / 1000;
    }(8000000);
    // With the flag false this piece keeps its own 8000000 bit/s even though the limit is 4000000.
    // With true it follows the limit.
    EXPECT_EQ(mpeg.GetMovieSize(4000000, false), at);
    EXPECT_EQ(mpeg.GetMovieSize(4000000, true), (4000000ull + 256000) * 2048 / 2018 * 60000 / 8 / 1000);
}

TEST(SizeModelTest, StillSizes) {
    AbstractDiscLayout model(nullptr);
    model.AddPhotoFolder()->AddFile(1000);
    ISlideShow* music = model.AddSlideShow();
    music->SetStillCount(3);
    music->SetDuration(10000);
    music->SetTransitionTime(2000);
    music->SetHasAudio(true);
    ISlideShow* single = model.AddSlideShow();
    single->SetStillCount(1);
    single->SetDuration(10000);
    // A negative duration must add nothing rather than wrap into a huge unsigned time.
    model.AddSlideShow()->SetDuration(-5); // no stills, no time
    // 8750000 bytes are what 10000 ms take at 7000000 bit/s.
    EXPECT_EQ(model.GetSlideShowSize(), 640000u + 3850000u + 8750000u);
    EXPECT_EQ(model.GetStillSize(), model.GetSlideShowSize());
    // The 1000 bytes of the photo file itself count only once this flag is set; the slide show
    // size does not include them.
    model.SetStillFileFlag(true);
    EXPECT_EQ(model.GetStillSize(), model.GetSlideShowSize() + 1000);
}

// The search goes down in steps of 100000 bit/s and takes the first rate whose movie size fits. An
// exact fit counts, so one byte less drops the answer from 8800000 to 8700000. Unlimited space
// stops at 9000000, and 0 means that no rate fits.
TEST(SizeModelTest, FindMovieBitRateStepsDownFromNineMegabit) {
    AbstractDiscLayout model(nullptr);
    model.AddMovieFolder()->AddPiece(0, 9000000, 600000, false);
    const uint64_t at88 = model.GetMovieSize(8800000, false);
    EXPECT_EQ(MovieBitrateCalculator::FindMovieBitRate(at88, false, model), 8800000u);
    EXPECT_EQ(MovieBitrateCalculator::FindMovieBitRate(at88 - 1, false, model), 8700000u);
    EXPECT_EQ(MovieBitrateCalculator::FindMovieBitRate(~0ull, false, model), 9000000u);
    EXPECT_EQ(MovieBitrateCalculator::FindMovieBitRate(0, false, model), 0u);
}

// The answer is held between 4000000 and 9000000 bit/s. For 180 minutes even the whole disc would
// give just 3481481 bit/s, so the lower limit is returned and the recording may not fit. A length
// under one second gets the upper limit.
TEST(SizeModelTest, CaptureBitRateFitsTheRecordingIntoTheSpace) {
    const uint64_t disc = 4700000000ull;
    EXPECT_EQ(MovieBitrateCalculator::GetCaptureBitRate(disc, 60 * 60000), 9000000u);
    EXPECT_EQ(MovieBitrateCalculator::GetCaptureBitRate(disc, 120 * 60000), 4697724u);
    EXPECT_EQ(MovieBitrateCalculator::GetCaptureBitRate(disc, 180 * 60000), 4000000u);
    EXPECT_EQ(MovieBitrateCalculator::GetCaptureBitRate(disc, 999), 9000000u);
    EXPECT_EQ(MovieBitrateCalculator::GetCaptureBitRate(1000, 60000), 4000000u);
}

std::string SizeMachineHive() {
    return std::string(std::getenv("VELMORA_REGISTRY_DIR")) + "/machine.reg";
}

// Caches with one writable drive (letter D) chosen as the writing drive.
struct WritingDrive {
    DvdInformationCaches caches;
    explicit WritingDrive(const LMediaInfo& medium, int32_t speed = 5540) {
        const FlowTest::ScriptedDrive drive{3, true, medium};
        caches.AddDriveInformation(FlowTest::DriveRecord(drive, medium));
        caches.SetWriteSpeed(speed);
        // Index 3 is letter D, counted from A as 0, and must match the index of the scripted drive
        // above.
        LWritingSetting::SetDriveIndexTemporary(0, 3);
    }
};

// 1418240 bytes count as one second at single speed and 5540 is four times that speed, hence the
// division by 4. 2000000000 bytes give 1410 s before the fixed extras: 1593 / 4 is 398. Very small
// DVD-R contents take longer than 1000000000 bytes do, 230 s against 196. A CD gives 0.
TEST(SizeModelTest, WritingTimeByMedium) {
    using M = LMediaInfo;
    struct Case {
        M::MEDIA_TYPE kind;
        bool doubleLayer;
        uint64_t bytes;
        bool format;
        uint32_t seconds;
    };
    const Case cases[] = {
        {M::MEDIA_TYPE_DVDMINUSR, false, 1000000000, false, 196},
        {M::MEDIA_TYPE_DVDMINUSR, false, 1000000000, true, 198},
        {M::MEDIA_TYPE_DVDMINUSR, false, 100000, false, 230},
        {M::MEDIA_TYPE_DVDMINUSR, false, 614400, false, 230},
        {M::MEDIA_TYPE_DVDPLUSR, false, 2000000000, false, (1410 + 100 + 83) / 4},
        {M::MEDIA_TYPE_DVDPLUSR, true, 2000000000, false, (1410 + 100 + 83) / 4},
        {M::MEDIA_TYPE_DVDRAM, false, 1418240 * 10, true, (23 + 10 + 6) / 4},
        {M::MEDIA_TYPE_CDMINUSR, false, 1000000000, false, 0},
    };
    for (const Case& c : cases) {
        WritingDrive drive(
            FlowTest::Medium(c.kind, M::MEDIA_READY, true, false, 8500000000LL, c.doubleLayer));
        EXPECT_EQ(AbstractDiscLayout::WritingTime(c.bytes, c.format, drive.caches), c.seconds)
            << c.kind << " " << c.bytes;
    }
    // A write speed of 0 must yield 0 s, not a division by zero.
    WritingDrive stopped(FlowTest::Medium(M::MEDIA_TYPE_DVDMINUSR), 0);
    EXPECT_EQ(AbstractDiscLayout::WritingTime(1000000000, false, stopped.caches), 0u);
}

TEST(SizeModelTest, WithoutAWriterDriveTheEstimateCountsNoWritingTime) {
    LWritingSetting::SetDriveIndexTemporary(0, 3);
    DvdInformationCaches none;
    // No menus are added, so the extra size is the 209715200 bytes of padding. With 70452007 movie
    // bytes this makes the 280167207 used below.
    AbstractDiscLayout model(nullptr);
    IMovieFolder* folder = model.AddMovieFolder();
    folder->AddPiece(1, 25000000, 60000, true);
    const FlowTest::LogTail tail;
    // Starts at -1 so that the 126 s of the piece added with true are seen to be written here.
    int flagged = -1;
    // Movie 8 + 126 s; extra and movie bytes give floor(280167207 / 10 / 1 MiB) = 26 s.
    EXPECT_EQ(model.EstimateTime(false, false, true, flagged, none), 134u + 26u + 100u);
    EXPECT_EQ(flagged, 126);
    EXPECT_EQ(tail.Lines("EstimateTime"), (Lines{"EstimateTime: fit to disc:no, TMPEGEnc: no, format: yes"}));
    EXPECT_EQ(tail.Lines("Estimation for writing"), (Lines{"Estimation for writing : no writer drive"}));
    EXPECT_EQ(tail.Lines("Estimation for creating movie"),
              (Lines{"Estimation for creating movie : 0:02:14"}));
    EXPECT_EQ(tail.Lines("MovieFolder - video"),
              (Lines{"MovieFolder - video(bitrate:25000000, 1min, 187500000bytes):  0:02:06"}));
    EXPECT_EQ(tail.Lines("Total estimation time"), (Lines{"Total estimation time : 0:04:20"}));
}

// Both discs are described as double-layer, so it is the capacity that selects 500 MiB or 200 MiB
// of padding.
TEST(SizeModelTest, PaddingGrowsOnALargeDisc) {
    FlowTest::FakePackages packages;
    ControllerManager controllers(packages.Factories());
    CapacityInformationCore capacity(controllers);
    LWritingSetting::SetDriveIndexTemporary(0, 3);
    const auto withDisc = [&](int64_t bytes) {
        // The old drive record has to go first, or the model could still see the previous disc.
        controllers.GetDvdInformationCaches().Clear();
        const LMediaInfo medium = FlowTest::Medium(LMediaInfo::MEDIA_TYPE_DVDPLUSR, LMediaInfo::MEDIA_READY,
                                                   true, false, bytes, true);
        controllers.GetDvdInformationCaches().AddDriveInformation(
            FlowTest::DriveRecord(FlowTest::ScriptedDrive{3, true, medium}, medium));
    };
    withDisc(8500000000LL);
    EXPECT_EQ(AbstractDiscLayout(&capacity).GetExtraSize(), 524288000u);
    withDisc(4700000000LL);
    EXPECT_EQ(AbstractDiscLayout(&capacity).GetExtraSize(), kSmallPadding);
    withDisc(8500000000LL);
    // The registry value is in MiB and replaces the computed padding: 0x12c is 300, which wins
    // over the 500 MiB of the large disc. A model made after the write picks it up.
    TestSupport::WriteFileBytes(SizeMachineHive(),
                                "REGEDIT4\n\n[Software\\Kovo Corporation\\Reelcraft 2\\2.4\\General]\n"
                                "\"DvdPadding\"=dword:0000012c\n\n");
    EXPECT_EQ(AbstractDiscLayout(&capacity).GetExtraSize(), 300u * 1048576u);
    // The hive is shared through the environment, so a file left behind would change the padding
    // in later tests.
    std::remove(SizeMachineHive().c_str());
}

} // namespace
