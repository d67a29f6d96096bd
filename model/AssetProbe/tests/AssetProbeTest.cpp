// The probe over the generated fixtures: the format and title each file gives, and the failure paths.
#include "AssetProbe/ILAssetProbe.h"

#include "CoreKit/Exceptions.h"
#include "CoreKit/LString.h"
#include "MediaFixtures/FixturePath.h"
#include "TestSupport/ScratchFolder.h"
#include "Utility/LVideoFormat.h"
#include "Utility/LVideoTime.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

namespace Velmora {
namespace {

// Exercises the probe through CreateAssetProbe and its public interface, on fixture files and on
// scratch files that are not movies. ProbeTest gives each test a new probe, ended through Release,
// and sets the process-wide video system to NTSC, on which the expected durations depend. The
// table test runs once per Expected row; the single tests cover stream counts and bit rates,
// refused files and the exceptions of the getters.
struct ProbeRelease {
    void operator()(ILAssetProbe* probe) const { probe->Release(); }
};

class ProbeTest : public testing::Test {
protected:
    void SetUp() override {
        // Must be set before any Analyze, because the media-engine analyser compares the movie's
        // system with this one to choose between frame count and milliseconds.
        LVideoTime::SetVideoSystem(VS_NTSC);
        probe_.reset(CreateAssetProbe());
        // A fatal failure in SetUp makes the framework skip the test body, so no test runs with a
        // null probe.
        ASSERT_TRUE(probe_);
    }
    void TearDown() override {
        probe_.reset();
        // The setting is shared by the whole process, so NTSC would otherwise stay in force for
        // tests that run later.
        LVideoTime::SetVideoSystem(VS_UNKNOWN);
    }
    // The reference belongs to the probe and dangles after the next Analyze, so call this again
    // for each file. The cast throws std::bad_cast if the format is not a video format.
    const LVideoFormat& Format() const { return dynamic_cast<const LVideoFormat&>(probe_->GetFormat()); }

