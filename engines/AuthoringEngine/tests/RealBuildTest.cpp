// Builds through the real back end, read back with libdvdread and played with libdvdnav.
#include "EngineTestSupport.h"

#include "AuthoringEngineDoubles/AsEngineTest.h"
#include "MediaFixtures/FixturePath.h"
#include "TestSupport/DvdFolder.h"
#include "TestSupport/ScratchFolder.h"
#include "TestSupport/Utf16Bytes.h"
#include "os/ChildProgram.h"

#include <dvdnav/dvdnav.h>
#include <dvdread/dvd_reader.h>
#include <dvdread/ifo_read.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <sstream>
#include <set>
#include <unistd.h>

using namespace EngineTest;
using TestSupport::DiscRead;
using TestSupport::PlaybackSeconds;
using TestSupport::Played;
using TestSupport::PlayPressing;
namespace fs = std::filesystem;

namespace {

// Builds the project into `image`: the engine makes the image in the sub-folder of the volume's name,
// so the volume takes the image folder's name and the build goes into its parent.
AS_Error BuildInto(const AS_Project& project, const std::string& image) {
    const fs::path path(image);
    return AS_Project_BuildToFolder(&project, &In(path.parent_path().string()),
                                    &In(path.filename().string()));
}

// The height and frame rate of the first video stream of `path`, as ffprobe reports them ("576,25/1").
std::string VideoHeightAndRate(const std::string& path) {
    std::string text =
        CaptureOutput(u"ffprobe", {u"-v", u"error", u"-select_streams", u"v:0", u"-show_entries",
                                   u"stream=r_frame_rate,height", u"-of", u"csv=p=0", U16(path)});
    text.erase(text.find_last_not_of(",\r\n") + 1);
    return text;
}

struct Stop {
    std::u16string atText; // every report after this state text answers true
    bool armed = false;
    std::vector<std::u16string> texts;
};

int32_t OnRealBuildProgress(double, void* userData, const void* messageRef, AS_MessageGetter getter) {
    Stop& stop = *static_cast<Stop*>(userData);
    if (getter == nullptr) {
        return stop.armed ? 1 : 0;
    }
    Out text(514);
    int32_t error = 0;
    getter(messageRef, &text, &error);
    stop.texts.push_back(text.Text());
    const bool answer = stop.armed;
    stop.armed = stop.armed || (!stop.atText.empty() && text.Text() == stop.atText);
    return answer ? 1 : 0;
}

// Children of this process that still run.
int ChildCount() {
    int count = 0;
    const std::string self = std::to_string(getpid());
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        std::ifstream in(entry.path() / "stat");
        const std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const size_t close = stat.rfind(')');
        if (close != std::string::npos && stat.substr(close + 4, self.size() + 1) == self + " ") {
            ++count;
        }
    }
    return count;
}

uint64_t FolderBytes(const std::string& folder) {
    uint64_t bytes = 0;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        bytes += entry.is_regular_file() ? entry.file_size() : 0;
    }
    return bytes;
}

class RealBuild : public testing::Test {
protected:
    void SetUp() override {
        Velmora::AsEngineTest::SetBackendName("real");
        ASSERT_EQ(AS_Init(&In(u"Real build tests")), AS_OK);
        ASSERT_EQ(AS_CreateProject(&In(TestSupport::MakeScratchFolder("work")), 1, 1, &project), AS_OK);
        ASSERT_EQ(AS_Project_SetProgressProc(&project, &OnRealBuildProgress, &stop), AS_OK);
        logPath = TestSupport::MakeScratchFolder("log") + "/engine.log";
        ASSERT_EQ(AS_SetLogFile(&In(logPath)), AS_OK);
        outParent = TestSupport::MakeScratchFolder("out");
        output = outParent + "/Disc";
    }
    void TearDown() override {
        if (HasFailure() && fs::exists(logPath)) {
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
        AS_Stream& video = stream ? *stream : local;
        EXPECT_EQ(AS_Session_GetStream(&session, 0, &video), AS_OK);
        AS_Time duration{};
        EXPECT_EQ(AS_Stream_GetDuration(&video, &duration), AS_OK);
        EXPECT_EQ(AS_Project_CreateMovie(&project, &movie), AS_OK);
        AS_Track track{};
        EXPECT_EQ(AS_Program_GetTrack(&movie, 4, 0, &track), AS_OK);
        const AS_Segment whole{video, EngineTest::Seconds(0.0), EngineTest::Seconds(duration.value)};
        EXPECT_EQ(AS_Track_AppendSegment(&track, &whole), AS_OK);
        return duration.value;
    }
    // Starts again with a new project of one movie of the whole of `source`, and builds it.
    // Builds a project of one movie of `source`; with `estimate`, the project's size estimate made
    // before the build over the bytes the build wrote.
    void BuildOneMovieAfresh(const std::string& source, double* estimate = nullptr) {
        TearDown();
        SetUp();
        AS_Movie movie{};
        AddMovie(source, movie);
        uint64_t estimated = 0;
        ASSERT_EQ(AS_Project_EstimateSize(&project, &estimated), AS_OK);
        ASSERT_EQ(BuildInto(project, output), AS_OK);
        if (estimate != nullptr) {
            *estimate = static_cast<double>(estimated) / static_cast<double>(FolderBytes(output));
        }
    }
    // The engine's log (UTF-16LE) as UTF-8.
    std::string EngineLog() const {
        return U8(TestSupport::FromUtf16Le(TestSupport::ReadFileBytes(logPath)));
    }

    AS_Project project{};
    Stop stop;
    std::string outParent, output, logPath;
};

} // namespace

TEST_F(RealBuild, TwoMoviesWithChaptersPostLinkFirstPlayAndRomFiles) {
    AS_Movie first{}, second{};
    const double firstLength = AddMovie(DvdClip("one.mpg", 6.0), first);
    const double secondLength = AddMovie(DvdClip("two.mpg", 2.0), second);
    for (double at : {0.0, 2.0, 4.0}) {
        AS_Chapter chapter{};
        const AS_Time time = EngineTest::Seconds(at);
        ASSERT_EQ(AS_Movie_AddChapter(&first, &time, &chapter), AS_OK);
    }
    ASSERT_EQ(AS_Program_SetPostLink(&second, &first), AS_OK);
    ASSERT_EQ(AS_Project_SetFirstPlay(&project, &second), AS_OK);
    const std::string rom = TestSupport::MakeScratchFolder("rom") + "/read me.txt";
    TestSupport::WriteFileBytes(rom, "extras");
    AS_ROM romRecord{};
    ASSERT_EQ(AS_Project_GetROM(&project, &romRecord), AS_OK);
    ASSERT_EQ(AS_ROM_AddEntry(&romRecord, &In(rom), &In(u"EXTRAS/read me.txt")), AS_OK);
    uint64_t estimate = 0;
    ASSERT_EQ(AS_Project_EstimateSize(&project, &estimate), AS_OK);

    ASSERT_EQ(BuildInto(project, output), AS_OK);
    EXPECT_EQ(TestSupport::ReadFileBytes(output + "/EXTRAS/read me.txt"), "extras");
    EXPECT_TRUE(fs::is_directory(output + "/AUDIO_TS"));
    EXPECT_EQ(std::distance(fs::directory_iterator(outParent), fs::directory_iterator()),
              1); // no work folder left
    const double ratio = static_cast<double>(estimate) / static_cast<double>(FolderBytes(output));
    EXPECT_GT(ratio, 0.9);
    EXPECT_LT(ratio, 1.15);
    EXPECT_NE(std::find(stop.texts.begin(), stop.texts.end(), u"Building navigation information... "),
              stop.texts.end());

    dvd_reader_t* dvd = DVDOpen(output.c_str());
    ASSERT_NE(dvd, nullptr);
    ifo_handle_t* vmg = ifoOpen(dvd, 0);
    ASSERT_NE(vmg, nullptr);
    ASSERT_EQ(vmg->tt_srpt->nr_of_srpts, 2);
    EXPECT_EQ(vmg->tt_srpt->title[0].nr_of_ptts, 3);
    EXPECT_EQ(vmg->tt_srpt->title[1].nr_of_ptts, 1);
    ifo_handle_t* vts = ifoOpen(dvd, vmg->tt_srpt->title[0].title_set_nr);
    ASSERT_NE(vts, nullptr);
    const double lengths[] = {firstLength, secondLength};
    for (int t = 0; t < 2; ++t) {
        const int pgcn = vts->vts_ptt_srpt->title[vmg->tt_srpt->title[t].vts_ttn - 1].ptt[0].pgcn;
        EXPECT_NEAR(PlaybackSeconds(vts->vts_pgcit->pgci_srp[pgcn - 1].pgc->playback_time), lengths[t], 0.3)
            << t;
    }
    ifoClose(vts);
    ifoClose(vmg);
    DVDClose(dvd);

    // Played from first play: title 2, then its post link, title 1.
    dvdnav_t* nav = nullptr;
    ASSERT_EQ(dvdnav_open(&nav, output.c_str()), DVDNAV_STATUS_OK);
    std::vector<int32_t> titles;
    uint8_t block[DVD_VIDEO_LB_LEN];
    for (int i = 0; i < 100000 && titles.size() < 2; ++i) {
        int32_t event = 0, length = 0;
        ASSERT_EQ(dvdnav_get_next_block(nav, block, &event, &length), DVDNAV_STATUS_OK);
        if (event == DVDNAV_STOP) {
            break;
        }
        int32_t title = 0, part = 0;
        if (event == DVDNAV_CELL_CHANGE &&
            dvdnav_current_title_info(nav, &title, &part) == DVDNAV_STATUS_OK && title > 0 &&
            (titles.empty() || titles.back() != title)) {
            titles.push_back(title);
        }
    }
    dvdnav_close(nav);
    EXPECT_EQ(titles, (std::vector<int32_t>{2, 1}));
}

TEST_F(RealBuild, AnIllegalClipIsEncodedAsDvdVideo) {
    AS_Movie movie{};
    const std::string path = MakeClip(
        "small.ts", 2.0,
        {u"640x360", u"-c:v", u"libx264", u"-preset", u"ultrafast", u"-c:a", u"aac", u"-f", u"mpegts"});
    AS_Stream video{};
    AddMovie(path, movie, &video);
    int32_t legal = 1;
    ASSERT_EQ(AS_Stream_GetLegality(&video, &legal), AS_OK);
    EXPECT_EQ(legal, 0);
    uint64_t estimate = 0;
    ASSERT_EQ(AS_Project_EstimateSize(&project, &estimate), AS_OK);
    ASSERT_EQ(BuildInto(project, output), AS_OK);
    const double ratio = static_cast<double>(estimate) / static_cast<double>(FolderBytes(output));
    EXPECT_GT(ratio, 0.9);
    EXPECT_LT(ratio, 1.15);
    dvd_reader_t* dvd = DVDOpen(output.c_str());
    ASSERT_NE(dvd, nullptr);
    ifo_handle_t* vts = ifoOpen(dvd, 1);
    ASSERT_NE(vts, nullptr);
    EXPECT_EQ(vts->vtsi_mat->vts_video_attr.mpeg_version, 1);    // MPEG-2
    EXPECT_EQ(vts->vtsi_mat->vts_video_attr.video_format, 0);    // NTSC
    EXPECT_EQ(vts->vtsi_mat->vts_video_attr.picture_size, 0);    // 720x480
    EXPECT_EQ(vts->vtsi_mat->vts_audio_attr[0].audio_format, 0); // AC-3
    ifoClose(vts);
    DVDClose(dvd);
}

