// Builds through the real back end, read back with libdvdread and played with libdvdnav.
#include "EngineTestSupport.h"

#include "AuthoringEngine/AsEngineTest.h"
#include "TestSupport/ScratchFolder.h"
#include "os/ChildProgram.h"

#include <dvdnav/dvdnav.h>
#include <dvdread/dvd_reader.h>
#include <dvdread/ifo_read.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <unistd.h>

using namespace EngineTest;
namespace fs = std::filesystem;

namespace {

// Makes a clip with ffmpeg: a test picture at `rate` and a tone of `seconds`, in the given codecs and
// container.
std::string MakeClip(const std::string& name, double seconds, const std::vector<std::u16string>& coding,
                     const std::u16string& rate = u"30000/1001") {
    const std::string path = TestSupport::MakeScratchFolder("clips") + "/" + name;
    // std::to_string writes six decimals, so 2.0 becomes "2.000000". The same text sets the length
    // of both picture and tone.
    const std::u16string length = U16(std::to_string(seconds));
    Velmora::Os::ChildProgramSetup setup;
    setup.program = u"ffmpeg";
    // Two generated inputs, the picture first and the tone second. The -y option lets ffmpeg
    // overwrite an existing file without asking, which would otherwise wait for an answer.
    setup.arguments = {u"-v", u"error", u"-y", u"-f", u"lavfi", u"-i",
                       u"testsrc=size=" + coding[0] + u":rate=" + rate + u":duration=" + length,
                       u"-f", u"lavfi", u"-i", u"sine=frequency=440:sample_rate=48000:duration=" + length};
    // The first element of coding is the picture size, used in the filter above, so the list must
    // not be empty. The rest are output options, which ffmpeg expects after the inputs and before
    // the output path.
    setup.arguments.insert(setup.arguments.end(), coding.begin() + 1, coding.end());
    setup.arguments.push_back(U16(path));
    Velmora::Os::ChildProgram ffmpeg;
    // These are EXPECT checks because gtest's fatal assertions cannot be used in a function that
    // returns a value. The path is handed back even when the clip could not be made.
    EXPECT_EQ(ffmpeg.Start(setup), 0);
    EXPECT_TRUE(ffmpeg.Wait(60000));
    EXPECT_TRUE(ffmpeg.Succeeded());
    return path;
}

std::string DvdClip(const std::string& name, double seconds) {
    // MPEG-2 at 720x480 with AC-3 stereo in a DVD program stream, at MakeClip's default rate of
    // 30000/1001. This is the NTSC form, which matches the project that the fixture creates.
    return MakeClip(name, seconds, {u"720x480", u"-c:v", u"mpeg2video", u"-b:v", u"5M", u"-maxrate", u"8M",
                                    u"-bufsize", u"1835k", u"-aspect", u"4:3", u"-c:a", u"ac3", u"-b:a", u"192k",
                                    u"-ac", u"2", u"-f", u"dvd"});
}

// The height and frame rate of the first video stream of `path`, as ffprobe reports them ("576,25/1").
std::string VideoHeightAndRate(const std::string& path) {
    Velmora::Os::ChildProgramSetup setup;
    setup.program = u"ffprobe";
    // ffprobe prints the fields in its own order, not in the order asked for, so the height comes
    // first in the answer.
    setup.arguments = {u"-v", u"error", u"-select_streams", u"v:0", u"-show_entries", u"stream=r_frame_rate,height",
                       u"-of", u"csv=p=0", U16(path)};
    // The answer is read from the captured output once the program has ended.
    setup.standardOutput = {Velmora::Os::ChildStream::Kind::Capture, {}};
    Velmora::Os::ChildProgram ffprobe;
    EXPECT_EQ(ffprobe.Start(setup), 0);
    EXPECT_TRUE(ffprobe.Wait(60000));
    EXPECT_TRUE(ffprobe.Succeeded());
    std::string text = ffprobe.CapturedOutput();
    // Cuts the separators and line ends left at the end: "480,30000/1001\n" becomes
    // "480,30000/1001". If the text holds nothing else, npos + 1 wraps to 0 and the whole text
    // goes.
    text.erase(text.find_last_not_of(",\r\n") + 1);
    return text;
}

// Shared by a test and OnProgress through the user data pointer: the test sets atText, and the
// callback fills in the rest.
struct Stop {
    std::u16string atText; // every report after this state text answers true
    bool armed = false;
    std::vector<std::u16string> texts;
};

int32_t OnProgress(double, void* userData, const void* messageRef, AS_MessageGetter getter) {
    Stop& stop = *static_cast<Stop*>(userData);
    // Reports without a state text have no getter. They too must answer 1 once armed, or the stop
    // would have to wait for the next text.
    if (getter == nullptr) {
        return stop.armed ? 1 : 0;
    }
    Out text(514);
    int32_t error = 0;
    getter(messageRef, &text, &error);
    stop.texts.push_back(text.Text());
    // Taken before the update below, so the report that carries atText still answers 0 and the
    // next one answers 1. With an empty atText the callback is not armed at all.
    const bool answer = stop.armed;
    stop.armed = stop.armed || (!stop.atText.empty() && text.Text() == stop.atText);
    return answer ? 1 : 0;
}

double Seconds(const dvd_time_t& time) {
    // Each decimal digit takes four bits: 0x25 gives 2 * 10 + 5 = 25.
    auto bcd = [](uint8_t v) { return (v >> 4) * 10 + (v & 15); };
    // The top two bits of frame_u are the rate code and the low six bits the frame number in BCD.
    // For example, 0xd5 is code 3 and frame 15, which adds 15 / 29.97, about 0.5 s. Codes other
    // than 3 are counted at 25.
    const double fps = (time.frame_u >> 6) == 3 ? 30000.0 / 1001.0 : 25.0;
    return bcd(time.hour) * 3600.0 + bcd(time.minute) * 60.0 + bcd(time.second) + bcd(time.frame_u & 0x3f) / fps;
}

// Children of this process that still run.
int ChildCount() {
    int count = 0;
    const std::string self = std::to_string(getpid());
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        // Process folders have names made of digits only; the other entries of /proc are passed
        // over.
        if (name.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        std::ifstream in(entry.path() / "stat");
        const std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The program name stands in parentheses and may itself contain ')' or blanks, so the
        // search runs from the end. A process that is gone before its file is read gives an empty
        // text and is passed over by the npos test.
        const size_t close = stat.rfind(')');
        // In "42 (sh) S 17 ..." the offset of 4 skips ") S " and lands on the parent's number, 17.
        // The added blank keeps parent 17 from matching 170.
        if (close != std::string::npos && stat.substr(close + 4, self.size() + 1) == self + " ") {
            ++count;
        }
    }
    return count;
}

class RealBuild : public testing::Test {
protected:
    void SetUp() override {
        // Chosen before the engine starts and reset after it has quit, so the choice covers the
        // engine's whole run and does not reach other tests.
        Velmora::AsEngineTest::SetBackendName("real");
        ASSERT_EQ(AS_Init(&In(u"Real build tests")), AS_OK);
        ASSERT_EQ(AS_CreateProject(&In(TestSupport::MakeScratchFolder("work")), 1, 1, &project), AS_OK);
        // The callback gets the address of a fixture member, which lives on until TearDown has
        // closed the project.
        ASSERT_EQ(AS_Project_SetProgressProc(&project, &OnProgress, &stop), AS_OK);
        logPath = TestSupport::MakeScratchFolder("log") + "/engine.log";
        ASSERT_EQ(AS_SetLogFile(&In(logPath)), AS_OK);
        outParent = TestSupport::MakeScratchFolder("out");
        // Only the path is set; the folder does not exist yet, and tests that need an earlier
        // build create it. Its parent holds nothing else, so a test can count what a build leaves
        // there.
        output = outParent + "/Disc";
    }
    void TearDown() override {
        if (HasFailure() && fs::exists(logPath)) {
            std::cerr << TestSupport::ReadFileBytes(logPath);
        }
        AS_Project_Close(&project, 1);
        AS_Quit();
        Velmora::AsEngineTest::SetBackendName(nullptr);
    }
    // A movie of the whole of `path`; answers its length.
    double AddMovie(const std::string& path, AS_Movie& movie, AS_Stream* stream = nullptr) {
        AS_Session session{};
        EXPECT_EQ(AS_Project_ImportMedia(&project, &In(path), &session), AS_OK);
        AS_Stream local{};
        // Callers that do not need the stream pass null, and a local one takes its place.
        AS_Stream& video = stream ? *stream : local;
        EXPECT_EQ(AS_Session_GetStream(&session, 0, &video), AS_OK);
        AS_Time duration{};
        EXPECT_EQ(AS_Stream_GetDuration(&video, &duration), AS_OK);
        EXPECT_EQ(AS_Project_CreateMovie(&project, &movie), AS_OK);
        AS_Track track{};
        EXPECT_EQ(AS_Program_GetTrack(&movie, 4, 0, &track), AS_OK);
        // The segment ends at the length the engine reports, which can differ a little from the
        // seconds asked of ffmpeg, so tests compare playing times with the returned value.
        // EngineTest::Seconds is spelt out because the Seconds of this namespace hides it.
        const AS_Segment whole{video, EngineTest::Seconds(0.0), EngineTest::Seconds(duration.value)};
        EXPECT_EQ(AS_Track_AppendSegment(&track, &whole), AS_OK);
        return duration.value;
    }
    AS_Project project{};
    Stop stop;
    std::string outParent, output, logPath;
};

uint64_t FolderBytes(const std::string& folder) {
    uint64_t bytes = 0;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        // Folders add 0, as file_size is asked only of regular files.
        bytes += entry.is_regular_file() ? entry.file_size() : 0;
    }
    return bytes;
}

} // namespace

