// The movie check: the known picture formats, the refusal codes and the video-system switch.
#include "ClipKeeperDoubles.h"
#include "MovieSourceRegistrar.h"

#include "ClipKeeper/ClipKeeperCommandId.h"
#include "ClipKeeper/ILClipKeeper.h"
#include "ClipKeeper/LClipKeeperCommandResult.h"

#include "CoreKit/LErrorFileList.h"
#include "DiscLayoutInterface/ILDvdStructManager.h"
#include "DiscLayout/ILStructDvd.h"
#include "Utility/LAudioFormat.h"
#include "Utility/LResolutionSet.h"
#include "Utility/LVideoFormat.h"
#include "Utility/LVideoSource.h"
#include "Utility/LVideoSourceList.h"

#include <gtest/gtest.h>

#include <optional>
#include <thread>
#include <vector>

namespace Velmora::Testing {
namespace {

// One movie picture and the video system it should be recognised as; VS_UNKNOWN means that no
// known set matches.
struct PictureCase {
    const char* what;
    int codec;
    unsigned width;
    unsigned height;
    unsigned aspectX;
    unsigned aspectY;
    // In hundredths of a frame per second: 2997 is 29.97 and 2500 is 25.
    unsigned frameRate;
    // The cases treat 1 and 2 as interlaced, top or bottom field first, while 0 and 3 pass as
    // progressive.
    int scanCode;
    VIDEO_SYSTEM expected;
};

// Printed by its name in the listed test names, which are then the same from run to run (GoogleTest
// would print the case's bytes, pointers and padding among them).
void PrintTo(const PictureCase& c, std::ostream* out) {
    *out << c.what;
}

// The rows expected as unknown are mostly near misses of an accepted one. An aspect of 8:6 equals
// 4:3 as a ratio but is refused because the parts are compared one by one, and 720x480 is refused
// at 2500 because that rate belongs to the other system.
const PictureCase kPictureCases[] = {
    {"SIF MPEG-2 class progressive", LVideoFormat::VC_MPEG2_PS, 352, 240, 4, 3, 2997, 0, VS_NTSC},
    {"SIF MPEG-1", LVideoFormat::VC_MPEG1_PS, 352, 240, 4, 3, 2997, 0, VS_NTSC},
    {"SIF MPEG-1 elementary", LVideoFormat::VC_MPEG1_ES, 352, 240, 4, 3, 2997, 0, VS_NTSC},
    {"SIF interlaced top first", LVideoFormat::VC_MPEG2_PS, 352, 240, 4, 3, 2997, 1, VS_UNKNOWN},
    {"SIF MPEG-1 interlaced bottom first", LVideoFormat::VC_MPEG1_PS, 352, 240, 4, 3, 2997, 2, VS_UNKNOWN},
    {"SIF marked progressive", LVideoFormat::VC_MPEG1_PS, 352, 240, 4, 3, 2997, 3, VS_NTSC},
    {"full D1 interlaced", LVideoFormat::VC_MPEG2_PS, 720, 480, 4, 3, 2997, 1, VS_NTSC},
    {"full D1 wide DV", LVideoFormat::VC_DV_AVI, 720, 480, 16, 9, 2997, 2, VS_NTSC},
    {"HDV 1080i60", LVideoFormat::VC_MPEG2_TS, 1440, 1080, 16, 9, 2997, 1, VS_NTSC},
    {"PAL D1 raw DV", LVideoFormat::VC_RAW_DV, 720, 576, 4, 3, 2500, 0, VS_PAL},
    {"PAL SIF MPEG-1", LVideoFormat::VC_MPEG1_PS, 352, 288, 4, 3, 2500, 0, VS_PAL},
    {"PAL cropped wide elementary", LVideoFormat::VC_MPEG2_ES, 704, 576, 16, 9, 2500, 0, VS_PAL},
    {"aspect parts compared exactly", LVideoFormat::VC_MPEG2_PS, 720, 480, 8, 6, 2997, 0, VS_UNKNOWN},
    {"frame rate of the other system", LVideoFormat::VC_MPEG2_PS, 720, 480, 4, 3, 2500, 0, VS_UNKNOWN},
    {"MPEG-1 at D1 size", LVideoFormat::VC_MPEG1_PS, 720, 480, 4, 3, 2997, 0, VS_UNKNOWN},
    {"engine kind 4", LVideoFormat::VC_ENGINE_KIND4, 720, 480, 4, 3, 2997, 0, VS_UNKNOWN},
    {"Windows Media video", LVideoFormat::VC_WMV, 720, 480, 4, 3, 2997, 0, VS_UNKNOWN},
    {"size of no set", LVideoFormat::VC_MPEG2_PS, 640, 480, 4, 3, 2997, 0, VS_UNKNOWN},
};

class PictureFormatTest : public ::testing::TestWithParam<PictureCase> {
protected:
    // The video system is static and shared by all tests in the process, so it is set before each
    // case. The PAL rows must be recognised although NTSC is current, which shows that the answer
    // comes from the format.
    void SetUp() override { LVideoTime::SetVideoSystem(VS_NTSC); }
};

TEST_P(PictureFormatTest, VideoSystemIsThatOfTheFirstMatchingSet) {
    const PictureCase& c = GetParam();
    LVideoFormat format = MovieFormat(c.codec, c.width, c.height, c.aspectX, c.aspectY, c.frameRate, 5000);
    // MovieFormat takes no scan code, so it is filled in afterwards.
    format.scanCode = c.scanCode;
    EXPECT_EQ(MovieSourceRegistrar::VideoSystemOfFormat(format), c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(KnownSets, PictureFormatTest, ::testing::ValuesIn(kPictureCases),
                         [](const ::testing::TestParamInfo<PictureCase>& info) {
                             // GoogleTest needs a unique name for every case, so two rows must not
                             // have descriptions that lead to the same one.
                             return CaseName(info.param.what);
                         });

TEST(PictureFormatSets, SifMatchesTheSetOfItsCodecClassOnlyAndOnlyProgressive) {
    LVideoTime::SetVideoSystem(VS_NTSC);
    // The two formats agree in size, aspect ratio and frame rate. Only the codec can decide which
    // of the two sets matches.
    LVideoFormat mpeg2 = MovieFormat(LVideoFormat::VC_MPEG2_PS, 352, 240, 4, 3, 2997, 5000);
    LVideoFormat mpeg1 = MovieFormat(LVideoFormat::VC_MPEG1_PS, 352, 240, 4, 3, 2997, 5000);
    const LResolutionSet& sif = LResolutionSet::MPEG2_NTSC_PROGRESSIVE_SIF_NORMAL;
    const LResolutionSet& sif1 = LResolutionSet::MPEG1_NTSC_NORMAL;
    EXPECT_TRUE(MovieSourceRegistrar::MatchesPictureFormat(mpeg2, sif));
    EXPECT_FALSE(MovieSourceRegistrar::MatchesPictureFormat(mpeg2, sif1));
    EXPECT_TRUE(MovieSourceRegistrar::MatchesPictureFormat(mpeg1, sif1));
    EXPECT_FALSE(MovieSourceRegistrar::MatchesPictureFormat(mpeg1, sif));
    // Each format is tried against the set it has just matched, so the scan code alone causes the
    // refusal.
    for (int interlaced : {1, 2}) {
        mpeg2.scanCode = interlaced;
        mpeg1.scanCode = interlaced;
        EXPECT_FALSE(MovieSourceRegistrar::MatchesPictureFormat(mpeg2, sif));
        EXPECT_FALSE(MovieSourceRegistrar::MatchesPictureFormat(mpeg1, sif1));
    }
    LVideoFormat full = MovieFormat(LVideoFormat::VC_MPEG2_PS, 720, 480, 4, 3, 2997, 5000);
    // The progressive rule belongs to the SIF sets: at full size the same interlaced code is
    // accepted.
    full.scanCode = 1;
    EXPECT_TRUE(MovieSourceRegistrar::MatchesPictureFormat(full, LResolutionSet::MPEG2_NTSC_FULL_NORMAL));
}

TEST(PictureFormatSets, TheTableIsBuiltOnceWhenManyThreadsCheckFirst) {
    LVideoTime::SetVideoSystem(VS_NTSC);
    const LVideoFormat pal = MovieFormat(LVideoFormat::VC_MPEG1_PS, 352, 288, 4, 3, 2500, 5000);
    // Starts with a value that differs from the expected one, so a thread that wrote nothing would
    // be noticed. The size is fixed before the threads start, because growing the vector would
    // move the elements they write to.
    std::vector<VIDEO_SYSTEM> answers(8, VS_UNKNOWN);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < answers.size(); ++i) {
        // The index is captured by value, since the loop goes on changing it while the thread
        // runs. Each thread writes only its own element, so no lock is needed.
        threads.emplace_back([&, i] { answers[i] = MovieSourceRegistrar::VideoSystemOfFormat(pal); });
    }
    for (std::thread& thread : threads) {
        // All threads are joined before the answers are read, which makes their writes visible
        // here.
        thread.join();
    }
    for (VIDEO_SYSTEM answer : answers) {
        EXPECT_EQ(answer, VS_PAL);
    }
}

// What a movie's two files give when registered: a format of a duration, no format, or no item.
struct FileCase {
    // Item is a file registered with a format, NoFormat one registered with a null format, and
    // NoItem one the registry is never told about.
    enum Kind { Item, NoFormat, NoItem };
    Kind kind = Item;
    // The default is well above the one-second limit, so a case is too short only where it says
    // so.
    long long durationMs = 5000;
    long long durationFrames = -1; // when set, the duration in frames instead
};

// Describes a movie by its two files and the code it should be refused with. Only the width of the
// picture varies: 720 belongs to a known format and 640 does not.
struct RefusalCase {
    const char* what;
    FileCase video;
    FileCase audio;
    int codec;
    unsigned width;
    // Where a movie has no usable format, this mostly decides between the plain refusal code and
    // the transcoding one. The table also has cases where it makes no difference.
    bool transcodable;
    std::optional<int> code; // empty: accepted
};

void PrintTo(const RefusalCase& c, std::ostream* out) {
    *out << c.what;
}

constexpr int kDv = LVideoFormat::VC_RAW_DV;
// The codec that is refused as such. The display name check at the end of the test recognises
// those cases by it.
constexpr int kWm = LVideoFormat::VC_WM_MPEG2;
constexpr FileCase kGood{};
constexpr FileCase kNoFormat{FileCase::NoFormat};
constexpr FileCase kNoItem{FileCase::NoItem};
// One second is 25 frames under PAL.
constexpr FileCase kOneSecond{FileCase::Item, 1000};
// The frame count replaces the zero milliseconds: 26 frames at 25 per second are 1040 ms, the
// shortest duration above one second.
constexpr FileCase kOneFrameMore{FileCase::Item, 0, 26};

// The limit is exclusive: 1000 ms is refused and 1040 ms passes. Too short is reported for the
// video only; audio of one second counts as having no usable format. A short video wins over a
// missing audio format even when the movie is transcodable. A missing item, or audio with a format
// beside video without one, gives the plain code despite the transcodable flag.
const RefusalCase kRefusalCases[] = {
    {"a good movie", kGood, kGood, kDv, 720, false, std::nullopt},
    {"video of exactly one second", kOneSecond, kGood, kDv, 720, false, FAILED_FILE_TOO_SHORT},
    {"video one frame longer", kOneFrameMore, kGood, kDv, 720, false, std::nullopt},
    {"audio of exactly one second", kGood, kOneSecond, kDv, 720, false, FAILED_FILE_NO_USABLE_FORMAT},
    {"video file gives no item", kNoItem, kGood, kDv, 720, false, FAILED_FILE_NO_USABLE_FORMAT},
    {"audio file gives no item", kGood, kNoItem, kDv, 720, true, FAILED_FILE_NO_USABLE_FORMAT},
    {"audio format without video format", kNoFormat, kGood, kDv, 720, true, FAILED_FILE_NO_USABLE_FORMAT},
    {"video without audio format", kGood, kNoFormat, kDv, 720, false, FAILED_FILE_NO_USABLE_FORMAT},
    {"video without audio format, transcodable", kGood, kNoFormat, kDv, 720, true,
     FAILED_FILE_TRANSCODE_REFUSED},
    {"short video without audio format", kOneSecond, kNoFormat, kDv, 720, true, FAILED_FILE_TOO_SHORT},
    {"neither format", kNoFormat, kNoFormat, kDv, 720, true, FAILED_FILE_TRANSCODE_REFUSED},
    {"refused codec", kGood, kGood, kWm, 720, false, FAILED_FILE_NO_USABLE_FORMAT},
    {"refused codec, transcodable", kGood, kGood, kWm, 720, true, FAILED_FILE_TRANSCODE_REFUSED},
    {"unknown picture format", kGood, kGood, kDv, 640, false, FAILED_FILE_NO_USABLE_FORMAT},
    {"unknown picture format, transcodable", kGood, kGood, kDv, 640, true, FAILED_FILE_TRANSCODE_REFUSED},
};

// ClipKeeperTest already brings the GoogleTest base class, so only the parameter interface is
// added. TestWithParam would bring that base in a second time.
class RefusalTest : public ClipKeeperTest, public ::testing::WithParamInterface<RefusalCase> {
protected:
    void add(const FileCase& file, bool video, const LString& path) {
        if (file.kind == FileCase::NoItem) {
            // Nothing is added for this path, so registering it later yields no item.
            return;
        }
        LVideoTime duration(file.durationMs);
        if (file.durationFrames >= 0) {
            // Frames are converted by the current video system, so 26 frames are 1040 ms only
            // while PAL is set.
            duration.SetFrameIndex(file.durationFrames);
        }
        LVideoFormat videoFormat = DvFormat(true, 0);
        videoFormat.codec = GetParam().codec;
        videoFormat.width = GetParam().width;
        videoFormat.duration = duration;
        LAudioFormat audioFormat = StereoFormat(0);
        audioFormat.duration = duration;
        // Stays null for a file without a format. Such a file is still added below, with its
        // duration, which sets it apart from one that gives no item.
        const LMediaFormat* format = nullptr;
        if (file.kind == FileCase::Item) {
            // The conditional needs one common type. The two format classes are unrelated to each
            // other, so one pointer is cast to their base and the other then converts by itself.
            format = video ? static_cast<const LMediaFormat*>(&videoFormat) : &audioFormat;
        }
        if (video) {
            registry.AddVideo(path, format, duration.GetMilliSec());
        } else {
            registry.AddAudio(path, format, duration.GetMilliSec());
        }
    }
};

TEST_P(RefusalTest, RefusedMoviesAreListedWithTheirCode) {
    const RefusalCase& c = GetParam();
    const LString video = PathOf("video.dv");
    const LString audio = PathOf("audio.wav");
    add(c.video, true, video);
    add(c.audio, false, audio);
    LVideoSource movie(LFile(video, 0), LFile(audio, 0), LDateTime(), false);
    movie.SetTranscodable(c.transcodable);
    movie.SetName(u"Harbour");
    LErrorFileList failed;
    // The registrar works on the fixture's disc and writes refusals into the list passed here,
    // which the checks below read.
    MovieSourceRegistrar registrar(registry, *structure->GetStructDvd(), failed);
    std::shared_ptr<ILAssetItem> videoItem;
    std::shared_ptr<ILAssetItem> audioItem;
    const bool accepted = registrar.RegisterAndCheck(movie, videoItem, audioItem);
    // Has to be fatal: the code is dereferenced further down, which is valid only when the case
    // expects a refusal.
    ASSERT_EQ(accepted, !c.code.has_value()) << c.what;
    if (accepted) {
        EXPECT_EQ(failed.GetCount(), 0u);
        EXPECT_TRUE(videoItem && audioItem);
        return;
    }
    // A movie gives one entry even when both of its files are unusable.
    ASSERT_EQ(failed.GetCount(), 1u) << c.what;
    EXPECT_EQ(failed.GetErrorCode(0), *c.code) << c.what;
    // The entry carries the video file's path, also when the audio file was the reason.
    EXPECT_EQ(failed.GetFilePath(0), video) << c.what;
    // Only a refused codec names the movie.
    EXPECT_EQ(failed.GetDisplayName(0) == u"Harbour", c.codec == kWm) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Codes, RefusalTest, ::testing::ValuesIn(kRefusalCases),
                         [](const ::testing::TestParamInfo<RefusalCase>& info) {
                             return CaseName(info.param.what);
                         });

using VideoSystemTest = ClipKeeperTest;

TEST_F(VideoSystemTest, AnEmptyDiscTakesTheMovieSystemAndAFilledOneRefusesOthers) {
    ILStructDvd& disc = *structure->GetStructDvd();
    // The disc starts as NTSC so that the PAL movie forces a switch.
    disc.SetNtscSetting(true);
    const LVideoSource pal = AddPalMovie("pal.dv", 5000);
    ASSERT_TRUE(keeper->CanChangeVideoSystem());
    // The check is not free of side effects: on an empty disc it switches the system to fit the
    // movie. Both the disc setting and the static system used for time conversion change.
    EXPECT_TRUE(keeper->CheckVideoSource(pal));
    EXPECT_FALSE(disc.IsNtsc());
    EXPECT_EQ(LVideoTime::GetVideoSystem(), VS_PAL);
    // Both first items were dropped and both files registered again under the new system.
    EXPECT_EQ(registry.removed.size(), 2u);
    EXPECT_EQ(registry.recomputed, 1);
    // Two files, each registered once before and once after the switch, give four registrations.
    EXPECT_EQ(registry.registrations, 4);
    // Checking a source is not reported as a command.
    EXPECT_TRUE(recorder.results.empty());

    // Puts the first cut on the disc, which from then on rules out another switch.
    keeper->MakeCuts(LVideoSourceList(pal));
    ASSERT_EQ(OnlyResult().GetResult(), COMMAND_RESULT_COMPLETED);
    EXPECT_FALSE(keeper->CanChangeVideoSystem());

    // One path is registered for both video and audio, as the source below is built from a single
    // file.
    const LString path = PathOf("ntsc.dv");
    const LVideoFormat ntscFormat = DvFormat(false, 5000);
    const LAudioFormat sound = StereoFormat(5000);
    registry.AddVideo(path, &ntscFormat, 5000);
    registry.AddAudio(path, &sound, 5000);
    const LVideoSource ntsc(LFile(path, 0), false);
    EXPECT_FALSE(keeper->CheckVideoSource(ntsc));
    // The result of the first MakeCuts is still recorded and would otherwise be counted together
    // with the next one.
    recorder.results.clear();
    keeper->MakeCuts(LVideoSourceList(ntsc));
    const LClipKeeperCommandResult& refused = OnlyResult();
    EXPECT_EQ(refused.GetResult(), COMMAND_RESULT_FAILED);
    // The command itself reports only that some movies failed; the reason for each file is in the
    // error list.
    EXPECT_EQ(refused.GetError(), CLIPKEEPER_ERROR_SOME_MOVIES_FAILED);
    ASSERT_EQ(refused.GetErrorFileList().GetCount(), 1u);
    EXPECT_EQ(refused.GetErrorFileList().GetErrorCode(0), FAILED_FILE_VIDEO_SYSTEM);
    // The refusal must leave the disc on PAL, unlike the check on the empty disc above.
    EXPECT_FALSE(disc.IsNtsc());
}

} // namespace
} // namespace Velmora::Testing
