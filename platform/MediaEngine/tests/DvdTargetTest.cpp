// Sources of every kind rendered for NTSC and PAL discs: each stream is probed with libavformat and
// made into a title by dvdauthor.
#include "EndNotify.h"
#include "RenderStreamReader.h"

#include "MediaEngine/IQivMediaObject.h"
#include "MediaEngine/IQivRenderNotify.h"
#include "MediaEngine/QivRenderRequest.h"
#include "MediaEngine/QivRenderer.h"
#include "MediaEngine/QivTimeline.h"
#include "MediaEngine/TSkeldaMediaObjectManager.h"
#include "MediaFixtures/FixturePath.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

namespace Velmora {
namespace {

using RenderTesting::EndNotify;

// The traits are stated by hand rather than read from the fixture, and the checks branch on them,
// so a row has to match its file.
struct SourceCase {
    const char* file;
    uint32_t aspectX; // the display aspect the disc gets, the source's
    uint32_t aspectY;
    bool interlaced; // the source's pictures are interlaced, bottom field first (DV)
    bool film;       // 23.976 pictures, pulled down for NTSC
};

// One source paired with one disc standard. The file member also names the scratch folder, so two
// cases with equal names would write to the same title.mpg.
struct TargetCase {
    SourceCase source;
    bool pal;
    std::string file; // the case's name for the test list
};

// GoogleTest finds this through the argument's namespace; without it a failing case would be
// printed as raw bytes.
void PrintTo(const TargetCase& c, std::ostream* out) {
    *out << c.file;
}

// Crosses the six sources with both standards, twelve cases in all. For example, dv_ntsc.dv yields
// dv_ntsc.dv_to_ntsc and then dv_ntsc.dv_to_pal.
std::vector<TargetCase> AllCases() {
    const SourceCase sources[] = {
        {"dv_ntsc.dv", 4, 3, true, false},     {"dv_pal_wide.avi", 16, 9, true, false},
        {"phone_25.mp4", 16, 9, false, false}, {"phone_30.mp4", 16, 9, false, false},
        {"camera_60.avi", 4, 3, false, false}, {"film_23976.mkv", 16, 9, false, true},
    };
    std::vector<TargetCase> cases;
    for (const SourceCase& source : sources) {
        for (const bool pal : {false, true}) {
            cases.push_back({source, pal, std::string(source.file) + (pal ? "_to_pal" : "_to_ntsc")});
        }
    }
    return cases;
}

std::string ScratchFolder(const std::string& name) {
    const char* tmp = std::getenv("TMPDIR");
    const std::string folder = std::string(tmp ? tmp : "/tmp") + "/" + name;
    // An existing folder is accepted and keeps its contents, so a repeated run finds the files of
    // the last one; a real failure throws and fails the test.
    std::filesystem::create_directories(folder);
    return folder;
}

// The request the movie converter makes for a DVD target: the source's rate, the disc's size and
// the source's aspect.
QivRenderRequest DvdRequest(const std::string& output, const QivVideoInfo& source, const SourceCase& c,
                            bool pal) {
    QivRenderRequest request;
    request.mode = QIV_RENDER_MODE_MPEG;
    request.streamType = QIV_RENDER_STREAM_MPEG2_PROGRAM;
    request.threadCount = 1;
    QivMpegRenderSettings& mpeg = request.mpeg;
    // Widens byte by byte, one UTF-16 unit for each char, which is right for ASCII paths only.
    mpeg.outputPath = std::u16string(output.begin(), output.end());
    mpeg.video.width = 720;
    mpeg.video.height = pal ? 576 : 480;
    mpeg.video.aspectX = c.aspectX;
    mpeg.video.aspectY = c.aspectY;
    // This is the source's rate, not the disc's. The checks expect 25/1 or 30000/1001 in the
    // stream, so the conversion is left to the renderer: phone_30.mp4 goes in at 30 pictures a
    // second and has to come out at 25 for PAL.
    mpeg.video.rateNumerator = source.rate;
    mpeg.video.rateDenominator = source.scale;
    mpeg.mpegVideo.version = QIV_MPEG_VIDEO_2;
    mpeg.mpegVideo.variableBitRate = true;
    mpeg.mpegVideo.bitRate = 6000000;
    mpeg.mpegVideo.maxBitRate = 8000000;
    mpeg.mpegVideo.intraMatrix = QivDefaultIntraMatrix();
    mpeg.mpegVideo.nonIntraMatrix = QivDefaultIntraMatrix();
    // Asked for in every case, yet the DV sources are expected to come out bottom field first: the
    // source's field order has to win over this setting.
    mpeg.mpegVideo.topFieldFirst = true;
    mpeg.audio.samplingRate = 44100; // what a phone's sound asks for; the disc needs 48 kHz
    return request;
}

class DvdTargetTest : public testing::TestWithParam<TargetCase> {};

TEST_P(DvdTargetTest, EverySourceBecomesAStreamTheDiscTakes) {
    const TargetCase& c = GetParam();
    const std::u16string source = MediaFixtures::FixturePath16(c.source.file);
    int32_t opened = 0;
    IQivMediaObject* media = TSkeldaMediaObjectManager::Instance().CreateMediaObject(source.c_str(), &opened);
    ASSERT_NE(media, nullptr) << c.file;
    // A copy, because the length check reads it long after media has been released.
    const QivVideoInfo info = media->GetVideoInfo();
    // The clip's last frame is frameCount - 1 and the length check divides by rate, so neither may
    // be zero.
    ASSERT_GT(info.frameCount, 0);
    ASSERT_GT(info.rate, 0u);

    auto timeline = std::make_shared<QivTimeline>();
    auto group = std::make_shared<QivGroup>();
    group->SetKind(QIV_GROUP_VIDEO);
    auto track = std::make_shared<QivTrack>();
    auto clip = std::make_shared<QivClip>();
    ASSERT_TRUE(timeline->AddGroup(group, 0));
    group->AddTrack(track, 0);
    track->AddClip(clip, 0);
    clip->SetTimelineStart(0);
    // The end is inclusive and counted in source frames: 45 pictures occupy 0 to 44, on the
    // timeline and in the media alike.
    clip->SetTimelineEnd(info.frameCount - 1);
    clip->SetMediaIn(0);
    clip->SetMediaOut(info.frameCount - 1);
    clip->SetMediaObject(media, source);
    // Gives back the reference CreateMediaObject handed over, once the clip has been given the
    // object; media is not used past this line.
    media->Release();

    const std::string folder = ScratchFolder(c.file);
    const std::string output = folder + "/title.mpg";
    std::shared_ptr<QivRenderer> renderer = timeline->GetRenderer();
    ASSERT_EQ(renderer->SetRequest(DvdRequest(output, info, c.source, c.pal)), QIV_S_OK);
    EndNotify notify;
    ASSERT_EQ(renderer->Start(&notify, 0), QIV_S_OK);
    // WaitEnd gives -1 after two minutes without an end, so a render that hangs fails here instead
    // of blocking the run.
    ASSERT_EQ(notify.WaitEnd(), QIV_RENDER_END_COMPLETED);
    EXPECT_TRUE(notify.errors.empty());

    const RenderTesting::RenderedFile file = RenderTesting::ReadRendered(output);
    EXPECT_EQ(file.videoCodec, "mpeg2video");
    EXPECT_EQ(file.width, 720);
    EXPECT_EQ(file.height, c.pal ? 576 : 480);
    EXPECT_EQ(file.rateNumerator, c.pal ? 25 : 30000);
    EXPECT_EQ(file.rateDenominator, c.pal ? 1 : 1001);
    EXPECT_EQ(file.audioCodec, "mp2");
    EXPECT_EQ(file.sampleRate, 48000);
    // Both limits come to about 0.6 seconds: 15 pictures at 25 a second, 18 at 29.97.
    EXPECT_LE(file.longestGop, c.pal ? 15 : 18);
    // In an MPEG-2 sequence header code 2 stands for 4:3 and code 3 for 16:9.
    EXPECT_EQ(RenderTesting::ReadSequenceHeader(output).aspectCode, c.source.aspectX == 16 ? 3 : 2);
    if (c.source.interlaced) {
        EXPECT_EQ(file.bottomFirstPictures, file.frames); // DV's field order, kept and flagged
    }
    if (c.source.film && !c.pal) {
        EXPECT_EQ(file.topFirstPictures, file.frames); // 3:2 pull-down starts with the top field
    }
    // The stream lasts as long as the source, within one of its own frames.
    const double sourceSeconds = static_cast<double>(info.frameCount) * info.scale / info.rate;
    // The frame count is rounded when the rate changes, hence the tolerance of one output frame.
    // Thirty pictures at 25 a second last 1.2 s; as NTSC that is 35.96 frames, and 36 of them last
    // 1.2012 s. The 1e-9 absorbs floating-point error when the difference is exactly one frame.
    const double frameSeconds = static_cast<double>(file.rateDenominator) / file.rateNumerator;
    EXPECT_NEAR(static_cast<double>(file.frames) * frameSeconds, sourceSeconds, frameSeconds + 1e-9);
    EXPECT_TRUE(RenderTesting::IsDvdPackStream(output));

    // dvdauthor judges the stream independently of the probe above. Its text is searched for
    // warnings as well as errors, and for the standard, aspect and sampling rate it found, so
    // these checks depend on its wording.
    const RenderTesting::AuthoringResult authored = RenderTesting::AuthorDvdTitle(output, folder, c.pal);
    EXPECT_TRUE(authored.ran) << authored.output;
    EXPECT_EQ(authored.output.find("WARN"), std::string::npos) << authored.output;
    EXPECT_EQ(authored.output.find("ERR"), std::string::npos) << authored.output;
    EXPECT_NE(authored.output.find(c.pal ? "TV standard: pal" : "TV standard: ntsc"), std::string::npos)
        << authored.output;
    EXPECT_NE(authored.output.find(c.source.aspectX == 16 ? "Aspect ratio: 16:9" : "Aspect ratio: 4:3"),
              std::string::npos)
        << authored.output;
    EXPECT_NE(authored.output.find("48khz"), std::string::npos) << authored.output;
}

INSTANTIATE_TEST_SUITE_P(Sources, DvdTargetTest, testing::ValuesIn(AllCases()),
                         MediaFixtures::FixtureCaseName());

} // namespace
} // namespace Velmora