TEST_F(RealBuild, TwoMoviesWithChaptersPostLinkFirstPlayAndRomFiles) {
    AS_Movie first{}, second{};
    const double firstLength = AddMovie(DvdClip("one.mpg", 6.0), first);
    const double secondLength = AddMovie(DvdClip("two.mpg", 2.0), second);
    // All three times lie within the 6 second clip and become the three parts of title 1. The
    // second movie gets no chapter here, yet its title has one part.
    for (double at : {0.0, 2.0, 4.0}) {
        AS_Chapter chapter{};
        const AS_Time time = EngineTest::Seconds(at);
        ASSERT_EQ(AS_Movie_AddChapter(&first, &time, &chapter), AS_OK);
    }
    // The second movie plays first and leads to the first, so the played order is the reverse of
    // the order of creation. A disc that merely played its titles in turn would fail the check at
    // the end.
    ASSERT_EQ(AS_Program_SetPostLink(&second, &first), AS_OK);
    ASSERT_EQ(AS_Project_SetFirstPlay(&project, &second), AS_OK);
    // The blank in the name shows that ROM paths are carried through whole.
    const std::string rom = TestSupport::MakeScratchFolder("rom") + "/read me.txt";
    TestSupport::WriteFileBytes(rom, "extras");
    AS_ROM romRecord{};
    ASSERT_EQ(AS_Project_GetROM(&project, &romRecord), AS_OK);
    ASSERT_EQ(AS_ROM_AddEntry(&romRecord, &In(rom), &In(u"EXTRAS/read me.txt")), AS_OK);
    uint64_t estimate = 0;
    ASSERT_EQ(AS_Project_EstimateSize(&project, &estimate), AS_OK);

    ASSERT_EQ(AS_Project_BuildToFolder(&project, &In(output), &In(u"HOLIDAY")), AS_OK);
    EXPECT_EQ(TestSupport::ReadFileBytes(output + "/EXTRAS/read me.txt"), "extras");
    EXPECT_TRUE(fs::is_directory(output + "/AUDIO_TS"));
    EXPECT_EQ(std::distance(fs::directory_iterator(outParent), fs::directory_iterator()), 1); // no work folder left
    // The estimate may be up to 10 percent below the real size or 15 percent above it: for a
    // folder of 100 MB it must lie between 90 and 115 MB. The folder's size includes the ROM file.
    const double ratio = static_cast<double>(estimate) / static_cast<double>(FolderBytes(output));
    EXPECT_GT(ratio, 0.9);
    EXPECT_LT(ratio, 1.15);
    EXPECT_NE(std::find(stop.texts.begin(), stop.texts.end(), u"Building navigation information... "), stop.texts.end());

    dvd_reader_t* dvd = DVDOpen(output.c_str());
    ASSERT_NE(dvd, nullptr);
    ifo_handle_t* vmg = ifoOpen(dvd, 0);
    ASSERT_NE(vmg, nullptr);
    ASSERT_EQ(vmg->tt_srpt->nr_of_srpts, 2);
    EXPECT_EQ(vmg->tt_srpt->title[0].nr_of_ptts, 3);
    EXPECT_EQ(vmg->tt_srpt->title[1].nr_of_ptts, 1);
    // Only the title set of the first title is opened, so the loop below relies on both titles
    // lying in that set.
    ifo_handle_t* vts = ifoOpen(dvd, vmg->tt_srpt->title[0].title_set_nr);
    ASSERT_NE(vts, nullptr);
    const double lengths[] = {firstLength, secondLength};
    for (int t = 0; t < 2; ++t) {
        // Goes from the disc's title to its number within the set, and from there to the program
        // chain of its first chapter. Both numbers count from 1 and the arrays from 0, hence the
        // two subtractions.
        const int pgcn = vts->vts_ptt_srpt->title[vmg->tt_srpt->title[t].vts_ttn - 1].ptt[0].pgcn;
        EXPECT_NEAR(Seconds(vts->vts_pgcit->pgci_srp[pgcn - 1].pgc->playback_time), lengths[t], 0.3) << t;
    }
    ifoClose(vts);
    ifoClose(vmg);
    DVDClose(dvd);

    // Played from first play: title 2, then its post link, title 1.
    dvdnav_t* nav = nullptr;
    ASSERT_EQ(dvdnav_open(&nav, output.c_str()), DVDNAV_STATUS_OK);
    std::vector<int32_t> titles;
    uint8_t block[DVD_VIDEO_LB_LEN];
    // The limit on blocks ends the test even when the disc never reaches a second title.
    for (int i = 0; i < 100000 && titles.size() < 2; ++i) {
        int32_t event = 0, length = 0;
        ASSERT_EQ(dvdnav_get_next_block(nav, block, &event, &length), DVDNAV_STATUS_OK);
        if (event == DVDNAV_STOP) {
            break;
        }
        int32_t title = 0, part = 0;
        // Cells also change within a title, for example at a chapter, so a title is noted only
        // when it differs from the last one. The list grows to {2}, then to {2, 1}, and the loop
        // ends.
        if (event == DVDNAV_CELL_CHANGE && dvdnav_current_title_info(nav, &title, &part) == DVDNAV_STATUS_OK &&
            title > 0 && (titles.empty() || titles.back() != title)) {
            titles.push_back(title);
        }
    }
    dvdnav_close(nav);
    EXPECT_EQ(titles, (std::vector<int32_t>{2, 1}));
}