    std::unique_ptr<ILAssetProbe, ProbeRelease> probe_;
};

// The rows below fill this by position, so a field added or moved here shifts the values of each
// row.
struct Expected {
    const char* file;
    int codec;
    int videoSystem;
    uint32_t frameRate;
    uint32_t width, height, aspectX, aspectY;
    // A negative count skips the duration check, as in the title.wmv row.
    long long frames;
    int bitRateMode;
    bool captions;
    int transportKind;
    const char* recorded; // "YYYY-MM-DD hh:mm:ss", or "" for no date
    const char16_t* title;
    // The test framework finds this by argument-dependent lookup; it has to stay in the namespace
    // of Expected.
    friend void PrintTo(const Expected& c, std::ostream* out) {
        *out << c.file;
    } // test output names the file
};

class ProbeTable : public ProbeTest, public testing::WithParamInterface<Expected> {};

std::string DateText(const LDateTime& date) {
    // An invalid date becomes the same empty text that rows without a recording time expect.
    if (!date.IsValid()) {
        return "";
    }
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", date.GetYear(), date.GetMonth(),
                  date.GetDay(), date.GetHour(), date.GetMinute(), date.GetSecond());
    return text;
}

TEST_P(ProbeTable, ReportsTheFormatOfEachFixture) {
    const Expected& e = GetParam();
    const std::u16string path = MediaFixtures::FixturePath16(e.file);
    // Fatal on failure, because GetFormat would throw after a refused file.
    ASSERT_TRUE(probe_->Analyze(path.c_str()));
    const LVideoFormat& f = Format();
    EXPECT_EQ(f.mediaKind, LMediaFormat::MK_VIDEO);
    EXPECT_EQ(f.codec, e.codec);
    EXPECT_EQ(f.videoSystem, e.videoSystem);
    EXPECT_EQ(f.frameRate, e.frameRate);
    EXPECT_EQ(f.width, e.width);
    EXPECT_EQ(f.height, e.height);
    EXPECT_EQ(f.aspectX, e.aspectX);
    EXPECT_EQ(f.aspectY, e.aspectY);
    EXPECT_EQ(f.bitRateMode, e.bitRateMode);
    EXPECT_EQ(f.closedCaptions, e.captions);
    EXPECT_EQ(f.transportStreamKind, e.transportKind);
    EXPECT_EQ(f.scanCode, 0);
    // Holds for both analysers: one copies a single engine value into both fields, the other
    // overwrites both with the rate worked out from size and duration.
    EXPECT_EQ(f.bitRate, f.maxBitRate);
    EXPECT_EQ(DateText(f.date), e.recorded);
    EXPECT_EQ(probe_->GetTitle(), LString(e.title));
    const uint64_t size = std::filesystem::file_size(MediaFixtures::FixturePath(e.file));
    EXPECT_EQ(f.fileSizeLow, static_cast<uint32_t>(size));
    EXPECT_EQ(f.fileSizeHigh, 0u);
    if (e.frames >= 0) {
        // The source's own length, on the process's frame grid (NTSC here): a movie of that system
        // keeps its frame count, others their milliseconds to within one frame.
        if (e.videoSystem == VS_NTSC || e.frameRate == 0) {
            EXPECT_EQ(f.duration.GetFrameIndex(), e.frames);
        } else {
            // frameRate is in hundredths, hence 100000 for milliseconds: phone_25.mp4 expects 30 x
            // 100000 / 2500 = 1200. For film_23976.mkv the cut-off rate 2397 gives about 1209.85
            // against a true 1209.54, well inside the tolerance of one NTSC frame, about 33.4 ms.
            // A rate of 0, as for audio.mp2, takes the other branch and never divides here.
            EXPECT_NEAR(static_cast<double>(f.duration.GetMilliSec()), e.frames * 100000.0 / e.frameRate,
                        1000.0 * 1001 / 30000);
        }
    }
}

// Frame rates: hundredths of frames per second from the media engine, whole frames per second from
// the Windows Media reader. DV in AVI carries no date: only raw DV objects give one.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, ProbeTable,
    testing::Values(Expected{"dv_ntsc.dv", 0, 1, 2997, 720, 480, 4, 3, 45, 1, false, 0, "2009-07-14 10:20:30",
                             u""},
                    Expected{"dv_pal.dv", 0, 2, 2500, 720, 576, 4, 3, 38, 1, false, 0, "", u""},
                    Expected{"dv_ntsc.avi", 1, 1, 2997, 720, 480, 4, 3, 45, 1, false, 0, "", u""},
                    Expected{"dv_pal_wide.avi", 1, 2, 2500, 720, 576, 16, 9, 38, 1, false, 0, "", u""},
                    Expected{"dvd.vob", 5, 1, 2997, 720, 480, 16, 9, 45, 2, true, 0, "", u""},
                    Expected{"mpeg1.mpg", 3, 2, 2500, 352, 288, 4, 3, 38, 1, false, 0, "", u""},
                    Expected{"hdv.m2t", 6, 1, 2997, 1440, 1080, 16, 9, 30, 1, false, 4, "", u""},
                    Expected{"sd.ts", 6, 1, 2997, 720, 480, 4, 3, 45, 2, false, 3, "", u""},
                    Expected{"video.m2v", -1, 1, 2997, 720, 480, 4, 3, 45, 2, false, 0, "", u""},
                    Expected{"video.m1v", -1, 1, 2997, 352, 240, 4, 3, 45, 2, false, 0, "", u""},
                    Expected{"audio.mp2", -1, 0, 0, 0, 0, 0, 0, 0, 1, false, 0, "", u""},
                    Expected{"phone_25.mp4", 2, 2, 2500, 640, 360, 16, 9, 30, 1, false, 0, "", u""},
                    Expected{"film_23976.mkv", 2, 0, 2397, 640, 272, 40, 17, 29, 1, false, 0, "", u""},
                    Expected{"title.wmv", 10, 0, 25, 320, 240, 0, 0, -1, 2, true, 0, "", u"Harbour Walk"}),
    MediaFixtures::FixtureCaseName());