// A DVD clip of the other TV system: not legal, encoded at the rate and size of the project's own.
TEST_F(RealBuild, AClipOfTheOtherTvSystemIsEncodedAtTheProjectsRate) {
    struct Case {
        int32_t tv;
        std::u16string size, rate;
        int videoFormat,
            frameCode;       // in the title set: 0 NTSC / 1 PAL; playing time counted at 29.97 (3) / 25 (1)
        std::string encoded; // the title's pictures
    };
    const Case cases[] = {{1, u"720x576", u"25", 0, 3, "480,30000/1001"},
                          {2, u"720x480", u"30000/1001", 1, 1, "576,25/1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tv);
        AS_Project_Close(&project, 1);
        ASSERT_EQ(AS_CreateProject(&In(TestSupport::MakeScratchFolder("work")), 1, c.tv, &project), AS_OK);
        const std::string path = MakeClip(c.tv == 1 ? "pal.mpg" : "ntsc.mpg", 3.0,
                                          {c.size, u"-c:v", u"mpeg2video", u"-b:v", u"5M", u"-maxrate", u"8M",
                                           u"-bufsize", u"1835k", u"-aspect", u"4:3", u"-c:a", u"ac3",
                                           u"-b:a", u"192k", u"-ac", u"2", u"-f", u"dvd"},
                                          c.rate);
        AS_Movie movie{};
        AS_Stream video{};
        const double length = AddMovie(path, movie, &video);
        int32_t legal = 1;
        ASSERT_EQ(AS_Stream_GetLegality(&video, &legal), AS_OK);
        EXPECT_EQ(legal, 0);
        const std::string disc = output + (c.tv == 1 ? "NTSC" : "PAL");
        ASSERT_EQ(BuildInto(project, disc), AS_OK);
        EXPECT_EQ(VideoHeightAndRate(disc + "/VIDEO_TS/VTS_01_1.VOB"), c.encoded);
        dvd_reader_t* dvd = DVDOpen(disc.c_str());
        ASSERT_NE(dvd, nullptr);
        ifo_handle_t* vts = ifoOpen(dvd, 1);
        ASSERT_NE(vts, nullptr);
        EXPECT_EQ(vts->vtsi_mat->vts_video_attr.video_format, c.videoFormat);
        EXPECT_EQ(vts->vtsi_mat->vts_video_attr.picture_size, 0); // 720 wide, the system's full height
        const dvd_time_t& time = vts->vts_pgcit->pgci_srp[0].pgc->playback_time;
        EXPECT_EQ(time.frame_u >> 6, c.frameCode);
        EXPECT_NEAR(PlaybackSeconds(time), length, 0.3);
        ifoClose(vts);
        DVDClose(dvd);
    }
}

// A DVD clip of `seconds` at CIF size, made cheaply: a unit whose pictures and AC-3 frames end
// together (`unit` seconds of `rate`) encoded once, then repeated by copying its packets.
std::string LongDvdClip(const std::string& name, double seconds, double unit, const std::u16string& rate,
                        const std::u16string& size) {
    const std::string once =
        MakeClip("unit-" + name, unit,
                 {size, u"-c:v", u"mpeg2video", u"-g", u"15", u"-b:v", u"200k", u"-aspect", u"4:3", u"-c:a",
                  u"ac3", u"-b:a", u"64k", u"-ac", u"2", u"-f", u"dvd"},
                 rate);
    const std::string path = fs::path(once).parent_path().string() + "/" + name;
    CaptureOutput(u"ffmpeg", {u"-v", u"error", u"-y", u"-stream_loop", u"-1", u"-i", U16(once), u"-t",
                              U16(std::to_string(seconds)), u"-c", u"copy", u"-f", u"dvd", U16(path)});
    return path;
}

// The length lsdvd gives the first title of `folder`, in seconds ("Length: 00:30:00.033").
double LsdvdLength(const std::string& folder) {
    const std::string text = CaptureOutput(u"lsdvd", {U16(folder)});
    const size_t at = text.find("Length: ");
    int hours = 0, minutes = 0;
    double seconds = 0.0;
    if (at == std::string::npos ||
        std::sscanf(text.c_str() + at, "Length: %d:%d:%lf", &hours, &minutes, &seconds) != 3) {
        ADD_FAILURE() << text;
        return 0.0;
    }
    return hours * 3600.0 + minutes * 60.0 + seconds;
}

// A 30-minute title reads 30:00 in a player, within a frame, at 29.97 frames a second as at 25: its
// program chain's time and its cells' together.
TEST_F(RealBuild, AThirtyMinuteTitleReadsThirtyMinutes) {
    struct Case {
        int32_t tv;
        double unit; // seconds in which whole pictures and whole AC-3 frames end together
        std::u16string rate, size;
        int frameCode;
        double frame;
    };
    const Case cases[] = {{1, 32.032, u"30000/1001", u"352x240", 3, 1001.0 / 30000.0},
                          {2, 8.0, u"25", u"352x288", 1, 0.04}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tv == 1 ? "NTSC" : "PAL");
        AS_Project_Close(&project, 1);
        ASSERT_EQ(AS_CreateProject(&In(TestSupport::MakeScratchFolder("work")), 1, c.tv, &project), AS_OK);
        AS_Movie movie{};
        AS_Stream video{};
        AddMovie(LongDvdClip(c.tv == 1 ? "ntsc.mpg" : "pal.mpg", 1800.0, c.unit, c.rate, c.size), movie,
                 &video);
        int32_t legal = 0;
        ASSERT_EQ(AS_Stream_GetLegality(&video, &legal), AS_OK);
        ASSERT_EQ(legal, 1); // read where it lies, not encoded again
        const std::string disc = output + (c.tv == 1 ? "NTSC" : "PAL");
        ASSERT_EQ(BuildInto(project, disc), AS_OK);
        EXPECT_NEAR(LsdvdLength(disc), 1800.0, c.frame + 0.001);
        const DiscRead read(disc);
        ASSERT_NE(read.vts, nullptr);
        const pgc_t& pgc = *read.vts->vts_pgcit->pgci_srp[0].pgc;
        EXPECT_EQ(pgc.playback_time.frame_u >> 6, c.frameCode);
        EXPECT_NEAR(PlaybackSeconds(pgc.playback_time), 1800.0, c.frame + 0.001);
        double cells = 0.0;
        for (int i = 0; i < pgc.nr_of_cells; ++i) {
            cells += PlaybackSeconds(pgc.cell_playback[i].playback_time);
        }
        EXPECT_NEAR(cells, 1800.0, c.frame * pgc.nr_of_cells + 0.001);
    }
}

TEST_F(RealBuild, AStopWhileDvdauthorRunsEndsWith48AndKeepsTheEarlierBuild) {
    AS_Movie movie{};
    AddMovie(DvdClip("one.mpg", 2.0), movie);
    fs::create_directories(output + "/VIDEO_TS");
    TestSupport::WriteFileBytes(output + "/VIDEO_TS/VIDEO_TS.IFO", "earlier build");
    stop.atText = u"Building navigation information... ";
    EXPECT_EQ(BuildInto(project, output), AS_ERR_CANCELLED);
    EXPECT_EQ(ChildCount(), 0);
    EXPECT_TRUE(TestSupport::ReadFileBytes(output + "/VIDEO_TS/VIDEO_TS.IFO") == "earlier build");
    EXPECT_EQ(std::distance(fs::directory_iterator(output), fs::directory_iterator()), 1);
    EXPECT_EQ(std::distance(fs::directory_iterator(outParent), fs::directory_iterator()), 1);
}

// A title whose sound is multiplexed again reaches dvdauthor through a pipe, never as a file. A
// stand-in dvdauthor first on PATH: one that never reads it is stopped with the build; one that
// fails before reading it is named with its exit code; one that ends well before it read the whole
// title fails the build, which never takes a short title. The earlier build stays each time.
TEST_F(RealBuild, APipedTitleEndsWithTheBuildsStopOrDvdauthorsFailureAndIsNeverTakenShort) {
    struct Case {
        const char* name;
        const char* script;
        AS_Error result;
        const char16_t* message; // in the build's error message
    };
    const Case cases[] = {
        {"stop", "#!/bin/sh\nsleep 60\n", AS_ERR_CANCELLED, nullptr},
        {"fails first", "#!/bin/sh\nexit 3\n", AS_ERR_WRITE_FAILED, u"dvdauthor ended with 3"},
        {"ends early", "#!/bin/sh\nhead -c 100000 \"$(dirname \"$2\")/title-pipe\" >/dev/null\n",
         AS_ERR_WRITE_FAILED, u"title01.mpg"},
    };
    const std::string bin = outParent + "/../stand-in-bin";
    fs::create_directories(bin);
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    ASSERT_EQ(setenv("PATH", (bin + ":" + path).c_str(), 1), 0);
    struct RestorePath {
        std::string path;
        ~RestorePath() { setenv("PATH", path.c_str(), 1); }
    } restore{path};
    // MPEG-2 with MP2 sound, which the title gets as AC-3; 3 MB, more than the pipe holds.
    const std::string clip = MakeClip("mp2.mpg", 3.0,
                                      {u"720x480", u"-c:v", u"mpeg2video", u"-b:v", u"8M", u"-minrate", u"8M",
                                       u"-maxrate", u"8M", u"-bufsize", u"1835k", u"-aspect", u"4:3", u"-c:a",
                                       u"mp2", u"-f", u"dvd"});
    ASSERT_GT(fs::file_size(clip), 2u << 20);
    AS_Movie movie{};
    AddMovie(clip, movie);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::WriteFileBytes(bin + "/dvdauthor", c.script);
        fs::permissions(bin + "/dvdauthor", fs::perms::owner_all);
        fs::create_directories(output + "/VIDEO_TS");
        TestSupport::WriteFileBytes(output + "/VIDEO_TS/VIDEO_TS.IFO", "earlier build");
        stop = Stop{};
        stop.atText = c.result == AS_ERR_CANCELLED ? u"Building navigation information... " : u"";
        EXPECT_EQ(BuildInto(project, output), c.result);
        EXPECT_EQ(ChildCount(), 0);
        EXPECT_EQ(TestSupport::ReadFileBytes(output + "/VIDEO_TS/VIDEO_TS.IFO"), "earlier build");
        EXPECT_EQ(std::distance(fs::directory_iterator(outParent), fs::directory_iterator()), 1);
        if (c.message != nullptr) {
            Out message;
            ASSERT_EQ(AS_Project_GetErrorMessage(&project, &message), AS_OK);
            EXPECT_NE(message.Text().find(c.message), std::u16string::npos) << U8(message.Text());
        }
    }
}

TEST_F(RealBuild, ASourceRemovedAfterImportIsNamedAndNothingIsWritten) {
    AS_Movie movie{};
    const std::string path = DvdClip("gone.mpg", 1.0);
    AddMovie(path, movie);
    fs::remove(path);
    EXPECT_EQ(BuildInto(project, output), AS_ERR_FILE_NOT_FOUND);
    Out message;
    ASSERT_EQ(AS_Project_GetErrorMessage(&project, &message), AS_OK);
    EXPECT_NE(message.Text().find(U16(path)), std::u16string::npos) << U8(message.Text());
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
    ASSERT_EQ(AS_ROM_AddEntry(&rom, &In(output + "/EXTRAS/keep.txt"), &In(u"EXTRAS/keep.txt")), AS_OK);
    ASSERT_EQ(AS_ROM_AddEntry(&rom, &In(output + "/VIDEO_TS/VIDEO_TS.IFO"), &In(u"OLD.IFO")), AS_OK);
    ASSERT_EQ(AS_ROM_AddEntry(&rom, &In(other), &In(u"EXTRAS/new.txt")), AS_OK);
    ASSERT_EQ(BuildInto(project, output), AS_OK);
    EXPECT_EQ(TestSupport::ReadFileBytes(output + "/EXTRAS/keep.txt"), "already there");
    EXPECT_EQ(TestSupport::ReadFileBytes(output + "/EXTRAS/new.txt"), "new");
    EXPECT_FALSE(fs::exists(output + "/OLD.IFO"));
    dvd_reader_t* dvd = DVDOpen(output.c_str());
    ASSERT_NE(dvd, nullptr);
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
    ASSERT_EQ(AS_Project_ImportMedia(&project, &In(DvdClip("two.mpg", 1.5)), &session), AS_OK);
    AS_Stream video{};
    ASSERT_EQ(AS_Session_GetStream(&session, 0, &video), AS_OK);
    AS_Time duration{};
    ASSERT_EQ(AS_Stream_GetDuration(&video, &duration), AS_OK);
    AS_Track track{};
    ASSERT_EQ(AS_Program_GetTrack(&movie, 4, 0, &track), AS_OK);
    const AS_Segment whole{video, EngineTest::Seconds(0.0), EngineTest::Seconds(duration.value)};
    ASSERT_EQ(AS_Track_AppendSegment(&track, &whole), AS_OK);
    ASSERT_EQ(BuildInto(project, output), AS_OK);
    dvd_reader_t* dvd = DVDOpen(output.c_str());
    ASSERT_NE(dvd, nullptr);
    ifo_handle_t* vmg = ifoOpen(dvd, 0);
    ifo_handle_t* vts = ifoOpen(dvd, 1);
    ASSERT_TRUE(vmg && vts);
    EXPECT_EQ(vmg->tt_srpt->title[0].nr_of_ptts, 1);
    EXPECT_EQ(vts->vts_pgcit->pgci_srp[0].pgc->nr_of_cells, 2);
    ifoClose(vts);
    ifoClose(vmg);
    DVDClose(dvd);
}