TEST_F(RealBuild, AnIllegalClipIsEncodedAsDvdVideo) {
    AS_Movie movie{};
    // H.264 at 640x360 with AAC in a transport stream: neither the codecs nor the picture size
    // belong to DVD-Video, so the clip cannot go onto the disc as it is.
    const std::string path = MakeClip("small.ts", 2.0, {u"640x360", u"-c:v", u"libx264", u"-preset", u"ultrafast",
                                                       u"-c:a", u"aac", u"-f", u"mpegts"});
    AS_Stream video{};
    AddMovie(path, movie, &video);
    // Starts at the opposite of the expected answer, so a call that wrote nothing would fail the
    // check.
    int32_t legal = 1;
    ASSERT_EQ(AS_Stream_GetLegality(&video, &legal), AS_OK);
    EXPECT_EQ(legal, 0);
    uint64_t estimate = 0;
    // Here the estimate has to foresee the size of the encoded video, since the source file's own
    // size says little about it.
    ASSERT_EQ(AS_Project_EstimateSize(&project, &estimate), AS_OK);
    ASSERT_EQ(AS_Project_BuildToFolder(&project, &In(output), &In(u"SMALL")), AS_OK);
    const double ratio = static_cast<double>(estimate) / static_cast<double>(FolderBytes(output));
    EXPECT_GT(ratio, 0.9);
    EXPECT_LT(ratio, 1.15);
    dvd_reader_t* dvd = DVDOpen(output.c_str());
    ASSERT_NE(dvd, nullptr);
    ifo_handle_t* vts = ifoOpen(dvd, 1);
    ASSERT_NE(vts, nullptr);
    EXPECT_EQ(vts->vtsi_mat->vts_video_attr.mpeg_version, 1);  // MPEG-2
    EXPECT_EQ(vts->vtsi_mat->vts_video_attr.video_format, 0);  // NTSC
    EXPECT_EQ(vts->vtsi_mat->vts_video_attr.picture_size, 0);  // 720x480
    ifoClose(vts);
    DVDClose(dvd);
}