TEST_F(ProbeTest, TheMediaEngineTellsStreamsAndRatesTheWindowsMediaReaderTheHeaderRate) {
    ASSERT_TRUE(probe_->Analyze(MediaFixtures::FixturePath16("dvd.vob").c_str()));
    EXPECT_EQ(Format().streamCount, 2);
    // This is the rate the engine states for the video, not one derived from the file size.
    EXPECT_EQ(Format().bitRate, 9800000u);
    ASSERT_TRUE(probe_->Analyze(MediaFixtures::FixturePath16("dv_pal.dv").c_str()));
    EXPECT_EQ(Format().streamCount, 1);

    ASSERT_TRUE(probe_->Analyze(MediaFixtures::FixturePath16("title.wmv").c_str()));
    const LVideoFormat& wm = Format();
    // The header's duration (1.52 s of pictures) sets the rate: file size x 8000 / milliseconds.
    const long long ms = wm.duration.GetUnadjustedMilliSec();
    // These bounds are fatal so that the division below cannot meet a zero duration.
    ASSERT_GT(ms, 1400);
    ASSERT_LT(ms, 1700);
    // The factor 8000 is 8 bits times 1000 ms: 190000 bytes over 1520 ms would give 1000000 bits
    // per second. The unadjusted duration is used because the analyser divides by the milliseconds
    // as read, and the low size word is enough for a small fixture.
    EXPECT_EQ(wm.bitRate, static_cast<uint32_t>(uint64_t{wm.fileSizeLow} * 8000 / static_cast<uint64_t>(ms)));
}

TEST_F(ProbeTest, RefusesWhatNeitherAnalyserKnowsAndDropsTheEarlierResult) {
    const std::string folder = TestSupport::MakeScratchFolder("probe");
    TestSupport::WriteFileBytes(folder + "/notes.txt", "Not a movie at all.\n");
    // A success comes first, so that the loop can show a refusal discarding a title that was
    // really there.
    ASSERT_TRUE(probe_->Analyze(MediaFixtures::FixturePath16("title.wmv").c_str()));
    EXPECT_EQ(probe_->GetTitle(), LString(u"Harbour Walk"));
    for (const std::string& path :
         {folder + "/notes.txt", folder + "/missing.mpg", MediaFixtures::FixturePath("tone.wav"),
          MediaFixtures::FixturePath("tone.ac3"), MediaFixtures::FixturePath("still.jpg")}) {
        SCOPED_TRACE(path);
        // Widens byte by byte, which gives the right text only for ASCII paths.
        EXPECT_FALSE(probe_->Analyze(std::u16string(path.begin(), path.end()).c_str()));
        EXPECT_THROW(probe_->GetTitle(), NullPointerException);
    }
    // A null path reaches both analysers in turn: the first hands it to the media object manager,
    // the second returns at its own null check.
    EXPECT_FALSE(probe_->Analyze(nullptr));
}

// The exceptions are caught by hand because the message is compared too, which EXPECT_THROW does
// not do. FAIL leaves the test at once if a getter returns normally.
TEST_F(ProbeTest, AskingBeforeAnyResultThrowsWithTheOperationsName) {
    try {
        probe_->GetFormat();
        FAIL() << "no exception";
    } catch (const NullPointerException& e) {
        EXPECT_STREQ(e.what(), "AssetProbe::GetFormat");
    }
    try {
        probe_->GetTitle();
        FAIL() << "no exception";
    } catch (const NullPointerException& e) {
        EXPECT_STREQ(e.what(), "AssetProbe::GetTitle");
    }
}

} // namespace
} // namespace Velmora