namespace {

// The subpicture stream numbers (0x20 + n) of the private stream 1 packets in a program stream.
std::set<int> SubpictureStreams(const std::string& vob) {
    const std::string bytes = TestSupport::ReadFileBytes(vob);
    std::set<int> streams;
    for (size_t at = bytes.find("\x00\x00\x01\xBD", 0, 4); at != std::string::npos && at + 9 < bytes.size();
         at = bytes.find("\x00\x00\x01\xBD", at + 4, 4)) {
        const size_t sub = at + 9 + static_cast<uint8_t>(bytes[at + 8]);
        const int id = sub < bytes.size() ? static_cast<uint8_t>(bytes[sub]) : 0;
        if (id >= 0x20 && id < 0x40) {
            streams.insert(id - 0x20);
        }
    }
    return streams;
}

// A subtitle track on `movie` with the date-subtitle layout: yellow body, no outline or background.
void AddDateSubtitles(const AS_Movie& movie, const std::vector<std::pair<double, double>>& spans,
                      const AS_Rect& rect = {410, 380, 469, 709}, uint16_t language = 0xFFFF) {
    AS_Track track{};
    ASSERT_EQ(AS_Program_CreateTrack(&movie, 2, &track), AS_OK);
    ASSERT_EQ(AS_Track_SetLanguageCode(&track, language), AS_OK);
    const AS_Color colours[] = {{{255, 255, 0}}, {{0, 0, 0}}, {{255, 255, 255}}};
    for (uint32_t i = 0; i < 3; ++i) {
        ASSERT_EQ(AS_Program_SetColor(&movie, i, &colours[i]), AS_OK);
    }
    AS_Layout layout{};
    layout.fontSize = 24;
    layout.rect = rect;
    layout.align = 2;
    layout.bodyColor = 0;
    layout.bodyContrast = 15;
    layout.outlineColor = 1;
    layout.backColor = 2;
    for (const auto& [from, to] : spans) {
        const AS_Time start = EngineTest::Seconds(from), end = EngineTest::Seconds(to);
        ASSERT_EQ(
            AS_Track_InsertSubtitle(&track, &layout, &In(u"2026/12/17 \"06:20\" <&> $(x)"), &start, &end, 0),
            AS_OK);
    }
}

TEST_F(RealBuild, DateSubtitlesBecomeOneSubpictureStreamOfTheTitleSet) {
    AS_Movie dated{}, plain{};
    AddMovie(DvdClip("dated.mpg", 4.0), dated);
    AddMovie(DvdClip("plain.mpg", 1.0), plain);
    ASSERT_EQ(AS_Program_SetPostLink(&dated, &plain), AS_OK);
    // Out of order and reaching past the picture's right edge (clipped to it); a second track
    // without texts makes no stream.
    AddDateSubtitles(dated, {{2.6, 3.4}, {0.6, 1.4}}, {410, 380, 469, 760}, 0x6A61); // Japanese
    AddDateSubtitles(dated, {});
    ASSERT_EQ(BuildInto(project, output), AS_OK);

    const DiscRead disc(output);
    ASSERT_NE(disc.vts, nullptr);
    EXPECT_EQ(disc.vmg->tt_srpt->nr_of_srpts, 2);
    EXPECT_EQ(disc.vts->vtsi_mat->nr_of_vts_subp_streams, 1);
    EXPECT_EQ(disc.vts->vtsi_mat->vts_subp_attr[0].lang_code, 0x6A61);
    EXPECT_EQ(SubpictureStreams(output + "/VIDEO_TS/VTS_01_1.VOB"), (std::set<int>{0}));
}

TEST_F(RealBuild, ASubtitleOutsideThePictureIsLeftOutAndTheTitleBuilds) {
    AS_Movie movie{};
    AddMovie(DvdClip("one.mpg", 2.0), movie);
    AddDateSubtitles(movie, {{0.2, 1.0}}, {500, 800, 560, 900});
    ASSERT_EQ(BuildInto(project, output), AS_OK);
    const DiscRead disc(output);
    ASSERT_NE(disc.vts, nullptr);
    EXPECT_EQ(disc.vts->vtsi_mat->nr_of_vts_subp_streams, 0);
    EXPECT_TRUE(SubpictureStreams(output + "/VIDEO_TS/VTS_01_1.VOB").empty());
}

// Whether a child of this process named `name` runs. Called from the engine's progress path, so it
// reads only this process's own child lists (each thread's) and never throws.
bool ChildNamed(const std::string& name) {
    std::error_code error;
    for (fs::directory_iterator it("/proc/self/task", error), end; !error && it != end; it.increment(error)) {
        std::ifstream children(it->path() / "children");
        for (std::string pid; children >> pid;) {
            std::ifstream comm("/proc/" + pid + "/comm");
            std::string command;
            if (std::getline(comm, command) && command == name) {
                return true;
            }
        }
    }
    return false;
}

int32_t StopWhileSpumuxRuns(double, void*, const void*, AS_MessageGetter) {
    return ChildNamed("spumux") ? 1 : 0;
}

class RealMenuBuild : public RealBuild {
protected:
    // A style menu of the column style (of `capacity` buttons) over a 2-second background movie.
    void MakeMenu(int capacity, int lastBottom = 0) {
        ASSERT_EQ(AS_Project_LoadStylesets(&project, &In(ColumnStyleFolder(capacity, lastBottom))), AS_OK);
        AS_Styleset set{};
        ASSERT_EQ(AS_Project_GetStyleset(&project, 0, &set), AS_OK);
        AS_Style style{};
        ASSERT_EQ(AS_Styleset_GetStyle(&set, 0, &style), AS_OK);
        ASSERT_EQ(AS_Project_CreateStylemenu(&project, &style, &menu), AS_OK);
        AS_Stream stream{};
        AS_Session session{};
        background = DvdClip("background.mpg", 2.0);
        ASSERT_EQ(AS_Project_ImportMedia(&project, &In(background), &session), AS_OK);
        ASSERT_EQ(AS_Session_GetStream(&session, 0, &stream), AS_OK);
        ASSERT_EQ(AS_Stylemenu_SetBackground(&menu, &stream), AS_OK);
        const AS_Time loop = EngineTest::Seconds(2.0);
        ASSERT_EQ(AS_Stylemenu_SetMotion(&menu, &loop, 1, 0), AS_OK);
    }
    // Another style menu of the menu's style over the same background.
    AS_Stylemenu MenuOfTheSameStyle() {
        AS_Style style{};
        EXPECT_EQ(AS_Stylemenu_GetStyle(&menu, &style), AS_OK);
        AS_Stylemenu other{};
        EXPECT_EQ(AS_Project_CreateStylemenu(&project, &style, &other), AS_OK);
        AS_Session session{};
        AS_Stream stream{};
        EXPECT_EQ(AS_Project_ImportMedia(&project, &In(background), &session), AS_OK);
        EXPECT_EQ(AS_Session_GetStream(&session, 0, &stream), AS_OK);
        EXPECT_EQ(AS_Stylemenu_SetBackground(&other, &stream), AS_OK);
        return other;
    }
    AS_Stylemenu menu{};
    std::string background;
};

// The MPEG-2 pictures of a file, as FFmpeg's md5 of its video packets.
std::string PicturesOf(const std::string& path) {
    return CaptureOutput(
        u"ffmpeg", {u"-v", u"error", u"-i", U16(path), u"-map", u"0:v", u"-c", u"copy", u"-f", u"md5", u"-"});
}

} // namespace

// The menu in the first title set leads into a 16:9 movie's own title set and back; the menu key
// in that set goes on to the first set's root menu.
TEST_F(RealMenuBuild, AMenuLeadsIntoEachTitleSetAndTheMoviesLeadBack) {
    MakeMenu(6);
    AS_Movie movies[2]{};
    AddMovie(DvdClip("narrow.mpg", 1.0), movies[0]);
    AddMovie(DvdClip("wide.mpg", 1.0, u"16:9"), movies[1]);
    for (AS_Movie& movie : movies) {
        uint32_t button = 0;
        ASSERT_EQ(AS_Stylemenu_LinkProgram(&menu, &movie, &button), AS_OK);
        ASSERT_EQ(AS_Program_SetPostLink(&movie, &menu), AS_OK);
    }
    ASSERT_EQ(AS_Project_SetFirstPlay(&project, &menu), AS_OK);
    AS_Remote remote{};
    ASSERT_EQ(AS_Project_GetRemote(&project, &remote), AS_OK);
    ASSERT_EQ(AS_Remote_SetRootLink(&remote, &menu), AS_OK);
    ASSERT_EQ(BuildInto(project, output), AS_OK);
    {
        const DiscRead disc(output);
        ASSERT_NE(disc.vmg, nullptr);
        EXPECT_EQ(disc.vmg->vmgi_mat->vmg_nr_of_title_sets, 2);
        ifo_handle_t* wide = ifoOpen(disc.dvd, 2);
        ASSERT_NE(wide, nullptr);
        EXPECT_EQ(wide->vtsi_mat->vts_video_attr.display_aspect_ratio, 3);
        ASSERT_NE(wide->pgci_ut, nullptr); // its root menu, which goes on to the first set's
        EXPECT_GE(wide->pgci_ut->lu[0].pgcit->nr_of_pgci_srp, 1);
        ifoClose(wide);
    }
    const Played played = PlayPressing(output, {2, 1});
    EXPECT_EQ(played.buttonCounts, (std::vector<int>{2, 2, 2}));
    EXPECT_EQ(played.titles, (std::vector<int32_t>{2, 1}));
}

// A DVD program stream shown whole as the background (as the generator's rendered menu transitions
// are) keeps its pictures: the menu's are the background's own bytes.
TEST_F(RealMenuBuild, AWholeDvdBackgroundKeepsItsPicturesInTheMenu) {
    MakeMenu(6);
    AS_Movie movie{};
    AddMovie(DvdClip("movie.mpg", 1.0), movie);
    uint32_t button = 0;
    ASSERT_EQ(AS_Stylemenu_LinkProgram(&menu, &movie, &button), AS_OK);
    ASSERT_EQ(AS_Project_SetFirstPlay(&project, &menu), AS_OK);
    ASSERT_EQ(BuildInto(project, output), AS_OK);
    EXPECT_EQ(PicturesOf(output + "/VIDEO_TS/VTS_01_0.VOB"), PicturesOf(background));
}

TEST_F(RealMenuBuild, AMenuOfTwoMoviesLeadsToEachAndTheMoviesLeadBack) {
    MakeMenu(6);
    AS_Movie movies[2]{};
    for (int i = 0; i < 2; ++i) {
        AddMovie(DvdClip("movie" + std::to_string(i) + ".mpg", 1.0), movies[i]);
        uint32_t button = 0;
        ASSERT_EQ(AS_Stylemenu_LinkProgram(&menu, &movies[i], &button), AS_OK);
        EXPECT_EQ(button, static_cast<uint32_t>(i + 1));
        ASSERT_EQ(AS_Program_SetPostLink(&movies[i], &menu), AS_OK);
    }
    ASSERT_EQ(AS_Project_SetFirstPlay(&project, &menu), AS_OK);
    AS_Remote remote{};
    ASSERT_EQ(AS_Project_GetRemote(&project, &remote), AS_OK);
    ASSERT_EQ(AS_Remote_SetTitleLink(&remote, &menu), AS_OK);
    ASSERT_EQ(AS_Remote_SetRootLink(&remote, &menu), AS_OK);
    ASSERT_EQ(BuildInto(project, output), AS_OK);

    {
        const DiscRead disc(output);
        ASSERT_NE(disc.vts, nullptr);
        EXPECT_EQ(disc.vmg->tt_srpt->nr_of_srpts, 2);
        ASSERT_NE(disc.vts->pgci_ut, nullptr);
        EXPECT_GE(disc.vts->pgci_ut->lu[0].pgcit->nr_of_pgci_srp, 2); // the root menu and the page at least
    }

    const Played played = PlayPressing(output, {2, 1});
    EXPECT_EQ(played.buttonCounts, (std::vector<int>{2, 2, 2}));
    EXPECT_EQ(played.titles, (std::vector<int32_t>{2, 1}));
    // What spumux and dvdauthor said is in the log as lines of its own encoding, which stays readable
    // to its end.
    const std::string log = EngineLog();
    EXPECT_NE(log.find(": spumux: "), std::string::npos);
    EXPECT_NE(log.find(": dvdauthor: "), std::string::npos);
    EXPECT_NE(log.find(": Build finished"), std::string::npos);
}

TEST_F(RealMenuBuild, EightLinksOnAStyleOfSixMakeTwoPagesChainedByTheNextButton) {
    MakeMenu(6);
    AS_Movie movie{};
    AddMovie(DvdClip("movie.mpg", 1.0), movie);
    for (int i = 0; i < 8; ++i) {
        uint32_t button = 0;
        ASSERT_EQ(AS_Stylemenu_LinkProgram(&menu, &movie, &button), AS_OK);
    }
    ASSERT_EQ(AS_Project_SetFirstPlay(&project, &menu), AS_OK);
    ASSERT_EQ(BuildInto(project, output), AS_OK);
    dvd_reader_t* dvd = DVDOpen(output.c_str());
    ASSERT_NE(dvd, nullptr);
    ifo_handle_t* vts = ifoOpen(dvd, 1);
    ASSERT_NE(vts, nullptr);
    ASSERT_NE(vts->pgci_ut, nullptr);
    EXPECT_GE(vts->pgci_ut->lu[0].pgcit->nr_of_pgci_srp, 3); // the root menu and two pages at least
    ifoClose(vts);
    DVDClose(dvd);
    // Page 1: six links and next (button 7); page 2: two links and previous.
    const Played played = PlayPressing(output, {7});
    EXPECT_EQ(played.buttonCounts, (std::vector<int>{7, 3}));
}

TEST_F(RealMenuBuild, NavigationButtonsStepBetweenPagesAndLeadUpToTheTopMenu) {
    MakeMenu(6);
    AS_Movie movie{};
    AddMovie(DvdClip("movie.mpg", 1.0), movie);
    ASSERT_EQ(AS_Program_SetPostLink(&movie, &menu), AS_OK);
    // A chapter menu of the same style: eight chapters on two pages, and a top button.
    AS_Stylemenu chapters = MenuOfTheSameStyle();
    uint32_t button = 0;
    ASSERT_EQ(AS_Stylemenu_LinkProgram(&menu, &movie, &button), AS_OK);
    ASSERT_EQ(AS_Stylemenu_LinkProgram(&menu, &chapters, &button), AS_OK);
    for (int i = 0; i < 8; ++i) {
        ASSERT_EQ(AS_Stylemenu_LinkProgram(&chapters, &movie, &button), AS_OK);
    }
    ASSERT_EQ(AS_Stylemenu_LinkProgram(&chapters, &menu, &button), AS_OK);
    ASSERT_EQ(AS_Stylemenu_SetButtonNavigation(&chapters, button, AS_NAVIGATION_TOP), AS_OK);
    ASSERT_EQ(AS_Project_SetFirstPlay(&project, &menu), AS_OK);
    ASSERT_EQ(BuildInto(project, output), AS_OK);
    // Top menu: two buttons; chapter page 1: six chapters, next (7) and top (8); page 2: two chapters,
    // previous (3) and top (4). Next, previous, top lead back to the top menu without a title.
    const Played played = PlayPressing(output, {2, 7, 3, 8});
    EXPECT_EQ(played.buttonCounts, (std::vector<int>{2, 8, 4, 8, 2}));
    EXPECT_EQ(played.highlights, (std::vector<int>{1, 1, 1, 1, 1}));
    EXPECT_TRUE(played.titles.empty());
    const Played fromSecondPage = PlayPressing(output, {2, 7, 4});
    EXPECT_EQ(fromSecondPage.buttonCounts, (std::vector<int>{2, 8, 4, 2}));
}