// A DVD clip of the other TV system: not legal, encoded at the rate and size of the project's own.
TEST_F(RealBuild, AClipOfTheOtherTvSystemIsEncodedAtTheProjectsRate) {
    struct Case {
        int32_t tv;
        std::u16string size, rate;
        int videoFormat, frameCode; // in the title set: 0 NTSC / 1 PAL; playing time counted at 29.97 (3) / 25 (1)
        std::string encoded;        // the title's pictures
    };
    // System 1 gets a clip of 576 lines at 25 and must yield 480 lines at 30000/1001; system 2
    // gets the reverse.
    const Case cases[] = {{1, u"720x576", u"25", 0, 3, "480,30000/1001"},
                          {2, u"720x480", u"30000/1001", 1, 1, "576,25/1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tv);
        // Replaces the project that SetUp or the previous case made; TearDown closes the last one.
        AS_Project_Close(&project, 1);
        ASSERT_EQ(AS_CreateProject(&In(TestSupport::MakeScratchFolder("work")), 1, c.tv, &project), AS_OK);
        const std::string path =
            MakeClip(c.tv == 1 ? "pal.mpg" : "ntsc.mpg", 3.0,
                     {c.size, u"-c:v", u"mpeg2video", u"-b:v", u"5M", u"-maxrate", u"8M", u"-bufsize", u"1835k",
                      u"-aspect", u"4:3", u"-c:a", u"ac3", u"-b:a", u"192k", u"-ac", u"2", u"-f", u"dvd"},
                     c.rate);
        AS_Movie movie{};
        AS_Stream video{};
        const double length = AddMovie(path, movie, &video);
        int32_t legal = 1;
        ASSERT_EQ(AS_Stream_GetLegality(&video, &legal), AS_OK);
        EXPECT_EQ(legal, 0);
        // Each case builds into a folder of its own, so the second does not meet the disc of the
        // first.
        const std::string disc = output + (c.tv == 1 ? "NTSC" : "PAL");
        ASSERT_EQ(AS_Project_BuildToFolder(&project, &In(disc), &In(u"OTHER")), AS_OK);
        // The title set information only declares a format, so the pictures in the VOB are
        // examined as well.
        EXPECT_EQ(VideoHeightAndRate(disc + "/VIDEO_TS/VTS_01_1.VOB"), c.encoded);
        dvd_reader_t* dvd = DVDOpen(disc.c_str());
        ASSERT_NE(dvd, nullptr);
        ifo_handle_t* vts = ifoOpen(dvd, 1);
        ASSERT_NE(vts, nullptr);
        EXPECT_EQ(vts->vtsi_mat->vts_video_attr.video_format, c.videoFormat);
        EXPECT_EQ(vts->vtsi_mat->vts_video_attr.picture_size, 0); // 720 wide, the system's full height
        const dvd_time_t& time = vts->vts_pgcit->pgci_srp[0].pgc->playback_time;
        EXPECT_EQ(time.frame_u >> 6, c.frameCode);
        // The conversion changes the number of pictures but not the playing time: 3 s are 75
        // pictures at 25 and about 90 at 29.97.
        EXPECT_NEAR(Seconds(time), length, 0.3);
        ifoClose(vts);
        DVDClose(dvd);
    }
}

TEST_F(RealBuild, AStopWhileDvdauthorRunsEndsWith48AndKeepsTheEarlierBuild) {
    AS_Movie movie{};
    AddMovie(DvdClip("one.mpg", 2.0), movie);
    // A build is already in place at the output, so the checks below can tell whether the stopped
    // one touched it.
    fs::create_directories(output + "/VIDEO_TS");
    TestSupport::WriteFileBytes(output + "/VIDEO_TS/VIDEO_TS.IFO", "earlier build");
    // The report with this text still answers 0 and the next one answers 1, so the stop falls
    // after this step has begun.
    stop.atText = u"Building navigation information... ";
    EXPECT_EQ(AS_Project_BuildToFolder(&project, &In(output), &In(u"DISC")), AS_ERR_CANCELLED);
    // An ended child that nobody has waited for keeps its /proc entry, so zero means that the
    // children were also reaped.
    EXPECT_EQ(ChildCount(), 0);
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing a whole binary file.
    EXPECT_TRUE(TestSupport::ReadFileBytes(output + "/VIDEO_TS/VIDEO_TS.IFO") == "earlier build");
    // VIDEO_TS must be the only entry of the output, and the output the only entry of its parent,
    // so neither a work folder nor a partial result may remain.
    EXPECT_EQ(std::distance(fs::directory_iterator(output), fs::directory_iterator()), 1);
    EXPECT_EQ(std::distance(fs::directory_iterator(outParent), fs::directory_iterator()), 1);
}

TEST_F(RealBuild, ASourceRemovedAfterImportIsNamedAndNothingIsWritten) {
    AS_Movie movie{};
    const std::string path = DvdClip("gone.mpg", 1.0);
    AddMovie(path, movie);
    // Removed only after the import has succeeded, so the build is what meets the missing file.
    fs::remove(path);
    EXPECT_EQ(AS_Project_BuildToFolder(&project, &In(output), &In(u"DISC")), AS_ERR_FILE_NOT_FOUND);
    Out message;
    ASSERT_EQ(AS_Project_GetErrorMessage(&project, &message), AS_OK);
    EXPECT_NE(message.Text().find(U16(path)), std::u16string::npos) << U8(message.Text());
    // Not even the output folder itself may have been created.
    EXPECT_TRUE(fs::is_empty(outParent));
}

TEST_F(RealBuild, RomSourcesInTheOutputOrAtTheirPlaceAreNotCopiedOntoThemselves) {
    // Also a folder name that is markup and an option: it reaches dvdauthor only escaped in its XML.
    output = outParent + "/-o a&b<c>\"d' $(x)";
    AS_Movie movie{};
    AddMovie(DvdClip("one.mpg", 1.0), movie);
    fs::create_directories(output + "/VIDEO_TS");
    fs::create_directories(output + "/EXTRAS");
    TestSupport::WriteFileBytes(output + "/VIDEO_TS/VIDEO_TS.IFO", "earlier build");
    TestSupport::WriteFileBytes(output + "/EXTRAS/keep.txt", "already there");
    const std::string other = TestSupport::MakeScratchFolder("rom") + "/new.txt";
    TestSupport::WriteFileBytes(other, "new");
    AS_ROM rom{};
    ASSERT_EQ(AS_Project_GetROM(&project, &rom), AS_OK);
    // Source and target are the same file. Opening it for writing before reading would empty it,
    // so its text is checked after the build.
    ASSERT_EQ(AS_ROM_AddEntry(&rom, &In(output + "/EXTRAS/keep.txt"), &In(u"EXTRAS/keep.txt")), AS_OK);
    // This source lies in the VIDEO_TS folder that the build replaces. The build must still
    // succeed, and the entry must not appear on the disc.
    ASSERT_EQ(AS_ROM_AddEntry(&rom, &In(output + "/VIDEO_TS/VIDEO_TS.IFO"), &In(u"OLD.IFO")), AS_OK);
    // An ordinary entry from another folder, which must be copied although the two before it are
    // not.
    ASSERT_EQ(AS_ROM_AddEntry(&rom, &In(other), &In(u"EXTRAS/new.txt")), AS_OK);
    ASSERT_EQ(AS_Project_BuildToFolder(&project, &In(output), &In(u"DISC")), AS_OK);
    EXPECT_EQ(TestSupport::ReadFileBytes(output + "/EXTRAS/keep.txt"), "already there");
    EXPECT_EQ(TestSupport::ReadFileBytes(output + "/EXTRAS/new.txt"), "new");
    EXPECT_FALSE(fs::exists(output + "/OLD.IFO"));
    dvd_reader_t* dvd = DVDOpen(output.c_str());
    ASSERT_NE(dvd, nullptr);
    // The text "earlier build" would not open as an IFO, so a handle here shows that the new build
    // has taken its place.
    ifo_handle_t* vmg = ifoOpen(dvd, 0);
    EXPECT_NE(vmg, nullptr);
    if (vmg) {
        ifoClose(vmg);
    }
    DVDClose(dvd);
}

TEST_F(RealBuild, ASeamlessBreakStartsACellWithinTheChapter) {
    AS_Movie movie{};
    AddMovie(DvdClip("one.mpg", 1.5), movie);
    ASSERT_EQ(AS_Movie_AddSeamyBreak(&movie, 1), AS_OK);
    AS_Session session{};
    // Imported by hand because AddMovie would create a second movie; this clip has to follow the
    // first on the same track.
    ASSERT_EQ(AS_Project_ImportMedia(&project, &In(DvdClip("two.mpg", 1.5)), &session), AS_OK);
    AS_Stream video{};
    ASSERT_EQ(AS_Session_GetStream(&session, 0, &video), AS_OK);
    AS_Time duration{};
    ASSERT_EQ(AS_Stream_GetDuration(&video, &duration), AS_OK);
    AS_Track track{};
    ASSERT_EQ(AS_Program_GetTrack(&movie, 4, 0, &track), AS_OK);
    const AS_Segment whole{video, EngineTest::Seconds(0.0), EngineTest::Seconds(duration.value)};
    ASSERT_EQ(AS_Track_AppendSegment(&track, &whole), AS_OK);
    ASSERT_EQ(AS_Project_BuildToFolder(&project, &In(output), &In(u"DISC")), AS_OK);
    dvd_reader_t* dvd = DVDOpen(output.c_str());
    ASSERT_NE(dvd, nullptr);
    ifo_handle_t* vmg = ifoOpen(dvd, 0);
    ifo_handle_t* vts = ifoOpen(dvd, 1);
    // Both handles are needed: the chapter count is read from the disc's title table and the cell
    // count from the title set.
    ASSERT_TRUE(vmg && vts);
    EXPECT_EQ(vmg->tt_srpt->title[0].nr_of_ptts, 1);
    // Two cells in a single chapter: the break starts a new cell without adding a chapter point.
    EXPECT_EQ(vts->vts_pgcit->pgci_srp[0].pgc->nr_of_cells, 2);
    ifoClose(vts);
    ifoClose(vmg);
    DVDClose(dvd);
}