// Every way into a page - first play, a title's end, a button, the menu key in a title - brings it
// up with a button it has highlighted (its first), whatever was pressed on the page before: a disc of
// one title and one of three, each with a top menu and a chapter menu of two pages.
TEST_F(RealMenuBuild, EveryArrivalAtAPageHighlightsItsFirstButton) {
    for (const int titles : {1, 3}) {
        SCOPED_TRACE(std::to_string(titles) + " titles");
        TearDown();
        SetUp();
        MakeMenu(6);
        AS_Stylemenu chapters = MenuOfTheSameStyle();
        std::vector<AS_Movie> movies(static_cast<size_t>(titles));
        uint32_t button = 0;
        for (int i = 0; i < titles; ++i) {
            AddMovie(DvdClip("movie" + std::to_string(i) + ".mpg", 0.5), movies[static_cast<size_t>(i)]);
            ASSERT_EQ(AS_Program_SetPostLink(&movies[static_cast<size_t>(i)], &menu), AS_OK);
            ASSERT_EQ(AS_Stylemenu_LinkProgram(&menu, &movies[static_cast<size_t>(i)], &button), AS_OK);
        }
        ASSERT_EQ(AS_Stylemenu_LinkProgram(&menu, &chapters, &button), AS_OK);
        // Seven entries: six and next on the first page, one, previous and top on the second.
        for (int i = 0; i < 7; ++i) {
            ASSERT_EQ(AS_Stylemenu_LinkProgram(&chapters, &movies[static_cast<size_t>(i % titles)], &button),
                      AS_OK);
        }
        ASSERT_EQ(AS_Stylemenu_LinkProgram(&chapters, &menu, &button), AS_OK);
        ASSERT_EQ(AS_Stylemenu_SetButtonNavigation(&chapters, button, AS_NAVIGATION_TOP), AS_OK);
        ASSERT_EQ(AS_Project_SetFirstPlay(&project, &menu), AS_OK);
        AS_Remote remote{};
        ASSERT_EQ(AS_Project_GetRemote(&project, &remote), AS_OK);
        ASSERT_EQ(AS_Remote_SetRootLink(&remote, &chapters), AS_OK);
        ASSERT_EQ(BuildInto(project, output), AS_OK);

        const std::vector<TestSupport::MenuArrival> arrivals = TestSupport::WalkMenuPages(output);
        std::set<uint32_t> pages;
        bool byKey = false, afterTitle = false;
        for (const TestSupport::MenuArrival& arrival : arrivals) {
            std::string path;
            for (int press : arrival.presses) {
                path += " " + std::to_string(press);
            }
            EXPECT_EQ(arrival.highlighted, 1)
                << "after" << path << (arrival.byMenuKey ? " and the menu key" : "") << ", a page of "
                << arrival.buttons;
            pages.insert(arrival.page);
            byKey = byKey || arrival.byMenuKey;
            afterTitle = afterTitle || (!arrival.byMenuKey && !arrival.presses.empty() &&
                                        arrival.presses.back() <= titles && arrival.buttons == titles + 1);
        }
        EXPECT_EQ(pages.size(), 3u);
        EXPECT_TRUE(byKey);
        EXPECT_TRUE(afterTitle);
    }
}

TEST_F(RealMenuBuild, AStyleThatDoesNotFitTheNtscPictureIsRefusedByName) {
    MakeMenu(6, 520);
    AS_Movie movie{};
    AddMovie(DvdClip("movie.mpg", 1.0), movie);
    uint32_t button = 0;
    ASSERT_EQ(AS_Stylemenu_LinkProgram(&menu, &movie, &button), AS_OK);
    ASSERT_EQ(AS_Project_SetFirstPlay(&project, &menu), AS_OK);
    EXPECT_EQ(BuildInto(project, output), AS_ERR_STYLE_FILE);
    Out message;
    ASSERT_EQ(AS_Project_GetErrorMessage(&project, &message), AS_OK);
    EXPECT_NE(message.Text().find(u"GT_Column"), std::u16string::npos) << U8(message.Text());
    EXPECT_TRUE(fs::is_empty(outParent));
}

TEST_F(RealMenuBuild, AStyleFileWithAButtonOutsideThePictureIsRefusedByNameAndTheSetStays) {
    MakeMenu(2);
    AS_Styleset set{};
    ASSERT_EQ(AS_Project_GetStyleset(&project, 0, &set), AS_OK);
    const std::string bad = TestSupport::MakeScratchFolder("bad") + "/wide.xml";
    TestSupport::WriteFileBytes(
        bad, "<StyleSet name=\"Wide\"><Style name=\"GT_Wide\" columns=\"1\" capacity=\"1\">"
             "<Button index=\"1\" left=\"600\" top=\"40\" right=\"800\" bottom=\"80\" up=\"0\" "
             "down=\"0\" left_of=\"0\" right_of=\"0\"/><Highlight colour=\"#FFCC00\"/>"
             "<Select colour=\"#FF0000\"/></Style></StyleSet>");
    EXPECT_EQ(AS_Styleset_Install(&set, &In(bad)), AS_ERR_STYLE_FILE);
    Out message;
    ASSERT_EQ(AS_GetErrorMessage(&message), AS_OK);
    EXPECT_NE(message.Text().find(U16(bad)), std::u16string::npos) << U8(message.Text());
    uint32_t count = 0;
    ASSERT_EQ(AS_Styleset_GetStyleCount(&set, &count), AS_OK);
    EXPECT_EQ(count, 1u);
}

// The pages of a menu are built side by side: a stop, or one page's failure, ends every page's
// spumux, and the build answers the stop or that failure and keeps the earlier build.
TEST_F(RealMenuBuild, AStopOrAFailingSpumuxEndsEveryPageAndKeepsTheEarlierBuild) {
    // A stand-in spumux first on PATH. "stop": every one runs until it is stopped, so the stop
    // always finds one running however fast the real program would have been. "fail": the first
    // started runs until it is stopped, the next one fails.
    struct Case {
        const char* name;
        int links;
        const char* script;
        AS_Error result;
    };
    const std::string slowBin = outParent + "/../slow-bin";
    const std::string marks = outParent + "/../marks";
    const Case cases[] = {
        {"stop, one page", 1, "#!/bin/sh\nsleep 60\n", AS_ERR_CANCELLED},
        {"stop, two pages", 8, "#!/bin/sh\nsleep 60\n", AS_ERR_CANCELLED},
        {"fail, two pages", 8,
         "#!/bin/sh\nif mkdir \"$MARKS/first\" 2>/dev/null; then sleep 60; else exit 3; fi\n",
         AS_ERR_WRITE_FAILED},
    };
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    ASSERT_EQ(setenv("PATH", (slowBin + ":" + path).c_str(), 1), 0);
    ASSERT_EQ(setenv("MARKS", marks.c_str(), 1), 0);
    struct RestorePath {
        std::string path;
        ~RestorePath() {
            setenv("PATH", path.c_str(), 1);
            unsetenv("MARKS");
        }
    } restore{path};
    MakeMenu(6);
    AS_Movie movie{};
    AddMovie(DvdClip("movie.mpg", 1.0), movie);
    ASSERT_EQ(AS_Project_SetFirstPlay(&project, &menu), AS_OK);
    int links = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (; links < c.links; ++links) {
            uint32_t button = 0;
            ASSERT_EQ(AS_Stylemenu_LinkProgram(&menu, &movie, &button), AS_OK);
        }
        fs::remove_all(marks);
        fs::create_directories(marks);
        fs::create_directories(slowBin);
        TestSupport::WriteFileBytes(slowBin + "/spumux", c.script);
        fs::permissions(slowBin + "/spumux", fs::perms::owner_all);
        fs::create_directories(output + "/VIDEO_TS");
        TestSupport::WriteFileBytes(output + "/VIDEO_TS/VIDEO_TS.IFO", "earlier build");
        ASSERT_EQ(
            AS_Project_SetProgressProc(
                &project, c.result == AS_ERR_CANCELLED ? &StopWhileSpumuxRuns : &OnRealBuildProgress, &stop),
            AS_OK);
        const auto started = std::chrono::steady_clock::now();
        EXPECT_EQ(BuildInto(project, output), c.result);
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30));
        EXPECT_EQ(ChildCount(), 0);
        EXPECT_EQ(TestSupport::ReadFileBytes(output + "/VIDEO_TS/VIDEO_TS.IFO"), "earlier build");
        EXPECT_EQ(std::distance(fs::directory_iterator(outParent), fs::directory_iterator()), 1);
        if (c.result == AS_ERR_WRITE_FAILED) {
            Out message;
            ASSERT_EQ(AS_Project_GetErrorMessage(&project, &message), AS_OK);
            EXPECT_NE(message.Text().find(u"spumux ended with 3"), std::u16string::npos)
                << U8(message.Text());
        }
    }
}

namespace {

// A still picture of one colour (an ffmpeg colour name) and `size`, in the format of `name`'s extension.
std::string MakePicture(const std::string& name, const std::u16string& size, const std::u16string& colour) {
    const std::string path = TestSupport::MakeScratchFolder("pictures") + "/" + name;
    CaptureOutput(u"ffmpeg", {u"-v", u"error", u"-y", u"-f", u"lavfi", u"-i",
                              u"color=c=" + colour + u":s=" + size, u"-frames:v", u"1", U16(path)});
    return path;
}

// A stereo tone of `seconds` at `frequency` Hz as a WAV file.
std::string MakeTone(const std::string& name, double seconds, int frequency) {
    const std::string path = TestSupport::MakeScratchFolder("tones") + "/" + name;
    CaptureOutput(u"ffmpeg", {u"-v", u"error", u"-y", u"-f", u"lavfi", u"-i",
                              U16("sine=frequency=" + std::to_string(frequency) +
                                  ":sample_rate=48000:duration=" + std::to_string(seconds)),
                              u"-ac", u"2", U16(path)});
    return path;
}

// The mean colour (red, green, blue) of the 8x8 block at (`x`, `y`) of the picture shown `seconds`
// into the program stream `vob`.
std::vector<int> ColourAt(const std::string& vob, double seconds, int x, int y) {
    const std::string bytes = CaptureOutput(
        u"ffmpeg",
        {u"-v", u"error", u"-ss", U16(std::to_string(seconds)), u"-i", U16(vob), u"-frames:v", u"1", u"-vf",
         U16("crop=8:8:" + std::to_string(x) + ":" + std::to_string(y) + ",scale=1:1"), u"-f", u"rawvideo",
         u"-pix_fmt", u"rgb24", u"-"});
    if (bytes.size() < 3) {
        return {};
    }
    return {static_cast<uint8_t>(bytes[0]), static_cast<uint8_t>(bytes[1]), static_cast<uint8_t>(bytes[2])};
}

// Whether each of `colour` lies within 40 of `expected`.
bool Near(const std::vector<int>& colour, const std::vector<int>& expected) {
    if (colour.size() != expected.size()) {
        return false;
    }
    for (size_t i = 0; i < colour.size(); ++i) {
        if (std::abs(colour[i] - expected[i]) > 40) {
            return false;
        }
    }
    return true;
}

// The codec names of the audio streams of `path`, as ffprobe reports them.
std::string AudioCodecs(const std::string& path) {
    std::string text = CaptureOutput(u"ffprobe", {u"-v", u"error", u"-select_streams", u"a", u"-show_entries",
                                                  u"stream=codec_name", u"-of", u"csv=p=0", U16(path)});
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

// The samples of the first sound stream of `path`, mixed to one channel at 48 kHz.
std::vector<int16_t> SoundSamples(const std::string& path) {
    const std::string bytes =
        CaptureOutput(u"ffmpeg", {u"-v", u"error", u"-i", U16(path), u"-map", u"0:a:0", u"-f", u"s16le",
                                  u"-ac", u"1", u"-ar", u"48000", u"-"});
    std::vector<int16_t> samples;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        samples.push_back(
            static_cast<int16_t>(static_cast<uint8_t>(bytes[i]) | static_cast<uint8_t>(bytes[i + 1]) << 8));
    }
    return samples;
}

// The largest sample (absolute, 16-bit) of the first sound stream of `path` (0 when it has none).
int SoundPeak(const std::string& path) {
    // No sound stream at all is silence too (a menu whose background's pictures were copied).
    if (CaptureOutput(u"ffprobe", {u"-v", u"error", u"-select_streams", u"a", u"-show_entries",
                                   u"stream=index", u"-of", u"csv=p=0", U16(path)})
            .empty()) {
        return 0;
    }
    int peak = 0;
    for (const int16_t sample : SoundSamples(path)) {
        peak = std::max(peak, std::abs(static_cast<int>(sample)));
    }
    return peak;
}

AS_Stream ImportFirst(const AS_Project& project, const std::string& path) {
    AS_Session session{};
    EXPECT_EQ(AS_Project_ImportMedia(&project, &In(path), &session), AS_OK);
    AS_Stream stream{};
    EXPECT_EQ(AS_Session_GetStream(&session, 0, &stream), AS_OK);
    return stream;
}

// An audio track of `program` holding the whole of `tone`, in language `language`.
void AddSoundTrack(const AS_Project& project, const AS_Program& program, const std::string& tone,
                   uint16_t language = 0xFFFF) {
    const AS_Stream sound = ImportFirst(project, tone);
    AS_Time duration{};
    ASSERT_EQ(AS_Stream_GetDuration(&sound, &duration), AS_OK);
    AS_Track track{};
    ASSERT_EQ(AS_Program_CreateTrack(&program, 1, &track), AS_OK);
    ASSERT_EQ(AS_Track_SetLanguageCode(&track, language), AS_OK);
    const AS_Segment whole{sound, EngineTest::Seconds(0.0), EngineTest::Seconds(duration.value)};
    ASSERT_EQ(AS_Track_AppendSegment(&track, &whole), AS_OK);
}

// A slide show of red (a DVD-sized picture), blue (2:1, so letterboxed) and green, two seconds each;
// blue fades in over red for one second. `slides` gets the slides.
void MakeSlideshow(const AS_Project& project, AS_Slideshow& show, std::vector<AS_Slide>& slides) {
    ASSERT_EQ(AS_Project_CreateSlideshow(&project, &show), AS_OK);
    const AS_Color grey{{128, 128, 128}};
    ASSERT_EQ(AS_Slideshow_SetBackgroundColor(&show, &grey), AS_OK);
    const std::string pictures[] = {MakePicture("red.png", u"720x480", u"red"),
                                    MakePicture("blue.jpg", u"1000x500", u"blue"),
                                    MakePicture("green.bmp", u"300x300", u"lime")};
    for (const std::string& picture : pictures) {
        const AS_Stream still = ImportFirst(project, picture);
        AS_Slide slide{};
        ASSERT_EQ(AS_Slideshow_AppendSlide(&show, &still, &slide), AS_OK);
        const AS_Time two = EngineTest::Seconds(2.0);
        ASSERT_EQ(AS_Slide_SetDuration(&slide, &two), AS_OK);
        const AS_Time fade = EngineTest::Seconds(slides.size() == 1 ? 1.0 : 0.0);
        ASSERT_EQ(AS_Slide_SetTransition(&slide, &fade, 1, 0), AS_OK);
        slides.push_back(slide);
    }
}

} // namespace

TEST_F(RealBuild, ASlideShowIsATitleOfOneChapterPerSlideWithCrossfadeMusicAndSlideSubtitles) {
    AS_Slideshow show{};
    std::vector<AS_Slide> slides;
    MakeSlideshow(project, show, slides);
    AddSoundTrack(project, show, MakeTone("music.wav", 8.0, 660));
    AS_Layout layout{};
    layout.fontSize = 24;
    layout.rect = {410, 380, 469, 709};
    layout.align = 1;
    layout.bodyContrast = 15;
    const AS_Color yellow{{255, 255, 0}};
    ASSERT_EQ(AS_Program_SetColor(&show, 0, &yellow), AS_OK);
    ASSERT_EQ(AS_Slide_SetSubtitle(&slides[0], &layout, &In(u"2026/12/17 <07:30>"), 0, 0), AS_OK);
    ASSERT_EQ(AS_Slide_SetSubtitle(&slides[2], &layout, &In(u""), 0, 0), AS_OK); // nothing to draw
    uint64_t estimate = 0;
    ASSERT_EQ(AS_Project_EstimateSize(&project, &estimate), AS_OK);
    ASSERT_EQ(BuildInto(project, output), AS_OK);
    const double ratio = static_cast<double>(estimate) / static_cast<double>(FolderBytes(output));
    EXPECT_GT(ratio, 0.9);
    EXPECT_LT(ratio, 1.15);

    const std::string vob = output + "/VIDEO_TS/VTS_01_1.VOB";
    {
        const DiscRead disc(output);
        ASSERT_NE(disc.vts, nullptr);
        ASSERT_EQ(disc.vmg->tt_srpt->nr_of_srpts, 1);
        EXPECT_EQ(disc.vmg->tt_srpt->title[0].nr_of_ptts, 3);
        const int pgcn = disc.vts->vts_ptt_srpt->title[0].ptt[0].pgcn;
        EXPECT_NEAR(PlaybackSeconds(disc.vts->vts_pgcit->pgci_srp[pgcn - 1].pgc->playback_time), 6.0, 0.3);
        EXPECT_EQ(disc.vts->vtsi_mat->nr_of_vts_audio_streams, 1);
        EXPECT_EQ(disc.vts->vtsi_mat->vts_audio_attr[0].audio_format, 0); // AC-3
        EXPECT_EQ(disc.vts->vtsi_mat->nr_of_vts_subp_streams, 1);
    }
    EXPECT_EQ(SubpictureStreams(vob), (std::set<int>{0}));
    EXPECT_EQ(AudioCodecs(vob), "ac3 ");
    // Red, then half red and half blue while blue fades in, blue with grey bars above and below
    // (its 2:1 shape in the 4:3 picture), then green between grey bars at the sides.
    EXPECT_TRUE(Near(ColourAt(vob, 0.5, 356, 236), {255, 0, 0}));
    EXPECT_TRUE(Near(ColourAt(vob, 1.5, 356, 236), {128, 0, 128}));
    EXPECT_TRUE(Near(ColourAt(vob, 3.0, 356, 236), {0, 0, 255}));
    EXPECT_TRUE(Near(ColourAt(vob, 3.0, 356, 20), {128, 128, 128}));
    EXPECT_TRUE(Near(ColourAt(vob, 5.0, 356, 236), {0, 255, 0}));
    EXPECT_TRUE(Near(ColourAt(vob, 5.0, 20, 236), {128, 128, 128}));
}

TEST_F(RealBuild, SeparateAudioTracksBecomeTheTitlesAc3StreamsWithTheirLanguages) {
    AS_Movie movie{};
    const double length = AddMovie(DvdClip("movie.mpg", 3.0), movie);
    AddSoundTrack(project, movie, MakeTone("english.wav", 3.0, 440), 0x656E);
    AddSoundTrack(project, movie, MakeTone("german.wav", 5.0, 880), 0x6465); // cut at the movie's end
    uint64_t estimate = 0;
    ASSERT_EQ(AS_Project_EstimateSize(&project, &estimate), AS_OK);
    ASSERT_EQ(BuildInto(project, output), AS_OK);
    const double ratio = static_cast<double>(estimate) / static_cast<double>(FolderBytes(output));
    EXPECT_GT(ratio, 0.9);
    EXPECT_LT(ratio, 1.15);
    const DiscRead disc(output);
    ASSERT_NE(disc.vts, nullptr);
    const int pgcn = disc.vts->vts_ptt_srpt->title[0].ptt[0].pgcn;
    EXPECT_NEAR(PlaybackSeconds(disc.vts->vts_pgcit->pgci_srp[pgcn - 1].pgc->playback_time), length, 0.3);
    ASSERT_EQ(disc.vts->vtsi_mat->nr_of_vts_audio_streams, 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(disc.vts->vtsi_mat->vts_audio_attr[i].audio_format, 0) << i;
    }
    EXPECT_EQ(disc.vts->vtsi_mat->vts_audio_attr[0].lang_code, 0x656E);
    EXPECT_EQ(disc.vts->vtsi_mat->vts_audio_attr[1].lang_code, 0x6465);
    const std::string vob = output + "/VIDEO_TS/VTS_01_1.VOB";
    EXPECT_EQ(AudioCodecs(vob), "ac3 ac3 ");
    // The sound starts with the pictures.
    const std::string starts =
        CaptureOutput(u"ffprobe", {u"-v", u"error", u"-show_entries", u"stream=codec_type,start_time", u"-of",
                                   u"csv=p=0", U16(vob)});
    std::istringstream lines(starts);
    std::map<std::string, double> first;
    for (std::string line; std::getline(lines, line);) {
        const size_t comma = line.find(',');
        if (comma != std::string::npos && line.substr(0, comma) != "N/A") {
            const std::string type = line.substr(0, comma);
            const double start = std::stod(line.substr(comma + 1));
            first[type] = first.count(type) ? std::min(first[type], start) : start;
        }
    }
    ASSERT_TRUE(first.count("video") && first.count("audio")) << starts;
    EXPECT_NEAR(first["audio"], first["video"], 0.1) << starts;
}

// The sound streams whose packets are in title `title` (from 1) of the title set: private stream 1's
// substream numbers (AC-3 from 0x80) and MPEG audio's stream numbers (from 0xC0).
// A one-second source made by ffmpeg from `arguments` (after the test picture and a tone, inputs 0
// and 1), written as `name` in a scratch folder.
std::string SoundSource(const std::string& name, std::vector<std::u16string> arguments) {
    const std::string path = TestSupport::MakeScratchFolder("sources") + "/" + name;
    std::vector<std::u16string> all = {u"-v",
                                       u"error",
                                       u"-y",
                                       u"-f",
                                       u"lavfi",
                                       u"-i",
                                       u"testsrc=size=320x240:rate=30000/1001:duration=1",
                                       u"-f",
                                       u"lavfi",
                                       u"-i",
                                       u"sine=frequency=440:sample_rate=48000:duration=1"};
    all.insert(all.end(), arguments.begin(), arguments.end());
    all.push_back(U16(path));
    CaptureOutput(u"ffmpeg", all);
    return path;
}

// The codec, channels and bit rate of each sound stream of `path` ("ac3,6,448000 ").
std::string SoundStreamsOf(const std::string& path) {
    std::string text =
        CaptureOutput(u"ffprobe", {u"-v", u"error", u"-select_streams", u"a", u"-show_entries",
                                   u"stream=codec_name,channels,bit_rate", u"-of", u"csv=p=0", U16(path)});
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

// Every sound stream of a movie's source becomes a sound stream of its title, in the source's order,
// with its language; stereo stays stereo at 192 kb/s and 5.1 becomes 5.1 AC-3 at 448 kb/s.
TEST_F(RealBuild, EverySoundStreamOfTheSourceBecomesOneOfTheTitleWithItsLanguage) {
    struct Case {
        std::string source;
        std::string streams;   // of the title's VOB, as ffprobe reads them
        std::string languages; // as lsdvd reads them
    };
    const Case cases[] = {
        // A broadcast recording: MPEG-2 with two MP2 tracks, English and German, each its own tone.
        {MediaFixtures::FixturePath("broadcast_eng_deu.ts"), "ac3,2,192000 ac3,2,192000 ", "en de "},
        // A phone's clip: AAC 5.1, no language.
        {SoundSource("surround.mp4", {u"-map", u"0:v", u"-map", u"1:a", u"-c:v", u"mpeg4", u"-c:a", u"aac",
                                      u"-ac", u"6", u"-f", u"mp4"}),
         "ac3,6,448000 ", "xx "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        double estimate = 0.0;
        ASSERT_NO_FATAL_FAILURE(BuildOneMovieAfresh(c.source, &estimate));
        EXPECT_GT(estimate, 0.9);
        EXPECT_LT(estimate, 1.15);
        const std::string vob = output + "/VIDEO_TS/VTS_01_1.VOB";
        EXPECT_EQ(SoundStreamsOf(vob), c.streams);
        if (c.languages.size() > 3) {
            // Each stream of the title is its own stream of the source, not the first one again.
            const auto decoded = [&](const char16_t* stream) {
                return CaptureOutput(
                    u"ffmpeg", {u"-v", u"error", u"-i", U16(vob), u"-map", stream, u"-f", u"md5", u"-"});
            };
            EXPECT_NE(decoded(u"0:a:0"), decoded(u"0:a:1"));
        }
        const std::string listed = CaptureOutput(u"lsdvd", {u"-a", U16(output)});
        std::string languages;
        for (size_t at = listed.find("Language: "); at != std::string::npos;
             at = listed.find("Language: ", at + 1)) {
            languages += listed.substr(at + 10, 2) + " ";
        }
        EXPECT_EQ(languages, c.languages) << listed;
    }
}

// Bad sources: of twelve sound streams the first eight are kept and the log says so; a stream whose
// codec cannot be decoded is left out with a warning and the others are kept.
TEST_F(RealBuild, ASourceKeepsEightSoundStreamsAndLeavesOutOneItCannotDecode) {
    std::vector<std::u16string> twelve = {u"-map", u"0:v"};
    for (int i = 0; i < 12; ++i) {
        twelve.insert(twelve.end(), {u"-map", u"1:a"});
    }
    twelve.insert(twelve.end(), {u"-c:v", u"mpeg2video", u"-c:a", u"mp2", u"-f", u"matroska"});
    const std::string unknown =
        SoundSource("unknown.mkv", {u"-map", u"0:v", u"-map", u"1:a", u"-map", u"1:a", u"-c:v", u"mpeg2video",
                                    u"-c:a:0", u"pcm_s16le", u"-c:a:1", u"mp2", u"-f", u"matroska"});
    // The first track's codec made one no decoder knows.
    std::string bytes = TestSupport::ReadFileBytes(unknown);
    const size_t at = bytes.find("A_PCM/INT/LIT");
    ASSERT_NE(at, std::string::npos);
    bytes.replace(at, 13, "A_XYZ/INT/LIT");
    TestSupport::WriteFileBytes(unknown, bytes);
    struct Case {
        std::string source;
        int streams;
        std::string logged;
    };
    const Case cases[] = {{SoundSource("twelve.mkv", twelve), 8, "has 12 sound streams: the first eight"},
                          {unknown, 1, "sound stream 1 of " + unknown + " (none) cannot be decoded"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        double estimate = 0.0;
        ASSERT_NO_FATAL_FAILURE(BuildOneMovieAfresh(c.source, &estimate));
        // The size estimate counts every sound stream the title carries.
        EXPECT_GT(estimate, 0.9);
        EXPECT_LT(estimate, 1.15);
        const DiscRead disc(output);
        ASSERT_NE(disc.vts, nullptr);
        EXPECT_EQ(disc.vts->vtsi_mat->nr_of_vts_audio_streams, c.streams);
        const std::string codecs = AudioCodecs(output + "/VIDEO_TS/VTS_01_1.VOB");
        EXPECT_EQ(std::count(codecs.begin(), codecs.end(), ' '), c.streams) << codecs;
        EXPECT_NE(EngineLog().find(c.logged), std::string::npos) << EngineLog();
    }
}

std::set<int> CarriedSound(const DiscRead& disc, int title) {
    std::set<int> streams;
    const int pgcn = disc.vts->vts_ptt_srpt->title[title - 1].ptt[0].pgcn;
    const pgc_t& pgc = *disc.vts->vts_pgcit->pgci_srp[pgcn - 1].pgc;
    dvd_file_t* vobs = DVDOpenFile(disc.dvd, 1, DVD_READ_TITLE_VOBS);
    std::vector<unsigned char> block(DVD_VIDEO_LB_LEN);
    for (int cell = 0; vobs != nullptr && cell < pgc.nr_of_cells; ++cell) {
        for (uint32_t at = pgc.cell_playback[cell].first_sector; at <= pgc.cell_playback[cell].last_sector;
             ++at) {
            if (DVDReadBlocks(vobs, static_cast<int>(at), 1, block.data()) != 1) {
                break;
            }
            // A pack header of 14 bytes (plus stuffing), then PES packets.
            size_t p = 14 + (block[13] & 7);
            while (p + 9 < block.size() && block[p] == 0 && block[p + 1] == 0 && block[p + 2] == 1) {
                const int id = block[p + 3];
                const size_t length = static_cast<size_t>(block[p + 4] << 8 | block[p + 5]);
                if (id == 0xBD) {
                    streams.insert(block[p + 9 + block[p + 8]]);
                } else if (id >= 0xC0 && id <= 0xDF) {
                    streams.insert(id);
                }
                p += 6 + length;
            }
        }
    }
    if (vobs != nullptr) {
        DVDCloseFile(vobs);
    }
    return streams;
}

// A title with two sound tracks and one with its movie's own: the title set declares two AC-3 streams,
// and each title carries exactly those two (the second title's own sound and silence).
TEST_F(RealBuild, EveryTitleCarriesTheSoundStreamsItsTitleSetDeclares) {
    AS_Movie first{};
    AddMovie(DvdClip("first.mpg", 2.0), first);
    AddSoundTrack(project, first, MakeTone("english.wav", 2.0, 440), 0x656E);
    AddSoundTrack(project, first, MakeTone("german.wav", 2.0, 880), 0x6465);
    AS_Movie second{};
    AddMovie(DvdClip("second.mpg", 2.0), second);
    ASSERT_EQ(AS_Program_SetPostLink(&first, &second), AS_OK);
    ASSERT_EQ(BuildInto(project, output), AS_OK);
    const DiscRead disc(output);
    ASSERT_NE(disc.vts, nullptr);
    ASSERT_EQ(disc.vts->vtsi_mat->nr_of_vts_audio_streams, 2);
    ASSERT_GE(disc.vts->vts_ptt_srpt->nr_of_srpts, 2);
    for (int title = 1; title <= 2; ++title) {
        EXPECT_EQ(CarriedSound(disc, title), (std::set<int>{0x80, 0x81})) << "title " << title;
    }
}

// MPEG-2 video alone, as the generator's timelines render it, used whole: its pictures go into the
// title as they are, under the separate sound track.
TEST_F(RealBuild, AWholeMpeg2VideoStreamIsCopiedIntoItsTitleUnderItsSoundTrack) {
    struct Case {
        const char* what;
        std::function<std::string()> video;
        double seconds; // its pictures'
    };
    const Case cases[] = {
        // Pictures out of display order (B pictures), as the catalogue's conversions make them: the
        // stream alone stamps only some of them.
        {"B pictures",
         [] {
             return MakeClip("pictures.m2v", 3.0,
                             {u"720x480", u"-an", u"-c:v", u"mpeg2video", u"-bf", u"2", u"-b:v", u"5M", u"-maxrate",
                              u"8M", u"-bufsize", u"1835k", u"-aspect", u"4:3", u"-f", u"mpeg2video"});
         },
         3.0},
        // A TV recording as the tuner leaves it: the demultiplexer works out the times of the pictures
        // its packets do not stamp and meets a stamped one (26.26 s in) on the time it gave the one
        // before.
        {"a TV recording", [] { return MediaFixtures::FixturePath("cue_tv_50s.mpg"); }, 1500 * 1001 / 30000.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (&c != &cases[0]) {
            // A project of its own.
            TearDown();
            SetUp();
        }
        const std::string video = c.video();
        AS_Movie movie{};
        AS_Stream stream{};
        AddMovie(video, movie, &stream);
        int32_t legal = 0;
        ASSERT_EQ(AS_Stream_GetLegality(&stream, &legal), AS_OK);
        ASSERT_EQ(legal, 1);
        AddSoundTrack(project, movie, MakeTone("sound.wav", c.seconds, 440), 0x656E);

        ASSERT_EQ(BuildInto(project, output), AS_OK);

        const DiscRead disc(output);
        ASSERT_NE(disc.vts, nullptr);
        const int pgcn = disc.vts->vts_ptt_srpt->title[0].ptt[0].pgcn;
        EXPECT_NEAR(PlaybackSeconds(disc.vts->vts_pgcit->pgci_srp[pgcn - 1].pgc->playback_time), c.seconds, 0.3);
        const std::string vob = output + "/VIDEO_TS/VTS_01_1.VOB";
        EXPECT_EQ(AudioCodecs(vob), "ac3 ");
        // The title's pictures are the stream's own bytes.
        const auto pictures = [](const std::string& path) {
            return CaptureOutput(u"ffmpeg", {u"-v", u"error", u"-i", U16(path), u"-map", u"0:v", u"-c", u"copy",
                                             u"-f", u"md5", u"-"});
        };
        EXPECT_EQ(pictures(vob), pictures(video));
    }
}

namespace {

// The title and chapter a player plays first after pressing `button` on the first menu page shown.
std::pair<int32_t, int32_t> PartAfterPressing(const std::string& folder, int button) {
    const Played played = PlayPressing(folder, {button});
    return played.starts.empty() ? std::pair<int32_t, int32_t>{0, 0} : played.starts.front();
}

} // namespace

TEST_F(RealMenuBuild, AButtonLinkedToASlidePlaysTheSlideShowFromThatSlide) {
    MakeMenu(6);
    AS_Slideshow show{};
    std::vector<AS_Slide> slides;
    MakeSlideshow(project, show, slides);
    uint32_t button = 0;
    ASSERT_EQ(AS_Stylemenu_LinkProgram(&menu, reinterpret_cast<const AS_Program*>(&slides[2]), &button),
              AS_OK);
    ASSERT_EQ(AS_Stylemenu_LinkProgram(&menu, &show, &button), AS_OK);
    ASSERT_EQ(AS_Project_SetFirstPlay(&project, &menu), AS_OK);
    ASSERT_EQ(BuildInto(project, output), AS_OK);
    // The menu has no audio track of its own: the tone of its background movie is not heard.
    EXPECT_LT(SoundPeak(output + "/VIDEO_TS/VTS_01_0.VOB"), 100);
    EXPECT_EQ(PartAfterPressing(output, 1), (std::pair<int32_t, int32_t>{1, 3}));
    EXPECT_EQ(PartAfterPressing(output, 2), (std::pair<int32_t, int32_t>{1, 1}));
}

TEST_F(RealMenuBuild, AStillBackgroundMenuWithItsOwnSoundShowsItsButtonsForItsLength) {
    ASSERT_EQ(AS_Project_LoadStylesets(&project, &In(ColumnStyleFolder(2))), AS_OK);
    AS_Styleset set{};
    ASSERT_EQ(AS_Project_GetStyleset(&project, 0, &set), AS_OK);
    AS_Style style{};
    ASSERT_EQ(AS_Styleset_GetStyle(&set, 0, &style), AS_OK);
    ASSERT_EQ(AS_Project_CreateStylemenu(&project, &style, &menu), AS_OK);
    const AS_Stream still = ImportFirst(project, MakePicture("background.png", u"640x480", u"navy"));
    ASSERT_EQ(AS_Stylemenu_SetBackground(&menu, &still), AS_OK);
    // The style menu's own audio track (every style menu has one) carries its music.
    const AS_Stream music = ImportFirst(project, MakeTone("menu.wav", 3.0, 523));
    AS_Track track{};
    ASSERT_EQ(AS_Program_GetTrack(&menu, 1, 0, &track), AS_OK);
    const AS_Segment whole{music, EngineTest::Seconds(0.0), EngineTest::Seconds(3.0)};
    ASSERT_EQ(AS_Track_AppendSegment(&track, &whole), AS_OK);
    const AS_Time loop = EngineTest::Seconds(3.0);
    ASSERT_EQ(AS_Stylemenu_SetMotion(&menu, &loop, 0, 0), AS_OK);
    AS_Movie movie{};
    AddMovie(DvdClip("movie.mpg", 1.0), movie);
    uint32_t button = 0;
    ASSERT_EQ(AS_Stylemenu_LinkProgram(&menu, &movie, &button), AS_OK);
    ASSERT_EQ(AS_Program_SetPostLink(&movie, &menu), AS_OK);
    ASSERT_EQ(AS_Project_SetFirstPlay(&project, &menu), AS_OK);
    ASSERT_EQ(BuildInto(project, output), AS_OK);

    const std::string menuVob = output + "/VIDEO_TS/VTS_01_0.VOB";
    EXPECT_EQ(AudioCodecs(menuVob), "ac3 ");
    EXPECT_GT(SoundPeak(menuVob), 1000); // the menu's music
    EXPECT_TRUE(Near(ColourAt(menuVob, 1.0, 500, 100), {0, 0, 128}));
    {
        const DiscRead disc(output);
        ASSERT_NE(disc.vts, nullptr);
        ASSERT_NE(disc.vts->pgci_ut, nullptr);
        pgcit_t* menus = disc.vts->pgci_ut->lu[0].pgcit;
        double longest = 0.0;
        for (int i = 0; i < menus->nr_of_pgci_srp; ++i) {
            longest = std::max(longest, PlaybackSeconds(menus->pgci_srp[i].pgc->playback_time));
        }
        EXPECT_NEAR(longest, 3.0, 0.3);
    }
    const Played played = PlayPressing(output, {1});
    EXPECT_EQ(played.buttonCounts, (std::vector<int>{1, 1}));
    EXPECT_EQ(played.titles, (std::vector<int32_t>{1}));
}

namespace {

// Plays `folder` from first play; once title `from` plays, presses the remote key `key` and answers
// the title played next (0: none).
int32_t TitleAfterKey(const std::string& folder, int32_t from, DVDMenuID_t key) {
    dvdnav_t* nav = nullptr;
    EXPECT_EQ(dvdnav_open(&nav, folder.c_str()), DVDNAV_STATUS_OK);
    int32_t next = 0;
    bool pressed = false;
    uint8_t block[DVD_VIDEO_LB_LEN];
    for (int i = 0; nav && i < 200000 && next == 0; ++i) {
        int32_t event = 0, length = 0;
        if (dvdnav_get_next_block(nav, block, &event, &length) != DVDNAV_STATUS_OK || event == DVDNAV_STOP) {
            break;
        }
        int32_t title = 0, part = 0;
        const bool inTitle = !dvdnav_is_domain_vtsm(nav) && !dvdnav_is_domain_vmgm(nav) &&
                             dvdnav_current_title_info(nav, &title, &part) == DVDNAV_STATUS_OK && title > 0;
        if (event == DVDNAV_STILL_FRAME) {
            dvdnav_still_skip(nav);
        } else if (event == DVDNAV_WAIT) {
            dvdnav_wait_skip(nav);
        } else if (event == DVDNAV_NAV_PACKET && inTitle && !pressed && title == from) {
            pressed = dvdnav_menu_call(nav, key) == DVDNAV_STATUS_OK;
        } else if (event == DVDNAV_CELL_CHANGE && inTitle && pressed && title != from) {
            next = title;
        }
    }
    if (nav) {
        dvdnav_close(nav);
    }
    return next;
}

} // namespace

TEST_F(RealBuild, TheAudioSubtitleAngleAndChapterKeysLeadWhereTheRemotesSay) {
    AS_Movie movies[4]{};
    for (int i = 0; i < 4; ++i) {
        AddMovie(DvdClip("movie" + std::to_string(i) + ".mpg", 1.0), movies[i]);
    }
    ASSERT_EQ(AS_Project_SetFirstPlay(&project, &movies[0]), AS_OK);
    // The disc's remote gives the audio, subtitle and angle keys; the first movie's own remote
    // gives its chapter key.
    AS_Remote disc{}, own{};
    ASSERT_EQ(AS_Project_GetRemote(&project, &disc), AS_OK);
    ASSERT_EQ(AS_Remote_SetAudioLink(&disc, &movies[1]), AS_OK);
    ASSERT_EQ(AS_Remote_SetSubtitleLink(&disc, &movies[2]), AS_OK);
    ASSERT_EQ(AS_Remote_SetAngleLink(&disc, &movies[3]), AS_OK);
    ASSERT_EQ(AS_Program_GetRemote(&movies[0], &own), AS_OK);
    ASSERT_EQ(AS_Remote_SetChapterLink(&own, &movies[3]), AS_OK);
    ASSERT_EQ(BuildInto(project, output), AS_OK);
    EXPECT_EQ(TitleAfterKey(output, 1, DVD_MENU_Audio), 2);
    EXPECT_EQ(TitleAfterKey(output, 1, DVD_MENU_Subpicture), 3);
    EXPECT_EQ(TitleAfterKey(output, 1, DVD_MENU_Angle), 4);
    EXPECT_EQ(TitleAfterKey(output, 1, DVD_MENU_Part), 4);
}

// Display mode 4 (subtitles over a wide picture): each stream of a 16:9 title is the one its wide
// picture shows.
TEST_F(RealBuild, TheSubtitlesOfAWideTitleAreShownOverItsWidePicture) {
    AS_Movie movie{};
    AddMovie(DvdClip("wide.mpg", 2.0, u"16:9"), movie);
    AddDateSubtitles(movie, {{0.2, 1.4}});
    AddDateSubtitles(movie, {{0.2, 1.4}});
    AS_Track track{};
    ASSERT_EQ(AS_Program_GetTrack(&movie, 2, 1, &track), AS_OK);
    ASSERT_EQ(AS_Track_SetSubtitleDisplayMode(&track, 4), AS_OK);
    ASSERT_EQ(BuildInto(project, output), AS_OK);
    const DiscRead disc(output);
    ASSERT_NE(disc.vts, nullptr);
    EXPECT_EQ(disc.vts->vtsi_mat->vts_video_attr.display_aspect_ratio, 3); // 16:9
    EXPECT_EQ(disc.vts->vtsi_mat->nr_of_vts_subp_streams, 2);
    const int pgcn = disc.vts->vts_ptt_srpt->title[0].ptt[0].pgcn;
    const pgc_t& pgc = *disc.vts->vts_pgcit->pgci_srp[pgcn - 1].pgc;
    for (uint32_t i = 0; i < 2; ++i) {
        // A packed record's member is copied out, never read through a pointer.
        const uint32_t control = pgc.subp_control[i];
        EXPECT_NE(control & 0x80000000u, 0u) << i;
        EXPECT_EQ((control >> 16) & 0x1F, i) << i; // the wide picture shows stream i
    }
}

// Display modes 2 and 3 on a wide title: the letterboxed and pan-and-scan forms of the stream before
// them that the wide picture shows, all one stream to choose; on a 4:3 title every stream is one of
// its own over the 4:3 picture.
TEST_F(RealBuild, EachSubtitleStreamShowsOverThePictureItsDisplayModeNames) {
    AS_Movie wide{}, narrow{};
    AddMovie(DvdClip("wide.mpg", 2.0, u"16:9"), wide);
    AddMovie(DvdClip("narrow.mpg", 2.0), narrow);
    for (AS_Movie* movie : {&wide, &narrow}) {
        for (int32_t mode : {4, 2, 3}) {
            AddDateSubtitles(*movie, {{0.2, 1.4}});
            uint32_t count = 0;
            ASSERT_EQ(AS_Program_GetTrackCount(movie, 2, &count), AS_OK);
            AS_Track track{};
            ASSERT_EQ(AS_Program_GetTrack(movie, 2, count - 1, &track), AS_OK);
            ASSERT_EQ(AS_Track_SetSubtitleDisplayMode(&track, mode), AS_OK);
        }
    }
    ASSERT_EQ(AS_Program_SetPostLink(&wide, &narrow), AS_OK);
    ASSERT_EQ(BuildInto(project, output), AS_OK);
    const DiscRead disc(output);
    ASSERT_NE(disc.vmg, nullptr);
    for (int t = 0; t < 2; ++t) {
        SCOPED_TRACE(t == 0 ? "16:9" : "4:3");
        const title_info_t& title = disc.vmg->tt_srpt->title[t];
        ifo_handle_t* vts = ifoOpen(disc.dvd, title.title_set_nr);
        ASSERT_NE(vts, nullptr);
        const int pgcn = vts->vts_ptt_srpt->title[title.vts_ttn - 1].ptt[0].pgcn;
        // The packed record's words are copied out, never read through a pointer into it.
        uint32_t control[32];
        std::memcpy(control, vts->vts_pgcit->pgci_srp[pgcn - 1].pgc->subp_control, sizeof control);
        if (t == 0) {
            EXPECT_EQ(vts->vtsi_mat->nr_of_vts_subp_streams, 1);
            EXPECT_NE(control[0] & 0x80000000u, 0u);
            EXPECT_EQ((control[0] >> 16) & 0x1F, 0u) << std::hex << control[0]; // the wide picture: stream 0
            EXPECT_EQ((control[0] >> 8) & 0x1F, 1u) << std::hex << control[0];  // letterboxed: stream 1
            EXPECT_EQ(control[0] & 0x1F, 2u) << std::hex << control[0];         // pan and scan: stream 2
        } else {
            EXPECT_EQ(vts->vtsi_mat->nr_of_vts_subp_streams, 3);
            for (uint32_t i = 0; i < 3; ++i) {
                EXPECT_NE(control[i] & 0x80000000u, 0u) << i;
                EXPECT_EQ((control[i] >> 24) & 0x1F, i) << i; // the 4:3 picture shows stream i
            }
        }
        ifoClose(vts);
    }
}

// A 4:3 and a 16:9 movie are two title sets, each with its movie's shape; the wide one's post link
// crosses into the other set and a menu in the first set reaches both.
TEST_F(RealBuild, A43AndA169MovieHaveATitleSetEachInTheirShape) {
    AS_Movie narrow{}, wide{}, second{};
    AddMovie(DvdClip("narrow.mpg", 1.0), narrow);
    AddMovie(DvdClip("wide.mpg", 1.0, u"16:9"), wide);
    AddMovie(DvdClip("second.mpg", 1.0), second);
    ASSERT_EQ(AS_Project_SetFirstPlay(&project, &wide), AS_OK);
    ASSERT_EQ(AS_Program_SetPostLink(&wide, &second), AS_OK);
    ASSERT_EQ(AS_Program_SetPostLink(&second, &narrow), AS_OK);
    ASSERT_EQ(BuildInto(project, output), AS_OK);
    {
        const DiscRead disc(output);
        ASSERT_NE(disc.vmg, nullptr);
        EXPECT_EQ(disc.vmg->vmgi_mat->vmg_nr_of_title_sets, 2);
        ASSERT_EQ(disc.vmg->tt_srpt->nr_of_srpts, 3);
        // Title numbers follow the title sets: the 4:3 set's two movies, then the wide one.
        const int sets[] = {1, 1, 2}, aspects[] = {0, 0, 3};
        for (int t = 0; t < 3; ++t) {
            const title_info_t& title = disc.vmg->tt_srpt->title[t];
            EXPECT_EQ(title.title_set_nr, sets[t]) << t;
            ifo_handle_t* vts = ifoOpen(disc.dvd, title.title_set_nr);
            ASSERT_NE(vts, nullptr);
            EXPECT_EQ(vts->vtsi_mat->vts_video_attr.display_aspect_ratio, aspects[t]) << t;
            ifoClose(vts);
        }
    }
    // First play: the wide movie (title 3), its post link the second 4:3 movie (2), then the first (1).
    EXPECT_EQ(PlayPressing(output, {}).titles, (std::vector<int32_t>{3, 2, 1}));
}

TEST_F(RealBuild, AMovieOfStillsShowsEachForItsSegment) {
    AS_Movie movie{};
    ASSERT_EQ(AS_Project_CreateMovie(&project, &movie), AS_OK);
    AS_Track track{};
    ASSERT_EQ(AS_Program_GetTrack(&movie, 4, 0, &track), AS_OK);
    for (const char16_t* colour : {u"red", u"blue"}) {
        const AS_Stream still = ImportFirst(project, MakePicture(U8(colour) + ".png", u"720x480", colour));
        const AS_Segment shown{still, EngineTest::Seconds(0.0), EngineTest::Seconds(1.5)};
        ASSERT_EQ(AS_Track_AppendSegment(&track, &shown), AS_OK);
    }
    uint64_t estimate = 0;
    ASSERT_EQ(AS_Project_EstimateSize(&project, &estimate), AS_OK);
    ASSERT_EQ(BuildInto(project, output), AS_OK);
    const double ratio = static_cast<double>(estimate) / static_cast<double>(FolderBytes(output));
    EXPECT_GT(ratio, 0.9);
    EXPECT_LT(ratio, 1.15);
    const DiscRead disc(output);
    ASSERT_NE(disc.vts, nullptr);
    const int pgcn = disc.vts->vts_ptt_srpt->title[0].ptt[0].pgcn;
    EXPECT_NEAR(PlaybackSeconds(disc.vts->vts_pgcit->pgci_srp[pgcn - 1].pgc->playback_time), 3.0, 0.3);
    const std::string vob = output + "/VIDEO_TS/VTS_01_1.VOB";
    EXPECT_TRUE(Near(ColourAt(vob, 0.7, 356, 236), {255, 0, 0}));
    EXPECT_TRUE(Near(ColourAt(vob, 2.2, 356, 236), {0, 0, 255}));
}

TEST_F(RealBuild, AStopWhileASlideShowRendersEndsWith48AndLeavesNothing) {
    AS_Slideshow show{};
    std::vector<AS_Slide> slides;
    MakeSlideshow(project, show, slides);
    stop.atText = u"Planning project: MULTIPLEXING"; // the render's own reports answer true
    EXPECT_EQ(BuildInto(project, output), AS_ERR_CANCELLED);
    EXPECT_EQ(ChildCount(), 0);
    EXPECT_TRUE(fs::is_empty(outParent));
}

TEST_F(RealBuild, AfterAWideMovieASlideShowIsWideTooWithItsPicturesBetweenBars) {
    AS_Movie movie{};
    AddMovie(DvdClip("wide.mpg", 2.0, u"16:9"), movie);
    AS_Slideshow show{};
    std::vector<AS_Slide> slides;
    MakeSlideshow(project, show, slides);
    ASSERT_EQ(AS_Program_SetPostLink(&movie, &show), AS_OK);
    ASSERT_EQ(BuildInto(project, output), AS_OK);
    std::string vob;
    {
        const DiscRead disc(output);
        ASSERT_NE(disc.vts, nullptr);
        ASSERT_EQ(disc.vmg->tt_srpt->nr_of_srpts, 2);
        EXPECT_EQ(disc.vts->vtsi_mat->vts_video_attr.display_aspect_ratio, 3); // 16:9
        // The slide show's own sectors of the title set's VOB.
        const int pgcn = disc.vts->vts_ptt_srpt->title[1].ptt[0].pgcn;
        const pgc_t* pgc = disc.vts->vts_pgcit->pgci_srp[pgcn - 1].pgc;
        const std::string all = TestSupport::ReadFileBytes(output + "/VIDEO_TS/VTS_01_1.VOB");
        const size_t first = size_t{pgc->cell_playback[0].first_sector} * DVD_VIDEO_LB_LEN;
        const size_t last =
            size_t{pgc->cell_playback[pgc->nr_of_cells - 1].last_sector + 1} * DVD_VIDEO_LB_LEN;
        ASSERT_LE(last, all.size());
        vob = TestSupport::MakeScratchFolder("title") + "/slides.vob";
        TestSupport::WriteFileBytes(vob, all.substr(first, last - first));
    }
    // The 4:3 red slide fills the middle three quarters of the wide picture, grey at the sides.
    EXPECT_TRUE(Near(ColourAt(vob, 0.5, 356, 236), {255, 0, 0}));
    EXPECT_TRUE(Near(ColourAt(vob, 0.5, 30, 236), {128, 128, 128}));
    EXPECT_TRUE(Near(ColourAt(vob, 0.5, 682, 236), {128, 128, 128}));
}

// The time from the first to the end of the last sound packet of stream 0 in `vob`.
double SoundSeconds(const std::string& vob) {
    std::istringstream lines(
        CaptureOutput(u"ffprobe", {u"-v", u"error", u"-select_streams", u"a:0", u"-show_entries",
                                   u"packet=pts_time,duration_time", u"-of", u"csv=p=0", U16(vob)}));
    double first = -1.0, end = 0.0;
    for (std::string line; std::getline(lines, line);) {
        const size_t comma = line.find(',');
        if (comma == std::string::npos || line.compare(0, 3, "N/A") == 0) {
            continue;
        }
        const double pts = std::stod(line.substr(0, comma));
        const double duration =
            line.compare(comma + 1, 3, "N/A") == 0 ? 0.0 : std::stod(line.substr(comma + 1));
        first = first < 0.0 ? pts : std::min(first, pts);
        end = std::max(end, pts + duration);
    }
    return first < 0.0 ? 0.0 : end - first;
}

// The time from the first to the last loud sample (above a sixteenth of full scale) of the first
// sound stream of `vob`.
double AudibleSeconds(const std::string& vob) {
    const std::vector<int16_t> samples = SoundSamples(vob);
    long first = -1, last = -1;
    for (size_t i = 0; i < samples.size(); ++i) {
        if (std::abs(static_cast<int>(samples[i])) > 2048) {
            first = first < 0 ? static_cast<long>(i) : first;
            last = static_cast<long>(i);
        }
    }
    return first < 0 ? 0.0 : static_cast<double>(last - first) / 48000.0;
}

// The sound segment keeps its times, and silence follows it to the title's end: the title's sound
// stream does not stop before its pictures.
TEST_F(RealBuild, ASoundSegmentOfAMovieOfTheOtherTvSystemKeepsItsTimesAndSilenceFollowsIt) {
    AS_Movie movie{};
    AddMovie(DvdClip("movie.mpg", 4.0), movie);
    // Two seconds from 1 s into the sound of a 25 fps clip, under the 29.97 fps movie.
    const std::string pal =
        MakeClip("pal.mpg", 4.0, {u"720x576", u"-c:v", u"mpeg2video", u"-c:a", u"ac3", u"-f", u"dvd"}, u"25");
    AS_Session session{};
    ASSERT_EQ(AS_Project_ImportMedia(&project, &In(pal), &session), AS_OK);
    AS_Stream sound{};
    ASSERT_EQ(AS_Session_GetStream(&session, 1, &sound), AS_OK);
    AS_Track track{};
    ASSERT_EQ(AS_Program_CreateTrack(&movie, 1, &track), AS_OK);
    const AS_Segment part{sound, EngineTest::Seconds(1.0), EngineTest::Seconds(2.0)};
    ASSERT_EQ(AS_Track_AppendSegment(&track, &part), AS_OK);
    ASSERT_EQ(BuildInto(project, output), AS_OK);
    EXPECT_NEAR(AudibleSeconds(output + "/VIDEO_TS/VTS_01_1.VOB"), 2.0, 0.1);
    EXPECT_NEAR(SoundSeconds(output + "/VIDEO_TS/VTS_01_1.VOB"), 4.0, 0.1);
}

namespace {

// What libdvdread reads of a disc: the title sets, each title's set, chapters and length, and each
// set's picture shape, sound and subpicture streams (with their languages) and menus.
std::string DiscOutline(const std::string& folder) {
    const DiscRead disc(folder);
    if (disc.vmg == nullptr) {
        return "no disc";
    }
    std::ostringstream out;
    const int sets = disc.vmg->vmgi_mat->vmg_nr_of_title_sets;
    out << "sets " << sets << ", first play " << (disc.vmg->first_play_pgc != nullptr) << "\n";
    for (int t = 0; t < disc.vmg->tt_srpt->nr_of_srpts; ++t) {
        const title_info_t title = disc.vmg->tt_srpt->title[t];
        out << "title " << t + 1 << ": set " << int{title.title_set_nr} << ", chapters " << title.nr_of_ptts;
        if (ifo_handle_t* vts = ifoOpen(disc.dvd, title.title_set_nr)) {
            const int pgcn = vts->vts_ptt_srpt->title[title.vts_ttn - 1].ptt[0].pgcn;
            const dvd_time_t time = vts->vts_pgcit->pgci_srp[pgcn - 1].pgc->playback_time;
            out << ", " << std::lround(PlaybackSeconds(time) * 10) / 10.0 << " s";
            ifoClose(vts);
        }
        out << "\n";
    }
    for (int s = 1; s <= sets; ++s) {
        ifo_handle_t* vts = ifoOpen(disc.dvd, s);
        if (vts == nullptr) {
            out << "set " << s << " unreadable\n";
            continue;
        }
        const vtsi_mat_t mat = *vts->vtsi_mat;
        out << "set " << s << ": aspect " << int{mat.vts_video_attr.display_aspect_ratio} << ", sound";
        for (int a = 0; a < mat.nr_of_vts_audio_streams; ++a) {
            const audio_attr_t audio = mat.vts_audio_attr[a];
            out << " " << int{audio.audio_format} << "/" << audio.lang_code;
        }
        out << ", subpictures";
        for (int p = 0; p < mat.nr_of_vts_subp_streams; ++p) {
            const subp_attr_t subpicture = mat.vts_subp_attr[p];
            out << " " << subpicture.lang_code;
        }
        out << ", menus " << (vts->pgci_ut != nullptr ? vts->pgci_ut->lu[0].pgcit->nr_of_pgci_srp : 0)
            << "\n";
        ifoClose(vts);
    }
    return out.str();
}

} // namespace

// A project saved after its build and opened again saves the same file and builds the same disc:
// the same navigation files, and libdvdread reads the same titles, title sets and streams.
TEST_F(RealMenuBuild, AProjectOpenedAgainBuildsTheSameDisc) {
    MakeMenu(6);
    AS_Movie movies[2]{};
    AddMovie(DvdClip("narrow.mpg", 1.0), movies[0]);
    AddMovie(DvdClip("wide.mpg", 1.0, u"16:9"), movies[1]);
    AS_Chapter chapter{};
    const AS_Time half = EngineTest::Seconds(0.5);
    ASSERT_EQ(AS_Movie_AddChapter(&movies[0], &half, &chapter), AS_OK);
    AddDateSubtitles(movies[0], {{0.1, 0.9}}, {410, 380, 469, 709}, ('e' << 8) | 'n');
    AddSoundTrack(project, movies[1], MakeTone("voice.wav", 1.0, 550), ('d' << 8) | 'e');
    AS_Slideshow show{};
    std::vector<AS_Slide> slides;
    MakeSlideshow(project, show, slides);
    for (const AS_Program* target : std::vector<const AS_Program*>{&movies[0], &chapter, &movies[1], &show}) {
        uint32_t button = 0;
        ASSERT_EQ(AS_Stylemenu_LinkProgram(&menu, target, &button), AS_OK);
    }
    for (const AS_Program* program : std::vector<const AS_Program*>{&movies[0], &movies[1], &show}) {
        ASSERT_EQ(AS_Program_SetPostLink(program, &menu), AS_OK);
    }
    ASSERT_EQ(AS_Project_SetFirstPlay(&project, &menu), AS_OK);
    AS_Remote remote{};
    ASSERT_EQ(AS_Project_GetRemote(&project, &remote), AS_OK);
    ASSERT_EQ(AS_Remote_SetRootLink(&remote, &menu), AS_OK);
    const std::string notes = TestSupport::MakeScratchFolder("rom") + "/notes.txt";
    TestSupport::WriteFileBytes(notes, "extras");
    AS_ROM rom{};
    ASSERT_EQ(AS_Project_GetROM(&project, &rom), AS_OK);
    ASSERT_EQ(AS_ROM_AddEntry(&rom, &In(notes), &In(u"")), AS_OK);
    ASSERT_EQ(BuildInto(project, output), AS_OK);

    const std::string saved = TestSupport::MakeScratchFolder("saved");
    ASSERT_EQ(AS_Project_Save(&project, &In(saved), &In(u"disc.xml"), 0), AS_OK);
    AS_Project opened{};
    ASSERT_EQ(AS_OpenProject(&In(saved), &In(u"disc.xml"), &opened), AS_OK);
    ASSERT_EQ(AS_Project_Save(&opened, &In(saved), &In(u"again.xml"), 0), AS_OK);
    EXPECT_EQ(TestSupport::ReadFileBytes(saved + "/again.xml"),
              TestSupport::ReadFileBytes(saved + "/disc.xml"));
    const std::string again = outParent + "/Again";
    ASSERT_EQ(BuildInto(opened, again), AS_OK);
    AS_Project_Close(&opened, 1);

    const std::string outline = DiscOutline(output);
    EXPECT_EQ(DiscOutline(again), outline);
    // The 4:3 set holds the menu, the narrow movie with its chapter and English subtitles, and the
    // slide show; the wide set the movie with its German sound.
    EXPECT_NE(outline.find("sets 2, first play 1\n"), std::string::npos) << outline;
    EXPECT_NE(outline.find("title 1: set 1, chapters 2"), std::string::npos) << outline;
    EXPECT_NE(outline.find("title 2: set 1, chapters 3, 6 s"), std::string::npos) << outline;
    EXPECT_NE(outline.find("set 2: aspect 3, sound 0/25701,"), std::string::npos) << outline;
    EXPECT_NE(outline.find("subpictures 25966"), std::string::npos) << outline;
    for (const char* file : {"VIDEO_TS.IFO", "VTS_01_0.IFO", "VTS_02_0.IFO"}) {
        EXPECT_EQ(TestSupport::ReadFileBytes(again + "/VIDEO_TS/" + file),
                  TestSupport::ReadFileBytes(output + "/VIDEO_TS/" + file))
            << file;
    }
    EXPECT_EQ(TestSupport::ReadFileBytes(again + "/notes.txt"), "extras");
}

namespace {

// The real back end over a plug-in folder of the test's own, laid out as installed: AsPictureRun in
// AuthoringPlugins beside TransitionPlugins with the probe pt library (a wipe from the left and a
// fade), named by VELMORA_AUTHORING_PLUGINS.
class RealSlideEffects : public RealBuild {
protected:
    void SetUp() override {
        root = TestSupport::MakeScratchFolder("effects");
        fs::create_directories(root + "/AuthoringPlugins");
        fs::create_directories(root + "/TransitionPlugins");
        Install(ASPICTURERUN_PLUGIN, root + "/AuthoringPlugins/AsPictureRun.so");
        Install(PT_PROBE_LIBRARY, root + "/TransitionPlugins/ptProbe.so");
        std::ofstream(root + "/TransitionPlugins/ptProbe.txt") << "7101 Probe wipe\n7102 Probe fade\n";
        ASSERT_EQ(setenv("VELMORA_AUTHORING_PLUGINS", (root + "/AuthoringPlugins").c_str(), 1), 0);
        RealBuild::SetUp();
    }
    void TearDown() override {
        RealBuild::TearDown();
        unsetenv("VELMORA_AUTHORING_PLUGINS");
        fs::remove_all(root);
    }
    static void Install(const std::string& from, const std::string& to) {
        fs::copy_file(from, to);
        fs::permissions(to, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
    }
    std::vector<std::u16string> GroupZero(const AS_Slideshow& show) {
        uint32_t count = 0;
        EXPECT_EQ(AS_Slideshow_GetTransitionCount(&show, 0, &count), AS_OK);
        std::vector<std::u16string> names;
        for (uint32_t i = 0; i < count; ++i) {
            Out name(513);
            EXPECT_EQ(AS_Slideshow_GetTransitionName(&show, 0, i, &name), AS_OK);
            names.push_back(name.Text());
        }
        return names;
    }

    std::string root;
};

} // namespace

// Group 0 holds the plug-in's parameter sets; a slide's group-0 transition is drawn by its effect, frame
// i of n at progress i / n: half-way through the wipe from red to blue the left half is blue and the
// right still red, where a crossfade would be purple everywhere. Group 1 still fades.
TEST_F(RealSlideEffects, GroupZeroTransitionsAreDrawnByTheEffectPlugin) {
    AS_Slideshow show{};
    std::vector<AS_Slide> slides;
    MakeSlideshow(project, show, slides);
    EXPECT_EQ(GroupZero(show), (std::vector<std::u16string>{u"Probe wipe", u"Probe fade", u"Probe wipe_preview",
                                                           u"Probe fade_preview"}));
    const AS_Time second = EngineTest::Seconds(1.0);
    ASSERT_EQ(AS_Slide_SetTransition(&slides[1], &second, 0, 0), AS_OK);
    ASSERT_EQ(AS_Slide_SetTransition(&slides[2], &second, 1, 0), AS_OK);
    ASSERT_EQ(BuildInto(project, output), AS_OK);
    const std::string vob = output + "/VIDEO_TS/VTS_01_1.VOB";
    EXPECT_TRUE(Near(ColourAt(vob, 1.0, 356, 236), {255, 0, 0})) << "the wipe's first frame: red";
    EXPECT_TRUE(Near(ColourAt(vob, 1.5, 100, 236), {0, 0, 255})) << "left of the wipe's edge";
    EXPECT_TRUE(Near(ColourAt(vob, 1.5, 620, 236), {255, 0, 0})) << "right of it";
    EXPECT_TRUE(Near(ColourAt(vob, 3.5, 100, 236), {0, 128, 128})) << "blue crossfading into green";
    EXPECT_TRUE(Near(ColourAt(vob, 3.5, 620, 236), {0, 128, 128}));
}

// A plug-in folder others may write is not read: group 0 is empty, every transition fades.
TEST_F(RealSlideEffects, APluginFolderOthersMayWriteIsRefused) {
    AS_Quit();
    fs::permissions(root + "/AuthoringPlugins", fs::perms::others_write, fs::perm_options::add);
    ASSERT_EQ(AS_Init(&In(u"Real build tests")), AS_OK);
    ASSERT_EQ(AS_CreateProject(&In(TestSupport::MakeScratchFolder("work")), 1, 1, &project), AS_OK);
    AS_Slideshow show{};
    ASSERT_EQ(AS_Project_CreateSlideshow(&project, &show), AS_OK);
    EXPECT_TRUE(GroupZero(show).empty());
    const AS_Time second = EngineTest::Seconds(1.0);
    AS_Slide slide{};
    const AS_Stream still = ImportFirst(project, MakePicture("red.png", u"720x480", u"red"));
    ASSERT_EQ(AS_Slideshow_AppendSlide(&show, &still, &slide), AS_OK);
    EXPECT_EQ(AS_Slide_SetTransition(&slide, &second, 0, 0), AS_ERR_INDEX_OUT_OF_RANGE);
}
